// The check of an archive named by its path, as fendrel-list runs it: opened once by the
// archive source, checked, and its reading finished.
#pragma once

#include "check/archive_check.h"
#include "net/archive_path.h"

namespace fendrel {

// Raises what opening the archive or the check raises; the findings up to then have been told.
TCheckSummary CheckArchiveAt(const TArchivePath& archive, const TCheckOptions& options,
                             TFindingSink& sink);

}  // namespace fendrel
