// Where an archive's bytes come from: a file, or an archive on a web server read by ranges
// when its path is an http:// or https:// address. The reader is handed the stream opened here.
#pragma once

#include <memory>

#include "net/archive_path.h"
#include "net/transfer.h"
#include "platform/stream.h"

namespace fendrel {

// Opens the archive for reading (for an address, makes its first request). transfer, which may
// be null, follows a remote reading and can cancel it.
std::unique_ptr<TStream> OpenArchiveStream(const TArchivePath& archive, TTransfer* transfer);

}  // namespace fendrel
