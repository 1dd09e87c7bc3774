#include "listing/archive_source.h"

#include "net/remote_messages.h"
#include "net/remote_stream.h"
#include "platform/console.h"
#include "platform/exceptions.h"
#include "platform/file_names.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "text/format.h"
#include "zip/records.h"
#include "zip/zip_error.h"

namespace fendrel {
namespace {

// The most megabytes held.
constexpr const char* kSInputTooLong =
    "An archive from standard input or a pipe may hold %d MiB at most; save it as a file and "
    "list that";

}  // namespace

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
  if (path.Text() == "-") {
    std::string bytes;
    if (!os::ReadStandardInput(bytes, kMostHeldInput))
      throw EReadError(Format(kSInputTooLong, {static_cast<std::int64_t>(kMostHeldInput >> 20)}));
    Hold(std::move(bytes));
    return;
  }
  auto file = std::make_unique<TFileStream>(path.Text(), TFileOpenMode::fmOpenReadShareDenyWrite);
  // A pipe has no places: its bytes are held and read from memory instead.
  if (file->Seek(0, TSeekOrigin::soBeginning) == 0) {
    stream_ = std::move(file);
    return;
  }
  std::string bytes;
  char piece[64 * 1024];
  for (std::size_t read = 0; (read = file->Read(piece, sizeof piece)) > 0;) {
    bytes.append(piece, read);
    if (bytes.size() > kMostHeldInput)
      throw EReadError(Format(kSInputTooLong, {static_cast<std::int64_t>(kMostHeldInput >> 20)}));
  }
  Hold(std::move(bytes));
}

void TArchiveSource::Hold(std::string bytes) {
  held_ = std::move(bytes);
  stream_ = std::make_unique<TMemoryStream>(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(held_.data()), held_.size()));
}

TArchiveSource::~TArchiveSource() = default;

}  // namespace fendrel
