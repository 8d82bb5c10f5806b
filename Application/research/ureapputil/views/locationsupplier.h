#pragma once
// CLocationSupplier: the locations of one library's documents, written
// with the separators of the library language's publication clues and
// script and in its digits; Bible books are measured against the ELQ
// Bible information. A document with only one of its pages known shows
// that page. The library is not owned and must outlive the supplier.
// The FENK system's exceptions pass (construction reads the clues and the
// script; a Bible book needs the ELQ Bible information).

#include <cstdint>
#include <vector>

#include "ureapputil/views/ilocationsupplier.h"

namespace fenk {
class IBibleInfo;
}

namespace ure {
class CResearchDocumentProperties;
class ILibrary;
}  // namespace ure

namespace ureapputil {

class CLocationSupplier : public ILocationSupplier {
 public:
  explicit CLocationSupplier(ure::ILibrary* library);
  // With the separators given and the Bible information to measure Bible
  // books against (nullptr: the ELQ Bible's, asked when first needed).
  CLocationSupplier(ure::ILibrary* library, fenk::CFENKString rangeSeparator,
                    fenk::CFENKString chapterVerseSeparator, fenk::CFENKString citationSeparator,
                    fenk::IBibleInfo* bibleInfo);
  CLocationSupplier(const CLocationSupplier&) = delete;
  CLocationSupplier& operator=(const CLocationSupplier&) = delete;

  bool IsLocationShown(ure::ILibraryView& view, int32_t item) override;
  fenk::CFENKString GetLocationText(ure::IPublication& publication, uint32_t document) override;
  fenk::CFENKString GetCitedLocationText(ure::IPublication& publication,
                                         uint32_t document) override;
  uint32_t GetLocationWidth(ure::ILibraryView& view, const std::vector<int32_t>& rows) override;
  uint32_t GetPublicationLocationWidth(ure::IPublication& publication) override;

 private:
  fenk::CFENKString LocationOf(const ure::CResearchDocumentProperties& properties);
  fenk::CFENKString CitationOf(ure::IPublication& publication,
                               const ure::CResearchDocumentProperties& properties);
  fenk::CFENKString Number(int64_t value) const;
  fenk::IBibleInfo& BibleInfo();

  ure::ILibrary* m_library;
  uint16_t m_language;
  fenk::CFENKString m_rangeSeparator;
  fenk::CFENKString m_chapterVerseSeparator;
  fenk::CFENKString m_citationSeparator;
  fenk::IBibleInfo* m_bibleInfo;
  // The last answer of IsLocationShown.
  bool m_shownValid = false;
  ure::ILibraryView* m_shownView = nullptr;
  int32_t m_shownItem = -1;
  bool m_shown = false;
};

}  // namespace ureapputil
