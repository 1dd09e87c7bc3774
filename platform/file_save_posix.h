// The pieces of the POSIX save that its files share: where the file lies, held open, and the
// two ways of writing it (platform/file_save.h says which is taken when).
#pragma once

#include <sys/stat.h>

#include <functional>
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
};

constexpr int kNameAttempts = 16;

[[noreturn]] void RaiseCreateError(const std::string& name, int error);

// Removes the new files that earlier saves of the same file left in its folder when they were
// killed between naming the file and renaming it, but none that a running save still holds.
void RemoveLeftovers(const TSavePlace& place);

// Flushes a folder's names to the medium, so that a rename or a removal survives a crash.
void SyncFolder(int folder);

// New files in folder, with the access and mode given. Unnamed (O_TMPFILE) where the system
// makes such files; no handle otherwise.
TFileHandle CreateUnnamed(int folder, int access, mode_t mode);
// Under a name from newName that is not taken yet, a few tries; no handle with errno set when
// none can be made. *name is the name taken.
TFileHandle CreateNamed(int folder, const std::function<std::string()>& newName, int access,
                        mode_t mode, std::string* name);
// Gives an unnamed file a name from newName in folder: through the handle where the process
// may link one, else through /proc. The name, or an empty one with errno set.
std::string NameUnnamed(int file, int folder, const std::function<std::string()>& newName);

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
