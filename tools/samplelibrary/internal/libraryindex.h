#pragma once
// What the library's index gathers over every publication while the
// library is built: each word's places and each cited verse's places.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ureformats/occurrences/occurrence.h"

namespace samplelibrary::internal {

// Book, chapter and verse.
using Verse = std::tuple<uint32_t, uint32_t, uint32_t>;

struct SIndex {
  std::map<std::u16string, std::vector<ure::COccurrence>> words;
  std::map<Verse, std::vector<ure::COccurrence>> citations;
};

}  // namespace samplelibrary::internal
