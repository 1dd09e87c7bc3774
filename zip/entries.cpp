#include "zip/entries.h"

#include <algorithm>
#include <cstring>

#include "zip/records.h"

namespace fendrel {
namespace {

constexpr std::uint8_t kHostUnix = 3;

void AssignReplacing(std::string& target, std::string_view value, char from, char to) {
  target.assign(value);
  std::replace(target.begin(), target.end(), from, to);
}

}  // namespace

TZipFileEntry::TZipFileEntry(TZipFileEntries& collection)
    : collection_(&collection), dateTime_(Now()) {}

TZipFileEntry::OtherNames& TZipFileEntry::Others() {
  if (!otherNames_) otherNames_ = std::make_unique<OtherNames>();
  return *otherNames_;
}

void TZipFileEntry::SetArchiveFileName(std::string_view value) {
  if (value == archiveFileName_) return;
  const std::span<char> stored = collection_->StoreName(value);
  std::replace(stored.begin(), stored.end(), '\\', '/');
  archiveFileName_ = std::string_view(stored.data(), stored.size());
}

// Strings are UTF-8 throughout the program, so reading a name "as UTF-8" needs no conversion.
std::string TZipFileEntry::UTF8ArchiveFileName() const {
  if (otherNames_ && !otherNames_->utf8ArchiveFileName.empty())
    return otherNames_->utf8ArchiveFileName;
  return std::string(ArchiveFileName());
}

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

TZipFileEntry& TZipFileEntries::Add() {
  void* place = storage_.Allocate(ItemSize(), alignof(TFullZipFileEntry));
  items_.push_back(nullptr);  // grows the index before the item exists, so nothing leaks
  TZipFileEntry* item = ConstructItem(place);
  items_.back() = item;
  return *item;
}

void TZipFileEntries::Clear() {
  for (TZipFileEntry* item : items_) item->~TZipFileEntry();
  items_.clear();
  storage_.Release();
}

std::span<char> TZipFileEntries::StoreName(std::string_view value) {
  if (value.empty()) return {};
  char* copy = static_cast<char*>(storage_.Allocate(value.size(), 1));
  std::memcpy(copy, value.data(), value.size());
  return {copy, value.size()};
}

void FillEntryFromHeader(TFullZipFileEntry& entry, const CentralFileHeader& header,
                         std::string_view name) {
  entry.SetLocalHeaderOffset(header.LocalHeaderOffset);
  entry.SetBitFlags(header.Flags);
  entry.SetArchiveFileName(name);
  entry.SetSize(header.UncompressedSize);
  entry.SetCompressedSize(header.CompressedSize);
  entry.SetCrc32(header.Crc32);
  entry.SetOS(static_cast<std::uint8_t>(header.VersionMadeBy >> 8));
  // Unix writers keep the file mode in the upper half of the external attributes.
  entry.SetAttributes(entry.OS() == kHostUnix ? header.ExternalAttributes >> 16
                                              : header.ExternalAttributes);
  entry.SetDateTime(DosDateTimeToDateTime(header.ModDate, header.ModTime));
}

}  // namespace fendrel
