#include "shell/error_text.h"

#include "platform/format.h"

namespace fendrel {
namespace {

constexpr const char* kErrorDialogFormat =
    "%s%sPress OK to ignore and risk data corruption.%sPress Abort to kill the program.";

}  // namespace

std::string ErrorDialogText(std::string_view message) {
  std::string shown(message);
  if (!shown.empty() && shown.back() != '.') shown += '.';
  return Format(kErrorDialogFormat, {shown, "\r\n\r\n", "\r\n"});
}

}  // namespace fendrel
