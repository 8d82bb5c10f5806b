#pragma once
// IPublicationCollection: an ordered collection of publication entries (a
// library, a publication list, the reference works, the Bibles), each
// addressed by its 0-based index. Entries are described from the
// collection's own tables; a publication is opened only on request, and a
// new one on every request.
//
// The typed getters (GetPeriodicalPublication ...) open the entry's
// publication and cast it to the facet asked for; the result shares the
// publication's count (see publication/ipublication.h), and a publication
// of another kind throws CPublicationNotFoundException. Whatever
// GetPublication throws passes through.

#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/publication/ipublication.h"
#include "ureformats/publication/documentreference.h"

namespace sgdas {
class IFileStorage;
}

namespace ure {

class IPublicationCollection {
 public:
  // The kinds of IsEntryOfKind's mask.
  static constexpr uint32_t kAnyPublication = 0x01;
  static constexpr uint32_t kPeriodical = 0x02;
  static constexpr uint32_t kBible = 0x04;
  static constexpr uint32_t kReferenceWork = 0x08;
  static constexpr uint32_t kVolumeSet = 0x10;

  virtual ~IPublicationCollection() = default;

  // The document of that id among the entries of the language (0xFFFF: any
  // language), as a reference of this collection. An entry whose
  // publication is not available holds no document.
  virtual bool FindDocument(uint16_t language, uint32_t documentId,
                            CDocumentReference& reference) = 0;
  // This collection's reference to the entry's document; returns it.
  virtual CDocumentReference& MakeDocumentReference(CDocumentReference& reference, uint32_t entry,
                                                    int32_t document) = 0;
  // The target collection's reference to the same document (found by the
  // document's id when the target does not know the entry).
  virtual bool TranslateDocumentReference(uint32_t entry, int32_t document,
                                          IPublicationCollection& target,
                                          CDocumentReference& reference) = 0;
  // This collection's reference to a document of the source collection.
  virtual bool ImportDocumentReference(IPublicationCollection& source, uint32_t entry,
                                       int32_t document, CDocumentReference& reference) = 0;
  virtual void GetTitle(std::u16string& title) = 0;
  virtual void GetSymbol(std::u16string& symbol) = 0;
  virtual bool IsBlocked() = 0;
  virtual uint32_t GetEntryCount() = 0;
  // Whether the entry is of one of the kinds in the mask.
  virtual bool IsEntryOfKind(uint32_t entry, uint32_t kindMask) = 0;
  // Opens the entry's publication; throws when it cannot.
  virtual void GetPublication(sgutil::TMngPointer<IPublication>& publication, uint32_t entry) = 0;
  virtual void GetPeriodicalPublication(sgutil::TMngPointer<IPeriodicalPublication>& publication,
                                        uint32_t entry);
  virtual void GetBiblePublication(sgutil::TMngPointer<IBiblePublication>& publication,
                                   uint32_t entry);
  virtual void GetReferenceWorkPublication(
      sgutil::TMngPointer<IReferenceWorkPublication>& publication, uint32_t entry);
  virtual void GetVolumeSetPublication(sgutil::TMngPointer<IVolumeSetPublication>& publication,
                                       uint32_t entry);
  // Whether the entry's publication file exists.
  virtual bool IsEntryAvailable(uint32_t entry) = 0;
  virtual void GetEntryTitle(fenk::CFENKString& title, uint32_t entry) = 0;
  // The title when the entry has no short title.
  virtual void GetEntryShortTitle(fenk::CFENKString& title, uint32_t entry) = 0;
  virtual void GetEntryCategory(fenk::CFENKString& category, uint32_t entry) = 0;
  virtual void GetEntrySymbol(fenk::CFENKString& symbol, uint32_t entry) = 0;
  virtual int32_t GetEntryYear(uint32_t entry) = 0;
  virtual uint16_t GetEntryLanguage(uint32_t entry) = 0;
  // The storage of the entry's publication file; false when it does not
  // exist.
  virtual bool GetEntryFileStorage(uint32_t entry,
                                   sgutil::TMngPointer<sgdas::IFileStorage>& storage) = 0;

 protected:
  // ImportDocumentReference of a collection of that id (0: none): the
  // source's translation into this collection, else the same entry and
  // document when the source's reference names this collection.
  bool ImportFromSource(uint32_t collectionId, IPublicationCollection& source, uint32_t entry,
                        int32_t document, CDocumentReference& reference);
};

}  // namespace ure
