#pragma once
// Day numbers, as the library index stores dates: the days from 1 January
// of year 1 (day 0) in the proleptic Gregorian calendar, through the
// utility library's calendar (UTC).

#include <cstdint>

namespace ure {

// The day number of the date (month 1 to 12). Fields out of range throw
// sgutil::CInvalidDateException; day 31 of a shorter month counts on into
// the next.
int64_t DateToDayNumber(int32_t year, int32_t month, int32_t day);
// The date of the day number (0 and above), month 1 to 12. False, with the
// outputs untouched, for a day whose year does not fit 16 bits.
bool DayNumberToDate(int64_t dayNumber, uint16_t& year, uint16_t& month, uint16_t& day);

}  // namespace ure
