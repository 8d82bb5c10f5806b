/*
 * Turns the records of a document index into text links for a requested range of positions.
 * GetLinksOverlappingRange queries one record group after another, gives each record a kind and
 * passes its start and length to AddLink, which clips them, tests the overlap, looks up the marked
 * state and lets AcceptLink decide before appending. MarkLinkRange keeps the marked ranges sorted
 * by start, and IsMarkedAt needs that order for its binary search. A selection therefore shows
 * only in links built by later calls.
 */
#include "ureapputil/text/linkprovider.h"

#include <algorithm>
#include <limits>

#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstring.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ilibrarian.h"
#include "ure/library/ipublicationcard.h"
#include "ure/records/documentindexcitations.h"
#include "ure/search/idocumentindex.h"

namespace ureapputil {

namespace linkprovider {

// The index takes signed positions; the browser's unsigned ones beyond
// its range ask for the last position it knows.
int32_t IndexPosition(uint32_t position) {
  // 0xFFFFFFFF becomes 2147483647; a plain cast would make it -1 and put the end of a range before
  // its start.
  return static_cast<int32_t>(std::min<uint32_t>(position, std::numeric_limits<int32_t>::max()));
}

}  // namespace linkprovider

using linkprovider::IndexPosition;

CLinkProvider::CLinkProvider(sgutil::TMngPointer<ure::ILibrary> library,
                             sgutil::TMngPointer<fenk::IDocument> document, uint32_t textStart,
                             uint32_t textEnd, sgutil::TMngPointer<ure::IDocumentIndex> index)
    : m_document(std::move(document)),
      m_index(std::move(index)),
      m_library(std::move(library)),
      m_textStart(textStart),
      m_textEnd(textEnd) {}

CLinkProvider::CLinkProvider(sgutil::TMngPointer<ure::ILibrary> library,
                             sgutil::TMngPointer<fenk::IDocument> document, uint32_t textStart,
                             uint32_t textEnd, sgutil::TMngPointer<ure::IDocumentIndex> index,
                             const std::vector<int32_t>& allowedBooks)
    : CLinkProvider(std::move(library), std::move(document), textStart, textEnd, std::move(index)) {
  m_allowedBooks = allowedBooks;
  // The flag is separate from the list because an empty list is a real filter that lets no book
  // through, while a provider without a filter lets all through.
  m_bookFilter = true;
}

bool CLinkProvider::BookPasses(int32_t book) const {
  return !m_bookFilter ||
         std::find(m_allowedBooks.begin(), m_allowedBooks.end(), book) != m_allowedBooks.end();
}

// Only the start counts: with a marked range 10 to 20, a link starting at 10 is marked whatever
// its end, and one starting at 12 is not.
bool CLinkProvider::IsMarkedAt(uint32_t start) const {
  const auto it =
      std::lower_bound(m_marked.begin(), m_marked.end(), start,
                       [](const SMarkedRange& range, uint32_t s) { return range.start < s; });
  return it != m_marked.end() && it->start == start;
}

void CLinkProvider::AddLink(int64_t s, int64_t n, int32_t kind, uint32_t a, uint32_t b,
                            std::vector<fenk::CTextLink>& links) {
  // Records are library data: no length, or a range outside the text,
  // makes no link.
  if (n <= 0) return;
  // The sum is taken in 64 bits so that a large start plus a length does not wrap before the clip.
  // A record with start -4 and length 10 becomes 0 to 6.
  const int64_t start = std::max<int64_t>(s, 0);
  const int64_t end = std::min<int64_t>(s + n, m_textEnd);
  // Both ranges are half-open: for a request of 10 to 20, a link 4 to 10 only touches it and is
  // dropped, while 4 to 11 overlaps. The first test catches records that begin at or past the text
  // end, which clipping has left empty or reversed.
  if (start >= end || !(start < int64_t{b} && end > int64_t{a})) return;
  const auto linkStart = static_cast<uint32_t>(start);
  const fenk::CTextLink link(linkStart, static_cast<uint32_t>(end), kind,
                             IsMarkedAt(linkStart) ? 1 : 0);
  // AcceptLink comes last, so an override sees the link as it would be appended, clipped and with
  // its marked flag.
  if (AcceptLink(link)) links.push_back(link);
}

void CLinkProvider::GetLinksOverlappingRange(uint32_t a, uint32_t b,
                                             std::vector<fenk::CTextLink>& links) {
  // Appends: a caller may gather several ranges or providers in one list.
  if (a >= m_textEnd || m_index == nullptr) return;
  ure::IDocumentIndex& index = *m_index;
  const int32_t from = IndexPosition(a);
  const int32_t to = IndexPosition(b);

  if (index.HasBibleCitations() && index.GetBibleCitationGroupCount() != 0) {
    std::vector<ure::CDocumentIndexBibleCitation> citations;
    index.GetBibleCitations(from, to, citations);
    for (const auto& citation : citations) {
      if (!BookPasses(citation.GetBook())) continue;
      // The second value is the start and the first the length, the reverse of the order their
      // names suggest.
      AddLink(citation.GetSecondValue(), citation.GetFirstValue(), kBibleCitation, a, b, links);
    }
  }
  if (index.HasPublicationCitations() && index.GetPublicationCitationBlockCount() != 0) {
    std::vector<ure::CDocumentIndexPublicationCitationInfo> citations;
    index.GetPublicationCitations(from, to, false, citations);
    for (const auto& citation : citations) {
      // Availability is worked out anew on each call and before AddLink clips, so even a citation
      // that yields no link costs its lookups.
      const int32_t kind =
          IsCitationAvailable(citation) ? kAvailableCitation : kUnavailableCitation;
      AddLink(citation.GetDataValue(), citation.GetPositionValue(), kind, a, b, links);
    }
  }
  const auto addElements = [&](const std::vector<ure::IDocumentIndex::CElementInfo>& elements,
                               int32_t kind, bool needsFlag) {
    for (const auto& element : elements) {
      // In the groups that pass needsFlag, an element whose first byte is 0 makes no link; range
      // links are taken without this test.
      if (needsFlag && element.GetFirstByte() == 0) continue;
      AddLink(element.GetWord(1), element.GetWord(2), kind, a, b, links);
    }
  };
  std::vector<ure::IDocumentIndex::CElementInfo> elements;
  if (index.HasFootnotes() && index.GetFootnoteCount() != 0) {
    index.GetFootnotesAnchoredIn(from, to, elements);
    addElements(elements, kFootnote, true);
  }
  if (index.HasReferenceFootnotes() && index.GetReferenceFootnoteCount() != 0) {
    // The vector is shared by the element groups; emptying it keeps elements of the group before
    // from coming out again under this group's kind.
    elements.clear();
    index.GetReferenceFootnotesAnchoredIn(from, to, elements);
    addElements(elements, kReferenceFootnote, true);
  }
  if (index.HasRangeLinks() && index.GetRangeLinkCount() != 0) {
    elements.clear();
    index.GetRangeLinks(from, to, elements);
    addElements(elements, kLinkRecord, false);
  }
  if (index.HasQuestionTexts() && index.GetQuestionTextCount() != 0) {
    elements.clear();
    index.GetQuestionTexts(from, to, elements);
    addElements(elements, kQuestionText, true);
  }
  if (index.HasTextCitations() && index.GetTextCitationCount() != 0) {
    std::vector<ure::CDocumentIndexTextCitationInfo> citations;
    index.GetTextCitations(from, to, citations);
    for (const auto& citation : citations) {
      AddLink(citation.GetThirdValue(), citation.GetSecondValue(), kTextCitation, a, b, links);
    }
  }
  if (index.HasGeneralLinks() && index.GetGeneralLinkCount() != 0) {
    std::vector<ure::IDocumentIndex::CGeneralLinkInfo> general;
    index.GetGeneralLinks(from, to, general);
    for (const auto& link : general)
      AddLink(link.GetWord(1), link.GetWord(2), kGeneralLink, a, b, links);
  }
}

// Tries the cheapest evidence first: text references settle it without a library, then the
// languages of index and library must agree, and only then is the target looked up, by symbol when
// the citation lists no numbers, otherwise by number.
bool CLinkProvider::IsCitationAvailable(
    const ure::CDocumentIndexPublicationCitationInfo& citation) {
  if (!citation.GetTextReferences().empty()) return true;
  if (m_library == nullptr || m_index == nullptr) return false;
  if (m_index->GetLanguage() != m_library->GetLanguage()) return false;
  if (citation.GetNumberList().empty()) {
    const fenk::CFENKString symbol(citation.GetSymbol());
    if (symbol.empty()) return false;
    ure::ICardCatalog* catalog = m_library->GetCardCatalog();
    if (catalog == nullptr) return false;
    // A year of -1 is passed to the catalogue as 0.
    const int32_t year = citation.GetNumber(0);
    uint32_t card = 0;
    if (!catalog->FindCardBySymbol(symbol, year == -1 ? 0u : static_cast<uint32_t>(year), card,
                                   false, 0, 0)) {
      return false;
    }
    ure::IPublicationCard* found = catalog->GetCard(card);
    // Finding a card is not enough; its publication must also be included.
    return found != nullptr && found->IsIncluded();
  }
  ure::ILibrarian* librarian = m_library->GetLibrarian();
  if (librarian == nullptr) return false;
  // One number that the librarian can resolve makes the whole citation available, so the search
  // stops at the first.
  for (const uint32_t id : citation.GetNumberList()) {
    ure::CDocumentReference reference;
    if (librarian->GetDocumentReference(id, reference)) return true;
  }
  return false;
}

// Rebuilds the list around the new range, which wins wherever it overlaps. Marking 15 to 20 inside
// an existing 10 to 30 leaves 10 to 15, 15 to 20 and 20 to 30, the outer pieces keeping the old
// flag.
void CLinkProvider::MarkLinkRange(const fenk::CTextLink& link, std::vector<SMarkedRange>& ranges) {
  const uint32_t s = link.GetStart();
  const uint32_t e = link.GetEnd();
  std::vector<SMarkedRange> kept;
  // The worst case is a link inside one range: that range becomes two pieces and the link adds a
  // third, two entries more than before.
  kept.reserve(ranges.size() + 2);
  for (const SMarkedRange& range : ranges) {
    // Ranges that merely touch the link are kept whole and are not merged with it.
    if (range.end <= s || range.start >= e) {
      kept.push_back(range);
      continue;
    }
    if (range.start < s) kept.push_back({range.start, s, range.flag});
    if (range.end > e) kept.push_back({e, range.end, range.flag});
  }
  const SMarkedRange added{s, e, link.GetFlag()};
  // The pieces were pushed in the old order, so the kept list is still sorted and one insertion at
  // the lower bound preserves what IsMarkedAt relies on.
  const auto at = std::lower_bound(
      kept.begin(), kept.end(), added,
      [](const SMarkedRange& x, const SMarkedRange& y) { return x.start < y.start; });
  kept.insert(at, added);
  ranges = std::move(kept);
}

}  // namespace ureapputil
