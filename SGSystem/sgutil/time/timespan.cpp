#include "sgutil/time/timespan.h"

#include <cmath>

#include "sgutil/core/exception.h"
#include "sgutil/internal/timearithmetic.h"

namespace sgutil {

namespace {

// 8 units in the last place of a double: the parts are doubles, each off by
// at most half a unit from the value the caller meant, and the products and
// the sum in extended precision add far less.
constexpr long double kInputRelativeError = 8.0L / 9007199254740992.0L;  // 8 * 2^-53

}  // namespace

CTimeSpan::CTimeSpan(double days, double hours, double minutes, double seconds,
                     double milliseconds) {
  const long double parts[] = {
      static_cast<long double>(days) * kMillisecondsPerDay,
      static_cast<long double>(hours) * kMillisecondsPerHour,
      static_cast<long double>(minutes) * kMillisecondsPerMinute,
      static_cast<long double>(seconds) * kMillisecondsPerSecond,
      static_cast<long double>(milliseconds),
  };
  long double sum = 0;
  long double magnitude = 0;
  for (long double part : parts) {
    sum += part;
    magnitude += std::fabs(part);
  }
  long double truncated = std::trunc(sum);
  // A value meant as a whole millisecond may arrive a hair below it (59.999
  // seconds is 59998.99999999999949 ms as a double); that hair is input
  // error, not a fraction of a millisecond. Far from zero, where the error
  // reaches whole milliseconds, this rounds to the nearest instead.
  if (sum != truncated) {
    const long double above = sum > 0 ? truncated + 1 : truncated - 1;
    const long double tolerance = std::fmin(magnitude * kInputRelativeError, 0.5L);
    if (std::fabs(above - sum) <= tolerance) truncated = above;
  }
  m_milliseconds = internal::ToMillisecondCount(truncated);
}

void CTimeSpan::SetDays(double days) {
  m_milliseconds = internal::ToMillisecondCount(
      std::round(static_cast<long double>(days) * kMillisecondsPerDay));
}

CTimeSpan& CTimeSpan::operator+=(const CTimeSpan& other) {
  m_milliseconds = internal::WrappingAdd(m_milliseconds, other.m_milliseconds);
  return *this;
}

CTimeSpan& CTimeSpan::operator-=(const CTimeSpan& other) {
  m_milliseconds = internal::WrappingSubtract(m_milliseconds, other.m_milliseconds);
  return *this;
}

CTimeSpan CTimeSpan::operator+(const CTimeSpan& other) const {
  CTimeSpan sum = *this;
  return sum += other;
}

CTimeSpan CTimeSpan::operator-(const CTimeSpan& other) const {
  CTimeSpan difference = *this;
  return difference -= other;
}

CTimeSpan CTimeSpan::operator%(const CTimeSpan& divisor) const {
  if (divisor.m_milliseconds == 0) SG_THROW(CLogicException, u"A time span was divided by zero.");
  // The one quotient that overflows (smallest value by -1) has remainder 0.
  if (divisor.m_milliseconds == -1) return Milliseconds(0);
  return Milliseconds(m_milliseconds % divisor.m_milliseconds);
}

CTimeSpan CTimeSpan::ModDay() const { return Milliseconds(m_milliseconds % kMillisecondsPerDay); }
CTimeSpan CTimeSpan::ModHour() const { return Milliseconds(m_milliseconds % kMillisecondsPerHour); }
CTimeSpan CTimeSpan::ModMinute() const {
  return Milliseconds(m_milliseconds % kMillisecondsPerMinute);
}
CTimeSpan CTimeSpan::ModWeek() const { return Milliseconds(m_milliseconds % kMillisecondsPerWeek); }

}  // namespace sgutil
