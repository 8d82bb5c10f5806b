/*
 * Reads what a user typed: as a search condition, as Bible citations or as publication citations.
 * The two extraction functions work alike: they trim a copy of the query, parse at its front, cut
 * off what the parse took or else one word by SkipWord, and repeat until the copy is empty or the
 * callback cancels. Overloads without a Bible citation parser create one and pass it on. The
 * operator set and the system objects are shared between calls, and the latter have to be in place
 * before the first one.
 */
#include "ureapputil/query/researchqueryparseutility.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "fenkbase/parsing/parseexception.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "fenkboimp/bible/elqbiblecitationparser.h"
#include "fenkboimp/bible/ibiblecitationparser.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/search/defaultparserassistant.h"
#include "ure/search/iconditionclauseparser.h"
#include "ure/search/iquerycondition.h"
#include "ure/search/isearchcancelledcallback.h"
#include "uresearch/standardbooleansearchoperatorset.h"

namespace ureapputil {

namespace queryparse {

constexpr char16_t kFallbackListSeparator = 0x0842;
// Control, style and marker codes, which the word skip passes over.
constexpr char16_t kFirstControlCode = 0xFA00;
constexpr char16_t kLastControlCode = 0xFBFF;
// The language's character type and the script's code name of the list
// separator; the script's code name that makes a character an operator.
constexpr int kListSeparatorType = 17;
constexpr int kScriptSeparatorName = 14;
// The operator of this kind (the word-id marker) is no operator character.
constexpr int32_t kExcludedOperatorKind = 4;
constexpr int kPublicationClueKind = 1;

// Collects the citations of one parse.
class CCitationCollector final : public fenk::IBibleCitationParserHandler {
 public:
  // Each number is stored in one byte, so only 0 to 255 comes through unchanged; the longest
  // psalm's verse 176 fits. The leading flag is ignored.
  void AddCitation(bool, int book, int startChapter, int startVerse, int endChapter,
                   int endVerse) override {
    citations.emplace_back(static_cast<uint8_t>(book), static_cast<uint8_t>(startChapter),
                           static_cast<uint8_t>(startVerse), static_cast<uint8_t>(endChapter),
                           static_cast<uint8_t>(endVerse));
  }
  std::vector<fenk::CBibleCitation> citations;
};

fenk::IScriptsInfo& Scripts() { return *fenk::CFENKSystemObjectsProvider::GetScriptsInfo(); }

// The operator set is made once, over the session of the first query.
ure::CStandardBooleanSearchOperatorSet& OperatorSet() {
  static ure::CStandardBooleanSearchOperatorSet operators;
  return operators;
}

// The number of codes of the character at the position; the last character
// runs to the text's end even without a character end.
size_t CharacterLength(fenk::IScriptsInfo& scripts, const fenk::CFENKString& text,
                       size_t position) {
  const size_t rest = text.size() - position;
  const uint32_t length =
      scripts.GetFirstCharacterLength(text.data() + position, static_cast<uint32_t>(rest));
  // The fallback to the rest keeps each step inside the text and at least one code long, on which
  // the loops of SkipWord depend.
  return length == 0 || length > rest ? rest : length;
}

bool IsControlCode(char16_t code) { return code >= kFirstControlCode && code <= kLastControlCode; }

using CClassTriple = std::tuple<int, uint32_t, bool>;

// Script, character properties and operator flag together: two characters belong to one word only
// when all three agree. The last code of the character decides the first two, so the character
// must not be empty.
CClassTriple ClassOf(fenk::IScriptsInfo& scripts, fenk::ILanguageCharacterInfo& characters,
                     const fenk::CFENKString& character) {
  const char16_t end = character.back();
  // Characters without a script share one class, so SkipWord takes a run of them as one word, and
  // the operator test is not made.
  if (!scripts.HasScript(end)) return {-1, 0, false};
  return {scripts.GetScriptOfCode(end), characters.GetCharacterProperties(end),
          CResearchQueryParseUtility::IsSearchOperatorText(character)};
}

// Removes a word from the front of the text: its first character, the
// following characters of the same class, then control codes. Removes at
// least one code of a non-empty text; answers the number removed.
size_t SkipWord(fenk::CFENKString& text, uint16_t language) {
  if (text.empty()) return 0;
  fenk::IScriptsInfo& scripts = Scripts();
  fenk::ILanguageCharacterInfo& characters =
      *fenk::CFENKSystemObjectsProvider::GetLanguageCharacterInfo(language);
  size_t length = CharacterLength(scripts, text, 0);
  const CClassTriple first = ClassOf(scripts, characters, text.substr(0, length));
  size_t position = length;
  while (position < text.size()) {
    length = CharacterLength(scripts, text, position);
    if (ClassOf(scripts, characters, text.substr(position, length)) != first) break;
    position += length;
  }
  // Control codes go with the word before them. For three letters of one class, two control codes
  // and a blank of another class, the call removes five codes and leaves the blank for the next
  // one.
  while (position < text.size()) {
    length = CharacterLength(scripts, text, position);
    if (!IsControlCode(text[position + length - 1])) break;
    position += length;
  }
  text.erase(0, position);
  return position;
}

// The codes that end a publication citation segment: those of the
// language's publication clues of kind 1, without control codes.
std::set<char16_t> ClueCodes(uint16_t language) {
  fenk::CPubCluesInfo clues(language);
  std::set<char16_t> codes;
  const uint32_t count = clues.GetClueFieldCount(kPublicationClueKind);
  for (uint32_t i = 0; i < count; ++i) {
    fenk::CFENKString field;
    clues.GetClueField(field, kPublicationClueKind, i);
    for (char16_t code : field) {
      // The cut is at the lower bound alone, so codes above kLastControlCode are left out as well.
      if (code < kFirstControlCode) codes.insert(code);
    }
  }
  return codes;
}

// The index of the first clue code, or the text's size without one. A text that starts with a clue
// gives 0 and thus an empty segment.
size_t SegmentEnd(const fenk::CFENKString& text, const std::set<char16_t>& clues) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (clues.count(text[i]) != 0) return i;
  }
  return text.size();
}

