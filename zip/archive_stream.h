// Where an archive's bytes come from: a file, or an archive on a web server read by ranges
// when its path is an http:// or https:// address.
#pragma once

#include <memory>
#include <string>

#include "platform/remote_file.h"
#include "platform/stream.h"

namespace fendrel {

// Opens the archive at path for reading (for an address, makes its first request). transfer,
// which may be null, follows a remote reading and can cancel it.
std::unique_ptr<TStream> OpenArchiveStream(const std::string& path, TTransfer* transfer);

// The archive's name as lines and messages show it: an address without its user name and
// password, a file's path as it is.
std::string ShownArchiveName(const std::string& path);

}  // namespace fendrel
