// fendrel-list: the desktop program's listing on standard output, for scripts and measuring,
// with a long form, JSON Lines and NUL-ended names beside it.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/archive_list.h"
#include "cli/check_forms.h"
#include "cli/check_sarif.h"
#include "cli/forms.h"
#include "cli/options.h"
#include "cli/ordered_runs.h"
#include "cli/output.h"
#include "listing/archive_check_at.h"
#include "listing/listing.h"
#include "names/code_pages.h"
#include "platform/console.h"
#include "platform/exceptions.h"
#include "platform/os_error.h"

namespace {

using namespace fendrel;
using namespace fendrel::cli;

// kPlain also means that no form was asked for, which main relies on to find clashing options.
enum class TForm { kPlain, kLong, kJson, kNul };

// A whole number for an option, or nothing when it is not one.
std::optional<std::uint64_t> Count(const std::string& text) {
  // The whole text must be digits: from_chars takes no space or sign here, "12x" stops before the
  // end, and a number beyond 64 bits is an error.
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

// The system's reason for a failure to open an archive, which the reader's message leaves out
// (the window's dialog shows that message as it is); empty for any other failure.
std::string ReasonOf(const Exception& failure) {
  const auto* open = dynamic_cast<const EFOpenError*>(&failure);
  if (!open || open->OsError() == 0) return {};
  std::string reason = os::SystemErrorMessage(open->OsError());
  while (!reason.empty() &&
         (reason.back() == '.' || reason.back() == '\n' || reason.back() == '\r'))
    reason.pop_back();
  return reason;
}

// A failure's line on standard error: the program's name and the reason where a file could not
// be opened, as for a failure to write.
std::string Diagnosed(const Exception& failure) {
  const std::string reason = ReasonOf(failure);
  if (reason.empty()) return VisibleText(failure.Message());
  return "fendrel-list: " + VisibleText(failure.Message()) + ": " + VisibleText(reason);
}

enum class TCheckOutput { kLines, kJson, kSarif };

// One archive's check in its form: 0, 1 when it fails the run (an error finding, a warning
// with --fail-on warn, an archive or an inner one that could not be read), -1 when the output
// failed.
int CheckOne(const TArchivePath& archive, TCheckForm& form, const TCheckOptions& options,
             bool failOnWarnings, TNesting nesting) {
  int status = 0;
  form.Start(archive);
  try {
    const TCheckSummary summary = CheckArchiveAt(archive, options, form, nesting);
    form.Summary(summary);
    if (summary.errors > 0 || (failOnWarnings && summary.warnings > 0)) status = 1;
  } catch (const Exception& e) {
    status = 1;
    form.Failed(e.Message(), ReasonOf(e));
    if (form.Written()) form.Output().Diagnostic(Diagnosed(e));
  }
  if (form.InnerFailures() > 0) status = 1;
  return form.Written() && form.Output().Flush() ? status : -1;
}

int Check(const std::vector<TArchivePath>& archives, const TCheckOptions& options,
          TCheckOutput kind, bool raw, bool failOnWarnings, TNesting nesting) {
  TListingOutput output;
  // A SARIF log is one document for all the archives: its results are joined by commas, and
  // the notifications of the archives that could not be read gathered for its end.
  std::vector<std::string> notifications(archives.size());
  std::string gathered;
  if (kind == TCheckOutput::kSarif) StartSarifLog(output);
  const int status = RunInOrder(
      archives, output,
      [&](std::size_t index, const TArchivePath& archive, TOutput& out) {
        std::unique_ptr<TCheckForm> form;
        switch (kind) {
          case TCheckOutput::kLines:
            form = std::make_unique<TCheckLines>(out, raw);
            break;
          case TCheckOutput::kJson:
            form = std::make_unique<TCheckJson>(out);
            break;
          case TCheckOutput::kSarif:
            form = std::make_unique<TCheckSarif>(out);
            break;
        }
        const int checked = CheckOne(archive, *form, options, failOnWarnings, nesting);
        if (kind == TCheckOutput::kSarif)
          notifications[index] = static_cast<TCheckSarif&>(*form).Notifications();
        return checked;
      },
      [&](std::size_t index) {
        if (notifications[index].empty()) return;
        if (!gathered.empty()) gathered += ',';
        gathered += notifications[index];
      },
      kind == TCheckOutput::kSarif ? "," : "");
  if (status < 0) return 1;
  if (kind == TCheckOutput::kSarif && !FinishSarifLog(output, gathered)) return 1;
  return output.Finish() ? status : 1;
}

// One archive's listing in its form: 0, 1 when it or an inner archive could not be read or a
// name was left out, -1 when the output failed.
int ListOne(const TArchivePath& archive, TOutput& out, TForm form, bool raw, int codePage,
            TNesting nesting) {
  std::unique_ptr<TListingSink> sink;
  TJsonLines* json = nullptr;
  TNulNames* nulNames = nullptr;
  switch (form) {
    case TForm::kPlain:
      sink = std::make_unique<TPlainLines>(out, raw);
      break;
    case TForm::kLong:
      sink = std::make_unique<TLongLines>(out, raw);
      break;
    case TForm::kJson:
      sink = std::make_unique<TJsonLines>(out);
      json = static_cast<TJsonLines*>(sink.get());
      break;
    case TForm::kNul:
      sink = std::make_unique<TNulNames>(out);
      nulNames = static_cast<TNulNames*>(sink.get());
      break;
  }
  int status = 0;
  try {
    if (!ListArchive(archive, *sink, codePage, nullptr, nesting)) return -1;
  } catch (const Exception& e) {
    if (json && !json->Error(archive.Shown(), e.Message(), ReasonOf(e))) return -1;
    // The message may hold the archive's path: its control characters are shown too.
    out.Diagnostic(Diagnosed(e));
    status = 1;
  }
  if (nulNames && nulNames->LeftOut()) status = 1;
  if (sink->InnerFailures() > 0) status = 1;
  return out.Flush() ? status : -1;
}

// auto, utf-8 or a legacy code page by any of its names; nothing when it is none of them.
std::optional<int> CodePageSetting(const std::string& text) {
  if (text == "auto") return 0;
  const int codePage = CodePageNamed(text);
  if (codePage == 0) return std::nullopt;
  return codePage;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

// One line that says what was wrong, and where the help is, as coreutils and curl have it.
int WrongUsage(const std::string& why) {
  std::fprintf(stderr, "fendrel-list: %s\nTry 'fendrel-list --help' for more information.\n",
               VisibleText(why).c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = os::Utf8Arguments(argc, argv);
  os::SetStandardStreamsBinary();
  std::vector<TArchivePath> archives;
  bool optionsEnded = false;
  bool raw = false;
  TForm form = TForm::kPlain;
  bool check = false;
  bool fast = false;
  bool sarif = false;
  bool failOnWarnings = false;
  bool failOnGiven = false;
  TNesting nesting = TNesting::kNone;
  // --files-from's files, each at its place among the archives.
  struct TListFile {
    std::string file;
    std::size_t at;
  };
  std::vector<TListFile> listFiles;
  bool nulEnded = false;
  TCheckOptions checkOptions;
  int codePage = 0;
  auto choose = [&form](TForm chosen) {
    const bool clash = form != TForm::kPlain && form != chosen;
    form = chosen;
    return !clash;
  };
  for (std::size_t i = 1; i < args.size();) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      archives.emplace_back(arg);
      ++i;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      ++i;
      continue;
    }
    const std::optional<TGivenOption> given = FindOption(args, i);
    if (!given) return WrongUsage("unknown option " + arg);
    const std::string value = given->value.value_or("");
    switch (given->option->id) {
      case TOptionId::kHelp:
        std::fputs(UsageText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
      case TOptionId::kVersion:
        std::printf("fendrel-list %s\n", FENDREL_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
      case TOptionId::kRaw:
        raw = true;
        break;
      case TOptionId::kNested:
        nesting = TNesting::kInnerArchives;
        break;
      case TOptionId::kFilesFrom:
        listFiles.push_back({value, archives.size()});
        break;
      case TOptionId::kNull:
        nulEnded = true;
        break;
      case TOptionId::kCheck:
        check = true;
        break;
      case TOptionId::kFast:
        fast = true;
        break;
      case TOptionId::kSarif:
        sarif = true;
        break;
      case TOptionId::kMaxRatio:
      case TOptionId::kMaxTotal: {
        const bool ratio = given->option->id == TOptionId::kMaxRatio;
        const std::string name(given->option->longName);
        const std::optional<std::uint64_t> number = Count(value);
        if (!number || (ratio && *number == 0))
          return WrongUsage(name + " needs a whole number above 0, not " + Quoted(value));
        if (ratio)
          checkOptions.maxRatio = static_cast<double>(*number);
        else
          checkOptions.maxTotal = *number;
        break;
      }
      case TOptionId::kCodePage: {
        const std::optional<int> setting = CodePageSetting(value);
        if (!setting)
          return WrongUsage("--code-page takes auto, utf-8 or a code page from the list, not " +
                            Quoted(value));
        codePage = *setting;
        checkOptions.codePage = *setting;
        break;
      }
      case TOptionId::kFailOn:
        if (value != "error" && value != "warn" && value != "warning")
          return WrongUsage("--fail-on takes error or warn, not " + Quoted(value));
        failOnWarnings = value != "error";
        failOnGiven = true;
        break;
      case TOptionId::kLong:
      case TOptionId::kJson:
      case TOptionId::kNul: {
        const TOptionId id = given->option->id;
        const TForm chosen = id == TOptionId::kJson  ? TForm::kJson
                             : id == TOptionId::kNul ? TForm::kNul
                                                     : TForm::kLong;
        if (!choose(chosen)) return WrongUsage("choose one of -l, --json and -0");
        break;
      }
    }
  }
  if (nulEnded && listFiles.empty()) return WrongUsage("--null goes with --files-from");
  if (archives.empty() && listFiles.empty()) return WrongUsage("no archive given");
  // The lists' archives, each list's at its place: from the last, so that the places hold.
  for (auto list = listFiles.rbegin(); list != listFiles.rend(); ++list) {
    std::vector<std::string> names;
    try {
      names = ReadArchiveList(list->file, nulEnded);
    } catch (const Exception& e) {
      const std::string reason = ReasonOf(e);
      std::fprintf(stderr, "fendrel-list: --files-from %s: %s%s%s\n",
                   VisibleText(list->file).c_str(), VisibleText(e.Message()).c_str(),
                   reason.empty() ? "" : ": ", VisibleText(reason).c_str());
      return 1;
    }
    std::vector<TArchivePath> listed;
    listed.reserve(names.size());
    for (std::string& name : names) listed.emplace_back(std::move(name));
    archives.insert(archives.begin() + static_cast<std::ptrdiff_t>(list->at),
                    std::make_move_iterator(listed.begin()), std::make_move_iterator(listed.end()));
  }
  if (!check && fast) return WrongUsage("--fast goes with --check");
  if (!check && sarif) return WrongUsage("--sarif goes with --check");
  if (!check && failOnGiven) return WrongUsage("--fail-on goes with --check");
  if (sarif && form != TForm::kPlain)
    return WrongUsage("--sarif goes with none of -l, --json and -0");
  if (check && (form == TForm::kLong || form == TForm::kNul))
    return WrongUsage("--check goes with --json alone of -l, --json and -0");

  if (check) {
    checkOptions.deep = !fast;
    return Check(archives, checkOptions,
                 sarif                  ? TCheckOutput::kSarif
                 : form == TForm::kJson ? TCheckOutput::kJson
                                        : TCheckOutput::kLines,
                 raw, failOnWarnings, nesting);
  }
  TListingOutput output;
  const int status =
      RunInOrder(archives, output, [&](std::size_t, const TArchivePath& archive, TOutput& out) {
        return ListOne(archive, out, form, raw, codePage, nesting);
      });
  if (status < 0) return 1;
  return output.Finish() ? status : 1;
}
