// A path as the user gives it (the path box, an argument): an http:// or https:// address,
// parsed once where it comes in, or a file's path, taken as it is.
#pragma once

#include <optional>
#include <string>

#include "net/url.h"

namespace fendrel {

class TArchivePath {
 public:
  explicit TArchivePath(std::string text);

  // As given, user info and all.
  const std::string& Text() const { return text_; }
  bool IsWeb() const { return web_.has_value(); }
  // Only for a web address.
  const TWebAddress& Web() const { return *web_; }
  // As lines and messages show it: an address without its user name and password, a file's
  // path as it is.
  const std::string& Shown() const { return web_ ? web_->shown : text_; }

 private:
  std::string text_;
  std::optional<TWebAddress> web_;
};

}  // namespace fendrel
