#pragma once
// Turning publication citations into the places they name: citations whose
// publication the library cannot use are dropped (and, when asked, the
// user is told which, one warning box each); the rest are resolved through
// the library's librarian, and the places are returned grouped by
// citation, in citation order. A citation the librarian fails on adds
// nothing; the others still count. User-interface thread only.

#include <functional>
#include <string>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/publicationcitationinfo.h"

namespace appframework {
class IProgressMonitor;
}

namespace ure {
class ILibrarian;
class ILibrary;
}  // namespace ure

namespace ureappframework {

std::vector<ure::CDocumentTextReference> ResolvePublicationCitationTargets(
    const sgutil::TMngPointer<ure::ILibrary>& library, const std::vector<ure::CPublicationCitationInfo>& citations,
    bool report, appframework::IProgressMonitor* monitor = nullptr);

// True when the output is not empty.
bool FilterAccessibleCitations(const sgutil::TMngPointer<ure::ILibrary>& library,
                               const std::vector<ure::CPublicationCitationInfo>& citations,
                               std::vector<ure::CPublicationCitationInfo>& accessible, bool report);

// Whether the library can resolve the citation; title: the named
// publication's, when it was found.
bool IsCitationAccessible(ure::ILibrary& library, const ure::CPublicationCitationInfo& citation,
                          std::u16string& title);

// Appends the places of each citation; true when it went through all of
// them without cancellation and the output grew.
bool ResolveCitationsToTargets(ure::ILibrarian& librarian, const std::vector<ure::CPublicationCitationInfo>& citations,
                               std::vector<ure::CDocumentTextReference>& output, appframework::IProgressMonitor* monitor);

// Where the warnings of rejected citations go (title, message); the
// default opens a warning box over the active window.
using CitationWarningSink = std::function<void(const std::u16string&, const std::u16string&)>;
void SetCitationWarningSink(CitationWarningSink sink);

}  // namespace ureappframework
