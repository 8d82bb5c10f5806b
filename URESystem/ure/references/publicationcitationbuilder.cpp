#include "ure/references/publicationcitationbuilder.h"

#include <algorithm>

#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"

namespace ure {

bool CPublicationCitationBuilder::IsRequested(uint32_t field) const {
  return m_fields.empty() || std::find(m_fields.begin(), m_fields.end(), field) != m_fields.end();
}

void CPublicationCitationBuilder::FillDocumentFields(IDocumentIndex&, CPublicationCitationInfo&) {}
void CPublicationCitationBuilder::BuildFromPublication(IPublication&, IDocumentIndex&,
                                                       CPublicationCitationInfo&) {}
void CPublicationCitationBuilder::BuildForDocument(IPublication& publication, int32_t document,
                                                   CPublicationCitationInfo& citation) {
  BuildForDocuments(publication, std::vector<int32_t>{document}, citation);
}
void CPublicationCitationBuilder::BuildForDocuments(IPublication&, const std::vector<int32_t>&,
                                                    CPublicationCitationInfo&) {}
void CPublicationCitationBuilder::BuildForTextReferences(
    IPublication& publication, const std::vector<CDocumentTextReference>& references,
    CPublicationCitationInfo& citation) {
  std::vector<int32_t> documents;
  documents.reserve(references.size());
  for (const CDocumentTextReference& reference : references) {
    documents.push_back(reference.GetDocument());
  }
  BuildForDocuments(publication, documents, citation);
}
void CPublicationCitationBuilder::BuildFromDocumentIndex(IDocumentIndex&, int32_t, int32_t,
                                                         CPublicationCitationInfo&) {}
bool CPublicationCitationBuilder::Locate(const CPublicationCitationInfo&, IDocumentIndex&,
                                         int32_t&, int32_t&) {
  return false;
}

}  // namespace ure
