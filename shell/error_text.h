// The error dialog that shows a failed command: its caption, its text, and the message a
// failure brings.
#pragma once

#include <string>
#include <string_view>

namespace fendrel {

// "%s%sPress OK to ignore and risk data corruption.%sPress Abort to kill the program." with the
// message (a full stop added when it lacks one), CR LF CR LF and CR LF.
std::string ErrorDialogText(std::string_view message);

// The program file's name without its extension, from the program's path.
std::string ErrorDialogCaption(std::string_view programPath);

// The message of the exception being handled: an Exception's own, another exception's text,
// or "Unknown error" for anything else. Only inside a catch block.
std::string CurrentFailureMessage();

}  // namespace fendrel
