/*
 * Turns the exception being handled into a message, and a message and the program's path into the
 * dialog's text and caption.
 */
#include "shell/error_text.h"

#include <exception>

#include "platform/exceptions.h"
#include "text/format.h"

namespace fendrel {
namespace {

constexpr const char* kErrorDialogFormat =
    "%s%sPress OK to ignore and risk data corruption.%sPress Abort to kill the program.";

}  // namespace

std::string ErrorDialogText(std::string_view message) {
  std::string shown(message);
  // An empty message gets no full stop, and back() must not be called on it.
  if (!shown.empty() && shown.back() != '.') shown += '.';
  return Format(kErrorDialogFormat, {shown, "\r\n\r\n", "\r\n"});
}

std::string ErrorDialogCaption(std::string_view programPath) {
  const std::size_t slash = programPath.find_last_of("/\\");
  std::string_view name =
      slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
  // With the folders already cut off, a dot in one of them can't be taken for the extension's.
  // "a.b.exe" gives "a.b", and ".tool" stays whole.
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

std::string CurrentFailureMessage() {
  try {
    // Rethrows the current exception to sort it by type; with none being handled, this ends the
    // program.
    throw;
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

}  // namespace fendrel
