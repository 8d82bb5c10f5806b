#pragma once
// Millisecond arithmetic shared by time spans, time stamps and the calendar.
// Spans and stamps do not check for overflow; these helpers make the
// overflow wrap (as the two's-complement hardware does) instead of being
// undefined, and give out-of-range conversions one defined value.

#include <cmath>
#include <cstdint>
#include <limits>

namespace sgutil::internal {

inline int64_t WrappingAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

inline int64_t WrappingSubtract(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// An integral value in extended precision as a millisecond count. Values
// outside the 64-bit range and NaN give the smallest value, the result the
// processor's own conversion gives for them.
inline int64_t ToMillisecondCount(long double integral) {
  constexpr long double kLimit = 9223372036854775808.0L;  // 2^63
  if (!(integral >= -kLimit && integral < kLimit)) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(integral);
}

// Division rounding toward negative infinity (divisor > 0).
inline int64_t FloorDivide(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return (value % divisor < 0) ? quotient - 1 : quotient;
}

// The remainder of FloorDivide, in [0, divisor).
inline int64_t FloorModulo(int64_t value, int64_t divisor) {
  const int64_t remainder = value % divisor;
  return remainder < 0 ? remainder + divisor : remainder;
}

}  // namespace sgutil::internal
