// --files-from: the archives named in a file or on standard input, one a line, or each ended by
// a NUL byte with --null (the convention of tar -T and xargs -0).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fendrel::cli {

// The names in text: each line's (a carriage return before its line feed is no part of it), or
// each NUL-ended name's; empty ones are passed over.
std::vector<std::string> SplitArchiveList(std::string_view text, bool nulEnded);
// The names in the file ("-" for standard input); raises EFOpenError or EReadError when it
// cannot be read.
std::vector<std::string> ReadArchiveList(const std::string& file, bool nulEnded);

}  // namespace fendrel::cli
