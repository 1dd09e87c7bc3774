// End records that another reader could take instead of the one read: a second valid record
// in the last 64 KiB (where every reader searches), a ZIP64 end record whose counts or
// directory disagree with the plain one beside it, ZIP64 markers with no ZIP64 records, a
// directory size that is not what its headers take, and records hidden in comments. Each
// gives another listing in some reader.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "check/finding_rules.h"
#include "check/report.h"
#include "platform/exceptions.h"
#include "zip/little_endian.h"
#include "zip/read_ahead.h"
#include "zip/records.h"

namespace fendrel::check {
namespace {

// CheckEndRecords drives the checks. It starts from the end records the layout already holds,
// compares the plain one with the ZIP64 one and measures the directory, and it looks for stray
// markers and locators only when the layout has no ZIP64 record. After the comments it goes back
// to the stream, collects the end records in its tail and keeps those that lead to a directory of
// their own. The stream helpers share one stream and move its position, so each seeks before it
// reads. Findings go to the context's report, and nothing here changes the layout.
constexpr std::uint16_t kSeeZip64_16 = 0xFFFF;
// In the ZIP format a field of all ones says that the true value stands in the ZIP64 record, so
// the checks below never compare such a value as a number.
constexpr std::uint32_t kSeeZip64_32 = 0xFFFFFFFF;

// A rival end record that passed every filter. The position counts from the start of the stream,
// and the entry count is the one left after any ZIP64 override.
struct TCandidate {
  std::int64_t position;
  std::uint64_t entries;
};

std::string N(std::uint64_t value) {
  return std::to_string(value);
}

std::string Entries(std::uint64_t count) {
  return N(count) + (count == 1 ? " entry" : " entries");
}

// How many entries the record gives, read as a reader would; nothing when it does not lead to
// a directory.
std::optional<std::uint64_t> EntriesOf(TStream& stream, const TTailRecord& end) {
  const EndOfCentralDirRecord& record = end.record;
  // Differing counts describe an archive split over several disks, which does not lead to a
  // directory in this stream.
  if (record.EntriesThisDisk != record.TotalEntries) return std::nullopt;
  std::uint64_t entries = record.TotalEntries;
  std::uint64_t directory = record.CentralDirOffset;
  // A nonzero ZIP64 field wins even when the plain field is no marker; a zero leaves the plain
  // value in place.
  if (const auto zip64 = Zip64RecordOf(stream, end.position)) {
    if (zip64->second.EntriesThisDisk != 0) entries = zip64->second.TotalEntries;
    if (zip64->second.CentralDirOffset != 0) directory = zip64->second.CentralDirOffset;
  }
  const auto position = static_cast<std::uint64_t>(end.position);
  // With no entries there is no header to probe, so the offset alone decides, and it may equal the
  // record's position: an empty archive that is only an end record has both at 0. With entries,
  // the directory must start strictly before the record and open with a central header's
  // signature.
  if (entries == 0) return directory <= position ? std::optional(entries) : std::nullopt;
  if (directory >= position) return std::nullopt;
  if (!SignatureAt(stream, directory, CentralFileHeader::kSignature)) return std::nullopt;
  return entries;
}

// The length of the local extra field of the entry at offset, which the deep check reads; the
// fast one takes none, as its layout does.
std::uint64_t LocalExtraLength(const TContext& c, std::uint64_t offset) {
  if (!c.options.deep) return 0;
  std::array<std::uint8_t, LocalFileHeader::kSize> image{};
  if (c.stream.Seek(static_cast<std::int64_t>(offset), TSeekOrigin::soBeginning) !=
          static_cast<std::int64_t>(offset) ||
      c.stream.Read(image.data(), image.size()) != image.size())
    return 0;
  const LocalFileHeader local = LocalFileHeader::Decode(image.data());
  return local.Signature == LocalFileHeader::kSignature ? local.ExtraFieldLength : 0;
}

// Inside an entry's own data a record belongs to an archive stored in it, not to this one.
bool InsideEntryData(const TContext& c, const TOffsetOrder& byOffset, std::uint64_t position) {
  const TEntryRecords& records = c.records;
  // The first entry whose local header lies after position.
  std::size_t low = 0;
  std::size_t high = byOffset.Size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (position < records.Offset(byOffset[middle]))
      high = middle;
    else
      low = middle + 1;
  }
  if (low == 0) return false;
  const std::uint32_t index = byOffset[low - 1];
  const std::uint64_t offset = records.Offset(index);
  const std::uint64_t dataStart =
      offset + LocalFileHeader::kSize + records.NameLength(index) + LocalExtraLength(c, offset);
  return position >= dataStart && position < dataStart + records.Compressed(index);
}

void CheckZip64Agrees(TContext& c) {
  const TArchiveLayout& layout = c.Layout();
  if (!layout.hasZip64) return;
  const EndOfCentralDirRecord& plain = layout.endRecord;
  const Zip64EndRecord& wide = layout.zip64EndRecord;
  // The differences gather in one text, so an archive that disagrees in all three fields still
  // gets a single finding.
  std::string differs;
  // Only two real values can disagree. A plain count of 3 beside a ZIP64 count of 5 is reported;
  // 0xFFFF beside 70000 is the normal use of ZIP64 and passes, and so does a ZIP64 count of 0.
  if (plain.TotalEntries != kSeeZip64_16 && wide.TotalEntries != 0 &&
      plain.TotalEntries != wide.TotalEntries)
    differs += "the end record gives " + N(plain.TotalEntries) + " entries, the ZIP64 end record " +
               N(wide.TotalEntries);
  if (plain.CentralDirOffset != kSeeZip64_32 && wide.CentralDirOffset != 0 &&
      plain.CentralDirOffset != wide.CentralDirOffset) {
    if (!differs.empty()) differs += "; ";
    differs += "the end record puts the directory at offset " + N(plain.CentralDirOffset) +
               ", the ZIP64 end record at " + N(wide.CentralDirOffset);
  }
  if (plain.CentralDirSize != kSeeZip64_32 && wide.CentralDirSize != 0 &&
      plain.CentralDirSize != wide.CentralDirSize) {
    if (!differs.empty()) differs += "; ";
    differs += "the end record gives the directory as " + N(plain.CentralDirSize) +
               " bytes, the ZIP64 end record as " + N(wide.CentralDirSize);
  }
  if (!differs.empty())
    c.report.Archive(rules::kEocdAmbiguous,
                     differs + ": a reader that does not read ZIP64 lists another archive");
}

// The ZIP64 size counts when the plain field is a marker, even if it is then 0, or when it is
// nonzero. A plain 120 beside a ZIP64 0 therefore gives 120.
std::uint64_t DeclaredDirectorySize(const TArchiveLayout& layout) {
  if (layout.hasZip64 && (layout.endRecord.CentralDirSize == kSeeZip64_32 ||
                          layout.zip64EndRecord.CentralDirSize != 0))
    return layout.zip64EndRecord.CentralDirSize;
  return layout.endRecord.CentralDirSize;
}

// Readers that find the directory from its size (the end record's position less the size)
// or walk it by its size, rather than by the count, list other entries.
void CheckDirectorySize(TContext& c) {
  const TArchiveLayout& layout = c.Layout();
  if (!layout.hasZip64 && layout.endRecord.CentralDirSize == kSeeZip64_32)
    return;  // a ZIP64 marker, eocd.zip64-missing's
  const std::uint64_t declared = DeclaredDirectorySize(layout);
  const auto walked = static_cast<std::uint64_t>(layout.directoryEnd - layout.directoryStart);
  if (declared == walked) return;
  c.report.Archive(rules::kEocdCdSize,
                   std::string("the ") + (layout.hasZip64 ? "ZIP64 " : "") +
                       "end record gives the central directory as " + N(declared) +
                       " bytes, but its " + Entries(static_cast<std::uint64_t>(c.count)) +
                       " take " + N(walked) + ": readers that go by the size list other entries");
}

}  // namespace

