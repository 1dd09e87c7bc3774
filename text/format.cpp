/*
 * Expands a message format in one pass from left to right, taking the arguments in order as "%s"
 * and "%d" use them up. An argument may only view its text, so that text must live until Format
 * returns; the result is a copy of its own.
 */
#include "text/format.h"

#include <charconv>

namespace fendrel {
namespace {

// 24 bytes hold the longest value, 20 characters for either 64-bit type. to_chars writes no
// terminator, hence the end pointer.
std::string Decimal(const FormatArg& arg) {
  char digits[24];
  char* end = digits;
  if (const auto* u = std::get_if<std::uint64_t>(&arg.Value())) {
    end = std::to_chars(digits, digits + sizeof digits, *u).ptr;
  } else if (const auto* i = std::get_if<std::int64_t>(&arg.Value())) {
    end = std::to_chars(digits, digits + sizeof digits, *i).ptr;
  } else {
    // Text given to "%d" is passed through rather than rejected.
    return std::string(std::get<std::string_view>(arg.Value()));
  }
  return std::string(digits, end);
}

std::string Text(const FormatArg& arg) {
  if (const auto* s = std::get_if<std::string_view>(&arg.Value())) return std::string(*s);
  return Decimal(arg);
}

// Zeros go after the sign, which doesn't count as a digit: "-5" with minDigits 3 becomes "-005".
std::string Padded(std::string digits, std::size_t minDigits) {
  bool negative = !digits.empty() && digits[0] == '-';
  std::size_t have = digits.size() - (negative ? 1 : 0);
  if (have < minDigits) digits.insert(negative ? 1 : 0, minDigits - have, '0');
  return digits;
}

}  // namespace

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 32);
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%' || i + 1 == format.size()) {
      out += c;
      continue;
    }
    std::size_t j = i + 1;
    if (format[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    std::size_t width = 0;
    std::size_t precision = 0;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9')
      width = width * 10 + static_cast<std::size_t>(format[j++] - '0');
    if (j < format.size() && format[j] == '.') {
      ++j;
      while (j < format.size() && format[j] >= '0' && format[j] <= '9')
        precision = precision * 10 + static_cast<std::size_t>(format[j++] - '0');
    }
    // An unknown conversion, or one with no argument left, is copied as written and uses up no
    // argument: "%5x" stays "%5x".
    if (j >= format.size() || (format[j] != 's' && format[j] != 'd') || next == args.end()) {
      out.append(format.substr(i, j - i + (j < format.size() ? 1 : 0)));
      i = j;
      continue;
    }
    // "%5.2d" with 7 gives "07", then three spaces in front. Width counts bytes, not characters,
    // and "%s" ignores the precision.
    std::string piece = format[j] == 'd' ? Padded(Decimal(*next), precision) : Text(*next);
    if (piece.size() < width) piece.insert(0, width - piece.size(), ' ');
    out += piece;
    ++next;
    i = j;
  }
  return out;
}

}  // namespace fendrel
