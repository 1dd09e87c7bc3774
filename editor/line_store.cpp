#include "editor/line_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "text/line_breaks.h"
#include "text/utf.h"

namespace fendrel {
namespace {

// The bytes of the code point that starts with this byte, and the UTF-16 units it takes.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

int Units(unsigned char lead) {
  return lead >= 0xF0 ? 2 : 1;
}

// Cuts text into runs of at most limit UTF-16 units, calling cut with each run's bytes and
// units. A code point that would not fit goes whole to the next run.
template <typename Cut>
void CutInto(std::string_view text, int limit, Cut cut) {
  std::size_t start = 0;
  std::size_t at = 0;
  int units = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const int width = Units(lead);
    if (units + width > limit && units > 0) {
      cut(text.substr(start, at - start), units);
      start = at;
      units = 0;
    }
    at = std::min(text.size(), at + SequenceLength(lead));
    units += width;
  }
  if (units > 0 || start < text.size()) cut(text.substr(start), units);
}

}  // namespace

TLineStore::TLineStore(TMeasure measure, int unitsPerPixel)
    : measure_(std::move(measure)),
      unitsPerPixel_(std::max(1, unitsPerPixel)),
      bytes_(std::make_unique<TBlockArena>()) {
  lines_.push_back(Make({}));
}

TLineStore::TLineStore(TLineStore&&) noexcept = default;
TLineStore& TLineStore::operator=(TLineStore&&) noexcept = default;
TLineStore::~TLineStore() = default;

std::int32_t TLineStore::ExtentOf(std::int64_t width) const {
  const std::int64_t pixels = (width + unitsPerPixel_ - 1) / unitsPerPixel_;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(pixels, std::numeric_limits<std::int32_t>::max()));
}

std::vector<TLinePiece> TLineStore::PiecesOf(std::string_view line) const {
  std::vector<TLinePiece> pieces;
  CutInto(line, kPieceLength, [&](std::string_view run, int units) {
    pieces.push_back(
        {static_cast<std::uint32_t>(units), static_cast<std::uint32_t>(run.size()), measure_(run)});
  });
  return pieces;
}

void TLineStore::Index(TOwnedLine& owned, std::string_view bytes) const {
  owned.pieces = PiecesOf(bytes);
  owned.width = 0;
  owned.length16 = 0;
  for (const TLinePiece& piece : owned.pieces) {
    owned.width += piece.width;
    owned.length16 += piece.length16;
  }
}

TLineStore::TLine TLineStore::Make(std::string_view bytes, bool inPlace) {
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("A line of the text is too long");
  TLine line{"", static_cast<std::uint32_t>(bytes.size()), 0};
  if (bytes.size() >= kIndexedLine) {
    // A long line has bytes of its own from the start, with room to grow: the first key typed
    // into it then moves nothing but what follows the caret.
    auto owned = std::make_unique<TOwnedLine>();
    owned->bytes.reserve(bytes.size() + bytes.size() / 8 + 16);
    owned->bytes.assign(bytes);
    Index(*owned, bytes);
    line.data = owned->bytes.data();
    line.extent = ExtentOf(owned->width);
    owned_.emplace(line.data, std::move(owned));
    return line;
  }
  if (inPlace) {
    line.data = bytes.data();
  } else if (!bytes.empty()) {
    char* copy = static_cast<char*>(bytes_->Allocate(bytes.size(), 1));
    std::memcpy(copy, bytes.data(), bytes.size());
    line.data = copy;
  }
  line.extent = ExtentOf(measure_(bytes));
  return line;
}

const TLineStore::TOwnedLine* TLineStore::OwnedOf(int i) const {
  if (owned_.empty()) return nullptr;
  const auto found = owned_.find(lines_[i].data);
  return found == owned_.end() ? nullptr : found->second.get();
}

int TLineStore::Length16(int i) const {
  if (const TOwnedLine* owned = OwnedOf(i); owned && !owned->pieces.empty())
    return static_cast<int>(owned->length16);
  return static_cast<int>(Utf16Length(Line(i)));
}

