#include "zip/unzipper.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "platform/code_page.h"
#include "platform/stream.h"
#include "text/format.h"
#include "text/utf.h"
#include "zip/crc32.h"
#include "zip/little_endian.h"
#include "zip/read_ahead.h"
#include "zip/zip_error.h"

namespace fendrel {
namespace {

constexpr std::uint64_t kMaxPosition = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t kMaxEntries = std::numeric_limits<std::int32_t>::max();
// Enough for a header with the longest name, so that no single read exceeds the buffer.
constexpr std::size_t kDirectoryReadAhead = 256 * 1024;

[[noreturn]] void RaisePositionTooLarge(std::uint64_t offset) {
  throw EZipError(Format(kSZipPositionTooLarge, {offset, kMaxPosition}));
}

// A ZIP64 block's local header offset, which must fit a file position.
std::int64_t LocalHeaderOffsetOf(const Zip64ExtendedInfo& info) {
  if (info.LocalHeaderOffset > kMaxPosition) RaisePositionTooLarge(info.LocalHeaderOffset);
  return static_cast<std::int64_t>(info.LocalHeaderOffset);
}

// Whether an Info-ZIP Unicode path block names the entry: version 1, with the CRC of the name
// as stored. One header's extra area can hold thousands of such blocks beside a name of 64 KiB,
// so the name's CRC is worked out once, when the first of them is met.
class TUnicodePathTest {
 public:
  explicit TUnicodePathTest(std::string_view storedName) : storedName_(storedName) {}
  std::optional<std::string_view> Accepted(std::uint16_t id, const std::uint8_t* data,
                                           std::size_t size) {
    if (id != ExtraFieldHeader::kUnicodePathId || size < UnicodePathExtraField::kFixedSize ||
        data[UnicodePathExtraField::kOffVersion] != UnicodePathExtraField::kVersion)
      return std::nullopt;
    if (!crcKnown_) {
      crc_ = Crc32OfString(storedName_);
      crcKnown_ = true;
    }
    if (le::U32(data + UnicodePathExtraField::kOffNameCrc32) != crc_) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(data + UnicodePathExtraField::kOffName),
                            size - UnicodePathExtraField::kFixedSize);
  }

 private:
  std::string_view storedName_;
  std::uint32_t crc_ = 0;
  bool crcKnown_ = false;
};

// The next header follows the declared lengths, whatever the extra blocks claimed (see
// Decisions in README.md).
int HostOf(const CentralFileHeader& header) {
  return header.VersionMadeBy >> 8;
}

std::int64_t NextHeaderStart(const CentralFileHeader& header, std::int64_t headerStart) {
  return headerStart + static_cast<std::int64_t>(CentralFileHeader::kSize) + header.FileNameLength +
         header.ExtraFieldLength + header.FileCommentLength;
}

}  // namespace

TUnZipper::TUnZipper() : userCodePage_(os::UserOemCodePage()) {}
TUnZipper::~TUnZipper() = default;

void TUnZipper::RaiseCorrupt() const {
  throw EZipError(Format(kSZipCorrupt, {fileName_}));
}

void TUnZipper::Examine(TStream& stream) {
  if (fileName_.empty()) throw EZipError(kSZipNoName);
  layout_ = TArchiveLayout{};
  stream_ = &stream;
  try {
    legacyNames_.Start(codePageSetting_, userCodePage_);
    ReadCentralDirectory();
    legacyNames_.Finish(entries_);
  } catch (...) {
    stream_ = nullptr;
    throw;
  }
  stream_ = nullptr;
}

bool TUnZipper::ExamineEach(TStream& stream, TEntryVisitor& visitor) {
  if (fileName_.empty()) throw EZipError(kSZipNoName);
  layout_ = TArchiveLayout{};
  entries_.Clear();
  stream_ = &stream;
  bool finished = true;
  try {
    legacyNames_.Start(codePageSetting_, userCodePage_, /*keepEntries=*/false);
    const DirectoryPlace place = LocateDirectory();
    ScanDirectory(place);
    legacyNames_.Choose();
    visitor.Ready(static_cast<int>(place.count));
    TReadAhead directory(*stream_, kDirectoryReadAhead);
    std::int64_t headerStart = place.start;
    for (std::uint64_t n = 0; n < place.count && finished; ++n) {
      const CentralFileHeader header = TakeHeader(directory, headerStart);
      entries_.Reuse();
      TFullZipFileEntry& entry = entries_.Add();
      const int index = static_cast<int>(n);
      visitedHeaderStart_ = headerStart;
      headerStart = ReadEntry(directory, header, headerStart, index, entry, TPass::kEach);
      finished = visitor.Entry(index, entry);
    }
  } catch (...) {
    stream_ = nullptr;
    entries_.Clear();
    throw;
  }
  stream_ = nullptr;
  entries_.Clear();
  return finished;
}

