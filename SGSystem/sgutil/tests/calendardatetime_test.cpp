/*
 * Checks the conversion between calendar fields and time stamps in both directions. Expected
 * values come from fixed tables and, for random stamps, from a separate day-count algorithm.
 * Moments are written as milliseconds since 0001-01-01: StampAt turns such a count into a stamp
 * and SinceOrigin turns a stamp back, so the comparisons are between plain integers. Months count
 * from 0 and weekdays from Sunday as 0, while days of the month and of the year count from 1.
 * Further tests cover refused fields, days carried into the next month, and zones with daylight
 * time.
 */
#include "sgutil/time/calendardatetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace sgutil {
namespace {

constexpr int64_t kDay = CTimeSpan::kMillisecondsPerDay;

int64_t SinceOrigin(const CTimeStamp& stamp) {
  return stamp.GetSpanSinceEpoch(kEpochOrigin).GetMilliseconds();
}

// Adds the count in two steps because the span constructors take doubles, which hold all integers
// exactly only up to 2^53, while the extreme stamps lie near 2^63. The whole days and the rest
// both fit. Division truncates toward zero, so a negative count leaves a negative rest: -1 gives 0
// days and -1 ms.
CTimeStamp StampAt(int64_t millisecondsSinceOrigin) {
  CTimeStamp stamp(kEpochOrigin, 0);
  const int64_t days = millisecondsSinceOrigin / kDay;
  stamp += CTimeSpan(static_cast<double>(days));
  stamp += CTimeSpan(0, 0, 0, 0, static_cast<double>(millisecondsSinceOrigin - days * kDay));
  return stamp;
}

struct DateRow {
  int32_t year;
  int32_t month;
  int32_t day;
  int32_t hour;
  int32_t minute;
  // Seconds and milliseconds together, 0 to 59999: 56789 means 56.789 seconds.
  int32_t millisecondsOfMinute;
  int64_t dayNumber;  // days since 0001-01-01
  int32_t dayOfYear;
  int32_t dayOfWeek;
  bool leap;
};

// Worked out with an independent proleptic Gregorian day count; years
// before 1 count without a year 0 (-1 is the astronomers' year 0).
const DateRow kDates[] = {
    {1, 0, 1, 0, 0, 0, 0, 1, 1, false},
    {1, 11, 31, 23, 59, 59999, 364, 365, 1, false},
    {1600, 1, 29, 0, 0, 0, 584081, 60, 2, true},
    {1600, 11, 31, 12, 0, 0, 584387, 366, 0, true},
    {1601, 0, 1, 0, 0, 0, 584388, 1, 1, false},
    {1899, 11, 30, 0, 0, 0, 693593, 364, 6, false},
    {1900, 1, 28, 0, 0, 0, 693653, 59, 3, false},
    {1900, 2, 1, 0, 0, 0, 693654, 60, 4, false},
    {1970, 0, 1, 0, 0, 0, 719162, 1, 4, false},
    {1980, 0, 1, 0, 0, 0, 722814, 1, 2, true},
    {2000, 0, 1, 0, 0, 0, 730119, 1, 6, true},
    {2000, 1, 29, 6, 30, 15250, 730178, 60, 2, true},
    {2000, 2, 1, 0, 0, 0, 730179, 61, 3, true},
    {2000, 11, 31, 23, 59, 59999, 730484, 366, 0, true},
    {2024, 1, 29, 12, 34, 56789, 738944, 60, 4, true},
    {2024, 11, 31, 23, 0, 1, 739250, 366, 2, true},
    {9999, 11, 31, 23, 59, 59999, 3652058, 365, 5, false},
    {-1, 11, 31, 0, 0, 0, -1, 366, 0, true},
    {-1, 0, 1, 0, 0, 0, -366, 1, 6, true},
    {-1, 1, 29, 0, 0, 0, -307, 60, 2, true},
    {-4, 0, 1, 0, 0, 0, -1461, 1, 3, false},
    {-4, 11, 31, 0, 0, 0, -1097, 365, 3, false},
    {-5, 11, 31, 0, 0, 0, -1462, 366, 2, true},
    {-5, 0, 1, 0, 0, 0, -1827, 1, 1, true},
    {-5, 1, 29, 0, 0, 0, -1768, 60, 4, true},
    {-101, 2, 1, 0, 0, 0, -36831, 60, 4, false},
    {-401, 1, 29, 0, 0, 0, -146404, 60, 2, true},
    {-4714, 10, 24, 12, 0, 0, -1721426, 328, 1, false},  // Julian day 0
};

// dayNumber is not compared here; the caller checks the stamp itself. Daylight time must be off,
// so rows for a zone that has it do not belong here.
void ExpectFields(const CCalendarDateTime& date, const DateRow& row) {
  EXPECT_EQ(date.GetYear(), row.year);
  EXPECT_EQ(date.GetMonth(), row.month);
  EXPECT_EQ(date.GetDay(), row.day);
  EXPECT_EQ(date.GetHour(), row.hour);
  EXPECT_EQ(date.GetMinute(), row.minute);
  EXPECT_EQ(date.GetSeconds(), row.millisecondsOfMinute / 1000.0);
  EXPECT_EQ(date.GetDayOfYear(), row.dayOfYear);
  EXPECT_EQ(date.GetDayOfWeek(), row.dayOfWeek);
  EXPECT_EQ(date.IsLeapYear(), row.leap);
  EXPECT_FALSE(date.IsDaylight());
}

// Before the origin the time of day is still added, because dayNumber is rounded down. In the
// Julian row, day -1721426 plus 12 hours lies 1721425.5 days before the origin.
int64_t MillisecondsOf(const DateRow& row) {
  return row.dayNumber * kDay + row.hour * CTimeSpan::kMillisecondsPerHour +
         row.minute * CTimeSpan::kMillisecondsPerMinute + row.millisecondsOfMinute;
}

TEST(CalendarDateTime, FieldsToStampAndBack) {
  const CCalendar utc;
  for (const DateRow& row : kDates) {
    SCOPED_TRACE(testing::Message() << row.year << "-" << row.month + 1 << "-" << row.day);
    const CCalendarDateTime set(utc, row.year, row.month, row.day, row.hour, row.minute,
                                row.millisecondsOfMinute / 1000.0);
    // Weekday, day of year and leap flag are not passed in, so this checks what the constructor
    // derives before a stamp is involved.
    ExpectFields(set, row);
    const CTimeStamp stamp = set.ToTimeStamp();
    EXPECT_EQ(SinceOrigin(stamp), MillisecondsOf(row));
    ExpectFields(CCalendarDateTime(utc, stamp), row);
  }
}

TEST(CalendarDateTime, EpochsFallOnTheirDates) {
  const struct {
    int32_t epoch;
    int32_t year, month, day, hour;
  } cases[] = {
      {kEpochOrigin, 1, 0, 1, 0},      {kEpochJulianDay, -4714, 10, 24, 12},
      {kEpochFileTime, 1601, 0, 1, 0}, {kEpochOleDate, 1899, 11, 30, 0},
      {kEpochUnixTime, 1970, 0, 1, 0}, {kEpochDosDate, 1980, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.epoch);
    // A distance of 0 from an epoch is the epoch itself. Julian days start at noon, hence the one
    // hour in the table that is not 0.
    const CCalendarDateTime date(CCalendar(), CTimeStamp(c.epoch, 0));
    EXPECT_EQ(date.GetYear(), c.year);
    EXPECT_EQ(date.GetMonth(), c.month);
    EXPECT_EQ(date.GetDay(), c.day);
    EXPECT_EQ(date.GetHour(), c.hour);
    EXPECT_EQ(date.GetMinute(), 0);
    EXPECT_EQ(date.GetSeconds(), 0.0);
  }
}

TEST(CalendarDateTime, ExtremeStamps) {
  const CCalendar utc;
  // The 0 after the milliseconds fills dayNumber, which ExpectFields does not read. The times of
  // day complement each other, 07:12:55.807 and 16:47:04.192 adding up to 23:59:59.999, because
  // the smallest value is minus the largest, minus 1.
  const struct {
    int64_t milliseconds;
    DateRow row;
  } cases[] = {
      {std::numeric_limits<int64_t>::max(), {292277025, 7, 18, 7, 12, 55807, 0, 230, 4, false}},
      {std::numeric_limits<int64_t>::min(), {-292277025, 4, 16, 16, 47, 4192, 0, 137, 4, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.milliseconds);
    const CCalendarDateTime date(utc, StampAt(c.milliseconds));
    ExpectFields(date, c.row);
    EXPECT_EQ(SinceOrigin(date.ToTimeStamp()), c.milliseconds);
  }
}

// Day count to civil date (astronomical years, months 1-12) after Howard
// Hinnant's public-domain algorithm; the model the conversion is checked
// against.
void ModelCivilFromDays(int64_t daysSinceOrigin, int64_t& year, int32_t& month, int32_t& day) {
  // The constants add up to a shift of 306 days, from 1 March of year 0 to 1 January of year 1. In
  // a year that starts in March the leap day comes last, so it moves no other month.
  int64_t z = daysSinceOrigin - 719162 + 719468;  // days since 0000-03-01
  // An era is 400 years, or 146097 days. Subtracting 146096 first makes the truncating division
  // round down for negative z: -1 gives era -1 and then doe 146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days so that dividing by 365 gives the year of the era, 0 to 399. For
  // 2000-02-29, z is 730484, era 4 and doe 146096: (146096 - 100 + 4 - 1) / 365 = 399, and doy
  // becomes 365.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // From March on, five months of 31, 30, 31, 30 and 31 days make 153, and the pattern repeats. mp
  // is 0 for March and 11 for February: doy 365 gives mp 11, day 365 - 337 + 1 = 29, month 2 and
  // year 399 + 1600 + 1.
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

TEST(CalendarDateTime, RandomStampsMatchTheModelAndComeBack) {
  const CCalendar utc;
  std::mt19937_64 random(20240229);
  // Most draws in the years people write, the rest anywhere in the range.
  std::uniform_int_distribution<int64_t> near(-800LL * 366 * kDay, 12000LL * 366 * kDay);
  std::uniform_int_distribution<int64_t> anywhere(std::numeric_limits<int64_t>::min(),
                                                  std::numeric_limits<int64_t>::max());
  for (int i = 0; i < 20000; ++i) {
    const int64_t milliseconds = (i % 4 == 0) ? anywhere(random) : near(random);
    SCOPED_TRACE(milliseconds);
    const CCalendarDateTime date(utc, StampAt(milliseconds));
    // Rounds down to the day that contains the moment. -1 ms falls on day -1, but exactly -1 day
    // must stay -1 and not become -2.
    const int64_t days = (milliseconds >= 0 || milliseconds % kDay == 0) ? milliseconds / kDay
                                                                         : milliseconds / kDay - 1;
    int64_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    ModelCivilFromDays(days, year, month, day);
    // The model has a year 0 and the calendar has none, so 0 becomes -1 and -1 becomes -2.
    ASSERT_EQ(date.GetYear(), year <= 0 ? year - 1 : year);
    ASSERT_EQ(date.GetMonth(), month - 1);
    ASSERT_EQ(date.GetDay(), day);
    // Day 0 is a Monday, hence a shift of 1; the other 7 keep the sum positive, since % takes the
    // sign of days. Day -1 gives (-1 + 8) % 7 = 0, a Sunday.
    ASSERT_EQ(date.GetDayOfWeek(), ((days % 7) + 8) % 7);
    const int64_t timeOfDay = milliseconds - days * kDay;
    ASSERT_EQ(date.GetHour(), timeOfDay / CTimeSpan::kMillisecondsPerHour);
    ASSERT_EQ(date.GetMinute(), timeOfDay / CTimeSpan::kMillisecondsPerMinute % 60);
    ASSERT_EQ(SinceOrigin(date.ToTimeStamp()), milliseconds);
    // Setting the same fields gives the same date.
    const CCalendarDateTime set(utc, date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(),
                                date.GetMinute(), date.GetSeconds());
    ASSERT_EQ(set.GetDayOfYear(), date.GetDayOfYear());
    ASSERT_EQ(set.GetDayOfWeek(), date.GetDayOfWeek());
    ASSERT_EQ(SinceOrigin(set.ToTimeStamp()), milliseconds);
  }
}

TEST(CalendarDateTime, EveryMillisecondOfAMinuteComesBack) {
  // Seconds are kept as a double; building the stamp again must not lose the
  // millisecond that 59.999 seconds sits just below.
  const CCalendar utc;
  const int64_t start = 739250 * kDay + 23 * CTimeSpan::kMillisecondsPerHour;
  for (int64_t ms = 0; ms < CTimeSpan::kMillisecondsPerMinute; ++ms) {
    const CCalendarDateTime date(utc, StampAt(start + ms));
    ASSERT_EQ(SinceOrigin(date.ToTimeStamp()), start + ms) << ms;
    // In the first minute of 0001-01-01 the seconds are the whole stamp, so the expected count is
    // ms itself.
    const CCalendarDateTime set(utc, 1, 0, 1, 0, 0, date.GetSeconds());
    ASSERT_EQ(SinceOrigin(set.ToTimeStamp()), ms) << ms;
  }
}

TEST(CalendarDateTime, StampsBeforeTheOriginFallOnTheDayBefore) {
  const CCalendar utc;
  // Year -1 has 366 days: -366 days is its first midnight, and one millisecond earlier ends the
  // common year -2. Truncation instead of rounding down would put -1 ms on day 0, in year 1.
  const struct {
    int64_t milliseconds;
    int32_t year, month, day, hour, dayOfYear;
  } cases[] = {
      {-1, -1, 11, 31, 23, 366},
      {-kDay, -1, 11, 31, 0, 366},
      {-kDay + CTimeSpan::kMillisecondsPerHour, -1, 11, 31, 1, 366},
      {-kDay - 1, -1, 11, 30, 23, 365},
      {-366 * kDay, -1, 0, 1, 0, 1},
      {-366 * kDay - 1, -2, 11, 31, 23, 365},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.milliseconds);
    const CCalendarDateTime date(utc, StampAt(c.milliseconds));
    EXPECT_EQ(date.GetYear(), c.year);
    EXPECT_EQ(date.GetMonth(), c.month);
    EXPECT_EQ(date.GetDay(), c.day);
    EXPECT_EQ(date.GetHour(), c.hour);
    EXPECT_EQ(date.GetDayOfYear(), c.dayOfYear);
    EXPECT_EQ(SinceOrigin(date.ToTimeStamp()), c.milliseconds);
  }
}

TEST(CalendarDateTime, SetRejectsFieldsOutOfRangeAndKeepsTheOldOnes) {
  // One field is wrong in each case, so the exception can be traced to it. NaN compares false with
  // all numbers and would slip through a test for "below 0 or at least 60".
  const struct {
    const char* name;
    int32_t year, month, day, hour, minute;
    double seconds;
  } cases[] = {
      {"year 0", 0, 0, 1, 0, 0, 0},
      {"month 12", 2000, 12, 1, 0, 0, 0},
      {"month -1", 2000, -1, 1, 0, 0, 0},
      {"day 0", 2000, 0, 0, 0, 0, 0},
      {"day 32", 2000, 0, 32, 0, 0, 0},
      {"hour 24", 2000, 0, 1, 24, 0, 0},
      {"hour -1", 2000, 0, 1, -1, 0, 0},
      {"minute 60", 2000, 0, 1, 0, 60, 0},
      {"minute -1", 2000, 0, 1, 0, -1, 0},
      {"seconds 60", 2000, 0, 1, 0, 0, 60.0},
      {"seconds below 0", 2000, 0, 1, 0, 0, -0.001},
      {"seconds NaN", 2000, 0, 1, 0, 0, std::nan("")},
  };
  // The same object goes through all cases, so a Set that stored some fields before refusing would
  // show in the checks below.
  CCalendarDateTime date(CCalendar(), 2024, 1, 29, 12, 34, 56.789);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(date.Set(c.year, c.month, c.day, c.hour, c.minute, c.seconds),
                 CInvalidDateException);
    EXPECT_EQ(date.GetYear(), 2024);
    EXPECT_EQ(date.GetMonth(), 1);
    EXPECT_EQ(date.GetDay(), 29);
    EXPECT_EQ(date.GetHour(), 12);
    EXPECT_EQ(date.GetMinute(), 34);
    EXPECT_EQ(date.GetSeconds(), 56.789);
    EXPECT_EQ(date.GetDayOfYear(), 60);
  }
  EXPECT_THROW(CCalendarDateTime(CCalendar(), 2000, 0, 1, 0, 0, 60.0), CInvalidDateException);
}

TEST(CalendarDateTime, InvalidDateText) {
  const CInvalidDateException e(u"calendar", 7);
  EXPECT_EQ(e.GetMessage(),
            u"A logic exception occurred.\r\nA date or time was specified with members outside "
            u"their normal ranges.\r\n");
}

TEST(CalendarDateTime, DayOfMonthIsNotCheckedAgainstTheMonth) {
  const CCalendar utc;
  const struct {
    int32_t year, month, day;
    int32_t expectedMonth, expectedDay;
  } cases[] = {
      {2023, 1, 31, 2, 3},    // 31 February, common year: 3 March
      {2024, 1, 31, 2, 2},    // leap year: 2 March
      {1900, 1, 29, 2, 1},    // 1900 is no leap year
      {2023, 10, 31, 11, 1},  // 31 November: 1 December
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month + 1 << "-" << c.day);
    // Day 31 is accepted for a shorter month. The surplus days count on into the next month in the
    // stamp, and reading the stamp back shows the carried date.
    const CCalendarDateTime set(utc, c.year, c.month, c.day, 0, 0, 0);
    const CCalendarDateTime back(utc, set.ToTimeStamp());
    EXPECT_EQ(back.GetYear(), c.year);
    EXPECT_EQ(back.GetMonth(), c.expectedMonth);
    EXPECT_EQ(back.GetDay(), c.expectedDay);
  }
}

