// The text of the error dialog that shows a failed command.
#pragma once

#include <string>
#include <string_view>

namespace fendrel {

// "%s%sPress OK to ignore and risk data corruption.%sPress Abort to kill the program." with the
// message (a full stop added when it lacks one), CR LF CR LF and CR LF.
std::string ErrorDialogText(std::string_view message);

}  // namespace fendrel