void TrimTrailing(fenk::CFENKString& text, char16_t code) {
  while (!text.empty() && text.back() == code) text.pop_back();
}

// The flag, not the text's emptiness, marks the first part: text the caller already had in the
// string gets no separator after it.
void AppendSeparator(fenk::CFENKString& text, bool& first, char16_t separator) {
  if (first) {
    first = false;
    return;
  }
  text.push_back(separator);
  text.push_back(fenk::kRegularSpaceCode);
}

// Turns a parser's signed position into a usable length: for a size of 9, -1 gives 0, 5 stays 5
// and 12 gives 9.
size_t Clamp(int32_t value, size_t size) {
  if (value <= 0) return 0;
  return std::min(static_cast<size_t>(value), size);
}

}  // namespace queryparse

using namespace queryparse;

// The error range is set when the parser names what it refused, and left alone for an empty query
// or when the outer handler takes the exception, so callers preset it. The range counts codes of
// the normalized query, not of the text as typed.
bool CResearchQueryParseUtility::ParseQuery(const fenk::CFENKString& query,
                                            ure::IConditionClauseParser& parser,
                                            ure::ISearchCancelledCallback& callback,
                                            sgutil::TMngPointer<ure::IQueryCondition>& clause,
                                            int32_t& errorStart, int32_t& errorEnd,
                                            std::u16string* reason) {
  if (query.empty()) return false;
  try {
    const fenk::CFENKString normalized = parser.NormalizeQuery(query);
    ure::CDefaultParserAssistant assistant(false);
    try {
      if (parser.Parse(normalized, callback, clause, assistant)) return true;
      // A parser that refuses without its exception still tells the
      // refused range through TryParse.
      int32_t position = 0;
      int32_t length = 0;
      sgutil::TMngPointer<ure::IQueryCondition> refusedClause;
      ure::CDefaultParserAssistant again(false);
      // The second parse uses a clause and an assistant of its own, so it does not write to the
      // caller's clause. Start 4 and length 3 give the range 4 to 7; a negative length gives an
      // empty range at 4.
      if (!parser.TryParse(normalized, callback, refusedClause, position, length, again)) {
        errorStart = position;
        errorEnd = position + std::max(length, 0);
      }
      return false;
    } catch (const fenk::CParseException& refused) {
      // The range selects what is refused; the message says why.
      errorStart = refused.GetStart();
      errorEnd = std::max(refused.GetEnd(), refused.GetStart());
      if (reason != nullptr) {
        // The parser's own words, without the kind's heading or line ends.
        *reason = refused.sgutil::CException::GetMessage();
        while (!reason->empty() && (reason->back() == u'\r' || reason->back() == u'\n'))
          reason->pop_back();
      }
      return false;
    }
  } catch (...) {
    // A query the parser cannot take is no search; the search bar shows
    // nothing selected.
    return false;
  }
}

