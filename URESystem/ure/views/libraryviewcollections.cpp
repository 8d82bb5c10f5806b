// The loader operations of CLibraryView that add whole collections: the
// publications of a category, lists of documents, the documents of a
// classification and the issues of a periodical.
#include <algorithm>

#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/idocumentclassificationcursor.h"
#include "ure/library/ilibrarian.h"
#include "ure/library/ipublicationcard.h"
#include "ure/publication/ipublication.h"
#include "ure/views/collectionviewitems.h"
#include "ure/views/libraryview.h"

namespace ure {
namespace {

// Wraps a newly made list so that all items built from it can hold the same one.
template <class List>
sgutil::TMngPointer<List> Share(List* list) {
  return sgutil::TMngPointer<List>(list);
}

// Negative date parts become 0 so that comparisons can run on unsigned values: -1 gives 0, 7 stays
// 7.
uint32_t ViewCollectionsDatePart(int32_t value) {
  return value < 0 ? 0 : static_cast<uint32_t>(value);
}

}  // namespace

// Takes one of four routes. A year bound or an exclusion filters the cards first. Otherwise, a
// single card or a missing sort order gives separate items in catalog order. With several cards to
// sort, a deferred call makes a list from the category and an immediate call one from the
// available cards. In the list routes each item holds the shared list and its position.
void CLibraryView::AddCategory(const fenk::CFENKString& category, const fenk::CFENKString& icon,
                               int32_t firstYear, int32_t lastYear,
                               const std::vector<fenk::CFENKString>& excluded, int32_t firstSort,
                               int32_t secondSort, bool deferred) {
  ICardCatalog* catalog = m_library->GetCardCatalog();
  const std::vector<uint32_t> cards = catalog->GetGroupEntries(category);
  const auto usable = [&](uint32_t card) {
    return deferred || viewaccess::IsCardAvailable(*m_library, static_cast<int32_t>(card));
  };

  if (firstYear != 0 || lastYear != 0 || !excluded.empty()) {
    std::vector<int32_t> kept;
    for (const uint32_t card : cards) {
      // The card is checked before its year and symbol are read from the catalog.
      if (!viewaccess::IsCard(*m_library, static_cast<int32_t>(card))) continue;
      const uint32_t year = catalog->GetYear(card);
      // A bound of 0 is open and a set bound is inclusive: 1990 and 0 keep 1990 and everything
      // later.
      if (firstYear != 0 && year < static_cast<uint32_t>(firstYear)) continue;
      if (lastYear != 0 && year > static_cast<uint32_t>(lastYear)) continue;
      fenk::CFENKString symbol;
      catalog->GetSymbol(symbol, card);
      if (std::ranges::find(excluded, symbol) != excluded.end()) continue;
      if (usable(card)) kept.push_back(static_cast<int32_t>(card));
    }
    // The count is taken before kept is moved into the list, as the vector's content cannot be
    // relied on afterwards.
    const auto count = static_cast<uint32_t>(kept.size());
    const auto list = Share(new CCollectionPublicationList(m_session, m_library, icon, firstSort,
                                                           secondSort, std::move(kept)));
    for (uint32_t i = 0; i < count; ++i) Append(new CCollectionPublicationItemInfo(list, i));
    return;
  }
  if (cards.size() <= 1 || firstSort == 0) {
    for (const uint32_t card : cards) {
      if (usable(card)) {
        Append(new CResolvedPublicationItemInfo(m_library, u"", static_cast<int32_t>(card), icon));
      }
    }
    return;
  }
  if (deferred) {
    // The number of items is fixed now from the cards found, but the items get only the list and a
    // position, not a card.
    const auto list = Share(
        new CCollectionCategoryList(m_session, m_library, category, icon, firstSort, secondSort));
    for (uint32_t i = 0; i < cards.size(); ++i) Append(new CCollectionCategoryItemInfo(list, i));
    return;
  }
  std::vector<int32_t> kept;
  for (const uint32_t card : cards) {
    if (usable(card)) kept.push_back(static_cast<int32_t>(card));
  }
  // Without a usable card no list is made, since no item would refer to it.
  if (kept.empty()) return;
  const auto count = static_cast<uint32_t>(kept.size());
  const auto list = Share(new CCollectionPublicationList(m_session, m_library, icon, firstSort,
                                                         secondSort, std::move(kept)));
  for (uint32_t i = 0; i < count; ++i) Append(new CCollectionPublicationItemInfo(list, i));
}

void CLibraryView::AddDocuments(const std::vector<CDocumentTextReference>& references,
                                const fenk::CFENKString& icon, int32_t firstSort,
                                int32_t secondSort, bool deferred) {
  // Stays empty for a deferred call, and also when none of the publications is available; in both
  // cases all references are taken below. Of references to publications 3 and 8 with only 8
  // available, just the one to 8 remains.
  std::vector<CDocumentTextReference> used;
  if (!deferred) {
    for (const CDocumentTextReference& reference : references) {
      if (IsEntryAvailable(reference.GetPublication())) used.push_back(reference);
    }
  }
  if (used.empty()) used = references;
  // Only several documents with a first sort order need the sorting list. A single document, or a
  // call without sort order, gives separate items in the order received.
  if (used.size() != 1 && firstSort != 0) {
    const auto count = static_cast<uint32_t>(used.size());
    const auto list =
        Share(new CCollectionDocumentList(m_session, m_library, used, icon, firstSort, secondSort));
    for (uint32_t i = 0; i < count; ++i) Append(new CCollectionDocumentItemInfo(list, i));
    return;
  }
  for (const CDocumentTextReference& reference : used) {
    Append(new CDocumentItemInfo(m_library, reference, icon));
  }
}

// An immediate call turns the ids into references, dropping ids the librarian does not resolve and
// publications that are not available; without a librarian it adds nothing. A deferred call asks
// no librarian and stores the ids with the library's language.
void CLibraryView::AddDocumentIds(const std::vector<uint32_t>& ids, const fenk::CFENKString& icon,
                                  int32_t firstSort, int32_t secondSort, bool deferred) {
  if (!deferred) {
    std::vector<CDocumentTextReference> references;
    ILibrarian* librarian = m_library->GetLibrarian();
    if (librarian == nullptr) return;
    for (const uint32_t id : ids) {
      CDocumentReference reference;
      if (librarian->GetDocumentReference(id, reference) &&
          IsEntryAvailable(reference.GetPublication())) {
        references.emplace_back(reference, -1, -1);
      }
    }
    // Availability was tested in the loop, so AddDocuments is told to skip it.
    if (!references.empty()) AddDocuments(references, icon, firstSort, secondSort, true);
    return;
  }
  const uint16_t language = m_library->GetLanguage();
  if (ids.size() != 1 && firstSort != 0) {
    const auto list = Share(new CCollectionDocumentList(m_session, m_library, ids, language, icon,
                                                        firstSort, secondSort));
    for (uint32_t i = 0; i < ids.size(); ++i) Append(new CCollectionDocumentItemInfo(list, i));
    return;
  }
  for (const uint32_t id : ids) Append(new CDocumentItemInfo(m_library, u"", id, language, icon));
}

// Walks the cursor once. Without years and first sort order it adds items from the references
// alone and opens no publication. Otherwise it opens each publication through m_publications to
// read date and title; matches are appended on the spot if there is no first sort order, or
// gathered and sorted after the walk.
void CLibraryView::AddDocumentClassification(uint16_t classification, const fenk::CFENKString& icon,
                                             int32_t firstYear, int32_t lastYear, int32_t firstSort,
                                             int32_t secondSort, bool deferred) {
  ILibrarian* librarian = m_library->GetLibrarian();
  if (librarian == nullptr) return;
  const auto cursor = librarian->CreateDocumentClassificationCursor(classification);
  if (cursor == nullptr) return;
  const bool plain = firstYear == 0 && lastYear == 0 && firstSort == 0;
  std::vector<CCollectionDocumentEntry> entries;
  for (bool more = cursor->MoveFirst(); more && cursor->IsValid(); more = cursor->MoveNext()) {
    CDocumentReference reference;
    librarian->GetCursorReference(reference, *cursor);
    // The deferral flag counts only on this route. The others need date and title during the call
    // and skip a document whose publication cannot be opened.
    if (plain) {
      if (deferred || IsEntryAvailable(reference.GetPublication())) {
        Append(new CDocumentItemInfo(m_library, reference, icon));
      }
      continue;
    }
    IPublication* publication = m_publications.Open(reference.GetPublication());
    if (publication == nullptr || reference.GetDocument() < 0) continue;
    const auto document = static_cast<uint32_t>(reference.GetDocument());
    const CResearchDocumentProperties properties = publication->GetDocumentProperties(document);
    const uint32_t year = ViewCollectionsDatePart(properties.GetYear());
    // The range applies only when both bounds are set. With 1990 and 1995 both end years stay in,
    // while a document with a negative year counts as year 0 and is left out.
    if (firstYear != 0 && lastYear != 0 &&
        (year < static_cast<uint32_t>(firstYear) || year > static_cast<uint32_t>(lastYear))) {
      continue;
    }
    fenk::CFENKString title;
    publication->GetDocumentTitle(document, title);
    const CDocumentTextReference whole(reference, -1, -1);
    if (firstSort == 0) {
      Append(new CResolvedDocumentItemInfo(whole, title, icon));
    } else {
      entries.push_back({whole, title, year, ViewCollectionsDatePart(properties.GetMonth()),
                         ViewCollectionsDatePart(properties.GetDay())});
    }
  }
  // Entries are gathered only for a sort order; without one the items were appended in the loop
  // already.
  if (entries.empty()) return;
  SortDocumentEntries(m_session, m_library->GetLanguage(), firstSort, secondSort, entries);
  for (const CCollectionDocumentEntry& entry : entries) {
    Append(new CResolvedDocumentItemInfo(entry.reference, entry.title, icon));
  }
}

// Looks up the publication by symbol and year, walks the part of its table of contents given by
// group, order and section, and adds an item for each entry that passes the issue filter. The last
// parameter is unnamed because deferral has no effect here: everything is resolved during the
// call.
void CLibraryView::AddIssue(const fenk::CFENKString& symbol, int32_t year, int32_t issueNumber,
                            int32_t issueMonth, int32_t issueDay, const fenk::CFENKString& icon,
                            int32_t tocGroup, int32_t tocOrder, int32_t tocSection, bool) {
  int32_t found = -1;
  if (!viewaccess::FindCardOfSymbol(*m_library, symbol, year, found)) return;
  if (!viewaccess::IsCard(*m_library, found) ||
      static_cast<uint32_t>(found) >= m_library->GetEntryCount()) {
    return;
  }
  IPublicationCard* card = m_library->GetCardCatalog()->GetCard(static_cast<uint32_t>(found));
  // Year 0 accepts whichever card the symbol led to.
  if (year != 0 && card->GetYear() != static_cast<uint32_t>(year)) return;
  // Card index and entry are kept apart: found addresses the catalog, entry opens the publication
  // and goes into the reference.
  const auto entry = static_cast<int32_t>(card->GetEntry());
  IPublication* publication = m_publications.Open(entry);
  if (publication == nullptr) return;
  IPublicationTOC& toc = *publication->GetTOC();

  const IPublicationTOC::CPosition position{tocGroup, tocOrder, tocSection};
  const uint32_t count = toc.GetEntryCount(position);
  std::vector<uint32_t> documents;
  for (uint32_t i = 0; i < count; ++i) {
    // A heading that leads to no document gets no item: document 0 would
    // be the wrong document.
    if (toc.GetEntryDocuments(i, position, documents) == 0) continue;
    // An entry with several documents is represented by the first, for the filter as well as for
    // the item.
    const uint32_t document = documents.front();
    // Without number and month every entry with a document passes, even if a day is given. A
    // number takes precedence over month and day. Month 3 with day 0 takes all of month 3, with
    // day 15 only that day.
    if (issueNumber != 0 || issueMonth != 0) {
      const CResearchDocumentProperties properties = publication->GetDocumentProperties(document);
      if (issueNumber != 0) {
        // A fourth value of -1 is refused even if the number asked for is -1.
        if (properties.GetFourthValue() == -1 || properties.GetFourthValue() != issueNumber) {
          continue;
        }
      } else if (properties.GetMonth() != issueMonth ||
                 (issueDay != 0 && properties.GetDay() != issueDay)) {
        continue;
      }
    }
    fenk::CFENKString title;
    toc.GetEntryText(i, position, title);
    // Without a titles index the entry's title is its document's.
    if (title.empty()) publication->GetDocumentTitle(document, title);
    CDocumentReference reference;
    m_library->MakeDocumentReference(reference, static_cast<uint32_t>(entry),
                                     static_cast<int32_t>(document));
    Append(new CResolvedDocumentItemInfo(CDocumentTextReference(reference, -1, -1), title, icon));
  }
}

}  // namespace ure
