#include "platform/file_checks.h"

#include "platform/exceptions.h"
#include "platform/os_error.h"
#include "platform/os_file.h"
#include "platform/run_time_errors.h"

namespace fendrel {

void CheckOpenClose(const std::string& utf8Name) {
  // Read access is all a listing needs. On Windows a file that another program holds open for
  // writing still fails, with a sharing violation; on POSIX the open cannot block on a FIFO.
  int error = 0;
  if (os::OpenForSharedRead(utf8Name, &error)) return;
  const int code = os::RunTimeCodeFromSystemError(error);
  throw EInOutError(RunTimeErrorMessage(code), code);
}

bool IsMissingOrMalformedWindowsError(std::uint32_t windowsError) {
  switch (windowsError) {
    case 2:    // file not found
    case 3:    // path not found
    case 15:   // invalid drive
    case 21:   // device not ready
    case 53:   // bad network path
    case 67:   // bad network name
    case 87:   // invalid parameter
    case 123:  // invalid name
    case 161:  // bad path name
      return true;
    default:
      return false;
  }
}

}  // namespace fendrel