// Central European time: UTC+1, daylight time (UTC+2) from the last Sunday
// of March at 02:00 to the last Sunday of October at 02:00 standard time.
const CCalendar::SDescriptor kEurope{60, 60, {2, 25, 0, 120}, {9, 25, 0, 120}, 1};
// A southern zone, UTC-3 with daylight time outside April to October.
const CCalendar::SDescriptor kSouth{-180, 60, {3, 1, 0, 0}, {9, 1, 0, 0}, 0};

// A UTC moment and the local fields expected for it. In the zone rules above, a day and a weekday
// select the first such weekday from that day on; the first Sunday from the 25th is the last one
// in a month of 31 days. Daylight time lies between the two dates for kEurope and outside them for
// kSouth.
struct ZoneRow {
  const CCalendar::SDescriptor* zone;
  const char* utc;  // for the trace
  int64_t utcMilliseconds;
  int32_t year, month, day, hour, minute;
  bool daylight;
};

int64_t At(int64_t dayNumber, int32_t hour, int32_t minute, int32_t second = 0) {
  return dayNumber * kDay + hour * CTimeSpan::kMillisecondsPerHour +
         minute * CTimeSpan::kMillisecondsPerMinute + second * 1000;
}

// 2024-03-31 (day 738975) and 2024-10-27 (day 739185) are the last Sundays
// of March and October; 2024-01-15 is day 738899, 2024-07-01 day 739067.
const ZoneRow kZoneRows[] = {
    {&kEurope, "2024-01-15 12:00", At(738899, 12, 0), 2024, 0, 15, 13, 0, false},
    {&kEurope, "2024-03-31 00:59:59", At(738975, 0, 59, 59), 2024, 2, 31, 1, 59, false},
    {&kEurope, "2024-03-31 01:00", At(738975, 1, 0), 2024, 2, 31, 3, 0, true},
    {&kEurope, "2024-07-01 22:30", At(739067, 22, 30), 2024, 6, 2, 0, 30, true},
    {&kEurope, "2024-10-27 00:59:59", At(739185, 0, 59, 59), 2024, 9, 27, 2, 59, true},
    {&kEurope, "2024-10-27 01:00", At(739185, 1, 0), 2024, 9, 27, 2, 0, false},
    {&kEurope, "2023-12-31 23:30", At(738884, 23, 30), 2024, 0, 1, 0, 30, false},
    {&kSouth, "2024-01-15 12:00", At(738899, 12, 0), 2024, 0, 15, 10, 0, true},
    {&kSouth, "2024-07-01 02:00", At(739067, 2, 0), 2024, 5, 30, 23, 0, false},
};

