/*
 * Converts the system's 100 ns tick count since 1601 into seconds since 1970 and leftover
 * nanoseconds.
 */
#include "platform/os_time.h"

#include <windows.h>

namespace fendrel::os {

WallClockReading WallClock() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  constexpr ULONGLONG kTicksPerSecond = 10000000;         // 100 ns ticks
  constexpr ULONGLONG kEpochDifference = 11644473600ull;  // 1601-01-01 to 1970-01-01
  // The remainder is below one second: 1234567 ticks become 123456700 ns.
  return {static_cast<std::time_t>(ticks / kTicksPerSecond - kEpochDifference),
          static_cast<long>(ticks % kTicksPerSecond) * 100};
}

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_s(&local, &moment);
  return local;
}

}  // namespace fendrel::os
