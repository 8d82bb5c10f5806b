#pragma once
// IReferenceWorkCollection: the reference works the user researches in. Its
// own getters answer as the entry getters of the same entry.

#include "ure/collections/ipublicationcollection.h"

namespace ure {

class IReferenceWorkCollection : public IPublicationCollection {
 public:
  virtual void GetReferenceWorkTitle(fenk::CFENKString& title, uint32_t entry) = 0;
  virtual void GetReferenceWorkShortTitle(fenk::CFENKString& title, uint32_t entry) = 0;
  virtual void GetReferenceWorkCategory(fenk::CFENKString& category, uint32_t entry) = 0;
  virtual void GetReferenceWorkSymbol(fenk::CFENKString& symbol, uint32_t entry) = 0;
  virtual uint16_t GetReferenceWorkLanguage(uint32_t entry) = 0;
};

}  // namespace ure
