// An archive that the listing cannot read still shows, at its end, what was meant: the end
// records there, what they count, where a directory really begins when it is not where they
// say (a stub before the archive, or two archives joined), and ZIP64 markers without their
// records. Other readers list some of these archives; this says why this one does not.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "check/finding_rules.h"
#include "check/report.h"
#include "platform/exceptions.h"
#include "zip/little_endian.h"
#include "zip/read_ahead.h"

namespace fendrel::check {
namespace {

constexpr std::size_t kNamed = 8;

std::string N(std::uint64_t value) {
  return std::to_string(value);
}

struct TEndRecord : TTailRecord {
  std::optional<std::pair<std::int64_t, Zip64EndRecord>> zip64;  // by the locator before it
};

std::vector<TEndRecord> EndRecordsIn(TStream& stream) {
  std::vector<TEndRecord> found;
  for (const TTailRecord& end : EndRecordsInTail(stream))
    found.push_back({end, Zip64RecordOf(stream, end.position)});
  return found;
}

struct TDirectory {
  std::uint64_t entriesThisDisk, totalEntries, size, offset;
  std::uint32_t thisDisk, directoryDisk;
  std::int64_t recordsStart;  // where the end records begin: a directory ends there
  bool zip64;
};

TDirectory DirectoryOf(const TEndRecord& end) {
  const EndOfCentralDirRecord& r = end.record;
  TDirectory d{r.EntriesThisDisk, r.TotalEntries,   r.CentralDirSize, r.CentralDirOffset,
               r.ThisDisk,        r.CentralDirDisk, end.position,     false};
  if (end.zip64) {
    const Zip64EndRecord& z = end.zip64->second;
    d = {z.EntriesThisDisk, z.TotalEntries,   z.CentralDirSize, z.CentralDirOffset,
         z.ThisDisk,        z.CentralDirDisk, end.zip64->first, true};
  }
  return d;
}

std::string Described(TStream& stream, const TEndRecord& end) {
  const TDirectory d = DirectoryOf(end);
  std::string text = "an end record at offset " + N(static_cast<std::uint64_t>(end.position));
  if (d.zip64)
    text += " with a ZIP64 end record at offset " + N(static_cast<std::uint64_t>(end.zip64->first));
  text += ": " + N(d.entriesThisDisk) + " entries on this disk and " + N(d.totalEntries) +
          " in all, disk " + N(d.thisDisk) + " with the directory on disk " + N(d.directoryDisk) +
          ", a central directory of " + N(d.size) + " bytes at offset " + N(d.offset);
  const bool there = d.offset < static_cast<std::uint64_t>(d.recordsStart) &&
                     SignatureAt(stream, d.offset, CentralFileHeader::kSignature);
  if (d.totalEntries > 0)
    text += there ? ", where a central header stands" : ", where no central header stands";
  return text;
}

void ReportCounts(const TDirectory& d, TReport& report) {
  if (d.entriesThisDisk == d.totalEntries || d.thisDisk != 0 || d.directoryDisk != 0) return;
  report.Archive(rules::kEocdCounts,
                 std::string("the ") + (d.zip64 ? "ZIP64 " : "") + "end record gives " +
                     N(d.entriesThisDisk) + " entries on this disk and " + N(d.totalEntries) +
                     " in all, yet both disk numbers are 0: readers that take either count "
                     "list another archive");
}

// Readers that allow for bytes before the archive find its directory where it ends, at the
// end records less its size.
void ReportMovedDirectory(TStream& stream, const TDirectory& d, TReport& report) {
  if (d.totalEntries == 0 || d.size > static_cast<std::uint64_t>(d.recordsStart)) return;
  const auto stated = d.offset;
  const auto actual = static_cast<std::uint64_t>(d.recordsStart) - d.size;
  if (actual == stated) return;
  if (stated < static_cast<std::uint64_t>(d.recordsStart) &&
      SignatureAt(stream, stated, CentralFileHeader::kSignature))
    return;
  if (!SignatureAt(stream, actual, CentralFileHeader::kSignature)) return;
  const bool later = actual > stated;
  const std::uint64_t shift = later ? actual - stated : stated - actual;
  report.Archive(rules::kLayoutDirectoryMoved,
                 "the end record puts the central directory at offset " + N(stated) +
                     ", but it begins at offset " + N(actual) + ", " + N(shift) + " bytes " +
                     (later ? "later: the offsets do not count the bytes before the archive (a "
                              "self-extractor's stub, or another archive joined in front)"
                            : "earlier") +
                     "; readers that allow for it list the archive, this one does not");
}

}  // namespace

void ExplainFailedExamination(TStream& stream, TReport& report) {
  const std::vector<TEndRecord> found = EndRecordsIn(stream);
  if (found.empty()) return;
  for (std::size_t i = 0; i < found.size() && i < kNamed; ++i)
    report.Archive(rules::kEocdFound,
                   std::string(i == 0 ? "the end record a reader takes first: " : "also ") +
                       Described(stream, found[i]));
  if (found.size() > kNamed)
    report.Archive(rules::kEocdFound, "and " + N(found.size() - kNamed) + " more end records");
  const TEndRecord& taken = found.front();
  const TDirectory directory = DirectoryOf(taken);
  ReportCounts(directory, report);
  if (!taken.zip64) ReportZip64Markers(stream, taken.position, taken.record, report);
  ReportMovedDirectory(stream, directory, report);
}

}  // namespace fendrel::check
