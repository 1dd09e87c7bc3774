// A small formatter for message resources: "%s" inserts a string byte for byte, "%d" a decimal
// number, "%W.Pd" a number with at least P digits, "%%" a percent sign. The format is always one
// of our own constants; user text only ever enters as an argument.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace fendrel {

class FormatArg {
 public:
  FormatArg(std::string_view text) : value_(text) {}
  FormatArg(const std::string& text) : value_(std::string_view(text)) {}
  FormatArg(const char* text) : value_(std::string_view(text)) {}
  FormatArg(std::uint64_t number) : value_(number) {}
  FormatArg(std::int64_t number) : value_(number) {}
  FormatArg(int number) : value_(static_cast<std::int64_t>(number)) {}

  const std::variant<std::string_view, std::uint64_t, std::int64_t>& Value() const {
    return value_;
  }

 private:
  std::variant<std::string_view, std::uint64_t, std::int64_t> value_;
};

std::string Format(std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace fendrel
