#pragma once
// CVolumeSet: a publication made of several volumes, each an ordinary
// publication of the same library. The set's own file (".SET") carries its
// catalogue record, its table of contents, its keyword index and the table
// that locates a set-wide document number in the volumes. To its callers
// the set is one publication: documents are numbered from 0 across the
// volumes in volume order, what concerns the whole set comes from its file,
// and what concerns one document goes to the volume that holds it.
//
// The set uses as many volumes as both its file and the members it was
// given name: a file that counts more volumes than were supplied opens, and
// a document that lies in a volume past the supplied ones is no document of
// the set (CDocumentInvalidIndexException).
//
// The file is opened by the constructor and read on first use. Nothing is
// locked: a volume set is used from one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"
#include "ure/publication/ipublication.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/references/publicationreference.h"
#include "ureformats/publication/publicationlocationinfo.h"

namespace fenk {
class IDocument;
}

namespace sgdas {
class IFileStorage;
}

namespace sgutil {
class CSession;
}

namespace ure {

class CDocumentIndex;
class CPublication;
class CVolumeSetFile;
class IEntryCleaner;
class IMultimediaManager;

class CVolumeSet : public IPublicationTOC,
                   public IPublicationIndex,
                   public virtual IBiblePublication,
                   public virtual IPeriodicalPublication,
                   public virtual IReferenceWorkPublication,
                   public virtual IOutlinePublication {
 public:
  // Opens folder\fileName.SET under the association key. Throws
  // CPublicationNotAvailableException when the file cannot be opened, and
  // with "A publication in the volume set is unavailable." for an empty
  // volume or one that is no publication file's.
  CVolumeSet(sgutil::CSession* session, const std::u16string& associationKey,
             const std::u16string& folder, const std::u16string& fileName,
             const CPublicationReference& reference,
             const std::vector<sgutil::TMngPointer<IPublication>>& volumes);
  ~CVolumeSet() override;
  CVolumeSet(const CVolumeSet&) = delete;
  CVolumeSet& operator=(const CVolumeSet&) = delete;

  void SetCollectionSymbol(const std::u16string& symbol) { m_collectionSymbol = symbol; }
  const std::u16string& GetCollectionSymbol() const { return m_collectionSymbol; }

  // --- The volumes ------------------------------------------------------------
  // The volumes the set uses: the file's count, at most the members given.
  uint32_t GetVolumeCount() override;
  // CDocumentInvalidIndexException for a number at or past the document
  // count, or one the file places in no usable volume.
  void GetVolumeOfDocument(uint32_t document, uint32_t& volume, uint32_t& volumeDocument) override;
  // The volume's name in the catalogue record; CVolumeInvalidIndexException
  // for a volume at or past the count.
  void GetVolumeSymbol(std::u16string& symbol, uint32_t volume) override;
  // The member given; std::out_of_range past them.
  sgutil::TMngPointer<IPublication> GetVolume(uint32_t volume) override;
  // 0 (the set keeps no year per volume); CVolumeInvalidIndexException for
  // a volume at or past the count.
  int32_t GetVolumeYear(uint32_t volume) override;

  // --- The set's information, from its catalogue record ----------------------
  fenk::CFENKString GetTitle() override;
  fenk::CFENKString GetShortTitle() override;
  fenk::CFENKString GetDisplayTitle() override;
  fenk::CFENKString GetSymbol() override;
  // The index title, else (with the flag) the symbol.
  fenk::CFENKString GetTitleForIndex(bool fallBackToSymbol) override;
  fenk::CFENKString GetInfoString4() override;
  void GetReferenceWorkTitle(fenk::CFENKString& title, uint32_t collection) override;
  const std::vector<fenk::CFENKString>& GetInfoStringList() override;
  int32_t GetYear() override;
  int32_t GetFirstYear() override;
  const std::vector<uint32_t>& GetYears() override;
  const std::vector<uint32_t>& GetPreferredYears() override;
  bool GetIssueNumber(uint32_t& value) override;
  // sgutil::CFormatException "The language for this volume set is
  // undefined." when the record gives none.
  uint16_t GetLanguage() override;
  fenk::CFENKString GetFirstCategory() override;
  std::vector<fenk::CFENKString> GetCategories() override;
  // The location information of the used volumes, merged.
  const CPublicationLocationInfo& GetLocationInfo() override;
  // Made on first call over the clues of the set's language and kept.
  sgutil::TMngPointer<IPublicationReferenceFormatInfo> GetReferenceFormatInfo() override;
  // Made on first call over the managers of the used volumes, in order,
  // and kept.
  sgutil::TMngPointer<IMultimediaManager> GetMultimediaManager() override;

  IPublicationTOC* GetTOC() override { return this; }
  const IPublicationTOC* GetTOC() const override { return this; }
  IPublicationIndex* GetIndex() override { return this; }
  const IPublicationIndex* GetIndex() const override { return this; }

  // --- Documents ---------------------------------------------------------------
  uint32_t GetDocumentCount() override;
  // Asked of the volume that holds the document, with its own number.
  uint32_t GetDocumentTitles(uint32_t document, std::vector<fenk::CFENKString>& titles) override;
  void GetDocumentTitle(uint32_t document, fenk::CFENKString& title) override;
  CResearchDocumentProperties GetDocumentProperties(uint32_t document) override;
  sgutil::TMngPointer<fenk::IDocument> GetDocument(uint32_t document) override;
  bool HasDocumentIndex(uint32_t document) override;
  // The volume's index of the document, whose positions name the set.
  sgutil::TMngPointer<IDocumentIndex> GetDocumentIndex(uint32_t document) override;
  bool GetDocumentID(uint32_t document, uint32_t& id) override;
  bool GetDocumentFileStorage(uint32_t document,
                              sgutil::TMngPointer<sgdas::IFileStorage>& storage) override;
  bool FindDocumentChapter(uint32_t document, uint32_t& chapter) override;
  bool FindDocumentSection(uint32_t document, uint32_t& section) override;
  // The first volume that knows the ID, its answer in the set's numbering.
  bool GetDocumentNumber(uint32_t id, uint32_t& document) override;
  // Any volume.
  bool HasChapterTable() override;
  bool HasSectionTable() override;
  // Every volume in turn, its documents in the set's numbering.
  bool GetChapterDocuments(uint32_t chapter, std::vector<uint32_t>& firsts,
                           std::vector<uint32_t>& counts) override;
  bool GetSectionDocuments(uint32_t section, std::vector<uint32_t>& firsts,
                           std::vector<uint32_t>& counts) override;
  bool GetChapterDocumentsInSection(uint32_t section, uint32_t chapter,
                                    std::vector<uint32_t>& firsts,
                                    std::vector<uint32_t>& counts) override;
  std::vector<uint32_t> FindDocumentsByPage(uint32_t firstPage, uint32_t lastPage) override;

  // --- The Bible facet: the volumes in order, answers in the set's numbering --
  bool FindBookDocument(uint32_t book, uint32_t& document) override;
  bool IsBookDocument(uint32_t document) override;
  bool GetCitationStart(const fenk::CBibleCitation& citation, uint32_t& document,
                        int32_t& start) override;
  bool GetCitationEnd(const fenk::CBibleCitation& citation, uint32_t& document,
                      int32_t& end) override;
  bool GetCitationRange(const fenk::CBibleCitation& citation, uint32_t& document, int32_t& start,
                        int32_t& end) override;
  // Each citation is walked by the volume that holds its book, its book
  // document handed on in the set's numbering; a citation whose book no
  // volume holds gets BeginCitation and EndCitation only. Returns the
  // processor's last answer to EndCitation (or BeginCitation).
  bool ProcessScriptureText(const std::vector<fenk::CBibleCitation>& citations,
                            IScriptureTextProcessor& processor) override;

  // --- A volume set is no periodical: no issues -------------------------------
  bool ArePagesNumberedPerIssue() override { return false; }
  uint32_t GetIssueCount() override { return 0; }
  void GetIssueNumber(uint32_t /*issue*/, uint32_t& number) override { number = 0; }
  void GetIssueDate(uint32_t /*issue*/, uint32_t& month, uint32_t& day) override {
    month = day = 0;
  }
  uint32_t GetIssueDocumentCount(uint32_t /*issue*/) override { return 0; }
  uint32_t GetIssueDocument(uint32_t /*issue*/, uint32_t /*k*/) override { return 0; }
  bool FindIssueOfDocument(uint32_t /*document*/, uint32_t& /*issue*/,
                           uint32_t& /*offset*/) override {
    return false;
  }
  bool FindIssueByNumber(uint32_t /*number*/, uint32_t& /*issue*/) override { return false; }
  bool FindIssueByDate(uint32_t /*month*/, uint32_t /*day*/, uint32_t& /*issue*/) override {
    return false;
  }
  std::vector<uint32_t> FindDocumentsByPage(uint32_t /*first*/, uint32_t /*last*/,
                                            uint32_t /*issue*/) override {
    return {};
  }

  // --- The outline facet: the document's index holds chapters, verses and
  // divisions --------------------------------------------------------------------
  bool IsOutlineDocument(uint32_t document) override;

  // --- Table of contents, from the set's file ----------------------------------
  uint32_t GetLevelCount() override;
  void GetLevelInfo(uint32_t level, uint32_t& first, uint32_t& second) override;
  uint32_t GetEntryCount(const CPosition& position) override;
  // The entry's documents; replaces the list and returns its size.
  uint32_t GetEntryDocuments(uint32_t entry, const CPosition& position,
                             std::vector<uint32_t>& documents) override;
  bool FindEntryOfDocument(uint32_t document, const CPosition& position, uint32_t& entry) override;
  // The entry's line: the line that the volume of the entry's first
  // document composes for that document with its own formats. An entry
  // that lists no document formats an empty title with unknown properties.
  void GetEntryText(uint32_t entry, const CPosition& position, fenk::CFENKString& text) override;
  // The entry's title composed by the format (the title itself for an
  // empty format).
  void FormatEntryText(uint32_t entry, const fenk::CFENKString& format, const CPosition& position,
                       fenk::CFENKString& text) override;
  // The format that the volume of the entry's first document chooses for
  // it (the set file's record carries volume names, not format texts).
  fenk::CFENKString GetEntryFormat(uint32_t entry, const CPosition& position) override;
  // Find-as-you-type over the entries of the position's level and variant:
  // the matching entries themselves at mode 2, else the entries at the
  // position of their documents. Whether the text matched.
  bool FindTitles(const fenk::CFENKString& text, const CPosition& position,
                  std::vector<uint32_t>& entries) override;
  bool FindCleanedTitles(const fenk::CFENKString& text, const CPosition& position,
                         const IEntryCleaner& cleaner, std::vector<uint32_t>& entries) override;

  // --- Keyword index -----------------------------------------------------------
  uint32_t GetKeywordCount() override;
  // The keyword of the volume the set's keyword table points at; empty
  // when the table has none for it.
  void GetKeyword(uint32_t keyword, fenk::CFENKString& text) override;
  // Find-as-you-type: whether the text matched, and the first keyword
  // selected.
  bool FindKeyword(const fenk::CFENKString& text, uint32_t& keyword) override;
  bool FindCleanedKeyword(const fenk::CFENKString& text, const IEntryCleaner& cleaner,
                          uint32_t& keyword) override;
  // The keyword's entries; replaces the list; false when it has none.
  bool GetKeywordEntries(uint32_t keyword, std::vector<uint32_t>& entries) override;
  // A position (entry, -1, -1) per entry of the keyword, appended; returns
  // the number appended.
  uint32_t GetKeywordPositions(uint32_t keyword, std::vector<CPosition>& positions) override;

 private:
  CVolumeSetFile& File();
  // The volume and its number of the set's document.
  std::pair<CPublication*, uint32_t> Locate(uint32_t document);
  // The number of the set's documents before the volume.
  uint32_t FirstDocumentOf(uint32_t volume);
  template <class Query>
  bool AskAllShifted(Query query, std::vector<uint32_t>& firsts);
  // The first volume whose query answers true, its document shifted into
  // the set's numbering.
  template <class Query>
  bool AskFirstShifted(Query query, uint32_t& document);

  sgutil::CSession* m_session;
  CPublicationLocationInfo m_locationInfo;
  std::u16string m_associationKey;
  std::u16string m_folder;
  std::u16string m_fileName;
  CPublicationReference m_reference;
  std::u16string m_collectionSymbol;
  std::vector<sgutil::TMngPointer<IPublication>> m_volumes;
  // The members as publications, in the same order.
  std::vector<CPublication*> m_publications;
  sgutil::TMngPointer<IPublicationReferenceFormatInfo> m_referenceFormatInfo;
  sgutil::TMngPointer<IMultimediaManager> m_multimedia;
  sgutil::TMngPointer<sgutil::IStreamBuffer> m_buffer;
  std::unique_ptr<CVolumeSetFile> m_file;
};

}  // namespace ure
