#pragma once

#include <cstdint>
#include <string_view>

namespace fendrel {

// CRC-32 of ISO 3309 / ITU-T V.42, as ZIP uses it, over the bytes as stored.
std::uint32_t Crc32OfString(std::string_view bytes);

}  // namespace fendrel
