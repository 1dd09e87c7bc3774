// Many archives in one run: up to a bound of them read at once (archives on web servers are
// mostly waiting), each archive's output held in a slot of its own and written to standard
// output in the order the archives were given, so that the bytes are those of one run per
// archive one after another.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include "cli/output.h"
#include "net/archive_path.h"

namespace fendrel::cli {

// Bounds of a run: what memory and descriptors it can take, whatever the number of archives.
struct TRunBounds {
  // Archives read at once, at most: a window from the first one not yet written.
  std::size_t window = 32;
  // Of them, at most this many from one host (one connection each, reused by the next).
  std::size_t perHost = 8;
  // What an archive's slot holds while an earlier archive is still being written; past it,
  // that archive's reading waits.
  std::size_t mostHeld = 1 << 20;
};

// One archive's part of a run: its output, and its exit status (0 or 1); -1 stops the run (the
// output failed). Runs on a thread of its own.
using TArchiveJob =
    std::function<int(std::size_t index, const TArchivePath& archive, TOutput& output)>;
// Called on the writing thread once an archive's output is written, in the archives' order.
using TArchiveWritten = std::function<void(std::size_t index)>;

// Runs job for every archive and writes their outputs in order: the highest status of them
// all, or -1. join, when given, stands between the outputs of two archives that wrote
// something (a JSON array's comma).
int RunInOrder(std::span<const TArchivePath> archives, TOutput& output, const TArchiveJob& job,
               const TArchiveWritten& written = {}, std::string_view join = {},
               const TRunBounds& bounds = {});

}  // namespace fendrel::cli
