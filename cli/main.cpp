// fendrel-list: the desktop program's listing on standard output, for scripts and measuring,
// with a long form, JSON Lines and NUL-ended names beside it.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/archive_check.h"
#include "cli/check_forms.h"
#include "cli/check_sarif.h"
#include "cli/forms.h"
#include "cli/output.h"
#include "platform/console.h"
#include "platform/exceptions.h"
#include "shell/archive_stream.h"
#include "shell/listing.h"
#include "zip/code_pages.h"

namespace {

using namespace fendrel;
using namespace fendrel::cli;

constexpr const char* kUsage =
    "Usage: fendrel-list [-l | --json | -0] [--raw] [--code-page CP] [--] ARCHIVE...\n"
    "       fendrel-list --check [--fast] [--json | --sarif] [--raw] [--max-ratio N]\n"
    "                    [--max-total BYTES] [--code-page CP] [--] ARCHIVE...\n"
    "       fendrel-list --help | --version\n"
    "\n"
    "Lists the entries of each ZIP archive as the Fendrel window does: one line per entry,\n"
    "the archive's path as given, a backslash and the entry's name, then \"Total: \" and the\n"
    "number of entries. Control characters in names and paths are shown as their pictures from\n"
    "Unicode's Control Pictures block (a line feed as U+240A), so that every entry is one line;\n"
    "C1 controls, line separators and bidirectional controls by their code (\"<U+202E>\"), and\n"
    "bytes that are not UTF-8 as U+FFFD.\n"
    "\n"
    "An ARCHIVE that starts with http:// or https:// is read from the web server by range\n"
    "requests, its tail and its central directory only (its path must end in .zip); a user\n"
    "name and password in it are sent to that server and shown nowhere.\n"
    "\n"
    "  -l, --long   one line per entry: size, compressed size, method, CRC-32, date and time\n"
    "               (\"-\" when not a real one), flags (E encrypted, D data descriptor, U UTF-8\n"
    "               name, Z ZIP64), then the name as above; \"Total: N\" with the sums last\n"
    "  --json       JSON Lines: an \"entry\" object for each entry, an \"archive\" object after\n"
    "               them, an \"error\" object for an archive that cannot be read\n"
    "  -0           each name's bytes followed by a NUL, and nothing else (for xargs -0); a\n"
    "               name that holds a NUL is left out and named on standard error (exit 1)\n"
    "  --raw        the names' and paths' bytes as they are, in the plain and long forms\n"
    "  --code-page CP  how names without the UTF-8 flag are read: auto (the default: as\n"
    "               UTF-8 when they all are, otherwise in the legacy code page their\n"
    "               characters fit best), utf-8, or one of 437 720 737 775 850 852 855 857\n"
    "               858 862 866 874 932 936 949 950\n"
    "  --help       this text;  --version  the version\n"
    "\n"
    "  --check      instead of the listing, what each archive hides, from its records alone:\n"
    "               one line per finding, \"SEVERITY ID ARCHIVE\\NAME: message\", then a\n"
    "               summary; with --json, \"finding\" objects and a \"check\" object per archive;\n"
    "               with --sarif, one SARIF 2.1.0 log. When an archive cannot be listed, what\n"
    "               its end records show comes before the error.\n"
    "               Severities: error, warn, info. IDs: path.parent path.absolute\n"
    "               path.backslash path.reserved path.windows-char name.nul name.control\n"
    "               name.bidi dup.exact dup.path dup.case dup.nfc dup.lookalike\n"
    "               name.local-mismatch name.upath-mismatch name.upath-ignored name.codepage\n"
    "               name.codepage-ambiguous header.local-fields header.local-sizes\n"
    "               header.local-encryption header.descriptor-fields header.zip64-twice\n"
    "               layout.overlap layout.past-cd layout.past-eof layout.prefix layout.gap\n"
    "               layout.trailing layout.directory-moved eocd.ambiguous eocd.cd-size\n"
    "               eocd.counts eocd.found eocd.zip64-missing eocd.zip64-locator\n"
    "               comment.records size.impossible size.ratio type.symlink type.folder-data\n"
    "               type.encrypted\n"
    "  --fast       check the central directory and the end of the file only, not the local\n"
    "               headers\n"
    "  --max-ratio N      warn of an entry that declares more than N times its stored size\n"
    "                     (100)\n"
    "  --max-total BYTES  warn of an archive whose entries declare more in all (4294967296)\n"
    "\n"
    "An archive that cannot be read is reported on standard error and the next one is\n"
    "listed; the exit status is 1 if any failed or the listing could not be written, 2 on\n"
    "wrong usage. With --check it is also 1 when any archive has an error finding.\n";

enum class TForm { kPlain, kLong, kJson, kNul };

// A whole number for an option, or nothing when it is not one.
std::optional<std::uint64_t> Count(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

enum class TCheckOutput { kLines, kJson, kSarif };

// A file is opened by the check itself; an address's stream is opened here.
TCheckSummary CheckArchiveAt(const TArchivePath& archive, const TCheckOptions& options,
                             TFindingSink& sink) {
  if (!archive.IsWeb()) return CheckArchive(archive.Text(), options, sink);
  const std::unique_ptr<TStream> stream = OpenArchiveStream(archive, nullptr);
  // The check's messages name the archive: an address's user info stays out of them.
  return CheckArchive(*stream, archive.Shown(), options, sink);
}

int Check(const std::vector<TArchivePath>& archives, const TCheckOptions& options,
          TCheckOutput kind, bool raw) {
  TListingOutput output;
  std::unique_ptr<TCheckForm> form;
  switch (kind) {
    case TCheckOutput::kLines:
      form = std::make_unique<TCheckLines>(output, raw);
      break;
    case TCheckOutput::kJson:
      form = std::make_unique<TCheckJson>(output);
      break;
    case TCheckOutput::kSarif:
      form = std::make_unique<TCheckSarif>(output);
      break;
  }
  int status = 0;
  for (const TArchivePath& archive : archives) {
    form->Start(archive);
    try {
      const TCheckSummary summary = CheckArchiveAt(archive, options, *form);
      form->Summary(summary);
      if (summary.errors > 0) status = 1;
    } catch (const Exception& e) {
      status = 1;
      form->Failed(e.Message());
      if (!form->Written() || !output.Finish()) return 1;
      std::fprintf(stderr, "%s\n", VisibleText(e.Message()).c_str());
    }
    if (!form->Written()) return 1;
  }
  form->Finish();
  if (!form->Written()) return 1;
  return output.Finish() ? status : 1;
}

// auto, utf-8 or a legacy code page's number; nothing when it is none of them.
std::optional<int> CodePageSetting(const std::string& text) {
  if (text == "auto") return 0;
  if (text == "utf-8" || text == "utf8" || text == "65001") return kCodePageUtf8;
  const std::optional<std::uint64_t> number = Count(text);
  if (number && *number < 100000 && IsLegacyCodePage(static_cast<int>(*number)))
    return static_cast<int>(*number);
  return std::nullopt;
}

int WrongUsage(const std::string& why) {
  std::fprintf(stderr, "fendrel-list: %s\n\n%s", VisibleText(why).c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = os::Utf8Arguments(argc, argv);
  std::vector<TArchivePath> archives;
  bool optionsEnded = false;
  bool raw = false;
  TForm form = TForm::kPlain;
  bool check = false;
  bool fast = false;
  bool sarif = false;
  TCheckOptions checkOptions;
  int codePage = 0;
  auto choose = [&form](TForm chosen) {
    const bool clash = form != TForm::kPlain && form != chosen;
    form = chosen;
    return !clash;
  };
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      archives.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    } else if (arg == "--version") {
      std::printf("fendrel-list %s\n", FENDREL_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    } else if (arg == "--raw") {
      raw = true;
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--fast") {
      fast = true;
    } else if (arg == "--sarif") {
      sarif = true;
    } else if (arg.starts_with("--max-ratio") || arg.starts_with("--max-total")) {
      const std::string name = arg.substr(0, 11);
      std::string value;
      if (arg.size() > 11 && arg[11] == '=')
        value = arg.substr(12);
      else if (arg.size() == 11 && i + 1 < args.size())
        value = args[++i];
      else if (arg.size() != 11)
        return WrongUsage("unknown option " + arg);
      const std::optional<std::uint64_t> number = Count(value);
      if (!number || (name == "--max-ratio" && *number == 0))
        return WrongUsage(name + " needs a whole number above 0, not \"" + value + "\"");
      if (name == "--max-ratio")
        checkOptions.maxRatio = static_cast<double>(*number);
      else
        checkOptions.maxTotal = *number;
    } else if (arg == "--code-page" || arg.starts_with("--code-page=")) {
      std::string value;
      if (arg.size() > 11)
        value = arg.substr(12);
      else if (i + 1 < args.size())
        value = args[++i];
      const std::optional<int> setting = CodePageSetting(value);
      if (!setting)
        return WrongUsage("--code-page takes auto, utf-8 or a code page from the list, not \"" +
                          value + "\"");
      codePage = *setting;
      checkOptions.codePage = *setting;
    } else if (arg == "-l" || arg == "--long" || arg == "--json" || arg == "-0") {
      const TForm chosen = arg == "--json" ? TForm::kJson
                           : arg == "-0"   ? TForm::kNul
                                           : TForm::kLong;
      if (!choose(chosen)) return WrongUsage("choose one of -l, --json and -0");
    } else {
      return WrongUsage("unknown option " + arg);
    }
  }
  if (archives.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!check && fast) return WrongUsage("--fast goes with --check");
  if (!check && sarif) return WrongUsage("--sarif goes with --check");
  if (sarif && form != TForm::kPlain)
    return WrongUsage("--sarif goes with none of -l, --json and -0");
  if (check && (form == TForm::kLong || form == TForm::kNul))
    return WrongUsage("--check goes with --json alone of -l, --json and -0");

  os::SetStdoutBinary();
  if (check) {
    checkOptions.deep = !fast;
    return Check(archives, checkOptions,
                 sarif                  ? TCheckOutput::kSarif
                 : form == TForm::kJson ? TCheckOutput::kJson
                                        : TCheckOutput::kLines,
                 raw);
  }
  TListingOutput output;
  std::unique_ptr<TListingSink> sink;
  TJsonLines* json = nullptr;
  TNulNames* nulNames = nullptr;
  switch (form) {
    case TForm::kPlain:
      sink = std::make_unique<TPlainLines>(output, raw);
      break;
    case TForm::kLong:
      sink = std::make_unique<TLongLines>(output, raw);
      break;
    case TForm::kJson:
      sink = std::make_unique<TJsonLines>(output);
      json = static_cast<TJsonLines*>(sink.get());
      break;
    case TForm::kNul:
      sink = std::make_unique<TNulNames>(output);
      nulNames = static_cast<TNulNames*>(sink.get());
      break;
  }
  int status = 0;
  for (const TArchivePath& archive : archives) {
    try {
      if (!ListArchive(archive, *sink, codePage)) return 1;
    } catch (const Exception& e) {
      if (json && !json->Error(archive.Shown(), e.Message())) return 1;
      if (!output.Finish()) return 1;
      // The message may hold the archive's path: its control characters are shown too.
      std::fprintf(stderr, "%s\n", VisibleText(e.Message()).c_str());
      status = 1;
    }
  }
  if (nulNames && nulNames->LeftOut()) status = 1;
  return output.Finish() ? status : 1;
}
