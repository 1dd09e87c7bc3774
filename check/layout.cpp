// Where each entry lies: its local header and data, in the order of their offsets, against the
// others, the central directory and the end of the file; what the local header says against
// the central one; and the bytes that no record accounts for.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "check/finding_rules.h"
#include "check/keyed_digest.h"
#include "check/report.h"
#include "platform/exceptions.h"
#include "zip/little_endian.h"
#include "zip/read_ahead.h"
#include "zip/records.h"

namespace fendrel::check {
namespace {

// Enough for a local header with the longest name and extra field.
constexpr std::size_t kReadAhead = 256 * 1024;
// In a 32-bit size field this value means that the real size is in the ZIP64 block. ReadLocal also
// uses it as the size from which a descriptor is taken to have 8-byte fields.
constexpr std::uint32_t kAbsent32 = 0xFFFFFFFF;

std::string N(std::uint64_t value) {
  return std::to_string(value);
}

// "what N (central M)" onto the list of differences, where the two values differ.
void AddDifference(std::string& differs, const char* what, std::uint64_t value,
                   std::uint64_t central) {
  // Equal values add nothing, so callers can take an empty string to mean that no field differs. A
  // CRC-32 of 5 against 7 adds "CRC-32 5 (central 7)".
  if (value == central) return;
  if (!differs.empty()) differs += ", ";
  differs += std::string(what) + " " + N(value) + " (central " + N(central) + ")";
}

struct TLocalSizes {
  std::uint64_t compressed;
  std::uint64_t uncompressed;
  int zip64Blocks = 0;  // each gives the sizes again: the last one's stand, as in the reader
};

// The local header's sizes, from its ZIP64 block where its own fields say so.
TLocalSizes LocalSizes(const LocalFileHeader& header, const std::uint8_t* extra,
                       std::size_t length) {
  // Starts from the 32-bit fields, so a header without a ZIP64 block, or with one too short for
  // its values, keeps what those fields say, the marker 0xFFFFFFFF included.
  TLocalSizes sizes{header.CompressedSize, header.UncompressedSize};
  ForEachExtraBlock(extra, length,
                    [&](std::uint16_t id, const std::uint8_t* data, std::size_t size) {
                      if (id != ExtraFieldHeader::kZip64ExtendedInfoId) return;
                      ++sizes.zip64Blocks;
                      // The block holds just the values whose header fields are marked,
                      // uncompressed size first, so a position depends on what came before. With
                      // both marked, the compressed size is at byte 8; with it alone marked, at
                      // byte 0.
                      std::size_t field = 0;
                      if (header.UncompressedSize == kAbsent32 && field + 8 <= size) {
                        sizes.uncompressed = le::U64(data + field);
                        field += 8;
                      }
                      if (header.CompressedSize == kAbsent32 && field + 8 <= size)
                        sizes.compressed = le::U64(data + field);
                    });
  return sizes;
}

// What a look for findings tells: only how many there are.
class TFindingCounter : public TFindingSink {
 public:
  void Finding(const TFinding& /*finding*/) override { ++count; }
  std::size_t count = 0;
};

class TLayoutCheck {
 public:
  // looking: the findings are only counted, in a report of its own that reads no names, and
  // the first ends the walk.
  TLayoutCheck(TContext& c, bool looking)
      : c_(c),
        looking_(looking),
        lookingReport_(counted_, nullptr),
        report_(looking ? lookingReport_ : c.report),
        records_(c.records),
        layout_(c.Layout()),
        size_(static_cast<std::uint64_t>(layout_.archiveSize)),
        ahead_(c.stream, kReadAhead) {}

  void Run();
  // After a look: whether it found nothing.
  bool Clean() const { return counted_.count == 0 && !suspected_; }

 private:
  bool Found() const { return looking_ && !Clean(); }
  void Symlink(int index, const std::string* target);
  // The end of the entry's bytes, or nothing when they cannot be placed.
  std::optional<std::uint64_t> Place(int index);
  std::optional<std::uint64_t> ReadLocal(int index, std::uint64_t offset);
  void CompareLocal(int index, const LocalFileHeader& local, std::string_view name,
                    const TLocalSizes& sizes);
  void CompareLocalName(int index, std::string_view name);
  void CompareDescriptor(int index, const std::uint8_t* fields, bool zip64);
  void Unaccounted(const TFindingRule& rule, std::uint64_t from, std::uint64_t to);
  std::string Head(std::uint64_t from, std::uint64_t to);
  // What the deep pass reads of each entry, as far as the central directory tells: the local
  // header, a link's target, the data descriptor.
  std::vector<TByteRange> LocalPlaces(const TOffsetOrder& byOffset) const;
  bool ZeroPadding(std::uint64_t from, std::uint64_t to);

