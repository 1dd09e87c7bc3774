// What an archive hides, from its records alone and before anything is extracted: names that
// climb out or hide characters, names that collide, local headers that tell another story,
// entries that overlap or run past the directory, bytes nothing accounts for, end records
// that give another listing, impossible sizes, links out of the tree and encryption.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fendrel {

enum class TSeverity { kError, kWarning, kInfo };
// "error", "warn" and "info", as scripts match them.
std::string_view SeverityName(TSeverity severity);

struct TFinding {
  TSeverity severity;
  std::string_view id;    // "path.parent", "layout.overlap"...
  int entry;              // the entry's index, or -1 for the archive as a whole
  std::string_view name;  // the entry's name as listed; empty for the archive
  std::string message;    // one line; names in it are as stored
};

class TFindingSink {
 public:
  virtual ~TFindingSink() = default;
  virtual void Finding(const TFinding& finding) = 0;
};

class TStream;

struct TCheckOptions {
  // Every local header as well, in the order of their offsets; otherwise the central directory
  // and the end of the file only.
  bool deep = true;
  double maxRatio = 100;                            // size.ratio, per entry
  std::uint64_t maxTotal = std::uint64_t{4} << 30;  // size.ratio, all entries together
  // How names without the UTF-8 flag are read, as the listing reads them: 0 to choose,
  // kCodePageUtf8, or a legacy code page.
  int codePage = 0;
};

struct TCheckSummary {
  int entries = 0;
  int errors = 0;
  int warnings = 0;
  int infos = 0;
};

// Raises what an examination of the archive raises; the findings up to then have been told.
TCheckSummary CheckArchive(const std::string& path, const TCheckOptions& options,
                           TFindingSink& sink);
// The same for an archive whose stream the caller opened (a web server's file, bytes in
// memory); name is the archive's name as given.
TCheckSummary CheckArchive(TStream& stream, const std::string& name, const TCheckOptions& options,
                           TFindingSink& sink);

}  // namespace fendrel
