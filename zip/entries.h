// Archive entries: what the reader knows of one file or folder in an archive, and the ordered
// collections that own them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zip/date_time.h"

namespace fendrel {

struct CentralFileHeader;

enum class TZipCompressionLevel { zcNone, zcFastest, zcDefault, zcMax };

class TZipFileEntry {
 public:
  virtual ~TZipFileEntry() = default;
  TZipFileEntry(const TZipFileEntry&) = delete;
  TZipFileEntry& operator=(const TZipFileEntry&) = delete;

  // The stored archive name, or DiskFileName when that is empty.
  const std::string& ArchiveFileName() const {
    return archiveFileName_.empty() ? diskFileName_ : archiveFileName_;
  }
  // Stores the name with every "\" turned into "/"; nothing else is normalised.
  void SetArchiveFileName(std::string_view value);

  std::string UTF8ArchiveFileName() const;
  // Also fills ArchiveFileName, but only while that is empty.
  void SetUTF8ArchiveFileName(std::string_view value);

  const std::string& DiskFileName() const { return diskFileName_; }
  // Stores the name with every "/" turned into "\".
  void SetDiskFileName(std::string_view value);

  std::string UTF8DiskFileName() const;
  void SetUTF8DiskFileName(std::string_view value);

  std::int64_t Size() const { return size_; }
  void SetSize(std::int64_t value) { size_ = value; }
  TDateTime DateTime() const { return dateTime_; }
  void SetDateTime(TDateTime value) { dateTime_ = value; }
  std::uint8_t OS() const { return os_; }
  void SetOS(std::uint8_t value) { os_ = value; }
  std::uint32_t Attributes() const { return attributes_; }
  void SetAttributes(std::uint32_t value) { attributes_ = value; }
  TZipCompressionLevel CompressionLevel() const { return compressionLevel_; }
  void SetCompressionLevel(TZipCompressionLevel value) { compressionLevel_ = value; }
  std::int64_t LocalHeaderOffset() const { return localHeaderOffset_; }
  void SetLocalHeaderOffset(std::int64_t value) { localHeaderOffset_ = value; }

 protected:
  friend class TZipFileEntries;
  TZipFileEntry();

 private:
  std::string archiveFileName_;
  std::string utf8ArchiveFileName_;
  std::string utf8DiskFileName_;
  std::uint32_t attributes_ = 0;
  TDateTime dateTime_;
  std::string diskFileName_;
  std::int64_t localHeaderOffset_ = 0;
  std::uint8_t os_ = 0;
  std::int64_t size_ = 0;
  TZipCompressionLevel compressionLevel_ = TZipCompressionLevel::zcDefault;
};

class TFullZipFileEntry : public TZipFileEntry {
 public:
  std::uint16_t BitFlags() const { return bitFlags_; }
  void SetBitFlags(std::uint16_t value) { bitFlags_ = value; }
  std::int64_t CompressedSize() const { return compressedSize_; }
  void SetCompressedSize(std::int64_t value) { compressedSize_ = value; }
  std::uint32_t Crc32() const { return crc32_; }
  void SetCrc32(std::uint32_t value) { crc32_ = value; }

 protected:
  friend class TFullZipFileEntries;
  TFullZipFileEntry() = default;

 private:
  std::uint16_t bitFlags_ = 0;
  std::int64_t compressedSize_ = 0;
  std::uint32_t crc32_ = 0;
};

class TZipFileEntries {
 public:
  TZipFileEntries() = default;
  TZipFileEntries(const TZipFileEntries&) = delete;
  TZipFileEntries& operator=(const TZipFileEntries&) = delete;
  virtual ~TZipFileEntries() = default;

  // Creates a new entry of the item class at the end and returns it.
  TZipFileEntry& Add() { return Append(NewItem()); }
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  TZipFileEntry& operator[](int index) const { return *items_.at(static_cast<std::size_t>(index)); }

 protected:
  virtual std::unique_ptr<TZipFileEntry> NewItem() const {
    return std::unique_ptr<TZipFileEntry>(new TZipFileEntry());
  }
  TZipFileEntry& Append(std::unique_ptr<TZipFileEntry> item) {
    items_.push_back(std::move(item));
    return *items_.back();
  }

 private:
  std::vector<std::unique_ptr<TZipFileEntry>> items_;
};

class TFullZipFileEntries : public TZipFileEntries {
 public:
  TFullZipFileEntry& Add() { return static_cast<TFullZipFileEntry&>(TZipFileEntries::Add()); }
  TFullZipFileEntry& operator[](int index) const {
    return static_cast<TFullZipFileEntry&>(TZipFileEntries::operator[](index));
  }

 protected:
  std::unique_ptr<TZipFileEntry> NewItem() const override {
    return std::unique_ptr<TZipFileEntry>(new TFullZipFileEntry());
  }
};

// Fills an entry from a decoded central directory file header and the name bytes that follow it.
void FillEntryFromHeader(TFullZipFileEntry& entry, const CentralFileHeader& header,
                         std::string_view name);

}  // namespace fendrel
