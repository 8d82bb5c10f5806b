#include "sgutil/time/calendardatetime.h"

#include <algorithm>

#include "sgutil/internal/timearithmetic.h"

namespace sgutil {

namespace {

constexpr int64_t kDay = CTimeSpan::kMillisecondsPerDay;
constexpr int64_t kHour = CTimeSpan::kMillisecondsPerHour;
constexpr int64_t kMinute = CTimeSpan::kMillisecondsPerMinute;
constexpr int64_t kWeek = CTimeSpan::kMillisecondsPerWeek;

constexpr int64_t kDaysPer400Years = 146097;
constexpr int64_t kDaysPer100Years = 36524;
constexpr int64_t kDaysPer4Years = 1461;

// Days of the year before each month, common and leap.
constexpr int32_t kDaysBeforeMonth[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

// The year before 1 is -1, so the leap years before 1 are -1, -5, -9 ...
bool IsLeap(int64_t year) {
  if (year < 0) ++year;
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Days from 0001-01-01 to the day of the year (1-based) of the year.
int64_t DaysFromYear(int64_t year, int64_t dayOfYear) {
  // Counted with a year 0 (our -1), leap years are the multiples of 4 on
  // both sides of it, and floor division counts them before year 1 too.
  const int64_t before = (year < 0 ? year + 1 : year) - 1;
  return 365 * before + internal::FloorDivide(before, 4) - internal::FloorDivide(before, 100) +
         internal::FloorDivide(before, 400) + dayOfYear - 1;
}

// The year and the day of the year (1-based) of day n since 0001-01-01.
void FromDays(int64_t n, int64_t& year, int32_t& dayOfYear) {
  int64_t cycles = 0;
  if (n < 0) {
    // Whole 400-year cycles move n to the positive side.
    cycles = n / kDaysPer400Years - 1;
    n -= cycles * kDaysPer400Years;
  }
  const int64_t c = n / kDaysPer400Years;
  n %= kDaysPer400Years;
  const int64_t f = std::min<int64_t>(n / kDaysPer100Years, 3);
  n -= kDaysPer100Years * f;
  const int64_t g = n / kDaysPer4Years;
  n -= kDaysPer4Years * g;
  const int64_t l = std::min<int64_t>(n / 365, 3);
  dayOfYear = static_cast<int32_t>(n - 365 * l + 1);
  year = 4 * (100 * c + 100 * cycles + 25 * f + g) + l + 1;
  if (year <= 0) --year;
}

// 0 Sunday to 6 Saturday; day 0 (0001-01-01) is a Monday.
int32_t DayOfWeek(int64_t milliseconds) {
  return static_cast<int32_t>(
      internal::FloorModulo(internal::FloorModulo(milliseconds, kWeek) + kDay, kWeek) / kDay);
}

CTimeSpan Minutes(int32_t minutes) { return CTimeSpan(0, 0, minutes); }

}  // namespace

CCalendarDateTime::CCalendarDateTime(const CCalendar& calendar, const CTimeStamp& stamp)
    : m_descriptor(&calendar.GetDescriptor()) {
  CTimeStamp local = stamp;
  local += Minutes(m_descriptor->zoneOffsetMinutes);
  CTimeSpan timeInYear;
  FromLocal(local, timeInYear);
  m_daylight = IsDaylightTime(IsLeap(m_year), timeInYear, m_dayOfWeek);
  if (m_daylight) {
    local += Minutes(m_descriptor->daylightOffsetMinutes);
    FromLocal(local, timeInYear);
  }
  const int32_t* daysBefore = kDaysBeforeMonth[IsLeap(m_year) ? 1 : 0];
  int32_t month = (m_dayOfYear - 1) / 31;
  if (month <= 10 && m_dayOfYear > daysBefore[month + 1]) ++month;
  m_month = month;
  m_day = m_dayOfYear - daysBefore[month];
  m_hour = static_cast<int32_t>(timeInYear.ModDay().GetMilliseconds() / kHour);
  m_minute = static_cast<int32_t>(timeInYear.ModHour().GetMilliseconds() / kMinute);
  m_seconds = static_cast<double>(timeInYear.ModMinute().GetMilliseconds()) / 1000.0;
}

CCalendarDateTime::CCalendarDateTime(const CCalendar& calendar, int32_t year, int32_t month,
                                     int32_t day, int32_t hour, int32_t minute, double seconds,
                                     bool daylight)
    : m_descriptor(&calendar.GetDescriptor()) {
  Set(year, month, day, hour, minute, seconds, daylight);
}

void CCalendarDateTime::FromLocal(const CTimeStamp& local, CTimeSpan& timeInYear) {
  const int64_t milliseconds = local.GetSpanSinceEpoch(kEpochOrigin).GetMilliseconds();
  // Floor division: a stamp before 0001-01-01 lies in the day before it, not
  // in day 0.
  int64_t year = 0;
  FromDays(internal::FloorDivide(milliseconds, kDay), year, m_dayOfYear);
  // 64-bit stamps span about 292 million years, well inside 32 bits.
  m_year = static_cast<int32_t>(year);
  timeInYear = CTimeSpan(m_dayOfYear - 1, 0, 0, 0,
                         static_cast<double>(internal::FloorModulo(milliseconds, kDay)));
  m_dayOfWeek = DayOfWeek(milliseconds);
}

bool CCalendarDateTime::IsDaylightTime(bool leap, const CTimeSpan& timeInYear,
                                       int32_t dayOfWeek) const {
  const CCalendar::SDescriptor& descriptor = *m_descriptor;
  if (descriptor.daylightOffsetMinutes == 0) return false;
  // 0-based; -1 when daylight time moved the moment into the year before.
  const int64_t today = internal::FloorDivide(timeInYear.GetMilliseconds(), kDay);
  const auto instant = [&](const CCalendar::SRule& rule) {
    int64_t day = kDaysBeforeMonth[leap ? 1 : 0][rule.month] + rule.day - 1;
    if (rule.weekday >= 0) day += (rule.weekday + today - dayOfWeek - day + 700) % 7;
    return day * kDay + int64_t{rule.minutes} * kMinute;
  };
  const int64_t now = timeInYear.GetMilliseconds();
  const bool between = instant(descriptor.start) <= now && now < instant(descriptor.end);
  return between == (descriptor.daylightInside != 0);
}

void CCalendarDateTime::Set(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                            double seconds, bool daylight) {
  if (year == 0 || static_cast<uint32_t>(month) > 11 || day < 1 || day > 31 ||
      static_cast<uint32_t>(hour) > 23 || static_cast<uint32_t>(minute) >= 60 ||
      !(seconds >= 0 && seconds < 60)) {
    throw CInvalidDateException(u"calendar", __LINE__);
  }
  m_year = year;
  m_month = month;
  m_day = day;
  m_hour = hour;
  m_minute = minute;
  m_seconds = seconds;
  m_daylight = daylight;
  const bool leap = IsLeap(year);
  m_dayOfYear = kDaysBeforeMonth[leap ? 1 : 0][month] + day;
  // The daylight test works on local standard time: the fields, less the
  // daylight offset when they are daylight time, with the weekday of that
  // moment.
  CTimeSpan timeInYear(m_dayOfYear - 1, hour, minute, seconds, 0);
  if (daylight) timeInYear -= Minutes(m_descriptor->daylightOffsetMinutes);
  CTimeStamp standard = ToTimeStamp();
  standard += Minutes(m_descriptor->zoneOffsetMinutes);
  m_daylight = IsDaylightTime(
      leap, timeInYear, DayOfWeek(standard.GetSpanSinceEpoch(kEpochOrigin).GetMilliseconds()));
  // The weekday of the date in the fields (in days: the milliseconds of
  // years far out of the stamps' range would overflow).
  m_dayOfWeek = static_cast<int32_t>(internal::FloorModulo(DaysFromYear(year, m_dayOfYear) + 1, 7));
}

CTimeStamp CCalendarDateTime::ToTimeStamp() const {
  // The days' milliseconds wrap like the rest of the sum, so that a stamp
  // at the edge of the range, whose midnight lies outside it, comes out right.
  const auto days = static_cast<uint64_t>(DaysFromYear(m_year, m_dayOfYear));
  CTimeStamp stamp(kEpochOrigin,
                   CTimeSpan::Milliseconds(static_cast<int64_t>(days * uint64_t{kDay})));
  stamp += CTimeSpan(0, m_hour, m_minute, m_seconds, 0) - Minutes(m_descriptor->zoneOffsetMinutes);
  if (m_daylight) stamp -= Minutes(m_descriptor->daylightOffsetMinutes);
  return stamp;
}

bool CCalendarDateTime::IsLeapYear() const { return IsLeap(m_year); }

}  // namespace sgutil
