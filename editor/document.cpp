/*
 * Edits and reads text stored as UTF-8 lines for callers who give places as a line and a UTF-16
 * column, so columns are turned into byte offsets before a line is cut. Flat offsets come from a
 * table of line starts, which counts as current only while its generation equals the line store's;
 * otherwise the next offset query rebuilds it.
 */
#include "editor/document.h"

#include <algorithm>

#include "text/line_breaks.h"
#include "text/utf.h"

namespace fendrel {

TPosition EndOf(TPosition start, std::u16string_view inserted) {
  const std::size_t lastBreak = inserted.rfind(u'\n');
  if (lastBreak == std::u16string_view::npos)
    return {start.line, start.column + static_cast<int>(inserted.size())};
  return {start.line + static_cast<int>(std::count(inserted.begin(), inserted.end(), u'\n')),
          static_cast<int>(inserted.size() - lastBreak - 1)};
}

std::u16string TDocument::Line(int line) const {
  return Utf8ToUtf16(lines_.Line(line));
}

int TDocument::LineLength(int line) const {
  return lines_.Length16(line);
}

TPosition TDocument::End() const {
  const int last = LineCount() - 1;
  return {last, LineLength(last)};
}

// The line is settled first, because the column's limit is the length of that line.
TPosition TDocument::Clamp(TPosition position) const {
  position.line = std::clamp(position.line, 0, LineCount() - 1);
  position.column = std::clamp(position.column, 0, LineLength(position.line));
  return position;
}

// Both places must exist, and from must not lie after to: the lengths are unsigned differences.
std::u16string TDocument::TextBetween(TPosition from, TPosition to) const {
  const std::string_view first = lines_.Line(from.line);
  const std::size_t start = lines_.ByteOf(from.line, from.column);
  if (from.line == to.line)
    return Utf8ToUtf16(first.substr(start, lines_.ByteOf(to.line, to.column) - start));
  std::u16string text = Utf8ToUtf16(first.substr(start));
  for (int line = from.line + 1; line < to.line; ++line) {
    text += u'\n';
    text += Utf8ToUtf16(lines_.Line(line));
  }
  text += u'\n';
  text += Utf8ToUtf16(lines_.Line(to.line).substr(0, lines_.ByteOf(to.line, to.column)));
  return text;
}

TPosition TDocument::Replace(TPosition from, TPosition to, std::u16string_view text) {
  const std::size_t fromByte = lines_.ByteOf(from.line, from.column);
  const std::size_t toByte = lines_.ByteOf(to.line, to.column);
  const std::string inserted = Utf16ToUtf8(text);
  if (from.line == to.line && text.find(u'\n') == std::u16string_view::npos) {
    // The offsets of the lines after it move by what the line gained, when they are known.
    const bool startsKnown = lineStartsGeneration_ == lines_.Generation();
    // Counted in UTF-16 units, as the starts are: one character put over columns 2 to 5 gives 1 -
    // 3 = -2.
    const int gained = static_cast<int>(text.size()) - (to.column - from.column);
    lines_.Edit(from.line, fromByte, toByte, inserted);
    if (startsKnown) {
      for (std::size_t line = static_cast<std::size_t>(from.line) + 1; line < lineStarts_.size();
           ++line)
        lineStarts_[line] += gained;
      // Marks the adjusted table as current, so that typing within a line does not cause a full
      // rebuild at the next offset query.
      lineStartsGeneration_ = lines_.Generation();
    }
  } else {
    // The kept head and tail are views into the lines about to be replaced, so they are copied
    // into a string of their own first.
    std::string joined(lines_.Line(from.line).substr(0, fromByte));
    joined += inserted;
    joined += lines_.Line(to.line).substr(toByte);
    lines_.Replace(from.line, to.line - from.line + 1, joined);
  }
  return EndOf(from, text);
}

void TDocument::SetText(std::string_view utf8) {
  lines_.Replace(0, lines_.Count(), utf8);
}

void TDocument::AddLine(std::string_view utf8, bool inPlace) {
  if (!lines_.LastIsEmpty()) lines_.Replace(lines_.Count(), 0, {});
  if (!HoldsLineEnd(utf8))
    return inPlace ? lines_.FillLastLineInPlace(utf8) : lines_.FillLastLine(utf8);
  // Text with line ends inside takes the place of the empty last line, and a new empty line
  // follows it; inPlace has no effect here.
  lines_.Replace(lines_.Count() - 1, 1, utf8);
  lines_.Replace(lines_.Count(), 0, {});
}

void TDocument::UpdateLineStarts() const {
  if (lineStartsGeneration_ == lines_.Generation()) return;
  lineStarts_.resize(static_cast<std::size_t>(lines_.Count()));
  int start = 0;
  for (int line = 0; line < lines_.Count(); ++line) {
    // Lines "ab", "cde" and "f" start at 0, 3 and 7, the line break counting as one unit.
    lineStarts_[line] = start;
    start += static_cast<int>(Utf16Length(lines_.Line(line))) + 1;
  }
  lineStartsGeneration_ = lines_.Generation();
}

int TDocument::CharacterCount() const {
  const int last = LineCount() - 1;
  return OffsetOf({last, 0}) + LineLength(last);
}

int TDocument::OffsetOf(TPosition position) const {
  UpdateLineStarts();
  const int line = std::clamp(position.line, 0, LineCount() - 1);
  return lineStarts_[line] + position.column;
}

TPosition TDocument::PositionOf(int offset) const {
  UpdateLineStarts();
  const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  const int line = std::max(0, static_cast<int>(after - lineStarts_.begin()) - 1);
  return {line, std::clamp(offset - lineStarts_[line], 0, LineLength(line))};
}

}  // namespace fendrel
