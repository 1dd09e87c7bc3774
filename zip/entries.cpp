#include "zip/entries.h"

#include <algorithm>

#include "zip/records.h"

namespace fendrel {
namespace {

constexpr std::uint8_t kHostUnix = 3;

void AssignReplacing(std::string& target, std::string_view value, char from, char to) {
  target.assign(value);
  std::replace(target.begin(), target.end(), from, to);
}

}  // namespace

TZipFileEntry::TZipFileEntry() : dateTime_(Now()) {}

void TZipFileEntry::SetArchiveFileName(std::string_view value) {
  if (value == archiveFileName_) return;
  AssignReplacing(archiveFileName_, value, '\\', '/');
}

// Strings are UTF-8 throughout the program, so reading a name "as UTF-8" needs no conversion.
std::string TZipFileEntry::UTF8ArchiveFileName() const {
  return utf8ArchiveFileName_.empty() ? ArchiveFileName() : utf8ArchiveFileName_;
}

void TZipFileEntry::SetUTF8ArchiveFileName(std::string_view value) {
  utf8ArchiveFileName_ = value;
  if (ArchiveFileName().empty()) SetArchiveFileName(value);
}

void TZipFileEntry::SetDiskFileName(std::string_view value) {
  if (value == diskFileName_) return;
  AssignReplacing(diskFileName_, value, '/', '\\');
}

std::string TZipFileEntry::UTF8DiskFileName() const {
  return utf8DiskFileName_.empty() ? DiskFileName() : utf8DiskFileName_;
}

void TZipFileEntry::SetUTF8DiskFileName(std::string_view value) {
  utf8DiskFileName_ = value;
  if (DiskFileName().empty()) SetDiskFileName(value);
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
