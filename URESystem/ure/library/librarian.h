#pragma once
// CLibrarian: the library's desk for everything that needs the library-wide
// index, over its own reader of the library index file. References it makes
// carry the library's collection identity.
//
// Citation operations that are given no objects provider work over one of
// their own for the call. Citations are extracted from text by the
// publication reference parser.
//
// A librarian takes no lock and serves one thread at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "ure/library/ilibrarian.h"
#include "ure/library/libraryindex.h"

namespace fenk {
class IPubCluesInfo;
}

namespace sgutil {
class CSession;
}

namespace ure {

class CBibleVerseSet;
class CIndexedDocumentClassificationInfo;
class CVisibleWordSet;
class CWordSet;
class IPublicationReferenceFormatInfo;
class ILibrary;
class ILibraryInformation;

class CLibrarian : public ILibrarian {
 public:
  // Opens its own reader of the library index file (association key and
  // path); the reader's exceptions propagate. The library and its
  // information are not owned and must outlive the librarian.
  CLibrarian(sgutil::CSession* session, const std::u16string& indexAssociationKey,
             const std::u16string& indexPath, ILibrary& library,
             const ILibraryInformation& information, uint32_t collectionIdentity);
  ~CLibrarian() override;
  CLibrarian(const CLibrarian&) = delete;
  CLibrarian& operator=(const CLibrarian&) = delete;

  uint16_t GetLanguage() override;
  bool IsAvailable() override { return true; }
  // The query goes to the strategy inside a copy of the settings.
  bool Evaluate(const CSearchSettings& settings, ISearchStrategy& strategy,
                const sgutil::TMngPointer<IQueryCondition>& query, IDataFilter& restriction,
                sgutil::TMngPointer<IResultSet>& result,
                ISearchCancelledCallback* callback) override;
  bool Evaluate(const CSearchSettings& settings, ISearchStrategy& strategy,
                const sgutil::TMngPointer<IQueryCondition>& query,
                sgutil::TMngPointer<IResultSet>& result,
                ISearchCancelledCallback* callback) override;
  IConditionClauseParser& GetConditionClauseParser(ISearchStrategy& strategy) override;

  bool HasBibleCitationIndex() override { return m_index.HasBibleCitations(); }
  // The verses of the session's "ELQ" Bible that the index cites; built on
  // first call, then the same set.
  IBibleVerseSet& GetBibleVerseSet() override;
  bool HasWordIndex() override { return m_index.HasWordInfo(); }
  IWordSet& GetWordSet() override;
  bool HasVisibleWordIndex() override { return m_index.HasVisibleWordIndex(); }
  // Without a visible word index every word is visible.
  IWordSet& GetVisibleWordSet() override;
  // False, with the number left as given, without a visible word index.
  bool GetVisibleWordNumber(uint32_t wordNumber, uint32_t& visibleNumber) override;
  // The library information's kind; "indexedword.legacy" when it names none.
  std::u16string GetWordCleanerKind() override;
  sgutil::TMngPointer<ISynchronizeReferenceResolver> CreateSynchronizeReferenceResolver() override;

  bool GetDocumentReference(uint32_t documentId, CDocumentReference& reference) override;
  bool GetDocumentID(const CDocumentReference& reference, uint32_t& documentId) override;
  // A document without a record of its own has its publication's.
  bool GetDocumentModificationInfo(const CDocumentReference& reference,
                                   fenk::CModificationInfo& modification) override;
  bool GetPublicationModificationInfo(int32_t publication,
                                      fenk::CModificationInfo& modification) override;
  bool GetLibraryModificationInfo(fenk::CModificationInfo& modification) override;
  uint32_t GetDocumentClassification(const CDocumentReference& reference) override;
  // Each cursor walks its own section object.
  sgutil::TMngPointer<IDocumentClassificationCursor> CreateDocumentClassificationCursor(
      uint32_t classification) override;

