/*
 * Opens a file in the constructor and lets the inherited stream operations run on its handle.
 */
#include "platform/file_stream.h"

#include "platform/exceptions.h"
#include "platform/long_path.h"
#include "platform/messages.h"
#include "platform/os_file.h"
#include "text/format.h"

namespace fendrel {

TFileStream::TFileStream(const std::string& fileName, TFileOpenMode /*mode*/)
    : THandleStream(kInvalidHandle), fileName_(LongPathName(fileName)) {
  int error = 0;
  file_ = os::OpenForSharedRead(os::UsesLongPathPrefixes() ? fileName_ : fileName, &error);
  if (!file_) throw EFOpenError(Format(kSFOpenError, {fileName}), error);
  // The base gets a borrowed copy: file_ keeps ownership and does the closing.
  handle_ = file_.Get();
}

TFileStream::~TFileStream() = default;

}  // namespace fendrel
