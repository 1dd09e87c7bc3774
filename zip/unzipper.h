// The archive reader: locates an archive's end records and reads its central directory into
// Entries. It reads the directory only: no local header, no file data, and never writes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zip/entries.h"
#include "zip/records.h"

namespace fendrel {

class TFileStream;
class TReadAhead;

// Where the last examination found the archive's parts, once it got as far as the directory:
// for a check of what lies around them.
struct TArchiveLayout {
  std::int64_t archiveSize = 0;
  std::int64_t endRecordPosition = 0;
  EndOfCentralDirRecord endRecord;
  bool hasZip64 = false;
  std::int64_t zip64EndRecordPosition = 0;
  Zip64EndRecord zip64EndRecord;
  std::int64_t directoryStart = 0;
  // Where the last header read ended.
  std::int64_t directoryEnd = 0;
};

// Told of each central header's name as stored, before anything is made of it (the entry's
// name has "/" for every "\").
class TDirectoryObserver {
 public:
  virtual ~TDirectoryObserver() = default;
  virtual void StoredName(int index, std::string_view name) = 0;
};

class TUnZipper {
 public:
  TUnZipper();
  ~TUnZipper();
  TUnZipper(const TUnZipper&) = delete;
  TUnZipper& operator=(const TUnZipper&) = delete;

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string value) { fileName_ = std::move(value); }
  const std::string& FileComment() const { return fileComment_; }
  TFullZipFileEntries& Entries() { return entries_; }
  const TFullZipFileEntries& Entries() const { return entries_; }

  void Examine();

  const TArchiveLayout& Layout() const { return layout_; }
  // Told of every header of the examinations that follow; null for none.
  void SetObserver(TDirectoryObserver* observer) { observer_ = observer; }

 private:
  // What LocateEndRecords learns of the archive's end.
  struct EndRecords {
    bool found = false;
    std::int64_t endRecordPosition = 0;
    EndOfCentralDirRecord endRecord;
    bool hasZip64 = false;
    std::int64_t zip64EndRecordPosition = 0;
    Zip64EndRecord zip64EndRecord;
  };

  void OpenArchive();
  void CloseArchive();
  void ReadCentralDirectory();
  EndRecords LocateEndRecords();
  void SearchEndRecord(std::int64_t archiveSize, EndRecords& records);
  void ReadExtraFields(TFullZipFileEntry& entry, const CentralFileHeader& header,
                       std::string_view storedName, const std::uint8_t* area,
                       std::size_t areaLength);
  [[noreturn]] void RaiseCorrupt() const;

  std::string fileName_;
  std::string fileComment_;
  TFullZipFileEntries entries_;
  std::unique_ptr<TFileStream> stream_;
  std::string nameCopy_;                 // the name as stored, while its extra fields are walked
  std::vector<std::uint16_t> extraIds_;  // of the header being read
  TArchiveLayout layout_;
  TDirectoryObserver* observer_ = nullptr;
};

}  // namespace fendrel
