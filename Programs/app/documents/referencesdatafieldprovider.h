#pragma once
// CReferencesDataFieldProvider: writes the body of the research area's
// references document: for every publication reference found in the
// query, its text as a heading and one line per document it names, a
// formatted citation that links to the document where the library can
// number it. A query without references gets a sentence that says so and
// the query. The view reads afterwards where it puts link icons (the start
// of every linked line) and separating lines (the end of every reference
// but the last).
//
// Made for one composition; the references and the text belong to the
// view and must outlive ProvideDataField. A publication the library
// reports as not available leaves its documents out (it is asked once per
// reference). Other exceptions of the librarian, the formatter and the
// builder pass. User-interface thread only.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"
#include "ureapputil/query/publicationcitationitem.h"

namespace ure {
class ILibrary;
}

class CReferencesDataFieldProvider
    : public ureappframework::CCompositeIndexedDocumentBuilder::IDataFieldProvider {
 public:
  CReferencesDataFieldProvider(const ureapputil::CPublicationCitationItemList* references,
                               const sgutil::TMngPointer<ure::ILibrary>& library,
                               const fenk::CFENKString* text, int32_t citationFormatFlags,
                               int32_t second);
  ~CReferencesDataFieldProvider() override;
  CReferencesDataFieldProvider(const CReferencesDataFieldProvider&) = delete;
  CReferencesDataFieldProvider& operator=(const CReferencesDataFieldProvider&) = delete;

  // Writes only for the body field's name.
  void ProvideDataField(const fenk::CFENKString& fieldName,
                        ureappframework::CCompositeIndexedDocumentBuilder& builder) override;

  std::vector<int32_t> GetIconPositions() const { return m_iconPositions; }
  std::vector<int32_t> GetLinePositions() const { return m_linePositions; }
  bool HasContent() const { return m_hasContent; }

 private:
  const ureapputil::CPublicationCitationItemList* m_references;
  sgutil::TMngPointer<ure::ILibrary> m_library;
  const fenk::CFENKString* m_text;
  // Kept for the caller; the text written does not depend on them.
  [[maybe_unused]] int32_t m_citationFormatFlags;
  [[maybe_unused]] int32_t m_second;
  bool m_hasContent = true;
  std::vector<int32_t> m_iconPositions;
  std::vector<int32_t> m_linePositions;
};
