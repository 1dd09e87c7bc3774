// The text view's lines, as UTF-8. A million-line listing costs one small record per line and
// its bytes in large blocks, with no allocation per line, so filling and scrolling stay fast.
// A long line also keeps an index of pieces (their UTF-16 length, bytes and width), so that
// finding a column, measuring the line and editing it cost what the edit touches: a key typed
// into a line of 50 MB moves its bytes once and measures a few thousand characters.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/block_arena.h"

namespace fendrel {

// A run of a long line: its UTF-16 code units (at most TLineStore::kPieceLength, a surrogate
// pair never split), its bytes and its width in measure units.
struct TLinePiece {
  std::uint32_t length16;
  std::uint32_t bytes;
  std::int64_t width;
};

class TLineStore {
 public:
  // The width of text as the sum of its characters' widths, in units of which unitsPerPixel
  // make a pixel: the width of a run is then the sum of the widths of its parts, exactly.
  using TMeasure = std::function<std::int64_t(std::string_view)>;
  static constexpr int kPieceLength = 2048;
  // Lines of this many bytes or more keep their pieces.
  static constexpr std::size_t kIndexedLine = 16 * 1024;

  explicit TLineStore(TMeasure measure, int unitsPerPixel = 1);
  TLineStore(TLineStore&&) noexcept;
  TLineStore& operator=(TLineStore&&) noexcept;
  ~TLineStore();

  // An empty text is one empty line, and a text ending in a line break ends with one.
  int Count() const { return static_cast<int>(lines_.size()); }
  std::string_view Line(int i) const { return {lines_[i].data, lines_[i].size}; }
  bool LastIsEmpty() const { return lines_.back().size == 0; }
  // UTF-16 code units of a line of well-formed UTF-8.
  int Length16(int i) const;
  // Where a column (in UTF-16 code units) of a line begins in its bytes.
  std::size_t ByteOf(int i, int column) const;
  // The pieces of a line of kIndexedLine bytes or more; empty for a shorter one.
  std::span<const TLinePiece> Pieces(int i) const;
  // Splits a line into pieces of kPieceLength code units, the last one shorter.
  std::vector<TLinePiece> PiecesOf(std::string_view line) const;

  // In pixels: the measured width rounded up, or a better figure found when it was drawn.
  int Extent(int i) const { return lines_[i].extent; }
  void SetExtent(int i, int extent);
  int MaxExtent() const;
  // Every line measured again, as after a change of font.
  void Remeasure(TMeasure measure);

  // Puts text in place of the lines [first, first + count). CR LF, CR and LF in it each break a
  // line: "a\nb" is two lines, "a\n" is "a" and an empty line, "" is one empty line.
  void Replace(int first, int count, std::string_view text);
  // Puts line, which holds no line break, in place of the last line, which is empty, and adds an
  // empty line after it: how a listing grows, a million times in a row.
  void FillLastLine(std::string_view line);
  // As FillLastLine, but a line shorter than kIndexedLine keeps its bytes where they are: they
  // must be in memory that AdoptBytes is given before it is freed.
  void FillLastLineInPlace(std::string_view line);
  // Takes the blocks, which then live as long as the store's own bytes.
  void AdoptBytes(TBlockArena& bytes) { bytes_->Adopt(bytes); }
  // Room for count lines more than there are.
  void Reserve(int count) { lines_.reserve(lines_.size() + static_cast<std::size_t>(count)); }
  void Clear() { Replace(0, Count(), {}); }
  // Puts bytes without a line break in place of the bytes [from, to) of line i. Its width moves
  // by the width of what went and of what came, found in the pieces the edit touches.
  void Edit(int i, std::size_t from, std::size_t to, std::string_view bytes);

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
  // What a long or an edited line keeps beyond its record: bytes of its own, apart from the
  // shared blocks, and its pieces when it is long.
  struct TOwnedLine {
    std::string bytes;
    std::vector<TLinePiece> pieces;
    std::int64_t width = 0;  // of the pieces
    std::int64_t length16 = 0;
  };

  TLine Make(std::string_view bytes, bool inPlace = false);
  void FillLast(const TLine& made);
  std::int32_t ExtentOf(std::int64_t width) const;
  void Index(TOwnedLine& owned, std::string_view bytes) const;
  void Reindex(TOwnedLine& owned, std::size_t from, std::size_t to, std::size_t inserted) const;
  const TOwnedLine* OwnedOf(int i) const;
  void Dropped(int first, int count);

  TMeasure measure_;
  int unitsPerPixel_;
  std::unique_ptr<TBlockArena> bytes_;
  std::vector<TLine> lines_;
  // By the address of their bytes; only long and edited lines have one.
  std::unordered_map<const char*, std::unique_ptr<TOwnedLine>> owned_;
  std::uint64_t generation_ = 0;
  mutable int maxExtent_ = 0;
  mutable bool maxKnown_ = true;
};

}  // namespace fendrel
