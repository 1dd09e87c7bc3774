// Archive entries: what the reader knows of one file or folder in an archive, and the ordered
// collections that own them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/block_arena.h"
#include "zip/date_time.h"

namespace fendrel {

struct CentralFileHeader;
class TZipFileEntries;

enum class TZipCompressionLevel { zcNone, zcFastest, zcDefault, zcMax };

class TZipFileEntry {
 public:
  virtual ~TZipFileEntry() = default;
  TZipFileEntry(const TZipFileEntry&) = delete;
  TZipFileEntry& operator=(const TZipFileEntry&) = delete;

  // The collection that created the entry and owns it.
  TZipFileEntries& Collection() const { return *collection_; }

  // The stored archive name, or DiskFileName when that is empty.
  std::string_view ArchiveFileName() const {
    return archiveFileName_.empty() ? DiskFileName() : archiveFileName_;
  }
  // Whether the name is known to show in a listing as it is (AppendVisible would leave it
  // alone): told by the reader of a legacy name, false otherwise. A new name forgets it.
  bool NameShownAsIs() const { return nameShownAsIs_; }
  void SetNameShownAsIs(bool value) { nameShownAsIs_ = value; }
  // Stores the name with every "\" turned into "/"; nothing else is normalised.
  void SetArchiveFileName(std::string_view value);

  std::string UTF8ArchiveFileName() const;
  // Also fills ArchiveFileName, but only while that is empty.
  void SetUTF8ArchiveFileName(std::string_view value);
  // Whether a Unicode path field gave the entry a UTF-8 name.
  bool HasUTF8ArchiveFileName() const {
    return otherNames_ && !otherNames_->utf8ArchiveFileName.empty();
  }

  std::string_view DiskFileName() const {
    return otherNames_ ? std::string_view(otherNames_->diskFileName) : std::string_view();
  }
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
  explicit TZipFileEntry(TZipFileEntries& collection);
  // Stores value as the archive name (by the rule of SetArchiveFileName) with the bytes of after
  // right behind it, in one piece of the collection's storage.
  void SetArchiveFileNameFollowedBy(std::string_view value, std::string_view after);
  // The same in two steps, for a name written straight into the storage: room for a name of at
  // most `most` bytes and after, then the name's length once it is written at the room's start.
  char* RoomForArchiveFileName(std::size_t most, std::size_t after);
  void ArchiveFileNameWritten(char* room, std::size_t length, std::string_view after);

 private:
  // Reading a directory fills only the archive name, and a Unicode path now and then; the other
  // names live apart, made when first set, which keeps a million entries small.
  struct OtherNames {
    std::string utf8ArchiveFileName;
    std::string utf8DiskFileName;
    std::string diskFileName;
  };
  OtherNames& Others();

  TZipFileEntries* collection_;
  std::string_view archiveFileName_;  // kept in the collection's name storage
  std::unique_ptr<OtherNames> otherNames_;
  TDateTime dateTime_;
  std::int64_t localHeaderOffset_ = 0;
  std::int64_t size_ = 0;
  std::uint32_t attributes_ = 0;
  std::uint8_t os_ = 0;
  bool nameShownAsIs_ = false;
  TZipCompressionLevel compressionLevel_ = TZipCompressionLevel::zcDefault;
};

// What the central header holds beyond the entry's own properties, as stored: for listings
// that show every field (fendrel-list's long and JSON forms).
struct TStoredFields {
  std::uint16_t method = 0;
  std::uint16_t versionMadeBy = 0;
  std::uint16_t versionNeeded = 0;
  std::uint16_t internalAttributes = 0;
  std::uint16_t dosTime = 0;  // the raw words: DateTime cannot show a date that is not one
  std::uint16_t dosDate = 0;
  std::uint32_t externalAttributes = 0;
};

class TFullZipFileEntry : public TZipFileEntry {
 public:
  std::uint16_t BitFlags() const { return bitFlags_; }
  void SetBitFlags(std::uint16_t value) { bitFlags_ = value; }
  std::int64_t CompressedSize() const { return compressedSize_; }
  void SetCompressedSize(std::int64_t value) { compressedSize_ = value; }
  std::uint32_t Crc32() const { return crc32_; }
  void SetCrc32(std::uint32_t value) { crc32_ = value; }

