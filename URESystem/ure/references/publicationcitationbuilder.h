#pragma once
// CPublicationCitationBuilder: the citation builder over publication files
// and volume sets and their document indexes. It fills only the citation
// fields it was made with (an empty list: all of them), and finds the text
// range a filled citation names. It keeps no state beside the field list;
// one builder may serve many citations, one thread at a time per index.
//
// Field ids and the citation numbers they fill:
//   1 symbol and title            2 the cited documents' titles (strings)
//   3 numbers 0, 1, 2 (first year, month, day of the document's date)
//   4 number 4 (third document value)   5 number 3 (fourth document value)
//   6 numbers 18 and 19 (first value of the first and last document)
//   7 numbers 6 and 7 (second value of the first and last document)
//   8 numbers 20 and 21 (first and last page)
//   9 numbers 10 and 11 and flag 4 (first and last paragraph number,
//     whether the document numbers its paragraphs)
//   10, 11 numbers 16, 17, 14, 15 and flag 5 (start and end chapter, start
//     and end verse, whether the document has more than one chapter)
// Flag 0 marks a whole document; flags 1 and 2 ask Locate to start at the
// document's beginning or to run to its end. Locate also reads number 5 (an
// index reference) and numbers 8 and 9 (the start and end paragraph's
// 1-based position on its page).
//
// Publications other than publication files and volume sets give nothing.
// The builder asks an index what it holds before querying it, so a sound
// index throws nothing; a damaged one may throw the index's exceptions.

#include <cstdint>
#include <vector>

#include "ure/references/ipublicationcitationbuilder.h"

namespace ure {

class CPublicationCitationBuilder : public IPublicationCitationBuilder {
 public:
  enum EField : uint32_t {
    kSymbolAndTitle = 1,
    kDocumentTitles = 2,
    kDate = 3,
    kThirdValue = 4,
    kFourthValue = 5,
    kFirstValue = 6,
    kSecondValue = 7,
    kPages = 8,
    kParagraphs = 9,
    kChapters = 10,
    kVerses = 11,
  };

  CPublicationCitationBuilder() = default;
  explicit CPublicationCitationBuilder(const std::vector<uint32_t>& fields) : m_fields(fields) {}

  void FillDocumentFields(IDocumentIndex& index, CPublicationCitationInfo& citation) override;
  void BuildFromPublication(IPublication& publication, IDocumentIndex& index,
                            CPublicationCitationInfo& citation) override;
  void BuildForDocument(IPublication& publication, int32_t document,
                        CPublicationCitationInfo& citation) override;
  void BuildForDocuments(IPublication& publication, const std::vector<int32_t>& documents,
                         CPublicationCitationInfo& citation) override;
  void BuildForTextReferences(IPublication& publication,
                              const std::vector<CDocumentTextReference>& references,
                              CPublicationCitationInfo& citation) override;
  void BuildFromDocumentIndex(IDocumentIndex& index, int32_t start, int32_t length,
                              CPublicationCitationInfo& citation) override;
  bool Locate(const CPublicationCitationInfo& citation, IDocumentIndex& index, int32_t& start,
              int32_t& length) override;

 private:
  bool IsRequested(uint32_t field) const;

  std::vector<uint32_t> m_fields;
};

}  // namespace ure
