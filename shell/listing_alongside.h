// The listing with its reading on a second core: the reader and the lines' text are made there
// while the sink takes the lines here, so that a window listing a million entries is busy for
// about the longer of the two halves instead of both.
#pragma once

#include <string>

#include "shell/listing.h"

namespace fendrel {

// ListArchive's listing, the same lines in the same order, each to sink on the calling thread,
// which waits for the whole listing as with ListArchive. Raises what ListArchive raises, at the
// same point of the listing. False when the sink ended it.
bool ListArchiveAlongside(const std::string& path, TListingLines& sink, int codePage = 0);

}  // namespace fendrel
