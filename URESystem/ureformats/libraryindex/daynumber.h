#pragma once
// Day numbers, as the library index and the document indexes store dates:
// the days from 1 January of year 1 (day 0) in the proleptic Gregorian
// calendar. Pure integer arithmetic, so every day of years 1 to 65535 has
// one exact number.

#include <cstdint>

namespace ure {

// The day number of the date (year 1 and above, month 1 to 12, day 1 to
// 31); day 31 of a shorter month counts on into the next. Other fields
// throw sgutil::CInvalidDateException.
int64_t DayNumberFromDate(int32_t year, int32_t month, int32_t day);
// The date of the day number, month 1 to 12. False, with the outputs
// untouched, for a negative day or one whose year does not fit 16 bits.
bool DateFromDayNumber(int64_t dayNumber, uint16_t& year, uint16_t& month, uint16_t& day);

}  // namespace ure
