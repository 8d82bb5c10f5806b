#pragma once
// CListBasedPublicationCollection: the publications a publication list file
// names, in the order of the file, filled by the list's loader. A kind
// gives the collection's default title and symbol word and whether its
// entries count as Bibles or reference works.
#include "ure/collections/listcollection.h"
#include "ure/collections/publicationlistfileloader.h"

namespace ure {

class CListBasedPublicationCollection : public TListCollection<IPublicationCollection>,
                                        public IPublicationCollectionLoader {
 public:
  // The kinds of list.
  static constexpr int32_t kLibraryPublications = 0;
  static constexpr int32_t kBibles = 1;
  static constexpr int32_t kReferenceWorks = 2;
  static constexpr int32_t kPublications = 3;

  // The session must outlive the collection; collectionId goes into every
  // reference it makes (0: none).
  CListBasedPublicationCollection(sgutil::CSession* session, uint32_t collectionId, int32_t kind,
                                  bool verifyEntries);

  // Periodicals and Bibles are told by the entry's own ".PUB" file, which is
  // opened for it; any failure there means the kind does not apply.
  bool IsEntryOfKind(uint32_t entry, uint32_t kindMask) override;
  // A new publication carrying the collection's symbol (a volume set for an
  // entry with volumes); an entry of a year category gets its symbol and the
  // year's last digits as its index title. Throws
  // CPublicationNotAvailableException for a missing file.
  void GetPublication(sgutil::TMngPointer<IPublication>& publication, uint32_t entry) override;
  // Filled from the publication on first use when the list gave none.
  void GetEntryCategory(fenk::CFENKString& category, uint32_t entry) override;
  // The publication's first year when the list gave none; 0 while it is not
  // available.
  int32_t GetEntryYear(uint32_t entry) override;

  bool AddEntry(const std::u16string& key, const std::u16string& path,
                const std::u16string& baseFileName, const fenk::CFENKString& title,
                const fenk::CFENKString& shortTitle, const fenk::CFENKString& category,
                const fenk::CFENKString& symbol, int32_t year, uint16_t language,
                const std::vector<std::u16string>& volumeKeys,
                const std::vector<std::u16string>& volumePaths,
                const std::vector<std::u16string>& volumeBaseFileNames) override;
  void SetTitle(const fenk::CFENKString& title) override { SetListTitle(title); }
  void SetSymbol(const fenk::CFENKString& symbol) override { SetListSymbol(symbol); }

 private:
  int32_t m_kind;
};

}  // namespace ure
