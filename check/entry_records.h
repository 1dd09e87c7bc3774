// What the check keeps of each entry once the walk of the directory has passed it: the numbers
// that the rules of many entries read (where the entry lies, how long it is, what its local
// header must repeat), in a fixed record of 36 bytes, and of its name only its length and a
// keyed digest. A million entries take 36 MB where whole entries took 180. Values beyond 32
// bits (ZIP64 archives, hostile fields) are kept beside the records.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/block_maker.h"
#include "platform/os_memory.h"

namespace fendrel::check {

// What an entry is, in one byte of its record.
enum TEntryTrait : std::uint8_t {
  kTraitSymlink = 1,         // IsSymlink
  kTraitTargetReadable = 2,  // TargetReadable: the deep check reads the link's target
  kTraitNameAsBytes = 4,     // its local name is compared with the stored bytes, not the listed
  kTraitZip64Twice = 8,      // its central header holds more than one ZIP64 block
  kTraitWide = 16,           // a value of its lies beside the records
};

struct TEntryFacts {
  std::uint64_t offset = 0;      // of the local header
  std::uint64_t compressed = 0;  // the compressed size
  std::uint64_t size = 0;
  std::uint64_t header = 0;  // where its central header starts
  std::uint32_t crc = 0;
  std::uint64_t nameDigest = 0;  // of the name its local header must hold (deep check only)
  std::uint16_t nameLength = 0;  // of the stored name
  std::uint16_t flags = 0;       // the central header's general purpose flags
  std::uint16_t method = 0;
  std::uint8_t traits = 0;
};

class TEntryRecords {
 public:
  // The bytes each entry's record takes.
  static constexpr std::size_t kBytesPerEntry = 36;

  TEntryRecords() = default;
  ~TEntryRecords() { Clear(); }
  TEntryRecords(const TEntryRecords&) = delete;
  TEntryRecords& operator=(const TEntryRecords&) = delete;

  // From now on the records' next block is made ahead on a thread of its own: the system's
  // clearing of its pages is then done on another core than the walk.
  void MakeBlocksAhead();
  void Add(const TEntryFacts& facts);
  std::size_t Count() const { return count_; }
  // Frees the records.
  void Clear();

  std::uint64_t Offset(std::size_t index) const {
    return Value<&TRecord::offset, &TWide::offset>(index);
  }
  std::uint64_t Compressed(std::size_t index) const {
    return Value<&TRecord::compressed, &TWide::compressed>(index);
  }
  std::uint64_t Size(std::size_t index) const { return Value<&TRecord::size, &TWide::size>(index); }
  std::uint64_t Header(std::size_t index) const {
    return Value<&TRecord::header, &TWide::header>(index);
  }
  std::uint32_t Crc(std::size_t index) const { return At(index).crc; }
  std::uint64_t NameDigest(std::size_t index) const {
    const TRecord& r = At(index);
    return (static_cast<std::uint64_t>(r.digestHigh) << 32) | r.digestLow;
  }
  std::uint16_t NameLength(std::size_t index) const { return At(index).nameLength; }
  std::uint16_t Flags(std::size_t index) const { return At(index).flags; }
  std::uint16_t Method(std::size_t index) const { return At(index).method; }
  bool Has(std::size_t index, TEntryTrait trait) const { return (At(index).traits & trait) != 0; }

 private:
  struct TRecord {
    std::uint32_t offset;
    std::uint32_t compressed;
    std::uint32_t size;
    std::uint32_t header;
    std::uint32_t crc;
    std::uint32_t digestLow;
    std::uint32_t digestHigh;
    std::uint16_t nameLength;
    std::uint16_t flags;
    std::uint16_t method;
    std::uint8_t traits;
    std::uint8_t spare;
  };
  static_assert(sizeof(TRecord) == kBytesPerEntry);
  static constexpr std::size_t kPerBlock = os::kLargeBlockSize / sizeof(TRecord);
  const TRecord& At(std::size_t index) const {
    return blocks_[index / kPerBlock][index % kPerBlock];
  }
  struct TWide {
    std::size_t index;
    std::uint64_t offset;
    std::uint64_t compressed;
    std::uint64_t size;
    std::uint64_t header;
  };
  const TWide& WideOf(std::size_t index) const;
  // A value from the record, or from beside it where the record is wide.
  template <std::uint32_t TRecord::*narrow, std::uint64_t TWide::*wide>
  std::uint64_t Value(std::size_t index) const {
    const TRecord& r = At(index);
    return (r.traits & kTraitWide) ? WideOf(index).*wide : r.*narrow;
  }

  std::vector<TRecord*> blocks_;  // of os::kLargeBlockSize bytes each
  std::size_t count_ = 0;
  std::unique_ptr<TBlockMaker> maker_;
  std::vector<TWide> wide_;  // in the order of their entries
};

}  // namespace fendrel::check
