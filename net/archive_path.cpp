/*
 * Fills web_ only when the text, already moved into text_, is a web address.
 */
#include "net/archive_path.h"

#include <utility>

namespace fendrel {

TArchivePath::TArchivePath(std::string text) : text_(std::move(text)) {
  if (IsWebAddress(text_)) web_ = ParseWebAddress(text_);
}

}  // namespace fendrel
