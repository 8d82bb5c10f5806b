#pragma once
// What a research configuration opened, printed until the program has a
// window: its libraries, Bible, reference work and publication
// collections, each collection's publications and, when asked, their
// documents.

#include <cstdio>
#include <string>

#include "sgutil/core/mngpointer.h"

namespace sgutil {
class CSession;
}

namespace ure {
class IResearchConfiguration;
}

// Writes the summary of `listed` to `out`; a collection or publication
// that cannot be opened is reported in its line and the summary goes on.
// `opened` is the configuration as loaded, which names the parts of the
// library it could not read. Each publication is opened to list its
// documents only when `documents` asks for them (opening every publication
// of a library takes longer than anything else a start does); else its
// line names it from the collection.
void PrintResearchSummary(sgutil::CSession* session, ure::IResearchConfiguration& listed,
                          ure::IResearchConfiguration& opened, bool documents, std::FILE* out);

// The research start of the program: makes the cached configuration over
// the opened one and the research objects provider over that, prints the
// summary through them, then the current library, its preferred Bible
// and reference work and the number of multimedia managers that serve it.
// The system's exceptions of making them pass.
void StartResearch(sgutil::CSession* session,
                   const sgutil::TMngPointer<ure::IResearchConfiguration>& opened,
                   const std::u16string& id, bool documents, std::FILE* out);
