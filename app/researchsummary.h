#pragma once
// What a research configuration opened, printed until the program has a
// window: its libraries, Bible, reference work and publication
// collections, each collection's publications and their documents.

#include <cstdio>

namespace sgutil {
class CSession;
}

namespace ure {
class IResearchConfiguration;
}

// Writes the summary to `out`; a collection or publication that cannot be
// opened is reported in its line and the summary goes on.
void PrintResearchSummary(sgutil::CSession* session, ure::IResearchConfiguration& configuration,
                          std::FILE* out);
