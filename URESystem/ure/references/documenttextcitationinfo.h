#pragma once
// CDocumentTextCitationInfo: a citation found in a document's text: where it
// starts and ends (the base's two positions), the id of the cited document,
// its language (set by its maker, -1 until then) and, once the librarian has
// resolved it, the cited text range.

#include <cstdint>

#include "fenkbase/document/textcitationinfo.h"
#include "ure/references/documenttextreference.h"

namespace ure {

class CDocumentTextCitationInfo : public fenk::CTextCitationInfo {
 public:
  explicit CDocumentTextCitationInfo(int32_t documentId) : m_documentId(documentId) {}
  CDocumentTextCitationInfo(int32_t documentId, int32_t start0, int32_t start1, int32_t start2,
                            int32_t start3)
      : CTextCitationInfo(start0, start1, start2, start3), m_documentId(documentId) {}
  CDocumentTextCitationInfo(int32_t documentId, int32_t start0, int32_t start1, int32_t start2,
                            int32_t start3, int32_t end0, int32_t end1, int32_t end2, int32_t end3)
      : CTextCitationInfo(start0, start1, start2, start3, end0, end1, end2, end3),
        m_documentId(documentId) {}
  CDocumentTextCitationInfo(const CDocumentTextCitationInfo&) = default;
  CDocumentTextCitationInfo& operator=(const CDocumentTextCitationInfo&) = default;

  int32_t GetDocumentId() const { return m_documentId; }
  // A 16-bit language index, or -1 when not set.
  int32_t GetLanguage() const { return m_language; }
  void SetLanguage(int32_t language) { m_language = language; }
  const CDocumentTextReference& GetTextReference() const { return m_textReference; }
  void SetTextReference(const CDocumentTextReference& reference) { m_textReference = reference; }

 private:
  int32_t m_documentId;
  int32_t m_language = -1;
  CDocumentTextReference m_textReference;
};

}  // namespace ure
