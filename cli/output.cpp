#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fendrel::cli {

bool TListingOutput::Flush() {
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size())
    return Failed();
  buffer_.clear();
  return true;
}

bool TListingOutput::Finish() {
  return Flush() && (std::fflush(stdout) == 0 || Failed());
}

bool TListingOutput::Failed() {
  const int error = errno;
  std::fprintf(stderr, "fendrel-list: the listing could not be written: %s\n",
               error ? std::strerror(error) : "write error");
  return false;
}

}  // namespace fendrel::cli
