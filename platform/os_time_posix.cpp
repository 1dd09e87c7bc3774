/*
 * Reads the coarse real-time clock and converts moments with localtime_r, which fills the caller's
 * structure instead of shared storage.
 */
#include "platform/os_time.h"

#include <time.h>

namespace fendrel::os {

WallClockReading WallClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return {now.tv_sec, now.tv_nsec};
}

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return local;
}

}  // namespace fendrel::os
