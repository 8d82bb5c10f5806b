#include "ureformats/libraryindex/daynumber.h"

#include "sgutil/time/calendar.h"

namespace ure {

namespace {

// The calendar repeats every 400 years, which hold 146097 days. Counting
// years from 1 March makes the leap day the last day of its year, so a
// year's day of year needs no leap test.
constexpr int64_t kDaysPer400Years = 146097;
// Days from 1 March of year 0 (a leap year) to 1 January of year 1.
constexpr int64_t kMarchZeroToDayZero = 306;

int64_t DaysSinceMarchOfYearZero(int64_t year, int64_t month, int64_t day) {
  const int64_t y = month <= 2 ? year - 1 : year;
  const int64_t era = y / 400;  // y is never negative: year 1 and above.
  const int64_t yearOfEra = y - era * 400;
  const int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;  // March is 0.
  const int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * kDaysPer400Years + dayOfEra;
}

}  // namespace

int64_t DayNumberFromDate(int32_t year, int32_t month, int32_t day) {
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31) {
    throw sgutil::CInvalidDateException(u"daynumber", __LINE__);
  }
  return DaysSinceMarchOfYearZero(year, month, day) - kMarchZeroToDayZero;
}

bool DateFromDayNumber(int64_t dayNumber, uint16_t& year, uint16_t& month, uint16_t& day) {
  static const int64_t kLastDay = DayNumberFromDate(65535, 12, 31);
  if (dayNumber < 0 || dayNumber > kLastDay) return false;
  const int64_t z = dayNumber + kMarchZeroToDayZero;
  const int64_t era = z / kDaysPer400Years;
  const int64_t dayOfEra = z - era * kDaysPer400Years;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / (kDaysPer400Years - 1)) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const int64_t m = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  year = static_cast<uint16_t>(yearOfEra + era * 400 + (m <= 2 ? 1 : 0));
  month = static_cast<uint16_t>(m);
  day = static_cast<uint16_t>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  return true;
}

}  // namespace ure