// Creates a parser for this one call; loops use the other overload and keep one parser for all
// rounds.
bool CResearchQueryParseUtility::ParseBibleCitationsAt(const char16_t* begin, const char16_t* end,
                                                       uint16_t language, bool& stoppedEarly,
                                                       int32_t& stopPosition,
                                                       int32_t& parserPosition,
                                                       int32_t& lastCitationEnd,
                                                       fenk::CBibleCitationCollection& citations) {
  const auto parser = fenk::CELQBibleCitationParser::Create(language);
  return ParseBibleCitationsAt(*parser, begin, end, stoppedEarly, stopPosition, parserPosition,
                               lastCitationEnd, citations);
}

bool CResearchQueryParseUtility::ParseBibleCitationsAt(fenk::IBibleCitationParser& citationParser,
                                                       const char16_t* begin, const char16_t* end,
                                                       bool& stoppedEarly, int32_t& stopPosition,
                                                       int32_t& parserPosition,
                                                       int32_t& lastCitationEnd,
                                                       fenk::CBibleCitationCollection& citations) {
  // One parse into a scratch list: the collection is touched only when the
  // parse recognised citations.
  CCitationCollector collector;
  bool failed = false;
  int errorStart = 0;
  int errorEnd = 0;
  int lastEnd = 0;
  // Zero is the parser's success. On another answer no output has been written, not even
  // stoppedEarly.
  if (citationParser.Parse(begin, end, failed, errorStart, errorEnd, lastEnd, &collector) != 0) {
    return false;
  }
  stoppedEarly = failed;
  // The three positions are set only for an early stop, so callers read stoppedEarly first and
  // take the whole text otherwise.
  if (failed) {
    stopPosition = errorStart;
    parserPosition = errorEnd;
    lastCitationEnd = lastEnd;
  }
  auto& out = citations.GetCitations();
  out.insert(out.end(), collector.citations.begin(), collector.citations.end());
  return true;
}

bool CResearchQueryParseUtility::ExtractBibleCitations(ure::IBiblePublication& bible,
                                                       const fenk::CFENKString& query,
                                                       uint16_t language,
                                                       ure::ISearchCancelledCallback& callback,
                                                       fenk::CBibleCitationCollection& citations,
                                                       fenk::CFENKString& citationText) {
  fenk::CFENKString working = query;
  working.TrimRight();
  if (working.empty()) return false;
  const auto parser = fenk::CELQBibleCitationParser::Create(language);
  return ExtractBibleCitations(bible, query, language, callback, *parser, citations, citationText);
}

// Gathers citations from anywhere in the query, then drops those of books the Bible lacks. Both
// outputs are added to along the way, so after a cancel they may hold partial results.
bool CResearchQueryParseUtility::ExtractBibleCitations(
    ure::IBiblePublication& bible, const fenk::CFENKString& query, uint16_t language,
    ure::ISearchCancelledCallback& callback, fenk::IBibleCitationParser& citationParser,
    fenk::CBibleCitationCollection& citations, fenk::CFENKString& citationText) {
  fenk::CFENKString working = query;
  working.TrimRight();
  bool found = false;
  if (!working.empty()) {
    const char16_t separator = GetListSeparatorCode(language);
    bool first = true;
    while (!working.empty()) {
      if (callback.IsCancelled()) break;
      fenk::CBibleCitationCollection pass;
      bool stopped = false;
      int32_t stop = 0;
      int32_t parserPosition = 0;
      int32_t lastEnd = 0;
      if (ParseBibleCitationsAt(citationParser, working.data(), working.data() + working.size(),
                                stopped, stop, parserPosition, lastEnd, pass)) {
        // Two ends are used: text is copied up to the last citation's end but cut off up to the
        // stop. With a stop of 10 and a last end of 8, 8 codes are shown and 10 removed.
        const size_t consumed = stopped ? Clamp(stop, working.size()) : working.size();
        // A parse that recognises citations but takes no text would leave
        // the loop where it is: the word skip moves on instead.
        if (consumed > 0) {
          const size_t textEnd = stopped ? Clamp(lastEnd, working.size()) : working.size();
          auto& out = citations.GetCitations();
          out.insert(out.end(), pass.GetCitations().begin(), pass.GetCitations().end());
          found = true;
          AppendSeparator(citationText, first, separator);
          citationText.append(working, 0, textEnd);
          working.erase(0, consumed);
          // Blanks first, then the separator: with ";" as separator, "5:3; " becomes "5:3;" and
          // then "5:3". The other way round the separator would stay and the next round would add
          // a second one.
          TrimTrailing(citationText, fenk::kRegularSpaceCode);
          TrimTrailing(citationText, separator);
          continue;
        }
      }
      // At least one code goes, so the loop ends even for text without a citation.
      SkipWord(working, language);
    }
  }
  if (callback.IsCancelled()) return false;
  if (!found) return false;

  auto& list = citations.GetCitations();
  const size_t before = list.size();
  // The filter runs over the whole collection, including citations the caller had put in before.
  // Only the book's presence counts; the document number is not used.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&bible](const fenk::CBibleCitation& citation) {
                              uint32_t document = 0;
                              return !bible.FindBookDocument(citation.GetBook(), document);
                            }),
             list.end());
  if (list.empty()) {
    citationText.clear();
    return false;
  }
  // With nothing dropped the words as typed stay. Otherwise they would name missing books, so the
  // text is written anew from the remaining citations: of three with one dropped, two are
  // formatted.
  if (list.size() != before) {
    const auto formatter = fenk::CreateELQBibleCitationFormatter(language, 2, false, false);
    fenk::CFENKString text;
    citations.Format(text, *formatter);
    citationText = text;
  }
  return true;
}

