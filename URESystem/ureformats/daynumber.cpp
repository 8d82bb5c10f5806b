/*
 * Converts between calendar dates and whole days counted from the epoch origin. Both directions go
 * through the calendar classes, whose months start at 0, so December is 12 outside and 11 inside.
 */
#include "ureformats/daynumber.h"

#include "sgutil/calendar.h"
#include "sgutil/calendardatetime.h"
#include "sgutil/timestamp.h"

namespace ure {

namespace {

constexpr int64_t kMillisecondsPerDay = 86400000;

}  // namespace

int64_t DateToDayNumber(int32_t year, int32_t month, int32_t day) {
  const sgutil::CCalendar calendar;
  const sgutil::CCalendarDateTime date(calendar, year, month - 1, day, 0, 0, 0);
  // Two days after the origin is 172800000 milliseconds, which divides to 2.
  return date.ToTimeStamp().GetSpanSinceEpoch(sgutil::kEpochOrigin).GetMilliseconds() /
         kMillisecondsPerDay;
}

bool DayNumberToDate(int64_t dayNumber, uint16_t& year, uint16_t& month, uint16_t& day) {
  // The last day of year 65535.
  static const int64_t kLastDay = DateToDayNumber(65535, 12, 31);
  // The upper bound keeps the year within uint16_t; a refused number leaves the outputs unchanged.
  if (dayNumber < 0 || dayNumber > kLastDay) return false;
  const sgutil::CCalendar calendar;
  const sgutil::CCalendarDateTime date(
      calendar, sgutil::CTimeStamp(sgutil::kEpochOrigin, static_cast<double>(dayNumber)));
  year = static_cast<uint16_t>(date.GetYear());
  month = static_cast<uint16_t>(date.GetMonth() + 1);
  day = static_cast<uint16_t>(date.GetDay());
  return true;
}

}  // namespace ure
