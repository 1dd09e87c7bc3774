// The listing with its reading on a second core: the reader and the lines' text are made there
// while the sink takes the lines here, so that a window listing a million entries is busy for
// about the longer of the two halves instead of both.
#pragma once

#include <string>

#include "listing/listing.h"

namespace fendrel {

// What the calling thread does while it waits for lines that are slow to come (an archive on a
// web server): show the reading's progress, and let the user end it.
class TListingWait {
 public:
  virtual ~TListingWait() = default;
  // Called about every 50 ms while no line comes; false cancels the listing.
  virtual bool Waiting() = 0;
};

// ListArchive's listing, the same lines in the same order, each to sink on the calling thread,
// which waits for the whole listing as with ListArchive. Raises what ListArchive raises, at the
// same point of the listing. False when the sink ended it. With wait, a listing it cancels
// raises ECancelled once the reading has stopped; transfer is then marked cancelled. Inner
// archives that could not be read are told to sink once all the lines are in.
bool ListArchiveAlongside(const TArchivePath& archive, TListingLines& sink, int codePage = 0,
                          TTransfer* transfer = nullptr, TListingWait* wait = nullptr,
                          TNesting nesting = TNesting::kNone);

}  // namespace fendrel
