// Where each entry lies: its local header and data, in the order of their offsets, against the
// others, the central directory and the end of the file; what the local header says against
// the central one; and the bytes that no record accounts for.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "check/finding_rules.h"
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

// One pass over the entries in the order of their offsets. Run sorts them, asks Place for the end
// of each and compares that end with the furthest one so far. Place goes through ReadLocal in the
// deep pass and estimates otherwise. Findings go to the context's report, and the sorted places
// stay in the context.
class TLayoutCheck {
 public:
  // Members are initialised in the order they are declared, so layout_ must stay declared before
  // size_, which reads it.
  explicit TLayoutCheck(TContext& c)
      : c_(c),
        layout_(c.Layout()),
        size_(static_cast<std::uint64_t>(layout_.archiveSize)),
        ahead_(c.stream, kReadAhead) {}

  void Run();

 private:
  // The end of the entry's bytes, or nothing when they cannot be placed.
  std::optional<std::uint64_t> Place(TPlace& place);
  // For the deep pass: reads the local header, has it and the data descriptor compared, and
  // reports a link by its target. Nothing comes back when there is no local header or a read
  // fails.
  std::optional<std::uint64_t> ReadLocal(TPlace& place, std::uint64_t offset);
  void CompareLocal(int index, const LocalFileHeader& local, std::string_view name,
                    const TLocalSizes& sizes);
  void CompareDescriptor(int index, const std::uint8_t* fields, bool zip64);
  void Unaccounted(const TFindingRule& rule, std::uint64_t from, std::uint64_t to);
  std::string Head(std::uint64_t from, std::uint64_t to);
  // What the deep pass reads of each entry, as far as the central directory tells: the local
  // header, a link's target, the data descriptor.
  std::vector<TByteRange> LocalPlaces() const;
  bool ZeroPadding(std::uint64_t from, std::uint64_t to);

  TContext& c_;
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
  // Covers pieces that touch or overlap as well as empty ones, and keeps the subtraction below
  // from wrapping. Callers may thus pass any two ends without comparing them first.
  if (to <= from) return;
  std::string message = N(to - from) + " bytes ";
  // Compares addresses, not ids: this holds because the rule comes by reference and is a single
  // object in the program.
  if (&rule == &rules::kLayoutPrefix)
    message += "before the first entry";
  else if (&rule == &rules::kLayoutTrailing)
    message += "after the end record";
  else
    message += "from offset " + N(from) + " to " + N(to);
  message += " that no record accounts for";
  const std::string magic = MagicName(Head(from, to));
  if (!magic.empty()) message += "; they begin like " + magic;
  c_.report.Archive(rule, std::move(message));
}

