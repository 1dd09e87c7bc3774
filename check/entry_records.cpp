/*
 * Packs the facts of each entry into fixed-size records laid in large blocks, so adding one never
 * moves those before it. Values too big for a record's 32-bit fields go to a side list, found
 * again by the record's index. Clear returns the store to empty, ready for Add.
 */
#include "check/entry_records.h"

#include <algorithm>
#include <limits>
#include <new>

namespace fendrel::check {

void TEntryRecords::Add(const TEntryFacts& facts) {
  constexpr std::uint64_t kNarrow = std::numeric_limits<std::uint32_t>::max();
  // One value of 4294967295 or more sends all four to the side list; the record's own four stay
  // zero.
  const bool wide = facts.offset >= kNarrow || facts.compressed >= kNarrow ||
                    facts.size >= kNarrow || facts.header >= kNarrow;
  TRecord record{};
  record.crc = facts.crc;
  record.digestLow = static_cast<std::uint32_t>(facts.nameDigest);
  record.digestHigh = static_cast<std::uint32_t>(facts.nameDigest >> 32);
  record.nameLength = facts.nameLength;
  record.flags = facts.flags;
  record.method = facts.method;
  record.traits = facts.traits;
  if (wide) {
    record.traits |= kTraitWide;
    wide_.push_back({count_, facts.offset, facts.compressed, facts.size, facts.header});
  } else {
    record.offset = static_cast<std::uint32_t>(facts.offset);
    record.compressed = static_cast<std::uint32_t>(facts.compressed);
    record.size = static_cast<std::uint32_t>(facts.size);
    record.header = static_cast<std::uint32_t>(facts.header);
  }
  // A remainder of zero means no block yet, or a full last one.
  if (count_ % kPerBlock == 0) {
    void* block = maker_ ? maker_->Take() : os::AllocateLargeBlock(os::kLargeBlockSize);
    // A block from the system holds nothing yet; the records begin their lives in it here.
    blocks_.push_back(static_cast<TRecord*>(block));
  }
  new (blocks_.back() + count_ % kPerBlock) TRecord(record);
  ++count_;
}

void TEntryRecords::MakeBlocksAhead() {
  if (!maker_) maker_ = std::make_unique<TBlockMaker>();
}

void TEntryRecords::Clear() {
  maker_.reset();
  for (TRecord* block : blocks_) os::FreeLargeBlock(block, os::kLargeBlockSize);
  // Swapping frees the capacity too, which clear() would keep.
  std::vector<TRecord*>().swap(blocks_);
  count_ = 0;
  std::vector<TWide>().swap(wide_);
}

const TEntryRecords::TWide& TEntryRecords::WideOf(std::size_t index) const {
  // Add appends under a rising count_, so the list is sorted; index must be of a record marked
  // kTraitWide.
  return *std::lower_bound(wide_.begin(), wide_.end(), index,
                           [](const TWide& w, std::size_t i) { return w.index < i; });
}

}  // namespace fendrel::check
