#pragma once
// CDefaultParserAssistant: the assistant of a plain search, which accepts no
// unknown word and no unindexed citation. Unless it is made strict, it lets
// a run of text that the index cannot split pass as a term that finds
// nothing; a strict assistant refuses that too.

#include "ure/search/iconditionclauseparser.h"

namespace ure {

class CDefaultParserAssistant : public IConditionClauseParser::IParserAssistant {
 public:
  explicit CDefaultParserAssistant(bool strict = false) : m_strict(strict) {}

  // Both set the value to 0 and refuse.
  bool AcceptUnindexedCitation(const fenk::CFENKString& query, int32_t position, int32_t length,
                               const std::vector<fenk::CBibleCitation>& citations,
                               int32_t& value) override;
  bool AcceptUnknownWord(const fenk::CFENKString& query, int32_t position, int32_t length,
                         int32_t& value) override;
  // Accepts with the value 2 unless strict; a strict assistant sets 0 and
  // refuses.
  bool Decide(const fenk::CFENKString& query, int32_t position, int32_t length,
              int32_t& value) override;

 private:
  bool m_strict;
};

}  // namespace ure