void TLayoutCheck::CompareLocal(int index, const LocalFileHeader& local, std::string_view name,
                                const TLocalSizes& sizes) {
  const TFullZipFileEntry& entry = c_.Entries()[index];
  // The entry's name has "/" for every "\\" of the stored one, unless it was read in a legacy
  // code page: then its bytes are kept apart.
  const std::string_view listed = entry.ArchiveFileName();
  const std::string_view stored = entry.StoredName();
  // Equal data pointers mean that no separate stored bytes are kept, so a backslash in the local
  // name is taken as "/" before comparing: a local "a\b" matches the listed "a/b". With separate
  // stored bytes the comparison is exact.
  const bool same = stored.data() != listed.data()
                        ? name == stored
                        : name.size() == listed.size() &&
                              std::equal(name.begin(), name.end(), listed.begin(),
                                         [](char a, char b) { return (a == '\\' ? '/' : a) == b; });
  if (!same)
    c_.report.Entry(rules::kNameLocalMismatch, index,
                    "the local header names it " + Quoted(name) +
                        ": an extracting tool writes that name instead");
  std::string differs;
  // The method is compared even with a data descriptor, which carries the CRC-32 and sizes but no
  // method.
  AddDifference(differs, "method", local.CompressionMethod, entry.Stored().method);
  const bool described = (local.Flags & LocalFileHeader::kFlagDataDescriptor) != 0;
  if (!described) {
    AddDifference(differs, "CRC-32", local.Crc32, entry.Crc32());
    AddDifference(differs, "compressed size", sizes.compressed,
                  static_cast<std::uint64_t>(entry.CompressedSize()));
    AddDifference(differs, "size", sizes.uncompressed, static_cast<std::uint64_t>(entry.Size()));
  }
  if (!differs.empty())
    c_.report.Entry(rules::kHeaderLocalFields, index, "the local header gives " + differs);
  // Two in the central header are CheckEntryFields' finding already.
  if (sizes.zip64Blocks > 1 && CentralZip64Blocks(entry) <= 1)
    c_.report.Entry(rules::kHeaderZip64Twice, index,
                    "its local header holds " + N(static_cast<std::uint64_t>(sizes.zip64Blocks)) +
                        " ZIP64 extra blocks: readers differ on which one gives its sizes");
  // Both sides are masked to the same bit, so other flags that differ do not count here.
  if ((local.Flags & kFlagEncrypted) != (entry.BitFlags() & kFlagEncrypted))
    c_.report.Entry(rules::kHeaderLocalEncryption, index,
                    std::string("the encryption flag is set in the ") +
                        ((local.Flags & kFlagEncrypted) != 0 ? "local" : "central") +
                        " header only: readers that take the other one read its bytes "
                        "otherwise");
  if (!described) return;
  // Writers that stream leave these 0; values that are there and differ are read by some.
  differs.clear();
  // A local compressed size of 0 against a central 1234 is passed over, while 1000 gives
  // "compressed size 1000 (central 1234)".
  auto given = [&differs](const char* what, std::uint64_t localValue, std::uint64_t central) {
    if (localValue != 0) AddDifference(differs, what, localValue, central);
  };
  given("CRC-32", local.Crc32, entry.Crc32());
  given("compressed size", sizes.compressed, static_cast<std::uint64_t>(entry.CompressedSize()));
  given("size", sizes.uncompressed, static_cast<std::uint64_t>(entry.Size()));
  if (!differs.empty())
    c_.report.Entry(rules::kHeaderLocalSizes, index,
                    "the local header gives " + differs +
                        " beside a data descriptor (flag bit 3): readers that take the local "
                        "values read other bytes");
}

// Expects fields to point past the optional signature, with 12 bytes readable, or 20 when zip64 is
// set.
void TLayoutCheck::CompareDescriptor(int index, const std::uint8_t* fields, bool zip64) {
  const TFullZipFileEntry& entry = c_.Entries()[index];
  const std::uint32_t crc = le::U32(fields);
  // The CRC-32 takes bytes 0 to 3 and the compressed size follows at 4. The uncompressed size
  // comes after that, at 8 with 4-byte sizes and at 12 with 8-byte ones, so a wrong zip64 misreads
  // both.
  const std::uint64_t compressed = zip64 ? le::U64(fields + 4) : le::U32(fields + 4);
  const std::uint64_t size = zip64 ? le::U64(fields + 12) : le::U32(fields + 8);
  std::string differs;
  AddDifference(differs, "CRC-32", crc, entry.Crc32());
  AddDifference(differs, "compressed size", compressed,
                static_cast<std::uint64_t>(entry.CompressedSize()));
  AddDifference(differs, "size", size, static_cast<std::uint64_t>(entry.Size()));
  if (!differs.empty())
    c_.report.Entry(
        rules::kHeaderDescriptorFields, index,
        "its data descriptor gives " + differs + ": readers that stream the archive take these");
}

