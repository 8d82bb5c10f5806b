#pragma once
// CReferenceWorkCollection: the reference works the reference works list
// names, in the order of the file, filled by the list's loader. Every entry
// is a reference work; entries carry no year.
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/collections/listcollection.h"
#include "ure/collections/refworksfileloader.h"

namespace ure {

class CReferenceWorkCollection : public TListCollection<IReferenceWorkCollection>,
                                 public IReferenceWorkCollectionLoader {
 public:
  // The session must outlive the collection.
  CReferenceWorkCollection(sgutil::CSession* session, uint32_t collectionId, bool verifyEntries);

  // Answered from the list alone: any, reference work, and volume set for
  // an entry with volumes.
  bool IsEntryOfKind(uint32_t entry, uint32_t kindMask) override;
  // A new volume set for an entry with volumes, else a new publication;
  // nothing is set on it. Throw CPublicationNotAvailableException for a
  // missing file.
  void GetPublication(sgutil::TMngPointer<IPublication>& publication, uint32_t entry) override;
  void GetReferenceWorkPublication(sgutil::TMngPointer<IReferenceWorkPublication>& publication,
                                   uint32_t entry) override;
  // CPublicationNotFoundException for an entry without volumes.
  void GetVolumeSetPublication(sgutil::TMngPointer<IVolumeSetPublication>& publication,
                               uint32_t entry) override;
  // The list's category, else the default category (not stored).
  void GetEntryCategory(fenk::CFENKString& category, uint32_t entry) override;
  int32_t GetEntryYear(uint32_t) override { return 0; }

  void GetReferenceWorkTitle(fenk::CFENKString& title, uint32_t entry) override {
    GetEntryTitle(title, entry);
  }
  void GetReferenceWorkShortTitle(fenk::CFENKString& title, uint32_t entry) override {
    GetEntryShortTitle(title, entry);
  }
  void GetReferenceWorkCategory(fenk::CFENKString& category, uint32_t entry) override {
    GetEntryCategory(category, entry);
  }
  void GetReferenceWorkSymbol(fenk::CFENKString& symbol, uint32_t entry) override {
    GetEntrySymbol(symbol, entry);
  }
  uint16_t GetReferenceWorkLanguage(uint32_t entry) override { return GetEntryLanguage(entry); }

  bool AddEntry(const std::u16string& key, const std::u16string& path,
                const std::u16string& baseFileName, const fenk::CFENKString& title,
                const fenk::CFENKString& shortTitle, const fenk::CFENKString& category,
                const fenk::CFENKString& symbol, uint16_t language,
                const std::vector<std::u16string>& volumeKeys,
                const std::vector<std::u16string>& volumePaths,
                const std::vector<std::u16string>& volumeBaseFileNames) override;
  void SetTitle(const fenk::CFENKString& title) override { SetListTitle(title); }
  void SetSymbol(const fenk::CFENKString& symbol) override { SetListSymbol(symbol); }
};

}  // namespace ure
