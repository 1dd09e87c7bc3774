#include "zip/date_time.h"

#include <cmath>
#include <ctime>

#include "platform/os_time.h"

namespace fendrel {
namespace {

constexpr double kSecondsPerDay = 86400.0;

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

constexpr std::int64_t kUnixEpochAsDays = 25569;  // 1970-01-01 as days since 1899-12-30

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Entries are created by the million while a directory is read, each stamped with the current
// local time; the local conversion is costly, so it is done once per second of wall time.
struct LocalSecondCache {
  std::time_t second = -1;
  double localDays = 0;
};

}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  result = static_cast<double>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
      kUnixEpochAsDays);
  return true;
}

TDateTime Now() {
  thread_local LocalSecondCache cache;
  const os::WallClockReading now = os::WallClock();
  const std::time_t second = now.seconds;
  if (second != cache.second) {
    const std::tm local = os::LocalTime(second);
    TDateTime date = 0;
    TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date);
    cache.localDays =
        date + (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec) / kSecondsPerDay;
    cache.second = second;
  }
  return cache.localDays + now.nanoseconds / 1e9 / kSecondsPerDay;
}

TDateTime DosDateTimeToDateTime(std::uint16_t date, std::uint16_t time) {
  // Archives tend to repeat the same stamp; a valid one always converts to the same value.
  thread_local std::uint32_t lastWords = 0xFFFFFFFF;
  thread_local TDateTime lastValue = 0;
  const std::uint32_t words = (static_cast<std::uint32_t>(date) << 16) | time;
  if (words == lastWords) return lastValue;
  const int seconds = (time & 31) * 2;
  const int minutes = (time >> 5) & 63;
  const int hours = time >> 11;
  int day = date & 31;
  int month = (date >> 5) & 15;
  const int year = ((date >> 9) & 127) + 1980;

  if (month < 1) month = 1;
  if (month > 12) month = 12;
  if (day < 1) day = 1;
  if (day > DaysInMonth(year, month)) day = DaysInMonth(year, month);

  TDateTime datePart = 0;
  if (!TryEncodeDate(year, month, day, datePart)) datePart = std::floor(Now());

  // The 5- and 6-bit fields allow hours up to 31 and minutes and seconds up to 63 (or 62).
  if (hours <= 23 && minutes <= 59 && seconds <= 59) {
    lastWords = words;
    lastValue = datePart + (hours * 3600.0 + minutes * 60.0 + seconds) / kSecondsPerDay;
    return lastValue;
  }
  const TDateTime now = Now();
  return datePart + (now - std::floor(now));
}

}  // namespace fendrel
