/*
 * Fills the entries of a ZIP directory and keeps what they refer to in storage owned by their
 * collection. FillEntryFromHeader turns one central header into an entry through the entry's
 * setters, which copy name bytes, extra ids and comments into that storage and keep only views of
 * them. Those views and the entries themselves therefore last until the collection is reused or
 * cleared. Archive names are held with "/", disk names with "\", and the seldom needed other names
 * sit in a separate block made on first use.
 */
#include "zip/entries.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/byte_words.h"
#include "zip/records.h"

namespace fendrel {
namespace {

// Compared with the high byte of VersionMadeBy: 0x0314 gives 3.
constexpr std::uint8_t kHostUnix = 3;

void AssignReplacing(std::string& target, std::string_view value, char from, char to) {
  target.assign(value);
  std::replace(target.begin(), target.end(), from, to);
}

// Every "\\" made "/", eight bytes at a time where none is among them: names come by the
// million, and few hold one.
void SlashesForBackslashes(std::span<char> name) {
  // A 20-byte name is tested as two words of eight; the last four bytes go through the plain
  // replace after the loop.
  std::size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    if (words::BytesEqual(words::Load(name.data() + i), '\\') == 0) continue;
    std::replace(name.begin() + static_cast<std::ptrdiff_t>(i),
                 name.begin() + static_cast<std::ptrdiff_t>(i + 8), '\\', '/');
  }
  std::replace(name.begin() + static_cast<std::ptrdiff_t>(i), name.end(), '\\', '/');
}

}  // namespace

TZipFileEntry::TZipFileEntry(TZipFileEntries& collection)
    : collection_(&collection), dateTime_(collection.NewEntryDate()) {}

TZipFileEntry::OtherNames& TZipFileEntry::Others() {
  if (!otherNames_) otherNames_ = std::make_unique<OtherNames>();
  return *otherNames_;
}

// The comparison sees the name already converted, so setting "a\b" over "a/b" stores a new copy.
// The former bytes stay in storage until it is rewound.
void TZipFileEntry::SetArchiveFileName(std::string_view value) {
  if (value == archiveFileName_) return;
  const std::span<char> stored = collection_->StoreName(value);
  SlashesForBackslashes(stored);
  archiveFileName_ = std::string_view(stored.data(), stored.size());
  nameShownAsIs_ = false;
}

// Name and after share one block, so after begins where archiveFileName_ ends; only the name part
// has its backslashes replaced.
void TZipFileEntry::SetArchiveFileNameFollowedBy(std::string_view value, std::string_view after) {
  char* both = static_cast<char*>(collection_->Store(value.size() + after.size(), 1));
  std::memcpy(both, value.data(), value.size());
  if (!after.empty()) std::memcpy(both + value.size(), after.data(), after.size());
  SlashesForBackslashes(std::span<char>(both, value.size()));
  archiveFileName_ = std::string_view(both, value.size());
  nameShownAsIs_ = false;
}

// First of two steps: the caller writes at most "most" bytes here, then passes the real length to
// ArchiveFileNameWritten, which needs the "after" bytes reserved as well.
char* TZipFileEntry::RoomForArchiveFileName(std::size_t most, std::size_t after) {
  return static_cast<char*>(collection_->Store(most + after, 1));
}

// With room for 30 and a length of 20, after is copied to offset 20, directly behind the name, not
// to offset 30.
void TZipFileEntry::ArchiveFileNameWritten(char* room, std::size_t length, std::string_view after) {
  if (!after.empty()) std::memcpy(room + length, after.data(), after.size());
  SlashesForBackslashes(std::span<char>(room, length));
  archiveFileName_ = std::string_view(room, length);
  nameShownAsIs_ = false;
}

// Strings are UTF-8 throughout the program, so reading a name "as UTF-8" needs no conversion.
std::string TZipFileEntry::UTF8ArchiveFileName() const {
  if (otherNames_ && !otherNames_->utf8ArchiveFileName.empty())
    return otherNames_->utf8ArchiveFileName;
  return std::string(ArchiveFileName());
}

// The plain name is filled in only while it is empty, so one set earlier is kept.
void TZipFileEntry::SetUTF8ArchiveFileName(std::string_view value) {
  Others().utf8ArchiveFileName = value;
  if (ArchiveFileName().empty()) SetArchiveFileName(value);
}

void TZipFileEntry::SetDiskFileName(std::string_view value) {
  if (value == DiskFileName()) return;
  AssignReplacing(Others().diskFileName, value, '/', '\\');
}

std::string TZipFileEntry::UTF8DiskFileName() const {
  if (otherNames_ && !otherNames_->utf8DiskFileName.empty()) return otherNames_->utf8DiskFileName;
  return std::string(DiskFileName());
}

