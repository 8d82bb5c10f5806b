#pragma once
// CCardCatalog: the card catalogue over a library's information, one card
// per entry, made on first request under one of eight locks striped by
// entry number and kept. Questions about a card not yet made are answered
// from the library information, so browsing does not make every card.
#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "sgutil/threads/mutex.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ipublicationcard.h"
#include "ureformats/publication/titleinforecord.h"

namespace ure {

class ILibraryIndex;
class ILibraryInformation;

// One entry's card: a copy of its catalogue record. The index title is
// computed when the card is made, so that a made card is only read.
class CPublicationCard : public IPublicationCard {
 public:
  // The information and the library index (may be null) must outlive the
  // card.
  CPublicationCard(const ILibraryInformation& information, uint32_t entry,
                   ILibraryIndex* libraryIndex = nullptr);

  fenk::CFENKString GetTitle() override { return m_record.GetInfoString(0); }
  fenk::CFENKString GetShortTitle() override { return m_record.GetInfoString(1); }
  fenk::CFENKString GetDisplayTitle() override { return m_record.GetDisplayTitle(); }
  fenk::CFENKString GetSymbol() override { return m_record.GetInfoString(3); }
  fenk::CFENKString GetInfoString4() override { return m_record.GetInfoString(4); }
  fenk::CFENKString GetTitleForIndex() override { return m_indexTitle; }
  std::vector<fenk::CFENKString> GetInfoStringList() override;
  uint32_t GetYear() override { return m_record.GetLastNumber66(); }
  std::vector<uint32_t> GetYears() override;
  std::vector<uint32_t> GetPreferredYears() override;
  bool GetIssueNumber(uint32_t& value) override;
  bool HasCategory(const fenk::CFENKString& category) override;
  std::vector<fenk::CFENKString> GetCategories() override;
  bool IsVolumeSet() override { return !GetVolumeMembers().empty(); }
  std::vector<fenk::CFENKString> GetVolumeMembers() override;
  bool IsIncluded() override;
  uint32_t GetEntry() override { return m_entry; }
  bool HasKind(uint32_t kindBits) override { return m_record.TestFlags(kindBits); }
  std::vector<uint32_t> GetAttributeCodes() override;
  // Throws std::out_of_range when a parse table is shorter than the text
  // needs; the tables' load exceptions pass.
  fenk::CFENKString GetCardText() override;
  bool QueryLibraryIndex() override;

 private:
  fenk::CFENKString MakeIndexTitle() const;

  const ILibraryInformation& m_information;
  ILibraryIndex* m_libraryIndex;
  uint32_t m_entry;
  CTitleInfoRecord m_record;
  fenk::CFENKString m_indexTitle;
};

class CCardCatalog : public ICardCatalog {
 public:
  // The information and the library index (may be null: no card then
  // knows its documents) must outlive the catalogue.
  explicit CCardCatalog(const ILibraryInformation& information,
                        ILibraryIndex* libraryIndex = nullptr);
  ~CCardCatalog() override;
  CCardCatalog(const CCardCatalog&) = delete;
  CCardCatalog& operator=(const CCardCatalog&) = delete;

  uint32_t GetCardCount() override { return m_count; }
  IPublicationCard* GetCard(uint32_t card) override;
  fenk::CFENKString& GetDisplayTitle(fenk::CFENKString& title, uint32_t card) override;
  fenk::CFENKString& GetSymbol(fenk::CFENKString& symbol, uint32_t card) override;
  uint32_t GetYear(uint32_t card) override;
  bool FindCard(uint32_t entry, uint32_t& card) override;
  bool FindCard(const fenk::CFENKString& title, uint32_t document, uint32_t& card) override;
  bool FindCardBySymbol(const fenk::CFENKString& symbol, uint32_t year, uint32_t& card,
                        bool allSymbols, uint32_t filterA, uint32_t filterB) override;
  std::vector<uint32_t>& FindEntriesBySymbol(std::vector<uint32_t>& entries,
                                             const fenk::CFENKString& symbol, bool allSymbols,
                                             uint32_t filterA, uint32_t filterB) override;
  bool FindCardByKey(const fenk::CFENKString& key, uint32_t value, uint32_t& card,
                     uint32_t filter) override;
  std::vector<uint32_t>& FindEntriesByKey(std::vector<uint32_t>& entries,
                                          const fenk::CFENKString& key, uint32_t filter) override;
  const std::vector<uint32_t>& GetGroupEntries(const fenk::CFENKString& group) override;
  const std::vector<uint32_t>& GetNotIncludedGroupEntries(const fenk::CFENKString& group) override;
  void FindCardsOfKind(uint32_t kindBits, std::vector<uint32_t>& cards) override;

 private:
  struct SSlot {
    std::unique_ptr<CPublicationCard> card;
    std::atomic<bool> made{false};
  };
  // The made card of the slot, or null; throws std::out_of_range past the
  // count.
  CPublicationCard* MadeCard(uint32_t card);
  template <class Lookup>
  bool FindOne(const fenk::CFENKString& key, uint32_t value, uint32_t& card, Lookup lookup);

  std::array<sgutil::CMutex, 8> m_locks{sgutil::CMutex(0), sgutil::CMutex(0), sgutil::CMutex(0),
                                        sgutil::CMutex(0), sgutil::CMutex(0), sgutil::CMutex(0),
                                        sgutil::CMutex(0), sgutil::CMutex(0)};
  const ILibraryInformation& m_information;
  ILibraryIndex* m_libraryIndex;
  uint32_t m_count;
  std::unique_ptr<SSlot[]> m_slots;
};

}  // namespace ure
