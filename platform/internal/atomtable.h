#pragma once
// The user's table of registered names, shared by every process of the user:
// registered window messages take their numbers from it.

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::internal {

// The number of the name (0xC000 to 0xFFFF), added when no process has
// added it yet; the same name, ignoring case, gives the same number in every
// process for as long as the runtime folder keeps the table. 0 on failure,
// with the last error set.
uint16_t AddSessionAtom(std::u16string_view name);

// Reads the text of a table file (docs/formats/atoms.md): the stored names
// in the order of their numbers, and where the last whole line ends (a line
// cut short by a writer that died is no name). False, with nothing read, for
// text that does not start with the table's header. The names point into
// the text.
bool ReadAtomTable(std::string_view text, std::vector<std::string_view>& names, std::size_t& end);

}  // namespace platform::internal
