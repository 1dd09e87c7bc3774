#include "editor/line_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/line_breaks.h"

namespace fendrel {

TLineStore::TLineStore(TMeasure measure)
    : measure_(std::move(measure)), bytes_(std::make_unique<TBlockArena>()) {
  lines_.push_back(Make({}));
}

TLineStore::TLine TLineStore::Make(std::string_view bytes) {
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("A line of the text is too long");
  TLine line{"", static_cast<std::uint32_t>(bytes.size()), 0};
  if (!bytes.empty()) {
    char* copy = static_cast<char*>(bytes_->Allocate(bytes.size(), 1));
    std::memcpy(copy, bytes.data(), bytes.size());
    line.data = copy;
  }
  line.extent = measure_(bytes);
  return line;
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
  for (TLine& line : lines_) line.extent = measure_({line.data, line.size});
  maxKnown_ = false;
}

void TLineStore::Dropped(int first, int count) {
  // Only losing the widest line can make the widest narrower.
  if (!maxKnown_) return;
  for (int i = first; i < first + count; ++i) {
    if (lines_[i].extent >= maxExtent_) {
      maxKnown_ = false;
      return;
    }
  }
}

void TLineStore::Replace(int first, int count, std::string_view text) {
  // Replacing everything frees the old bytes, once the new ones (which may be made from them)
  // are copied.
  ++generation_;
  std::unique_ptr<TBlockArena> old;
  if (first == 0 && count == Count()) {
    old = std::move(bytes_);
    bytes_ = std::make_unique<TBlockArena>();
  }
  std::vector<TLine> made;
  ForEachLine(text, [&](std::string_view line) { made.push_back(Make(line)); });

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
