#include "check/archive_check.h"

#include <algorithm>
#include <exception>
#include <new>
#include <thread>
#include <vector>

#include "check/finding_rules.h"
#include "check/report.h"
#include "names/code_pages.h"
#include "platform/exceptions.h"
#include "platform/messages.h"
#include "text/format.h"
#include "zip/crc32.h"
#include "zip/little_endian.h"
#include "zip/records.h"
#include "zip/unzipper.h"

namespace fendrel {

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

void TReport::Entry(const TFindingRule& rule, TSeverity severity, int index, std::string message) {
  Tell(TFinding{severity, rule.id, index, entries_[index].ArchiveFileName(), std::move(message)});
}

void TReport::Archive(const TFindingRule& rule, std::string message) {
  Tell(TFinding{rule.severity, rule.id, -1, {}, std::move(message)});
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

std::string MagicName(std::string_view head) {
  auto starts = [head](std::string_view magic) { return head.substr(0, magic.size()) == magic; };
  if (starts("MZ")) return "a Windows program (\"MZ\")";
  if (starts("\x7F"
             "ELF"))
    return "an ELF program (\"\\x7FELF\")";
  if (starts("#!")) return "a script (\"#!\")";
  if (starts("%PDF")) return "a PDF document (\"%PDF\")";
  if (starts("PK\x03\x04")) return "a local header of another entry (\"PK\\x03\\x04\")";
  if (starts("PK")) return "ZIP records (\"PK\")";
  return {};
}

void JudgeBackslashesAsRead(const TUnZipper& reader, std::vector<bool>& backslash) {
  if (!IsLegacyCodePage(reader.CodePage())) return;
  const TFullZipFileEntries& entries = reader.Entries();
  for (int i = 0; i < entries.Count(); ++i) {
    const std::string_view stored = entries[i].StoredName();
    // A "\\" byte may be the second byte of a character; only a character "\\" counts.
    if (stored.data() != entries[i].ArchiveFileName().data() &&
        backslash[static_cast<std::size_t>(i)])
      backslash[static_cast<std::size_t>(i)] =
          DecodedIn(reader.CodePage(), stored).find('\\') != std::string::npos;
  }
}

void ReportCodePage(const TUnZipper& reader, TReport& report) {
  const int codePage = reader.CodePage();
  if (!IsLegacyCodePage(codePage)) return;
  report.Archive(rules::kNameCodepage, "the names without the UTF-8 flag are read in code page " +
                                           std::to_string(codePage) + " (" +
                                           std::string(CodePageLanguage(codePage)) + ")");
  const int rival = reader.CodePageRival();
  if (rival == 0) return;
  // The first name the two pages read differently, as the other page reads it.
  const TFullZipFileEntries& entries = reader.Entries();
  std::string example;
  for (int i = 0; i < entries.Count() && example.empty(); ++i) {
    const std::string_view stored = entries[i].StoredName();
    if (stored.data() == entries[i].ArchiveFileName().data()) continue;
    std::string other = DecodedIn(rival, stored);
    if (other != DecodedIn(codePage, stored)) example = std::move(other);
  }
  report.Archive(rules::kNameCodepageAmbiguous,
                 "the names read as plausibly in code page " + std::to_string(rival) + " (" +
                     std::string(CodePageLanguage(rival)) + "), as " + Quoted(example) +
                     " for one: a reader that takes that page lists other names");
}

namespace {

class TNameObserver : public TDirectoryObserver {
 public:
  TNameObserver(std::vector<bool>& backslash, std::vector<TIgnoredUnicodePath>& ignored)
      : backslash_(backslash), ignored_(ignored) {}
  void StoredName(int index, std::string_view name) override {
    const auto at = static_cast<std::size_t>(index);
    if (at >= backslash_.size()) backslash_.resize(std::max(at + 1, 2 * backslash_.size()));
    backslash_[at] = name.find('\\') != std::string_view::npos;
  }
  void ExtraArea(int index, std::string_view storedName, std::string_view area) override {
    ForEachExtraBlock(
        reinterpret_cast<const std::uint8_t*>(area.data()), area.size(),
        [&](std::uint16_t id, const std::uint8_t* data, std::size_t size) {
          if (id == ExtraFieldHeader::kUnicodePathId && size >= UnicodePathExtraField::kFixedSize)
            Note(index, storedName, data, size);
        });
  }

 private:
  void Note(int index, std::string_view storedName, const std::uint8_t* data, std::size_t size) {
    const std::uint8_t version = data[UnicodePathExtraField::kOffVersion];
    std::string why;
    if (version != UnicodePathExtraField::kVersion)
      why = "of version " + std::to_string(version);
    else if (le::U32(data + UnicodePathExtraField::kOffNameCrc32) != Crc32OfString(storedName))
      why = "whose CRC is not the stored name's";
    else
      return;
    const auto* name = reinterpret_cast<const char*>(data + UnicodePathExtraField::kOffName);
    ignored_.push_back(
        {index, std::string(name, size - UnicodePathExtraField::kFixedSize), std::move(why)});
  }
  std::vector<bool>& backslash_;
  std::vector<TIgnoredUnicodePath>& ignored_;
};

}  // namespace
}  // namespace check

namespace check {
namespace {

// Below this, starting a thread costs more than the keys it would make.
constexpr int kEntriesForSecondCore = 4096;

TCheckSummary CheckStream(TStream& stream, const std::string& name, const TCheckOptions& options,
                          TFindingSink& sink) {
  TUnZipper reader;
  std::vector<bool> backslash;
  std::vector<check::TIgnoredUnicodePath> ignored;
  check::TNameObserver observer(backslash, ignored);
  reader.SetFileName(name);
  reader.SetObserver(&observer);
  reader.SetCodePage(options.codePage);
  // The check keeps the whole directory: the system's clearing of its memory is done on the
  // other core meanwhile.
  reader.Entries().MakeStorageAhead();
  // One opening for the reader and the check: an archive on a web server is asked for its
  // tail and directory once.
  try {
    reader.Examine(stream);
  } catch (const ERemoteError&) {
    // The server failed, not the archive: there are no records to tell of.
    throw;
  } catch (const Exception&) {
    // What the records show goes first; the error, raised again, stays as it was.
    try {
      const TFullZipFileEntries none;
      check::TReport report(sink, none);
      check::ExplainFailedExamination(stream, report);
    } catch (const Exception&) {
    }
    throw;
  }
  backslash.resize(static_cast<std::size_t>(reader.Entries().Count()));
  check::JudgeBackslashesAsRead(reader, backslash);

  check::TReport report(sink, reader.Entries());
  check::ReportCodePage(reader, report);
  check::TContext context{
      reader, options, report, stream, std::move(backslash), {}, std::move(ignored), {}, {}};
  report.Summary().entries = reader.Entries().Count();
  if (reader.Entries().Count() < kEntriesForSecondCore) {
    check::CheckEntryFields(context);
    context.places = check::KeyedPlaces(reader.Entries());
  } else {
    // The duplicates' keys come from the names alone: they are made on a second core while the
    // entries' own fields are checked. Findings are still told in the same order.
    std::vector<check::TPlace> places;
    std::exception_ptr failure;
    {
      const std::jthread keys([&] {
        try {
          places = check::KeyedPlaces(reader.Entries());
        } catch (...) {
          failure = std::current_exception();
        }
      });
      check::CheckEntryFields(context);
    }
    if (failure) std::rethrow_exception(failure);
    context.places = std::move(places);
  }
  check::CheckDuplicates(context);
  check::CheckLayout(context);
  check::CheckEndRecords(context);
  return report.Summary();
}

}  // namespace
}  // namespace check

TCheckSummary CheckArchive(TStream& stream, const std::string& name, const TCheckOptions& options,
                           TFindingSink& sink) {
  try {
    return check::CheckStream(stream, name, options, sink);
  } catch (const std::bad_alloc&) {
    // Said as the archive's failure, not the library's "std::bad_alloc" or an abort.
    throw EOutOfMemory(Format(kSOutOfMemoryArchiveEx, {name}));
  }
}

}  // namespace fendrel
