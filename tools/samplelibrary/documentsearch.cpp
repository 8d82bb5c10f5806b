#include "samplelibrary/documentsearch.h"

#include <stdexcept>

#include "ure/library/ilibrarian.h"
#include "ure/search/iconditionclauseparser.h"
#include "ure/search/iresultset.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ure/search/searchsettings.h"
#include "uresearch/booleanstrategy.h"

namespace samplelibrary {

namespace {

// The result kind of the documents with hits.
constexpr int32_t kDocumentRows = 5;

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
  if (!librarian.GetConditionClauseParser(strategy).Parse(query, never, condition, assistant) ||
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
  return EvaluateDocuments(librarian, strategy, ParseQuery(librarian, strategy, query), scope);
}

}  // namespace samplelibrary