// A seek that lands elsewhere or a short read at the end of the stream means no match, so callers
// can probe offsets taken from untested records.
bool SignatureAt(TStream& stream, std::uint64_t position, std::uint32_t signature) {
  std::uint8_t bytes[4];
  if (stream.Seek(static_cast<std::int64_t>(position), TSeekOrigin::soBeginning) !=
      static_cast<std::int64_t>(position))
    return false;
  // The order of the tests matters: the array is not initialised, and it is decoded only once all
  // four bytes have been read.
  return stream.Read(bytes, sizeof bytes) == sizeof bytes && le::U32(bytes) == signature;
}

// Goes from the end record back to the locator right before it, and from there to the record it
// points to. With the end record at 1000 the 20-byte locator must stand at 980. Any step that
// fails gives nothing, which EntriesOf takes as a plain archive.
std::optional<std::pair<std::int64_t, Zip64EndRecord>> Zip64RecordOf(TStream& stream,
                                                                     std::int64_t position) {
  constexpr auto kLocator = static_cast<std::int64_t>(Zip64EndLocator::kSize);
  if (position < kLocator) return std::nullopt;
  Zip64EndLocator::Image image{};
  if (stream.Seek(position - kLocator, TSeekOrigin::soBeginning) != position - kLocator ||
      stream.Read(image.data(), image.size()) != image.size())
    return std::nullopt;
  const Zip64EndLocator locator = Zip64EndLocator::Decode(image.data());
  // The record must start before the end record. This bound also keeps the cast to a signed offset
  // below from overflowing, since the position itself is a signed value.
  if (locator.Signature != Zip64EndLocator::kSignature ||
      locator.EndRecordOffset >= static_cast<std::uint64_t>(position))
    return std::nullopt;
  const auto at = static_cast<std::int64_t>(locator.EndRecordOffset);
  Zip64EndRecord::Image record{};
  if (stream.Seek(at, TSeekOrigin::soBeginning) != at ||
      stream.Read(record.data(), record.size()) != record.size())
    return std::nullopt;
  const Zip64EndRecord decoded = Zip64EndRecord::Decode(record.data());
  if (decoded.Signature != Zip64EndRecord::kSignature) return std::nullopt;
  return std::pair{at, decoded};
}

