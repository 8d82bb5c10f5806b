#pragma once
// CPublicationReference: a publication of a collection, by its index there
// and the collection's id (0 when unknown, which equals any collection, as
// for document references). No ordering.

#include <cstdint>

namespace ure {

class CPublicationReference {
 public:
  // Index -1, collection 0.
  CPublicationReference() = default;
  CPublicationReference(int32_t publication, uint32_t collection)
      : m_publication(publication), m_collection(collection) {}
  CPublicationReference(const CPublicationReference&) = default;
  CPublicationReference& operator=(const CPublicationReference&) = default;
  virtual ~CPublicationReference() = default;

  int32_t GetPublication() const { return m_publication; }
  uint32_t GetCollection() const { return m_collection; }

  bool operator==(const CPublicationReference& other) const {
    if (this == &other) return true;
    return m_publication == other.m_publication &&
           (m_collection == other.m_collection || m_collection == 0 || other.m_collection == 0);
  }

 private:
  int32_t m_publication = -1;
  uint32_t m_collection = 0;
};

}  // namespace ure
