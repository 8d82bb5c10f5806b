#pragma once
// Code-unit classification shared by the regular-expression engine. Units are
// classified as the C runtime does in its "C" locale (ASCII letters and digits
// only), independent of the locale the process has set and without the
// runtime's undefined behaviour for negative char values.

#include <cstdint>
#include <type_traits>

namespace sgutil::internal {

// The unsigned value of a code unit (bytes 0x80-0xFF are 128-255).
template <class C>
constexpr uint32_t UnitValue(C unit) {
  return static_cast<std::make_unsigned_t<C>>(unit);
}

template <class C>
constexpr bool IsDigitUnit(C unit) {
  const uint32_t v = UnitValue(unit);
  return v >= '0' && v <= '9';
}

template <class C>
constexpr bool IsAlnumUnit(C unit) {
  const uint32_t v = UnitValue(unit);
  return (v >= '0' && v <= '9') || (v >= 'A' && v <= 'Z') || (v >= 'a' && v <= 'z');
}

template <class C>
constexpr C ToUpperUnit(C unit) {
  const uint32_t v = UnitValue(unit);
  return v >= 'a' && v <= 'z' ? static_cast<C>(v - ('a' - 'A')) : unit;
}

}  // namespace sgutil::internal
