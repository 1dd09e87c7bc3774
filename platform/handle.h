// An operating-system file handle: a file descriptor on POSIX, a HANDLE on Windows. Both fit in a
// pointer-sized integer, so the interfaces above the platform layer need not know which it is.
#pragma once

#include <cstdint>

namespace fendrel {

using THandle = std::intptr_t;
inline constexpr THandle kInvalidHandle = -1;

// Where a seek counts from: the start of the file, or the current position.
enum class TSeekOrigin { soBeginning, soCurrent };

}  // namespace fendrel
