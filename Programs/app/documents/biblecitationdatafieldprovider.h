#pragma once
// CBibleCitationDataFieldProvider: writes the body of the research area's
// Bible-citations document: the scripture text of the citations found in
// a query, as the primary Bible hands it on, or, when the query holds no
// citation, a sentence saying so followed by the text. Made for one
// composition; the citations and the text are borrowed for its life.
// Errors of the Bible, its documents and the builder pass through.
// User-interface thread only.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/biblecitation.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"

namespace ure {
class IBiblePublication;
class ILibrary;
}  // namespace ure

class CBibleCitationDataFieldProvider
    : public ureappframework::CCompositeIndexedDocumentBuilder::IDataFieldProvider {
 public:
  // citations and text are not owned and must outlive the provider; an
  // empty Bible writes nothing for citations (no content).
  CBibleCitationDataFieldProvider(const std::vector<fenk::CBibleCitation>* citations,
                                  const sgutil::TMngPointer<ure::IBiblePublication>& bible,
                                  const sgutil::TMngPointer<ure::ILibrary>& library,
                                  const fenk::CFENKString* text, int32_t citationFormatFlags);
  ~CBibleCitationDataFieldProvider() override;

  void ProvideDataField(const fenk::CFENKString& fieldName,
                        ureappframework::CCompositeIndexedDocumentBuilder& builder) override;

  // True until the Bible wrote nothing for the citations.
  bool HasContent() const { return m_hasContent; }
  // Where each citation written starts, in document order.
  std::vector<uint32_t> GetCitationStarts() const { return m_citationStarts; }

 private:
  const std::vector<fenk::CBibleCitation>* m_citations;
  sgutil::TMngPointer<ure::IBiblePublication> m_bible;
  sgutil::TMngPointer<ure::ILibrary> m_library;
  const fenk::CFENKString* m_text;
  int32_t m_citationFormatFlags;
  bool m_hasContent = true;
  std::vector<uint32_t> m_citationStarts;
};
