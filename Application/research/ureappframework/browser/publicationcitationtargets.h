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

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/records/documentindexcitations.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/publicationcitationinfo.h"

namespace appframework {
class IProgressMonitor;
}

namespace ure {
class ICardCatalog;
class ILibrarian;
class ILibrary;
}  // namespace ure

namespace ureappframework {

std::vector<ure::CDocumentTextReference> ResolvePublicationCitationTargets(
    const sgutil::TMngPointer<ure::ILibrary>& library,
    const std::vector<ure::CPublicationCitationInfo>& citations, bool report,
    appframework::IProgressMonitor* monitor = nullptr);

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
bool ResolveCitationsToTargets(ure::ILibrarian& librarian,
                               const std::vector<ure::CPublicationCitationInfo>& citations,
                               std::vector<ure::CDocumentTextReference>& output,
                               appframework::IProgressMonitor* monitor);

// Where the warnings of rejected citations go (title, message); the
// default opens a warning box over the active window.
using CitationWarningSink = std::function<void(const std::u16string&, const std::u16string&)>;
void SetCitationWarningSink(CitationWarningSink sink);

// --- The menu of a publication-citation link ---

// A citation of the link with the places it resolved to, in order.
struct SCitationPlaces {
  ure::CDocumentIndexPublicationCitationInfo citation;
  std::vector<ure::CDocumentTextReference> places;
};

// One menu item: its text for the menu font and the place it opens.
struct SCitationChoice {
  std::u16string label;
  ure::CDocumentTextReference place;
};

// What the labels are made with. Every member may be empty or null; the
// labels then lack what it would give.
struct SCitationLabelling {
  // Fills the citation's publication title and symbol, date and document
  // titles from the places it names, in place; leaves it as it was when it
  // cannot.
  std::function<void(ure::CPublicationCitationInfo&)> complete;
  ure::ICardCatalog* catalog = nullptr;
  // The citation as a short description (FENK text); empty when none.
  std::function<fenk::CFENKString(const ure::CPublicationCitationInfo&)> describe;
  // The library-wide id of a place's document.
  std::function<bool(const ure::CDocumentReference&, uint32_t&)> documentId;
  // The shown document's language, for the menu font.
  uint16_t language = 0xFFFF;
  // The label of the k-th item of a run: "%t" its own text, "%n" k.
  std::u16string runFormat;
};

// The librarian's completion (fields 1, 3 and 2) and description, the
// library's card catalogue and its document ids; exceptions of the library
// count as "cannot".
SCitationLabelling LibraryCitationLabelling(ure::ILibrary& library, uint16_t language);

// One item per place, in citation order, each opening its own place. A
// citation whose (completed) title no card of the catalogue has, for the
// document of its first place, gets no items. A card whose publication the
// library index gives no ids to labels its citation's places with the
// card's title; otherwise a place is labelled by the sub-entry that names
// its document, else by the citation's description (the card's title when
// there is none). Titles and descriptions follow a bullet and a blank.
// When more than one item is made, each run of items with the same
// document (a citation's several places, a citation's sub-entries of one
// document) is labelled with the run format, numbered within the run.
std::vector<SCitationChoice> LabelCitationPlaces(const std::vector<SCitationPlaces>& citations,
                                                 const SCitationLabelling& labelling);

// "%t" and "%n" of the format filled in one pass from the left, so that a
// text holding either or backslashes stays as it is; "%t (%n)" when the
// format is empty.
std::u16string FillRunFormat(const std::u16string& format, const std::u16string& text,
                             size_t place);

}  // namespace ureappframework
