// The pieces of JSON that fendrel-list writes: strings that are always valid UTF-8 and never
// hold a raw control character, and lower-case hex.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fendrel::cli {

// text as a JSON string, quotes included: ill-formed UTF-8 as U+FFFD; quotes, backslashes,
// control characters, DEL and what the listing shows by its code (C1 controls, the line and
// paragraph separators, the bidirectional controls) escaped.
void AppendJsonString(std::string& out, std::string_view text);
// The bytes as lower-case hex, two digits each.
void AppendHex(std::string& out, std::string_view bytes);

// One JSON Lines object, written key by key onto out: {"type":TYPE,...} and a line end.
class TJsonObject {
 public:
  TJsonObject(std::string& out, std::string_view type);
  TJsonObject& String(std::string_view key, std::string_view value);
  TJsonObject& Number(std::string_view key, std::uint64_t value);
  TJsonObject& Bool(std::string_view key, bool value);
  // Text that needs no escapes (hex digits, a date), quoted; null when it is empty.
  TJsonObject& Plain(std::string_view key, std::string_view text);
  // The bytes as lower-case hex, quoted.
  TJsonObject& Hex(std::string_view key, std::string_view bytes);
  TJsonObject& Numbers(std::string_view key, std::span<const std::uint16_t> values);
  void End() { out_ += "}\n"; }

 private:
  void Key(std::string_view key);
  std::string& out_;
};

}  // namespace fendrel::cli