// True only when the parser takes the text to its end. Nothing is trimmed here, so blanks around
// the citation reach the parser.
bool CResearchQueryParseUtility::IsBibleCitationText(const fenk::CFENKString& text,
                                                     uint16_t language) {
  fenk::CBibleCitationCollection scratch;
  bool stopped = false;
  int32_t stop = 0;
  int32_t parserPosition = 0;
  int32_t lastEnd = 0;
  return ParseBibleCitationsAt(text.data(), text.data() + text.size(), language, stopped, stop,
                               parserPosition, lastEnd, scratch) &&
         !stopped;
}

bool CResearchQueryParseUtility::IsOutsideLeadingBibleCitation(const fenk::CFENKString& text,
                                                               int32_t position,
                                                               uint16_t language) {
  const auto parser = fenk::CELQBibleCitationParser::Create(language);
  return IsOutsideLeadingBibleCitation(*parser, text, position);
}

// Whether the position lies at or after the end of a Bible citation that starts the text: with an
// end at 9, 8 is inside and 9 outside. Without such a citation each position is outside.
bool CResearchQueryParseUtility::IsOutsideLeadingBibleCitation(
    fenk::IBibleCitationParser& citationParser, const fenk::CFENKString& text, int32_t position) {
  bool failed = false;
  int errorStart = 0;
  int errorEnd = 0;
  int lastEnd = 0;
  if (citationParser.ParseString(text, failed, errorStart, errorEnd, lastEnd, nullptr) != 0) {
    return true;
  }
  const int64_t citationEnd = failed ? errorStart : static_cast<int64_t>(text.size());
  return position >= citationEnd;
}

bool CResearchQueryParseUtility::ExtractPublicationCitations(
    const fenk::CFENKString& query, uint16_t language, ure::ISearchCancelledCallback& callback,
    ure::ILibrarian& librarian, CPublicationCitationItemList& items,
    fenk::CFENKString& citationText) {
  fenk::CFENKString working = query;
  working.TrimRight();
  if (working.empty()) return false;
  const auto parser = fenk::CELQBibleCitationParser::Create(language);
  return ExtractPublicationCitations(query, language, callback, librarian, *parser, items,
                                     citationText);
}

// Works segment by segment between the clue codes, so one librarian call does not see text across
// a clue. As in the Bible version, the outputs can be partly filled after a cancel.
bool CResearchQueryParseUtility::ExtractPublicationCitations(
    const fenk::CFENKString& query, uint16_t language, ure::ISearchCancelledCallback& callback,
    ure::ILibrarian& librarian, fenk::IBibleCitationParser& citationParser,
    CPublicationCitationItemList& items, fenk::CFENKString& citationText) {
  fenk::CFENKString working = query;
  working.TrimRight();
  bool found = false;
  if (!working.empty()) {
    const char16_t separator = GetListSeparatorCode(language);
    const std::set<char16_t> clues = ClueCodes(language);
    bool first = true;
    while (!working.empty()) {
      if (callback.IsCancelled()) break;
      const fenk::CFENKString segment = working.substr(0, SegmentEnd(working, clues));
      std::vector<ure::CPublicationCitationInfo> parsed;
      bool stopped = false;
      int32_t stop = 0;
      int32_t errorLength = 0;
      size_t consumed = 0;
      if (librarian.ExtractCitations(segment.data(), segment.data() + segment.size(), parsed,
                                     stopped, stop, errorLength)) {
        consumed = stopped ? Clamp(stop, segment.size()) : segment.size();
        // The librarian's citation is kept only if it reaches at least the end of a Bible citation
        // at the segment's start. With 5 codes taken and a Bible citation of 9, it is dropped as
        // part of the Bible text.
        if (consumed > 0 && !parsed.empty() &&
            IsOutsideLeadingBibleCitation(citationParser, segment,
                                          static_cast<int32_t>(consumed))) {
          CPublicationCitationItem item;
          item.text = segment.substr(0, consumed);
          item.citations = std::move(parsed);
          found = true;
          AppendSeparator(citationText, first, separator);
          citationText += item.text;
          items.push_back(std::move(item));
        }
      }
      // A parse that takes no text would leave the loop where it is.
      if (consumed > 0) {
        working.erase(0, consumed);
      } else {
        // Also the way past a clue code: at a clue the segment is empty, nothing is consumed and
        // the word skip removes it.
        SkipWord(working, language);
      }
    }
  }
  if (callback.IsCancelled()) return false;
  return found;
}