void TZipFileEntry::SetUTF8DiskFileName(std::string_view value) {
  Others().utf8DiskFileName = value;
  if (DiskFileName().empty()) SetDiskFileName(value);
}

// The clock is read for the first entry only, and before construction, because the entry's
// constructor takes its date from the collection. Reuse keeps that date; Clear makes the next Add
// read the clock again.
TZipFileEntry& TZipFileEntries::Add() {
  if (!dated_) {
    newEntryDate_ = Now();
    dated_ = true;
  }
  void* place = storage_.Allocate(ItemSize(), alignof(TFullZipFileEntry));
  items_.push_back(nullptr);  // grows the index before the item exists, so nothing leaks
  TZipFileEntry* item = ConstructItem(place);
  items_.back() = item;
  return *item;
}

void TZipFileEntries::Clear() {
  Reuse();
  storage_.Release();
  dated_ = false;
}

// The items were built in storage_, so their destructors are called by hand, which frees their
// separately allocated other names. This must come before the rewind, while their memory is still
// theirs.
void TZipFileEntries::Reuse() {
  for (TZipFileEntry* item : items_) item->~TZipFileEntry();
  items_.clear();
  storage_.Rewind();
}

std::span<char> TZipFileEntries::StoreName(std::string_view value) {
  if (value.empty()) return {};
  char* copy = static_cast<char*>(storage_.Allocate(value.size(), 1));
  std::memcpy(copy, value.data(), value.size());
  return {copy, value.size()};
}

std::span<const std::uint16_t> TFullZipFileEntry::ExtraIds() const {
  return details_ ? details_->extraIds : std::span<const std::uint16_t>();
}

std::string_view TFullZipFileEntry::Comment() const {
  return details_ ? details_->comment : std::string_view();
}

void TFullZipFileEntry::SetExtraIdsAndComment(std::span<const std::uint16_t> ids,
                                              std::string_view comment) {
  // With neither ids nor comment there is no block at all, and the getters answer with empty
  // views.
  if (ids.empty() && comment.empty()) {
    details_ = nullptr;
    return;
  }
  std::uint16_t* ownIds = nullptr;
  if (!ids.empty()) {
    ownIds =
        static_cast<std::uint16_t*>(Collection().Store(ids.size_bytes(), alignof(std::uint16_t)));
    std::memcpy(ownIds, ids.data(), ids.size_bytes());
  }
  const std::span<char> ownComment = Collection().StoreName(comment);
  details_ = new (Collection().Store(sizeof(Details), alignof(Details)))
      Details{{ownIds, ids.size()}, {ownComment.data(), ownComment.size()}};
}

void TFullZipFileEntry::SetNameReadInCodePage(std::string_view name, std::string_view stored) {
  // The length is kept in 16 bits: 70000 bytes are cut to 65535 before both the copy and the
  // count, so the two agree.
  stored = stored.substr(0, UINT16_MAX);  // as a header holds it
  SetArchiveFileNameFollowedBy(name, stored);
  storedNameLength_ = static_cast<std::uint16_t>(stored.size());
}

void FillEntryFromHeader(TFullZipFileEntry& entry, const CentralFileHeader& header,
                         std::string_view name) {
  entry.SetLocalHeaderOffset(header.LocalHeaderOffset);
  entry.SetBitFlags(header.Flags);
  // A "\" becomes "/" in the name; the raw forms still want the bytes as stored.
  if (name.find('\\') != std::string_view::npos)
    entry.SetNameReadInCodePage(name, name);
  else
    entry.SetArchiveFileName(name);
  entry.SetSize(header.UncompressedSize);
  entry.SetCompressedSize(header.CompressedSize);
  entry.SetCrc32(header.Crc32);
  // Must precede SetAttributes, which reads OS() back: for Unix, 0x81A40000 becomes 0x81A4.
  entry.SetOS(static_cast<std::uint8_t>(header.VersionMadeBy >> 8));
  // Unix writers keep the file mode in the upper half of the external attributes.
  entry.SetAttributes(entry.OS() == kHostUnix ? header.ExternalAttributes >> 16
                                              : header.ExternalAttributes);
  entry.SetDateTime(DosDateTimeToDateTime(header.ModDate, header.ModTime));
  // The raw fields are kept beside the converted ones, which lose detail: the shift drops the
  // lower attribute half, and an impossible date or time is replaced during conversion.
  entry.SetStored({header.CompressionMethod, header.VersionMadeBy, header.VersionNeeded,
                   header.InternalAttributes, header.ModTime, header.ModDate,
                   header.ExternalAttributes});
}

}  // namespace fendrel
