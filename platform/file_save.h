// Saving a file the way careful editors do, so that the old content survives every failure.
// The file saved is the one the name leads to (through symbolic links). A new file is written
// beside the old one and takes its place only once every byte is on the medium; it keeps the
// old file's owner, group, mode (set-id bits too), access list and the other extended
// attributes the process may set. Where replacing would lose something (a file with other
// names, a folder the process may not write into, an owner, group or access list that cannot be
// kept), the file is written in place instead: the old bytes go to a backup first, the room is
// taken before anything is overwritten, a failure puts the old bytes back, and the backup goes
// once the new content is on the medium. A device or a FIFO is simply written to.
#pragma once

#include <string>
#include <string_view>

namespace fendrel {

// Raises EFCreateError "Unable to create file "%s": %s" with the system's text when the file
// cannot be made or may not be written (also when no room is left for a new file or a backup:
// nothing is written then), and EWriteError "Stream write error" when the bytes cannot all be
// written. Nothing is left behind by a failure, but for a backup that could not be put back.
void SaveFile(const std::string& utf8Name, std::string_view bytes);

}  // namespace fendrel