// Every segment must be read to its end; one that fails or stops early makes the whole text no
// citation.
bool CResearchQueryParseUtility::IsPublicationCitationText(const fenk::CFENKString& text,
                                                           ure::ILibrarian& librarian,
                                                           uint16_t language) {
  fenk::CFENKString working = text;
  working.TrimWhiteSpace();
  if (working.empty()) return false;
  const std::set<char16_t> clues = ClueCodes(language);
  while (!working.empty()) {
    const size_t end = SegmentEnd(working, clues);
    fenk::CFENKString segment = working.substr(0, end);
    segment.TrimWhiteSpace();
    std::vector<ure::CPublicationCitationInfo> parsed;
    bool stopped = false;
    int32_t stop = 0;
    int32_t errorLength = 0;
    if (!librarian.ExtractCitations(segment, parsed, stopped, stop, errorLength) || stopped) {
      return false;
    }
    // The clue goes with its segment: a clue at 8 in 20 codes removes 9. In the last segment end
    // equals the size, and the minimum keeps the count at it.
    working.erase(0, std::min(end + 1, working.size()));
  }
  return true;
}

// Asks the language's characters first, then its script, then takes the fixed code, so the result
// is never 0. A code of 0 from a source counts as none.
char16_t CResearchQueryParseUtility::GetListSeparatorCode(uint16_t language) {
  fenk::ILanguageCharacterInfo* characters =
      fenk::CFENKSystemObjectsProvider::GetLanguageCharacterInfo(language);
  if (characters != nullptr && characters->GetCharacterOfTypeCount(kListSeparatorType) > 0) {
    const char16_t code = characters->GetFirstCharacterOfType(kListSeparatorType);
    if (code != 0) return code;
  }
  const auto languageObject =
      fenk::CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguage(language);
  if (languageObject != nullptr) {
    const auto script = Scripts().GetScript(languageObject->GetScript());
    if (script != nullptr && script->HasCodeName(kScriptSeparatorName, true)) {
      const char16_t code = script->GetCodeOfName(kScriptSeparatorName, true);
      if (code != 0) return code;
    }
  }
  return kFallbackListSeparator;
}

// Compares the whole text with each operator, so callers test one character at a time; the
// separator test looks at the last code only.
bool CResearchQueryParseUtility::IsSearchOperatorText(const fenk::CFENKString& text) {
  if (text.empty()) return false;
  if (Scripts().IsCodeMappedTo(text.back(), static_cast<char16_t>(kScriptSeparatorName))) {
    return true;
  }
  ure::CStandardBooleanSearchOperatorSet& operators = OperatorSet();
  const uint32_t count = operators.GetCount();
  fenk::CFENKString operatorText;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t kind = 0;
    bool singleBlank = false;
    operators.GetOperator(operatorText, i, kind, singleBlank);
    if (kind != kExcludedOperatorKind && operatorText == text) return true;
  }
  return false;
}

uint32_t CPublicationCitationItemList::CountReferences(ure::ILibrary& library) const {
  ure::ILibrarian* librarian = library.GetLibrarian();
  return librarian == nullptr ? 0 : CountReferences(*librarian);
}

// Adds up list sizes without looking for duplicates: two citations that resolve to the same place
// count twice. A citation that resolves to nothing adds 0.
uint32_t CPublicationCitationItemList::CountReferences(ure::ILibrarian& librarian) const {
  uint32_t count = 0;
  for (const CPublicationCitationItem& item : *this) {
    for (const ure::CPublicationCitationInfo& citation : item.citations) {
      std::vector<ure::CDocumentTextReference> references;
      librarian.ResolveCitation(citation, references, true, nullptr);
      count += static_cast<uint32_t>(references.size());
    }
  }
  return count;
}

}  // namespace ureapputil
