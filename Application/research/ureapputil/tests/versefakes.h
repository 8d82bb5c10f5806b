#pragma once
// A library of Bibles held in memory, for the verse citation index: cards
// in a category, Bibles whose book documents hold Bible citation entries
// the test gives, volume sets with their volumes, entries whose file is
// missing or which cannot be provided; and a small verse table (books 1 to
// 43 of two verses, book 43 with chapters of 3, 5 and 20 verses).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bibleindexwriter/smallbible.h"
#include "fenkunit/systemfiles.h"
#include "librarystubs.h"
#include "stubpublication.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/ureexceptions.h"

namespace versefakes {

inline std::vector<std::vector<uint32_t>> SmallBibleBooks() {
  std::vector<std::vector<uint32_t>> books(42, std::vector<uint32_t>{2});
  books.push_back({3, 5, 20});
  return books;
}

inline const fenk::CFENKString& BibleKey() {
  static const fenk::CFENKString key(std::u16string{char16_t{0x081D}, char16_t{0x0831}});
  return key;
}

// Citation entries (chapter, verse byte) of a book document, one group each,
// at positions 10, 20, 30 ... in the given order.
using CEntries = std::vector<std::pair<uint8_t, uint8_t>>;

class CFakeIndex final : public stubs::CStubDocumentIndex {
 public:
  CFakeIndex(uint8_t book, CEntries entries) : m_book(book), m_entries(std::move(entries)) {}
  bool HasChapters() override { return false; }
  bool HasVerses() override { return false; }
  bool HasBibleCitations() override { return true; }
  uint32_t GetBibleCitationGroupCount() override { return static_cast<uint32_t>(m_entries.size()); }
  void GetBibleCitationGroup(uint32_t group, uint8_t& flag, int32_t& start,
                             int32_t& length) override {
    flag = 0;
    start = static_cast<int32_t>(10 * (group + 1));
    length = 4;
  }
  void GetBibleCitationsOfGroup(uint32_t group,
                                std::vector<ure::CDocumentIndexBibleCitation>& citations) override {
    const auto& [chapter, verse] = m_entries.at(group);
    citations.emplace_back(m_book, chapter, verse, 0, 0, 0);
  }

 private:
  uint8_t m_book;
  CEntries m_entries;
};

// A Bible whose book b is document b - 1 when it has entries; as a volume
// set, its volumes' symbols and years.
class CFakeBible : public uretest::CStubEveryKind {
 public:
  std::map<uint32_t, CEntries> books;
  std::vector<std::pair<std::u16string, int32_t>> volumes;

  uint32_t GetDocumentCount() override { return 66; }
  bool FindBookDocument(uint32_t book, uint32_t& document) override {
    if (books.count(book) == 0) return false;
    document = book - 1;
    return true;
  }
  bool HasDocumentIndex(uint32_t document) override { return books.count(document + 1) != 0; }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(uint32_t document) override {
    return sgutil::TMngPointer<ure::IDocumentIndex>(
        new CFakeIndex(static_cast<uint8_t>(document + 1), books.at(document + 1)));
  }
  uint32_t GetVolumeCount() override { return static_cast<uint32_t>(volumes.size()); }
  void GetVolumeSymbol(std::u16string& symbol, uint32_t volume) override {
    symbol = volumes.at(volume).first;
  }
  int32_t GetVolumeYear(uint32_t volume) override { return volumes.at(volume).second; }
};

class CFakeCard final : public stubs::CStubPublicationCard {
 public:
  CFakeCard(uint32_t entry, std::u16string symbol, uint32_t year, bool volumeSet)
      : m_entry(entry), m_symbol(std::move(symbol)), m_year(year), m_volumeSet(volumeSet) {}
  fenk::CFENKString GetSymbol() override { return m_symbol; }
  uint32_t GetYear() override { return m_year; }
  bool IsVolumeSet() override { return m_volumeSet; }
  uint32_t GetEntry() override { return m_entry; }

 private:
  uint32_t m_entry;
  fenk::CFENKString m_symbol;
  uint32_t m_year;
  bool m_volumeSet;
};

class CFakeCatalog final : public stubs::CStubCardCatalog {
 public:
  std::vector<std::unique_ptr<CFakeCard>> cards;
  std::vector<uint32_t> category;

