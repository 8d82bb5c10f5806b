#pragma once
// Entry texts mark parts of themselves with the codes 0xFB50 (open) and
// 0xFB51 (close): an entry is shown with the markers removed and the
// marked text kept, and matched with each marked range removed as a whole.

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

inline constexpr char16_t kMarkedRangeOpen = 0xFB50;
inline constexpr char16_t kMarkedRangeClose = 0xFB51;

// The text without its 0xFB50 and 0xFB51 codes.
CFENKString RemoveMarkerCodes(const CFENKString& text);
// The text without its marked ranges: scanning from the end, each range
// from a 0xFB50 up to and including the nearest 0xFB51 after it goes; a
// 0xFB51 without a 0xFB50 before it, or a 0xFB50 without a 0xFB51 after
// it, stays.
CFENKString RemoveMarkedRanges(const CFENKString& text);

}  // namespace fenk
