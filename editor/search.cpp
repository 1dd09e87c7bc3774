#include "editor/search.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/document.h"
#include "editor/word_rule.h"
#include "text/utf.h"

namespace fendrel {
namespace {

// One character's lower-case form for case-insensitive matching: ASCII, Latin-1 and Latin
// Extended-A, Greek and Cyrillic capitals. Nothing outside them maps to ASCII, which keeps the
// search of an ASCII needle a byte search.
char32_t Folded(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
  if (c >= 0x139 && c <= 0x148) return c & 1 ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// A line as code points, folded or not, with each one's UTF-16 column.
struct TDecoded {
  std::vector<char32_t> points;
  std::vector<int> columns;  // one more than points: the line's length last
};

void Decode(std::string_view text, bool fold, TDecoded& out) {
  out.points.clear();
  out.columns.clear();
  int column = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    out.points.push_back(fold ? Folded(c) : c);
    out.columns.push_back(column);
    column += c >= 0x10000 ? 2 : 1;
  }
  out.columns.push_back(column);
}

constexpr int kEndOfLine = 1 << 30;

char AsciiFolded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

class TSearcher {
 public:
  TSearcher(std::u16string_view needle, bool matchCase) : matchCase_(matchCase) {
    for (std::size_t i = 0; i < needle.size();) {
      const char32_t c = NextCodePoint(needle, i);
      needle_.push_back(matchCase ? c : Folded(c));
      AppendUtf8(bytes_, matchCase ? c : Folded(c));
      if (c >= 0x80) ascii_ = false;
      // A character that only has one form (a digit, a sign) narrows the lines quickest.
      if (c < 0x80 && (!filter_ || !((c | 32) >= 'a' && (c | 32) <= 'z')))
        filter_ = static_cast<char>(c);
    }
    units_ = static_cast<int>(needle.size());
  }
  bool Empty() const { return needle_.empty(); }

  // The matches in line that start within [fromColumn, toColumn) of UTF-16 columns and end at
  // or before maxEnd: the first one, or the last one when last is set. -1 when there is none.
  int Find(std::string_view line, int fromColumn, int toColumn, bool last, int* endColumn,
           int maxEnd = kEndOfLine) {
    if (!MayHold(line)) return -1;
    return ascii_ ? FindBytes(line, fromColumn, toColumn, last, endColumn, maxEnd)
                  : FindDecoded(line, fromColumn, toColumn, last, endColumn, maxEnd);
  }

 private:
  // A needle of ASCII characters only is matched on the line's bytes: no character beyond
  // ASCII folds into one, so nothing is missed, and most lines are passed over by memchr.
  std::size_t NextBytes(std::string_view line, std::size_t from) const {
    if (matchCase_) return line.find(bytes_, from);
    const char first = bytes_[0];
    for (std::size_t at = from; at + bytes_.size() <= line.size(); ++at) {
      if (AsciiFolded(line[at]) != first) continue;
      std::size_t k = 1;
      while (k < bytes_.size() && AsciiFolded(line[at + k]) == bytes_[k]) ++k;
      if (k == bytes_.size()) return at;
    }
    return std::string_view::npos;
  }

  int FindBytes(std::string_view line, int fromColumn, int toColumn, bool last, int* endColumn,
                int maxEnd) const {
    int found = -1;
    std::size_t counted = 0;  // the bytes whose UTF-16 length is in column
    int column = 0;
    for (std::size_t at = NextBytes(line, 0); at != std::string_view::npos;
         at = NextBytes(line, at + 1)) {
      column += static_cast<int>(Utf16Length(line.substr(counted, at - counted)));
      counted = at;
      if (column < fromColumn) continue;
      if (column >= toColumn || column + units_ > maxEnd) break;
      found = column;
      *endColumn = column + units_;
      if (!last) break;
    }
    return found;
  }

  int FindDecoded(std::string_view line, int fromColumn, int toColumn, bool last, int* endColumn,
                  int maxEnd) {
    Decode(line, !matchCase_, decoded_);
    const std::vector<char32_t>& hay = decoded_.points;
    if (hay.size() < needle_.size()) return -1;
    int found = -1;
    for (std::size_t at = 0; at + needle_.size() <= hay.size(); ++at) {
      const int column = decoded_.columns[at];
      if (column < fromColumn) continue;
      if (column >= toColumn) break;
      if (hay[at] != needle_[0]) continue;
      std::size_t k = 1;
      while (k < needle_.size() && hay[at + k] == needle_[k]) ++k;
      if (k < needle_.size()) continue;
      const int matchEnd = decoded_.columns[at + needle_.size()];
      if (matchEnd > maxEnd) break;
      found = column;
      *endColumn = matchEnd;
      if (!last) break;
    }
    return found;
  }

