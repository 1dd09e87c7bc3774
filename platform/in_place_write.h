// Writing a file's new content over its old one, for a file that must keep its place (a file
// with other names, one whose owner could not be kept, one in a folder the process may not
// write): the old bytes go to a backup first, the room is taken before anything is overwritten,
// and a failure puts the old bytes back. The callers, one per system, open the file and make
// the backup; this is the part both share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/handle.h"

namespace fendrel {

// Writes bytes from the start of file (without flushing), half at a time, so that a test can
// stop the save between the halves (TSaveStep::kWriting). False when not all could be written.
bool WriteContent(THandle file, std::string_view bytes);

// Copies the first size bytes of from into to, from the start, and flushes to.
bool CopyContent(THandle from, THandle to, std::int64_t size);

enum class TInPlaceResult {
  kWritten,       // the new content is whole and on the medium; the backup may go
  kNoRoom,        // nothing was written: the volume cannot take the new content
  kRestored,      // the write failed and the old content is back; the backup may go
  kBackupNeeded,  // the write failed and so did putting the old bytes back: keep the backup
  kFailed,        // the write failed and there was no backup to put back
};

// For a write that failed: EWriteError "Stream write error", or, where the old bytes could not
// be put back, the message that names the backup that holds them (the caller keeps it).
[[noreturn]] void RaiseWriteFailure(TInPlaceResult result, const std::string& backupPath);

// file holds oldSize bytes, whose copy is in backup; kInvalidHandle where no copy could be made
// (a file the process may write but not read).
TInPlaceResult OverwriteKeepingBackup(THandle file, std::int64_t oldSize, THandle backup,
                                      std::string_view bytes);

}  // namespace fendrel
