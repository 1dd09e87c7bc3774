#pragma once

#include <string>

namespace fendrel::os {

// The system's own text for an error code (errno on POSIX, GetLastError on Windows).
std::string SystemErrorMessage(int error);

}  // namespace fendrel::os