  const TStoredFields& Stored() const { return stored_; }
  void SetStored(const TStoredFields& value) { stored_ = value; }
  // The IDs of the extra field's blocks, in order, and the entry's comment: rarely asked for,
  // so they live apart from the entry, in the collection's storage, and only when there are any.
  std::span<const std::uint16_t> ExtraIds() const;
  std::string_view Comment() const;
  void SetExtraIdsAndComment(std::span<const std::uint16_t> ids, std::string_view comment);
  // The name's bytes as the header stores them, where ArchiveFileName is not made of them
  // byte for byte: a name read in a legacy code page. ArchiveFileName otherwise.
  std::string_view StoredName() const {
    const std::string_view name = ArchiveFileName();
    return storedNameLength_ ? std::string_view(name.data() + name.size(), storedNameLength_)
                             : name;
  }
  // The name as read in a legacy code page, and the bytes it was read from.
  void SetNameReadInCodePage(std::string_view name, std::string_view stored);
  // The same for a name that write(room) reads into room, at most `most` bytes, returning its
  // length: no copy of it is made on the way. Storage for `most` bytes is taken either way, so
  // this is for an entry that is made, used and given back, one at a time.
  template <class Write>
  void SetNameReadInCodePage(std::size_t most, std::string_view stored, Write&& write) {
    stored = stored.substr(0, UINT16_MAX);  // as a header holds it
    char* room = RoomForArchiveFileName(most, stored.size());
    ArchiveFileNameWritten(room, write(room), stored);
    storedNameLength_ = static_cast<std::uint16_t>(stored.size());
  }

 protected:
  friend class TFullZipFileEntries;
  using TZipFileEntry::TZipFileEntry;

 private:
  struct Details {
    std::span<const std::uint16_t> extraIds;
    std::string_view comment;
  };

  std::int64_t compressedSize_ = 0;
  const Details* details_ = nullptr;
  std::uint32_t crc32_ = 0;
  std::uint16_t bitFlags_ = 0;
  // Where the name was read in a legacy code page: the length of its stored bytes, which are
  // kept right behind ArchiveFileName's. 0 otherwise (no such name is empty).
  std::uint16_t storedNameLength_ = 0;
  TStoredFields stored_;
};

// Entries are created by the million when a large directory is read, so the collection keeps
// them and their archive names in large blocks of its own instead of one allocation each; an
// entry's address never changes while it lives.
class TZipFileEntries {
 public:
  TZipFileEntries() = default;
  TZipFileEntries(const TZipFileEntries&) = delete;
  TZipFileEntries& operator=(const TZipFileEntries&) = delete;
  virtual ~TZipFileEntries() { Clear(); }

  // Creates a new entry of the item class at the end and returns it.
  TZipFileEntry& Add();
  // Room for count entries in the index, so that it is not moved as it grows.
  void Reserve(std::size_t count) { items_.reserve(count); }
  // Frees every entry.
  void Clear();
  // Frees every entry but keeps the storage and the new entries' date, for a reader that makes
  // one entry at a time.
  void Reuse();
  int Count() const { return static_cast<int>(items_.size()); }
  TZipFileEntry& operator[](int index) const { return *items_.at(static_cast<std::size_t>(index)); }

  // The date a new entry has until its header gives it one: when the first of the entries
  // since the collection was last cleared was made. Asking the clock once per entry cost a
  // listing of a million entries a sixteenth of its time.
  TDateTime NewEntryDate() const { return newEntryDate_; }
  // A copy of the bytes that lives as long as the entries.
  std::span<char> StoreName(std::string_view value);
  // Has the storage made ahead on another thread as the entries grow (see TBlockArena).
  void MakeStorageAhead() { storage_.MakeBlocksAhead(); }
  // Room for size bytes that lives as long as the entries.
  void* Store(std::size_t size, std::size_t alignment) {
    return storage_.Allocate(size, alignment);
  }

 protected:
  // The item class: its size and alignment, and constructing one in place.
  virtual std::size_t ItemSize() const { return sizeof(TZipFileEntry); }
  virtual TZipFileEntry* ConstructItem(void* place) { return new (place) TZipFileEntry(*this); }

 private:
  std::vector<TZipFileEntry*> items_;
  TBlockArena storage_;
  TDateTime newEntryDate_ = 0;
  bool dated_ = false;  // newEntryDate_ is set
};

class TFullZipFileEntries : public TZipFileEntries {
 public:
  TFullZipFileEntry& Add() { return static_cast<TFullZipFileEntry&>(TZipFileEntries::Add()); }
  TFullZipFileEntry& operator[](int index) const {
    return static_cast<TFullZipFileEntry&>(TZipFileEntries::operator[](index));
  }

 protected:
  std::size_t ItemSize() const override { return sizeof(TFullZipFileEntry); }
  TZipFileEntry* ConstructItem(void* place) override {
    return new (place) TFullZipFileEntry(*this);
  }
};

// Fills an entry from a decoded central directory file header and the name bytes that follow it.
void FillEntryFromHeader(TFullZipFileEntry& entry, const CentralFileHeader& header,
                         std::string_view name);

}  // namespace fendrel
