#pragma once
// CPublicationDocument: a document of a publication file as a FENK
// document. Its text comes from the document's stream; its blocks,
// paragraphs and pages from the document's index, which is read from the
// publication file the first time a boundary or word is asked for (a
// document without an index segment scans its text instead). The stream
// and the index source keep what they read alive, so the document stays
// usable after its publication is gone. Publication files are never
// written: setting properties fails with the stream's refusal.

#include <cstdint>

#include "ure/search/indexeddocument.h"

namespace ure {

class CPublicationDocument : public CIndexedDocument {
 public:
  CPublicationDocument(const sgutil::TMngPointer<fenk::IDocumentStream>& stream, uint32_t document,
                       FIndexSource indexSource)
      : CIndexedDocument(stream, std::move(indexSource)), m_document(document) {}

  uint32_t GetDocumentNumber() const { return m_document; }

 private:
  uint32_t m_document;
};

}  // namespace ure