  std::u16string& FormatCitation(std::u16string& text, const CPublicationCitationInfo& citation,
                                 IPublicationCitationBuilder& builder,
                                 IPublicationCitationFormatter& formatter, bool resolve,
                                 IPublicationCollectionObjectsProvider* provider) override;
  std::u16string& FormatCitation(std::u16string& text, const CPublicationCitationInfo& citation,
                                 IPublicationCitationFormatter& formatter, bool resolve,
                                 IPublicationCollectionObjectsProvider* provider) override;
  bool CompleteCitation(IPublicationCitationBuilder& builder, CPublicationCitationInfo& citation,
                        IPublicationCollectionObjectsProvider* provider) override;
  bool CompleteCitation(const std::vector<int>& fields, CPublicationCitationInfo& citation,
                        IPublicationCollectionObjectsProvider* provider) override;
  bool CompleteCitation(CPublicationCitationInfo& citation,
                        IPublicationCollectionObjectsProvider* provider) override;
  bool MakeCitation(IPublicationCitationBuilder& builder,
                    const std::vector<CDocumentTextReference>& references,
                    CPublicationCitationInfo& citation,
                    IPublicationCollectionObjectsProvider* provider) override;
  bool MakeCitation(const std::vector<int>& fields,
                    const std::vector<CDocumentTextReference>& references,
                    CPublicationCitationInfo& citation,
                    IPublicationCollectionObjectsProvider* provider) override;
  bool MakeCitation(const std::vector<CDocumentTextReference>& references,
                    CPublicationCitationInfo& citation,
                    IPublicationCollectionObjectsProvider* provider) override;
  bool ResolveCitation(const CPublicationCitationInfo& citation,
                       std::vector<CDocumentTextReference>& references, bool textRanges,
                       IPublicationCollectionObjectsProvider* provider) override;
  bool ResolveTextCitation(CDocumentTextCitationInfo& citation,
                           IPublicationCollectionObjectsProvider* provider) override;
  bool MakeTextCitation(const CDocumentTextReference& reference,
                        CDocumentTextCitationInfo& citation,
                        IPublicationCollectionObjectsProvider* provider) override;
  // Over the library and an objects provider of its own for the call.
  bool ExtractCitations(const char16_t* first, const char16_t* end,
                        std::vector<CPublicationCitationInfo>& citations, bool& stop,
                        int32_t& errorPosition, int32_t& errorLength) override;
  bool ExtractCitations(const fenk::CFENKString& text,
                        std::vector<CPublicationCitationInfo>& citations, bool& stop,
                        int32_t& errorPosition, int32_t& errorLength) override;

  bool GetDatedTextRange(uint16_t& firstYear, uint16_t& firstMonth, uint16_t& firstDay,
                         uint16_t& lastYear, uint16_t& lastMonth, uint16_t& lastDay) override;
  bool GetDatedTextReferences(uint16_t year, uint16_t month, uint16_t day,
                              std::vector<CDocumentDatedTextReference>& references) override;

 private:
  sgutil::CSession* m_session;
  // With the provider given, else one of the call's own.
  template <class F>
  auto WithProvider(IPublicationCollectionObjectsProvider* provider, F&& work);
  // The reference formats of the citation's publication, or of the
  // library's language alone when it names no text.
  sgutil::TMngPointer<IPublicationReferenceFormatInfo> MakeFormatInfo(
      const CPublicationCitationInfo& citation);
  // The text citation's place in the document (of a known publication).
  bool ResolveTextPlace(CDocumentTextCitationInfo& citation, const CDocumentReference& place,
                        IPublicationCollectionObjectsProvider* provider);
  // The text reference with the librarian's collection identity.
  void SetCollection(CDocumentTextCitationInfo& citation, const CDocumentTextReference& reference);

  ILibrary* m_library;
  const ILibraryInformation* m_information;
  uint32_t m_collectionIdentity;
  CLibraryIndex m_index;
  CVisibleWordSet& VisibleWords();

  sgutil::TMngPointer<CIndexedDocumentClassificationInfo> m_classification;
  // Released before the index readers they borrow.
  sgutil::TMngPointer<CWordSet> m_wordSet;
  sgutil::TMngPointer<CVisibleWordSet> m_visibleWordSet;
  sgutil::TMngPointer<CBibleVerseSet> m_bibleVerseSet;
  // Made for the library's language on first use by the citation formats.
  sgutil::TMngPointer<fenk::IPubCluesInfo> m_clues;
};

}  // namespace ure
