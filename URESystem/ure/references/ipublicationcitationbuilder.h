#pragma once
// IPublicationCitationBuilder: fills citation information from a
// publication, its documents or a document's index, as far as the fields it
// was asked for reach; values it does not find leave the citation's as they
// were.

#include <cstdint>
#include <vector>

namespace ure {

class CDocumentTextReference;
class CPublicationCitationInfo;
class IDocumentIndex;
class IPublication;

class IPublicationCitationBuilder {
 public:
  virtual ~IPublicationCitationBuilder() = default;

  // The document values the index holds.
  virtual void FillDocumentFields(IDocumentIndex& index, CPublicationCitationInfo& citation) = 0;
  virtual void BuildFromPublication(IPublication& publication, IDocumentIndex& index,
                                    CPublicationCitationInfo& citation) = 0;
  virtual void BuildForDocument(IPublication& publication, int32_t document,
                                CPublicationCitationInfo& citation) = 0;
  virtual void BuildForDocuments(IPublication& publication, const std::vector<int32_t>& documents,
                                 CPublicationCitationInfo& citation) = 0;
  virtual void BuildForTextReferences(IPublication& publication,
                                      const std::vector<CDocumentTextReference>& references,
                                      CPublicationCitationInfo& citation) = 0;
  // The document values and the pages, paragraphs, chapters and verses of
  // the text range.
  virtual void BuildFromDocumentIndex(IDocumentIndex& index, int32_t start, int32_t length,
                                      CPublicationCitationInfo& citation) = 0;
  // The text range the citation names; true when found.
  virtual bool Locate(const CPublicationCitationInfo& citation, IDocumentIndex& index,
                      int32_t& start, int32_t& length) = 0;
};

}  // namespace ure