std::optional<std::uint64_t> TLayoutCheck::ReadLocal(TPlace& place, std::uint64_t offset) {
  const int index = static_cast<int>(place.index);
  const TFullZipFileEntry& entry = c_.Entries()[index];
  const auto packed = static_cast<std::uint64_t>(entry.CompressedSize());
  try {
    ahead_.SeekTo(static_cast<std::int64_t>(offset));
    const LocalFileHeader local = LocalFileHeader::Decode(ahead_.Take(LocalFileHeader::kSize));
    if (local.Signature != LocalFileHeader::kSignature) {
      c_.report.Entry(rules::kHeaderLocalFields, index,
                      "no local header at its offset " + N(offset));
      return std::nullopt;
    }
    // Both lengths are 16-bit, so together they are at most 131070 bytes, which the read-ahead of
    // 262144 holds in one piece. The name is a view into these bytes and is used up by
    // CompareLocal before ahead_ moves again.
    const std::uint8_t* variable = ahead_.Take(local.FileNameLength + local.ExtraFieldLength);
    const std::string_view name(reinterpret_cast<const char*>(variable), local.FileNameLength);
    const TLocalSizes sizes =
        LocalSizes(local, variable + local.FileNameLength, local.ExtraFieldLength);
    // Writes into the context's list, as place refers to an element of it. Without the deep pass
    // the value stays the 0 that Run put there.
    place.localExtraLength = local.ExtraFieldLength;
    CompareLocal(index, local, name, sizes);

    // The data starts after the local lengths, which need not be the central ones. A header at 100
    // with a 5-byte name and 28 bytes of extra field puts it at 100 + 30 + 5 + 28 = 163.
    const std::uint64_t dataStart =
        offset + LocalFileHeader::kSize + local.FileNameLength + local.ExtraFieldLength;
    std::uint64_t end = dataStart + packed;
    // The sum wrapped round. The largest value stands for an end beyond any file, and Run reports
    // it as past the end.
    if (end < dataStart) return UINT64_MAX;
    if ((local.Flags & LocalFileHeader::kFlagDataDescriptor) != 0 &&
        end + DataDescriptor::kSignatureSize <= size_) {
      ahead_.SeekTo(static_cast<std::int64_t>(end));
      // The signature before a descriptor is optional, so its four bytes count only when they are
      // there; the fields are then read from the new end.
      if (le::U32(ahead_.Take(DataDescriptor::kSignatureSize)) == DataDescriptor::kSignature)
        end += DataDescriptor::kSignatureSize;
      // The descriptor does not say how wide its sizes are. They are taken as 8 bytes if the local
      // header has a ZIP64 block or a central size does not fit in 32 bits.
      const bool zip64 =
          sizes.zip64Blocks > 0 || entry.CompressedSize() >= kAbsent32 || entry.Size() >= kAbsent32;
      const std::size_t length = zip64 ? DataDescriptor::kZip64Size : DataDescriptor::kSize;
      if (end + length <= size_) {
        ahead_.SeekTo(static_cast<std::int64_t>(end));
        CompareDescriptor(index, ahead_.Take(length), zip64);
      }
      // Added even when the descriptor does not fit: the end then lies past the file, and Run
      // reports that.
      end += length;
    }
    if (IsSymlink(entry) && TargetReadable(entry)) {
      std::optional<std::string> target;
      // A target that runs past the file is not read, and ReportSymlink gets a null pointer for
      // it.
      if (dataStart + packed <= size_) {
        ahead_.SeekTo(static_cast<std::int64_t>(dataStart));
        target.emplace(reinterpret_cast<const char*>(ahead_.Take(packed)), packed);
      }
      ReportSymlink(c_, index, target ? &*target : nullptr);
    }
    return end;
  } catch (const EReadError&) {
    c_.report.Entry(rules::kLayoutPastEof, index,
                    "its local header at offset " + N(offset) + " runs past the end of the file (" +
                        N(size_) + " bytes)");
    // With no end given, Run leaves the furthest end as it was, so later entries are not measured
    // against this one.
    return std::nullopt;
  }
}

