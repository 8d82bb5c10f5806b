#pragma once
// ILibrarian: document lookup and classification, searching, word and verse
// sets, and citation building, resolution and formatting over one library
// and its own reader of the library index.
//
// A librarian is used by one thread; a thread that needs one of its own
// asks the library for a fresh librarian. The sets it hands out by
// reference are made on first request and live as long as the librarian.
// The getters of the sets are called only after their Has... test answered
// true. Every citation operation takes an objects provider or null; with
// null the librarian provides over its library for the call.

#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ureformats/publication/documentreference.h"

namespace fenk {
class CModificationInfo;
}

namespace ure {

struct CSearchSettings;
class CDocumentTextCitationInfo;
class CDocumentTextReference;
class CPublicationCitationInfo;
class IBibleVerseSet;
class IConditionClauseParser;
class IDataFilter;
class IDocumentClassificationCursor;
class IPublicationCitationBuilder;
class IPublicationCitationFormatter;
class IPublicationCollectionObjectsProvider;
class IQueryCondition;
class IResultSet;
class ISearchCancelledCallback;
class ISearchStrategy;
class ISynchronizeReferenceResolver;
class IWordSet;

class ILibrarian {
 public:
  virtual ~ILibrarian() = default;

  virtual uint16_t GetLanguage() = 0;
  virtual bool IsAvailable() = 0;

  // Searches the library with the strategy for the query, within the
  // restriction when one is given; false when the callback (may be null)
  // reported a cancellation.
  virtual bool Evaluate(const CSearchSettings& settings, ISearchStrategy& strategy,
                        const sgutil::TMngPointer<IQueryCondition>& query, IDataFilter& restriction,
                        sgutil::TMngPointer<IResultSet>& result,
                        ISearchCancelledCallback* callback) = 0;
  virtual bool Evaluate(const CSearchSettings& settings, ISearchStrategy& strategy,
                        const sgutil::TMngPointer<IQueryCondition>& query,
                        sgutil::TMngPointer<IResultSet>& result,
                        ISearchCancelledCallback* callback) = 0;
  // The strategy's query parser for this library.
  virtual IConditionClauseParser& GetConditionClauseParser(ISearchStrategy& strategy) = 0;

  virtual bool HasBibleCitationIndex() = 0;
  virtual IBibleVerseSet& GetBibleVerseSet() = 0;
  virtual bool HasWordIndex() = 0;
  virtual IWordSet& GetWordSet() = 0;
  virtual bool HasVisibleWordIndex() = 0;
  virtual IWordSet& GetVisibleWordSet() = 0;
  // The word's position among the visible words; false, with the word
  // number unchanged, when the library index has no visible word index or
  // the word is not visible.
  virtual bool GetVisibleWordNumber(uint32_t wordNumber, uint32_t& visibleNumber) = 0;
  // The kind of word cleaning the library information names.
  virtual std::u16string GetWordCleanerKind() = 0;
  virtual sgutil::TMngPointer<ISynchronizeReferenceResolver>
  CreateSynchronizeReferenceResolver() = 0;

  // Lookups in the library index; false when it does not hold the answer.
  virtual bool GetDocumentReference(uint32_t documentId, CDocumentReference& reference) = 0;
  virtual bool GetDocumentID(const CDocumentReference& reference, uint32_t& documentId) = 0;
  virtual bool GetDocumentModificationInfo(const CDocumentReference& reference,
                                           fenk::CModificationInfo& modification) = 0;
  virtual bool GetPublicationModificationInfo(int32_t publication,
                                              fenk::CModificationInfo& modification) = 0;
  virtual bool GetLibraryModificationInfo(fenk::CModificationInfo& modification) = 0;
  // 0 when the index has no classifications.
  virtual uint32_t GetDocumentClassification(const CDocumentReference& reference) = 0;
  virtual sgutil::TMngPointer<IDocumentClassificationCursor> CreateDocumentClassificationCursor(
      uint32_t classification) = 0;
  // The cursor's current document, written to the reference, which is
  // returned.
  virtual CDocumentReference& GetCursorReference(CDocumentReference& reference,
                                                 IDocumentClassificationCursor& cursor);

