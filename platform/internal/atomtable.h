#pragma once
// The user's table of registered names, shared by every process of the user:
// registered window messages take their numbers from it.

#include <cstdint>
#include <string_view>

namespace platform::internal {

// The number of the name (0xC000 to 0xFFFF), added when no process has
// added it yet; the same name, ignoring case, gives the same number in every
// process for as long as the runtime folder keeps the table. 0 on failure,
// with the last error set.
uint16_t AddSessionAtom(std::u16string_view name);

}  // namespace platform::internal
