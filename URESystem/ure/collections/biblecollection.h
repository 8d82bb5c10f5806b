#pragma once
// CBibleCollection: the Bibles the Bibles list names, in the order of the
// file, filled by the list's loader. Every entry is one Bible publication;
// no lookup is remembered.
#include "ure/collections/biblesfileloader.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/listcollection.h"

namespace ure {

class CBibleCollection : public TListCollection<IBibleCollection>, public IBibleCollectionLoader {
 public:
  // The session must outlive the collection.
  CBibleCollection(sgutil::CSession* session, uint32_t collectionId, bool verifyEntries);

  // Any and Bible; nothing is opened.
  bool IsEntryOfKind(uint32_t entry, uint32_t kindMask) override;
  // Throw CPublicationNotAvailableException for a missing file.
  void GetPublication(sgutil::TMngPointer<IPublication>& publication, uint32_t entry) override;
  void GetBiblePublication(sgutil::TMngPointer<IBiblePublication>& publication,
                           uint32_t entry) override;
  // The list's category, else the Bible category (not stored).
  void GetEntryCategory(fenk::CFENKString& category, uint32_t entry) override;
  // The publication's first year when the list gave none; 0 while it is not
  // available.
  int32_t GetEntryYear(uint32_t entry) override;

  void GetBibleTitle(fenk::CFENKString& title, uint32_t entry) override {
    GetEntryTitle(title, entry);
  }
  void GetBibleShortTitle(fenk::CFENKString& title, uint32_t entry) override {
    GetEntryShortTitle(title, entry);
  }
  void GetBibleSymbol(fenk::CFENKString& symbol, uint32_t entry) override {
    GetEntrySymbol(symbol, entry);
  }
  uint16_t GetBibleLanguage(uint32_t entry) override { return GetEntryLanguage(entry); }

  bool AddEntry(const std::u16string& key, const std::u16string& path,
                const std::u16string& baseFileName, const fenk::CFENKString& title,
                const fenk::CFENKString& shortTitle, const fenk::CFENKString& category,
                const fenk::CFENKString& symbol, int32_t year, uint16_t language) override;
  void SetTitle(const fenk::CFENKString& title) override { SetListTitle(title); }
  void SetSymbol(const fenk::CFENKString& symbol) override { SetListSymbol(symbol); }
};

}  // namespace ure
