/*
 * Checks the conversion of calendar dates and packed DOS date and time words to TDateTime, a count
 * of days whose fraction is the time of day. Impossible dates are expected to be pulled back to a
 * real day, while an impossible time is replaced by the current one.
 */
#include "zip/date_time.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/dos_dates.h"

namespace fendrel {
namespace {

using namespace test;

TEST(DateTimeTest, EncodeDateCountsFromDecember1899) {
  EXPECT_EQ(Date(1899, 12, 30), 0.0);
  // 30 December 1899 is day 0, so 31 December is 1 and 1 January is 2.
  EXPECT_EQ(Date(1900, 1, 1), 2.0);
  EXPECT_EQ(Date(1980, 1, 1), 29221.0);
  EXPECT_EQ(Date(2000, 3, 1), 36586.0);
  TDateTime ignored;
  EXPECT_FALSE(TryEncodeDate(2001, 2, 29, ignored));
}

TEST(DateTimeTest, DosDateTimeClampsTheDate) {
  struct Case {
    const char* what;
    std::uint16_t date, time;
    TDateTime expected;
  };
  const double noon = 0.5;
  const Case cases[] = {
      {"date word 0 is 1 January 1980", 0, DosTime(12, 0, 0), Date(1980, 1, 1) + noon},
      {"31 February 2001", DosDate(2001, 2, 31), DosTime(12, 0, 0), Date(2001, 2, 28) + noon},
      {"31 February 2000", DosDate(2000, 2, 31), DosTime(12, 0, 0), Date(2000, 2, 29) + noon},
      {"month 13 becomes December", DosDate(2010, 13, 5), DosTime(12, 0, 0),
       Date(2010, 12, 5) + noon},
      {"31 April", DosDate(2010, 4, 31), DosTime(12, 0, 0), Date(2010, 4, 30) + noon},
      {"2100 is no leap year", DosDate(2100, 2, 29), DosTime(12, 0, 0), Date(2100, 2, 28) + noon},
      {"seconds in two-second steps", DosDate(2024, 7, 14), DosTime(23, 59, 29),
       Date(2024, 7, 14) + (23 * 3600 + 59 * 60 + 58) / 86400.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(DosDateTimeToDateTime(c.date, c.time), c.expected);
  }
}

TEST(DateTimeTest, DosTimeOutOfRangeGivesNowOnTheHeadersDate) {
  // The third argument counts two-second units, so 30 means 60 seconds, one past the last valid
  // 29.
  const std::uint16_t badTimes[] = {DosTime(24, 0, 0), DosTime(31, 0, 0), DosTime(10, 60, 0),
                                    DosTime(10, 0, 30)};
  for (std::uint16_t time : badTimes) {
    SCOPED_TRACE(time);
    const TDateTime before = Now();
    const TDateTime got = DosDateTimeToDateTime(DosDate(2003, 5, 6), time);
    const TDateTime after = Now();
    EXPECT_EQ(std::floor(got), Date(2003, 5, 6));
    const double timeOfDay = got - std::floor(got);
    // The two clock readings bracket the result only within one day: across midnight, before's
    // fraction is near 1 while after's is near 0.
    if (std::floor(before) == std::floor(after)) {  // not across midnight
      EXPECT_GE(timeOfDay, before - std::floor(before));
      EXPECT_LE(timeOfDay, after - std::floor(after));
    }
  }
}

}  // namespace
}  // namespace fendrel
