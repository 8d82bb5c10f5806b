#pragma once
// IPublicationCard: one card of a library's card catalogue, what the
// library information tells of one entry. Owned by the catalogue.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"

namespace ure {

class IPublicationCard {
 public:
  virtual ~IPublicationCard() = default;

  virtual fenk::CFENKString GetTitle() = 0;
  virtual fenk::CFENKString GetShortTitle() = 0;
  // The first of display title, short title and title that is not empty.
  virtual fenk::CFENKString GetDisplayTitle() = 0;
  virtual fenk::CFENKString GetSymbol() = 0;
  virtual fenk::CFENKString GetInfoString4() = 0;
  // The title the catalogue's index sorts by, made distinct among entries
  // that share a symbol.
  virtual fenk::CFENKString GetTitleForIndex() = 0;
  virtual std::vector<fenk::CFENKString> GetInfoStringList() = 0;
  // The last of the years; 0 when there are none.
  virtual uint32_t GetYear() = 0;
  virtual std::vector<uint32_t> GetYears() = 0;
  virtual std::vector<uint32_t> GetPreferredYears() = 0;
  // Whether the entry has an issue number; the value is written either way.
  virtual bool GetIssueNumber(uint32_t& value) = 0;
  virtual bool HasCategory(const fenk::CFENKString& category) = 0;
  virtual std::vector<fenk::CFENKString> GetCategories() = 0;
  virtual bool IsVolumeSet() = 0;
  virtual std::vector<fenk::CFENKString> GetVolumeMembers() = 0;
  virtual bool IsIncluded() = 0;
  virtual uint32_t GetEntry() = 0;
  // Whether the entry's kind shares a bit with the kind bits (2 Bible, 4
  // periodical, 8 reference work).
  virtual bool HasKind(uint32_t kindBits) = 0;
  virtual std::vector<uint32_t> GetAttributeCodes() = 0;
  // The card's values as keyword lines, for display.
  virtual fenk::CFENKString GetCardText() = 0;
  // Whether the library index gives identifiers to documents of the card's
  // publication, so that its documents can be told apart by id. False when
  // the library has no index of identifiers or that index is damaged.
  virtual bool QueryLibraryIndex() = 0;
};

}  // namespace ure
