/*
 * Builds the item tree in load order and answers navigation and search calls on it. Append is
 * where items enter: it puts each one under the section on top of m_parents and links it into the
 * sibling and child vectors, which grow and shrink together with m_items. AddSection and
 * EndSection push and pop that stack, so their calls must be paired. The Add calls for single
 * publications and documents check availability at once and drop what is not there, or skip that
 * check when deferred.
 */
#include "ure/views/libraryview.h"

#include <stdexcept>

#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ilibrarian.h"
#include "ure/ureexceptions.h"
#include "ure/views/libraryviewiteminfos.h"

namespace ure {

void ThrowInvalidViewItem() { throw CAccessedInvalidViewItemException(u"libraryview", __LINE__); }

// The library is dereferenced in the initializer list already, so it must not be null. The entry
// count only reserves space and does not limit the number of items.
CLibraryView::CLibraryView(sgutil::CSession* session, ILibrary* library)
    : m_session(session), m_library(library), m_publications(*library) {
  m_items.reserve(library->GetEntryCount());
}

// Links the new item without a scan, through the last child kept for the open parent. With section
// 0 open and holding item 1, the next item gets id 2: m_nextSibling[1] and m_lastChild[1] become
// 2, and its child index is 1.
void CLibraryView::Append(CItem::IItemInfo* info) {
  // Taking the pointer over before the check keeps the info object owned if the throw follows.
  sgutil::TMngPointer<CItem::IItemInfo> held(info);
  if (m_parents.empty()) throw std::out_of_range("no open section in the library view");
  const int32_t parent = m_parents.back();
  const auto id = static_cast<int32_t>(m_items.size());
  const auto slot = static_cast<size_t>(parent + 1);
  const int32_t previous = m_lastChild[slot];
  if (previous == -1) {
    m_firstChild[slot] = id;
  } else {
    m_nextSibling[static_cast<size_t>(previous)] = id;
  }
  m_lastChild[slot] = id;
  m_items.emplace_back(id, parent, held);
  m_nextSibling.push_back(-1);
  m_previousSibling.push_back(previous);
  m_childIndex.push_back(previous == -1 ? 0 : m_childIndex[static_cast<size_t>(previous)] + 1);
  // The item's own child entries land at index id + 1, because both vectors start with the entry
  // of the top level.
  m_firstChild.push_back(-1);
  m_lastChild.push_back(-1);
}

void CLibraryView::AddSection(const fenk::CFENKString& title, const fenk::CFENKString& icon,
                              int32_t kind) {
  Append(new CSectionItemInfo(title, icon, kind));
  // The push must follow Append: the section belongs under the parent open until now, and its id
  // is the last position only once it has been added.
  m_parents.push_back(static_cast<int32_t>(m_items.size()) - 1);
}

void CLibraryView::EndSection() {
  if (m_parents.empty()) throw std::out_of_range("no open section in the library view");
  // For the top level this is -1, which equals the last position of a view without items; the
  // empty test below keeps back() from being called then.
  const int32_t section = m_parents.back();
  // A section that received no child is left out of the view.
  if (!m_items.empty() && section == static_cast<int32_t>(m_items.size()) - 1) {
    // Takes back what Append linked: the previous sibling, or the parent's first child entry if
    // there was none, stops pointing at the section before the vectors shrink. Inner sections end
    // first, so a section holding only childless sections is removed as well.
    const auto slot = static_cast<size_t>(m_items.back().GetSecondIndex() + 1);
    const int32_t previous = m_previousSibling.back();
    if (previous == -1) {
      m_firstChild[slot] = -1;
    } else {
      m_nextSibling[static_cast<size_t>(previous)] = -1;
    }
    m_lastChild[slot] = previous;
    m_items.pop_back();
    m_nextSibling.pop_back();
    m_previousSibling.pop_back();
    m_childIndex.pop_back();
    m_firstChild.pop_back();
    m_lastChild.pop_back();
  }
  m_parents.pop_back();
}

void CLibraryView::ProcessItems(IItemProcessor& processor) {
  for (const CItem& item : m_items) processor.ProcessItem(item);
}

// The top level has no stored item. Its item is made anew at each call with id -1, and root kind 0
// gives a default one.
ILibraryView::CItem CLibraryView::GetRootItem() {
  if (m_rootKind == 0) return {};
  return CItem(-1, -1, sgutil::TMngPointer<CItem::IItemInfo>(new CRootItemInfo(m_rootKind)));
}

// Items at the top level report parent -1 with true; false is only for the root itself. For an id
// outside the view, ItemAt throws std::out_of_range.
bool CLibraryView::GetParent(int32_t id, int32_t& parent) {
  if (id == -1) return false;
  parent = ItemAt(id).GetSecondIndex();
  return true;
}

bool CLibraryView::GetFirstChild(int32_t parent, int32_t& child) {
  if (parent < -1 || static_cast<size_t>(parent + 1) >= m_firstChild.size()) return false;
  const int32_t first = m_firstChild[static_cast<size_t>(parent + 1)];
  if (first == -1) return false;
  child = first;
  return true;
}

bool CLibraryView::GetNextSibling(int32_t id, int32_t& sibling) {
  if (id == -1) return false;
  // Called for its range check alone, on which the unchecked index below relies.
  ItemAt(id);
  const int32_t next = m_nextSibling[static_cast<size_t>(id)];
  if (next == -1) return false;
  sibling = next;
  return true;
}

bool CLibraryView::GetPreviousSibling(int32_t id, int32_t& sibling) {
  // Item 0 is the first one loaded and has no previous sibling; answering before ItemAt also
  // covers an empty view.
  if (id == -1 || id == 0) return false;
  ItemAt(id);
  const int32_t previous = m_previousSibling[static_cast<size_t>(id)];
  if (previous == -1) return false;
  sibling = previous;
  return true;
}

int32_t CLibraryView::GetChildIndex(int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= m_items.size()) return 0;
  return m_childIndex[static_cast<size_t>(id)];
}