std::optional<std::uint64_t> TLayoutCheck::Place(TPlace& place) {
  const int index = static_cast<int>(place.index);
  const TFullZipFileEntry& entry = c_.Entries()[index];
  const std::uint64_t offset = place.key;
  const auto directoryStart = static_cast<std::uint64_t>(layout_.directoryStart);
  const auto directoryEnd = static_cast<std::uint64_t>(layout_.directoryEnd);
  // Run casts the offset to unsigned, so a negative one becomes huge and stops here too.
  if (offset >= size_) {
    c_.report.Entry(rules::kLayoutPastEof, index,
                    "its local header offset " + N(offset) + " lies past the end of the file (" +
                        N(size_) + " bytes)");
    return std::nullopt;
  }
  if (offset >= directoryStart && offset < directoryEnd) {
    c_.report.Entry(rules::kLayoutOverlap, index,
                    "its local header offset " + N(offset) + " lies inside the central directory");
    return std::nullopt;
  }
  if (c_.options.deep) return ReadLocal(place, offset);
  // Without the local header its extra field is unknown: the shortest the entry can be.
  const std::uint64_t end = offset + LocalFileHeader::kSize + entry.StoredName().size() +
                            static_cast<std::uint64_t>(entry.CompressedSize());
  // As the estimate may fall short of the true end, Run reports no gaps between entries without
  // the deep pass. A sum that wraps becomes the largest value, as in ReadLocal.
  return end < offset ? UINT64_MAX : end;
}

// Gives the stream a list of ranges to expect, worked out before any local header is read. The
// ranges are guesses with room to spare; ReadLocal still seeks and reads by the real lengths.
std::vector<TByteRange> TLayoutCheck::LocalPlaces() const {
  // The local extra field may be longer than the central one (zip's timestamps are).
  constexpr std::int64_t kExtraRoom = 1024;
  constexpr std::int64_t kLinkTarget = 4096;
  std::vector<TByteRange> places;
  places.reserve(c_.places.size());
  for (const TPlace& place : c_.places) {
    const TFullZipFileEntry& entry = c_.Entries()[static_cast<int>(place.index)];
    const auto offset = static_cast<std::int64_t>(place.key);
    const auto header =
        static_cast<std::int64_t>(LocalFileHeader::kSize + entry.StoredName().size());
    const std::int64_t packed = entry.CompressedSize();
    // Offsets outside the file and negative sizes would make senseless ranges. Place still looks
    // at these entries and reports on them.
    if (offset < 0 || packed < 0 || offset > layout_.archiveSize) continue;
    std::int64_t length = header + kExtraRoom;
    // A longer target is left out of the range, which keeps a link with a huge size from asking
    // for a huge read ahead.
    if (IsSymlink(entry) && packed <= kLinkTarget) length += packed;
    places.push_back({offset, length});
    // The local extra field's length is not known yet, so the descriptor may begin anywhere from
    // this place to 1024 bytes later. The range covers that room, the signature and the longer
    // form of the descriptor.
    if ((entry.BitFlags() & LocalFileHeader::kFlagDataDescriptor) != 0 &&
        packed < layout_.archiveSize)
      places.push_back({offset + header + packed,
                        kExtraRoom + static_cast<std::int64_t>(DataDescriptor::kZip64Size) +
                            static_cast<std::int64_t>(DataDescriptor::kSignatureSize)});
  }
  return places;
}

