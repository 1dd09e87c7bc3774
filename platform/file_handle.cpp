#include "platform/file_handle.h"

#include "platform/os_file.h"

namespace fendrel {

void TFileHandle::Reset(THandle handle) {
  // Resetting to the handle already held must not close it.
  if (handle_ != kInvalidHandle && handle_ != handle) os::CloseFile(handle_);
  handle_ = handle;
}

}  // namespace fendrel