void CLibraryView::GetItem(int32_t id, CItem& item) {
  item = id == -1 ? GetRootItem() : ItemAt(id);
}

// Gives the first match in load order. With includeDocuments, a document item also matches through
// the publication it refers to.
bool CLibraryView::FindPublicationItem(int32_t publication, int32_t& id, bool includeDocuments) {
  for (const CItem& item : m_items) {
    if (!item.IsAvailable()) continue;
    bool found = item.GetPublicationIndex() == publication;
    CDocumentTextReference reference;
    if (!found && includeDocuments && item.IsDocument() && item.GetDocumentReference(reference)) {
      found = viewaccess::IsCard(*m_library, reference.GetPublication()) &&
              reference.GetPublication() == publication;
    }
    if (found) {
      id = item.GetId();
      return true;
    }
  }
  return false;
}

bool CLibraryView::FindDocumentItem(const CDocumentReference& reference, int32_t& id) {
  const CDocumentTextReference wanted(reference, -1, -1);
  for (const CItem& item : m_items) {
    CDocumentTextReference found;
    if (!item.IsAvailable() || !item.IsDocument() || !item.GetDocumentReference(found)) continue;
    // Both sides are reduced to CDocumentReference, so the text part, filled with -1 in wanted,
    // plays no role in the match.
    if (static_cast<const CDocumentReference&>(found) ==
        static_cast<const CDocumentReference&>(wanted)) {
      id = item.GetId();
      return true;
    }
  }
  return false;
}

bool CLibraryView::IsEntryAvailable(int32_t entry) {
  // The sign test must come first, since the cast would turn -1 into 4294967295.
  return entry >= 0 && m_library->IsEntryAvailable(static_cast<uint32_t>(entry));
}

// ---- Single publications and documents --------------------------------------------------

void CLibraryView::AddPublication(const fenk::CFENKString& symbol, int32_t year,
                                  const fenk::CFENKString& title, const fenk::CFENKString& icon,
                                  int32_t tocGroup, int32_t tocOrder, int32_t tocSection,
                                  bool deferred) {
  // A deferred item keeps symbol and year without a lookup, so it is added even if no card
  // matches. Otherwise a symbol without an available card leaves no item and raises no error.
  if (deferred) {
    Append(new CPublicationItemInfo(m_library, title, symbol, year, icon, tocGroup, tocOrder,
                                    tocSection));
    return;
  }
  int32_t card = -1;
  if (!viewaccess::FindCardOfSymbol(*m_library, symbol, year, card)) return;
  if (!viewaccess::IsCardAvailable(*m_library, card)) return;
  Append(new CResolvedPublicationItemInfo(m_library, title, card, icon, tocGroup, tocOrder,
                                          tocSection));
}

void CLibraryView::AddPublicationByNumber(int32_t number, const fenk::CFENKString& title,
                                          const fenk::CFENKString& icon, int32_t tocGroup,
                                          int32_t tocOrder, int32_t tocSection, bool deferred) {
  // Numbers count from 1 and cards from 0: number 5 is card 4. Deferral skips only the
  // availability test; a number that is no card is dropped either way.
  const int32_t card = number - 1;
  if (number <= 0 || !viewaccess::IsCard(*m_library, card)) return;
  if (!deferred && !IsEntryAvailable(card)) return;
  Append(new CResolvedPublicationItemInfo(m_library, title, card, icon, tocGroup, tocOrder,
                                          tocSection));
}

void CLibraryView::AddDocument(const CDocumentTextReference& reference,
                               const fenk::CFENKString& title, const fenk::CFENKString& icon,
                               bool deferred) {
  if (!deferred && !IsEntryAvailable(reference.GetPublication())) return;
  if (!title.empty()) {
    Append(new CResolvedDocumentItemInfo(reference, title, icon));
  } else {
    Append(new CDocumentItemInfo(m_library, reference, icon));
  }
}

void CLibraryView::AddDocumentId(uint32_t id, const fenk::CFENKString& title,
                                 const fenk::CFENKString& icon, bool deferred) {
  if (deferred) {
    Append(new CDocumentItemInfo(m_library, title, id, m_library->GetLanguage(), icon));
    return;
  }
  // A library without a librarian knows no document ids.
  ILibrarian* librarian = m_library->GetLibrarian();
  CDocumentReference reference;
  if (librarian == nullptr || !librarian->GetDocumentReference(id, reference)) return;
  if (!IsEntryAvailable(reference.GetPublication())) return;
  // Availability was tested just above, so true is passed to skip a second test.
  AddDocument(CDocumentTextReference(reference, -1, -1), title, icon, true);
}

}  // namespace ure
