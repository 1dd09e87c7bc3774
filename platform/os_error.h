#pragma once

#include <string>

namespace fendrel::os {

// The error code of the system call that just failed (errno on POSIX, GetLastError on
// Windows).
int LastError();
// The system's own text for an error code (errno on POSIX, GetLastError on Windows).
std::string SystemErrorMessage(int error);
// The run-time code of the file check for a system error code.
int RunTimeCodeFromSystemError(int error);

}  // namespace fendrel::os
