#include "check/archive_check.h"

#include <algorithm>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "check/finding_rules.h"
#include "check/report.h"
#include "names/code_pages.h"
#include "platform/exceptions.h"
#include "platform/messages.h"
#include "platform/os_memory.h"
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
  const std::string_view name = names_ ? names_->NameOf(index) : std::string_view();
  Tell(TFinding{severity, rule.id, index, name, std::move(message)});
}

void TReport::Named(const TFindingRule& rule, int index, std::string_view name,
                    std::string message) {
  Tell(TFinding{rule.severity, rule.id, index, name, std::move(message)});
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

// A head shorter than a signature simply fails to match, because substr cuts at the end of the
// text. The longer PK signature is tried before the bare "PK", which would otherwise take it. An
// empty result means no signature matched.
std::string MagicName(std::string_view head) {
  auto starts = [head](std::string_view magic) { return head.substr(0, magic.size()) == magic; };
  if (starts("MZ")) return "a Windows program (\"MZ\")";
  // The literal is in two pieces because a hex escape takes every hex digit after it: the E of ELF
  // would become part of the number.
  if (starts("\x7F"
             "ELF"))
    return "an ELF program (\"\\x7FELF\")";
  if (starts("#!")) return "a script (\"#!\")";
  if (starts("%PDF")) return "a PDF document (\"%PDF\")";
  if (starts("PK\x03\x04")) return "a local header of another entry (\"PK\\x03\\x04\")";
  if (starts("PK")) return "ZIP records (\"PK\")";
  return {};
}

void ReportCodePage(const TUnZipper& reader, const std::string& example, TReport& report) {
  const int codePage = reader.CodePage();
  if (!IsLegacyCodePage(codePage)) return;
  report.Archive(rules::kNameCodepage, "the names without the UTF-8 flag are read in code page " +
                                           std::to_string(codePage) + " (" +
                                           std::string(CodePageLanguage(codePage)) + ")");
  const int rival = reader.CodePageRival();
  if (rival == 0) return;
  report.Archive(rules::kNameCodepageAmbiguous,
                 "the names read as plausibly in code page " + std::to_string(rival) + " (" +
                     std::string(CodePageLanguage(rival)) + ") as in code page " +
                     std::to_string(codePage) + ", as " + Quoted(example) +
                     " for one: a reader that takes that page lists other names");
}

TEntries::TEntries(TUnZipper& reader, TStream& stream)
    : reader_(reader), directory_(stream, kEntriesReadAhead) {}

const TFullZipFileEntry& TEntries::Read(TSlot& slot, int index) {
  if (index == walkedIndex_ && walked_) return *walked_;
  if (slot.index != index || !slot.entry) {
    slot.index = -1;
    slot.entry = &reader_.EntryAgain(
        directory_, static_cast<std::int64_t>(records_->Header(static_cast<std::size_t>(index))),
        index, slot.entries);
    slot.index = index;
  }
  return *slot.entry;
}

const TFullZipFileEntry& TEntries::At(int index) {
  return Read(rule_, index);
}

std::string_view TEntries::NameOf(int index) {
  return Read(named_, index).ArchiveFileName();
}

namespace {

// What the walk learns of the header of the entry it is at before the entry is made: whether
// its stored name has "\", and a Unicode path field that the reader leaves aside.
class TNameObserver : public TDirectoryObserver {
 public:
  struct TIgnored {
    std::string name;
    std::string why;
  };
  void StoredName(int index, std::string_view name) override {
    index_ = index;
    backslash_ = name.find('\\') != std::string_view::npos;
    ignored_.clear();
  }
  void ExtraArea(int index, std::string_view storedName, std::string_view area) override {
    if (index != index_) return;
    ForEachExtraBlock(
        reinterpret_cast<const std::uint8_t*>(area.data()), area.size(),
        [&](std::uint16_t id, const std::uint8_t* data, std::size_t size) {
          if (id == ExtraFieldHeader::kUnicodePathId && size >= UnicodePathExtraField::kFixedSize)
            Note(storedName, data, size);
        });
  }
  // Of the entry the walk is at.
  bool Backslash(int index) const { return index == index_ && backslash_; }
  const std::vector<TIgnored>& Ignored(int index) const {
    static const std::vector<TIgnored> none;
    return index == index_ ? ignored_ : none;
  }

 private:
  void Note(std::string_view storedName, const std::uint8_t* data, std::size_t size) {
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
        {std::string(name, size - UnicodePathExtraField::kFixedSize), std::move(why)});
  }
  int index_ = -1;
  bool backslash_ = false;
  std::vector<TIgnored> ignored_;
};

// The first name that the code page and its rival read differently, as the rival reads it:
// name.codepage-ambiguous's example, found before the findings of any entry are told.
class TExampleSeeker : public TEntryVisitor {
 public:
  explicit TExampleSeeker(const TUnZipper& reader) : reader_(reader) {}
  bool Entry(int, const TFullZipFileEntry& entry) override {
    const std::string_view stored = entry.StoredName();
    if (stored.data() == entry.ArchiveFileName().data()) return true;
    std::string other = DecodedIn(reader_.CodePageRival(), stored);
    if (other == DecodedIn(reader_.CodePage(), stored)) return true;
    example = std::move(other);
    return false;
  }
  std::string example;

 private:
  const TUnZipper& reader_;
};

// Below this, a thread costs more than the pages it would clear.
constexpr std::size_t kEntriesForBlocksAhead = 1 << 16;

// Each entry once, as the directory holds it: its own findings now, what the rules of many
// entries need kept for after the walk.
class TCheckWalk : public TEntryVisitor {
 public:
  TCheckWalk(TContext& context, const TNameObserver& observer, const std::string* example)
      : c_(context), observer_(observer), example_(example) {}

  void Ready(int entries) override {
    began = true;
    c_.count = entries;
    c_.report.Summary().entries = entries;
    if (!example_ && c_.reader.CodePageRival() != 0) {
      needsExample = true;
      return;
    }
    ReportCodePage(c_.reader, example_ ? *example_ : std::string(), c_.report);
    Reserve(static_cast<std::size_t>(entries));
  }

  bool Entry(int index, const TFullZipFileEntry& entry) override {
    if (needsExample) return false;
    c_.entries.SetWalked(index, &entry);
    // A "\\" byte may be the second byte of a character of a legacy code page; only a
    // character "\\" counts.
    bool backslash = observer_.Backslash(index);
    const std::string_view stored = entry.StoredName();
    if (backslash && IsLegacyCodePage(c_.reader.CodePage()) &&
        stored.data() != entry.ArchiveFileName().data())
      backslash = DecodedIn(c_.reader.CodePage(), stored).find('\\') != std::string::npos;
    for (const TNameObserver::TIgnored& field : observer_.Ignored(index))
      NoteIgnoredUnicodePath(c_, index, entry.ArchiveFileName(), field.name, field.why);
    CheckEntry(c_, index, entry, backslash);
    NoteComment(c_, index, entry);
    c_.entries.SetWalked(-1, nullptr);
    return true;
  }

  bool began = false;
  bool needsExample = false;

 private:
  void Reserve(std::size_t entries) {
    const auto most = static_cast<std::size_t>(c_.memory.Bound() / kKeptPerEntry);
    const std::size_t held = std::min(entries, most);
    c_.places.reserve(held);
    // Many records fill block after block: the next is made on another core meanwhile. The
    // places' pages are given there too, ahead of the walk's writes.
    if (held < kEntriesForBlocksAhead) return;
    c_.records.MakeBlocksAhead();
    const std::size_t placeBytes = held * sizeof(TPlace);
    if (placeBytes < os::kLargeBlockSize) return;
    try {
      c_.placesPopulated = std::jthread(
          [places = c_.places.data(), placeBytes] { os::PopulateLargeBlock(places, placeBytes); });
    } catch (const std::system_error&) {
      // The walk's writes have the pages given then.
    }
  }

  TContext& c_;
  const TNameObserver& observer_;
  const std::string* example_;
};

}  // namespace
}  // namespace check

