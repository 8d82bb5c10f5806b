#pragma once
// What the items of a library view ask of their library: cards found by
// symbol, titles and years of cards, publications opened for their
// documents. Shared by the view and its item information.

#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/publication/ipublication.h"

namespace ure {

class ILibrary;

namespace viewaccess {

// The card of the symbol: the first of the cards of that symbol, or, when
// several share it and a year is given, the one of that year.
bool FindCardOfSymbol(ILibrary& library, const fenk::CFENKString& symbol, int32_t year,
                      int32_t& card);
// The card exists in the catalogue (an unsigned test: -1 fails).
bool IsCard(ILibrary& library, int32_t card);
// The card exists and the library has its publication file.
bool IsCardAvailable(ILibrary& library, int32_t card);
std::u16string CardTitle(ILibrary& library, int32_t card);
uint32_t CardYear(ILibrary& library, int32_t card);
// The table-of-contents group and order that a publication of this card
// opens with: both 1 when the card has information texts and attribute 3,
// else both 0.
int32_t CardTOCValue(ILibrary& library, int32_t card);

// The entry's publication; empty when the library has not got it or it
// cannot be opened.
sgutil::TMngPointer<IPublication> OpenPublication(ILibrary& library, int32_t entry);

// Keeps the publication opened last, so that consecutive documents of one
// publication open it once.
class CPublicationCache {
 public:
  explicit CPublicationCache(ILibrary& library) : m_library(library) {}
  // Empty when the entry's publication is not available; an unavailable
  // entry leaves the publication opened before in place.
  IPublication* Open(int32_t entry);

 private:
  ILibrary& m_library;
  sgutil::TMngPointer<IPublication> m_publication;
  int32_t m_entry = -1;
};

}  // namespace viewaccess
}  // namespace ure