  TContext& c_;
  bool looking_;
  TFindingCounter counted_;
  TReport lookingReport_;
  TReport& report_;
  // While looking: a local name whose digest is not the central one's, which may yet be the
  // same name; the check proper tells.
  bool suspected_ = false;
  const TEntryRecords& records_;
  const TArchiveLayout& layout_;
  std::uint64_t size_;
  TReadAhead ahead_;
};

// The first bytes of a stretch, eight at most, for MagicName. Needs to > from, as the unsigned
// difference would wrap; Unaccounted sees to that.
std::string TLayoutCheck::Head(std::uint64_t from, std::uint64_t to) {
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(to - from, 8));
  try {
    ahead_.SeekTo(static_cast<std::int64_t>(from));
    return std::string(reinterpret_cast<const char*>(ahead_.Take(length)), length);
  } catch (const EReadError&) {
    // The bytes serve only as a hint in the message, so a failed read must not cost the finding
    // itself.
    return {};
  }
}

void TLayoutCheck::Unaccounted(const TFindingRule& rule, std::uint64_t from, std::uint64_t to) {
  if (to <= from) return;
  std::string message = N(to - from) + " bytes ";
  if (&rule == &rules::kLayoutPrefix)
    message += "before the first entry";
  else if (&rule == &rules::kLayoutTrailing)
    message += "after the end record";
  else
    message += "from offset " + N(from) + " to " + N(to);
  message += " that no record accounts for";
  const std::string magic = MagicName(Head(from, to));
  if (!magic.empty()) message += "; they begin like " + magic;
  report_.Archive(rule, std::move(message));
}

void TLayoutCheck::CompareLocalName(int index, std::string_view name) {
  const auto i = static_cast<std::size_t>(index);
  const bool asBytes = records_.Has(i, kTraitNameAsBytes);
  // Most local names are the central ones: their digests say so without the central name.
  if (LocalNameDigest(name, asBytes) == records_.NameDigest(i)) return;
  if (looking_) {
    suspected_ = true;
    return;
  }
  const TFullZipFileEntry& entry = c_.entries.At(index);
  // The entry's name has "/" for every "\\" of the stored one, unless it was read in a legacy
  // code page: then its bytes are kept apart.
  const std::string_view listed = entry.ArchiveFileName();
  const std::string_view stored = entry.StoredName();
  const bool same = asBytes
                        ? name == stored
                        : name.size() == listed.size() &&
                              std::equal(name.begin(), name.end(), listed.begin(),
                                         [](char a, char b) { return (a == '\\' ? '/' : a) == b; });
  if (!same)
    report_.Entry(rules::kNameLocalMismatch, index,
                  "the local header names it " + Quoted(name) +
                      ": an extracting tool writes that name instead");
}

void TLayoutCheck::CompareLocal(int index, const LocalFileHeader& local, std::string_view name,
                                const TLocalSizes& sizes) {
  const auto i = static_cast<std::size_t>(index);
  CompareLocalName(index, name);
  const std::uint16_t flags = records_.Flags(i);
  std::string differs;
  AddDifference(differs, "method", local.CompressionMethod, records_.Method(i));
  const bool described = (local.Flags & LocalFileHeader::kFlagDataDescriptor) != 0;
  if (!described) {
    AddDifference(differs, "CRC-32", local.Crc32, records_.Crc(i));
    AddDifference(differs, "compressed size", sizes.compressed, records_.Compressed(i));
    AddDifference(differs, "size", sizes.uncompressed, records_.Size(i));
  }
  if (!differs.empty())
    report_.Entry(rules::kHeaderLocalFields, index, "the local header gives " + differs);
  // Two in the central header are the entry's own finding already.
  if (sizes.zip64Blocks > 1 && !records_.Has(i, kTraitZip64Twice))
    report_.Entry(rules::kHeaderZip64Twice, index,
                  "its local header holds " + N(static_cast<std::uint64_t>(sizes.zip64Blocks)) +
                      " ZIP64 extra blocks: readers differ on which one gives its sizes");
  if ((local.Flags & kFlagEncrypted) != (flags & kFlagEncrypted))
    report_.Entry(rules::kHeaderLocalEncryption, index,
                  std::string("the encryption flag is set in the ") +
                      ((local.Flags & kFlagEncrypted) != 0 ? "local" : "central") +
                      " header only: readers that take the other one read its bytes "
                      "otherwise");
  if (!described) return;
  // Writers that stream leave these 0; values that are there and differ are read by some.
  differs.clear();
  auto given = [&differs](const char* what, std::uint64_t localValue, std::uint64_t central) {
    if (localValue != 0) AddDifference(differs, what, localValue, central);
  };
  given("CRC-32", local.Crc32, records_.Crc(i));
  given("compressed size", sizes.compressed, records_.Compressed(i));
  given("size", sizes.uncompressed, records_.Size(i));
  if (!differs.empty())
    report_.Entry(rules::kHeaderLocalSizes, index,
                  "the local header gives " + differs +
                      " beside a data descriptor (flag bit 3): readers that take the local "
                      "values read other bytes");
}

void TLayoutCheck::CompareDescriptor(int index, const std::uint8_t* fields, bool zip64) {
  const auto i = static_cast<std::size_t>(index);
  const std::uint32_t crc = le::U32(fields);
  const std::uint64_t compressed = zip64 ? le::U64(fields + 4) : le::U32(fields + 4);
  const std::uint64_t size = zip64 ? le::U64(fields + 12) : le::U32(fields + 8);
  std::string differs;
  AddDifference(differs, "CRC-32", crc, records_.Crc(i));
  AddDifference(differs, "compressed size", compressed, records_.Compressed(i));
  AddDifference(differs, "size", size, records_.Size(i));
  if (!differs.empty())
    report_.Entry(
        rules::kHeaderDescriptorFields, index,
        "its data descriptor gives " + differs + ": readers that stream the archive take these");
}

void TLayoutCheck::Symlink(int index, const std::string* target) {
  // Every link the layout reaches is told of.
  if (looking_)
    suspected_ = true;
  else
    ReportSymlink(c_, index, target);
}

std::optional<std::uint64_t> TLayoutCheck::ReadLocal(int index, std::uint64_t offset) {
  const auto i = static_cast<std::size_t>(index);
  const std::uint64_t packed = records_.Compressed(i);
  try {
    ahead_.SeekTo(static_cast<std::int64_t>(offset));
    const LocalFileHeader local = LocalFileHeader::Decode(ahead_.Take(LocalFileHeader::kSize));
    if (local.Signature != LocalFileHeader::kSignature) {
      report_.Entry(rules::kHeaderLocalFields, index, "no local header at its offset " + N(offset));
      return std::nullopt;
    }
    const std::uint8_t* variable = ahead_.Take(local.FileNameLength + local.ExtraFieldLength);
    const std::string_view name(reinterpret_cast<const char*>(variable), local.FileNameLength);
    const TLocalSizes sizes =
        LocalSizes(local, variable + local.FileNameLength, local.ExtraFieldLength);
    CompareLocal(index, local, name, sizes);

    const std::uint64_t dataStart =
        offset + LocalFileHeader::kSize + local.FileNameLength + local.ExtraFieldLength;
    std::uint64_t end = dataStart + packed;
    if (end < dataStart) return UINT64_MAX;
    if ((local.Flags & LocalFileHeader::kFlagDataDescriptor) != 0 &&
        end + DataDescriptor::kSignatureSize <= size_) {
      ahead_.SeekTo(static_cast<std::int64_t>(end));
      if (le::U32(ahead_.Take(DataDescriptor::kSignatureSize)) == DataDescriptor::kSignature)
        end += DataDescriptor::kSignatureSize;
      const bool zip64 =
          sizes.zip64Blocks > 0 || packed >= kAbsent32 || records_.Size(i) >= kAbsent32;
      const std::size_t length = zip64 ? DataDescriptor::kZip64Size : DataDescriptor::kSize;
      if (end + length <= size_) {
        ahead_.SeekTo(static_cast<std::int64_t>(end));
        CompareDescriptor(index, ahead_.Take(length), zip64);
      }
      end += length;
    }
    if (records_.Has(i, kTraitSymlink) && records_.Has(i, kTraitTargetReadable)) {
      std::optional<std::string> target;
      if (dataStart + packed <= size_) {
        ahead_.SeekTo(static_cast<std::int64_t>(dataStart));
        target.emplace(reinterpret_cast<const char*>(ahead_.Take(packed)), packed);
      }
      Symlink(index, target ? &*target : nullptr);
    }
    return end;
  } catch (const EReadError&) {
    report_.Entry(rules::kLayoutPastEof, index,
                  "its local header at offset " + N(offset) + " runs past the end of the file (" +
                      N(size_) + " bytes)");
    return std::nullopt;
  }
}

std::optional<std::uint64_t> TLayoutCheck::Place(int index) {
  const auto i = static_cast<std::size_t>(index);
  const std::uint64_t offset = records_.Offset(i);
  const auto directoryStart = static_cast<std::uint64_t>(layout_.directoryStart);
  const auto directoryEnd = static_cast<std::uint64_t>(layout_.directoryEnd);
  if (offset >= size_) {
    report_.Entry(rules::kLayoutPastEof, index,
                  "its local header offset " + N(offset) + " lies past the end of the file (" +
                      N(size_) + " bytes)");
    return std::nullopt;
  }
  if (offset >= directoryStart && offset < directoryEnd) {
    report_.Entry(rules::kLayoutOverlap, index,
                  "its local header offset " + N(offset) + " lies inside the central directory");
    return std::nullopt;
  }
  if (c_.options.deep) return ReadLocal(index, offset);
  // Without the local header its extra field is unknown: the shortest the entry can be.
  const std::uint64_t end =
      offset + LocalFileHeader::kSize + records_.NameLength(i) + records_.Compressed(i);
  return end < offset ? UINT64_MAX : end;
}

std::vector<TByteRange> TLayoutCheck::LocalPlaces(const TOffsetOrder& byOffset) const {
  // The local extra field may be longer than the central one (zip's timestamps are).
  constexpr std::int64_t kExtraRoom = 1024;
  constexpr std::int64_t kLinkTarget = 4096;
  std::vector<TByteRange> places;
  places.reserve(byOffset.Size());
  for (std::size_t at = 0; at < byOffset.Size(); ++at) {
    const std::uint32_t index = byOffset[at];
    const auto offset = static_cast<std::int64_t>(records_.Offset(index));
    const auto header =
        static_cast<std::int64_t>(LocalFileHeader::kSize + records_.NameLength(index));
    const auto packed = static_cast<std::int64_t>(records_.Compressed(index));
    if (offset < 0 || packed < 0 || offset > layout_.archiveSize) continue;
    std::int64_t length = header + kExtraRoom;
    if (records_.Has(index, kTraitSymlink) && packed <= kLinkTarget) length += packed;
    places.push_back({offset, length});
    if ((records_.Flags(index) & LocalFileHeader::kFlagDataDescriptor) != 0 &&
        packed < layout_.archiveSize)
      places.push_back({offset + header + packed,
                        kExtraRoom + static_cast<std::int64_t>(DataDescriptor::kZip64Size) +
                            static_cast<std::int64_t>(DataDescriptor::kSignatureSize)});
  }
  return places;
}

void TLayoutCheck::Run() {
  const TOffsetOrder byOffset(records_);
  // Asking a web server for each local header on its own would take a round trip each: the
  // places go ahead, for the stream to ask for them in long ranges. Only where they fit in
  // the check's bound; the reading is the same without them.
  if (c_.options.deep && c_.stream.ReadsInRoundTrips() &&
      c_.memory.Take(2 * sizeof(TByteRange) * byOffset.Size()))
    c_.stream.WillReadPlaces(LocalPlaces(byOffset));

  const auto directoryStart = static_cast<std::uint64_t>(layout_.directoryStart);
  const auto directoryEnd = static_cast<std::uint64_t>(layout_.directoryEnd);
  std::uint64_t reached = 0;  // the furthest end of the entries so far
  int reachedBy = -1;
  bool first = true;
  for (std::size_t place = 0; place < byOffset.Size(); ++place) {
    if (Found()) return;
    const std::uint32_t at = byOffset[place];
    const int index = static_cast<int>(at);
    const std::uint64_t offset = records_.Offset(at);
    const std::optional<std::uint64_t> end = Place(index);
    if (!end) {
      // The target was left to this pass, which could not reach it.
      if (c_.options.deep && records_.Has(at, kTraitSymlink) &&
          records_.Has(at, kTraitTargetReadable))
        Symlink(index, nullptr);
      continue;
    }
    if (*end > size_)
      report_.Entry(rules::kLayoutPastEof, index,
                    "its data runs past the end of the file (" + N(size_) + " bytes)");
    else if (offset<directoryStart&& * end> directoryStart)
      report_.Entry(rules::kLayoutPastCd, index,
                    "its data runs " + N(*end - directoryStart) +
                        " bytes into the central directory at offset " + N(directoryStart));
    if (offset < reached)
      report_.Entry(rules::kLayoutOverlap, index,
                    "its bytes from offset " + N(offset) + " overlap those of entry " +
                        N(static_cast<std::uint64_t>(reachedBy)) + ", which run to " + N(reached));
    else if (first)
      Unaccounted(rules::kLayoutPrefix, 0, std::min(offset, directoryStart));
    else if (c_.options.deep)
      Unaccounted(rules::kLayoutGap, reached, offset);
    first = false;
    if (*end > reached) {
      reached = *end;
      reachedBy = index;
    }
  }
  if (first)
    Unaccounted(rules::kLayoutPrefix, 0, directoryStart);
  else if (c_.options.deep)
    Unaccounted(rules::kLayoutGap, reached, directoryStart);

  const std::uint64_t recordsStart = static_cast<std::uint64_t>(
      layout_.hasZip64 ? std::min(layout_.zip64EndRecordPosition, layout_.endRecordPosition)
                       : layout_.endRecordPosition);
  Unaccounted(rules::kLayoutGap, std::max(directoryEnd, reached), recordsStart);
  const std::uint64_t recordsEnd = static_cast<std::uint64_t>(layout_.endRecordPosition) +
                                   EndOfCentralDirRecord::kSize + layout_.endRecord.CommentLength;
  if (!ZeroPadding(recordsEnd, size_)) Unaccounted(rules::kLayoutTrailing, recordsEnd, size_);
}

// bsdtar and tape-minded writers fill the last block with zeros when they write to a pipe. Zeros
// hide nothing, and while the end record stays where every reader's search reaches, they are
// no finding.
bool TLayoutCheck::ZeroPadding(std::uint64_t from, std::uint64_t to) {
  // The longest comment, 65535 bytes, plus the 22 bytes of the record: 65557, as far back as a
  // search for the end record has to go.
  constexpr std::uint64_t kSearched = 65535 + EndOfCentralDirRecord::kSize;
  // The distance is taken from the start of the end record, not from the padding. With nothing
  // after the record this returns false, and Unaccounted then drops the empty range.
  if (to <= from || to - static_cast<std::uint64_t>(layout_.endRecordPosition) > kSearched)
    return false;
  try {
    ahead_.SeekTo(static_cast<std::int64_t>(from));
    for (std::uint64_t left = to - from; left > 0;) {
      // Small pieces keep a single Take well within the read-ahead buffer, and the first byte that
      // is not 0 ends the reading.
      const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, 4096));
      const std::uint8_t* bytes = ahead_.Take(piece);
      if (std::any_of(bytes, bytes + piece, [](std::uint8_t b) { return b != 0; })) return false;
      left -= piece;
    }
  } catch (const EReadError&) {
    // Bytes that cannot be read are not known to be zeros, so they are reported as trailing.
    return false;
  }
  return true;
}

}  // namespace

