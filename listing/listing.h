// The lines of a listing, as the window shows them and fendrel-list prints them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/archive_path.h"
#include "net/transfer.h"
#include "platform/stream.h"
#include "text/visible_text.h"
#include "zip/entries.h"

namespace fendrel {

// The archive's path as given, "\" and the entry's name, both visible; raw keeps their bytes.
void AppendListingLine(std::string& out, std::string_view archivePath, std::string_view name,
                       bool raw = false);
// The same for an entry of an inner archive: the path, then each container's name from the
// outermost's entry down, then the entry's own name, "\" between each ("OUTER\a.jar\b.zip\x").
void AppendListingLine(std::string& out, std::string_view archivePath,
                       std::span<const std::string> within, std::string_view name,
                       bool raw = false);
// The same for an entry: its stored name when raw, otherwise its name, shown as it is when the
// entry knows it shows so.
void AppendListingLine(std::string& out, std::string_view archivePath,
                       std::span<const std::string> within, const TFullZipFileEntry& entry,
                       bool raw);
// "Total: " and the number of entries.
std::string TotalLine(std::int64_t count);

// How an archive's names without the UTF-8 flag were read.
struct TNamesRead {
  int codePage = 0;  // kCodePageUtf8 when none was read in a legacy one
  // A legacy page that reads them nearly as plausibly and otherwise; 0 when the choice is clear.
  int runnerUp = 0;
  bool legacy = false;  // whether any such name is not UTF-8
};

// Where one listing goes: the view's lines, or one of fendrel-list's forms. Each call returns
// false to end the listing there (its output failed).
class TListingSink {
 public:
  virtual ~TListingSink() = default;
  // Before the entries: how their names without the UTF-8 flag were read.
  virtual void NamesReadIn(const TNamesRead& /*names*/) {}
  // Then the number of entries to come (what a sink that keeps them can make room for).
  virtual void Expecting(int /*entries*/) {}
  virtual bool Entry(std::string_view archivePath, int index, const TFullZipFileEntry& entry) = 0;
  // count: every entry told, those of inner archives among them.
  virtual bool Total(std::string_view archivePath, int count, std::string_view archiveComment) = 0;
  // An inner archive that could not be read, named by Within() down to it: the listing of the
  // rest goes on.
  bool InnerFailed(std::string_view archivePath, std::string_view message) {
    ++innerFailures_;
    return TellInnerFailure(archivePath, message);
  }
  // How many inner archives could not be read since the sink was made.
  int InnerFailures() const { return innerFailures_; }

  // The names of the inner archives, from the outermost's entry down, that hold the entries told
  // now; empty for the archive's own. archivePath stays the outer archive's.
  std::span<const std::string> Within() const { return within_; }
  void SetWithin(std::span<const std::string> within) { within_ = within; }

 protected:
  virtual bool TellInnerFailure(std::string_view /*archivePath*/, std::string_view /*message*/) {
    return true;
  }

 private:
  std::span<const std::string> within_;
  int innerFailures_ = 0;
};

// Whether a listing reads the archives that stored entries hold, as entries of their own.
enum class TNesting { kNone, kInnerArchives };

// The listing of one archive, the same for the window and every form of fendrel-list: a reader
// for the path examines the archive, each entry goes to the sink in the reader's order, then
// the total, and the reader goes. Raises what the examination raises, before any entry. False
// when the sink ended the listing. codePage is how names without the UTF-8 flag are read: 0 to
// choose, kCodePageUtf8, or a legacy code page. The archive may be on a web server, which the
// lines show without its user info; transfer, when given, follows that reading.
// With TNesting::kInnerArchives, each stored inner archive's entries follow the entry that holds
// it, to kMostNestingLevels (inner_archives.h), each archive's entries kept while it is listed.
bool ListArchive(const TArchivePath& archive, TListingSink& sink, int codePage = 0,
                 TTransfer* transfer = nullptr, TNesting nesting = TNesting::kNone);

// The listing of an archive whose stream the caller opened, as ListArchive lists it up to its
// total line, which the caller tells once it has finished the reading; shown names the archive
// in the lines and messages. False when the sink ended the listing.
struct TListingTotal {
  int count = 0;
  std::string comment;
};
bool ListStream(TStream& stream, const std::string& shown, TListingSink& sink, int codePage,
                TNesting nesting, TListingTotal& total);

// A sink for the listing's lines as the window shows them: "PATH\NAME" for each entry, then
// "Total: N". Raw keeps the bytes of the path and the names.
class TListingLines : public TListingSink {
 public:
  explicit TListingLines(bool raw = false) : raw_(raw) {}
  bool Entry(std::string_view archivePath, int index, const TFullZipFileEntry& entry) final;
  bool Total(std::string_view archivePath, int count, std::string_view archiveComment) final;
  bool Raw() const { return raw_; }
  // A line made elsewhere by a sink of the same kind, taken as if this one had made it.
  bool TakeLine(std::string_view line) { return Line(line); }
  // The same for a line whose bytes are in memory that AdoptBytes is given afterwards: a sink
  // that keeps lines may keep them there instead of a copy.
  virtual bool TakeLineInPlace(std::string_view line) { return Line(line); }
  virtual void AdoptBytes(TBlockArena& /*bytes*/) {}

 protected:
  virtual bool Line(std::string_view line) = 0;

 private:
  bool raw_;
  std::string line_;
};

}  // namespace fendrel
