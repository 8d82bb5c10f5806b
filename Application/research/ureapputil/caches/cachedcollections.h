/*
 * Puts a publication cache in front of a collection without changing its interface. A template
 * over the interface carries the operations that both kinds of collection share, and two final
 * classes add the typed ones. Requests for a publication go to the objects provider, which is
 * built over the same wrapped collection, so an entry number means the same on either path.
 * Titles, symbols, languages, document references and file storage are asked of the wrapped
 * collection on each call and aren't kept.
 */
#pragma once
// CCachedBibleCollection and CCachedReferenceWorkCollection: a Bible or
// reference-work collection that keeps every publication it opened (a
// publication cache as large as the collection's entry count at
// construction, no document cache). Never blocked. The typed getters of
// the collection's own kind (Bible; reference work and volume set) answer
// from the cache too; the other typed getters take GetPublication and
// throw ure::CPublicationNotFoundException for another kind. Everything
// else goes to the wrapped collection unchanged, and whatever it throws
// passes on. One thread at a time.

#include <cstdint>
#include <string>
#include <utility>

#include "sgutil/core/mngpointer.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ureapputil/collections/cachedpublicationcollectionobjectsprovider.h"

namespace ureapputil {

namespace cachedcollections {

// The publication collection operations over a wrapped collection of the
// given interface, with the publications kept by an objects provider.
template <class Interface>
class TCachedCollection : public Interface {
 public:
  // The collection must not be empty.
  explicit TCachedCollection(sgutil::TMngPointer<Interface> collection)
      : m_collection(std::move(collection)),
        m_provider(sgutil::TMngPointer<ure::IPublicationCollection>(m_collection),
                   m_collection->GetEntryCount(), 0) {}
  TCachedCollection(const TCachedCollection&) = delete;
  TCachedCollection& operator=(const TCachedCollection&) = delete;

  bool FindDocument(uint16_t language, uint32_t documentId,
                    ure::CDocumentReference& reference) override {
    return m_collection->FindDocument(language, documentId, reference);
  }
  ure::CDocumentReference& MakeDocumentReference(ure::CDocumentReference& reference, uint32_t entry,
                                                 int32_t document) override {
    return m_collection->MakeDocumentReference(reference, entry, document);
  }
  // The target is passed on as it came. When it is itself a caching wrapper, the wrapped
  // collection gets that wrapper, not the collection inside it.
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
  // A constant: the wrapped collection isn't asked, so its own blocked state doesn't show through
  // this class.
  bool IsBlocked() override { return false; }
  // The count is asked anew each time, while the cache size was taken once in the constructor; a
  // count that changes later isn't passed on to the provider.
  uint32_t GetEntryCount() override { return m_collection->GetEntryCount(); }
  bool IsEntryOfKind(uint32_t entry, uint32_t kindMask) override {
    return m_collection->IsEntryOfKind(entry, kindMask);
  }
  // Opening goes through the provider, so a repeated request for an entry can be answered from its
  // cache. Calling m_collection here would go past the publications already held.
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    m_provider.GetPublication(publication, entry);
  }
  // Availability comes from the wrapped collection alone; a publication held in the cache doesn't
  // make its entry available.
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
  // Must stay declared before m_provider. Members are initialised in declaration order, and the
  // provider's initialiser reads this one for the collection and its entry count; the
  // constructor's argument has been moved from by then.
  sgutil::TMngPointer<Interface> m_collection;
  // With 66 entries at construction it gets room for 66 publications, so opening each entry once
  // pushes none out.
  CCachedPublicationCollectionObjectsProvider m_provider;
};

}  // namespace cachedcollections

// The base is a finished instantiation of the template, so its protected members can be named here
// without this->. The inherited constructor asks the collection for its entry count at once, which
// is why it needs a real one.
class CCachedBibleCollection final
    : public cachedcollections::TCachedCollection<ure::IBibleCollection> {
 public:
  using TCachedCollection::TCachedCollection;

  // Has to use the provider just as GetPublication does: the same call on m_collection would
  // bypass the cache.
  void GetBiblePublication(sgutil::TMngPointer<ure::IBiblePublication>& publication,
                           uint32_t entry) override {
    m_provider.GetBiblePublication(publication, entry);
  }
  void GetBibleTitle(fenk::CFENKString& title, uint32_t entry) override {
    m_collection->GetBibleTitle(title, entry);
  }
  void GetBibleShortTitle(fenk::CFENKString& title, uint32_t entry) override {
    m_collection->GetBibleShortTitle(title, entry);
  }
  void GetBibleSymbol(fenk::CFENKString& symbol, uint32_t entry) override {
    m_collection->GetBibleSymbol(symbol, entry);
  }
  uint16_t GetBibleLanguage(uint32_t entry) override {
    return m_collection->GetBibleLanguage(entry);
  }
};

// Differs from the Bible wrapper in having two typed publication getters, for reference works and
// for volume sets; both pass the entry number on unchanged and share the one provider.
class CCachedReferenceWorkCollection final
    : public cachedcollections::TCachedCollection<ure::IReferenceWorkCollection> {
 public:
  using TCachedCollection::TCachedCollection;

  void GetReferenceWorkPublication(sgutil::TMngPointer<ure::IReferenceWorkPublication>& publication,
                                   uint32_t entry) override {
    m_provider.GetReferenceWorkPublication(publication, entry);
  }
  void GetVolumeSetPublication(sgutil::TMngPointer<ure::IVolumeSetPublication>& publication,
                               uint32_t entry) override {
    m_provider.GetVolumeSetPublication(publication, entry);
  }
  void GetReferenceWorkTitle(fenk::CFENKString& title, uint32_t entry) override {
    m_collection->GetReferenceWorkTitle(title, entry);
  }
  void GetReferenceWorkShortTitle(fenk::CFENKString& title, uint32_t entry) override {
    m_collection->GetReferenceWorkShortTitle(title, entry);
  }
  void GetReferenceWorkCategory(fenk::CFENKString& category, uint32_t entry) override {
    m_collection->GetReferenceWorkCategory(category, entry);
  }
  void GetReferenceWorkSymbol(fenk::CFENKString& symbol, uint32_t entry) override {
    m_collection->GetReferenceWorkSymbol(symbol, entry);
  }
  uint16_t GetReferenceWorkLanguage(uint32_t entry) override {
    return m_collection->GetReferenceWorkLanguage(entry);
  }
};

}  // namespace ureapputil
