#pragma once
// Character boundaries of Unicode text as the Unicode data sources see
// them: a character is a unit followed by any number of non-spacing marks.
// Surrogate pairs get no special treatment.

#include <cstdint>

#include "sgutil/text/unicodeproperties.h"

namespace fenk::internal {

inline bool IsNonSpacingMark(char16_t unit) {
  return sgutil::GetUnicodeGeneralCategory(unit) == sgutil::kCategoryMn;
}

// Forward: the first position from index that holds no non-spacing mark
// (or the length). Backward: steps back from index while the unit there is
// a non-spacing mark, at most index steps.
inline uint32_t FindUnicodeBoundary(const char16_t* units, uint32_t length, uint32_t index,
                                    bool forward) {
  if (forward) {
    while (index < length && IsNonSpacingMark(units[index])) ++index;
    return index;
  }
  while (index > 0 && index < length && IsNonSpacingMark(units[index])) --index;
  return index;
}

inline uint32_t UnicodeCharacterLength(const char16_t* units, uint32_t length, uint32_t index) {
  if (index + 1 < length) return FindUnicodeBoundary(units, length, index + 1, true) - index;
  return 1;
}

}  // namespace fenk::internal
