#pragma once
// The research engine's value words: the texts against which keyword
// values of publication cards and library views are compared, entry i of
// the system file "UREPARSEVALUES" (0 to 53). Loaded once per process, on
// first call, through the default session's data access; a failed load
// (its exception passes) leaves the table unloaded for the next call.
#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"

namespace ure {

inline constexpr uint32_t kParseValueCount = 54;

const std::vector<fenk::CFENKString>& LoadParseValues();

}  // namespace ure
