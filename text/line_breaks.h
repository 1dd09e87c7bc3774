// Where lines end in text that came from outside: CR LF, a lone CR and a lone LF each end a line,
// as in the text files of the system the program was made for. Every part of the program that
// splits text into lines goes through here, so they all agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/byte_words.h"

namespace fendrel {

// Calls each(line) for every line of text, in order, without its line end. There is always one
// more line than line ends: "" is one empty line, "a\n" is "a" and an empty line.
template <class Char, class Each>
void ForEachLine(std::basic_string_view<Char> text, Each&& each) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Char c = text[i];
    if (c != Char('\r') && c != Char('\n')) continue;
    each(text.substr(start, i - start));
    if (c == Char('\r') && i + 1 < text.size() && text[i + 1] == Char('\n')) ++i;
    start = i + 1;
  }
  each(text.substr(start));
}

// Whether text holds a CR or an LF. One pass over eight bytes at a time: the view asks it of
// every line it is given, and some C runtimes (Wine's among them) search a byte at a time.
inline bool HoldsLineEnd(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    const std::uint64_t word = words::Load(text.data() + i);
    if (words::BytesEqual(word, '\n') | words::BytesEqual(word, '\r')) return true;
  }
  for (; i < text.size(); ++i)
    if (text[i] == '\n' || text[i] == '\r') return true;
  return false;
}

// The same text with every line end as one LF, made in place: it never grows.
template <class Char>
void UseLineFeeds(std::basic_string<Char>& text) {
  std::size_t out = 0;
  bool first = true;
  ForEachLine(std::basic_string_view<Char>(text), [&](std::basic_string_view<Char> line) {
    if (!first) text[out++] = Char('\n');
    first = false;
    // The line lies at or after out, so moving it down never overwrites what is still to come.
    std::char_traits<Char>::move(text.data() + out, line.data(), line.size());
    out += line.size();
  });
  text.resize(out);
}

}  // namespace fendrel
