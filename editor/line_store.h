// The text view's lines, as UTF-8. A million-line listing costs one small record per line and
// its bytes in large blocks, with no allocation per line, so filling and scrolling stay fast.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/block_arena.h"

namespace fendrel {

class TLineStore {
 public:
  // The width of a line as it is drawn, or any stand-in that grows with it.
  using TMeasure = std::function<int(std::string_view)>;

  explicit TLineStore(TMeasure measure);

  // An empty text is one empty line, and a text ending in a line break ends with one.
  int Count() const { return static_cast<int>(lines_.size()); }
  std::string_view Line(int i) const { return {lines_[i].data, lines_[i].size}; }
  bool LastIsEmpty() const { return lines_.back().size == 0; }

  int Extent(int i) const { return lines_[i].extent; }
  // A better figure for one line, found when it was drawn.
  void SetExtent(int i, int extent);
  int MaxExtent() const;
  // Every line measured again, as after a change of font.
  void Remeasure(TMeasure measure);

  // Puts text in place of the lines [first, first + count). CR LF, CR and LF in it each break a
  // line: "a\nb" is two lines, "a\n" is "a" and an empty line, "" is one empty line.
  void Replace(int first, int count, std::string_view text);
  void Clear() { Replace(0, Count(), {}); }

  // Changes with every change of the lines or their measure.
  std::uint64_t Generation() const { return generation_; }

  // The lines with "\n" between them.
  std::string Text() const;
  std::size_t TextSize() const;

 private:
  struct TLine {
    const char* data;
    std::uint32_t size;
    std::int32_t extent;
  };

  TLine Make(std::string_view bytes);
  void Dropped(int first, int count);

  TMeasure measure_;
  std::unique_ptr<TBlockArena> bytes_;
  std::vector<TLine> lines_;
  std::uint64_t generation_ = 0;
  mutable int maxExtent_ = 0;
  mutable bool maxKnown_ = true;
};

}  // namespace fendrel
