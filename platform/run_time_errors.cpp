/*
 * Brings system errors of two kinds to one set of integer codes and turns such a code into text. A
 * Windows error or an errno value goes through its own mapping first, and the result is what
 * RunTimeErrorMessage understands. Values without a mapping keep their number, so the message
 * function has to accept any integer. No state is kept between calls.
 */
#include "platform/run_time_errors.h"

#include <cerrno>

#include "text/format.h"

namespace fendrel {

int RunTimeCodeFromWindowsError(std::uint32_t windowsError) {
  constexpr std::uint32_t kWriteProtect = 19, kGenFailure = 31, kSharingViolation = 32,
                          kDirNotEmpty = 145, kAlreadyExists = 183, kDiskFull = 112,
                          kFilenameExcedRange = 206;
  // Shifts the whole block at once: 19 + 131 = 150 and 31 + 131 = 162.
  constexpr int kRunTimeOffset = 131;
  if (windowsError >= kWriteProtect && windowsError <= kGenFailure)
    return static_cast<int>(windowsError) + kRunTimeOffset;
  switch (windowsError) {
    case kSharingViolation:
    case kDirNotEmpty:
    case kAlreadyExists:
      return 5;
    case kDiskFull:
      return 101;
    case kFilenameExcedRange:
      return 3;
    default:
      // Low codes such as 2, 3, 5 and 15 need no case, since RunTimeErrorMessage uses the same
      // numbers.
      return static_cast<int>(windowsError);
  }
}

int RunTimeCodeFromErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return 5;
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case ENOSPC:
      return 101;
    default:
      return error;
  }
}

std::string RunTimeErrorMessage(int runTimeCode) {
  switch (runTimeCode) {
    case 2:
      return "File not found";
    case 3:
      return "Invalid filename";
    case 4:
      return "Too many open files";
    case 5:
      return "Access denied";
    case 6:
      return "Invalid file handle";
    case 15:
      return "Invalid drive specified";
    case 100:
      return "Read past end of file";
    case 101:
      return "Disk Full";
    case 102:
      return "File not assigned";
    case 103:
      return "File not open";
    case 104:
      return "File not open for input";
    case 105:
      return "File not open for output";
    case 106:
      return "Invalid input";
    default:
      // Pads to three digits, so 7 shows as "007" and 150 as "150".
      return Format("Unknown Run-Time error : %3.3d", {runTimeCode});
  }
}

}  // namespace fendrel
