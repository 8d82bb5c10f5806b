#pragma once
// CDocumentTextReference: a text range within a document, the document
// named as by CDocumentReference. A length of 0 is a bare position, -1 a
// range that runs to the end of the document; -1, -1 is no range at all.

#include <cstdint>

#include "ureformats/publication/documentreference.h"

namespace ure {

class CDocumentTextReference : public CDocumentReference {
 public:
  // The empty reference without a range.
  CDocumentTextReference() = default;
  CDocumentTextReference(int32_t document, int32_t publication, int32_t start, int32_t length)
      : CDocumentReference(document, publication), m_start(start), m_length(length) {}
  CDocumentTextReference(int32_t document, int32_t publication, uint32_t collection, int32_t start,
                         int32_t length)
      : CDocumentReference(document, publication, collection), m_start(start), m_length(length) {}
  CDocumentTextReference(const CDocumentReference& document, int32_t start, int32_t length)
      : CDocumentReference(document), m_start(start), m_length(length) {}
  CDocumentTextReference(const CDocumentTextReference&) = default;
  CDocumentTextReference& operator=(const CDocumentTextReference&) = default;

  int32_t GetTextStart() const { return m_start; }
  int32_t GetTextLength() const { return m_length; }

  // The documents equal as references, and the same range.
  bool operator==(const CDocumentTextReference& other) const {
    if (this == &other) return true;
    return CDocumentReference::operator==(other) && m_start == other.m_start &&
           m_length == other.m_length;
  }

 private:
  int32_t m_start = -1;
  int32_t m_length = -1;
};

}  // namespace ure
