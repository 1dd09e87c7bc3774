// Archives inside archives: a stored entry (method 0, not encrypted) is a byte range of its
// container, so an archive it holds is read where it lies, through a slice of the container's
// stream, with nothing inflated and no byte of its payload read beyond what its own end records
// and directory need. Whether an entry holds an archive is told by its data, never its name:
// the data begins with a local header or ends with an end record.
#pragma once

#include <string>
#include <vector>

#include "platform/stream.h"
#include "zip/unzipper.h"

namespace fendrel {

// How deep inner archives are read: an archive inside one at this depth stays one entry.
inline constexpr int kMostNestingLevels = 8;

struct TInnerArchive {
  int index;        // the entry that holds it
  TByteRange data;  // the entry's data in the container's stream
};

// The inner archives of the archive that reader has just examined from stream, in the order of
// its entries. An entry's data must lie inside the container and end before its directory
// starts, so that data that runs over the container's own directory or end records is no
// archive at all; and it must not overlap the data of an entry before it read as an archive,
// so that entries which share their data cannot make a listing that grows with every level. The
// candidates' local headers and data ends are announced to the stream first, so that a stream read
// by round trips fetches them in a few.
std::vector<TInnerArchive> FindInnerArchives(TStream& stream, const TUnZipper& reader);

// Whether an entry's name says it is an archive (.zip, .jar, .war, .ear and the like): for the
// check's note on a compressed one, which cannot be listed without inflating it.
bool NamedAsArchive(std::string_view name);

}  // namespace fendrel
