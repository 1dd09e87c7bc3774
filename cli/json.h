// The pieces of JSON that fendrel-list writes: strings that are always valid UTF-8 and never
// hold a raw control character, and lower-case hex.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace fendrel::cli {

// Appends to a string through a pointer into room made ahead, and cuts the string back to what
// was written when done: a JSON line of twenty keys is some sixty small pieces, and a million
// lines cost more in append calls than in anything else.
class TAppendCursor {
 public:
  explicit TAppendCursor(std::string& out) : out_(out), used_(out.size()) {}
  TAppendCursor(const TAppendCursor&) = delete;
  TAppendCursor& operator=(const TAppendCursor&) = delete;
  ~TAppendCursor() { Done(); }

  // Room for at least count bytes at the end of what was written; Advance says how many were.
  char* Room(std::size_t count) {
    if (out_.size() - used_ < count) Grow(count);
    return out_.data() + used_;
  }
  void Advance(std::size_t count) { used_ += count; }
  void Put(std::string_view text) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    used_ += text.size();
  }
  void Put(char c) {
    *Room(1) = c;
    ++used_;
  }
  void PutNumber(std::uint64_t value) {
    char* at = Room(20);
    used_ += static_cast<std::size_t>(std::to_chars(at, at + 20, value).ptr - at);
  }
  // Cuts the string back to what was written. Once done, the string is the caller's again (it
  // may be written out and emptied) until the cursor writes more.
  void Done() {
    if (grown_) out_.resize(used_);
    grown_ = false;
  }

 private:
  void Grow(std::size_t count);
  std::string& out_;
  std::size_t used_;
  bool grown_ = false;  // the string holds room beyond what was written
};

// text as a JSON string, quotes included: ill-formed UTF-8 as U+FFFD; quotes, backslashes,
// control characters, DEL and what the listing shows by its code (C1 controls, the line and
// paragraph separators, the bidirectional controls) escaped.
void AppendJsonString(std::string& out, std::string_view text);
void AppendJsonString(TAppendCursor& out, std::string_view text);
// The bytes as lower-case hex, two digits each.
void AppendHex(std::string& out, std::string_view bytes);

// One JSON Lines object, written key by key onto out: {"type":TYPE,...} and a line end. The
// keys are literals that need no escapes. out holds the whole object once End is called.
class TJsonObject {
 public:
  TJsonObject(std::string& out, std::string_view type);

  template <std::size_t N>
  TJsonObject& String(const char (&key)[N], std::string_view value) {
    Key(key);
    AppendJsonString(out_, value);
    return *this;
  }
  template <std::size_t N>
  TJsonObject& Number(const char (&key)[N], std::uint64_t value) {
    Key(key);
    out_.PutNumber(value);
    return *this;
  }
  template <std::size_t N>
  TJsonObject& Bool(const char (&key)[N], bool value) {
    Key(key);
    out_.Put(value ? std::string_view("true") : std::string_view("false"));
    return *this;
  }
  // Text that needs no escapes (hex digits, a date), quoted; null when it is empty.
  template <std::size_t N>
  TJsonObject& Plain(const char (&key)[N], std::string_view text) {
    Key(key);
    PutPlain(text);
    return *this;
  }
  // The bytes as lower-case hex, quoted.
  template <std::size_t N>
  TJsonObject& Hex(const char (&key)[N], std::string_view bytes) {
    Key(key);
    PutHex(bytes);
    return *this;
  }
  template <std::size_t N>
  TJsonObject& Numbers(const char (&key)[N], std::span<const std::uint16_t> values) {
    Key(key);
    PutNumbers(values);
    return *this;
  }
  template <std::size_t N>
  TJsonObject& Strings(const char (&key)[N], std::span<const std::string> values) {
    Key(key);
    PutStrings(values);
    return *this;
  }
  void End() {
    out_.Put("}\n");
    out_.Done();
  }

 private:
  // ,"key": in one piece of a size known when compiling.
  template <std::size_t N>
  void Key(const char (&key)[N]) {
    char* at = out_.Room(N + 3);
    at[0] = ',';
    at[1] = '"';
    std::memcpy(at + 2, key, N - 1);
    at[N + 1] = '"';
    at[N + 2] = ':';
    out_.Advance(N + 3);
  }
  void PutPlain(std::string_view text);
  void PutHex(std::string_view bytes);
  void PutNumbers(std::span<const std::uint16_t> values);
  void PutStrings(std::span<const std::string> values);

  TAppendCursor out_;
};

}  // namespace fendrel::cli
