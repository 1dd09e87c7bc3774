// The pieces of JSON that fendrel-list writes: strings that are always valid UTF-8 and never
// hold a raw control character, and lower-case hex.
#pragma once

#include <string>
#include <string_view>

namespace fendrel::cli {

// text as a JSON string, quotes included: ill-formed UTF-8 as U+FFFD; quotes, backslashes,
// control characters, DEL and what the listing shows by its code (C1 controls, the line and
// paragraph separators, the bidirectional controls) escaped.
void AppendJsonString(std::string& out, std::string_view text);
// The bytes as lower-case hex, two digits each.
void AppendHex(std::string& out, std::string_view bytes);

}  // namespace fendrel::cli
