#pragma once
// The research keywords: the texts against which the research engine's
// keyword files (library, publication and multimedia lists, library
// configuration, themes, views, publication cards) are parsed. They are
// not built into the program but come from the system file "UREPARSEKEYS",
// a FENK string file whose entry i is keyword i (0 to 168).
//
// GetParseKeys loads the file once per process, on first call, through the
// default session's data access; any number of threads may call it at once
// and the table is only read afterwards.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"

namespace ure {

inline constexpr uint32_t kParseKeyCount = 169;

// The keyword table, kParseKeyCount entries, loaded when it is not yet. A
// missing file (the data access's exception) or one with fewer entries
// (the string file's exception) leaves the table unloaded, so that the
// next call tries again.
const std::vector<fenk::CFENKString>& GetParseKeys();

namespace internal {
// Forgets the loaded table, for tests that each serve a file of their own.
// Only while nobody holds the table.
void UnloadParseKeys();
}  // namespace internal

}  // namespace ure
