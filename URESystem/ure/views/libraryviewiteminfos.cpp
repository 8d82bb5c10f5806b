/*
 * Answers questions about single view items by asking the library as late as possible. Items built
 * from a symbol, a reference or a document id run their Resolve before an answer that depends on
 * the library, and a flag makes that happen once per item. The outcome stays in the item: a card
 * or publication of -1 means it did not resolve, and later answers read that mark. Items built
 * with a known card skip this step and only fetch a missing title or table-of-contents values. The
 * library pointer is used without a null test, so it must be valid for as long as the item is
 * asked.
 */
#include "ure/views/libraryviewiteminfos.h"

#include "ure/collections/ilibrary.h"
#include "ure/publication/ipublication.h"
#include "ure/views/viewlibraryaccess.h"

namespace ure {

// ---- CPublicationItemInfo ---------------------------------------------------------------

CPublicationItemInfo::CPublicationItemInfo(ILibrary* library, std::u16string title,
                                           std::u16string symbol, int32_t year, std::u16string icon,
                                           int32_t tocGroup, int32_t tocOrder, int32_t tocSection)
    : m_library(library),
      m_title(std::move(title)),
      m_symbol(std::move(symbol)),
      m_year(year),
      m_icon(std::move(icon)),
      m_tocGroup(tocGroup),
      m_tocOrder(tocOrder),
      m_tocSection(tocSection) {}

// Turns symbol and year into a card. On failure m_card keeps its initial -1, which the other
// methods test.
void CPublicationItemInfo::Resolve() {
  if (m_resolved) return;
  // Set first: a failing lookup is not tried again.
  m_resolved = true;
  int32_t card = -1;
  if (viewaccess::FindCardOfSymbol(*m_library, m_symbol, m_year, card)) m_card = card;
}

bool CPublicationItemInfo::IsAvailable() {
  Resolve();
  return m_card != -1;
}

// A title given at construction is returned without any lookup, so it also appears for an item
// that is not available. Otherwise the card's title is fetched and kept; an unresolvable item
// gives an empty string.
std::u16string CPublicationItemInfo::GetTitle() {
  if (!m_title.empty()) return m_title;
  Resolve();
  if (m_card == -1) return {};
  m_title = viewaccess::CardTitle(*m_library, m_card);
  return m_title;
}

int32_t CPublicationItemInfo::GetPublicationIndex() {
  Resolve();
  // -1 must not leave here as an index, so an unresolved item throws instead.
  if (m_card == -1) ThrowInvalidViewItem();
  return m_card;
}

// ---- CResolvedPublicationItemInfo -------------------------------------------------------

CResolvedPublicationItemInfo::CResolvedPublicationItemInfo(ILibrary* library, std::u16string title,
                                                           int32_t card, std::u16string icon)
    : m_library(library),
      m_title(std::move(title)),
      m_card(card),
      m_icon(std::move(icon)),
      m_tocGiven(false) {}

// With the values given, m_tocGiven starts true and the card is not consulted for them, even when
// they are 0.
CResolvedPublicationItemInfo::CResolvedPublicationItemInfo(ILibrary* library, std::u16string title,
                                                           int32_t card, std::u16string icon,
                                                           int32_t tocGroup, int32_t tocOrder,
                                                           int32_t tocSection)
    : m_library(library),
      m_title(std::move(title)),
      m_card(card),
      m_icon(std::move(icon)),
      m_tocGiven(true),
      m_tocGroup(tocGroup),
      m_tocOrder(tocOrder),
      m_tocSection(tocSection) {}

std::u16string CResolvedPublicationItemInfo::GetTitle() {
  if (m_title.empty()) m_title = viewaccess::CardTitle(*m_library, m_card);
  return m_title;
}

// Group and order get the same value from the card, so a card value of 1 gives group 1 and order
// 1; the section stays 0. Setting m_tocGiven afterwards makes the flag also mark values already
// computed.
void CResolvedPublicationItemInfo::ComputeTOCValues() {
  if (m_tocGiven) return;
  m_tocGroup = m_tocOrder = viewaccess::CardTOCValue(*m_library, m_card);
  m_tocGiven = true;
}

int32_t CResolvedPublicationItemInfo::GetTOCOrder() {
  ComputeTOCValues();
  return m_tocOrder;
}

int32_t CResolvedPublicationItemInfo::GetTOCGroup() {
  ComputeTOCValues();
  return m_tocGroup;
}

// ---- CDocumentItemInfo ------------------------------------------------------------------

CDocumentItemInfo::CDocumentItemInfo(ILibrary* library, const CDocumentReference& reference,
                                     std::u16string icon)
    : m_library(library), m_icon(std::move(icon)), m_reference(reference) {}

// Here m_reference starts out default and is filled by Resolve from the id and language.
CDocumentItemInfo::CDocumentItemInfo(ILibrary* library, std::u16string title, uint32_t documentId,
                                     uint16_t language, std::u16string icon)
    : m_library(library),
      m_title(std::move(title)),
      m_documentId(static_cast<int32_t>(documentId)),
      m_language(language),
      m_icon(std::move(icon)) {}

// Narrows m_reference down in steps: look up the id, check the publication, then read the title if
// none was given. A step that fails resets the reference, and its publication of -1 is what
// IsAvailable reports.
void CDocumentItemInfo::Resolve() {
  if (m_resolved) return;
  m_resolved = true;
  // An id of -1 marks an item built from a reference, which needs no lookup.
  if (m_documentId != -1 &&
      !m_library->FindDocument(m_language, static_cast<uint32_t>(m_documentId), m_reference)) {
    m_reference = CDocumentReference();
  }
  const int32_t entry = m_reference.GetPublication();
  if (entry == -1) return;
  if (!m_library->IsEntryAvailable(static_cast<uint32_t>(entry))) {
    m_reference = CDocumentReference();
    return;
  }
  // With a title at hand the publication is not opened at all; availability then rests on the
  // entry check above.
  if (!m_title.empty()) return;
  const auto publication = viewaccess::OpenPublication(*m_library, entry);
  // An entry can pass the check above and still fail to open, so the item becomes unavailable here
  // too.
  if (publication == nullptr) {
    m_reference = CDocumentReference();
    return;
  }
  fenk::CFENKString title;
  publication->GetDocumentTitle(static_cast<uint32_t>(m_reference.GetDocument()), title);
  m_title = title;
}

bool CDocumentItemInfo::IsAvailable() {
  Resolve();
  return m_reference.GetPublication() != -1;
}

std::u16string CDocumentItemInfo::GetTitle() {
  if (!m_title.empty()) return m_title;
  Resolve();
  return m_title;
}

bool CDocumentItemInfo::GetDocumentReference(CDocumentTextReference& reference) {
  // A reference that already names a document is handed out without resolving, so true does not
  // prove that the publication is available; IsAvailable tells that.
  if (m_reference.GetDocument() == -1) {
    Resolve();
    if (m_reference.GetPublication() == -1) return false;
  }
  // The two -1 arguments add no place inside the document: the result names the document alone.
  reference = CDocumentTextReference(m_reference, -1, -1);
  return true;
}

}  // namespace ure
