/*
 * Wraps the library's card catalogue and publication access in small functions for view items.
 * Cards and entries are signed here, with -1 for none, while the library takes unsigned numbers,
 * so each call converts. Some functions check the number first and others rely on the caller to
 * have done so. CPublicationCache builds on OpenPublication and remembers the last entry opened.
 */
#include "ure/views/viewlibraryaccess.h"

#include <vector>

#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ipublicationcard.h"
#include "ure/publication/ipublication.h"
#include "ure/ureexceptions.h"

namespace ure::viewaccess {

// The year only decides between several cards. If cards 5 and 9 share a symbol, year 0 takes the
// first one listed, while a given year takes the card of that year or fails. A lone card 5 is
// taken whatever its year. On failure the output card is left unchanged.
bool FindCardOfSymbol(ILibrary& library, const fenk::CFENKString& symbol, int32_t year,
                      int32_t& card) {
  ICardCatalog* catalog = library.GetCardCatalog();
  std::vector<uint32_t> cards;
  catalog->FindEntriesBySymbol(cards, symbol, false, 1, 1);
  if (cards.size() >= 2 && year != 0) {
    uint32_t found = 0;
    // Emptied so that a year without a match ends as not found instead of falling back to the
    // first card.
    cards.clear();
    if (catalog->FindCardBySymbol(symbol, static_cast<uint32_t>(year), found, false, 1, 1)) {
      cards.push_back(found);
    }
  }
  if (cards.empty()) return false;
  card = static_cast<int32_t>(cards.front());
  return true;
}

bool IsCard(ILibrary& library, int32_t card) {
  return static_cast<uint32_t>(card) < library.GetCardCatalog()->GetCardCount();
}

bool IsCardAvailable(ILibrary& library, int32_t card) {
  return IsCard(library, card) && library.IsEntryAvailable(static_cast<uint32_t>(card));
}

// The card is not checked: -1 would reach the catalogue as 4294967295, so callers must have a real
// card.
std::u16string CardTitle(ILibrary& library, int32_t card) {
  fenk::CFENKString title;
  library.GetCardCatalog()->GetDisplayTitle(title, static_cast<uint32_t>(card));
  return title;
}

uint32_t CardYear(ILibrary& library, int32_t card) {
  return library.GetCardCatalog()->GetYear(static_cast<uint32_t>(card));
}

int32_t CardTOCValue(ILibrary& library, int32_t card) {
  IPublicationCard* publicationCard =
      library.GetCardCatalog()->GetCard(static_cast<uint32_t>(card));
  if (publicationCard->GetInfoStringList().empty()) return 0;
  for (const uint32_t code : publicationCard->GetAttributeCodes()) {
    if (code == 3) return 1;
  }
  return 0;
}

sgutil::TMngPointer<IPublication> OpenPublication(ILibrary& library, int32_t entry) {
  if (entry < 0 || !library.IsEntryAvailable(static_cast<uint32_t>(entry))) return {};
  sgutil::TMngPointer<IPublication> publication;
  try {
    library.GetPublication(publication, static_cast<uint32_t>(entry));
  } catch (const CPublicationNotAvailableException&) {
    return {};
  }
  return publication;
}

// The cache keeps its hold on the publication, and opening another entry replaces it, so callers
// should not keep the raw pointer across calls.
IPublication* CPublicationCache::Open(int32_t entry) {
  if (entry != m_entry) {
    if (entry < 0 || !m_library.IsEntryAvailable(static_cast<uint32_t>(entry))) return nullptr;
    // Cleared before m_publication changes, so that after a failed opening the old entry number
    // does not match an empty pointer.
    m_entry = -1;
    m_publication = OpenPublication(m_library, entry);
    if (m_publication == nullptr) return nullptr;
    m_entry = entry;
  }
  return m_publication.Get();
}

}  // namespace ure::viewaccess
