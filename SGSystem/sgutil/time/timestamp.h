#pragma once
// A point in time: signed milliseconds since 0001-01-01 00:00 of the
// proleptic Gregorian calendar (day 0), in UTC. Stamps are made from the
// clock, from the other epochs the system meets (Julian days, Windows file
// times, OLE dates, Unix time, DOS dates) and, through CCalendarDateTime,
// from calendar fields. Arithmetic wraps around the 64-bit range instead of
// checking for overflow.

#include <cstdint>

#include "sgutil/time/timespan.h"

namespace sgutil {

// Epoch indexes of the time-stamp constructors.
enum ETimeEpoch : int32_t {
  kEpochOrigin = 0,     // 0001-01-01 00:00
  kEpochJulianDay = 1,  // Julian day 0: noon of -4714-11-24 (proleptic Gregorian)
  kEpochFileTime = 2,   // 1601-01-01, Windows file times
  kEpochOleDate = 3,    // 1899-12-30, OLE automation dates
  kEpochUnixTime = 4,   // 1970-01-01
  kEpochDosDate = 5,    // 1980-01-01
};

class CTimeStamp {
 public:
  // The current UTC time, to the millisecond.
  CTimeStamp();
  CTimeStamp(const CTimeStamp& other) = default;
  CTimeStamp& operator=(const CTimeStamp& other) = default;

  // The epoch plus CTimeSpan(days, hours, minutes, seconds, milliseconds).
  // An epoch index outside ETimeEpoch throws CLogicException. A file time is
  // made as (kEpochFileTime, 0, 0, 0, count / 10 000 000.0).
  CTimeStamp(int32_t epoch, double days, double hours = 0, double minutes = 0, double seconds = 0,
             double milliseconds = 0);
  // The epoch plus the span; the same check of the index.
  CTimeStamp(int32_t epoch, const CTimeSpan& span);

  CTimeStamp& operator+=(const CTimeSpan& span);
  CTimeStamp& operator-=(const CTimeSpan& span);
  CTimeStamp operator-(const CTimeSpan& span) const;
  // The time elapsed from other to this stamp.
  CTimeSpan operator-(const CTimeStamp& other) const;

  // This stamp minus the epoch; the same check of the index.
  CTimeSpan GetSpanSinceEpoch(int32_t epoch) const;

  bool operator==(const CTimeStamp& other) const = default;

 private:
  int64_t m_milliseconds;
};

}  // namespace sgutil