TEST(CalendarDateTime, ZoneAndDaylightTime) {
  for (const ZoneRow& row : kZoneRows) {
    SCOPED_TRACE(row.utc);
    const CCalendar calendar(*row.zone);
    // Daylight time adds to the zone's offset: in kEurope 60 + 60 minutes turn 22:30 UTC on 1 July
    // into 00:30 on the 2nd, and in kSouth -180 + 60 turn 12:00 UTC into 10:00.
    const CCalendarDateTime date(calendar, StampAt(row.utcMilliseconds));
    EXPECT_EQ(date.GetYear(), row.year);
    EXPECT_EQ(date.GetMonth(), row.month);
    EXPECT_EQ(date.GetDay(), row.day);
    EXPECT_EQ(date.GetHour(), row.hour);
    EXPECT_EQ(date.GetMinute(), row.minute);
    EXPECT_EQ(date.IsDaylight(), row.daylight);
    EXPECT_EQ(SinceOrigin(date.ToTimeStamp()), row.utcMilliseconds);

    // The same local fields, set with the flag they carry, name the same
    // moment and the same weekday.
    const CCalendarDateTime set(calendar, date.GetYear(), date.GetMonth(), date.GetDay(),
                                date.GetHour(), date.GetMinute(), date.GetSeconds(),
                                date.IsDaylight());
    // Without the flag the fields would be ambiguous, as the hour from 02:00 occurs twice on 27
    // October: 02:59 in daylight time is 00:59 UTC, in standard time 01:59 UTC.
    EXPECT_EQ(set.IsDaylight(), row.daylight);
    EXPECT_EQ(set.GetDayOfWeek(), date.GetDayOfWeek());
    EXPECT_EQ(SinceOrigin(set.ToTimeStamp()), row.utcMilliseconds);
  }
}

