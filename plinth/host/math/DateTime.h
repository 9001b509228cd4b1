#pragma once

#include <compare>

namespace plinth::math {

// A calendar date and time of day to the second, with no time zone (the user's local time).
// Plain fields; IsValid tells whether they name a real moment of the Gregorian calendar in
// years 1 to 9999. A default DateTime is 0001-01-01 00:00:00.
struct DateTime {
  int Year = 1;
  int Month = 1;   // 1..12
  int Day = 1;     // 1..days of the month
  int Hour = 0;    // 0..23
  int Minute = 0;  // 0..59
  int Second = 0;  // 0..59

  friend constexpr bool operator==(const DateTime&, const DateTime&) = default;
  friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

  bool IsValid() const;
  // The current local time of this machine.
  static DateTime Now();
  // The local time of a moment given in seconds since 1970-01-01 00:00:00 UTC.
  static DateTime FromUnixTime(long long seconds);
  static int DaysInMonth(int year, int month);  // 0 for a month outside 1..12
};

}  // namespace plinth::math
