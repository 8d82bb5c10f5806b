#pragma once
// A typed query run over a library through its librarian with the boolean
// search strategy, answered per document: how the sample library's test and
// its builder's check search the library as the program will.

#include <cstdint>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/search/iquerycondition.h"

namespace ure {
class CBooleanStrategy;
class ILibrarian;
}  // namespace ure

namespace samplelibrary {

// (publication, document, hits) of each document with hits, in order.
using DocumentRows = std::vector<std::tuple<int32_t, int32_t, int32_t>>;

// The typed query read by the strategy's parser for the librarian's library.
// Throws std::runtime_error when it does not parse (an unknown word among
// them).
sgutil::TMngPointer<ure::IQueryCondition> ParseQuery(ure::ILibrarian& librarian,
                                                     ure::CBooleanStrategy& strategy,
                                                     const fenk::CFENKString& query);

// The documents with hits of a parsed query. The operators join words
// within one unit of the scope (the search's scope numbers: 1 a document, 3 a
// paragraph, which in the sample library is a verse). Throws
// std::runtime_error when the query is not evaluated.
DocumentRows EvaluateDocuments(ure::ILibrarian& librarian, ure::CBooleanStrategy& strategy,
                               const sgutil::TMngPointer<ure::IQueryCondition>& condition,
                               int32_t scope = 1);

// Both of the above with a strategy of its own.
DocumentRows SearchDocuments(ure::ILibrarian& librarian, const fenk::CFENKString& query,
                             int32_t scope = 1);

// The paragraphs of one publication in which a query holds, searched with
// paragraph scope: the documents with hits as the search answers them, and
// the paragraphs of the occurrences it matches in each of those documents.
struct SParagraphHits {
  std::set<int32_t> documents;
  // (document, paragraph).
  std::set<std::pair<int32_t, int32_t>> paragraphs;
};
// Throws std::runtime_error when the query does not parse or is a lone
// word number or verse rather than an expression.
SParagraphHits SearchParagraphs(ure::ILibrarian& librarian, const fenk::CFENKString& query,
                                int32_t publication);
// The same with the strategy and the condition it parsed.
SParagraphHits SearchParagraphs(ure::ILibrarian& librarian, ure::CBooleanStrategy& strategy,
                                const sgutil::TMngPointer<ure::IQueryCondition>& condition,
                                int32_t publication);

// The hit ranges the search answers inside one document of a publication
// (its result of text ranges), each (text start, text length) in bytes of
// the document's text, at paragraph scope, each as often as the search gives it.
using TextRanges = std::multiset<std::pair<int32_t, int32_t>>;
TextRanges SearchTextRanges(ure::ILibrarian& librarian, ure::CBooleanStrategy& strategy,
                            const sgutil::TMngPointer<ure::IQueryCondition>& condition,
                            int32_t publication, int32_t document);

}  // namespace samplelibrary
