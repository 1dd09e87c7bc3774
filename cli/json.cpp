#include "cli/json.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/byte_words.h"
#include "text/utf.h"
#include "text/visible_text.h"

namespace fendrel::cli {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
// Enough for an ordinary line, so that most objects grow the string once: the room is cleared
// as it is made, and more of it costs more.
constexpr std::size_t kGrowStep = 512;

bool Plain(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
}

// The length of the run of plain bytes at the start of text, eight bytes at a time: names are
// mostly plain, and come by the million.
std::size_t PlainRun(std::string_view text) {
  using namespace words;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    const std::uint64_t word = Load(text.data() + i);
    // A byte below 0x20 (less than it after 0x20 is taken away) or with its high bit set, a DEL,
    // a quote or a backslash.
    const std::uint64_t special = ((word - kOnes * 0x20) & ~word) | word | BytesEqual(word, 0x7F) |
                                  BytesEqual(word, '"') | BytesEqual(word, '\\');
    if (special & kHighBits) break;
  }
  while (i < text.size() && Plain(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

void PutEscape(TAppendCursor& out, char32_t c) {
  char* at = out.Room(6);
  at[0] = '\\';
  at[1] = 'u';
  for (int i = 0; i < 4; ++i) at[2 + i] = kHexDigits[(c >> (12 - 4 * i)) & 0xF];
  out.Advance(6);
}

}  // namespace

void TAppendCursor::Grow(std::size_t count) {
  out_.resize(used_ + std::max(count, kGrowStep));
  grown_ = true;
}

void AppendJsonString(TAppendCursor& out, std::string_view text) {
  out.Put('"');
  for (std::size_t i = 0; i < text.size();) {
    if (Plain(static_cast<unsigned char>(text[i]))) {
      const std::size_t run = PlainRun(text.substr(i));
      out.Put(text.substr(i, run));
      i += run;
      continue;
    }
    const std::size_t start = i;
    const char32_t c = NextCodePoint(text, i);  // an ill-formed sequence gives U+FFFD
    switch (c) {
      case '"':
        out.Put("\\\"");
        break;
      case '\\':
        out.Put("\\\\");
        break;
      case '\n':
        out.Put("\\n");
        break;
      case '\r':
        out.Put("\\r");
        break;
      case '\t':
        out.Put("\\t");
        break;
      case 0xFFFD:
        out.Put("\xEF\xBF\xBD");
        break;
      default:
        // Escaped, the value is the same, and the text steers no terminal it is shown on.
        if (c < 0x20 || c == 0x7F || IsHiddenCharacter(c))
          PutEscape(out, c);
        else
          out.Put(text.substr(start, i - start));  // well-formed: its own bytes
    }
  }
  out.Put('"');
}

void AppendJsonString(std::string& out, std::string_view text) {
  TAppendCursor cursor(out);
  AppendJsonString(cursor, text);
}

void AppendHex(std::string& out, std::string_view bytes) {
  for (const char b : bytes) {
    out += kHexDigits[static_cast<unsigned char>(b) >> 4];
    out += kHexDigits[static_cast<unsigned char>(b) & 0xF];
  }
}

TJsonObject::TJsonObject(std::string& out, std::string_view type) : out_(out) {
  out_.Put(R"({"type":")");
  out_.Put(type);
  out_.Put('"');
}

void TJsonObject::PutPlain(std::string_view text) {
  if (text.empty()) return out_.Put("null");
  char* at = out_.Room(text.size() + 2);
  at[0] = '"';
  std::memcpy(at + 1, text.data(), text.size());
  at[text.size() + 1] = '"';
  out_.Advance(text.size() + 2);
}

void TJsonObject::PutHex(std::string_view bytes) {
  char* at = out_.Room(2 * bytes.size() + 2);
  *at++ = '"';
  for (const char b : bytes) {
    *at++ = kHexDigits[static_cast<unsigned char>(b) >> 4];
    *at++ = kHexDigits[static_cast<unsigned char>(b) & 0xF];
  }
  *at = '"';
  out_.Advance(2 * bytes.size() + 2);
}

void TJsonObject::PutStrings(std::span<const std::string> values) {
  out_.Put('[');
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out_.Put(',');
    AppendJsonString(out_, values[i]);
  }
  out_.Put(']');
}

void TJsonObject::PutNumbers(std::span<const std::uint16_t> values) {
  out_.Put('[');
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out_.Put(',');
    out_.PutNumber(values[i]);
  }
  out_.Put(']');
}

}  // namespace fendrel::cli
