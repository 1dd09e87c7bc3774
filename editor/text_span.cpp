/*
 * Reads a range of a document's lines as UTF-8 or UTF-16, with the caller's line break between
 * lines. Lengths and writes both walk the range through ForEachPart, which hands out one slice of
 * UTF-8 per line; the UTF-16 pair then converts each slice through ForEachUnit. A caller asks for
 * the length, makes the room, then writes with the same line break. The document must not change
 * between the two, since the range is worked out afresh each time.
 */
#include "editor/text_span.h"

#include <algorithm>
#include <cstring>

#include "text/byte_words.h"
#include "text/utf.h"

namespace fendrel {

namespace {

// Calls ascii with each run of eight ASCII bytes, and put with each other UTF-16 code unit of
// utf8. The length and the writing both go through here, so that they agree on any bytes,
// well-formed or not.
template <typename Ascii, typename Put>
void ForEachUnit(std::string_view utf8, Ascii ascii, Put put) {
  for (std::size_t i = 0; i < utf8.size();) {
    // The bounds test comes first, so the eight-byte load never reads past the end; a shorter tail
    // goes byte by byte below.
    if (i + 8 <= utf8.size() && (words::Load(utf8.data() + i) & words::kHighBits) == 0) {
      ascii(utf8.data() + i);  // most of a listing
      i += 8;
      continue;
    }
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      put(static_cast<char16_t>(byte));
      ++i;
      continue;
    }
    // NextCodePoint moves i itself, so this branch has no step of its own.
    const char32_t c = NextCodePoint(utf8, i);
    if (c >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600: its top bits, 0x3D, give 0xD83D and its low ten, 0x200,
      // give 0xDE00.
      put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      put(static_cast<char16_t>(c));
    }
  }
}

}  // namespace

template <typename Each>
void TTextSpan::ForEachPart(Each each) const {
  TPosition from = document_->Clamp(from_);
  TPosition to = document_->Clamp(to_);
  if (to < from) std::swap(from, to);
  const TLineStore& lines = document_->Lines();
  for (int line = from.line; line <= to.line; ++line) {
    const std::string_view text = lines.Line(line);
    const std::size_t start = line == from.line ? lines.ByteOf(line, from.column) : 0;
    const std::size_t end = line == to.line ? lines.ByteOf(line, to.column) : text.size();
    each(text.substr(start, end - start), line == to.line);
  }
}

std::size_t TTextSpan::Utf8Length(std::string_view lineBreak) const {
  std::size_t length = 0;
  ForEachPart([&](std::string_view part, bool last) {
    length += part.size() + (last ? 0 : lineBreak.size());
  });
  return length;
}

std::size_t TTextSpan::Utf16Length(std::u16string_view lineBreak) const {
  std::size_t length = 0;
  ForEachPart([&](std::string_view part, bool last) {
    ForEachUnit(
        part, [&length](const char*) { length += 8; }, [&length](char16_t) { ++length; });
    if (!last) length += lineBreak.size();
  });
  return length;
}

char* TTextSpan::WriteUtf8(char* out, std::string_view lineBreak) const {
  ForEachPart([&](std::string_view part, bool last) {
    // An empty view may hold a null pointer, which memcpy must not be given even for no bytes.
    if (!part.empty()) std::memcpy(out, part.data(), part.size());
    out += part.size();
    if (!last && !lineBreak.empty()) {
      std::memcpy(out, lineBreak.data(), lineBreak.size());
      out += lineBreak.size();
    }
  });
  return out;
}

char16_t* TTextSpan::WriteUtf16(char16_t* out, std::u16string_view lineBreak) const {
  ForEachPart([&](std::string_view part, bool last) {
    ForEachUnit(
        part,
        [&out](const char* eight) {
          for (int k = 0; k < 8; ++k) *out++ = static_cast<unsigned char>(eight[k]);
        },
        [&out](char16_t unit) { *out++ = unit; });
    if (!last) out = std::copy(lineBreak.begin(), lineBreak.end(), out);
  });
  return out;
}

std::u16string TTextSpan::Utf16() const {
  std::u16string text(Utf16Length(u"\n"), u'\0');
  WriteUtf16(text.data(), u"\n");
  return text;
}

}  // namespace fendrel
