/*
 * Checks dates against Gregorian month lengths and converts Unix seconds to local time, which is
 * also how the current time is obtained.
 */
#include "plinth/host/math/DateTime.h"

#include <ctime>

namespace plinth::math {

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // Century years are leap only when divisible by 400: 2000 is, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool DateTime::IsValid() const {
  return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 &&
         Day <= DaysInMonth(Year, Month) && Hour >= 0 && Hour <= 23 && Minute >= 0 &&
         Minute <= 59 && Second >= 0 && Second <= 59;
}

DateTime DateTime::Now() { return FromUnixTime(static_cast<long long>(std::time(nullptr))); }

DateTime DateTime::FromUnixTime(long long seconds) {
  const std::time_t moment = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&moment, &local)) return {};
  // tm counts years from 1900 and months from 0; a leap second (60) becomes 59 to stay within
  // IsValid's range.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
}

}  // namespace plinth::math