TOffsetOrder::TOffsetOrder(const TEntryRecords& records) : count_(records.Count()) {
  // Writers put the directory in the order of the data, so the order is mostly a look.
  bool sorted = true;
  for (std::size_t i = 1; i < count_ && sorted; ++i)
    sorted = records.Offset(i - 1) <= records.Offset(i);
  if (sorted) return;
  order_.resize(count_);
  for (std::size_t i = 0; i < count_; ++i) order_[i] = static_cast<std::uint32_t>(i);
  std::sort(order_.begin(), order_.end(), [&records](std::uint32_t a, std::uint32_t b) {
    const std::uint64_t x = records.Offset(a);
    const std::uint64_t y = records.Offset(b);
    return x != y ? x < y : a < b;
  });
}

std::uint64_t LocalNameDigest(std::string_view name, bool asBytes) {
  // A key drawn for each run: no archive can be made to give two names one digest.
  static const TKeyedDigest digest;
  if (asBytes || name.find('\\') == std::string_view::npos) return digest.Of(name);
  std::string listed(name);
  std::replace(listed.begin(), listed.end(), '\\', '/');
  return digest.Of(listed);
}

void CheckLayout(TContext& c) {
  TLayoutCheck(c, false).Run();
}

bool LayoutIsClean(TContext& c) {
  TLayoutCheck look(c, true);
  look.Run();
  return look.Clean();
}

}  // namespace fendrel::check
