#pragma once
// ICardCatalog: a library's card catalogue, one card per entry of the
// library information (card number = entry number). A card is made on its
// first request and kept by the catalogue for its lifetime; cards may be
// made from several threads at once. A card number at or past the count
// throws std::out_of_range in GetCard, GetDisplayTitle, GetSymbol and
// GetYear; the finds answer false instead.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"

namespace ure {

class IPublicationCard;

class ICardCatalog {
 public:
  virtual ~ICardCatalog() = default;

  virtual uint32_t GetCardCount() = 0;
  virtual IPublicationCard* GetCard(uint32_t card) = 0;
  // These three answer from the library information while the card is not
  // made, without making it.
  virtual fenk::CFENKString& GetDisplayTitle(fenk::CFENKString& title, uint32_t card) = 0;
  virtual fenk::CFENKString& GetSymbol(fenk::CFENKString& symbol, uint32_t card) = 0;
  virtual uint32_t GetYear(uint32_t card) = 0;
  // The entry's card when the entry exists.
  virtual bool FindCard(uint32_t entry, uint32_t& card) = 0;
  // The first card whose display title is the title, code for code; with a
  // document number other than 0, only a card whose publication the
  // library index knows to hold that document (its record lists more
  // documents, whether or not it gives them identifiers).
  virtual bool FindCard(const fenk::CFENKString& title, uint32_t document, uint32_t& card) = 0;
  // The card of the symbol and year (year 0: any), through the library
  // information's symbol lookup of all symbols or of the first one only.
  virtual bool FindCardBySymbol(const fenk::CFENKString& symbol, uint32_t year, uint32_t& card,
                                bool allSymbols, uint32_t filterA, uint32_t filterB) = 0;
  virtual std::vector<uint32_t>& FindEntriesBySymbol(std::vector<uint32_t>& entries,
                                                     const fenk::CFENKString& symbol,
                                                     bool allSymbols, uint32_t filterA,
                                                     uint32_t filterB) = 0;
  // The same through the library information's key lookup.
  virtual bool FindCardByKey(const fenk::CFENKString& key, uint32_t value, uint32_t& card,
                             uint32_t filter) = 0;
  virtual std::vector<uint32_t>& FindEntriesByKey(std::vector<uint32_t>& entries,
                                                  const fenk::CFENKString& key,
                                                  uint32_t filter) = 0;
  // The included and the not-included entries of a group.
  virtual const std::vector<uint32_t>& GetGroupEntries(const fenk::CFENKString& group) = 0;
  virtual const std::vector<uint32_t>& GetNotIncludedGroupEntries(
      const fenk::CFENKString& group) = 0;
  // Every card whose kind shares a bit with the kind bits; makes every
  // card.
  virtual void FindCardsOfKind(uint32_t kindBits, std::vector<uint32_t>& cards) = 0;
};

}  // namespace ure
