#pragma once
// IConditionClauseParser: turns the text of a search query into a query
// condition over one library, and answers questions about query texts. The
// assistant lets a caller accept what the library index does not know.
// Parse errors are thrown as fenk::CParseException (or a class derived from
// it) carrying the position and length of the offending text. A parser is
// used by one thread.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {
class CBibleCitation;
}

namespace ure {

class IQueryCondition;
class ISearchCancelledCallback;

class IConditionClauseParser {
 public:
  // Consulted by the parser when the query names something the index lacks.
  // Each answer true accepts the run (position, length) of the query as a
  // term that finds nothing; false lets the parser report it as an error.
  class IParserAssistant {
   public:
    virtual ~IParserAssistant() = default;
    // A Bible citation whose verses are not indexed.
    virtual bool AcceptUnindexedCitation(const fenk::CFENKString& query, int32_t position,
                                         int32_t length,
                                         const std::vector<fenk::CBibleCitation>& citations,
                                         int32_t& value) = 0;
    // A word missing from the index's word list.
    virtual bool AcceptUnknownWord(const fenk::CFENKString& query, int32_t position, int32_t length,
                                   int32_t& value) = 0;
    // A run of text that cannot be split into indexed words.
    virtual bool Decide(const fenk::CFENKString& query, int32_t position, int32_t length,
                        int32_t& value) = 0;
  };

  virtual ~IConditionClauseParser() = default;

  // The query as the parser reads it; callers pass a typed query through
  // this before parsing.
  virtual fenk::CFENKString NormalizeQuery(const fenk::CFENKString& query) = 0;
  // Replaces the condition with the parsed query; false, leaving it, when
  // the callback reported a cancellation. Throws on a parse error.
  virtual bool Parse(const fenk::CFENKString& query, ISearchCancelledCallback& callback,
                     sgutil::TMngPointer<IQueryCondition>& condition,
                     IParserAssistant& assistant) = 0;
  // As Parse, but a parse error answers false with its position and length.
  virtual bool TryParse(const fenk::CFENKString& query, ISearchCancelledCallback& callback,
                        sgutil::TMngPointer<IQueryCondition>& condition, int32_t& errorPosition,
                        int32_t& errorLength, IParserAssistant& assistant) = 0;
  virtual bool IsValid(const fenk::CFENKString& query, ISearchCancelledCallback& callback,
                       int32_t& errorPosition, int32_t& errorLength,
                       IParserAssistant& assistant) = 0;
  // Whether the first length code units end inside an open phrase.
  virtual bool IsInsidePhrase(const fenk::CFENKString& text, int32_t length) = 0;
  // Whether the text must be quoted to be searched literally.
  virtual bool RequiresQuotes(const fenk::CFENKString& text) = 0;
  virtual bool ContainsWildcard(const fenk::CFENKString& text) = 0;
  // The normalised text with every word-number reference outside phrases
  // replaced by the word.
  virtual fenk::CFENKString ExpandWordIds(const fenk::CFENKString& text) = 0;
};

}  // namespace ure