const TFullZipFileEntry& TUnZipper::EntryAgain(TReadAhead& directory, std::int64_t headerStart,
                                               int index, TFullZipFileEntries& into) {
  const CentralFileHeader header = TakeHeader(directory, headerStart);
  into.Reuse();
  TFullZipFileEntry& entry = into.Add();
  const std::int64_t directoryEnd = layout_.directoryEnd;
  again_ = true;
  try {
    ReadEntry(directory, header, headerStart, index, entry, TPass::kEach);
  } catch (...) {
    again_ = false;
    layout_.directoryEnd = directoryEnd;
    throw;
  }
  again_ = false;
  layout_.directoryEnd = directoryEnd;
  return entry;
}

TUnZipper::EndRecords TUnZipper::LocateEndRecords() {
  EndRecords records;
  fileComment_.clear();
  TStream& stream = *stream_;

  const std::int64_t size = stream.Size();
  if (size < static_cast<std::int64_t>(EndOfCentralDirRecord::kSize)) return records;

  // Without a comment the record is the last 22 bytes: one small read.
  EndOfCentralDirRecord::Image image{};
  records.endRecordPosition = size - static_cast<std::int64_t>(EndOfCentralDirRecord::kSize);
  SeekOrFailRead(stream, records.endRecordPosition);
  stream.ReadBuffer(image.data(), image.size());
  records.endRecord = EndOfCentralDirRecord::Decode(image.data());
  records.found = true;
  if (records.endRecord.Signature != EndOfCentralDirRecord::kSignature ||
      records.endRecord.CommentLength != 0)
    SearchEndRecord(size, records);
  if (!records.found) return EndRecords{};
  // An end record at offset 0 is an empty archive, not a corrupt one: see Decisions in README.md.

  // A ZIP64 locator can only stand in the 20 bytes right before the end record.
  if (records.endRecordPosition < static_cast<std::int64_t>(Zip64EndLocator::kSize)) return records;
  Zip64EndLocator::Image locatorImage{};
  SeekOrFailRead(stream,
                 records.endRecordPosition - static_cast<std::int64_t>(Zip64EndLocator::kSize));
  stream.ReadBuffer(locatorImage.data(), locatorImage.size());
  const Zip64EndLocator locator = Zip64EndLocator::Decode(locatorImage.data());
  if (locator.Signature != Zip64EndLocator::kSignature) return records;

  if (locator.EndRecordOffset > kMaxPosition) RaisePositionTooLarge(locator.EndRecordOffset);
  Zip64EndRecord::Image zip64Image{};
  records.zip64EndRecordPosition = static_cast<std::int64_t>(locator.EndRecordOffset);
  SeekOrFailRead(stream, records.zip64EndRecordPosition);
  stream.ReadBuffer(zip64Image.data(), zip64Image.size());
  records.zip64EndRecord = Zip64EndRecord::Decode(zip64Image.data());
  if (records.zip64EndRecord.Signature != Zip64EndRecord::kSignature) return EndRecords{};
  records.hasZip64 = true;
  return records;
}

void TUnZipper::SearchEndRecord(std::int64_t archiveSize, EndRecords& records) {
  const std::int64_t tailLength = std::min(kEndRecordSearchLength, archiveSize);
  const std::int64_t tailStart = archiveSize - tailLength;
  std::vector<std::uint8_t> tail(static_cast<std::size_t>(tailLength));
  SeekOrFailRead(*stream_, tailStart);
  stream_->ReadBuffer(tail.data(), tail.size());

  records.found = false;
  constexpr auto kRecordSize = static_cast<std::int64_t>(EndOfCentralDirRecord::kSize);
  // Nearest the end wins: a signature inside a comment is taken when its own comment fits.
  for (std::int64_t i = tailLength - kRecordSize; i >= 0; --i) {
    const std::uint8_t* at = tail.data() + i;
    if (le::U32(at) != EndOfCentralDirRecord::kSignature) continue;
    const EndOfCentralDirRecord candidate = EndOfCentralDirRecord::Decode(at);
    if (i + kRecordSize + candidate.CommentLength > tailLength) continue;
    records.found = true;
    records.endRecord = candidate;
    records.endRecordPosition = tailStart + i;
    const auto* comment = reinterpret_cast<const char*>(at + kRecordSize);
    fileComment_.assign(comment, candidate.CommentLength);
    return;
  }
}

