#include "cli/json.h"

#include <charconv>

#include "platform/utf.h"
#include "shell/listing.h"

namespace fendrel::cli {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendEscape(std::string& out, char32_t c) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(c >> shift) & 0xF];
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  auto plain = [&text](std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
  };
  for (std::size_t i = 0; i < text.size();) {
    if (plain(i)) {
      const std::size_t start = i;
      while (i < text.size() && plain(i)) ++i;
      out.append(text, start, i - start);
      continue;
    }
    const char32_t c = NextCodePoint(text, i);  // an ill-formed sequence gives U+FFFD
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Escaped, the value is the same, and the text steers no terminal it is shown on.
        if (c < 0x20 || c == 0x7F || IsHiddenCharacter(c))
          AppendEscape(out, c);
        else
          AppendUtf8(out, c);
    }
  }
  out += '"';
}

void AppendHex(std::string& out, std::string_view bytes) {
  for (const char b : bytes) {
    out += kHexDigits[static_cast<unsigned char>(b) >> 4];
    out += kHexDigits[static_cast<unsigned char>(b) & 0xF];
  }
}

TJsonObject::TJsonObject(std::string& out, std::string_view type) : out_(out) {
  out_ += R"({"type":")";
  out_ += type;
  out_ += '"';
}

void TJsonObject::Key(std::string_view key) {
  out_ += ",\"";
  out_ += key;
  out_ += "\":";
}

TJsonObject& TJsonObject::String(std::string_view key, std::string_view value) {
  Key(key);
  AppendJsonString(out_, value);
  return *this;
}

TJsonObject& TJsonObject::Number(std::string_view key, std::uint64_t value) {
  Key(key);
  char digits[24];
  out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  return *this;
}

TJsonObject& TJsonObject::Bool(std::string_view key, bool value) {
  Key(key);
  out_ += value ? "true" : "false";
  return *this;
}

TJsonObject& TJsonObject::Plain(std::string_view key, std::string_view text) {
  Key(key);
  if (text.empty()) {
    out_ += "null";
  } else {
    out_ += '"';
    out_ += text;
    out_ += '"';
  }
  return *this;
}

TJsonObject& TJsonObject::Hex(std::string_view key, std::string_view bytes) {
  Key(key);
  out_ += '"';
  AppendHex(out_, bytes);
  out_ += '"';
  return *this;
}

TJsonObject& TJsonObject::Numbers(std::string_view key, std::span<const std::uint16_t> values) {
  Key(key);
  out_ += '[';
  char digits[8];
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out_ += ',';
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, values[i]).ptr);
  }
  out_ += ']';
  return *this;
}

}  // namespace fendrel::cli
