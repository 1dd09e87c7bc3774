// What the check tells of an archive: its findings, each with a fixed id and a severity, the
// sink they go to, the check's options and the counts it ends with.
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

struct TCheckOptions {
  // Every local header as well, in the order of their offsets; otherwise the central directory
  // and the end of the file only.
  bool deep = true;
  double maxRatio = 100;                            // size.ratio, per entry
  std::uint64_t maxTotal = std::uint64_t{4} << 30;  // size.ratio, all entries together
  // How names without the UTF-8 flag are read, as the listing reads them: 0 to choose,
  // kCodePageUtf8, or a legacy code page.
  int codePage = 0;
  // What the check holds of many entries at once, at most (records, keys, findings kept for
  // later): past it, the rules across entries give way to check.incomplete.
  std::uint64_t mostMemory = std::uint64_t{512} << 20;
};

struct TCheckSummary {
  int entries = 0;
  int errors = 0;
  int warnings = 0;
  int infos = 0;
};

}  // namespace fendrel
