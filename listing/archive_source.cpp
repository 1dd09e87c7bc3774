#include "listing/archive_source.h"

#include "net/remote_messages.h"
#include "net/remote_stream.h"
#include "platform/exceptions.h"
#include "platform/file_names.h"
#include "platform/file_stream.h"
#include "text/format.h"
#include "zip/records.h"
#include "zip/zip_error.h"

namespace fendrel {

TArchiveSource::TArchiveSource(const TArchivePath& path, TTransfer* transfer)
    : shown_(path.Shown()) {
  if (path.IsWeb()) {
    // Whatever else the server holds is not fetched to be shown as text.
    if (ExtractFileExt(WebAddressPath(path.Web().request)) != ".zip")
      throw ERemoteError(Format(kSRemoteNotZip, {shown_}));
    stream_ = std::make_unique<TRemoteStream>(path.Web(), kEndRecordSearchLength, transfer);
    return;
  }
  if (path.Text().empty()) throw EZipError(kSZipNoName);
  stream_ = std::make_unique<TFileStream>(path.Text(), TFileOpenMode::fmOpenReadShareDenyWrite);
}

TArchiveSource::~TArchiveSource() = default;

}  // namespace fendrel
