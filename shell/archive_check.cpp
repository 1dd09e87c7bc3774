/*
 * Examines one archive and passes what it finds to the caller's sink, returning the counts.
 * CheckArchive lets the reader go through the file while an observer notes which stored names hold
 * a backslash. Reader, options, report, stream and those notes then travel in one context through
 * the four checks. Entry and Archive both end in Tell, which counts a finding before handing it
 * on, so the summary agrees with what the sink was given.
 */
#include "shell/archive_check.h"

#include <vector>

#include "shell/archive_check_report.h"
#include "zip/file_stream.h"
#include "zip/unzipper.h"

namespace fendrel {

std::string_view SeverityName(TSeverity severity) {
  switch (severity) {
    case TSeverity::kError:
      return "error";
    case TSeverity::kWarning:
      return "warn";
    case TSeverity::kInfo:
      return "info";
  }
  return "info";
}

namespace check {

void TReport::Tell(const TFinding& finding) {
  switch (finding.severity) {
    case TSeverity::kError:
      ++summary_.errors;
      break;
    case TSeverity::kWarning:
      ++summary_.warnings;
      break;
    case TSeverity::kInfo:
      ++summary_.infos;
      break;
  }
  sink_.Finding(finding);
}

// The index must be that of an existing entry, since the entry's name is looked up here to go with
// the finding.
void TReport::Entry(TSeverity severity, std::string_view id, int index, std::string message) {
  Tell(TFinding{severity, id, index, entries_[index].ArchiveFileName(), std::move(message)});
}

void TReport::Archive(TSeverity severity, std::string_view id, std::string message) {
  // Index -1 and an empty name mark a finding about the archive as a whole.
  Tell(TFinding{severity, id, -1, {}, std::move(message)});
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

std::string MagicName(std::string_view head) {
  // substr stops at the end of head, so a head shorter than the magic compares unequal instead of
  // failing.
  auto starts = [head](std::string_view magic) { return head.substr(0, magic.size()) == magic; };
  if (starts("MZ")) return "a Windows program (\"MZ\")";
  // The literal is in two parts because a hex escape takes in every hex digit that follows:
  // joined, the E would become part of it.
  if (starts("\x7F"
             "ELF"))
    return "an ELF program (\"\\x7FELF\")";
  if (starts("#!")) return "a script (\"#!\")";
  if (starts("%PDF")) return "a PDF document (\"%PDF\")";
  // The longer signature has to be tested before the plain "PK", which would match it too.
  if (starts("PK\x03\x04")) return "a local header of another entry (\"PK\\x03\\x04\")";
  if (starts("PK")) return "ZIP records (\"PK\")";
  return {};
}

namespace {

class TNameObserver : public TDirectoryObserver {
 public:
  explicit TNameObserver(std::vector<bool>& backslash) : backslash_(backslash) {}
  void StoredName(int index, std::string_view name) override {
    // Index 5 on an empty vector makes six flags, the first five false.
    if (static_cast<std::size_t>(index) >= backslash_.size()) backslash_.resize(index + 1);
    backslash_[static_cast<std::size_t>(index)] = name.find('\\') != std::string_view::npos;
  }

 private:
  std::vector<bool>& backslash_;
};

}  // namespace
}  // namespace check

TCheckSummary CheckArchive(const std::string& path, const TCheckOptions& options,
                           TFindingSink& sink) {
  TUnZipper reader;
  std::vector<bool> backslash;
  check::TNameObserver observer(backslash);
  reader.SetFileName(path);
  reader.SetObserver(&observer);
  reader.Examine();
  // Leaves exactly one flag for each entry: those with no name reported get false, and flags past
  // the count are dropped.
  backslash.resize(static_cast<std::size_t>(reader.Entries().Count()));

  check::TReport report(sink, reader.Entries());
  TFileStream stream(path, TFileOpenMode::fmOpenReadShareDenyWrite);
  check::TContext context{reader, options, report, stream, std::move(backslash), {}};
  report.Summary().entries = reader.Entries().Count();
  check::CheckEntryFields(context);
  check::CheckDuplicates(context);
  check::CheckLayout(context);
  check::CheckEndRecords(context);
  return report.Summary();
}

}  // namespace fendrel
