/*
 * Sorts characters into spaces, words and punctuation, and finds stops by walking a line over runs
 * of one class. The walks share two helpers that read one code point forward or back and report
 * where it ends or starts, so a surrogate pair is stepped over as a whole.
 */
#include "editor/word_rule.h"

#include "text/utf.h"

namespace fendrel {
namespace {

bool Within(char32_t c, char32_t from, char32_t to) {
  return c >= from && c <= to;
}

TCharClass ClassAt(std::u16string_view line, int column, int* next) {
  std::size_t i = static_cast<std::size_t>(column);
  const TCharClass kind = ClassOf(NextCodePoint(line, i));
  *next = static_cast<int>(i);
  return kind;
}

TCharClass ClassBefore(std::u16string_view line, int column, int* previous) {
  std::size_t i = static_cast<std::size_t>(column);
  const TCharClass kind = ClassOf(PreviousCodePoint(line, i));
  *previous = static_cast<int>(i);
  return kind;
}

}  // namespace

TCharClass ClassOf(char32_t c) {
  if (c <= 0x20 || c == 0x7F || c == 0xA0 || c == 0x1680 || Within(c, 0x2000, 0x200A) ||
      c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000)
    return TCharClass::kSpace;
  if (c < 0x80) {
    const bool word = Within(c, '0', '9') || Within(c, 'A', 'Z') || Within(c, 'a', 'z') || c == '_';
    return word ? TCharClass::kWord : TCharClass::kPunctuation;
  }
  // Latin-1's signs and marks, the general punctuation block, CJK and full-width punctuation.
  const bool latin1Sign = Within(c, 0xA1, 0xBF) && c != 0xAA && c != 0xB2 && c != 0xB3 &&
                          c != 0xB5 && c != 0xB9 && c != 0xBA && !Within(c, 0xBC, 0xBE);
  if (latin1Sign || c == 0xD7 || c == 0xF7 || Within(c, 0x2010, 0x2027) ||
      Within(c, 0x2030, 0x205E) || Within(c, 0x3001, 0x3003) || Within(c, 0x3008, 0x3011) ||
      Within(c, 0xFF01, 0xFF0F) || Within(c, 0xFF1A, 0xFF20) || Within(c, 0xFF3B, 0xFF40) ||
      Within(c, 0xFF5B, 0xFF65))
    return TCharClass::kPunctuation;
  // Whatever was not picked out above makes words: letters of any script, but also signs such as
  // "²" and "½", and emoji.
  return TCharClass::kWord;
}

int NextWordStop(std::u16string_view line, int column) {
  const int length = static_cast<int>(line.size());
  if (column >= length) return length;
  int next = column;
  // This only reads the class; column stays, and the loops below move it. In "foo  bar", column 0
  // goes past the word to 3, then past the spaces to 5; column 3 is in the spaces already and also
  // goes to 5.
  const TCharClass run = ClassAt(line, column, &next);
  if (run != TCharClass::kSpace)
    while (column < length && ClassAt(line, column, &next) == run) column = next;
  while (column < length && ClassAt(line, column, &next) == TCharClass::kSpace) column = next;
  return column;
}

int PreviousWordStop(std::u16string_view line, int column) {
  int previous = column;
  while (column > 0 && ClassBefore(line, column, &previous) == TCharClass::kSpace)
    column = previous;
  // With nothing but spaces before column there is no run to read, and reading would go past the
  // line's start.
  if (column == 0) return 0;
  const TCharClass run = ClassBefore(line, column, &previous);
  while (column > 0 && ClassBefore(line, column, &previous) == run) column = previous;
  return column;
}

std::pair<int, int> WordAt(std::u16string_view line, int column) {
  const int length = static_cast<int>(line.size());
  if (length == 0) return {0, 0};
  int step = 0;
  // At the end of the line the word before it; inside a surrogate pair, the pair.
  if (column >= length) {
    ClassBefore(line, length, &column);
  } else if (column > 0) {
    // Stepping back from one unit further on finds the start of the character that covers column:
    // for a pair at 2 and 3, column 3 becomes 2, while the start of a character stays where it is.
    ClassBefore(line, column + 1, &step);
    column = step;
  }
  const TCharClass run = ClassAt(line, column, &step);
  int start = column;
  while (start > 0 && ClassBefore(line, start, &step) == run) start = step;
  int end = column;
  while (end < length && ClassAt(line, end, &step) == run) end = step;
  return {start, end};
}

}  // namespace fendrel
