#pragma once
// CPublicationCitationItem: one publication citation found in a query: its
// text as typed and the citations the librarian read from it.
// CPublicationCitationItemList: the items of one query, which the research
// area view owns.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "ure/references/publicationcitationinfo.h"

namespace ure {
class ILibrarian;
class ILibrary;
}  // namespace ure

namespace ureapputil {

struct CPublicationCitationItem {
  fenk::CFENKString text;
  std::vector<ure::CPublicationCitationInfo> citations;
};

class CPublicationCitationItemList : public std::vector<CPublicationCitationItem> {
 public:
  // The number of document text references that the citations of all items
  // resolve to through the library's librarian; 0 without a librarian. The
  // librarian's exceptions pass.
  uint32_t CountReferences(ure::ILibrary& library) const;
  uint32_t CountReferences(ure::ILibrarian& librarian) const;
};

}  // namespace ureapputil
