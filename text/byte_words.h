// Bytes eight at a time, for the scans that run over every name of a million: a word loaded
// from any place, and the usual test for a zero byte in it (which is how a byte equal to c is
// found, once the word is XORed with c in every byte).
#pragma once

#include <cstdint>
#include <cstring>

namespace fendrel::words {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

inline std::uint64_t Load(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

// The high bit of each byte of word that is zero (and perhaps of bytes above one that is).
inline constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
  return (word - kOnes) & ~word & kHighBits;
}

// The same for each byte equal to c.
inline constexpr std::uint64_t BytesEqual(std::uint64_t word, unsigned char c) {
  return ZeroBytes(word ^ (kOnes * c));
}

}  // namespace fendrel::words
