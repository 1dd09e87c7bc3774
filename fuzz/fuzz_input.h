// The fuzzer's bytes as an archive in memory: the reader is handed their stream, so no file is
// written for an input.
#pragma once

#include <cstdint>
#include <span>

#include "platform/memory_stream.h"

namespace fendrel::fuzz {

// The name the reader's messages show for the bytes.
inline constexpr const char* kInputName = "fuzz-input.zip";

inline TMemoryStream InputStream(const std::uint8_t* data, std::size_t size) {
  return TMemoryStream(std::span<const std::uint8_t>(data, size));
}

}  // namespace fendrel::fuzz
