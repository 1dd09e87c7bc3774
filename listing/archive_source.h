// The one place where an archive is opened. Its path is either a web address (parsed once, in
// TArchivePath) or a file's path; either way the reader and the check get a stream and the
// name that every line and message shows, and open nothing themselves.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "net/archive_path.h"
#include "net/transfer.h"
#include "platform/stream.h"

namespace fendrel {

class TArchiveSource {
 public:
  // Opens the archive: a file for reading while others may read it but not write it
  // (EFOpenError "Unable to open file "%s""), or an address by its first request, whose path
  // must end in .zip. An empty path is "No archive filename for examine operation.". transfer,
  // which may be null, follows a remote reading and can cancel it. "-" is standard input; it,
  // and a file that cannot be read at any place (a pipe), is read whole: into memory up to
  // kMostHeldInput bytes, and past that into a temporary file that is gone once it is closed.
  static constexpr std::size_t kMostHeldInput = std::size_t{256} << 20;
  TArchiveSource(const TArchivePath& path, TTransfer* transfer,
                 std::size_t mostHeld = kMostHeldInput);
  ~TArchiveSource();
  TArchiveSource(const TArchiveSource&) = delete;
  TArchiveSource& operator=(const TArchiveSource&) = delete;

  TStream& Stream() { return *stream_; }
  // The path as given, an address without its user info.
  const std::string& Shown() const { return shown_; }
  // The reading is over and went well: an address whose server names its file by no validator
  // is asked for its tail again, which must be the bytes read first (ERemoteError when not).
  void Finish() { stream_->Finish(); }

 private:
  // The bytes of an archive read whole.
  void Hold(std::string bytes);
  // One read of at most count bytes into into: 0 at the end, or on failure (*failed then).
  using TReadOnce = std::function<std::size_t(char* into, std::size_t count, bool* failed)>;
  // Reads an input that has no places to its end, and makes the stream of it.
  void ReadWhole(const TReadOnce& read, std::size_t mostHeld);

  std::unique_ptr<TStream> stream_;
  std::string shown_;
  std::string held_;
};

}  // namespace fendrel
