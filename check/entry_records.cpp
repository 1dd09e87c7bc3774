#include "check/entry_records.h"

#include <algorithm>
#include <limits>

namespace fendrel::check {

void TEntryRecords::Add(const TEntryFacts& facts) {
  constexpr std::uint64_t kNarrow = std::numeric_limits<std::uint32_t>::max();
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
    wide_.push_back({records_.size(), facts.offset, facts.compressed, facts.size, facts.header});
  } else {
    record.offset = static_cast<std::uint32_t>(facts.offset);
    record.compressed = static_cast<std::uint32_t>(facts.compressed);
    record.size = static_cast<std::uint32_t>(facts.size);
    record.header = static_cast<std::uint32_t>(facts.header);
  }
  records_.push_back(record);
}

void TEntryRecords::Clear() {
  std::vector<TRecord>().swap(records_);
  std::vector<TWide>().swap(wide_);
}

const TEntryRecords::TWide& TEntryRecords::WideOf(std::size_t index) const {
  return *std::lower_bound(wide_.begin(), wide_.end(), index,
                           [](const TWide& w, std::size_t i) { return w.index < i; });
}

}  // namespace fendrel::check