TUnZipper::DirectoryPlace TUnZipper::LocateDirectory() {
  const EndRecords records = LocateEndRecords();
  if (!records.found) RaiseCorrupt();

  const bool zip64Start = records.hasZip64 && records.zip64EndRecord.CentralDirOffset != 0;
  if (zip64Start && records.zip64EndRecord.CentralDirOffset > kMaxPosition)
    RaisePositionTooLarge(records.zip64EndRecord.CentralDirOffset);
  const std::int64_t directoryStart =
      zip64Start ? static_cast<std::int64_t>(records.zip64EndRecord.CentralDirOffset)
                 : static_cast<std::int64_t>(records.endRecord.CentralDirOffset);

  // The directory runs from its start to the end records, as far as its size says: a stream
  // that reads by round trips fetches it in few.
  const std::int64_t recordsStart =
      records.hasZip64 ? records.zip64EndRecordPosition : records.endRecordPosition;
  const auto statedSize = static_cast<std::int64_t>(std::min<std::uint64_t>(
      records.hasZip64 ? records.zip64EndRecord.CentralDirSize : records.endRecord.CentralDirSize,
      static_cast<std::uint64_t>(kMaxPosition)));
  if (directoryStart < recordsStart)
    stream_->WillRead({directoryStart, std::min(statedSize, recordsStart - directoryStart)});

  entries_.Clear();
  layout_ = TArchiveLayout{stream_->Size(),
                           records.endRecordPosition,
                           records.endRecord,
                           records.hasZip64,
                           records.zip64EndRecordPosition,
                           records.zip64EndRecord,
                           directoryStart,
                           directoryStart};

  std::uint64_t count;
  std::uint64_t total;
  if (records.hasZip64 && records.zip64EndRecord.EntriesThisDisk != 0) {
    count = records.zip64EndRecord.EntriesThisDisk;
    total = records.zip64EndRecord.TotalEntries;
  } else {
    count = records.endRecord.EntriesThisDisk;
    total = records.endRecord.TotalEntries;
  }
  if (count != total) throw EZipError(kSZipSplitUnsupported);
  if (count > kMaxEntries) throw EZipError(Format(kSZipTooManyEntries, {count, kMaxEntries}));
  return {directoryStart, count};
}

void TUnZipper::ReadCentralDirectory() {
  const DirectoryPlace place = LocateDirectory();
  // The count is the archive's word, and a sparse file or a server may claim any size: room is
  // made ahead for at most a first stretch of entries, and grows as headers are really read.
  constexpr std::uint64_t kMostReservedAhead = 1 << 16;
  const std::int64_t room = layout_.archiveSize - std::min(place.start, layout_.archiveSize);
  entries_.Reserve(static_cast<std::size_t>(
      std::min({place.count, static_cast<std::uint64_t>(room) / CentralFileHeader::kSize,
                kMostReservedAhead})));
  TReadAhead directory(*stream_, kDirectoryReadAhead);
  std::int64_t headerStart = place.start;
  for (std::uint64_t n = 0; n < place.count; ++n) {
    const CentralFileHeader header = TakeHeader(directory, headerStart);
    TFullZipFileEntry& entry = entries_.Add();
    headerStart =
        ReadEntry(directory, header, headerStart, static_cast<int>(n), entry, TPass::kCollect);
  }
}

void TUnZipper::ScanDirectory(const DirectoryPlace& place) {
  TReadAhead directory(*stream_, kDirectoryReadAhead);
  std::int64_t headerStart = place.start;
  for (std::uint64_t n = 0; n < place.count; ++n) {
    const CentralFileHeader header = TakeHeader(directory, headerStart);
    const std::string_view storedName(
        reinterpret_cast<const char*>(directory.Take(header.FileNameLength)),
        header.FileNameLength);
    const bool legacy = !(header.Flags & CentralFileHeader::kFlagUtf8Name);
    if (legacy) legacyNames_.Note(static_cast<int>(n), storedName, HostOf(header));
    const bool hint = legacy && legacyNames_.WantsUnicodePath(storedName);
    if (hint) nameCopy_.assign(storedName);
    if (header.ExtraFieldLength > 0) {
      // Of the extra blocks, only a ZIP64 offset beyond what a position can hold is a fault.
      TUnicodePathTest unicodePath(nameCopy_);
      ForEachExtraBlock(directory.Take(header.ExtraFieldLength), header.ExtraFieldLength,
                        [&](std::uint16_t id, const std::uint8_t* data, std::size_t size) {
                          if (hint)
                            if (const auto name = unicodePath.Accepted(id, data, size))
                              legacyNames_.NoteUnicodePath(nameCopy_, *name);
                          if (id != ExtraFieldHeader::kZip64ExtendedInfoId) return;
                          const Zip64ExtendedInfo info =
                              Zip64ExtendedInfo::Decode(header, data, size);
                          if (info.HasLocalHeaderOffset) LocalHeaderOffsetOf(info);
                        });
    }
    // The comment is left unread: one that runs past the end of the file is no fault.
    headerStart = NextHeaderStart(header, headerStart);
    layout_.directoryEnd = headerStart;
  }
}

