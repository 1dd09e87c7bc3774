// What every part of the check shares: what it keeps of the entries, the options, and the
// report that counts the findings as it passes them on.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "check/entry_records.h"
#include "check/finding_rules.h"
#include "check/findings.h"
#include "platform/large_block_allocator.h"
#include "platform/stream.h"
#include "zip/entries.h"
#include "zip/read_ahead.h"
#include "zip/records.h"
#include "zip/unzipper.h"

namespace fendrel::check {

// The entries' names, for findings told after the walk has passed their entries.
class TEntryNames {
 public:
  virtual ~TEntryNames() = default;
  virtual std::string_view NameOf(int index) = 0;
};

class TReport {
 public:
  // names: for the findings of entries; none for a report of the archive only.
  TReport(TFindingSink& sink, TEntryNames* names) : sink_(sink), names_(names) {}

  // A finding of the rule with its usual severity, or with the one given.
  void Entry(const TFindingRule& rule, int index, std::string message) {
    Entry(rule, rule.severity, index, std::move(message));
  }
  void Entry(const TFindingRule& rule, TSeverity severity, int index, std::string message);
  // With the entry's name given: a finding kept past the walk keeps its name with it.
  void Named(const TFindingRule& rule, int index, std::string_view name, std::string message);
  void Archive(const TFindingRule& rule, std::string message);
  TCheckSummary& Summary() { return summary_; }

 private:
  void Tell(const TFinding& finding);
  TFindingSink& sink_;
  TEntryNames* names_;
  TCheckSummary summary_;
};

// The characters Windows refuses in a file name beside the controls (name.control's) and the
// separators; ":" is a drive's, or names an alternate data stream. One look-up a byte: this
// runs on every name.
inline constexpr std::array<bool, 256> kRefusedByWindows = [] {
  std::array<bool, 256> refused{};
  for (const unsigned char c : std::string_view("\"*<>?|:")) refused[c] = true;
  return refused;
}();
inline bool IsRefusedOnWindows(char c) {
  return kRefusedByWindows[static_cast<unsigned char>(c)];
}

// An entry's place among the others, sorted by a key: a hash of its name (duplicates), or of
// one reading of it (other readings).
// Twelve bytes: a million of them are sorted, and the check holds them all. The places held stay
// within the check's memory bound, far below 2^30 entries.
#pragma pack(push, 4)
struct TPlace {
  std::uint64_t key;
  std::uint32_t index : 30;
  std::uint32_t spare : 2;  // the reading, for the other readings
};
#pragma pack(pop)
static_assert(sizeof(TPlace) == 12);
using TPlaces = std::vector<TPlace, TLargeBlockAllocator<TPlace>>;

// The central directory read again a piece at a time.
inline constexpr std::size_t kEntriesReadAhead = 64 * 1024;

// The entries again, made from their central headers when a rule or a finding after the walk
// needs more of them than their records hold. Two at a time: a rule's entry, and the one a
// finding names.
class TEntries : public TEntryNames {
 public:
  TEntries(TUnZipper& reader, TStream& stream);
  void SetRecords(const TEntryRecords* records) { records_ = records; }
  // During the walk, the entry it is at: the one its findings name.
  void SetWalked(int index, const TFullZipFileEntry* entry) {
    walkedIndex_ = index;
    walked_ = entry;
  }
  // The entry; it lives until the next call.
  const TFullZipFileEntry& At(int index);
  std::string_view NameOf(int index) override;

 private:
  struct TSlot {
    TFullZipFileEntries entries;
    int index = -1;
    const TFullZipFileEntry* entry = nullptr;
  };
  const TFullZipFileEntry& Read(TSlot& slot, int index);

