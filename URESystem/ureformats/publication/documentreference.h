#pragma once
// Document references, the values by which the library names a document:
// CDocumentReference (document number, publication index within its
// collection, and the id of the collection that made it, 0 for none) and
// CDocumentDatedTextReference, which adds where a dated text (a text
// assigned to a day) lies in the document. Copied by value; they hold no
// resources and name their collection by id only.
//
// A reference made without knowing its collection (id 0, as read back from
// the library index) equals the same place made by any collection, while two
// known, different collections never give equal references. The ordering
// ignores the collection, so references that differ only in it are
// equivalent keys of an ordered container.

#include <cstdint>

namespace ure {

class CDocumentReference {
 public:
  // The empty reference: -1, -1, collection 0.
  CDocumentReference() = default;
  CDocumentReference(int32_t document, int32_t publication, uint32_t collection = 0)
      : m_document(document), m_publication(publication), m_collection(collection) {}
  virtual ~CDocumentReference() = default;
  CDocumentReference(const CDocumentReference&) = default;
  CDocumentReference& operator=(const CDocumentReference&) = default;

  int32_t GetDocument() const { return m_document; }
  int32_t GetPublication() const { return m_publication; }
  uint32_t GetCollection() const { return m_collection; }

  // Equal documents of equal publications; the collections must be equal
  // unless one of them is 0.
  bool operator==(const CDocumentReference& other) const {
    if (this == &other) return true;
    return m_document == other.m_document && m_publication == other.m_publication &&
           (m_collection == other.m_collection || m_collection == 0 || other.m_collection == 0);
  }
  // By publication, then document, both as unsigned numbers (the empty
  // reference last); the collection takes no part.
  bool operator<(const CDocumentReference& other) const {
    if (m_publication != other.m_publication) {
      return static_cast<uint32_t>(m_publication) < static_cast<uint32_t>(other.m_publication);
    }
    return static_cast<uint32_t>(m_document) < static_cast<uint32_t>(other.m_document);
  }

 private:
  int32_t m_document = -1;
  int32_t m_publication = -1;
  uint32_t m_collection = 0;
};

class CDocumentDatedTextReference : public CDocumentReference {
 public:
  // Collection 0; locator is the value the index stores to find the day's
  // text in the document (its text position).
  CDocumentDatedTextReference(int32_t document, int32_t publication, int32_t locator)
      : CDocumentReference(document, publication), m_locator(locator) {}

  int32_t GetLocator() const { return m_locator; }

 private:
  int32_t m_locator;
};

}  // namespace ure
