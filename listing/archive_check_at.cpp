#include "listing/archive_check_at.h"

#include "listing/archive_source.h"

namespace fendrel {

TCheckSummary CheckArchiveAt(const TArchivePath& archive, const TCheckOptions& options,
                             TFindingSink& sink) {
  TArchiveSource source(archive, nullptr);
  // The check's messages name the archive: an address's user info stays out of them.
  const TCheckSummary summary = CheckArchive(source.Stream(), source.Shown(), options, sink);
  source.Finish();
  return summary;
}

}  // namespace fendrel
