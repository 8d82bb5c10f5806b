/*
 * Lets a test create, hold and cast publication objects without opening any data. The smaller
 * class answers the general publication questions and owns the few empty members needed by getters
 * that return const references. The larger one inherits those answers, adds the more specialised
 * interfaces and presents itself as its own table of contents and index, with no state of its own.
 * Failing calls differ in their outputs: some clear or zero them, others leave them as they were,
 * so the return value is what counts.
 */
#pragma once
// Publications without a file, for tests of code that only casts and holds
// publications: every question answers "nothing" (empty, zero, false).
// CStubPublication is only a publication; CStubEveryKind is also each of
// its facets, as the engine's publications are.

#include <string>
#include <vector>

#include "fenkbase/document/document.h"
#include "sgdas/ifilestorage.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/publication/ipublication.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/search/idocumentindex.h"
#include "ureformats/publication/publicationlocationinfo.h"

namespace uretest {

// The base is virtual so that a derived class can add further interfaces resting virtually on the
// same publication interface and still contain it only once.
class CStubPublication : public virtual ure::IPublication {
 public:
  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetShortTitle() override { return {}; }
  fenk::CFENKString GetDisplayTitle() override { return {}; }
  fenk::CFENKString GetSymbol() override { return {}; }
  fenk::CFENKString GetTitleForIndex(bool) override { return {}; }
  fenk::CFENKString GetInfoString4() override { return {}; }
  // The title is cleared, so text left over from an earlier call cannot pass for an answer.
  void GetReferenceWorkTitle(fenk::CFENKString& title, uint32_t) override { title.clear(); }
  // The getter returns a const reference, which needs an object that outlives the call. Returning
  // an empty temporary would leave the caller with a dangling reference, hence the member.
  const std::vector<fenk::CFENKString>& GetInfoStringList() override { return m_strings; }
  int32_t GetYear() override { return 0; }
  // Both year getters return the same vector object. That works because nothing here ever fills
  // it; giving one of them real years would change the other as well.
  const std::vector<uint32_t>& GetYears() override { return m_numbers; }
  const std::vector<uint32_t>& GetPreferredYears() override { return m_numbers; }
  bool GetIssueNumber(uint32_t&) override { return false; }
  uint16_t GetLanguage() override { return 0; }
  fenk::CFENKString GetFirstCategory() override { return {}; }
  std::vector<fenk::CFENKString> GetCategories() override { return {}; }
  const ure::CPublicationLocationInfo& GetLocationInfo() override { return m_location; }
  sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> GetReferenceFormatInfo() override {
    return {};
  }
  bool HasChapterTable() override { return false; }
  // The two output vectors are not cleared, so entries the caller already had in them remain after
  // the false.
  bool GetChapterDocuments(uint32_t, std::vector<uint32_t>&, std::vector<uint32_t>&) override {
    return false;
  }
  bool FindDocumentChapter(uint32_t, uint32_t&) override { return false; }
  bool HasSectionTable() override { return false; }
  bool GetSectionDocuments(uint32_t, std::vector<uint32_t>&, std::vector<uint32_t>&) override {
    return false;
  }
  bool GetChapterDocumentsInSection(uint32_t, uint32_t, std::vector<uint32_t>&,
                                    std::vector<uint32_t>&) override {
    return false;
  }
  bool FindDocumentSection(uint32_t, uint32_t&) override { return false; }
  // Null stands for a publication without a table of contents. The const and non-const versions
  // have to agree, and CStubEveryKind overrides both.
  ure::IPublicationTOC* GetTOC() override { return nullptr; }
  const ure::IPublicationTOC* GetTOC() const override { return nullptr; }
  ure::IPublicationIndex* GetIndex() override { return nullptr; }
  const ure::IPublicationIndex* GetIndex() const override { return nullptr; }
  uint32_t GetDocumentCount() override { return 0; }
  // Clears the list as well as returning 0, so the count and the size of the list agree.
  uint32_t GetDocumentTitles(uint32_t, std::vector<fenk::CFENKString>& titles) override {
    titles.clear();
    return 0;
  }
  void GetDocumentTitle(uint32_t, fenk::CFENKString& title) override { title = {}; }
  ure::CResearchDocumentProperties GetDocumentProperties(uint32_t) override { return {}; }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(uint32_t) override { return {}; }
  bool HasDocumentIndex(uint32_t) override { return false; }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(uint32_t) override { return {}; }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() override { return {}; }
  std::vector<uint32_t> FindDocumentsByPage(uint32_t, uint32_t) override { return {}; }
  bool GetDocumentID(uint32_t, uint32_t&) override { return false; }
  bool GetDocumentNumber(uint32_t, uint32_t&) override { return false; }
  // The storage pointer is left alone, so a caller that passes in a filled one still holds it
  // afterwards.
  bool GetDocumentFileStorage(uint32_t, sgutil::TMngPointer<sgdas::IFileStorage>&) override {
    return false;
  }
  int32_t GetFirstYear() override { return 0; }