std::span<const TLinePiece> TLineStore::Pieces(int i) const {
  if (const TOwnedLine* owned = OwnedOf(i)) return owned->pieces;
  return {};
}

std::size_t TLineStore::ByteOf(int i, int column) const {
  const std::string_view line = Line(i);
  std::size_t at = 0;
  int units = 0;
  // Whole pieces first, then the code points of the one the column is in.
  for (const TLinePiece& piece : Pieces(i)) {
    if (units + static_cast<int>(piece.length16) > column) break;
    units += static_cast<int>(piece.length16);
    at += piece.bytes;
  }
  return Utf8OffsetAfterUnits(line, at, static_cast<std::size_t>(std::max(0, column - units)));
}

void TLineStore::SetExtent(int i, int extent) {
  if (maxKnown_) {
    if (extent >= maxExtent_)
      maxExtent_ = extent;
    else if (lines_[i].extent >= maxExtent_)
      maxKnown_ = false;
  }
  lines_[i].extent = extent;
}

int TLineStore::MaxExtent() const {
  if (!maxKnown_) {
    maxExtent_ = 0;
    for (const TLine& line : lines_) maxExtent_ = std::max(maxExtent_, line.extent);
    maxKnown_ = true;
  }
  return maxExtent_;
}

void TLineStore::Remeasure(TMeasure measure) {
  measure_ = std::move(measure);
  ++generation_;
  for (TLine& line : lines_) {
    const std::string_view bytes(line.data, line.size);
    const auto found = owned_.empty() ? owned_.end() : owned_.find(line.data);
    if (found != owned_.end() && !found->second->pieces.empty()) {
      Index(*found->second, bytes);
      line.extent = ExtentOf(found->second->width);
    } else {
      line.extent = ExtentOf(measure_(bytes));
    }
  }
  maxKnown_ = false;
}

void TLineStore::Dropped(int first, int count) {
  // Only losing the widest line can make the widest narrower.
  for (int i = first; i < first + count; ++i) {
    if (maxKnown_ && lines_[i].extent >= maxExtent_) maxKnown_ = false;
    if (!owned_.empty()) owned_.erase(lines_[i].data);
  }
}

void TLineStore::Replace(int first, int count, std::string_view text) {
  // Replacing everything frees the old bytes, once the new ones (which may be made from them)
  // are copied.
  ++generation_;
  std::unique_ptr<TBlockArena> old;
  std::unordered_map<const char*, std::unique_ptr<TOwnedLine>> oldOwned;
  const bool everything = first == 0 && count == Count();
  if (everything) {
    old = std::move(bytes_);
    bytes_ = std::make_unique<TBlockArena>();
    oldOwned.swap(owned_);
  }
  std::vector<TLine> made;
  ForEachLine(text, [&](std::string_view line) { made.push_back(Make(line)); });

  if (everything)
    maxKnown_ = false;
  else
    Dropped(first, count);
  const auto at = lines_.begin() + first;
  const std::size_t kept = std::min(made.size(), static_cast<std::size_t>(count));
  std::copy_n(made.begin(), kept, at);
  if (made.size() > kept)
    lines_.insert(at + static_cast<std::ptrdiff_t>(kept), made.begin() + kept, made.end());
  else
    lines_.erase(at + static_cast<std::ptrdiff_t>(kept), at + count);
  if (old) lines_.shrink_to_fit();
  if (maxKnown_)
    for (const TLine& line : made) maxExtent_ = std::max(maxExtent_, line.extent);
}

void TLineStore::FillLastLine(std::string_view line) {
  FillLast(Make(line));
}

void TLineStore::FillLastLineInPlace(std::string_view line) {
  FillLast(Make(line, /*inPlace=*/true));
}

void TLineStore::FillLast(const TLine& made) {
  ++generation_;
  const int last = Count() - 1;
  Dropped(last, 1);
  lines_[static_cast<std::size_t>(last)] = made;
  if (maxKnown_) maxExtent_ = std::max(maxExtent_, made.extent);
  lines_.push_back(Make({}));
}

