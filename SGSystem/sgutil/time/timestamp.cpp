/*
 * Builds time stamps and computes with them, all on one signed count of milliseconds from
 * 0001-01-01. The clock constructor and the one taking days and hours both end in the constructor
 * from an epoch and a span, which adds the epoch's offset from the table. GetSpanSinceEpoch
 * subtracts that same offset again. Sums and differences go through the wrapping helpers, because
 * plain signed overflow would be undefined.
 */
#include "sgutil/time/timestamp.h"

#include <array>

#include "platform/system/clock.h"
#include "sgutil/core/exception.h"
#include "sgutil/internal/timearithmetic.h"

namespace sgutil {

namespace {

// Days from 0001-01-01 to each epoch, as spans (days * 86 400 000,
// truncated toward zero: the Julian epoch lies at noon).
constexpr std::array<int64_t, 6> kEpochMilliseconds = {
    0,                                                                               // origin
    -1721425 * CTimeSpan::kMillisecondsPerDay - CTimeSpan::kMillisecondsPerDay / 2,  // Julian
    584388 * CTimeSpan::kMillisecondsPerDay,                                         // 1601-01-01
    693593 * CTimeSpan::kMillisecondsPerDay,                                         // 1899-12-30
    719162 * CTimeSpan::kMillisecondsPerDay,                                         // 1970-01-01
    722814 * CTimeSpan::kMillisecondsPerDay,                                         // 1980-01-01
};

// The index selects the table row, so the rows must stay in the order of ETimeEpoch. The sign is
// tested before the cast to an unsigned type.
int64_t EpochMilliseconds(int32_t epoch) {
  if (epoch < 0 || static_cast<std::size_t>(epoch) >= kEpochMilliseconds.size()) {
    SG_THROW(CLogicException, u"Unknown time-stamp epoch.");
  }
  return kEpochMilliseconds[static_cast<std::size_t>(epoch)];
}

}  // namespace

// A file time counts steps of 100 nanoseconds from 1601-01-01, so dividing by 10000 gives
// milliseconds: 25 000 steps are 2.5 ms.
CTimeStamp::CTimeStamp()
    : CTimeStamp(
          kEpochFileTime,
          CTimeSpan(0, 0, 0, 0, static_cast<double>(platform::SystemTimeAsFileTime()) / 10000.0)) {}

CTimeStamp::CTimeStamp(int32_t epoch, double days, double hours, double minutes, double seconds,
                       double milliseconds)
    : CTimeStamp(epoch, CTimeSpan(days, hours, minutes, seconds, milliseconds)) {}

// One day after kEpochUnixTime is stored as (719162 + 1) * 86 400 000.
CTimeStamp::CTimeStamp(int32_t epoch, const CTimeSpan& span)
    : m_milliseconds(internal::WrappingAdd(EpochMilliseconds(epoch), span.m_milliseconds)) {}

CTimeStamp& CTimeStamp::operator+=(const CTimeSpan& span) {
  m_milliseconds = internal::WrappingAdd(m_milliseconds, span.m_milliseconds);
  return *this;
}

CTimeStamp& CTimeStamp::operator-=(const CTimeSpan& span) {
  m_milliseconds = internal::WrappingSubtract(m_milliseconds, span.m_milliseconds);
  return *this;
}

CTimeStamp CTimeStamp::operator-(const CTimeSpan& span) const {
  CTimeStamp difference = *this;
  return difference -= span;
}

CTimeSpan CTimeStamp::operator-(const CTimeStamp& other) const {
  return CTimeSpan::Milliseconds(internal::WrappingSubtract(m_milliseconds, other.m_milliseconds));
}

CTimeSpan CTimeStamp::GetSpanSinceEpoch(int32_t epoch) const {
  return CTimeSpan::Milliseconds(
      internal::WrappingSubtract(m_milliseconds, EpochMilliseconds(epoch)));
}

}  // namespace sgutil
