/*
 * Builds a citation for the document id, adds a text reference when the librarian resolves the id,
 * and lets the librarian format it. The document's index is consulted only to choose which
 * numbered parts the formatter is given; its absence does not stop the caption.
 */
#include "ureappframework/actions/documentrangecaption.h"

#include <algorithm>
#include <vector>

#include "ure/collections/ilibrary.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureapputil/citations/publicationcitationformatter.h"

namespace ureappframework {

std::u16string FormatDocumentRangeCitation(ure::ILibrary& library, uint32_t documentId,
                                           uint32_t start, uint32_t end,
                                           const std::u16string& defaultText) {
  if (documentId == 0xFFFFFFFF) return defaultText;
  ure::CPublicationCitationInfo citation;
  citation.GetNumberList().push_back(documentId);
  ure::ILibrarian* librarian = library.GetLibrarian();
  if (librarian == nullptr) return defaultText;
  bool kindTwo = false;
  bool noPositions = false;
  ure::CDocumentReference reference;
  if (librarian->GetDocumentReference(documentId, reference)) {
    // Sorting the ends keeps the length from wrapping: start 40 and end 10 give offset 10 and
    // length 30.
    const uint32_t low = std::min(start, end);
    const uint32_t high = std::max(start, end);
    citation.GetTextReferences().emplace_back(reference, static_cast<int32_t>(low),
                                              static_cast<int32_t>(high - low));
    try {
      sgutil::TMngPointer<ure::IPublication> publication;
      library.GetPublication(publication, static_cast<uint32_t>(reference.GetPublication()));
      const sgutil::TMngPointer<ure::IDocumentIndex> index =
          publication != nullptr
              ? publication->GetDocumentIndex(static_cast<uint32_t>(reference.GetDocument()))
              : sgutil::TMngPointer<ure::IDocumentIndex>();
      if (index != nullptr) {
        kindTwo = index->GetDocumentProperty12() == 2;
        int32_t number = 0;
        int32_t first = 0;
        int32_t last = 0;
        // True only when both lookups fail; the page range is asked for only after the number is
        // refused, and the values themselves are not used.
        noPositions =
            !index->GetDocumentProperty3(number) && !index->GetDocumentPageRange(first, last);
      }
    } catch (const ure::CPublicationNotAvailableException&) {
      // Only the parts asked for change.
    }
  }
  // Without an index both flags stay false, so the list is these nine parts and part 2. A kind-two
  // document drops part 2, and one without positions gains part 6.
  std::vector<uint32_t> parts{1, 3, 4, 5, 7, 8, 9, 10, 11};
  if (!kindTwo) parts.push_back(2);
  if (noPositions) parts.push_back(6);
  ureapputil::CPublicationCitationFormatter formatter(
      parts, ureapputil::CDocumentDescriptionFormat(0, 1, 0, 1, 0, 0));
  std::u16string caption;
  librarian->FormatCitation(caption, citation, formatter, true, nullptr);
  return caption;
}

}  // namespace ureappframework
