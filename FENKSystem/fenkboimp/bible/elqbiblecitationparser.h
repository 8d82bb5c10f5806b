#pragma once
// CELQBibleCitationParser: finds Bible citations of the "ELQ" Bible written
// in one language ("Book 3:3,4,5; 7": a book name, chapter and verse
// references, verse lists, ranges, and further citations after the
// citation separator). The language decides which names, separators and
// digits count (CELQBibleCitationValidator); the grammar and the lexer are
// the engine's (fenkboimp/internal/citationparserengine.h).
//
// A parser is immutable once made. Every parse runs on state of its own,
// so one parser may serve several threads at once, and a handler may start
// another parse.

#include <cstdint>

#include "fenkboimp/bible/elqbiblecitationvalidator.h"
#include "fenkboimp/bible/ibiblecitationparser.h"
#include "sgutil/core/mngpointer.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class CELQBibleCitationParser : public IBibleCitationParser {
 public:
  // A parser for the language in the default FENK session.
  static sgutil::TMngPointer<IBibleCitationParser> Create(uint16_t language);
  // Throws what the validator's construction throws.
  CELQBibleCitationParser(sgutil::CSession* session, uint16_t language);

  int Parse(const char16_t* begin, const char16_t* end, bool& failed, int& errorStart,
            int& errorEnd, int& lastEnd, IBibleCitationParserHandler* handler) override;
  int ParseString(const CFENKString& text, bool& failed, int& errorStart, int& errorEnd,
                  int& lastEnd, IBibleCitationParserHandler* handler) override;

 private:
  CELQBibleCitationValidator m_validator;
};

}  // namespace fenk
