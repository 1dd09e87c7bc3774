// The checks the List command makes before it reads a file.
#pragma once

#include <cstdint>
#include <string>

namespace fendrel {

// True when the name is an existing file that is not a directory (a link counts by its target).
bool FileExists(const std::string& utf8Name);

// Opens the file for reading, letting others read but not write it, and closes it again.
// Raises EInOutError with the run-time code and its message when it cannot be opened.
void CheckOpenClose(const std::string& utf8Name);

// The Windows error codes for which the existence test fails outright: the name is missing or
// malformed. Any other failure to read the attributes looks the name up in its folder.
bool IsMissingOrMalformedWindowsError(std::uint32_t windowsError);

}  // namespace fendrel
