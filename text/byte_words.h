// Bytes eight at a time, for the scans that run over every name of a million: a word loaded
// from any place, and the usual test for a zero byte in it (which is how a byte equal to c is
// found, once the word is XORed with c in every byte).
#pragma once

#include <bit>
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

// The high bit of each byte that is a control (below 0x20, or DEL), and perhaps of bytes above
// one that is: one below 0x20 borrows into its high bit when 0x20 is taken away; DEL is a zero
// byte once XORed with 0x7F.
inline constexpr std::uint64_t ControlBytes(std::uint64_t word) {
  const std::uint64_t below = (word - kOnes * 0x20) & ~word;
  return (below | BytesEqual(word, 0x7F)) & kHighBits;
}

// The same for each byte that is not printable ASCII (0x20 to 0x7E): a byte from 0x80 on sets
// its high bit.
inline constexpr std::uint64_t NotPrintableAscii(std::uint64_t word) {
  return (word & kHighBits) | ControlBytes(word);
}

// Which byte of a word, counted from the first in memory, holds the lowest of the high bits
// set in marks (a nonzero mask of high bits).
inline int FirstByteOf(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little)
    return std::countr_zero(marks) / 8;
  else
    return std::countl_zero(marks) / 8;
}

// The same marks without the high bit of the byte at (counted as FirstByteOf counts).
inline std::uint64_t WithoutByte(std::uint64_t marks, int at) {
  const int shift = std::endian::native == std::endian::little ? 8 * at : 8 * (7 - at);
  return marks & ~(std::uint64_t{0x80} << shift);
}

// The high bit of each byte from first to last, exactly: with the high bits put aside, adding
// to a byte never carries into the next. Bytes from 0x80 on are never in the range.
template <unsigned char first, unsigned char last>
inline constexpr std::uint64_t BytesBetween(std::uint64_t word) {
  static_assert(first > 0 && first <= last && last < 0x7F);
  const std::uint64_t low = word & ~kHighBits;
  const std::uint64_t fromFirst = low + kOnes * (0x80 - first);
  const std::uint64_t pastLast = low + kOnes * (0x80 - last - 1);
  return fromFirst & ~pastLast & ~word & kHighBits;
}

}  // namespace fendrel::words