// Returns the records from the last to the first, including the one the archive was listed from,
// which the caller has to skip.
std::vector<TTailRecord> EndRecordsInTail(TStream& stream) {
  const std::int64_t size = stream.Size();
  // A stream shorter than the search length is read whole.
  const std::int64_t length = std::min(kEndRecordSearchLength, size);
  std::vector<std::uint8_t> tail(static_cast<std::size_t>(length));
  SeekOrFailRead(stream, size - length);
  stream.ReadBuffer(tail.data(), tail.size());
  std::vector<TTailRecord> found;
  constexpr auto kRecord = static_cast<std::int64_t>(EndOfCentralDirRecord::kSize);
  // The index is signed because it starts below zero when the tail is shorter than one record; the
  // loop then does not run.
  for (std::int64_t i = length - kRecord; i >= 0; --i) {
    if (le::U32(tail.data() + i) != EndOfCentralDirRecord::kSignature) continue;
    const EndOfCentralDirRecord record = EndOfCentralDirRecord::Decode(tail.data() + i);
    // The comment must fit in the tail but need not reach its end, so records with bytes after
    // them are kept. In a tail of 100 bytes, a 22-byte record at 70 may have a comment of 8 bytes,
    // not of 9.
    if (i + kRecord + record.CommentLength > length) continue;
    found.push_back({size - length + i, record});
  }
  return found;
}

