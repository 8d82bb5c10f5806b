/*
 * Keeps a tree of view items in one flat vector and answers navigation from index tables built
 * over it. A derived constructor appends items with AddItem and then calls Seal, which turns the
 * stored parent ids into first-child, sibling and position tables; until then the child and
 * sibling methods have no tables to read. The two Find methods use no table: they scan the items
 * in id order and answer the first match.
 */
#include "ureapputil/views/fixedlibraryview.h"

#include <stdexcept>

#include "fenkbase/conversion/unicodeconversion.h"
#include "sgutil/core/mngpointer.h"
#include "ure/collections/ilibrary.h"
#include "ure/views/viewlibraryaccess.h"

namespace ureapputil {

CFixedLibraryView::CFixedLibraryView(ure::ILibrary* library, std::u16string name, uint16_t language,
                                     int32_t mode)
    : m_library(library), m_name(std::move(name)), m_language(language), m_mode(mode) {}

int32_t CFixedLibraryView::AddItem(int32_t parent, CItem::IItemInfo* info) {
  // Held before the vector may grow, so that the information has an owner if emplace_back throws.
  sgutil::TMngPointer<CItem::IItemInfo> held(info);
  const auto id = static_cast<int32_t>(m_items.size());
  m_items.emplace_back(id, parent, held);
  return id;
}

void CFixedLibraryView::Seal() {
  const size_t count = m_items.size();
  m_nextSibling.assign(count, -1);
  m_previousSibling.assign(count, -1);
  m_childIndex.assign(count, 0);
  m_firstChild.assign(count + 1, -1);
  // The last child seen so far under each parent slot. Parents -1, 0, 0, -1 for items 0 to 3 give
  // m_firstChild {0, 1, -1, -1, -1}, m_nextSibling {3, 2, -1, -1} and m_childIndex {0, 0, 1, 1}.
  std::vector<int32_t> lastChild(count + 1, -1);
  for (size_t i = 0; i < count; ++i) {
    const int32_t parent = m_items[i].GetSecondIndex();
    // Parents come before their children; anything else is a fault of the
    // constructor that made the items.
    if (parent < -1 || parent >= static_cast<int32_t>(i)) {
      throw std::logic_error("a library view item before its parent");
    }
    const auto slot = static_cast<size_t>(parent + 1);
    const int32_t previous = lastChild[slot];
    const auto id = static_cast<int32_t>(i);
    if (previous == -1) {
      m_firstChild[slot] = id;
    } else {
      m_nextSibling[static_cast<size_t>(previous)] = id;
      m_childIndex[i] = m_childIndex[static_cast<size_t>(previous)] + 1;
    }
    m_previousSibling[i] = previous;
    lastChild[slot] = id;
  }
}

void CFixedLibraryView::ProcessItems(IItemProcessor& processor) {
  for (const CItem& item : m_items) processor.ProcessItem(item);
}

std::u16string CFixedLibraryView::GetTitle() {
  if (!m_title) m_title = fenk::WStringToFENK(m_name, m_language, m_mode);
  return *m_title;
}

bool CFixedLibraryView::GetParent(int32_t id, int32_t& parent) {
  // The root has no parent, whereas a top-level item answers true with parent -1.
  if (id == -1) return false;
  parent = ItemAt(id).GetSecondIndex();
  return true;
}

bool CFixedLibraryView::GetFirstChild(int32_t parent, int32_t& child) {
  if (parent < -1 || static_cast<size_t>(parent + 1) >= m_firstChild.size()) return false;
  const int32_t first = m_firstChild[static_cast<size_t>(parent + 1)];
  if (first == -1) return false;
  child = first;
  return true;
}

bool CFixedLibraryView::GetNextSibling(int32_t id, int32_t& sibling) {
  if (id == -1) return false;
  // Called for its range check alone: at() throws for a bad id, while the table read below is
  // unchecked.
  ItemAt(id);
  const int32_t next = m_nextSibling[static_cast<size_t>(id)];
  if (next == -1) return false;
  // Written on success only, so a loop can pass one variable as both id and sibling.
  sibling = next;
  return true;
}

bool CFixedLibraryView::GetPreviousSibling(int32_t id, int32_t& sibling) {
  if (id == -1) return false;
  ItemAt(id);
  const int32_t previous = m_previousSibling[static_cast<size_t>(id)];
  if (previous == -1) return false;
  sibling = previous;
  return true;
}

int32_t CFixedLibraryView::GetChildIndex(int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= m_items.size()) return 0;
  return m_childIndex[static_cast<size_t>(id)];
}

void CFixedLibraryView::GetItem(int32_t id, CItem& item) { item = id == -1 ? CItem() : ItemAt(id); }

bool CFixedLibraryView::FindPublicationItem(int32_t publication, int32_t& id,
                                            bool includeDocuments) {
  for (const CItem& item : m_items) {
    if (!item.IsAvailable()) continue;
    bool found = item.GetPublicationIndex() == publication;
    ure::CDocumentTextReference reference;
    // A document item can stand for its publication as well, but only when the caller asks for it
    // and IsCard accepts the number in its reference.
    if (!found && includeDocuments && item.IsDocument() && item.GetDocumentReference(reference)) {
      found = ure::viewaccess::IsCard(*m_library, reference.GetPublication()) &&
              reference.GetPublication() == publication;
    }
    if (found) {
      id = item.GetId();
      return true;
    }
  }
  return false;
}

bool CFixedLibraryView::FindDocumentItem(const ure::CDocumentReference& reference, int32_t& id) {
  for (const CItem& item : m_items) {
    ure::CDocumentTextReference found;
    if (!item.IsAvailable() || !item.IsDocument() || !item.GetDocumentReference(found)) continue;
    // Only the document part is compared, so the text range of the item's reference plays no part.
    if (static_cast<const ure::CDocumentReference&>(found) == reference) {
      id = item.GetId();
      return true;
    }
  }
  return false;
}

}  // namespace ureapputil
