// A file stream that opens a file for reading while others may read it but not
// write it, and closes it when destroyed.
#pragma once

#include <string>

#include "platform/file_handle.h"
#include "platform/handle_stream.h"

namespace fendrel {

enum class TFileOpenMode { fmOpenReadShareDenyWrite };

class TFileStream : public THandleStream {
 public:
  // Raises EFOpenError "Unable to open file "%s"" with the name as given.
  TFileStream(const std::string& fileName, TFileOpenMode mode);
  ~TFileStream() override;

  // The name after LongPathName.
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  TFileHandle file_;
};

}  // namespace fendrel
