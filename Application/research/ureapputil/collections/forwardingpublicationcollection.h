/*
 * Passes each operation below to the same-named operation of one wrapped collection and returns
 * its answer. Nothing is stored besides the pointer to that collection, so every call asks anew,
 * and nothing is caught, so the collection's exceptions reach the caller. The operations that hand
 * out publications, documents and indexes are left to derived classes, which reach the collection
 * through Collection().
 */
#pragma once
// CForwardingObjectsProvider: the operations of a publication collection
// that hand out no object, passed to the wrapped collection unchanged; the
// objects providers derive from it and supply the getters themselves.

#include <cstdint>
#include <string>

#include "sgutil/core/mngpointer.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"

namespace ureapputil {

class CForwardingObjectsProvider : public ure::IPublicationCollectionObjectsProvider {
 public:
  // The collection must not be empty.
  explicit CForwardingObjectsProvider(sgutil::TMngPointer<ure::IPublicationCollection> collection)
      : m_collection(std::move(collection)) {}

  bool FindDocument(uint16_t language, uint32_t documentId,
                    ure::CDocumentReference& reference) override {
    return m_collection->FindDocument(language, documentId, reference);
  }
  // The returned reference is the one the collection returns, so its lifetime follows the
  // collection's rules and not this object's.
  ure::CDocumentReference& MakeDocumentReference(ure::CDocumentReference& reference, uint32_t entry,
                                                 int32_t document) override {
    return m_collection->MakeDocumentReference(reference, entry, document);
  }
  // The wrapped collection performs the translation and the other collection is the argument;
  // ImportDocumentReference has the foreign collection as its source instead.
  bool TranslateDocumentReference(uint32_t entry, int32_t document,
                                  ure::IPublicationCollection& target,
                                  ure::CDocumentReference& reference) override {
    return m_collection->TranslateDocumentReference(entry, document, target, reference);
  }
  bool ImportDocumentReference(ure::IPublicationCollection& source, uint32_t entry,
                               int32_t document, ure::CDocumentReference& reference) override {
    return m_collection->ImportDocumentReference(source, entry, document, reference);
  }
  void GetTitle(std::u16string& title) override { m_collection->GetTitle(title); }
  void GetSymbol(std::u16string& symbol) override { m_collection->GetSymbol(symbol); }
  bool IsBlocked() override { return m_collection->IsBlocked(); }
  // Not remembered here, so a changed count in the collection shows at the next call.
  uint32_t GetEntryCount() override { return m_collection->GetEntryCount(); }
  bool IsEntryOfKind(uint32_t entry, uint32_t kindMask) override {
    return m_collection->IsEntryOfKind(entry, kindMask);
  }
  bool IsEntryAvailable(uint32_t entry) override { return m_collection->IsEntryAvailable(entry); }
  void GetEntryTitle(fenk::CFENKString& title, uint32_t entry) override {
    m_collection->GetEntryTitle(title, entry);
  }
  void GetEntryShortTitle(fenk::CFENKString& title, uint32_t entry) override {
    m_collection->GetEntryShortTitle(title, entry);
  }
  void GetEntryCategory(fenk::CFENKString& category, uint32_t entry) override {
    m_collection->GetEntryCategory(category, entry);
  }
  void GetEntrySymbol(fenk::CFENKString& symbol, uint32_t entry) override {
    m_collection->GetEntrySymbol(symbol, entry);
  }
  int32_t GetEntryYear(uint32_t entry) override { return m_collection->GetEntryYear(entry); }
  uint16_t GetEntryLanguage(uint32_t entry) override {
    return m_collection->GetEntryLanguage(entry);
  }
  bool GetEntryFileStorage(uint32_t entry,
                           sgutil::TMngPointer<sgdas::IFileStorage>& storage) override {
    return m_collection->GetEntryFileStorage(entry, storage);
  }

 protected:
  // Dereferences without a check, which is why the constructor demands a collection. The reference
  // is good only while this object or another owner keeps the collection alive.
  ure::IPublicationCollection& Collection() { return *m_collection; }

 private:
  // Private and without a setter: derived classes can use the collection but not exchange it, so
  // whatever they keep stays tied to one collection.
  sgutil::TMngPointer<ure::IPublicationCollection> m_collection;
};

}  // namespace ureapputil