  TUnZipper& reader_;
  TReadAhead directory_;
  const TEntryRecords* records_ = nullptr;
  TSlot rule_;
  TSlot named_;
  int walkedIndex_ = -1;
  const TFullZipFileEntry* walked_ = nullptr;
};

// A finding of an entry kept until its turn: the walk meets it before the findings of other
// entries that are told first.
struct TDeferredFinding {
  int index;
  std::string name;
  std::string message;
};

// What the check holds of many entries at once, against its bound: past it, the check keeps
// nothing more of them, checks the rest one by one, and says so (check.incomplete).
class TCheckMemory {
 public:
  explicit TCheckMemory(std::uint64_t bound) : bound_(bound) {}
  // Whether bytes more stay within the bound; they are counted when they do.
  bool Take(std::uint64_t bytes) {
    if (used_ + bytes > bound_) return false;
    used_ += bytes;
    return true;
  }
  std::uint64_t Bound() const { return bound_; }

 private:
  std::uint64_t bound_;
  std::uint64_t used_ = 0;
};

// What the check keeps of every entry: its record, its place, and its place in the order of
// the offsets.
inline constexpr std::size_t kKeptPerEntry =
    TEntryRecords::kBytesPerEntry + sizeof(TPlace) + sizeof(std::uint32_t);

struct TContext {
  TContext(TUnZipper& reader_, const TCheckOptions& options_, TReport& report_, TStream& stream_,
           TEntries& entries_)
      : reader(reader_),
        options(options_),
        report(report_),
        stream(stream_),
        entries(entries_),
        memory(options_.mostMemory) {}
  TUnZipper& reader;
  const TCheckOptions& options;
  TReport& report;
  // The archive, read again after the walk: the local headers, the tail and the central
  // headers of the entries a finding names.
  TStream& stream;
  TEntries& entries;
  TCheckMemory memory;
  int count = 0;  // the entries of the directory
  // Whether the records hold every entry; when not, the rules of many entries are not run.
  bool complete = true;
  TEntryRecords records;
  TPlaces places;                // keyed by the names, for the duplicates
  std::jthread placesPopulated;  // has the system give the places' pages ahead of the walk
  TPlaces readings;              // keyed by other readings' names (other_readings.cpp)
  std::vector<std::uint32_t> changedOnWindows;  // entries whose names Windows writes otherwise
  std::vector<TDeferredFinding> ignoredUnicodePaths;  // told after the entries' own findings
  std::vector<TDeferredFinding> comments;             // told with the end records
  std::uint64_t declaredTotal = 0;                    // the entries' sizes
  bool totalOverflows = false;
  std::string keyScratch;  // each name's place key is made here
  const TArchiveLayout& Layout() const { return reader.Layout(); }
};

// ---- The parts of the check, in the order they run
// During the walk, one entry: its own fields (names, sizes, encryption, links, Unicode path),
// its record, its keys. storedBackslash: its stored name had "\" as a character.
void CheckEntry(TContext& context, int index, const TFullZipFileEntry& entry, bool storedBackslash);
// A Unicode path field that the reader left aside (another version, or a CRC that is not the
// stored name's), which other readers may still take: judged with its entry.
void NoteIgnoredUnicodePath(TContext& context, int index, std::string_view listed,
                            std::string_view field, const std::string& why);
// During the walk: comment.records of an entry's comment, told with the end records.
void NoteComment(TContext& context, int index, const TFullZipFileEntry& entry);
// Past the memory bound: frees what was kept for the rules of many entries, which then do not
// run.
void GiveUpAcrossEntries(TContext& context);
// After the walk: name.upath-ignored, and size.ratio for all entries together.
void FinishEntryFields(TContext& context);
// The key a name's place is sorted by, which every kind of duplicate shares.
std::uint64_t PlaceKeyOf(std::string_view name);
// The same, made in scratch, whose memory the next key reuses.
// plainPath: the name is known to be its own path once a folder's "/" at the end is dropped.
std::uint64_t PlaceKeyOf(std::string_view name, bool printable, bool plainPath,
                         std::string& scratch);
// By key, on two cores for many places; the order of equal keys is left open.
void SortPlacesByKey(TPlaces& places);
// The same on other cores, while meanwhile runs on this one; both are done on return.
void SortPlacesByKeyWhile(TPlaces& places, const std::function<void()>& meanwhile);
// Of context.places, sorted by key. Each group is put in directory order when it is resolved.
void CheckDuplicates(TContext& context);
// During the walk: the keys of a name's other readings (context.readings).
void KeyOtherReadings(TContext& context, int index, const TFullZipFileEntry& entry, bool printable);
// Names that readers which read names otherwise make one (dup.other-reading), beside the
// entries already reported as duplicates; context.places sorted by key.
void CheckOtherReadings(TContext& context, const std::vector<bool>& reported);
void CheckLayout(TContext& context);  // ranges, local headers, gaps
// Whether CheckLayout would tell nothing, as far as a look that stops at the first finding
// sees: it reads what CheckLayout reads, tells nothing, and may take a name for a finding.
bool LayoutIsClean(TContext& context);
void CheckEndRecords(TContext& context);
// The entries in the order of their local headers' offsets: the directory's own order, as
// writers mostly leave it, unless an order of its own is needed.
class TOffsetOrder {
 public:
  explicit TOffsetOrder(const TEntryRecords& records);
  std::size_t Size() const { return count_; }
  std::uint32_t operator[](std::size_t at) const {
    return order_.empty() ? static_cast<std::uint32_t>(at) : order_[at];
  }

