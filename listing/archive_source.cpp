#include "listing/archive_source.h"

#include <vector>

#include "net/remote_messages.h"
#include "net/remote_stream.h"
#include "platform/console.h"
#include "platform/exceptions.h"
#include "platform/file_names.h"
#include "platform/file_stream.h"
#include "platform/handle_stream.h"
#include "platform/memory_stream.h"
#include "platform/os_error.h"
#include "platform/os_file.h"
#include "text/format.h"
#include "zip/records.h"
#include "zip/zip_error.h"

namespace fendrel {
namespace {

constexpr const char* kSInputUnreadable =
    "Unable to read the archive from standard input or a pipe";
constexpr const char* kSInputNotSpooled =
    "Unable to keep the archive from standard input or a pipe in a temporary file: %s";

// A stream over the spool file, which it owns: the system deletes the file when it is closed.
class TSpoolStream : public THandleStream {
 public:
  explicit TSpoolStream(TFileHandle file) : THandleStream(file.Get()), file_(std::move(file)) {}

 private:
  TFileHandle file_;
};

}  // namespace

TArchiveSource::TArchiveSource(const TArchivePath& path, TTransfer* transfer, std::size_t mostHeld)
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
    ReadWhole([](char* into, std::size_t count,
                 bool* failed) { return os::ReadStandardInputOnce(into, count, failed); },
              mostHeld);
    return;
  }
  auto file = std::make_unique<TFileStream>(path.Text(), TFileOpenMode::fmOpenReadShareDenyWrite);
  // A pipe has no places: its bytes are held and read from memory instead.
  if (file->Seek(0, TSeekOrigin::soBeginning) == 0) {
    stream_ = std::move(file);
    return;
  }
  ReadWhole(
      [&file](char* into, std::size_t count, bool* failed) {
        *failed = false;
        return file->Read(into, count);
      },
      mostHeld);
}

void TArchiveSource::ReadWhole(const TReadOnce& read, std::size_t mostHeld) {
  constexpr std::size_t kPiece = 1 << 20;
  std::vector<char> piece(kPiece);
  std::string bytes;
  bool failed = false;
  std::size_t count = 0;
  for (;;) {
    count = read(piece.data(), piece.size(), &failed);
    if (count == 0) {
      if (failed) throw EReadError(kSInputUnreadable);
      Hold(std::move(bytes));
      return;
    }
    if (bytes.size() + count > mostHeld) break;
    bytes.append(piece.data(), count);
  }
  // Past what memory holds, the bytes go on into a file of their own, which is gone once the
  // archive is read (and on any failure on the way): the disk is the only bound then.
  int error = 0;
  TFileHandle spool = os::CreateSpoolFile(&error);
  if (!spool) throw EReadError(Format(kSInputNotSpooled, {os::SystemErrorMessage(error)}));
  std::int64_t written = 0;
  auto put = [&](const char* data, std::size_t size) {
    if (!os::WriteAt(spool.Get(), written, data, size))
      throw EWriteError(Format(kSInputNotSpooled, {os::SystemErrorMessage(os::LastError())}));
    written += static_cast<std::int64_t>(size);
  };
  put(bytes.data(), bytes.size());
  std::string().swap(bytes);
  for (; count > 0; count = read(piece.data(), piece.size(), &failed)) put(piece.data(), count);
  if (failed) throw EReadError(kSInputUnreadable);
  stream_ = std::make_unique<TSpoolStream>(std::move(spool));
}

void TArchiveSource::Hold(std::string bytes) {
  held_ = std::move(bytes);
  stream_ = std::make_unique<TMemoryStream>(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(held_.data()), held_.size()));
}

TArchiveSource::~TArchiveSource() = default;

}  // namespace fendrel
