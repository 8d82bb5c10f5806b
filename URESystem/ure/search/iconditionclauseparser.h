#pragma once
// IConditionClauseParser: turns the text of a search query into a query
// condition. Its parsing operations come with the clause parser; what is
// declared here is the assistant through which a caller lets the parser
// accept what the library index does not know.

#include <cstdint>
#include <vector>

#include "fenkbase/fenkstring.h"

namespace fenk {
class CBibleCitation;
}

namespace ure {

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
    virtual bool AcceptUnknownWord(const fenk::CFENKString& query, int32_t position,
                                   int32_t length, int32_t& value) = 0;
    // A run of text that cannot be split into indexed words.
    virtual bool Decide(const fenk::CFENKString& query, int32_t position, int32_t length,
                        int32_t& value) = 0;
  };

  virtual ~IConditionClauseParser() = default;
};

}  // namespace ure
