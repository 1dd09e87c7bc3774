#include "shell/archive_stream.h"

#include "net/remote_messages.h"
#include "net/remote_stream.h"
#include "platform/exceptions.h"
#include "platform/file_names.h"
#include "platform/file_stream.h"
#include "text/format.h"
#include "zip/records.h"

namespace fendrel {

std::unique_ptr<TStream> OpenArchiveStream(const TArchivePath& archive, TTransfer* transfer) {
  if (archive.IsWeb()) {
    // Whatever else the server holds is not fetched to be shown as text.
    if (ExtractFileExt(WebAddressPath(archive.Web().request)) != ".zip")
      throw ERemoteError(Format(kSRemoteNotZip, {archive.Shown()}));
    return std::make_unique<TRemoteStream>(archive.Web(), kEndRecordSearchLength, transfer);
  }
  return std::make_unique<TFileStream>(archive.Text(), TFileOpenMode::fmOpenReadShareDenyWrite);
}

}  // namespace fendrel
