/*
 * Checks Crc32OfString against known CRC-32 values.
 */
#include "zip/crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace fendrel {
namespace {

TEST(Crc32Test, StandardCheckValues) {
  EXPECT_EQ(Crc32OfString("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32OfString(""), 0u);
  // The explicit length keeps the zero byte; a bare literal would convert to an empty string.
  EXPECT_EQ(Crc32OfString(std::string("\0", 1)), 0xD202EF8Du);
  EXPECT_EQ(Crc32OfString("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

}  // namespace
}  // namespace fendrel
