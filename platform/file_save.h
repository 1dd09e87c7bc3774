// Saving a file the way careful editors do: a new file is written beside the old one and takes
// its place only once every byte is written, so a failure leaves the old one as it was. The
// file saved is the one the name leads to (through symbolic links), keeps its permissions and,
// where the process may set it, its owner; what cannot be replaced that way (a hard-linked
// file, a file in a folder the process may not write, a device) is written in place instead.
#pragma once

#include <string>
#include <string_view>

namespace fendrel {

inline constexpr const char* kSFCreateErrorEx = "Unable to create file \"%s\": %s";

// Raises EFCreateError "Unable to create file "%s": %s" with the system's text when the file
// cannot be made or may not be written, and EWriteError "Stream write error" when the bytes
// cannot all be written. Nothing is left behind by a failure.
void SaveFile(const std::string& utf8Name, std::string_view bytes);

}  // namespace fendrel