 private:
  // These members exist so that the getters returning references have something to refer to. No
  // method changes them, so the references stay valid and empty for the life of the publication.
  std::vector<fenk::CFENKString> m_strings;
  std::vector<uint32_t> m_numbers;
  ure::CPublicationLocationInfo m_location;
};

// The publication kinds are virtual bases, so an interface inherited virtually along several paths
// is present once and a cast to it is not ambiguous. The table of contents and the index are
// ordinary bases.
class CStubEveryKind : public CStubPublication,
                       public virtual ure::IBiblePublication,
                       public virtual ure::IPeriodicalPublication,
                       public virtual ure::IReferenceWorkPublication,
                       public virtual ure::IOutlinePublication,
                       public ure::IPublicationTOC,
                       public ure::IPublicationIndex {
 public:
  using CStubPublication::FindDocumentsByPage;
  using CStubPublication::GetIssueNumber;

  // The result is this same object seen through another base. It lives exactly as long as the
  // publication, must not be deleted separately, and its address may differ from that of the
  // publication pointer.
  ure::IPublicationTOC* GetTOC() override { return this; }
  const ure::IPublicationTOC* GetTOC() const override { return this; }
  ure::IPublicationIndex* GetIndex() override { return this; }
  const ure::IPublicationIndex* GetIndex() const override { return this; }

  bool FindBookDocument(uint32_t, uint32_t&) override { return false; }
  bool IsBookDocument(uint32_t) override { return false; }
  bool GetCitationStart(const fenk::CBibleCitation&, uint32_t&, int32_t&) override { return false; }
  bool GetCitationEnd(const fenk::CBibleCitation&, uint32_t&, int32_t&) override { return false; }
  bool GetCitationRange(const fenk::CBibleCitation&, uint32_t&, int32_t&, int32_t&) override {
    return false;
  }
  bool ProcessScriptureText(const std::vector<fenk::CBibleCitation>&,
                            IScriptureTextProcessor&) override {
    return false;
  }

  bool ArePagesNumberedPerIssue() override { return false; }
  uint32_t GetIssueCount() override { return 0; }
  // Declaring this two-argument overload hides the inherited one with a single argument; the using
  // declaration above makes that one callable again on this class.
  void GetIssueNumber(uint32_t, uint32_t& number) override { number = 0; }
  void GetIssueDate(uint32_t, uint32_t& month, uint32_t& day) override { month = day = 0; }
  uint32_t GetIssueDocumentCount(uint32_t) override { return 0; }
  uint32_t GetIssueDocument(uint32_t, uint32_t) override { return 0; }
  bool FindIssueOfDocument(uint32_t, uint32_t&, uint32_t&) override { return false; }
  bool FindIssueByNumber(uint32_t, uint32_t&) override { return false; }
  bool FindIssueByDate(uint32_t, uint32_t, uint32_t&) override { return false; }
  // The version with three arguments would likewise hide the inherited one with two, which the
  // using declaration brings back.
  std::vector<uint32_t> FindDocumentsByPage(uint32_t, uint32_t, uint32_t) override { return {}; }

  // Unlike most counts here this one is 1, which matches GetVolumeOfDocument placing every
  // document in volume 0.
  uint32_t GetVolumeCount() override { return 1; }
  // The document keeps its number within the single volume: document 12 gives volume 0 and volume
  // document 12. No range check is made, even though the document count is 0.
  void GetVolumeOfDocument(uint32_t document, uint32_t& volume, uint32_t& volumeDocument) override {
    volume = 0;
    volumeDocument = document;
  }
  void GetVolumeSymbol(std::u16string& symbol, uint32_t) override { symbol.clear(); }
  // Even volume 0 gives an empty pointer, so code that loops over the volume count must cope with
  // getting no publication.
  sgutil::TMngPointer<ure::IPublication> GetVolume(uint32_t) override { return {}; }
  int32_t GetVolumeYear(uint32_t) override { return 0; }

  uint32_t GetKeywordCount() override { return 0; }
  void GetKeyword(uint32_t, fenk::CFENKString& text) override { text = {}; }
  // The output is set to 0 although nothing was found. As 0 could also be a real index, only the
  // return value tells the two apart.
  bool FindCleanedKeyword(const fenk::CFENKString&, const ure::IEntryCleaner&,
                          uint32_t& keyword) override {
    keyword = 0;
    return false;
  }
  bool FindKeyword(const fenk::CFENKString&, uint32_t& keyword) override {
    keyword = 0;
    return false;
  }
  bool GetKeywordEntries(uint32_t, std::vector<uint32_t>& entries) override {
    entries.clear();
    return false;
  }
  // The positions are not cleared; the returned 0 is the only sign that there are none.
  uint32_t GetKeywordPositions(uint32_t, std::vector<CPosition>&) override { return 0; }

  bool IsOutlineDocument(uint32_t) override { return false; }

  // One level with no entries: a loop over the levels runs once, and the loop over that level's
  // entries does not run at all.
  uint32_t GetLevelCount() override { return 1; }
  void GetLevelInfo(uint32_t, uint32_t& first, uint32_t& second) override { first = second = 0; }
  uint32_t GetEntryCount(const CPosition&) override { return 0; }
  void FormatEntryText(uint32_t, const fenk::CFENKString&, const CPosition&,
                       fenk::CFENKString& text) override {
    text = {};
  }
  void GetEntryText(uint32_t, const CPosition&, fenk::CFENKString& text) override { text = {}; }
  uint32_t GetEntryDocuments(uint32_t, const CPosition&,
                             std::vector<uint32_t>& documents) override {
    documents.clear();
    return 0;
  }
  bool FindEntryOfDocument(uint32_t, const CPosition&, uint32_t&) override { return false; }
  // Both title searches leave the result vector as it was, while GetEntryDocuments clears its own.
  bool FindCleanedTitles(const fenk::CFENKString&, const CPosition&, const ure::IEntryCleaner&,
                         std::vector<uint32_t>&) override {
    return false;
  }
  bool FindTitles(const fenk::CFENKString&, const CPosition&, std::vector<uint32_t>&) override {
    return false;
  }
  fenk::CFENKString GetEntryFormat(uint32_t, const CPosition&) override { return {}; }
};

}  // namespace uretest
