#pragma once
// FENK string files: FENK documents whose string data (area 26) is the
// file's content, every other area empty. Such files are written into the
// data folders of a FENK unit (tools/writers/fenkunit) for the readers of the
// system's small data files.

#include <optional>
#include <string>
#include <vector>

namespace fenkdocument {

// The string file of the entries: entry i is entries[i]; a missing entry
// (nullopt) is one without data.
std::string StringFile(const std::vector<std::optional<std::u16string>>& entries);

// A split string file: entry 0 the separator, then one entry per record,
// its fields joined by the separator.
std::string SplitStringFile(const std::u16string& separator,
                            const std::vector<std::vector<std::u16string>>& records);

}  // namespace fenkdocument
