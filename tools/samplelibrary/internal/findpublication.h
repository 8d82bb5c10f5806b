#pragma once
// A translation's publication among the libraries of a research
// configuration, found by its symbol; shared by the library's checks.

#include <cstdint>
#include <string>

#include "sgutil/core/mngpointer.h"
#include "ure/publication/ipublication.h"

namespace sgutil {
class CSession;
}

namespace ure {
class IResearchConfiguration;
}

namespace samplelibrary::internal {

struct SFoundPublication {
  // The library's id in the configuration and the publication's entry in it.
  uint32_t library = 0;
  uint32_t entry = 0;
  sgutil::TMngPointer<ure::IPublication> publication;
};

// Throws std::runtime_error when no library of the configuration has it.
SFoundPublication FindPublication(sgutil::CSession* session,
                                  ure::IResearchConfiguration& configuration,
                                  const std::string& symbol);

}  // namespace samplelibrary::internal
