// The reader over an archive that a test wrote as a file: the file opened as the archive
// source opens one, named by the reader's FileName, and closed again afterwards.
#pragma once

#include "platform/file_stream.h"
#include "zip/unzipper.h"

namespace fendrel::test {

inline void Examine(TUnZipper& reader) {
  TFileStream stream(reader.FileName(), TFileOpenMode::fmOpenReadShareDenyWrite);
  reader.Examine(stream);
}

inline bool ExamineEach(TUnZipper& reader, TEntryVisitor& visitor) {
  TFileStream stream(reader.FileName(), TFileOpenMode::fmOpenReadShareDenyWrite);
  return reader.ExamineEach(stream, visitor);
}

}  // namespace fendrel::test
