#include <cerrno>
#include <cstring>

#include "platform/os_error.h"
#include "platform/run_time_errors.h"

namespace fendrel::os {

int LastError() {
  return errno;
}

std::string SystemErrorMessage(int error) {
  char buffer[256] = {};
  // The GNU strerror_r may return a static string instead of filling the buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return text ? text : buffer;
}

int RunTimeCodeFromSystemError(int error) {
  return RunTimeCodeFromErrno(error);
}

}  // namespace fendrel::os
