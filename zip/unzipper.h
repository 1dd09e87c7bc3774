// The archive reader: locates an archive's end records and reads its central directory into
// Entries. It reads the directory only: no local header, no file data, and never writes. It
// opens nothing either: it reads the stream its caller hands it (a file, a web server's file,
// bytes in memory, a stored entry of another archive), and FileName is the name its messages
// show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zip/entries.h"
#include "zip/legacy_names.h"
#include "zip/records.h"

namespace fendrel {

class TStream;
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

// Told of each central header's name and extra area as stored, before anything is made of
// them (the entry's name has "/" for every "\").
class TDirectoryObserver {
 public:
  virtual ~TDirectoryObserver() = default;
  virtual void StoredName(int index, std::string_view name) = 0;
  // The header's extra area as stored, blocks the reader does not take among them, with the
  // stored name again (the one told before may have moved).
  virtual void ExtraArea(int /*index*/, std::string_view /*storedName*/,
                         std::string_view /*area*/) {}
};

// Handed each entry of ExamineEach as it is read.
class TEntryVisitor {
 public:
  virtual ~TEntryVisitor() = default;
  // Once the directory is known to be sound and the names' code page is chosen, before the
  // first of its entries.
  virtual void Ready(int /*entries*/) {}
  // The entry lives until the next one is read. False ends the walk there.
  virtual bool Entry(int index, const TFullZipFileEntry& entry) = 0;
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

  // Reads the archive's directory from stream, which stays the caller's.
  void Examine(TStream& stream);
  // Examine without keeping the entries: the directory is read twice, once to find whatever
  // Examine would raise and to choose the names' code page, then again to hand each entry to
  // visitor as it is made. Memory then stays the same for any number of entries. Raises what
  // Examine raises, before visitor is told anything; Entries() is empty afterwards. False when
  // the visitor ended the walk.
  bool ExamineEach(TStream& stream, TEntryVisitor& visitor);

  // During ExamineEach's walk: where the central header of the entry just handed to the
  // visitor starts.
  std::int64_t VisitedHeaderStart() const { return visitedHeaderStart_; }
  // After ExamineEach: the entry whose central header starts at headerStart (a place
  // VisitedHeaderStart gave), made again as the walk made it, its name read in the code page
  // chosen then. It is the only entry of into, and lives until into is used again. The
  // observer is not told. Raises what reading the header raises.
  const TFullZipFileEntry& EntryAgain(TReadAhead& directory, std::int64_t headerStart, int index,
                                      TFullZipFileEntries& into);

  const TArchiveLayout& Layout() const { return layout_; }

  // How names without the UTF-8 flag are read: 0 (the default) to choose a code page from the
  // names, kCodePageUtf8 to take them as UTF-8, or one of the legacy code pages.
  void SetCodePage(int value) { codePageSetting_ = value; }
  // The user's own OEM code page, which settles ties in the choice (the system's by default).
  void SetUserCodePage(int value) { userCodePage_ = value; }
  // After an examination: the code page the names were read in (kCodePageUtf8 when none was
  // read in a legacy one), a nearly as plausible other reading (0 for none), and whether any
  // name without the flag is not UTF-8.
  int CodePage() const { return legacyNames_.CodePage(); }
  int CodePageRival() const { return legacyNames_.Rival(); }
  bool HasLegacyNames() const { return legacyNames_.Present(); }
  // Told of every header of the examinations that follow (in ExamineEach, of each one as its
  // entry is made, before the visitor has it); null for none.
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

  // Where the directory starts and how many headers it holds.
  struct DirectoryPlace {
    std::int64_t start = 0;
    std::uint64_t count = 0;
  };
  enum class TPass { kCollect, kEach };

  void ReadCentralDirectory();
  // From the end records; empties the entries once they are found.
  DirectoryPlace LocateDirectory();
  // Reads every header as ReadEntry would, but makes no entry: each fault it would raise, and
  // the names without the UTF-8 flag noted.
  void ScanDirectory(const DirectoryPlace& place);
  EndRecords LocateEndRecords();
  void SearchEndRecord(std::int64_t archiveSize, EndRecords& records);
  // The central header at headerStart, its signature checked; the position is then past it.
  CentralFileHeader TakeHeader(TReadAhead& directory, std::int64_t headerStart) const;
  // Fills entry from the header just taken and what follows it; returns where the next header
  // begins.
  std::int64_t ReadEntry(TReadAhead& directory, const CentralFileHeader& header,
                         std::int64_t headerStart, int index, TFullZipFileEntry& entry, TPass pass);
  void ReadExtraFields(TFullZipFileEntry& entry, const CentralFileHeader& header,
                       std::string_view storedName, const std::uint8_t* area,
                       std::size_t areaLength);
  [[noreturn]] void RaiseCorrupt() const;

  std::string fileName_;
  std::string fileComment_;
  TFullZipFileEntries entries_;
  TStream* stream_ = nullptr;            // during an examination
  std::string nameCopy_;                 // the name as stored, while its extra fields are walked
  std::vector<std::uint16_t> extraIds_;  // of the header being read
  TArchiveLayout layout_;
  TDirectoryObserver* observer_ = nullptr;
  bool again_ = false;  // EntryAgain is reading: the observer is not told
  std::int64_t visitedHeaderStart_ = 0;
  int codePageSetting_ = 0;
  int userCodePage_;
  TLegacyNames legacyNames_;
};

}  // namespace fendrel
