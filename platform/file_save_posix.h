// The pieces of the POSIX save that its files share: where the file lies, held open, and the
// two ways of writing it (platform/file_save.h says which is taken when).
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/file_handle.h"

namespace fendrel::save {

// The folder of the file being saved, open from the first step on, so that every later step
// finds the same folder even if its name is given to another one meanwhile.
struct TSavePlace {
  std::string shownName;   // the name as the user gave it, for messages
  std::string folderPath;  // the folder's path as found, for messages and attribute reads
  std::string leaf;        // the file's name inside the folder
  TFileHandle folder;

  int Folder() const { return static_cast<int>(folder.Get()); }
  // A path that leads to the file through the open folder where the system can show one.
  std::string PathOfFile() const;
  // Flushes the folder's names to the medium, so a rename or a removal survives a crash.
  void SyncFolder() const;
};

[[noreturn]] void RaiseCreateError(const std::string& name, int error);

// An unnamed file made with O_TMPFILE, given a name in folder: through the handle where the
// process may link one, else through /proc. False with errno set when neither works.
bool LinkUnnamed(int file, int folder, const std::string& name);

// The content replaced where it stands, with the old bytes kept in a backup until the new ones
// are on the medium and put back on any failure.
void WriteInPlace(const TSavePlace& place, std::string_view bytes);

// What a replacing file must take over from the old one. The owner and the access list come
// first, before anything is written: where either cannot be kept, the file is written in place
// instead (false). The mode (set-id bits included) and the other extended attributes come after
// the content, since writing clears the set-id bits and file capabilities.
bool KeepOwner(int temp, const struct stat& old);
bool KeepAccessList(int temp, const TSavePlace& place);
void KeepModeAndAttributes(int temp, const struct stat& old, const TSavePlace& place);

}  // namespace fendrel::save
