#include "editor/document.h"

#include <algorithm>

#include "platform/utf.h"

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
  return static_cast<int>(Utf16Length(lines_.Line(line)));
}

TPosition TDocument::End() const {
  const int last = LineCount() - 1;
  return {last, LineLength(last)};
}

TPosition TDocument::Clamp(TPosition position) const {
  position.line = std::clamp(position.line, 0, LineCount() - 1);
  position.column = std::clamp(position.column, 0, LineLength(position.line));
  return position;
}

std::u16string TDocument::TextBetween(TPosition from, TPosition to) const {
  if (from.line == to.line) return Line(from.line).substr(from.column, to.column - from.column);
  std::u16string text = Line(from.line).substr(from.column);
  for (int line = from.line + 1; line < to.line; ++line) {
    text += u'\n';
    text += Utf8ToUtf16(lines_.Line(line));
  }
  text += u'\n';
  text += Line(to.line).substr(0, to.column);
  return text;
}

TPosition TDocument::Replace(TPosition from, TPosition to, std::u16string_view text) {
  std::u16string joined = Line(from.line).substr(0, from.column);
  joined += text;
  joined += Line(to.line).substr(to.column);
  lines_.Replace(from.line, to.line - from.line + 1, Utf16ToUtf8(joined));
  return EndOf(from, text);
}

void TDocument::SetText(std::string_view utf8) {
  lines_.Replace(0, lines_.Count(), utf8);
}

void TDocument::AddLine(std::string_view utf8) {
  if (!lines_.LastIsEmpty()) lines_.Replace(lines_.Count(), 0, {});
  lines_.Replace(lines_.Count() - 1, 1, utf8);
  lines_.Replace(lines_.Count(), 0, {});
}

void TDocument::UpdateLineStarts() const {
  if (lineStartsGeneration_ == lines_.Generation()) return;
  lineStarts_.resize(static_cast<std::size_t>(lines_.Count()));
  int start = 0;
  for (int line = 0; line < lines_.Count(); ++line) {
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
