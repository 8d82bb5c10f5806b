#pragma once
// CSimplePublicationCollectionObjectsProvider: a library seen as an objects
// provider that keeps the last publication it fetched and, for the last
// document asked, that document and its document index, so that repeated
// questions about one place cost nothing. Used by one thread for the span
// of a few related requests.

#include <cstdint>

#include "sgutil/core/mngpointer.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"

namespace ure {

class ILibrary;

class CSimplePublicationCollectionObjectsProvider : public IPublicationCollectionObjectsProvider {
 public:
  // The library is not owned and must outlive the provider.
  explicit CSimplePublicationCollectionObjectsProvider(ILibrary& library) : m_library(&library) {}
  ~CSimplePublicationCollectionObjectsProvider() override;

  bool FindDocument(uint16_t language, uint32_t documentId, CDocumentReference& reference) override;
  CDocumentReference& MakeDocumentReference(CDocumentReference& reference, uint32_t entry,
                                            int32_t document) override;
  bool TranslateDocumentReference(uint32_t entry, int32_t document, IPublicationCollection& target,
                                  CDocumentReference& reference) override;
  bool ImportDocumentReference(IPublicationCollection& source, uint32_t entry, int32_t document,
                               CDocumentReference& reference) override;
  void GetTitle(std::u16string& title) override;
  void GetSymbol(std::u16string& symbol) override;
  bool IsBlocked() override;
  uint32_t GetEntryCount() override;
  bool IsEntryOfKind(uint32_t entry, uint32_t kindMask) override;
  // The kept publication when it was fetched for the entry (by any getter);
  // otherwise the library's, which is then kept.
  void GetPublication(sgutil::TMngPointer<IPublication>& publication, uint32_t entry) override;
  // The kept publication when it was fetched for the entry by the same
  // getter; otherwise the library's, which is then kept. Empty when the
  // kept publication is not of the kind.
  void GetPeriodicalPublication(sgutil::TMngPointer<IPeriodicalPublication>& publication,
                                uint32_t entry) override;
  void GetBiblePublication(sgutil::TMngPointer<IBiblePublication>& publication,
                           uint32_t entry) override;
  void GetReferenceWorkPublication(sgutil::TMngPointer<IReferenceWorkPublication>& publication,
                                   uint32_t entry) override;
  void GetVolumeSetPublication(sgutil::TMngPointer<IVolumeSetPublication>& publication,
                               uint32_t entry) override;
  bool IsEntryAvailable(uint32_t entry) override;
  void GetEntryTitle(fenk::CFENKString& title, uint32_t entry) override;
  void GetEntryShortTitle(fenk::CFENKString& title, uint32_t entry) override;
  void GetEntryCategory(fenk::CFENKString& category, uint32_t entry) override;
  void GetEntrySymbol(fenk::CFENKString& symbol, uint32_t entry) override;
  int32_t GetEntryYear(uint32_t entry) override;
  uint16_t GetEntryLanguage(uint32_t entry) override;
  bool GetEntryFileStorage(uint32_t entry,
                           sgutil::TMngPointer<sgdas::IFileStorage>& storage) override;

  // False when the entry's publication is empty or has no index for the
  // document. Errors of the library and the publication propagate.
  bool HasDocumentIndex(uint32_t entry, int32_t document) override;
  // The kept index or document when it belongs to the entry and document;
  // otherwise fetched and kept, dropping those of the previous document.
  // Empty when the entry's publication is empty.
  sgutil::TMngPointer<IDocumentIndex> GetDocumentIndex(uint32_t entry, int32_t document) override;
  sgutil::TMngPointer<fenk::IDocument> GetDocument(uint32_t entry, int32_t document) override;

 private:
  // The kinds a publication was fetched as.
  enum : uint32_t {
    kPlain = 0x01,
    kPeriodical = 0x02,
    kBible = 0x04,
    kReferenceWork = 0x08,
    kVolumeSet = 0x10,
  };

  template <class Facet>
  void GetOfKind(sgutil::TMngPointer<Facet>& publication, uint32_t entry, uint32_t kind,
                 void (IPublicationCollection::*fetch)(sgutil::TMngPointer<Facet>&, uint32_t));
  // Makes the entry's publication the kept one unless it already is.
  void KeepPublication(uint32_t entry);
  // Points the document caches at the document, fetching into the one
  // asked for (index or document) when it is empty.
  template <class Object, class Fetch>
  sgutil::TMngPointer<Object> Cached(sgutil::TMngPointer<Object>& own, uint32_t entry,
                                     int32_t document, Fetch fetch);

  ILibrary* m_library;
  sgutil::TMngPointer<IPublication> m_publication;
  int64_t m_entry = -1;
  uint32_t m_kind = kPlain;
  sgutil::TMngPointer<fenk::IDocument> m_document;
  sgutil::TMngPointer<IDocumentIndex> m_documentIndex;
  int32_t m_documentNumber = -1;
};

}  // namespace ure
