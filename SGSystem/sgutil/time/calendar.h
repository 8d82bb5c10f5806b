#pragma once
// The calendar under which CCalendarDateTime splits time stamps into fields:
// a zone offset and an optional daylight-saving rule. The system uses only
// the default calendar (offset 0, no daylight saving), so every calendar
// date-time in use is UTC.

#include <cstdint>
#include <string>

#include "sgutil/core/exception.h"

namespace sgutil {

// Thrown by CCalendarDateTime::Set for fields outside their ranges, and for
// a descriptor whose daylight rules name no date.
SG_DECLARE_EXCEPTION(CInvalidDateException, CLogicException);

class CCalendar {
 public:
  // The day daylight time starts or ends: (month, day) of the year, moved to
  // the first given weekday on or after it, then minutes after local midnight.
  struct SRule {
    int32_t month = 0;    // 0-11
    int32_t day = 0;      // 1-31
    int32_t weekday = 0;  // -1 none, else 0 Sunday to 6 Saturday
    int32_t minutes = 0;  // after local midnight
  };

  struct SDescriptor {
    int32_t zoneOffsetMinutes = 0;      // local standard time = UTC + offset
    int32_t daylightOffsetMinutes = 0;  // 0: the zone has no daylight saving
    SRule start;
    SRule end;
    // Nonzero: daylight time runs from start up to end; zero: it is the rest
    // of the year.
    int32_t daylightInside = 0;
  };

  // The default calendar: UTC, no daylight saving.
  CCalendar();
  // A calendar over the descriptor, which is shared, not copied, and must
  // outlive every calendar and date-time made with it. When the descriptor
  // has daylight saving, a rule month outside 0-11, day outside 1-31 or
  // weekday outside -1 to 6 throws CInvalidDateException.
  explicit CCalendar(const SDescriptor& descriptor);

  const SDescriptor& GetDescriptor() const { return *m_descriptor; }

 private:
  const SDescriptor* m_descriptor;
};

}  // namespace sgutil