  uint32_t GetCardCount() override { return static_cast<uint32_t>(cards.size()); }
  ure::IPublicationCard* GetCard(uint32_t card) override { return cards.at(card).get(); }
  const std::vector<uint32_t>& GetGroupEntries(const fenk::CFENKString&) override {
    return category;
  }
  // Exact symbol, and the year unless it is 0.
  bool FindCardBySymbol(const fenk::CFENKString& symbol, uint32_t year, uint32_t& card, bool,
                        uint32_t, uint32_t) override {
    for (uint32_t c = 0; c < cards.size(); ++c) {
      if (cards[c]->GetSymbol() == symbol && (year == 0 || cards[c]->GetYear() == year)) {
        card = c;
        return true;
      }
    }
    return false;
  }
};

// Entries in card order. A missing file answers IsEntryAvailable false; a
// withheld entry throws CPublicationNotAvailableException when opened.
class CFakeLibrary final : public stubs::CStubLibrary {
 public:
  struct SEntry {
    sgutil::TMngPointer<CFakeBible> bible;
    bool fileMissing = false;
    bool withheld = false;
  };
  CFakeCatalog catalog;
  std::vector<SEntry> entries;
  bool hasBibleCategory = true;
  uint16_t language = 0;

  // Adds an entry with its card (its symbol in Latin codes); in the Bible
  // category unless told not.
  CFakeBible& Add(const std::string& symbol, uint32_t year = 0, bool volumeSet = false,
                  bool inCategory = true) {
    const uint32_t entry = static_cast<uint32_t>(entries.size());
    entries.push_back({sgutil::TMngPointer<CFakeBible>(new CFakeBible), false, false});
    catalog.cards.push_back(
        std::make_unique<CFakeCard>(entry, fenkunit::LatinCodes(symbol), year, volumeSet));
    if (inCategory) catalog.category.push_back(entry);
    return *entries.back().bible;
  }

  uint16_t GetLanguage() override { return language; }
  fenk::CFENKString GetInformationTitle() override { return fenk::CFENKString(u"fake"); }
  fenk::CFENKString GetInformationSymbol() override { return fenk::CFENKString(u"FAKE"); }
  ure::ICardCatalog* GetCardCatalog() override { return &catalog; }
  bool FindCategory(const fenk::CFENKString& name, uint32_t& group) override {
    group = 0;
    return hasBibleCategory && name == BibleKey();
  }
  fenk::CFENKString GetCategoryName(uint32_t) override { return BibleKey(); }
  uint32_t GetEntryCount() override { return static_cast<uint32_t>(entries.size()); }
  bool IsEntryAvailable(uint32_t entry) override {
    return entry < entries.size() && !entries[entry].fileMissing;
  }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    if (entry >= entries.size() || entries[entry].withheld) {
      SG_THROW(ure::CPublicationNotAvailableException, u"withheld");
    }
    publication = entries[entry].bible.DynamicCast<ure::IPublication>();
  }
};

// A reference-work collection of one Bible entry under a category key and
// in a language the test sets.
class CFakeReferenceWorks final : public stubs::TStubCollection<ure::IReferenceWorkCollection> {
 public:
  sgutil::TMngPointer<CFakeBible> bible{new CFakeBible};
  fenk::CFENKString category = BibleKey();
  uint16_t language = 0;
  bool available = true;

  uint32_t GetEntryCount() override { return 1; }
  bool IsEntryAvailable(uint32_t entry) override { return entry == 0 && available; }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    if (entry != 0) SG_THROW(ure::CPublicationNotAvailableException, u"no such entry");
    publication = bible.DynamicCast<ure::IPublication>();
  }
  void GetReferenceWorkTitle(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  void GetReferenceWorkShortTitle(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  void GetReferenceWorkCategory(fenk::CFENKString& text, uint32_t) override { text = category; }
  void GetReferenceWorkSymbol(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  uint16_t GetReferenceWorkLanguage(uint32_t) override { return language; }
};

}  // namespace versefakes