void TLineStore::Reindex(TOwnedLine& owned, std::size_t from, std::size_t to,
                         std::size_t inserted) const {
  // The pieces that held [from, to), and the one after them, are cut anew from what they hold
  // now, in pieces of even length: typing in one place then never leaves a trail of small ones.
  std::vector<TLinePiece>& pieces = owned.pieces;
  std::size_t first = 0;
  std::size_t start = 0;  // the first piece's first byte
  while (first + 1 < pieces.size() && start + pieces[first].bytes <= from) {
    start += pieces[first].bytes;
    ++first;
  }
  std::size_t last = first;
  std::size_t end = start + (pieces.empty() ? 0 : pieces[first].bytes);
  while (last + 1 < pieces.size() && end < to) end += pieces[++last].bytes;
  if (last + 1 < pieces.size()) end += pieces[++last].bytes;
  const std::size_t regionEnd = end - (to - from) + inserted;

  for (std::size_t p = first; p <= last && p < pieces.size(); ++p) {
    owned.width -= pieces[p].width;
    owned.length16 -= pieces[p].length16;
  }
  const std::string_view region(owned.bytes.data() + start, regionEnd - start);
  const auto units = static_cast<std::int64_t>(Utf16Length(region));
  const std::int64_t count = std::max<std::int64_t>(1, (units + kPieceLength - 1) / kPieceLength);
  const int even = static_cast<int>((units + count - 1) / count);
  std::vector<TLinePiece> made;
  CutInto(region, even, [&](std::string_view run, int length) {
    made.push_back({static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(run.size()),
                    measure_(run)});
    owned.width += made.back().width;
    owned.length16 += length;
  });
  const auto begin = pieces.begin() + static_cast<std::ptrdiff_t>(first);
  if (pieces.empty())
    pieces = std::move(made);
  else
    pieces.insert(pieces.erase(begin, begin + static_cast<std::ptrdiff_t>(last - first + 1)),
                  made.begin(), made.end());
}

void TLineStore::Edit(int i, std::size_t from, std::size_t to, std::string_view bytes) {
  ++generation_;
  TLine& line = lines_[i];
  auto found = owned_.find(line.data);
  if (found == owned_.end()) {
    // A short line leaves the shared blocks at its first edit, so that edits do not pile up
    // copies there. Keyed by its own bytes, never by the shared bytes of the empty lines.
    auto made = std::make_unique<TOwnedLine>();
    made->bytes.assign(line.data, line.size);
    const char* key = made->bytes.data();
    found = owned_.emplace(key, std::move(made)).first;
  }
  TOwnedLine& owned = *found->second;
  const std::size_t newSize = owned.bytes.size() - (to - from) + bytes.size();
  if (newSize > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("A line of the text is too long");
  owned.bytes.replace(from, to - from, bytes);

  // The bytes may have moved: the record follows them.
  if (owned.bytes.data() != found->first) {
    auto node = owned_.extract(found);
    node.key() = owned.bytes.data();
    owned_.insert(std::move(node));
  }
  line.data = owned.bytes.data();
  line.size = static_cast<std::uint32_t>(owned.bytes.size());

  std::int32_t extent;
  if (!owned.pieces.empty()) {
    Reindex(owned, from, to, bytes.size());
    extent = ExtentOf(owned.width);
  } else if (owned.bytes.size() >= kIndexedLine) {
    Index(owned, owned.bytes);
    extent = ExtentOf(owned.width);
  } else {
    extent = ExtentOf(measure_(owned.bytes));
  }
  // Narrower than it was: the widest may be another line now.
  if (maxKnown_ && extent < line.extent && line.extent >= maxExtent_) maxKnown_ = false;
  line.extent = extent;
  if (maxKnown_) maxExtent_ = std::max(maxExtent_, extent);
}

std::size_t TLineStore::TextSize() const {
  std::size_t size = lines_.size() - 1;
  for (const TLine& line : lines_) size += line.size;
  return size;
}

std::string TLineStore::Text() const {
  std::string text;
  text.reserve(TextSize());
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text += '\n';
    text.append(lines_[i].data, lines_[i].size);
  }
  return text;
}

}  // namespace fendrel
