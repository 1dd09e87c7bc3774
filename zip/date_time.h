// Date-time values count days since 30 December 1899, the time of day being the fraction.
#pragma once

#include <cstdint>

namespace fendrel {

using TDateTime = double;

// The current local date and time.
TDateTime Now();
// Days from 30 December 1899 to the given date; false when it is no calendar date.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
int DaysInMonth(int year, int month);

// Converts the MS-DOS date and time words of a ZIP header.
TDateTime DosDateTimeToDateTime(std::uint16_t date, std::uint16_t time);

}  // namespace fendrel
