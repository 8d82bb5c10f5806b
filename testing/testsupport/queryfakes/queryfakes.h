#pragma once
// Stand-ins for the objects the query utility asks: a Bible lacking chosen
// books, a citation parser and a librarian whose answers a test scripts,
// and a cancel callback that counts how often it is asked (once per pass of
// an extraction).

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "fenkboimp/bible/ibiblecitationparser.h"
#include "stubpublication.h"
#include "ure/library/ilibrarian.h"
#include "ure/references/isynchronizereferenceresolver.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/isearchcancelledcallback.h"

namespace queryfakes {

// A publication clue file (PUB_CLUE.S) whose clues of kind 1, the codes
// that end a publication citation segment, are the given codes.
std::string PublicationClueFile(const std::u16string& segmentEnds);

// A Bible of books 1 to 66 without the books given.
class CBibleLacking final : public uretest::CStubEveryKind {
 public:
  explicit CBibleLacking(std::set<uint32_t> missing) : m_missing(std::move(missing)) {}
  bool FindBookDocument(uint32_t book, uint32_t& document) override;

 private:
  std::set<uint32_t> m_missing;
};

// Answers "cancelled" from the given question on (0: never); counts the
// questions.
class CCountingCallback final : public ure::ISearchCancelledCallback {
 public:
  explicit CCountingCallback(uint32_t cancelFrom = 0) : m_cancelFrom(cancelFrom) {}
  bool IsCancelled() override;
  uint32_t Questions() const { return m_questions; }

 private:
  uint32_t m_cancelFrom;
  uint32_t m_questions = 0;
};

// One answer of a citation parser, for a text of the given length.
struct SParserAnswer {
  int result = 1;  // 0: citations recognised
  bool failed = false;
  int errorStart = 0;
  int errorEnd = 0;
  int lastEnd = 0;
  std::vector<fenk::CBibleCitation> citations;
};

// A citation parser whose answers a function gives per text.
class CScriptedCitationParser final : public fenk::IBibleCitationParser {
 public:
  using FAnswer = std::function<SParserAnswer(const char16_t* begin, const char16_t* end)>;
  explicit CScriptedCitationParser(FAnswer answer) : m_answer(std::move(answer)) {}

  int Parse(const char16_t* begin, const char16_t* end, bool& failed, int& errorStart,
            int& errorEnd, int& lastEnd, fenk::IBibleCitationParserHandler* handler) override;
  int ParseString(const fenk::CFENKString& text, bool& failed, int& errorStart, int& errorEnd,
                  int& lastEnd, fenk::IBibleCitationParserHandler* handler) override;

 private:
  FAnswer m_answer;
};

// One answer of the librarian's publication-citation parse.
struct SLibrarianAnswer {
  bool result = false;
  std::vector<ure::CPublicationCitationInfo> citations;
  bool stop = false;
  int32_t stopPosition = 0;
};

// A librarian that parses publication citations by a function and resolves
// every citation to the number of references its identifier gives; every
// other operation answers nothing.
class CScriptedLibrarian : public ure::ILibrarian {
 public:
  using FAnswer = std::function<SLibrarianAnswer(const fenk::CFENKString& text)>;
  explicit CScriptedLibrarian(FAnswer answer) : m_answer(std::move(answer)) {}

  std::map<uint32_t, ure::CDocumentReference> documents;
  // When set, resolves citations in place of the identifier rule.
  std::function<bool(const ure::CPublicationCitationInfo&,
                     std::vector<ure::CDocumentTextReference>&)>
      resolve;
  // What CreateSynchronizeReferenceResolver hands out; empty at first.
  sgutil::TMngPointer<ure::ISynchronizeReferenceResolver> resolver;
  // The dated texts of a day (year, month, day), and the classification of
  // a document by its number (0 for the others).
  std::map<std::tuple<uint16_t, uint16_t, uint16_t>, std::vector<ure::CDocumentDatedTextReference>>
      datedTexts;
  std::map<int32_t, uint32_t> classifications;