namespace check {
namespace {

std::string MemoryText(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = 1 << 20;
  return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB"
                           : std::to_string(bytes) + " bytes";
}

TCheckSummary CheckStream(TStream& stream, const std::string& name, const TCheckOptions& options,
                          TFindingSink& sink) {
  TUnZipper reader;
  TNameObserver observer;
  reader.SetFileName(name);
  reader.SetCodePage(options.codePage);
  TEntries entries(reader, stream);
  TReport report(sink, &entries);
  TContext context(reader, options, report, stream, entries);
  entries.SetRecords(&context.records);
  std::string example;
  TCheckWalk walk(context, observer, nullptr);
  // One opening for the reader and the check: an archive on a web server is asked for its
  // tail and directory once.
  try {
    reader.SetObserver(&observer);
    reader.ExamineEach(stream, walk);
    if (walk.needsExample) {
      // Two pages read the names alike well: the finding that says so comes first and names
      // an example, which the walk then finds before it tells anything else.
      reader.SetObserver(nullptr);
      TExampleSeeker seeker(reader);
      reader.ExamineEach(stream, seeker);
      example = std::move(seeker.example);
      reader.SetObserver(&observer);
      TCheckWalk again(context, observer, &example);
      reader.ExamineEach(stream, again);
    }
  } catch (const ERemoteError&) {
    // The server failed, not the archive: there are no records to tell of.
    throw;
  } catch (const Exception&) {
    // Once the walk has begun the directory was sound, and its findings have been told; before
    // it, what the records show goes first. The error, raised again, stays as it was.
    if (!walk.began) {
      try {
        TReport archiveOnly(sink, nullptr);
        ExplainFailedExamination(stream, archiveOnly);
      } catch (const Exception&) {
      }
    }
    throw;
  }
  reader.SetObserver(nullptr);
  FinishEntryFields(context);
  if (context.complete) {
    // The layout of most archives tells nothing: a look for its findings, on this core while
    // the places are sorted on others, spares most of them its check, which has to wait
    // for the duplicates' findings to be told first. A web server's archive is not read
    // twice.
    bool layoutClean = false;
    SortPlacesByKeyWhile(context.places, [&] {
      layoutClean = !stream.ReadsInRoundTrips() && LayoutIsClean(context);
    });
    CheckDuplicates(context);
    if (!layoutClean) CheckLayout(context);
  }
  CheckEndRecords(context);
  if (!context.complete)
    report.Archive(rules::kCheckIncomplete,
                   "the check holds at most " + MemoryText(options.mostMemory) +
                       " of what the rules across entries compare, too little for " +
                       std::to_string(context.count) +
                       " entries: each was checked on its own, but not against the others "
                       "(duplicates, other readings, the layout, other end records)");
  return report.Summary();
}

}  // namespace
}  // namespace check

TCheckSummary CheckArchive(TStream& stream, const std::string& name, const TCheckOptions& options,
                           TFindingSink& sink) {
  // This also catches a bad_alloc from the second thread, since it is raised again inside
  // CheckStream.
  try {
    return check::CheckStream(stream, name, options, sink);
  } catch (const std::bad_alloc&) {
    // Said as the archive's failure, not the library's "std::bad_alloc" or an abort.
    throw EOutOfMemory(Format(kSOutOfMemoryArchiveEx, {name}));
  }
}

}  // namespace fendrel