 private:
  std::size_t count_;
  std::vector<std::uint32_t> order_;
};
// The deep check's digest of a name as its local header must hold it.
std::uint64_t LocalNameDigest(std::string_view name, bool asBytes);

// ---- End records, read straight from the file (end_records.cpp)
struct TTailRecord {
  std::int64_t position;
  EndOfCentralDirRecord record;
};
// Every end record in the tail every reader searches whose comment fits in the file, nearest
// the end first, as a reader meets them.
std::vector<TTailRecord> EndRecordsInTail(TStream& stream);
// The ZIP64 end record that the locator right before the end record at position leads to, with
// its offset; nothing when there is none. Reads that fail count as none.
std::optional<std::pair<std::int64_t, Zip64EndRecord>> Zip64RecordOf(TStream& stream,
                                                                     std::int64_t position);
// Whether the four bytes at position are the signature; false when they cannot be read.
bool SignatureAt(TStream& stream, std::uint64_t position, std::uint32_t signature);

// When the examination fails: what the records at the end of the file show, the end records
// found and where a directory stands, as findings before the examination's error is raised.
void ExplainFailedExamination(TStream& stream, TReport& report);
// eocd.zip64-missing and eocd.zip64-locator, for an end record read without ZIP64 records.
void ReportZip64Markers(TStream& stream, std::int64_t endRecordPosition,
                        const EndOfCentralDirRecord& record, TReport& report);

// name.codepage and name.codepage-ambiguous; example: the first name the two pages read
// differently, as the other page reads it.
void ReportCodePage(const TUnZipper& reader, const std::string& example, TReport& report);

// ---- Shared helpers
// How many ZIP64 extra blocks the central header holds (header.zip64-twice beyond one).
int CentralZip64Blocks(const TFullZipFileEntry& entry);
// The file type of the Unix mode in the external attributes' high word (S_IFDIR, S_IFLNK...),
// whatever host made the entry; 0 when the high word holds none.
std::uint32_t UnixFileType(const TFullZipFileEntry& entry);
// Where a Unix mode in the external attributes says symbolic link.
bool IsSymlink(const TFullZipFileEntry& entry);
// Whether a link target, read from where the link stands, leads out of the extracted tree.
bool LeavesTree(std::string_view linkName, std::string_view target);
// Whether the deep check reads the link's target: stored, not encrypted, of a length a path
// can have.
bool TargetReadable(const TFullZipFileEntry& entry);
// type.symlink, with the target when it was read.
void ReportSymlink(TContext& context, int index, const std::string* target);
// The bytes as a quoted name for a message.
std::string Quoted(std::string_view text);
// A name for bytes found where no record accounts for them, from their first bytes; empty when
// they are not recognised.
std::string MagicName(std::string_view head);

}  // namespace fendrel::check
