#pragma once

#include <string>
#include <string_view>

namespace fendrel {

// The extension of a path, dot included: the text from the last "." to the end, when that dot
// comes after the last "/", "\" and ":", and is neither the first character nor right after a
// "/" or "\" (".zip" alone names a file without extension). Empty when there is none.
std::string ExtractFileExt(std::string_view path);

}  // namespace fendrel