// The order matters: places are filled, then sorted, then announced to the stream, then walked.
// Overlaps and gaps are found by looking back at one furthest end, which works only with rising
// offsets.
void TLayoutCheck::Run() {
  c_.places.resize(static_cast<std::size_t>(c_.Entries().Count()));
  for (std::size_t i = 0; i < c_.places.size(); ++i) {
    const auto offset = c_.Entries()[static_cast<int>(i)].LocalHeaderOffset();
    // The index travels with the offset, since after the sort a position in the list no longer
    // tells which entry it is.
    c_.places[i] = TPlace{static_cast<std::uint64_t>(offset), static_cast<std::uint32_t>(i), 0, 0};
  }
  // Writers put the directory in the order of the data, so the sort is mostly a look.
  const auto byOffset = [](const TPlace& a, const TPlace& b) {
    // Entries with the same offset go by index, so that the findings come out in the same order on
    // each run; std::sort keeps no order among equals.
    return a.key != b.key ? a.key < b.key : a.index < b.index;
  };
  if (!std::is_sorted(c_.places.begin(), c_.places.end(), byOffset))
    std::sort(c_.places.begin(), c_.places.end(), byOffset);
  if (c_.options.deep) c_.stream.WillReadPlaces(LocalPlaces());

  const auto directoryStart = static_cast<std::uint64_t>(layout_.directoryStart);
  const auto directoryEnd = static_cast<std::uint64_t>(layout_.directoryEnd);
  // The furthest end, not the last one: with entries at 0 to 1000, 100 to 200 and 500 to 600, the
  // third still overlaps the first, though it begins after the second has ended.
  std::uint64_t reached = 0;  // the furthest end of the entries so far
  int reachedBy = -1;
  bool first = true;
  for (TPlace& place : c_.places) {
    const int index = static_cast<int>(place.index);
    const std::uint64_t offset = place.key;
    const std::optional<std::uint64_t> end = Place(place);
    if (!end) {
      const TFullZipFileEntry& entry = c_.Entries()[index];
      // The target was left to this pass, which could not reach it.
      if (c_.options.deep && IsSymlink(entry) && TargetReadable(entry))
        ReportSymlink(c_, index, nullptr);
      continue;
    }
    if (*end > size_)
      c_.report.Entry(rules::kLayoutPastEof, index,
                      "its data runs past the end of the file (" + N(size_) + " bytes)");
    else if (offset<directoryStart&& * end> directoryStart)
      c_.report.Entry(rules::kLayoutPastCd, index,
                      "its data runs " + N(*end - directoryStart) +
                          " bytes into the central directory at offset " + N(directoryStart));
    // Strictly less, so an entry that begins right where the last one ends is fine. The first
    // entry placed cannot come here, as reached is still 0.
    if (offset < reached)
      c_.report.Entry(rules::kLayoutOverlap, index,
                      "its bytes from offset " + N(offset) + " overlap those of entry " +
                          N(static_cast<std::uint64_t>(reachedBy)) + ", which run to " +
                          N(reached));
    else if (first)
      Unaccounted(rules::kLayoutPrefix, 0, std::min(offset, directoryStart));
    else if (c_.options.deep)
      Unaccounted(rules::kLayoutGap, reached, offset);
    // Reached only by entries that have an end, so the prefix is measured up to the first one that
    // could be placed.
    first = false;
    if (*end > reached) {
      reached = *end;
      reachedBy = index;
    }
  }
  // No entry was placed, as in an empty archive: whatever stands before the directory is then a
  // prefix.
  if (first)
    Unaccounted(rules::kLayoutPrefix, 0, directoryStart);
  else if (c_.options.deep)
    Unaccounted(rules::kLayoutGap, reached, directoryStart);

  // The gap ends at the earlier of the two end records, or the ZIP64 record itself would be
  // counted as bytes without an owner.
  const std::uint64_t recordsStart = static_cast<std::uint64_t>(
      layout_.hasZip64 ? std::min(layout_.zip64EndRecordPosition, layout_.endRecordPosition)
                       : layout_.endRecordPosition);
  // Starts from reached when an entry runs beyond the directory, so that bytes it claims are not
  // also called a gap.
  Unaccounted(rules::kLayoutGap, std::max(directoryEnd, reached), recordsStart);
  // The archive ends after the record's comment: a record at 1000 with a 10-byte comment ends at
  // 1000 + 22 + 10 = 1032.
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

// Leaves c.places with one element for each entry, sorted by local header offset.
void CheckLayout(TContext& c) {
  TLayoutCheck(c).Run();
}

}  // namespace fendrel::check
