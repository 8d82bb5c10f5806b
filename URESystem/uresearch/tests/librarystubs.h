#pragma once
// Stand-ins for a library, its index, its card catalogue and its cards:
// every operation fails the test unless a test's subclass answers it.

#include <stdexcept>
#include <string>
#include <vector>

#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ilibraryindex.h"
#include "ure/library/ipublicationcard.h"

namespace stubs {

using namespace ure;

[[noreturn]] inline void Unused() {
  throw std::logic_error("an operation the test does not expect");
}

class CStubLibrary : public ure::ILibrary {
 public:
  bool FindDocument(uint16_t, uint32_t, CDocumentReference&) override { Unused(); }
  CDocumentReference& MakeDocumentReference(CDocumentReference&, uint32_t, int32_t) override {
    Unused();
  }
  bool TranslateDocumentReference(uint32_t, int32_t, IPublicationCollection&,
                                  CDocumentReference&) override {
    Unused();
  }
  bool ImportDocumentReference(IPublicationCollection&, uint32_t, int32_t,
                               CDocumentReference&) override {
    Unused();
  }
  void GetTitle(std::u16string&) override { Unused(); }
  void GetSymbol(std::u16string&) override { Unused(); }
  bool IsBlocked() override { Unused(); }
  uint32_t GetEntryCount() override { Unused(); }
  bool IsEntryOfKind(uint32_t, uint32_t) override { Unused(); }
  void GetPublication(sgutil::TMngPointer<IPublication>&, uint32_t) override { Unused(); }
  bool IsEntryAvailable(uint32_t) override { Unused(); }
  void GetEntryTitle(fenk::CFENKString&, uint32_t) override { Unused(); }
  void GetEntryShortTitle(fenk::CFENKString&, uint32_t) override { Unused(); }
  void GetEntryCategory(fenk::CFENKString&, uint32_t) override { Unused(); }
  void GetEntrySymbol(fenk::CFENKString&, uint32_t) override { Unused(); }
  int32_t GetEntryYear(uint32_t) override { Unused(); }
  uint16_t GetEntryLanguage(uint32_t) override { Unused(); }
  bool GetEntryFileStorage(uint32_t, sgutil::TMngPointer<sgdas::IFileStorage>&) override {
    Unused();
  }
  fenk::CFENKString GetInformationTitle() override { Unused(); }
  fenk::CFENKString GetInformationSymbol() override { Unused(); }
  uint16_t GetLanguage() override { Unused(); }
  ICardCatalog* GetCardCatalog() override { Unused(); }
  sgutil::TMngPointer<ILibrarian> CreateLibrarian() override { Unused(); }
  ILibrarian* GetLibrarian() override { Unused(); }
  uint32_t GetGroupCount() override { Unused(); }
  std::u16string GetGroupText(uint32_t) override { Unused(); }
  std::u16string GetGroupName(uint32_t) override { Unused(); }
  bool FindGroup(const std::u16string&, uint32_t&) override { Unused(); }
  fenk::CFENKString GetCategoryName(uint32_t) override { Unused(); }
  bool FindCategory(const fenk::CFENKString&, uint32_t&) override { Unused(); }
  uint32_t GetViewCount() override { Unused(); }
  sgutil::TMngPointer<ILibraryView> GetView(uint32_t) override { Unused(); }
  fenk::CFENKString GetViewName(uint32_t) override { Unused(); }
  fenk::CFENKString GetViewDisplayName(uint32_t) override { Unused(); }
  uint32_t GetThemeCount() override { Unused(); }
  sgutil::TMngPointer<ILibraryTheme> GetTheme(uint32_t) override { Unused(); }
  fenk::CFENKString GetThemeName(uint32_t) override { Unused(); }
  sgutil::TMngPointer<IMultimediaManager> GetMultimediaManager() override { Unused(); }
  sgutil::TMngPointer<ILibraryIndex> GetLibraryIndex() override { Unused(); }
  fenk::CFENKString& ApplyLinkUrlPrefixOverride(fenk::CFENKString&, const fenk::CFENKString&,
                                                bool&) override {
    Unused();
  }
};

class CStubLibraryIndex : public ure::ILibraryIndex {
 public:
  sgutil::CMutex& GetSectionLock() override { Unused(); }
  uint16_t GetFirstHeaderValue() override { Unused(); }
  uint16_t GetSecondHeaderValue() override { Unused(); }
  uint32_t GetHeaderLongValue() override { Unused(); }
  const CLibraryIndexProperties& GetIndexProperties() override { Unused(); }
  bool HasTitles() override { Unused(); }
  CIndexedTitles& GetTitles() override { Unused(); }
  bool HasPublicationSet() override { Unused(); }
  CIndexedPublicationSet& GetPublicationSet() override { Unused(); }
  bool HasCharacterSet() override { Unused(); }
  sgutil::TMngPointer<IIndexedCharacterInfo>& GetCharacterInfo(
      sgutil::TMngPointer<IIndexedCharacterInfo>&, const fenk::CFENKString&) override {
    Unused();
  }
  CIndexedWordCharacterLengthTable& GetWordCharacterLengthTable() override { Unused(); }
  CIndexedCompositeWordTable& GetCompositeWordTable() override { Unused(); }
  bool HasWordInfo() override { Unused(); }
  CIndexedWordInfoSet& GetWordInfoSet() override { Unused(); }
  bool HasBibleCitations() override { Unused(); }
  CIndexedBibleCitationInfoSet& GetBibleCitationInfoSet() override { Unused(); }
  bool HasDocumentInfo() override { Unused(); }
  CIndexedDocumentInfo& GetDocumentInfo() override { Unused(); }
  bool HasSectionInfo() override { Unused(); }
  CIndexedSectionInfoSet& GetSectionInfoSet() override { Unused(); }
  bool HasDocumentClassification() override { Unused(); }
  sgutil::TMngPointer<CIndexedDocumentClassificationInfo> GetDocumentClassificationInfo() override {
    Unused();
  }
  bool HasDocumentIDs() override { Unused(); }
  CIndexedDocumentIDInfo& GetDocumentIDInfo() override { Unused(); }
  bool HasSynonyms() override { Unused(); }
  CIndexedSynonymInfo& GetSynonymInfo() override { Unused(); }
  bool HasDatedText() override { Unused(); }
  CIndexedDatedTextInfo& GetDatedTextInfo() override { Unused(); }
  bool HasDocumentModifications() override { Unused(); }
  CIndexedDocumentModificationInfoSet& GetDocumentModificationInfoSet() override { Unused(); }
  bool HasPublicationModifications() override { Unused(); }
  CIndexedPublicationModificationInfoSet& GetPublicationModificationInfoSet() override { Unused(); }
};

class CStubCardCatalog : public ure::ICardCatalog {
 public:
  uint32_t GetCardCount() override { Unused(); }
  IPublicationCard* GetCard(uint32_t) override { Unused(); }
  fenk::CFENKString& GetDisplayTitle(fenk::CFENKString&, uint32_t) override { Unused(); }
  fenk::CFENKString& GetSymbol(fenk::CFENKString&, uint32_t) override { Unused(); }
  uint32_t GetYear(uint32_t) override { Unused(); }
  bool FindCard(uint32_t, uint32_t&) override { Unused(); }
  bool FindCardBySymbol(const fenk::CFENKString&, uint32_t, uint32_t&, bool, uint32_t,
                        uint32_t) override {
    Unused();
  }
  std::vector<uint32_t>& FindEntriesBySymbol(std::vector<uint32_t>&, const fenk::CFENKString&, bool,
                                             uint32_t, uint32_t) override {
    Unused();
  }
  bool FindCardByKey(const fenk::CFENKString&, uint32_t, uint32_t&, uint32_t) override { Unused(); }
  std::vector<uint32_t>& FindEntriesByKey(std::vector<uint32_t>&, const fenk::CFENKString&,
                                          uint32_t) override {
    Unused();
  }
  const std::vector<uint32_t>& GetGroupEntries(const fenk::CFENKString&) override { Unused(); }
  const std::vector<uint32_t>& GetNotIncludedGroupEntries(const fenk::CFENKString&) override {
    Unused();
  }
  void FindCardsOfKind(uint32_t, std::vector<uint32_t>&) override { Unused(); }
};

class CStubPublicationCard : public ure::IPublicationCard {
 public:
  fenk::CFENKString GetTitle() override { Unused(); }
  fenk::CFENKString GetShortTitle() override { Unused(); }
  fenk::CFENKString GetDisplayTitle() override { Unused(); }
  fenk::CFENKString GetSymbol() override { Unused(); }
  fenk::CFENKString GetInfoString4() override { Unused(); }
  fenk::CFENKString GetTitleForIndex() override { Unused(); }
  std::vector<fenk::CFENKString> GetInfoStringList() override { Unused(); }
  uint32_t GetYear() override { Unused(); }
  std::vector<uint32_t> GetYears() override { Unused(); }
  std::vector<uint32_t> GetPreferredYears() override { Unused(); }
  bool GetIssueNumber(uint32_t&) override { Unused(); }
  bool HasCategory(const fenk::CFENKString&) override { Unused(); }
  std::vector<fenk::CFENKString> GetCategories() override { Unused(); }
  bool IsVolumeSet() override { Unused(); }
  std::vector<fenk::CFENKString> GetVolumeMembers() override { Unused(); }
  bool IsIncluded() override { Unused(); }
  uint32_t GetEntry() override { Unused(); }
  bool HasKind(uint32_t) override { Unused(); }
  std::vector<uint32_t> GetAttributeCodes() override { Unused(); }
  fenk::CFENKString GetCardText() override { Unused(); }
};

}  // namespace stubs
