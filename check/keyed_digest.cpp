/*
 * Computes SipHash with the round counts as parameters. The key fills four words of state, the
 * input is absorbed eight bytes at a time, a last word adds the tail and the length, and the final
 * rounds mix the state before it is folded into 64 bits.
 */
#include "check/keyed_digest.h"

#include <bit>
#include <cstring>
#include <random>

namespace fendrel::check {
namespace {

struct TState {
  std::uint64_t v0, v1, v2, v3;
  void Round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
  // The word goes into v3 before the rounds and into v0 after them; both steps are part of the
  // algorithm, and leaving one out changes every digest.
  void Absorb(std::uint64_t word, int rounds) {
    v3 ^= word;
    for (int r = 0; r < rounds; ++r) Round();
    v0 ^= word;
  }
};

// Takes at most 8 bytes, as a longer shift would be undefined. The cast to unsigned char keeps
// bytes from 0x80 up from spreading their sign over the higher bits.
std::uint64_t LittleEndianWord(const char* bytes, std::size_t count) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i)
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return word;
}

}  // namespace

TKeyedDigest::TKeyedDigest() {
  std::random_device random;
  // Widened before the shift, because the source gives an unsigned int, which is commonly just 32
  // bits wide.
  key0_ = (static_cast<std::uint64_t>(random()) << 32) ^ random();
  key1_ = (static_cast<std::uint64_t>(random()) << 32) ^ random();
}

std::uint64_t TKeyedDigest::Of(std::string_view bytes, int compressionRounds,
                               int finalRounds) const {
  TState s{key0_ ^ 0x736F6D6570736575ull, key1_ ^ 0x646F72616E646F6Dull,
           key0_ ^ 0x6C7967656E657261ull, key1_ ^ 0x7465646279746573ull};
  const std::size_t whole = bytes.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) {
    std::uint64_t word;
    // The copy works at any alignment; the other branch gives the same word on a big-endian
    // machine.
    if constexpr (std::endian::native == std::endian::little)
      std::memcpy(&word, bytes.data() + i, 8);
    else
      word = LittleEndianWord(bytes.data() + i, 8);
    s.Absorb(word, compressionRounds);
  }
  // The 0 to 7 bytes left over fill the low end and the length, modulo 256, the top byte: 11 bytes
  // leave 3 and put 11 on top. So "a" and "a" with a NUL after it differ, and empty input still
  // absorbs a word.
  const std::uint64_t last = LittleEndianWord(bytes.data() + whole, bytes.size() - whole) |
                             (static_cast<std::uint64_t>(bytes.size()) << 56);
  s.Absorb(last, compressionRounds);
  // Sets the final rounds apart from those that absorb input.
  s.v2 ^= 0xFF;
  for (int r = 0; r < finalRounds; ++r) s.Round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace fendrel::check