CentralFileHeader TUnZipper::TakeHeader(TReadAhead& directory, std::int64_t headerStart) const {
  directory.SeekTo(headerStart);
  const CentralFileHeader header =
      CentralFileHeader::Decode(directory.Take(CentralFileHeader::kSize));
  if (header.Signature != CentralFileHeader::kSignature) RaiseCorrupt();
  return header;
}

std::int64_t TUnZipper::ReadEntry(TReadAhead& directory, const CentralFileHeader& header,
                                  std::int64_t headerStart, int index, TFullZipFileEntry& entry,
                                  TPass pass) {
  // Set before the name is read, so that an entry whose name cannot be read still has them.
  entry.SetLocalHeaderOffset(header.LocalHeaderOffset);
  entry.SetBitFlags(header.Flags);

  // With flag bit 11 the name is UTF-8; otherwise it is in the writer's code page, which is
  // settled once the whole directory is read.
  const bool legacy = !(header.Flags & CentralFileHeader::kFlagUtf8Name);
  const std::string_view storedName(
      reinterpret_cast<const char*>(directory.Take(header.FileNameLength)), header.FileNameLength);
  const bool tell = observer_ && !again_;
  if (tell) observer_->StoredName(index, storedName);
  FillEntryFromHeader(entry, header, storedName);
  if (pass == TPass::kCollect && legacy) legacyNames_.Note(index, storedName, HostOf(header));
  extraIds_.clear();
  // The next read may move the buffer under the name, which the Unicode path test needs, and
  // so does reading it in its code page after the extra blocks.
  const bool keepName = header.ExtraFieldLength > 0 || (pass == TPass::kEach && legacy);
  if (keepName) nameCopy_.assign(storedName);
  if (header.ExtraFieldLength > 0) {
    const std::uint8_t* area = directory.Take(header.ExtraFieldLength);
    if (tell)
      observer_->ExtraArea(
          index, nameCopy_,
          std::string_view(reinterpret_cast<const char*>(area), header.ExtraFieldLength));
    ReadExtraFields(entry, header, nameCopy_, area, header.ExtraFieldLength);
  }
  std::string_view comment;
  if (header.FileCommentLength > 0) {
    // Nothing but the comment itself needs these bytes: one that runs past the end of the
    // file is left out, and the listing goes on as it always did.
    try {
      comment =
          std::string_view(reinterpret_cast<const char*>(directory.Take(header.FileCommentLength)),
                           header.FileCommentLength);
    } catch (const EReadError&) {
      comment = {};
    }
  }
  if (!extraIds_.empty() || !comment.empty()) entry.SetExtraIdsAndComment(extraIds_, comment);
  if (legacy && entry.HasUTF8ArchiveFileName()) {
    if (pass == TPass::kCollect)
      legacyNames_.NoteUnicodePath(nameCopy_, entry.UTF8ArchiveFileName());
    // A plain ASCII name beside the field is the writer's stand-in for what its code page could
    // not hold ("A (ANSI 1252)" for "À (ANSI 1252)"): the field is the name.
    if (IsAscii(nameCopy_)) entry.SetNameReadInCodePage(entry.UTF8ArchiveFileName(), nameCopy_);
  }
  if (pass == TPass::kEach && legacy) legacyNames_.ReadName(entry, nameCopy_);
  layout_.directoryEnd = NextHeaderStart(header, headerStart);
  return layout_.directoryEnd;
}

void TUnZipper::ReadExtraFields(TFullZipFileEntry& entry, const CentralFileHeader& header,
                                std::string_view storedName, const std::uint8_t* area,
                                std::size_t areaLength) {
  TUnicodePathTest unicodePath(storedName);
  ForEachExtraBlock(
      area, areaLength, [&](std::uint16_t id, const std::uint8_t* data, std::size_t dataSize) {
        extraIds_.push_back(id);
        if (id == ExtraFieldHeader::kZip64ExtendedInfoId) {
          const Zip64ExtendedInfo info = Zip64ExtendedInfo::Decode(header, data, dataSize);
          if (info.HasUncompressedSize)
            entry.SetSize(static_cast<std::int64_t>(info.UncompressedSize));
          if (info.HasCompressedSize)
            entry.SetCompressedSize(static_cast<std::int64_t>(info.CompressedSize));
          if (info.HasLocalHeaderOffset) entry.SetLocalHeaderOffset(LocalHeaderOffsetOf(info));
        } else if (const auto name = unicodePath.Accepted(id, data, dataSize)) {
          entry.SetUTF8ArchiveFileName(*name);
        }
      });
}

}  // namespace fendrel
