// The exception classes every layer raises. Each carries its user-readable message and nothing
// else (EInOutError adds the run-time code the message was chosen by).
#pragma once

#include <exception>
#include <string>

namespace fendrel {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

class EStreamError : public Exception {
  using Exception::Exception;
};
class EFOpenError : public EStreamError {
 public:
  // osError: the system's code for why, where the message leaves it out (0 for none).
  explicit EFOpenError(std::string message, int osError = 0)
      : EStreamError(std::move(message)), osError_(osError) {}
  int OsError() const noexcept { return osError_; }

 private:
  int osError_;
};
class EFCreateError : public EStreamError {
  using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
  using EStreamError::EStreamError;
};

class EInOutError : public Exception {
 public:
  EInOutError(std::string message, int errorCode)
      : Exception(std::move(message)), errorCode_(errorCode) {}
  int ErrorCode() const noexcept { return errorCode_; }

 private:
  int errorCode_;
};

// An archive on a web server that could not be read: the status or the reason, and the address.
class ERemoteError : public Exception {
  using Exception::Exception;
};
// The user stopped a remote reading (Cancel, Ctrl+C): not a failure to report.
class ECancelled : public ERemoteError {
  using ERemoteError::ERemoteError;
};

// Memory that could not be had for a file's content.
class EOutOfMemory : public Exception {
  using Exception::Exception;
};

}  // namespace fendrel
