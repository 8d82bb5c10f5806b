#pragma once
// A time stamp split into calendar fields (year, month, day, hour, minute,
// seconds) under a calendar (sgutil/time/calendar.h), and built back. Years count
// without a year 0: the year before 1 is -1. Months run from 0 (January) to
// 11, days of the week from 0 (Sunday) to 6.

#include <cstdint>

#include "sgutil/time/calendar.h"
#include "sgutil/time/timestamp.h"

namespace sgutil {

class CCalendarDateTime {
 public:
  // The fields of a UTC time stamp in the calendar's local time.
  CCalendarDateTime(const CCalendar& calendar, const CTimeStamp& stamp);
  // Set (below); throws CInvalidDateException.
  CCalendarDateTime(const CCalendar& calendar, int32_t year, int32_t month, int32_t day,
                    int32_t hour, int32_t minute, double seconds, bool daylight = false);

  // Validates and stores the fields: year not 0, month 0-11, day 1-31, hour
  // 0-23, minute 0-59, 0 <= seconds < 60; otherwise throws
  // CInvalidDateException and keeps the old fields. The day is not checked
  // against the month: 31 February is 3 March of a common year. The
  // daylight flag given says whether the fields are daylight time; the
  // stored flag is the calendar's own answer for the date.
  void Set(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, double seconds,
           bool daylight = false);

  // The UTC time stamp of the fields.
  CTimeStamp ToTimeStamp() const;
  bool IsLeapYear() const;

  int32_t GetYear() const { return m_year; }
  int32_t GetMonth() const { return m_month; }
  int32_t GetDay() const { return m_day; }
  int32_t GetHour() const { return m_hour; }
  int32_t GetMinute() const { return m_minute; }
  // With the milliseconds as fraction.
  double GetSeconds() const { return m_seconds; }
  bool IsDaylight() const { return m_daylight; }
  // 1-based.
  int32_t GetDayOfYear() const { return m_dayOfYear; }
  // 0 Sunday to 6 Saturday.
  int32_t GetDayOfWeek() const { return m_dayOfWeek; }

 private:
  void FromLocal(const CTimeStamp& local, CTimeSpan& timeInYear);
  bool IsDaylightTime(bool leap, const CTimeSpan& timeInYear, int32_t dayOfWeek) const;

  const CCalendar::SDescriptor* m_descriptor;
  int32_t m_year = 1;
  int32_t m_month = 0;
  int32_t m_day = 1;
  int32_t m_hour = 0;
  int32_t m_minute = 0;
  double m_seconds = 0;
  bool m_daylight = false;
  int32_t m_dayOfYear = 1;
  int32_t m_dayOfWeek = 1;
};

}  // namespace sgutil
