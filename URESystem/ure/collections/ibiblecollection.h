#pragma once
// IBibleCollection: the Bibles the user researches in. Its own getters
// answer as the entry getters of the same entry.

#include "ure/collections/ipublicationcollection.h"

namespace ure {

class IBibleCollection : public IPublicationCollection {
 public:
  virtual void GetBibleTitle(fenk::CFENKString& title, uint32_t entry) = 0;
  virtual void GetBibleShortTitle(fenk::CFENKString& title, uint32_t entry) = 0;
  virtual void GetBibleSymbol(fenk::CFENKString& symbol, uint32_t entry) = 0;
  virtual uint16_t GetBibleLanguage(uint32_t entry) = 0;
};

}  // namespace ure
