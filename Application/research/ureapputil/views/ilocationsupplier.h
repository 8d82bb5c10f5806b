#pragma once
// ILocationSupplier: where the documents of a library view's rows lie in
// their printed publications (a page, a page range, a Bible book's chapter
// and verse range), for the location column of the publication lists.
// Widths are in FENK codes. One thread at a time.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"

namespace ure {
class ILibraryView;
class IPublication;
}  // namespace ure

namespace ureapputil {

class ILocationSupplier {
 public:
  virtual ~ILocationSupplier() = default;
  // Whether the rows under the item show locations.
  virtual bool IsLocationShown(ure::ILibraryView& view, int32_t item) = 0;
  // The document's location; empty when it has none.
  virtual fenk::CFENKString GetLocationText(ure::IPublication& publication, uint32_t document) = 0;
  // The publication's short citation, the citation separator, then the
  // location.
  virtual fenk::CFENKString GetCitedLocationText(ure::IPublication& publication,
                                                 uint32_t document) = 0;
  // The widest location text of the rows (item ids), citations included
  // where rows of several publications or of other kinds are mixed.
  virtual uint32_t GetLocationWidth(ure::ILibraryView& view, const std::vector<int32_t>& rows) = 0;
  // The widest location text the publication can produce.
  virtual uint32_t GetPublicationLocationWidth(ure::IPublication& publication) = 0;
};

// Shows no locations.
class CDummyLocationSupplier : public ILocationSupplier {
 public:
  bool IsLocationShown(ure::ILibraryView&, int32_t) override { return false; }
  fenk::CFENKString GetLocationText(ure::IPublication&, uint32_t) override { return {}; }
  fenk::CFENKString GetCitedLocationText(ure::IPublication&, uint32_t) override { return {}; }
  uint32_t GetLocationWidth(ure::ILibraryView&, const std::vector<int32_t>&) override { return 0; }
  uint32_t GetPublicationLocationWidth(ure::IPublication&) override { return 0; }
};

}  // namespace ureapputil
