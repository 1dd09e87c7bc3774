/*
 * Turns the findings and totals of an archive check into text lines or JSON objects. Each Finding
 * or Summary first asks Written(), then appends to the output's shared buffer and calls Added(),
 * which remembers a failure, so later records are dropped once the output has failed. The archive
 * path set by Start() is used in all of them, so Start() must come before an archive's first
 * finding.
 */
#include "cli/check_forms.h"

#include "cli/forms.h"
#include "cli/json.h"
#include "listing/listing.h"

namespace fendrel::cli {
namespace {

std::string Counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string TCheckForm::ArchiveNamed() const {
  // For a.zip with b.zip inside it, this gives a.zip\b.zip; with no inner archive it is the path
  // alone.
  std::string named(ArchivePath());
  for (const std::string& container : Within()) named += '\\' + container;
  return named;
}

void TCheckForm::TellInnerFailure(std::string_view message) {
  ReportInnerFailure(output_, ArchivePath(), Within(), message);
}

void TCheckLines::Finding(const TFinding& finding) {
  if (!Written()) return;
  std::string& out = Buffer();
  out += SeverityName(finding.severity);
  out += ' ';
  out += finding.id;
  out += ' ';
  // A negative entry marks a finding on the archive as a whole, which has no entry name to show.
  if (finding.entry >= 0)
    AppendListingLine(out, ArchivePath(), Within(), finding.name, raw_);
  else if (raw_)
    out += ArchiveNamed();
  else
    AppendVisible(out, ArchiveNamed());
  out += ": ";
  // The message may quote names: what would hide in them is shown as in the names themselves.
  if (raw_)
    out += finding.message;
  else
    AppendVisible(out, finding.message);
  out += '\n';
  Added();
}

void TCheckLines::Summary(const TCheckSummary& summary) {
  if (!Written()) return;
  std::string& out = Buffer();
  // The summary names the outer path alone, without the inner archives.
  if (raw_)
    out += ArchivePath();
  else
    AppendVisible(out, ArchivePath());
  out += ": " + Counted(summary.entries, "entry", "entries") + " checked, " +
         Counted(summary.errors, "error", "errors") + ", " +
         Counted(summary.warnings, "warning", "warnings") + ", " +
         Counted(summary.infos, "note", "notes") + "\n";
  Added();
}

void TCheckJson::Finding(const TFinding& finding) {
  if (!Written()) return;
  std::string& out = Buffer();
  TJsonObject object(out, "finding");
  object.String("archive", ArchivePath());
  if (!Within().empty()) object.Strings("within", Within());
  if (finding.entry >= 0)
    object.Number("entry", static_cast<std::uint64_t>(finding.entry)).String("name", finding.name);
  else
    object.Plain("entry", {}).Plain("name", {});
  object.Plain("id", finding.id)
      .Plain("severity", SeverityName(finding.severity))
      .String("message", finding.message)
      .End();
  Added();
}

void TCheckJson::Summary(const TCheckSummary& summary) {
  if (!Written()) return;
  // Notes are not counted in this object, though the text summary has them.
  TJsonObject(Buffer(), "check")
      .String("archive", ArchivePath())
      .Number("entries", static_cast<std::uint64_t>(summary.entries))
      .Number("errors", static_cast<std::uint64_t>(summary.errors))
      .Number("warnings", static_cast<std::uint64_t>(summary.warnings))
      .End();
  Added();
}

void TCheckJson::TellInnerFailure(std::string_view message) {
  // This runs before the Written() test, so the failure is still reported as a diagnostic when the
  // JSON output has already failed.
  TCheckForm::TellInnerFailure(message);
  if (!Written()) return;
  TJsonObject(Buffer(), "error")
      .String("archive", ArchivePath())
      .Strings("within", Within())
      .String("message", message)
      .End();
  Added();
}

void TCheckJson::Failed(std::string_view message, std::string_view reason) {
  if (!Written()) return;
  TJsonObject object(Buffer(), "error");
  object.String("archive", ArchivePath()).String("message", message);
  // An empty reason leaves the key out altogether.
  if (!reason.empty()) object.String("reason", reason);
  object.End();
  Added();
}

}  // namespace fendrel::cli
