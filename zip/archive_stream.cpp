/*
 * Picks a web or a file stream by the path's form, and gives the name to show for either.
 */
#include "zip/archive_stream.h"

#include "platform/exceptions.h"
#include "platform/file_names.h"
#include "platform/format.h"
#include "platform/messages.h"
#include "platform/remote_stream.h"
#include "platform/url.h"
#include "zip/file_stream.h"

namespace fendrel {

std::unique_ptr<TStream> OpenArchiveStream(const std::string& path, TTransfer* transfer) {
  // The extension is tested before a stream is made, so a refused address opens none.
  if (IsWebAddress(path)) {
    // Whatever else the server holds is not fetched to be shown as text.
    if (ExtractFileExt(WebAddressPath(path)) != ".zip")
      throw ERemoteError(Format(kSRemoteNotZip, {ParseWebAddress(path).shown}));
    return std::make_unique<TRemoteStream>(path, transfer);
  }
  // transfer plays no part here: a file's reading is not followed through it.
  return std::make_unique<TFileStream>(path, TFileOpenMode::fmOpenReadShareDenyWrite);
}

std::string ShownArchiveName(const std::string& path) {
  return IsWebAddress(path) ? ParseWebAddress(path).shown : path;
}

}  // namespace fendrel
