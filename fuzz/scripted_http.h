// A web server in memory for the fuzzer, behind the same connection class as the system's HTTP
// library (it is linked in its place): it serves the bytes of one file by their Range headers,
// and each answer misbehaves as the next byte of a script says, so that the remote reading
// meets every lie a server can tell about a real archive.
#pragma once

#include <cstdint>
#include <span>

namespace fendrel::fuzz {

// The file to serve and the script of how each request is answered, in turn (cycled); both
// must live until the reading ends.
void ServeScripted(std::span<const std::uint8_t> file, std::span<const std::uint8_t> script);

}  // namespace fendrel::fuzz
