// What every part of the check shares: the entries, the options, and the report that counts
// the findings as it passes them on.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/finding_rules.h"
#include "check/findings.h"
#include "platform/stream.h"
#include "zip/entries.h"
#include "zip/records.h"
#include "zip/unzipper.h"

namespace fendrel::check {

class TReport {
 public:
  TReport(TFindingSink& sink, const TFullZipFileEntries& entries)
      : sink_(sink), entries_(entries) {}

  // A finding of the rule with its usual severity, or with the one given.
  void Entry(const TFindingRule& rule, int index, std::string message) {
    Entry(rule, rule.severity, index, std::move(message));
  }
  void Entry(const TFindingRule& rule, TSeverity severity, int index, std::string message);
  void Archive(const TFindingRule& rule, std::string message);
  TCheckSummary& Summary() { return summary_; }

 private:
  void Tell(const TFinding& finding);
  TFindingSink& sink_;
  const TFullZipFileEntries& entries_;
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

// An entry's place among the others: sorted by local header offset, then by name keys.
struct TPlace {
  std::uint64_t key;
  std::uint32_t index;
  std::uint16_t localExtraLength;  // learnt from the local header, in the deep check
  std::uint16_t spare;
};
static_assert(sizeof(TPlace) == 16);

// A Unicode path field that the reader left aside (another version, or a CRC that is not the
// stored name's), which other readers may still take.
struct TIgnoredUnicodePath {
  int index;
  std::string name;
  std::string why;
};

struct TContext {
  const TUnZipper& reader;
  const TCheckOptions& options;
  TReport& report;
  // The archive, open once more after its examination, for the local headers and the tail.
  TStream& stream;
  std::vector<bool> storedBackslash;  // per entry: its stored name had "\"
  std::vector<TPlace> places;
  std::vector<TIgnoredUnicodePath> ignoredUnicodePaths;
  std::vector<bool> printable;  // per entry: its name is printable ASCII (CheckEntryFields)
  // Per entry: Windows writes its name otherwise, a part without its trailing dots and spaces
  // or "_" for a character it refuses (CheckEntryFields).
  std::vector<bool> changedOnWindows;
  const TFullZipFileEntries& Entries() const { return reader.Entries(); }
  const TArchiveLayout& Layout() const { return reader.Layout(); }
};

// The parts of the check, in the order they run.
void CheckEntryFields(TContext& context);  // names, sizes, encryption, links, Unicode path
// The entries' places keyed by a hash of each name's loosest key, which every kind of duplicate
// shares: made of the names alone, so that they can be made beside the other parts.
std::vector<TPlace> KeyedPlaces(const TFullZipFileEntries& entries);
void CheckDuplicates(TContext& context);  // of context.places from KeyedPlaces
// By key, on two cores for many places; the order of equal keys is left open.
void SortPlacesByKey(std::vector<TPlace>& places);
// The key KeyedPlaces gives a name's place.
std::uint64_t PlaceKeyOf(std::string_view name);
// Names that readers which read names otherwise make one (dup.other-reading), beside the
// entries already reported as duplicates; context.places sorted by key.
void CheckOtherReadings(TContext& context, const std::vector<bool>& reported);
void CheckLayout(TContext& context);  // ranges, local headers, gaps; sorts places by offset
void CheckEndRecords(TContext& context);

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

// The names as they were read: a "\\" byte that belongs to a character of a legacy code page
// is no backslash. name.codepage and name.codepage-ambiguous.
void JudgeBackslashesAsRead(const TUnZipper& reader, std::vector<bool>& backslash);
void ReportCodePage(const TUnZipper& reader, TReport& report);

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
