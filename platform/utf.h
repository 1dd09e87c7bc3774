// Conversions between UTF-8 and UTF-16. Ill-formed input becomes U+FFFD, so nothing is lost
// silently beyond the broken sequence itself.
#pragma once

#include <string>
#include <string_view>

namespace fendrel {

// Decodes the code point at text[i] and moves i past it; an ill-formed sequence gives U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& i);
// Whether the bytes decode with no ill-formed sequence.
bool IsWellFormedUtf8(std::string_view text);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace fendrel
