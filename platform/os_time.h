#pragma once

#include <ctime>

namespace fendrel::os {

// The wall clock: whole seconds since 1970 and the nanoseconds into the current one, read from
// the system's cheapest clock (a few milliseconds' resolution is enough here).
struct WallClockReading {
  std::time_t seconds;
  long nanoseconds;
};
WallClockReading WallClock();

// The local calendar time of a moment.
std::tm LocalTime(std::time_t moment);

}  // namespace fendrel::os
