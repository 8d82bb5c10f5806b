#pragma once
// A signed span of time in milliseconds. Arithmetic wraps around the 64-bit
// range instead of checking for overflow.

#include <cstdint>

namespace sgutil {

class CTimeSpan {
 public:
  static constexpr int64_t kMillisecondsPerSecond = 1000;
  static constexpr int64_t kMillisecondsPerMinute = 60 * kMillisecondsPerSecond;
  static constexpr int64_t kMillisecondsPerHour = 60 * kMillisecondsPerMinute;
  static constexpr int64_t kMillisecondsPerDay = 24 * kMillisecondsPerHour;
  static constexpr int64_t kMillisecondsPerWeek = 7 * kMillisecondsPerDay;

  // The sum of the parts in milliseconds, computed in extended precision and
  // truncated toward zero. A sum that lies within the rounding error of its
  // double inputs below a whole millisecond counts as that millisecond, so
  // that a time split into parts (seconds as milliseconds / 1000.0) builds
  // back to the same span. A sum outside the 64-bit range, or NaN, gives the
  // smallest 64-bit value.
  explicit CTimeSpan(double days = 0, double hours = 0, double minutes = 0, double seconds = 0,
                     double milliseconds = 0);

  // days * 86 400 000, rounded half away from zero.
  void SetDays(double days);

  CTimeSpan& operator+=(const CTimeSpan& other);
  CTimeSpan& operator-=(const CTimeSpan& other);
  CTimeSpan operator+(const CTimeSpan& other) const;
  CTimeSpan operator-(const CTimeSpan& other) const;

  bool operator==(const CTimeSpan& other) const = default;
  bool operator<(const CTimeSpan& other) const { return m_milliseconds < other.m_milliseconds; }
  bool operator>=(const CTimeSpan& other) const { return m_milliseconds >= other.m_milliseconds; }

  // Whole days, hours or minutes, truncated toward zero.
  int64_t GetDays() const { return m_milliseconds / kMillisecondsPerDay; }
  int64_t GetHours() const { return m_milliseconds / kMillisecondsPerHour; }
  int64_t GetMinutes() const { return m_milliseconds / kMillisecondsPerMinute; }
  double GetSeconds() const { return static_cast<double>(m_milliseconds) / 1000.0; }
  int64_t GetMilliseconds() const { return m_milliseconds; }

  // The remainder of the division by divisor, with the sign of this span.
  // A zero divisor throws CLogicException.
  CTimeSpan operator%(const CTimeSpan& divisor) const;
  CTimeSpan ModDay() const;
  CTimeSpan ModHour() const;
  CTimeSpan ModMinute() const;
  CTimeSpan ModWeek() const;

 private:
  friend class CTimeStamp;
  friend class CCalendarDateTime;
  struct FromCount {};
  constexpr CTimeSpan(FromCount, int64_t milliseconds) : m_milliseconds(milliseconds) {}
  static CTimeSpan Milliseconds(int64_t milliseconds) { return {FromCount{}, milliseconds}; }

  int64_t m_milliseconds = 0;
};

}  // namespace sgutil
