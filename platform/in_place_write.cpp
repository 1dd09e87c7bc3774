/*
 * Overwrites a file where it stands and reports what state it was left in. Room is secured first,
 * then the content is written, the length set and the file flushed; if one of these steps fails,
 * the backup is copied back over the file. The result tells the caller whether the backup may go.
 */
#include "platform/in_place_write.h"

#include <algorithm>
#include <vector>

#include "platform/exceptions.h"
#include "platform/messages.h"
#include "platform/os_file.h"
#include "platform/save_steps.h"
#include "text/format.h"

namespace fendrel {
namespace {

constexpr std::size_t kCopyPiece = 1 << 20;
// What a file system takes beyond the bytes themselves (blocks for the file's own map), for
// the free-space check where no room can be reserved.
constexpr std::int64_t kMapSlack = 64 * 1024;

// Growing from 100 to 1000 bytes without a reservation needs 900 + 65536 free bytes. Unknown free
// space counts as enough, since a later write failure is still handled.
bool RoomFor(THandle file, std::int64_t oldSize, std::int64_t newSize) {
  switch (os::ReserveRoom(file, newSize)) {
    case os::TRoom::kTaken:
      return true;
    case os::TRoom::kNone:
      return false;
    case os::TRoom::kUnknown:
      break;
  }
  const std::int64_t free = os::FreeSpace(file);
  return free < 0 || newSize <= oldSize || free >= newSize - oldSize + kMapSlack;
}

}  // namespace

void RaiseWriteFailure(TInPlaceResult result, const std::string& backupPath) {
  if (result == TInPlaceResult::kBackupNeeded)
    throw EWriteError(Format(kSWriteErrorOldKeptEx, {backupPath}));
  throw EWriteError(kSWriteError);
}

bool WriteContent(THandle file, std::string_view bytes) {
  // Five bytes are written as 2 and then 3.
  const std::size_t half = bytes.size() / 2;
  if (!os::WriteAt(file, 0, bytes.data(), half)) return false;
  PassSaveStep(TSaveStep::kWriting);
  return os::WriteAt(file, static_cast<std::int64_t>(half), bytes.data() + half,
                     bytes.size() - half);
}

bool CopyContent(THandle from, THandle to, std::int64_t size) {
  std::vector<char> piece(static_cast<std::size_t>(std::min<std::int64_t>(size, kCopyPiece)));
  for (std::int64_t at = 0; at < size;) {
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::int64_t>(size - at, static_cast<std::int64_t>(piece.size())));
    const std::size_t got = os::ReadAt(from, at, piece.data(), want);
    // A source shorter than size ends in a zero read and so fails the copy.
    if (got == 0 || !os::WriteAt(to, at, piece.data(), got)) return false;
    at += static_cast<std::int64_t>(got);
  }
  return os::SyncFile(to);
}

TInPlaceResult OverwriteKeepingBackup(THandle file, std::int64_t oldSize, THandle backup,
                                      std::string_view bytes) {
  const auto newSize = static_cast<std::int64_t>(bytes.size());
  if (!RoomFor(file, oldSize, newSize)) {
    // A refused reservation may have taken some blocks past the end; the length gives them back.
    os::SetFileSize(file, oldSize);
    return TInPlaceResult::kNoRoom;
  }
  // The length is set after the writes, which cuts off the old tail when the new content is
  // shorter. The flush comes last so that it covers both.
  if (WriteContent(file, bytes) && os::SetFileSize(file, newSize) && os::SyncFile(file)) {
    PassSaveStep(TSaveStep::kWritten);
    return TInPlaceResult::kWritten;
  }
  // An empty old file needs no backup: cutting it back to zero restores it.
  if (backup == kInvalidHandle && oldSize > 0) return TInPlaceResult::kFailed;
  if ((oldSize == 0 || CopyContent(backup, file, oldSize)) && os::SetFileSize(file, oldSize) &&
      os::SyncFile(file))
    return TInPlaceResult::kRestored;
  return TInPlaceResult::kBackupNeeded;
}

}  // namespace fendrel