// 0xFFFF or 0xFFFFFFFF in the end record sends a ZIP64 reader to a locator right before it.
void ReportZip64Markers(TStream& stream, std::int64_t endRecordPosition,
                        const EndOfCentralDirRecord& record, TReport& report) {
  // Call this only when no ZIP64 record was found for the end record: a locator in its place is
  // taken below as leading nowhere, without another look.
  std::string markers;
  auto marker = [&markers](bool present, const char* field) {
    if (!present) return;
    if (!markers.empty()) markers += ", ";
    markers += field;
  };
  // Either count field can carry the marker, and both together are named once.
  marker(record.EntriesThisDisk == kSeeZip64_16 || record.TotalEntries == kSeeZip64_16,
         "the entry count");
  marker(record.CentralDirSize == kSeeZip64_32, "the directory size");
  marker(record.CentralDirOffset == kSeeZip64_32, "the directory offset");
  // A locator near where it belongs, which readers that search for it take.
  constexpr auto kLocator = static_cast<std::int64_t>(Zip64EndLocator::kSize);
  constexpr std::int64_t kNear = 64;
  const std::int64_t expected = endRecordPosition - kLocator;
  // The window starts 64 bytes before the expected place, or at the stream's start, and runs up to
  // the end record. With that record at 1000, the expected place is 980 and the window covers 916
  // to 999, so a locator a few bytes too late is seen as well.
  const std::int64_t from = std::max<std::int64_t>(0, expected - kNear);
  const std::int64_t length = endRecordPosition - from;
  std::optional<std::int64_t> near;
  std::optional<std::uint64_t> pointsTo;  // a locator in its place, whose record is not there
  if (length >= 4) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    SeekOrFailRead(stream, from);
    stream.ReadBuffer(bytes.data(), bytes.size());
    // Runs backwards and stops at the first locator out of place. One in its place does not stop
    // it, so both variables can be set.
    for (std::int64_t i = length - 4; i >= 0 && !near; --i) {
      if (le::U32(bytes.data() + i) != Zip64EndLocator::kSignature) continue;
      if (from + i != expected)
        near = from + i;
      else if (i + kLocator <= length)
        pointsTo = Zip64EndLocator::Decode(bytes.data() + i).EndRecordOffset;
    }
  }
  // A locator in its place that leads nowhere says more than one nearby.
  if (near && !(pointsTo && !markers.empty())) {
    // Negative when the locator stands too early: found at 970 where 980 is expected, it is 10
    // bytes before. The sign is removed before the cast to unsigned, which would otherwise turn it
    // into a huge number.
    const std::int64_t off = *near - expected;
    report.Archive(rules::kEocdZip64Locator,
                   "a ZIP64 end locator stands at offset " + N(static_cast<std::uint64_t>(*near)) +
                       ", " + N(static_cast<std::uint64_t>(off < 0 ? -off : off)) + " bytes " +
                       (off < 0 ? "before" : "after") +
                       " the place right before the end record where readers look for it: "
                       "readers that search for it read the ZIP64 counts, the others do not");
    // The stray locator is the whole finding; any markers are not reported a second time.
    return;
  }
  // Without a marker the end record does not send readers to a ZIP64 record, so a locator in its
  // place is not reported either.
  if (markers.empty()) return;
  report.Archive(rules::kEocdZip64Missing,
                 "the end record marks " + markers + " as given in a ZIP64 end record, " +
                     (pointsTo ? "and a ZIP64 end locator points to one at offset " + N(*pointsTo) +
                                     ", but none stands there"
                               : std::string("but no ZIP64 end locator precedes it")) +
                     ": a ZIP64 reader fails or lists another archive");
}

