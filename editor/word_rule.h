// Where words begin and end, for moving and deleting by word and for picking the word under a
// double click. Letters, digits, "_" and every character beyond ASCII that is not a space or a
// punctuation mark make words, as in most programmers' editors: a path such as
// "dir/file_name.txt" stops at each "/" and ".".
#pragma once

#include <string_view>
#include <utility>

namespace fendrel {

enum class TCharClass { kSpace, kWord, kPunctuation };

TCharClass ClassOf(char32_t c);

// The next stop after column: past the run the column is in, then past any spaces.
int NextWordStop(std::u16string_view line, int column);
// The previous stop before column: back over any spaces, then to the start of that run.
int PreviousWordStop(std::u16string_view line, int column);
// The run of one class around column (the one after it at a boundary), as [start, end).
std::pair<int, int> WordAt(std::u16string_view line, int column);

}  // namespace fendrel
