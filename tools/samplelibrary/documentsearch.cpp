/*
 * Runs a query against a library through its librarian and copies the result rows into standard
 * containers. ParseQuery turns the text into a condition, and the evaluating functions put that
 * condition into a CSearchSettings, pass it on with the strategy, then walk the result set from
 * Rewind to IsAtEnd. The overloads that take query text create one strategy and use it for both
 * steps. EvaluateDocuments throws when the evaluation fails, while the paragraph and range
 * searches return an empty answer.
 */
#include "samplelibrary/documentsearch.h"

#include <stdexcept>

#include "ure/library/ilibrarian.h"
#include "ure/search/iconditionclauseparser.h"
#include "ure/search/iresultset.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ure/search/searchsettings.h"
#include "uresearch/booleanconditionclause.h"
#include "uresearch/booleanstrategy.h"
#include "uresearch/occurrenceutil.h"

namespace samplelibrary {

namespace {

// The result kinds of the documents with hits and of the hit ranges in a
// document.
constexpr int32_t kDocumentRows = 5;
constexpr int32_t kTextRanges = 8;

class CNeverCancelled final : public ure::ISearchCancelledCallback {
 public:
  bool IsCancelled() override { return false; }
};

// Takes no unknown word and no unindexed citation.
class CStrictAssistant final : public ure::IConditionClauseParser::IParserAssistant {
 public:
  bool AcceptUnindexedCitation(const fenk::CFENKString&, int32_t, int32_t,
                               const std::vector<fenk::CBibleCitation>&, int32_t&) override {
    return false;
  }
  // Refusing leaves the word unresolved, so the parse fails and ParseQuery throws rather than
  // searching for a query with a word dropped or replaced.
  bool AcceptUnknownWord(const fenk::CFENKString&, int32_t, int32_t, int32_t&) override {
    return false;
  }
  bool Decide(const fenk::CFENKString&, int32_t, int32_t, int32_t&) override { return false; }
};

}  // namespace

sgutil::TMngPointer<ure::IQueryCondition> ParseQuery(ure::ILibrarian& librarian,
                                                     ure::CBooleanStrategy& strategy,
                                                     const fenk::CFENKString& query) {
  CNeverCancelled never;
  CStrictAssistant assistant;
  sgutil::TMngPointer<ure::IQueryCondition> condition;
  // Folded first, as the program folds what the user types.
  ure::IConditionClauseParser& parser = librarian.GetConditionClauseParser(strategy);
  // The null test covers a parse that reports success without giving a condition, so callers
  // receive one that is not null.
  if (!parser.Parse(parser.NormalizeQuery(query), never, condition, assistant) ||
      condition == nullptr) {
    throw std::runtime_error("the query does not parse");
  }
  return condition;
}

DocumentRows EvaluateDocuments(ure::ILibrarian& librarian, ure::CBooleanStrategy& strategy,
                               const sgutil::TMngPointer<ure::IQueryCondition>& condition,
                               int32_t scope) {
  CNeverCancelled never;
  ure::CSearchSettings settings;
  settings.condition = condition;
  settings.resultKind = kDocumentRows;
  settings.scope = scope;
  sgutil::TMngPointer<ure::IResultSet> result;
  if (!librarian.Evaluate(settings, strategy, settings.condition, result, &never) ||
      result == nullptr) {
    throw std::runtime_error("the query was not evaluated");
  }
  DocumentRows rows;
  for (result->Rewind(); !result->IsAtEnd(); result->Next()) {
    // The zeros stand for fields a row does not have, and the loop stops at three so that a longer
    // row cannot write past the array. A row of two fields 4 and 7 becomes (4, 7, 0).
    int32_t values[3] = {0, 0, 0};
    for (uint32_t field = 0; field < result->GetFieldCount() && field < 3; ++field) {
      result->GetField(field, values[field]);
    }
    rows.emplace_back(values[0], values[1], values[2]);
  }
  return rows;
}

DocumentRows SearchDocuments(ure::ILibrarian& librarian, const fenk::CFENKString& query,
                             int32_t scope) {
  ure::CBooleanStrategy strategy;
  // The condition is evaluated with the same strategy whose parser built it, which is why the
  // strategy is a local that outlives both calls.
  return EvaluateDocuments(librarian, strategy, ParseQuery(librarian, strategy, query), scope);
}

SParagraphHits SearchParagraphs(ure::ILibrarian& librarian, const fenk::CFENKString& query,
                                int32_t publication) {
  ure::CBooleanStrategy strategy;
  return SearchParagraphs(librarian, strategy, ParseQuery(librarian, strategy, query), publication);
}

SParagraphHits SearchParagraphs(ure::ILibrarian& librarian, ure::CBooleanStrategy& strategy,
                                const sgutil::TMngPointer<ure::IQueryCondition>& condition,
                                int32_t publication) {
  CNeverCancelled never;
  ure::CSearchSettings settings;
  settings.condition = condition;
  // Borrowed from settings.condition, which keeps the clause alive to the end of the function. The
  // clause is checked before the search because the second half reads occurrences from its
  // expression; a null condition fails the cast and throws as well.
  const auto* clause = dynamic_cast<ure::CBooleanConditionClause*>(settings.condition.Get());
  if (clause == nullptr || !clause->HasExpression()) {
    throw std::runtime_error("the query is no expression");
  }
  settings.resultKind = kDocumentRows;
  settings.scope = ure::kParagraphScope;
  SParagraphHits hits;
  sgutil::TMngPointer<ure::IResultSet> result;
  // Nothing found answers false; the callback never cancels.
  if (!librarian.Evaluate(settings, strategy, settings.condition, result, &never) ||
      result == nullptr) {
    return hits;
  }
  for (result->Rewind(); !result->IsAtEnd(); result->Next()) {
    // A field that is not filled in stays -1 and so matches no real publication number.
    int32_t found = -1;
    int32_t document = -1;
    result->GetField(0, found);
    result->GetField(1, document);
    // The settings name no publication here, so rows of other publications can arrive and are
    // dropped. The set also merges rows that repeat a document.
    if (found == publication) hits.documents.insert(document);
  }
  // The search left the tree at paragraph scope; its matched occurrences
  // in a document lie in the paragraphs where the query holds.
  ure::IExpression& expression = *clause->GetExpression();
  for (const int32_t document : hits.documents) {
    // Position zero throughout, so the lookup starts at the beginning of this document.
    const ure::COccurrence start{
        static_cast<uint32_t>(publication), static_cast<uint32_t>(document), 0, 0, 0, 0, 0, 0};
    ure::COccurrence out;
    int32_t count = 0;
    ure::COccurrenceList list;
    // A document without matched occurrences stays in hits.documents but adds no paragraph, so the
    // two sets need not cover the same documents.
    if (!expression.FindFirstDocumentOccurrences(start, true, out, count, list)) continue;
    ure::COccurrence occurrence;
    while (list.TakeFirst(occurrence)) {
      // Keeps a paragraph from being filed under the wrong document should the list reach beyond
      // it. Several occurrences in one paragraph collapse in the set: three in paragraph 4 of
      // document 7 leave the single pair (7, 4).
      if (occurrence.publication == start.publication && occurrence.document == start.document) {
        hits.paragraphs.emplace(document, static_cast<int32_t>(occurrence.paragraph));
      }
    }
  }
  return hits;
}

TextRanges SearchTextRanges(ure::ILibrarian& librarian, ure::CBooleanStrategy& strategy,
                            const sgutil::TMngPointer<ure::IQueryCondition>& condition,
                            int32_t publication, int32_t document) {
  CNeverCancelled never;
  ure::CSearchSettings settings;
  settings.condition = condition;
  settings.resultKind = kTextRanges;
  settings.scope = ure::kParagraphScope;
  // Publication and document narrow the search itself, so the rows below need no filtering as they
  // do in SearchParagraphs.
  settings.publication = publication;
  settings.document = document;
  TextRanges ranges;
  sgutil::TMngPointer<ure::IResultSet> result;
  if (!librarian.Evaluate(settings, strategy, settings.condition, result, &never) ||
      result == nullptr) {
    return ranges;
  }
  for (result->Rewind(); !result->IsAtEnd(); result->Next()) {
    int32_t start = -1;
    int32_t length = -1;
    // Rows of this result kind carry the range in fields 2 and 3. The multiset orders the ranges
    // by start and then length, whatever order the rows come in.
    result->GetField(2, start);
    result->GetField(3, length);
    ranges.emplace(start, length);
  }
  return ranges;
}

}  // namespace samplelibrary
