#include "editor/search.h"

#include <vector>

#include "editor/document.h"
#include "platform/utf.h"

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

class TSearcher {
 public:
  TSearcher(std::u16string_view needle, bool matchCase) : matchCase_(matchCase) {
    for (std::size_t i = 0; i < needle.size();) {
      const char32_t c = NextCodePoint(needle, i);
      needle_.push_back(matchCase ? c : Folded(c));
    }
  }
  bool Empty() const { return needle_.empty(); }

  // The matches in line that start within [fromColumn, toColumn) of UTF-16 columns and end at
  // or before maxEnd: the first one, or the last one when last is set. -1 when there is none.
  int Find(std::string_view line, int fromColumn, int toColumn, bool last, int* endColumn,
           int maxEnd = kEndOfLine) {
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

  // Whether the line can hold a match at all: a byte search for the needle's first ASCII
  // character, folded both ways, rules out most lines without decoding them.
  bool MayHold(std::string_view line) const {
    const char32_t first = needle_[0];
    if (first >= 0x80) return true;
    const char lower = static_cast<char>(first);
    const char upper =
        !matchCase_ && first >= 'a' && first <= 'z' ? static_cast<char>(first - 32) : lower;
    return line.find(lower) != std::string_view::npos ||
           (upper != lower && line.find(upper) != std::string_view::npos);
  }

 private:
  bool matchCase_;
  std::vector<char32_t> needle_;
  TDecoded decoded_;
};

}  // namespace

std::optional<TSearchMatch> FindText(const TDocument& document, std::u16string_view needle,
                                     TPosition from, const TSearchOptions& options) {
  TSearcher searcher(needle, options.matchCase);
  const int lines = document.LineCount();
  if (searcher.Empty() || lines == 0) return std::nullopt;
  from = document.Clamp(from);
  int end = 0;
  auto at = [&](int line, int fromColumn, int toColumn) -> std::optional<TSearchMatch> {
    const std::string_view text = document.Lines().Line(line);
    if (!searcher.MayHold(text)) return std::nullopt;
    const int column = searcher.Find(text, fromColumn, toColumn, options.backward, &end);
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
    if (searcher.MayHold(text)) {
      const int column = searcher.Find(text, 0, kEndOfLine, true, &end, from.column);
      if (column >= 0) return TSearchMatch{{from.line, column}, {from.line, end}};
    }
  }
  for (int i = 1; i < lines; ++i)
    if (auto m = at((from.line - i + lines) % lines, 0, kEndOfLine)) return m;
  return at(from.line, 0, kEndOfLine);
}

}  // namespace fendrel
