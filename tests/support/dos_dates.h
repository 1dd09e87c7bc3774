// Dates and times as the tests write them: calendar dates as date-time values, and the words of
// an MS-DOS date and time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "zip/date_time.h"

namespace fendrel::test {

inline TDateTime Date(int y, int m, int d) {
  TDateTime result = 0;
  EXPECT_TRUE(TryEncodeDate(y, m, d, result));
  return result;
}

inline std::uint16_t DosDate(int y, int m, int d) {
  return static_cast<std::uint16_t>(((y - 1980) << 9) | (m << 5) | d);
}
inline std::uint16_t DosTime(int h, int m, int secondsField) {
  return static_cast<std::uint16_t>((h << 11) | (m << 5) | secondsField);
}

}  // namespace fendrel::test
