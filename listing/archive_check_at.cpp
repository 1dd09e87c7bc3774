/*
 * Checks an archive and, if asked, the archives inside its stored entries, adding all their counts
 * into one summary. CheckArchiveAt opens the source, runs the plain or the nested check on its
 * stream, and finishes the reading only when that check raised nothing. TNestedCheck calls itself
 * for each inner archive, keeping the chain of entry names in one vector that the sink looks at
 * while findings are told.
 */
#include "listing/archive_check_at.h"

#include <vector>

#include "check/finding_rules.h"
#include "listing/archive_source.h"
#include "listing/inner_archives.h"
#include "platform/exceptions.h"
#include "platform/slice_stream.h"
#include "zip/unzipper.h"

namespace fendrel {
namespace {

void Add(TCheckSummary& to, const TCheckSummary& more) {
  to.entries += more.entries;
  to.errors += more.errors;
  to.warnings += more.warnings;
  to.infos += more.infos;
}

class TNestedCheck {
 public:
  TNestedCheck(const TCheckOptions& options, TNestedFindingSink& sink)
      : options_(options), sink_(sink) {}

  // Raises what the outer archive's check raises; an inner archive's failure is told to the
  // sink, unless the server or the user ended the reading.
  TCheckSummary Check(TStream& stream, const std::string& name) {
    // The check gives back only counts, so the archive is examined again below for its entries.
    TCheckSummary summary = CheckArchive(stream, name, options_, sink_);
    TUnZipper reader;
    reader.SetFileName(name);
    reader.SetCodePage(options_.codePage);
    reader.Examine(stream);
    for (int i = 0; i < reader.Entries().Count(); ++i) {
      const TFullZipFileEntry& entry = reader.Entries()[i];
      // Method 0 is stored: such entries are left to FindInnerArchives, and only compressed ones
      // are told here.
      if (entry.Stored().method == 0 || !NamedAsArchive(entry.ArchiveFileName())) continue;
      sink_.Finding({rules::kNestedCompressed.severity, rules::kNestedCompressed.id, i,
                     entry.ArchiveFileName(),
                     "not listed: it is compressed (method " +
                         std::to_string(entry.Stored().method) + "), and would be inflated"});
      // This finding goes straight to the sink, past CheckArchive's counts, so it is added by
      // hand.
      ++summary.infos;
    }
    // The chain's size is the depth, 0 for the outer archive. One at the bound is still checked
    // itself, but nothing inside it is.
    if (static_cast<int>(within_.size()) == kMostNestingLevels) return summary;
    for (const TInnerArchive& inner : FindInnerArchives(stream, reader)) {
      const std::string innerName =
          name + '\\' + std::string(reader.Entries()[inner.index].ArchiveFileName());
      within_.emplace_back(reader.Entries()[inner.index].ArchiveFileName());
      // The sink keeps a span, not a copy, and growing the vector may move its strings, so it is
      // set again after each change.
      sink_.SetWithin(within_);
      TSliceStream slice(stream, inner.data);
      try {
        // If the inner check raises, its counts are not added, though the findings it has told
        // stay told.
        Add(summary, Check(slice, innerName));
      } catch (const ERemoteError&) {
        // The server failed or the user cancelled: nothing more can be read.
        throw;
      } catch (const Exception& e) {
        sink_.SetWithin(within_);
        sink_.InnerFailed(e.Message());
      }
      within_.pop_back();
      sink_.SetWithin(within_);
    }
    return summary;
  }

 private:
  const TCheckOptions& options_;
  TNestedFindingSink& sink_;
  std::vector<std::string> within_;
};

}  // namespace

TCheckSummary CheckArchiveAt(const TArchivePath& archive, const TCheckOptions& options,
                             TNestedFindingSink& sink, TNesting nesting) {
  TArchiveSource source(archive, nullptr);
  // A sink used before may still hold another archive's chain.
  sink.SetWithin({});
  // The check's messages name the archive: an address's user info stays out of them.
  const TCheckSummary summary =
      nesting == TNesting::kInnerArchives
          ? TNestedCheck(options, sink).Check(source.Stream(), source.Shown())
          : CheckArchive(source.Stream(), source.Shown(), options, sink);
  source.Finish();
  return summary;
}

}  // namespace fendrel
