// The view's text: its lines, edits of a range, the text between two places, and the flat
// offsets that assistive technology counts in (UTF-16 code units, one per line break).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/line_store.h"
#include "editor/position.h"

namespace fendrel {

// Where text inserted at start ends: its line ends are "\n".
TPosition EndOf(TPosition start, std::u16string_view inserted);

class TDocument {
 public:
  explicit TDocument(TLineStore::TMeasure measure, int unitsPerPixel = 1)
      : lines_(std::move(measure), unitsPerPixel) {}

  const TLineStore& Lines() const { return lines_; }
  TLineStore& Lines() { return lines_; }
  int LineCount() const { return lines_.Count(); }
  std::u16string Line(int line) const;
  int LineLength(int line) const;
  TPosition End() const;
  // The nearest place that exists.
  TPosition Clamp(TPosition position) const;

  // The text with "\n" between lines, as UTF-8 and between two places as UTF-16.
  std::string Text() const { return lines_.Text(); }
  std::u16string TextBetween(TPosition from, TPosition to) const;

  // Puts text, whose line ends are "\n", in place of [from, to); returns where it ends. Within
  // one line it costs what it changes: the line is edited in place.
  TPosition Replace(TPosition from, TPosition to, std::u16string_view text);
  // Well-formed UTF-8 in place of everything, or as a line after the last one (a line break
  // first when the text does not end with one, and one after it).
  void SetText(std::string_view utf8);
  // inPlace: a short line keeps its bytes where they are, in memory AdoptLineBytes is given.
  void AddLine(std::string_view utf8, bool inPlace = false);
  void ReserveLines(int count) { lines_.Reserve(count); }
  void AdoptLineBytes(TBlockArena& bytes) { lines_.AdoptBytes(bytes); }

  int CharacterCount() const;
  int OffsetOf(TPosition position) const;
  TPosition PositionOf(int offset) const;

 private:
  void UpdateLineStarts() const;

  TLineStore lines_;
  mutable std::vector<int> lineStarts_;  // made when first asked for after a change
  mutable std::uint64_t lineStartsGeneration_ = ~std::uint64_t{0};
};

}  // namespace fendrel