  // Whether the line can hold a match at all: one of the needle's ASCII characters must be
  // there, in either case, which a byte search tells without decoding the line.
  bool MayHold(std::string_view line) const {
    // No character beyond ASCII folds into ASCII, nor the other way: a needle with one needs
    // a line with one.
    if (!ascii_ && std::all_of(line.begin(), line.end(),
                               [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      return false;
    if (!filter_) return true;
    const char lower = AsciiFolded(filter_);
    const char upper =
        !matchCase_ && lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 32) : lower;
    return line.find(matchCase_ ? filter_ : lower) != std::string_view::npos ||
           (!matchCase_ && upper != lower && line.find(upper) != std::string_view::npos);
  }

  bool matchCase_;
  bool ascii_ = true;
  char filter_ = 0;
  int units_ = 0;
  std::vector<char32_t> needle_;
  std::string bytes_;  // the needle as UTF-8, folded when case is ignored
  TDecoded decoded_;
};

// The code point that ends just before UTF-16 column, or that starts at it (after).
char32_t PointAround(std::u16string_view line, int column, bool after) {
  const auto at = static_cast<std::size_t>(column);
  if (after) {
    if (at >= line.size()) return 0;
    std::size_t i = at;
    return NextCodePoint(line, i);
  }
  if (at == 0 || at > line.size()) return 0;
  std::size_t i = at - 1;
  if (i > 0 && line[i] >= 0xDC00 && line[i] <= 0xDFFF && line[i - 1] >= 0xD800 &&
      line[i - 1] <= 0xDBFF)
    --i;
  return NextCodePoint(line, i);
}

bool StandsAlone(std::string_view text, int start, int end) {
  const std::u16string line = Utf8ToUtf16(text);
  const char32_t before = PointAround(line, start, false);
  const char32_t after = PointAround(line, end, true);
  return (before == 0 || ClassOf(before) != TCharClass::kWord) &&
         (after == 0 || ClassOf(after) != TCharClass::kWord);
}

}  // namespace

std::optional<TSearchMatch> FindText(const TDocument& document, std::u16string_view needle,
                                     TPosition from, const TSearchOptions& options) {
  TSearcher searcher(needle, options.matchCase);
  const int lines = document.LineCount();
  if (searcher.Empty() || lines == 0) return std::nullopt;
  from = document.Clamp(from);
  int end = 0;
  // The first (or last) match in the range of starts, passing over those inside a word when
  // only whole words are wanted.
  auto find = [&](std::string_view text, int fromColumn, int toColumn, int maxEnd) {
    for (;;) {
      const int column = searcher.Find(text, fromColumn, toColumn, options.backward, &end, maxEnd);
      if (column < 0 || !options.wholeWord || StandsAlone(text, column, end)) return column;
      if (options.backward)
        toColumn = column;
      else
        fromColumn = column + 1;
    }
  };
  auto at = [&](int line, int fromColumn, int toColumn) -> std::optional<TSearchMatch> {
    const std::string_view text = document.Lines().Line(line);
    const int column = find(text, fromColumn, toColumn, kEndOfLine);
    if (column < 0) return std::nullopt;
    return TSearchMatch{{line, column}, {line, end}};
  };
  if (!options.backward) {
    // The rest of from's line, the lines after it, wrapping to the start, then its first part.
    if (auto m = at(from.line, from.column, kEndOfLine)) return m;
    for (int i = 1; i < lines; ++i)
      if (auto m = at((from.line + i) % lines, 0, kEndOfLine)) return m;
    return at(from.line, 0, from.column);
  }
  // Backward: the last match in from's line that ends at or before from, the lines before it,
  // wrapping to the end, then the rest of from's line.
  {
    const std::string_view text = document.Lines().Line(from.line);
    const int column = find(text, 0, kEndOfLine, from.column);
    if (column >= 0) return TSearchMatch{{from.line, column}, {from.line, end}};
  }
  for (int i = 1; i < lines; ++i)
    if (auto m = at((from.line - i + lines) % lines, 0, kEndOfLine)) return m;
  return at(from.line, 0, kEndOfLine);
}

}  // namespace fendrel
