#include "fenkboimp/internal/citationparserengine.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk::internal {

namespace {

// The grammar (start symbol Citations):
//
//    1 Citations -> List CIT-SEP
//    2 Citations -> List
//    3 List      -> Group                       append the group to the result
//    4 List      -> List CIT-SEP Group          append the group to the result
//    5 Group     -> BOOK Items
//    6 Group     -> Items
//    7 Items     -> Item
//    8 Items     -> Items LIST-SEP Item
//    9 Item      -> Ref
//   10 Item      -> Ref RANGE-SEP Ref
//   11 Ref       -> NUMBER
//   12 Ref       -> NUMBER CV-SEP NUMBER
//
// Its LALR(1) automaton follows, with the default reductions of a
// yacc-style generator: a state that reduces at all reduces whenever the
// lookahead has no shift, without looking at it, and a state that only
// reduces does not even read one. A syntax error is therefore found only in
// the states without a default (0, 1, 4, 11, 12, 13), after every complete
// item, group and list before the offending token has been reduced and its
// groups appended to the result; the groups that survive an error depend
// on exactly these defaults.

enum ENonterminal { kCitations, kList, kGroup, kItems, kItem, kRef, kNonterminalCount };

struct SRule {
  ENonterminal lhs;
  int length;
};

constexpr std::array<SRule, 13> kRules = {{
    {kCitations, 0},  // unused: rules count from 1
    {kCitations, 2},
    {kCitations, 1},
    {kList, 1},
    {kList, 3},
    {kGroup, 2},
    {kGroup, 1},
    {kItems, 1},
    {kItems, 3},
    {kItem, 1},
    {kItem, 3},
    {kRef, 1},
    {kRef, 3},
}};

struct SShift {
  int token;
  int state;
};

constexpr int kNoRule = 0;
constexpr int kAcceptState = -1;

struct SState {
  std::array<SShift, 2> shifts;
  int shiftCount;
  // The default reduction; kNoRule: any token without a shift is an error.
  int defaultRule;
};

constexpr std::array<SState, 18> kStates = {{
    /* 0 */ {{{{kCitationBook, 4}, {kCitationNumber, 8}}}, 2, kNoRule},
    /* 1 */ {{{{kCitationEndOfInput, kAcceptState}, {}}}, 1, kNoRule},
    /* 2 */ {{{{kCitationSeparatorToken, 9}, {}}}, 1, 2},
    /* 3 */ {{}, 0, 3},
    /* 4 */ {{{{kCitationNumber, 8}, {}}}, 1, kNoRule},
    /* 5 */ {{{{kCitationListSeparator, 11}, {}}}, 1, 6},
    /* 6 */ {{}, 0, 7},
    /* 7 */ {{{{kCitationRangeSeparator, 12}, {}}}, 1, 9},
    /* 8 */ {{{{kCitationChapterVerseSeparator, 13}, {}}}, 1, 11},
    /* 9 */ {{{{kCitationBook, 4}, {kCitationNumber, 8}}}, 2, 1},
    /* 10 */ {{{{kCitationListSeparator, 11}, {}}}, 1, 5},
    /* 11 */ {{{{kCitationNumber, 8}, {}}}, 1, kNoRule},
    /* 12 */ {{{{kCitationNumber, 8}, {}}}, 1, kNoRule},
    /* 13 */ {{{{kCitationNumber, 17}, {}}}, 1, kNoRule},
    /* 14 */ {{}, 0, 4},
    /* 15 */ {{}, 0, 8},
    /* 16 */ {{}, 0, 10},
    /* 17 */ {{}, 0, 12},
}};

// The state after a reduction to the nonterminal from the state below it;
// -1 where the automaton never goes.
constexpr int kNoGoto = -1;
constexpr std::array<std::array<int, kNonterminalCount>, 18> kGotos = [] {
  std::array<std::array<int, kNonterminalCount>, 18> gotos{};
  for (auto& row : gotos) row.fill(kNoGoto);
  gotos[0] = {1, 2, 3, 5, 6, 7};
  gotos[4][kItems] = 10;
  gotos[4][kItem] = 6;
  gotos[4][kRef] = 7;
  gotos[9][kGroup] = 14;
  gotos[9][kItems] = 5;
  gotos[9][kItem] = 6;
  gotos[9][kRef] = 7;
  gotos[11][kItem] = 15;
  gotos[11][kRef] = 7;
  gotos[12][kRef] = 16;
  return gotos;
}();

// The depth of the state stack at which a parse gives up, as the parser
// generator's fixed stacks did. The grammar's left recursion keeps real
// parses far below it.
constexpr std::size_t kMaxStackDepth = 200;
constexpr int kNoLookahead = -2;

using SValue = std::variant<std::monostate, CitationToken, CitationPart, CitationItem,
                            std::vector<CitationItem>, CitationGroup>;

// The value of one reduction from the values of its right-hand side.
SValue Reduce(int rule, SValue* rhs, CCitationResult& groups) {
  switch (rule) {
    case 3:
      groups.push_back(std::move(std::get<CitationGroup>(rhs[0])));
      return {};
    case 4:
      groups.push_back(std::move(std::get<CitationGroup>(rhs[2])));
      return {};
    case 5: {
      const CitationToken& book = std::get<CitationToken>(rhs[0]);
      return CitationGroup{book.value, book.start, book.end,
                           std::move(std::get<std::vector<CitationItem>>(rhs[1]))};
    }
    case 6: {
      auto& items = std::get<std::vector<CitationItem>>(rhs[0]);
      const int start = items.front().from.first.start;
      return CitationGroup{0, start, start, std::move(items)};
    }
    case 7:
      return std::vector<CitationItem>{std::move(std::get<CitationItem>(rhs[0]))};
    case 8: {
      auto& items = std::get<std::vector<CitationItem>>(rhs[0]);
      items.push_back(std::move(std::get<CitationItem>(rhs[2])));
      return std::move(items);
    }
    case 9: {
      CitationItem item;
      item.from = std::get<CitationPart>(rhs[0]);
      return item;
    }
    case 10: {
      CitationItem item;
      item.isRange = true;
      item.from = std::get<CitationPart>(rhs[0]);
      item.to = std::get<CitationPart>(rhs[2]);
      return item;
    }
    case 11:
      return CitationPart{false, std::get<CitationToken>(rhs[0]), {}};
    case 12:
      return CitationPart{true, std::get<CitationToken>(rhs[0]), std::get<CitationToken>(rhs[2])};
    default:  // 1 and 2 only close the parse
      return {};
  }
}

// Numbers saturate here rather than wrap: no chapter or verse comes near.
constexpr int64_t kLargestNumber = INT_MAX;

const CitationToken& LastToken(const CitationPart& part) {
  return part.hasSecondNumber ? part.second : part.first;
}

}  // namespace

