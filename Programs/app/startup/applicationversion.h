#pragma once
// The leading number of a version text as the machine's records give it
// ("6.0.2900" gives 6, "4.72" gives 4, "11" gives 11). Version texts are
// outside data: any text is read, the number is capped, and a text that
// does not start with a digit has none.

#include <cstdint>
#include <optional>
#include <string_view>

// Numbers above this read as this.
inline constexpr int32_t kLargestVersionNumber = 100000;

std::optional<int32_t> ReadLeadingVersionNumber(std::u16string_view version);