  // The citation as text in the formats of its publication; with resolve,
  // a copy of it is first completed from the places it names.
  virtual std::u16string& FormatCitation(std::u16string& text,
                                         const CPublicationCitationInfo& citation,
                                         IPublicationCitationBuilder& builder,
                                         IPublicationCitationFormatter& formatter, bool resolve,
                                         IPublicationCollectionObjectsProvider* provider) = 0;
  // With a builder of the fields the formatter prints.
  virtual std::u16string& FormatCitation(std::u16string& text,
                                         const CPublicationCitationInfo& citation,
                                         IPublicationCitationFormatter& formatter, bool resolve,
                                         IPublicationCollectionObjectsProvider* provider) = 0;
  // Refills the citation from the text it names; unchanged when false.
  virtual bool CompleteCitation(IPublicationCitationBuilder& builder,
                                CPublicationCitationInfo& citation,
                                IPublicationCollectionObjectsProvider* provider) = 0;
  virtual bool CompleteCitation(const std::vector<int>& fields, CPublicationCitationInfo& citation,
                                IPublicationCollectionObjectsProvider* provider) = 0;
  virtual bool CompleteCitation(CPublicationCitationInfo& citation,
                                IPublicationCollectionObjectsProvider* provider) = 0;
  // The citation of consecutive documents of one publication.
  virtual bool MakeCitation(IPublicationCitationBuilder& builder,
                            const std::vector<CDocumentTextReference>& references,
                            CPublicationCitationInfo& citation,
                            IPublicationCollectionObjectsProvider* provider) = 0;
  virtual bool MakeCitation(const std::vector<int>& fields,
                            const std::vector<CDocumentTextReference>& references,
                            CPublicationCitationInfo& citation,
                            IPublicationCollectionObjectsProvider* provider) = 0;
  virtual bool MakeCitation(const std::vector<CDocumentTextReference>& references,
                            CPublicationCitationInfo& citation,
                            IPublicationCollectionObjectsProvider* provider) = 0;
  // The documents the citation names, with their text ranges when asked.
  virtual bool ResolveCitation(const CPublicationCitationInfo& citation,
                               std::vector<CDocumentTextReference>& references, bool textRanges,
                               IPublicationCollectionObjectsProvider* provider) = 0;
  // Between paragraph, word and character counts and text positions.
  virtual bool ResolveTextCitation(CDocumentTextCitationInfo& citation,
                                   IPublicationCollectionObjectsProvider* provider) = 0;
  virtual bool MakeTextCitation(const CDocumentTextReference& reference,
                                CDocumentTextCitationInfo& citation,
                                IPublicationCollectionObjectsProvider* provider) = 0;

  // The publication references in a text, one citation each, appended;
  // the result, stop flag and error range are those of
  // CPublicationReferenceParser::ParseReferences
  // (ure/references/publicationreferenceparser.h).
  virtual bool ExtractCitations(const char16_t* first, const char16_t* end,
                                std::vector<CPublicationCitationInfo>& citations, bool& stop,
                                int32_t& errorPosition, int32_t& errorLength) = 0;
  virtual bool ExtractCitations(const fenk::CFENKString& text,
                                std::vector<CPublicationCitationInfo>& citations, bool& stop,
                                int32_t& errorPosition, int32_t& errorLength) = 0;

  // The first and the last date that dated texts of the library have.
  virtual bool GetDatedTextRange(uint16_t& firstYear, uint16_t& firstMonth, uint16_t& firstDay,
                                 uint16_t& lastYear, uint16_t& lastMonth, uint16_t& lastDay) = 0;
  virtual bool GetDatedTextReferences(uint16_t year, uint16_t month, uint16_t day,
                                      std::vector<CDocumentDatedTextReference>& references) = 0;
};

}  // namespace ure
