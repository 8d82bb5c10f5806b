/*
 * Joins the shared citation engine to a validator for one language. Both parse methods end in the
 * engine's ParseCitations, which receives the validator, the text bounds, the caller's error
 * variables and the handler; this class adds no grammar of its own.
 */
#include "fenkboimp/bible/elqbiblecitationparser.h"

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/internal/citationparserengine.h"

namespace fenk {

sgutil::TMngPointer<IBibleCitationParser> CELQBibleCitationParser::Create(uint16_t language) {
  return sgutil::TMngPointer<IBibleCitationParser>(
      new CELQBibleCitationParser(CFENKSystemObjectsProvider::GetDefaultSession(), language));
}

CELQBibleCitationParser::CELQBibleCitationParser(sgutil::CSession* session, uint16_t language)
    : m_validator(session, language) {}

int CELQBibleCitationParser::Parse(const char16_t* begin, const char16_t* end, bool& failed,
                                   int& errorStart, int& errorEnd, int& lastEnd,
                                   IBibleCitationParserHandler* handler) {
  return internal::ParseCitations(m_validator, begin, end, failed, errorStart, errorEnd, lastEnd,
                                  handler);
}

int CELQBibleCitationParser::ParseString(const CFENKString& text, bool& failed, int& errorStart,
                                         int& errorEnd, int& lastEnd,
                                         IBibleCitationParserHandler* handler) {
  // The end is one past the last code and comes from the string's size, so a zero code inside the
  // text does not cut it short, and an empty text gives equal bounds.
  return Parse(text.data(), text.data() + text.size(), failed, errorStart, errorEnd, lastEnd,
               handler);
}

}  // namespace fenk
