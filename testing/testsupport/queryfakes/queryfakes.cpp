/*
 * Answers the calls of a query from values and functions the test supplies, so no library has to
 * be opened. The parser and the librarian each route their two input forms into a single overload,
 * which calls the test's function once per parse and copies its answer to the output parameters.
 * Operations without a script either report nothing found or throw.
 */
#include "queryfakes/queryfakes.h"

#include <optional>
#include <stdexcept>

#include "fenkdocument/stringfilewriter.h"
#include "ure/library/idocumentclassificationcursor.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/isynchronizereferenceresolver.h"

namespace queryfakes {

namespace {

// Being noreturn, it lets the getters below that return references end without a return statement;
// they have no object to refer to.
[[noreturn]] void NotOffered() { throw std::logic_error("not offered by the scripted librarian"); }

}  // namespace

std::string PublicationClueFile(const std::u16string& segmentEnds) {
  // Entry 0 separates the fields of an entry; entry 6 holds the clues of
  // kind 1, one code a field.
  constexpr char16_t kFieldSeparator = 0x0845;
  // Every entry is present but empty, which differs from an absent one (nullopt).
  std::vector<std::optional<std::u16string>> entries(280, std::u16string());
  entries[0] = std::u16string(1, kFieldSeparator);
  std::u16string fields;
  for (char16_t code : segmentEnds) {
    // The separator goes before each code but the first: the codes ";." become ';', 0x0845, '.',
    // and no codes leave the entry empty.
    if (!fields.empty()) fields.push_back(kFieldSeparator);
    fields.push_back(code);
  }
  entries[6] = fields;
  return fenkdocument::StringFile(entries);
}

bool CBibleLacking::FindBookDocument(uint32_t book, uint32_t& document) {
  // Missing books leave gaps instead of shifting the numbers: without book 2, book 3 is still
  // document 2. On false, `document` keeps its old value.
  if (book < 1 || book > 66 || m_missing.count(book) != 0) return false;
  document = book - 1;
  return true;
}

bool CCountingCallback::IsCancelled() {
  // Counted before the comparison, so a limit of 3 answers false twice and true from the third
  // question on.
  ++m_questions;
  return m_cancelFrom != 0 && m_questions >= m_cancelFrom;
}

int CScriptedCitationParser::Parse(const char16_t* begin, const char16_t* end, bool& failed,
                                   int& errorStart, int& errorEnd, int& lastEnd,
                                   fenk::IBibleCitationParserHandler* handler) {
  const SParserAnswer answer = m_answer(begin, end);
  failed = answer.failed;
  // Without a failure the caller's error positions stay as they were.
  if (answer.failed) {
    errorStart = answer.errorStart;
    errorEnd = answer.errorEnd;
  }
  lastEnd = answer.lastEnd;
  // Citations are delivered even when the answer is marked failed or its result is not 0; a null
  // handler just drops them.
  if (handler != nullptr) {
    for (const fenk::CBibleCitation& c : answer.citations) {
      handler->AddCitation(c.IsRange(), c.GetBook(), c.GetStartChapter(), c.GetStartVerse(),
                           c.GetEndChapter(), c.GetEndVerse());
    }
  }
  return answer.result;
}

int CScriptedCitationParser::ParseString(const fenk::CFENKString& text, bool& failed,
                                         int& errorStart, int& errorEnd, int& lastEnd,
                                         fenk::IBibleCitationParserHandler* handler) {
  return Parse(text.data(), text.data() + text.size(), failed, errorStart, errorEnd, lastEnd,
               handler);
}

bool CScriptedLibrarian::Evaluate(const ure::CSearchSettings&, ure::ISearchStrategy&,
                                  const sgutil::TMngPointer<ure::IQueryCondition>&,
                                  ure::IDataFilter&, sgutil::TMngPointer<ure::IResultSet>&,
                                  ure::ISearchCancelledCallback*) {
  return false;
}

bool CScriptedLibrarian::Evaluate(const ure::CSearchSettings&, ure::ISearchStrategy&,
                                  const sgutil::TMngPointer<ure::IQueryCondition>&,
                                  sgutil::TMngPointer<ure::IResultSet>&,
                                  ure::ISearchCancelledCallback*) {
  return false;
}

ure::IConditionClauseParser& CScriptedLibrarian::GetConditionClauseParser(ure::ISearchStrategy&) {
  NotOffered();
}
ure::IBibleVerseSet& CScriptedLibrarian::GetBibleVerseSet() { NotOffered(); }
ure::IWordSet& CScriptedLibrarian::GetWordSet() { NotOffered(); }
ure::IWordSet& CScriptedLibrarian::GetVisibleWordSet() { NotOffered(); }

sgutil::TMngPointer<ure::ISynchronizeReferenceResolver>
CScriptedLibrarian::CreateSynchronizeReferenceResolver() {
  return resolver;
}

sgutil::TMngPointer<ure::IDocumentClassificationCursor>
CScriptedLibrarian::CreateDocumentClassificationCursor(uint32_t) {
  return {};
}

bool CScriptedLibrarian::ResolveCitation(const ure::CPublicationCitationInfo& citation,
                                         std::vector<ure::CDocumentTextReference>& references, bool,
                                         ure::IPublicationCollectionObjectsProvider*) {
  // The test's function replaces the identifier rule entirely, return value included.
  if (resolve) return resolve(citation, references);
  // References are appended, not replaced. Identifier 3 adds documents 0, 1 and 2 and returns
  // true; 0 or a negative one adds none and returns false.
  for (int32_t i = 0; i < citation.GetIdentifier(); ++i) {
    references.emplace_back(i, 0, -1, -1);
  }
  return citation.GetIdentifier() > 0;
}

bool CScriptedLibrarian::ExtractCitations(const char16_t* first, const char16_t* end,
                                          std::vector<ure::CPublicationCitationInfo>& citations,
                                          bool& stop, int32_t& errorPosition,
                                          int32_t& errorLength) {
  // Going through the string form records this text in m_parsed too.
  return ExtractCitations(fenk::CFENKString(first, end), citations, stop, errorPosition,
                          errorLength);
}

bool CScriptedLibrarian::ExtractCitations(const fenk::CFENKString& text,
                                          std::vector<ure::CPublicationCitationInfo>& citations,
                                          bool& stop, int32_t& errorPosition,
                                          int32_t& errorLength) {
  // Recorded before the script runs, so the text is listed even if the script throws.
  m_parsed.push_back(text);
  SLibrarianAnswer answer = m_answer(text);
  citations.insert(citations.end(), answer.citations.begin(), answer.citations.end());
  stop = answer.stop;
  // Written on every call, also when `stop` is false; the length is always 0.
  errorPosition = answer.stopPosition;
  errorLength = 0;
  return answer.result;
}

}  // namespace queryfakes