CCitationParserEngine::CCitationParserEngine(IBibleCitationValidator& validator,
                                             const char16_t* begin, const char16_t* end)
    : m_validator(validator),
      m_scripts(*CFENKSystemObjectsProvider::GetScriptsInfo()),
      m_begin(begin),
      m_end(begin == nullptr || end == nullptr || end < begin ? begin
            : end - begin > INT_MAX                           ? begin + INT_MAX
                                                              : end),
      m_cursor(begin),
      m_tokenStart(begin) {}

int CCitationParserEngine::Offset(const char16_t* position) const {
  return static_cast<int>(position - m_begin);
}

// The character at the position ends with its first code that ends a
// character; codes after the text's last character end make one last
// character that ends with the text.
char16_t CCitationParserEngine::GetCharacterCodeAt(const char16_t* position) const {
  for (const char16_t* at = position; at < m_end; ++at) {
    if (m_scripts.IsCharacterEnd(*at)) return *at;
  }
  return m_end[-1];
}

const char16_t* CCitationParserEngine::NextCharacter(const char16_t* position) const {
  for (const char16_t* at = position; at < m_end; ++at) {
    if (m_scripts.IsCharacterEnd(*at)) return at + 1;
  }
  return m_end;
}

const char16_t* CCitationParserEngine::PreviousCharacter(const char16_t* position) const {
  const char16_t* start = position - 1;
  while (start > m_begin && !m_scripts.IsCharacterEnd(start[-1])) --start;
  return start;
}

void CCitationParserEngine::SkipWhiteSpace() {
  while (m_cursor < m_end && m_validator.IsWhiteSpace(GetCharacterCodeAt(m_cursor))) {
    m_cursor = NextCharacter(m_cursor);
  }
}

// The text from the token start to the candidate end as the book names are
// written: without attribute codes, and every run of blanks one regular
// space, so that a name typed with other or more blanks still matches.
CFENKString CCitationParserEngine::BookNameCandidate(const char16_t* candidateEnd) const {
  CFENKString candidate;
  for (const char16_t* at = m_tokenStart; at < candidateEnd; ++at) {
    if (AllFenkAttributes(*at)) continue;
    if (IsWhiteSpaceCode(*at)) {
      if (!candidate.empty() && candidate.back() == kRegularSpaceCode) continue;
      candidate.push_back(kRegularSpaceCode);
    } else {
      candidate.push_back(*at);
    }
  }
  return candidate;
}