TEST(CalendarDateTime, DaylightRulesMustNameADate) {
  // Months end at 11, days start at 1 and weekdays end at 6. The wrong value sits in the first
  // rule for month and weekday and in the second for the day, so both rules must be checked when
  // the calendar is built.
  const CCalendar::SDescriptor badMonth{0, 60, {12, 1, -1, 0}, {9, 1, -1, 0}, 1};
  const CCalendar::SDescriptor badDay{0, 60, {2, 1, -1, 0}, {9, 0, -1, 0}, 1};
  const CCalendar::SDescriptor badWeekday{0, 60, {2, 1, 7, 0}, {9, 1, -1, 0}, 1};
  EXPECT_THROW(CCalendar{badMonth}, CInvalidDateException);
  EXPECT_THROW(CCalendar{badDay}, CInvalidDateException);
  EXPECT_THROW(CCalendar{badWeekday}, CInvalidDateException);
  // Without daylight saving the rules are never read.
  const CCalendar::SDescriptor noDaylight{120, 0, {99, 0, 9, 0}, {}, 0};
  const CCalendar calendar(noDaylight);
  EXPECT_EQ(CCalendarDateTime(calendar, CTimeStamp(kEpochUnixTime, 0)).GetHour(), 2);
}

}  // namespace
}  // namespace sgutil
