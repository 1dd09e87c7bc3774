// A 64-bit digest of bytes under a key drawn afresh for each run (SipHash-1-3): the check
// compares a local header's name with the central one by their digests, and an archive made
// to give two names one digest would have to know the key.
#pragma once

#include <cstdint>
#include <string_view>

namespace fendrel::check {

class TKeyedDigest {
 public:
  // A key from the system's random source.
  TKeyedDigest();
  TKeyedDigest(std::uint64_t key0, std::uint64_t key1) : key0_(key0), key1_(key1) {}

  // compressionRounds and finalRounds are SipHash's c and d: 1 and 3 here, 2 and 4 for the
  // published test vectors.
  std::uint64_t Of(std::string_view bytes, int compressionRounds = 1, int finalRounds = 3) const;

 private:
  std::uint64_t key0_;
  std::uint64_t key1_;
};

}  // namespace fendrel::check