  uint16_t GetLanguage() override { return 0; }
  bool IsAvailable() override { return true; }
  bool Evaluate(const ure::CSearchSettings&, ure::ISearchStrategy&,
                const sgutil::TMngPointer<ure::IQueryCondition>&, ure::IDataFilter&,
                sgutil::TMngPointer<ure::IResultSet>&, ure::ISearchCancelledCallback*) override;
  bool Evaluate(const ure::CSearchSettings&, ure::ISearchStrategy&,
                const sgutil::TMngPointer<ure::IQueryCondition>&,
                sgutil::TMngPointer<ure::IResultSet>&, ure::ISearchCancelledCallback*) override;
  ure::IConditionClauseParser& GetConditionClauseParser(ure::ISearchStrategy&) override;
  bool HasBibleCitationIndex() override { return false; }
  ure::IBibleVerseSet& GetBibleVerseSet() override;
  bool HasWordIndex() override { return false; }
  ure::IWordSet& GetWordSet() override;
  bool HasVisibleWordIndex() override { return false; }
  ure::IWordSet& GetVisibleWordSet() override;
  bool GetVisibleWordNumber(uint32_t, uint32_t&) override { return false; }
  std::u16string GetWordCleanerKind() override { return u""; }
  sgutil::TMngPointer<ure::ISynchronizeReferenceResolver> CreateSynchronizeReferenceResolver()
      override;
  // The document of an id from `documents`.
  bool GetDocumentReference(uint32_t id, ure::CDocumentReference& reference) override {
    const auto it = documents.find(id);
    if (it == documents.end()) return false;
    reference = it->second;
    return true;
  }
  bool GetDocumentID(const ure::CDocumentReference&, uint32_t&) override { return false; }
  bool GetDocumentModificationInfo(const ure::CDocumentReference&,
                                   fenk::CModificationInfo&) override {
    return false;
  }
  bool GetPublicationModificationInfo(int32_t, fenk::CModificationInfo&) override { return false; }
  bool GetLibraryModificationInfo(fenk::CModificationInfo&) override { return false; }
  uint32_t GetDocumentClassification(const ure::CDocumentReference& reference) override {
    const auto it = classifications.find(reference.GetDocument());
    return it == classifications.end() ? 0 : it->second;
  }
  sgutil::TMngPointer<ure::IDocumentClassificationCursor> CreateDocumentClassificationCursor(
      uint32_t) override;
  std::u16string& FormatCitation(std::u16string& text, const ure::CPublicationCitationInfo&,
                                 ure::IPublicationCitationBuilder&,
                                 ure::IPublicationCitationFormatter&, bool,
                                 ure::IPublicationCollectionObjectsProvider*) override {
    return text;
  }
  std::u16string& FormatCitation(std::u16string& text, const ure::CPublicationCitationInfo&,
                                 ure::IPublicationCitationFormatter&, bool,
                                 ure::IPublicationCollectionObjectsProvider*) override {
    return text;
  }
  bool CompleteCitation(ure::IPublicationCitationBuilder&, ure::CPublicationCitationInfo&,
                        ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  bool CompleteCitation(const std::vector<int>&, ure::CPublicationCitationInfo&,
                        ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  bool CompleteCitation(ure::CPublicationCitationInfo&,
                        ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  bool MakeCitation(ure::IPublicationCitationBuilder&,
                    const std::vector<ure::CDocumentTextReference>&, ure::CPublicationCitationInfo&,
                    ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  bool MakeCitation(const std::vector<int>&, const std::vector<ure::CDocumentTextReference>&,
                    ure::CPublicationCitationInfo&,
                    ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  bool MakeCitation(const std::vector<ure::CDocumentTextReference>&, ure::CPublicationCitationInfo&,
                    ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  // References numbered 0 to identifier - 1.
  bool ResolveCitation(const ure::CPublicationCitationInfo& citation,
                       std::vector<ure::CDocumentTextReference>& references, bool,
                       ure::IPublicationCollectionObjectsProvider*) override;
  bool ResolveTextCitation(ure::CDocumentTextCitationInfo&,
                           ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  bool MakeTextCitation(const ure::CDocumentTextReference&, ure::CDocumentTextCitationInfo&,
                        ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  bool ExtractCitations(const char16_t* first, const char16_t* end,
                        std::vector<ure::CPublicationCitationInfo>& citations, bool& stop,
                        int32_t& errorPosition, int32_t& errorLength) override;
  bool ExtractCitations(const fenk::CFENKString& text,
                        std::vector<ure::CPublicationCitationInfo>& citations, bool& stop,
                        int32_t& errorPosition, int32_t& errorLength) override;
  bool GetDatedTextRange(uint16_t&, uint16_t&, uint16_t&, uint16_t&, uint16_t&,
                         uint16_t&) override {
    return false;
  }
  bool GetDatedTextReferences(uint16_t year, uint16_t month, uint16_t day,
                              std::vector<ure::CDocumentDatedTextReference>& references) override {
    const auto it = datedTexts.find({year, month, day});
    if (it == datedTexts.end()) return false;
    references.insert(references.end(), it->second.begin(), it->second.end());
    return true;
  }

  // The texts the parse was asked for, in order.
  const std::vector<fenk::CFENKString>& Parsed() const { return m_parsed; }

 private:
  FAnswer m_answer;
  std::vector<fenk::CFENKString> m_parsed;
};

}  // namespace queryfakes
