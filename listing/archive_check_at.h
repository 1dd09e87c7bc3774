// The check of an archive named by its path, as fendrel-list runs it: opened once by the
// archive source, checked, and its reading finished; with inner archives, each of them checked
// too, where it lies.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "check/archive_check.h"
#include "listing/listing.h"
#include "net/archive_path.h"

namespace fendrel {

// A sink that is told which inner archive the findings that follow are of.
class TNestedFindingSink : public TFindingSink {
 public:
  // The names of the inner archives, from the outermost's entry down, that the findings told
  // now are of; empty for the archive's own.
  std::span<const std::string> Within() const { return within_; }
  void SetWithin(std::span<const std::string> within) { within_ = within; }
  // An inner archive that could not be checked, named by Within(): the check of the rest goes
  // on.
  void InnerFailed(std::string_view message) {
    ++innerFailures_;
    TellInnerFailure(message);
  }
  int InnerFailures() const { return innerFailures_; }

 protected:
  virtual void TellInnerFailure(std::string_view /*message*/) {}

 private:
  std::span<const std::string> within_;
  int innerFailures_ = 0;
};

// Raises what opening the archive or the check raises; the findings up to then have been told.
// With TNesting::kInnerArchives the summary counts the inner archives' entries and findings too.
TCheckSummary CheckArchiveAt(const TArchivePath& archive, const TCheckOptions& options,
                             TNestedFindingSink& sink, TNesting nesting = TNesting::kNone);

}  // namespace fendrel