namespace {

// A record a reader could find first when it searches for signatures: one that fits whole in
// the text after its signature.
std::string HiddenRecord(std::string_view text) {
  struct TKind {
    std::uint32_t signature;
    std::size_t size;
    const char* name;
  };
  static constexpr TKind kKinds[] = {
      {EndOfCentralDirRecord::kSignature, EndOfCentralDirRecord::kSize, "an end record"},
      {Zip64EndRecord::kSignature, Zip64EndRecord::kSize, "a ZIP64 end record"},
      {CentralFileHeader::kSignature, CentralFileHeader::kSize, "a central directory header"},
  };
  // Each signature in the table begins with these two bytes, so the search can jump from one to
  // the next.
  for (std::size_t at = text.find("PK"); at != std::string_view::npos;
       at = text.find("PK", at + 1)) {
    // Later matches have even less room, so the search ends here.
    if (at + 4 > text.size()) break;
    const std::uint32_t signature =
        le::U32(reinterpret_cast<const std::uint8_t*>(text.data() + at));
    // Only the fixed part has to fit: in a text of 30 bytes a 22-byte end record counts at byte 8
    // but not at 9. The first match is returned and the rest of the text is not searched.
    for (const TKind& kind : kKinds)
      if (signature == kind.signature && at + kind.size <= text.size())
        return std::string(kind.name) + " at its byte " + N(at);
  }
  return {};
}

void CheckComments(TContext& c) {
  const std::string archive = HiddenRecord(c.reader.FileComment());
  if (!archive.empty())
    c.report.Archive(rules::kCommentRecords,
                     "the archive comment holds " + archive +
                         ": readers that search for records may take it for the archive's");
  for (const TDeferredFinding& found : c.comments)
    c.report.Named(rules::kCommentRecords, found.index, found.name, found.message);
  std::vector<TDeferredFinding>().swap(c.comments);
}

}  // namespace

void NoteComment(TContext& c, int index, const TFullZipFileEntry& entry) {
  const std::string_view comment = entry.Comment();
  if (comment.size() < EndOfCentralDirRecord::kSize) return;  // no record fits
  const std::string found = HiddenRecord(comment);
  if (found.empty()) return;
  std::string message = "its comment holds " + found +
                        ": readers that search for records may take it for the "
                        "archive's";
  const std::string_view name = entry.ArchiveFileName();
  if (!c.memory.Take(message.size() + name.size() + sizeof(TDeferredFinding))) {
    GiveUpAcrossEntries(c);
    return;
  }
  c.comments.push_back({index, std::string(name), std::move(message)});
}

void CheckEndRecords(TContext& c) {
  CheckZip64Agrees(c);
  CheckDirectorySize(c);
  if (!c.Layout().hasZip64)
    ReportZip64Markers(c.stream, c.Layout().endRecordPosition, c.Layout().endRecord, c.report);
  CheckComments(c);
  // Which entry's data a record lies in is known only with every entry's record.
  if (!c.complete) return;
  const TArchiveLayout& layout = c.Layout();
  std::vector<TCandidate> others;
  std::optional<TOffsetOrder> byOffset;
  for (const TTailRecord& end : EndRecordsInTail(c.stream)) {
    if (end.position == layout.endRecordPosition) continue;
    if (!byOffset) byOffset.emplace(c.records);
    if (InsideEntryData(c, *byOffset, static_cast<std::uint64_t>(end.position))) continue;
    const std::optional<std::uint64_t> entries = EntriesOf(c.stream, end);
    if (entries) others.push_back({end.position, *entries});
  }
  if (others.empty()) return;
  // The records that give another count than the listing first: they are the ones that matter.
  const auto listed = static_cast<std::uint64_t>(c.count);
  std::stable_partition(others.begin(), others.end(),
                        [listed](const TCandidate& o) { return o.entries != listed; });
  std::string message = N(others.size() + 1) + " end records that a reader could take: at offset " +
                        N(static_cast<std::uint64_t>(layout.endRecordPosition)) + ", " +
                        Entries(static_cast<std::uint64_t>(c.count)) + " (the one listed)";
  constexpr std::size_t kNamed = 8;
  for (std::size_t i = 0; i < others.size() && i < kNamed; ++i)
    message += "; at offset " + N(static_cast<std::uint64_t>(others[i].position)) + ", " +
               Entries(others[i].entries);
  if (others.size() > kNamed) message += "; and " + N(others.size() - kNamed) + " more";
  c.report.Archive(rules::kEocdAmbiguous, std::move(message));
}

}  // namespace fendrel::check