// Tries the longest text that may be a book name, then shorter ones, one
// character at a time and never ending in a blank.
bool CCitationParserEngine::ReadBookName(CitationToken& value) {
  const int maxLength = m_validator.GetMaxBookNameLength();
  const char16_t* candidateEnd = m_cursor;
  for (int i = 0; i < maxLength && candidateEnd < m_end; ++i) {
    candidateEnd = NextCharacter(candidateEnd);
  }
  while (candidateEnd > m_cursor) {
    const CFENKString name = BookNameCandidate(candidateEnd);
    int book = m_validator.GetBookNumber(name);
    if (book == 0) {
      CFENKString unified = name;
      UnifyScriptsForLookup(unified);
      if (unified != name) book = m_validator.GetBookNumber(unified);
    }
    if (book != 0) {
      m_cursor = candidateEnd;
      value = {book, Offset(m_tokenStart), Offset(candidateEnd)};
      return true;
    }
    candidateEnd = PreviousCharacter(candidateEnd);
    while (candidateEnd > m_cursor &&
           m_validator.IsWhiteSpace(GetCharacterCodeAt(PreviousCharacter(candidateEnd)))) {
      candidateEnd = PreviousCharacter(candidateEnd);
    }
  }
  return false;
}

bool CCitationParserEngine::DigitFollows() const {
  const char16_t* at = m_cursor;
  while (at < m_end && m_validator.IsWhiteSpace(GetCharacterCodeAt(at))) at = NextCharacter(at);
  return at < m_end && m_validator.IsDigit(GetCharacterCodeAt(at));
}

int CCitationParserEngine::GetDigitValue(char16_t code) const {
  if (!m_scripts.HasScript(code)) return 0;
  int value = 0;
  if (!m_scripts.GetScript(m_scripts.GetScriptOfCode(code))
           ->GetPositionalDigitValue(code, value, true)) {
    return 0;
  }
  return std::max(value, 0);
}

// Digits are read in text order; a right-to-left language writes the least
// significant first.
int CCitationParserEngine::ReadNumber() {
  const bool leastSignificantFirst = m_validator.IsRightToLeft();
  int64_t value = 0;
  int64_t place = 1;
  while (m_cursor < m_end) {
    const char16_t code = GetCharacterCodeAt(m_cursor);
    if (!m_validator.IsDigit(code)) break;
    const int64_t digit = GetDigitValue(code);
    if (!leastSignificantFirst) {
      value = std::min(value * 10 + digit, kLargestNumber);
    } else if (digit != 0) {
      value =
          place > kLargestNumber ? kLargestNumber : std::min(value + digit * place, kLargestNumber);
    }
    place = std::min(place * 10, kLargestNumber + 1);
    m_cursor = NextCharacter(m_cursor);
  }
  return static_cast<int>(value);
}

int CCitationParserEngine::NextToken(CitationToken& value) {
  if (m_cursor >= m_end) return kCitationEndOfInput;
  if (m_bookNameState == 0) {
    m_bookNameState = 1;
    SkipWhiteSpace();
    m_tokenStart = m_cursor;
    if (ReadBookName(value)) return kCitationBook;
  }
  SkipWhiteSpace();
  m_tokenStart = m_cursor;
  if (m_cursor >= m_end) return kCitationOther;

  char16_t code = GetCharacterCodeAt(m_cursor);
  if (m_validator.IsCitationSeparator(code)) {
    m_bookNameState = 0;
    m_cursor = NextCharacter(m_cursor);
    return kCitationSeparatorToken;
  }
  const int separator = m_validator.IsChapterVerseSeparator(code) ? kCitationChapterVerseSeparator
                        : m_validator.IsListSeparator(code)       ? kCitationListSeparator
                        : m_validator.IsRangeSeparator(code)      ? kCitationRangeSeparator
                                                                  : 0;
  if (separator != 0) {
    m_cursor = NextCharacter(m_cursor);
    // A separator counts only before a number; otherwise it starts an
    // OTHER token that ends right after it.
    if (DigitFollows()) return separator;
  } else if (m_validator.IsDigit(code)) {
    const int number = ReadNumber();
    value = {number, Offset(m_tokenStart), Offset(m_cursor)};
    return kCitationNumber;
  }
  const auto endsOther = [this](char16_t c) {
    return m_validator.IsWhiteSpace(c) || m_validator.IsCitationSeparator(c) ||
           m_validator.IsChapterVerseSeparator(c) || m_validator.IsListSeparator(c) ||
           m_validator.IsRangeSeparator(c) || m_validator.IsDigit(c);
  };
  while (m_cursor < m_end && !endsOther(code)) {
    m_cursor = NextCharacter(m_cursor);
    if (m_cursor < m_end) code = GetCharacterCodeAt(m_cursor);
  }
  return kCitationOther;
}

bool CCitationParserEngine::DriveGrammar(CCitationResult& groups) {
  std::vector<int> states{0};
  std::vector<SValue> values(1);
  int lookahead = kNoLookahead;
  CitationToken tokenValue;

  const auto push = [&](int state, SValue value) {
    states.push_back(state);
    values.push_back(std::move(value));
    return states.size() <= kMaxStackDepth;
  };

  for (;;) {
    const SState& state = kStates[states.back()];
    int rule = kNoRule;
    if (state.shiftCount == 0) {
      rule = state.defaultRule;
    } else {
      if (lookahead == kNoLookahead) lookahead = NextToken(tokenValue);
      const SShift* shift =
          std::find_if(state.shifts.begin(), state.shifts.begin() + state.shiftCount,
                       [lookahead](const SShift& s) { return s.token == lookahead; });
      if (shift != state.shifts.begin() + state.shiftCount) {
        if (shift->state == kAcceptState) return true;
        if (!push(shift->state, tokenValue)) return false;
        lookahead = kNoLookahead;
        continue;
      }
      rule = state.defaultRule;
    }
    if (rule == kNoRule) return false;

    const auto length = static_cast<std::size_t>(kRules[rule].length);
    SValue value = Reduce(rule, values.data() + (values.size() - length), groups);
    states.resize(states.size() - length);
    values.resize(values.size() - length);
    const int next = kGotos[states.back()][kRules[rule].lhs];
    if (!push(next, std::move(value))) return false;
  }
}

int CCitationParserEngine::Run(CCitationResult& groups, bool& failed, int& errorStart,
                               int& errorEnd, int& lastEnd) {
  m_cursor = m_begin;
  m_tokenStart = m_begin;
  m_bookNameState = 0;
  failed = false;
  if (!DriveGrammar(groups)) {
    errorStart = Offset(m_tokenStart);
    errorEnd = Offset(m_cursor);
    failed = true;
  }
  if (!groups.empty() && !m_validator.Validate(groups, errorStart, errorEnd)) failed = true;
  if (groups.empty()) {
    lastEnd = 0;
    return 1;
  }
  const CitationGroup& group = groups.back();
  if (group.items.empty()) {
    // Only a validator that empties a group it accepts gets here.
    lastEnd = group.end;
    return 0;
  }
  const CitationItem& last = group.items.back();
  lastEnd = LastToken(last.isRange ? last.to : last.from).end;
  return 0;
}

namespace {

void EmitCitations(const CCitationResult& groups, IBibleCitationParserHandler& handler) {
  int lastBook = 0;
  for (const CitationGroup& group : groups) {
    if (group.book != 0) lastBook = group.book;
    const std::vector<CitationItem>& items = group.items;
    for (std::size_t i = 0; i < items.size();) {
      const CitationItem& first = items[i];
      bool isRange = first.isRange;
      const int startChapter = first.resolvedStartChapter;
      const int startVerse = first.resolvedStartVerse;
      int endChapter = isRange ? first.resolvedEndChapter : startChapter;
      int endVerse = isRange ? first.resolvedEndVerse : startVerse;
      // Items that go on verse by verse in the same chapter join the
      // citation (3, 4, 5 is one range).
      for (++i; i < items.size() && items[i].resolvedStartChapter == endChapter &&
                static_cast<int64_t>(items[i].resolvedStartVerse) == int64_t{endVerse} + 1;
           ++i) {
        const CitationItem& next = items[i];
        endChapter = next.isRange ? next.resolvedEndChapter : next.resolvedStartChapter;
        endVerse = next.isRange ? next.resolvedEndVerse : next.resolvedStartVerse;
        isRange = true;
      }
      handler.AddCitation(isRange, lastBook, startChapter, startVerse, endChapter, endVerse);
    }
  }
}

}  // namespace

int ParseCitations(IBibleCitationValidator& validator, const char16_t* begin, const char16_t* end,
                   bool& failed, int& errorStart, int& errorEnd, int& lastEnd,
                   IBibleCitationParserHandler* handler) {
  CCitationResult groups;
  CCitationParserEngine engine(validator, begin, end);
  const int result = engine.Run(groups, failed, errorStart, errorEnd, lastEnd);
  if (result == 0 && handler != nullptr) EmitCitations(groups, *handler);
  return result;
}

}  // namespace fenk::internal
