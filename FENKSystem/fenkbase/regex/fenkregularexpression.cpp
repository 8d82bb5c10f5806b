/*
 * Matches an expression tree against text by backtracking. Each node's Match consumes its own part
 * and then calls the INextEval it was given for all that follows; a false from there sends the
 * node on to its next choice. Search picks the starting positions and SearchCore runs one attempt
 * at each. Literals read characters through the buffer and pass over hidden or ignorable ones,
 * while anchors test a position without moving. Steps are spent from one budget held by the
 * buffer, and when it runs out an exception unwinds the match and the search reports nothing
 * found.
 */
#include "fenkbase/regex/fenkregularexpression.h"

#include <vector>

#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/regex/fenkregularexpressionliterals.h"
#include "fenkbase/regex/findchartraits.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {

namespace {

// Unwinds a match whose step budget is spent, however deep the
// backtracking; caught by the search functions, never leaves them.
struct CStepBudgetSpent {};

constexpr char16_t kParagraphEnd = 0xFB68;
constexpr char16_t kLineBreak = 0xFB72;
constexpr char16_t kColumnEnd = 0xFB93;
constexpr char16_t kEndCode = 0xFB6A;
constexpr char16_t kWordJoiner = 0x020C;

bool IsHardLineEnd(char16_t code) { return code == kParagraphEnd || code == kColumnEnd; }

bool IsLineEnd(char16_t code) { return IsHardLineEnd(code) || code == kLineBreak; }

// Gives 0 for a count of 0, which the buffer reports for a character with too many codes. Callers
// that choose whether to skip must therefore look at the count before they trust the code.
char16_t LastCode(const char16_t* codes, uint32_t count) {
  return count == 0 ? char16_t{0} : codes[count - 1];
}

// The continuation that always succeeds.
class CAccept final : public CFENKRegularExpression::INextEval {
 public:
  bool Eval(uint32_t, uint32_t, uint32_t, CFENKRegularExpression::Captures&) override {
    return true;
  }
};

// The rest of a sequence: its second part, then what follows the sequence.
class CCatNext final : public CFENKRegularExpression::INextEval {
 public:
  // Holds references to objects on the stack of the Match call that creates it, so it must not
  // outlive that call.
  CCatNext(const CFENKRegularExpression& second, CFENKRegularExpression::IBuffer& buffer,
           ITextPresentation* presentation, const IFindCharTraits& traits,
           CFENKRegularExpression::INextEval& next)
      : m_second(second),
        m_buffer(buffer),
        m_presentation(presentation),
        m_traits(traits),
        m_next(next) {}
  bool Eval(uint32_t position, uint32_t start, uint32_t end,
            CFENKRegularExpression::Captures& captures) override {
    return m_second.Match(m_buffer, m_presentation, m_traits, position, start, end, m_next,
                          captures);
  }

 private:
  const CFENKRegularExpression& m_second;
  CFENKRegularExpression::IBuffer& m_buffer;
  ITextPresentation* m_presentation;
  const IFindCharTraits& m_traits;
  CFENKRegularExpression::INextEval& m_next;
};

// Records a group's span, then continues; a failure of what follows takes
// the record back, so the group reports only a span of the final match.
class CMarkNext final : public CFENKRegularExpression::INextEval {
 public:
  CMarkNext(CFENKRegularExpression::INextEval& next, int32_t group, uint32_t groupStart)
      : m_next(next), m_group(group), m_groupStart(groupStart) {}
  bool Eval(uint32_t position, uint32_t start, uint32_t end,
            CFENKRegularExpression::Captures& captures) override {
    // The span is written before the continuation runs, so that a back reference further on can
    // read it. Whether the group was already there is remembered, because undoing means erasing a
    // new entry but restoring an old one.
    const auto [entry, added] = captures.try_emplace(m_group, m_groupStart, position);
    const std::pair<uint32_t, uint32_t> earlier = entry->second;
    entry->second = {m_groupStart, position};
    if (m_next.Eval(position, start, end, captures)) return true;
    // The continuation left the captures as it found them, so the entry
    // is still there.
    if (added) {
      // Both branches look the group up by its key again: a loop in the continuation may have
      // assigned the whole container, which would leave the iterator from above dangling.
      captures.erase(m_group);
    } else {
      captures[m_group] = earlier;
    }
    return false;
  }

 private:
  CFENKRegularExpression::INextEval& m_next;
  int32_t m_group;
  uint32_t m_groupStart;
};

// Ends one pass of a repetition: notes where the pass ended and accepts.
class CLoopPassEnd final : public CFENKRegularExpression::INextEval {
 public:
  // Accepting at once means a pass settles for the first way its part matches. The loop later
  // gives up whole passes, but does not go back inside one to try another way.
  bool Eval(uint32_t position, uint32_t, uint32_t, CFENKRegularExpression::Captures&) override {
    m_end = position;
    return true;
  }
  uint32_t GetEnd() const { return m_end; }

 private:
  uint32_t m_end = 0;
};

// Whether matching the tree may record a group in the captures it is given
// (a look-ahead records into captures of its own). The compiler bounds the
// tree's height, and with it this recursion.
bool RecordsGroups(const CFENKRegularExpression* node) {
  if (node == nullptr) return false;
  if (dynamic_cast<const CFENKRegularExpressionMark*>(node) != nullptr) return true;
  return RecordsGroups(node->GetFirst()) || RecordsGroups(node->GetSecond());
}

}  // namespace

void CFENKRegularExpression::IBuffer::ThrowBudgetSpent() {
  // The flag outlives the exception. SearchCore turns the exception into a plain false, and its
  // callers need the flag to tell a spent budget from a position that does not match.
  m_budgetSpent = true;
  m_stepsLeft = 0;
  throw CStepBudgetSpent();
}

CFENKRegularExpression::~CFENKRegularExpression() = default;

bool CFENKRegularExpression::SearchCore(IBuffer& buffer, ITextPresentation* presentation,
                                        const IFindCharTraits& traits, uint32_t position,
                                        uint32_t start, uint32_t end, Captures& captures) const {
  // Nodes rely on a failed match leaving the captures as they were, so after an ordinary failure
  // they are empty again.
  captures.clear();
  CAccept accept;
  try {
    return Match(buffer, presentation, traits, position, start, end, accept, captures);
  } catch (const CStepBudgetSpent&) {
    // The exception skips the steps by which the nodes take their records back, so half-finished
    // groups may remain here.
    captures.clear();
    return false;
  }
}

bool CFENKRegularExpression::SearchFrom(IBuffer& buffer, ITextPresentation* presentation,
                                        const IFindCharTraits& traits, uint32_t from,
                                        uint32_t start, uint32_t end, Captures& captures) const {
  uint32_t position = from;
  try {
    // No attempt is made at end itself: an expression that matches empty is not found there, and
    // an empty range finds nothing. The true start is passed along beside the position, so that
    // anchors can look at text left of from.
    while (position < end) {
      buffer.Spend(1);
      if (SearchCore(buffer, presentation, traits, position, start, end, captures)) return true;
      if (buffer.IsStepBudgetSpent()) break;
      uint32_t after = 0;
      const char16_t* codes = nullptr;
      uint32_t count = 0;
      // Moves on by a whole character, so an attempt does not begin in the middle of one that
      // takes several codes.
      if (!buffer.GetNextCharacter(position, end, after, codes, count)) break;
      position = after;
    }
  } catch (const CStepBudgetSpent&) {
    // A spent budget finds nothing.
  }
  captures.clear();
  return false;
}

bool CFENKRegularExpression::Search(IBuffer& buffer, ITextPresentation* presentation,
                                    const IFindCharTraits& traits, uint32_t start, uint32_t end,
                                    Captures& captures, bool forward) const {
  if (forward) return SearchFrom(buffer, presentation, traits, start, start, end, captures);
  captures.clear();
  Captures found;
  uint32_t position = end;
  try {
    // Tries starting positions from right to left, matching forward from each. For one or more
    // digits over "ab123", the attempts at 4, 3 and 2 all end at 5, so the match grows to 2-5;
    // position 1 fails and ends the search. For a single digit over "12", the attempt at 0 ends at
    // 1 instead of 2, so the match 1-2 stands.
    for (;;) {
      uint32_t before = 0;
      const char16_t* codes = nullptr;
      uint32_t count = 0;
      if (!buffer.GetPreviousCharacter(position, start, before, codes, count)) break;
      position = before;
      buffer.Spend(1);
      // The span of the whole match is read from group 0, so the tree must record that group; at()
      // throws without it.
      if (SearchCore(buffer, presentation, traits, position, start, end, found)) {
        // The nearest match to the end grows to the left while matches
        // further left end where it ends.
        if (!captures.empty() && captures.at(0).second != found.at(0).second) return true;
        captures = found;
      } else {
        if (buffer.IsStepBudgetSpent()) break;
        if (!captures.empty()) return true;
      }
    }
  } catch (const CStepBudgetSpent&) {
    // A spent budget finds nothing.
  }
  // A match found before the budget ran out is dropped too, since it might still have grown to the
  // left.
  if (buffer.IsStepBudgetSpent()) captures.clear();
  return !captures.empty();
}

bool CFENKRegularExpressionCat::Match(IBuffer& buffer, ITextPresentation* presentation,
                                      const IFindCharTraits& traits, uint32_t position,
                                      uint32_t start, uint32_t end, INextEval& next,
                                      Captures& captures) const {
  // The second part runs inside the first part's continuation, so its failure makes the first part
  // try again. For (a|ab)c over "abc", "a" ends at 1, where "c" fails; the choice then takes "ab",
  // which ends at 2, where "c" matches.
  CCatNext rest(*m_second, buffer, presentation, traits, next);
  return m_first->Match(buffer, presentation, traits, position, start, end, rest, captures);
}

bool CFENKRegularExpressionSel::Match(IBuffer& buffer, ITextPresentation* presentation,
                                      const IFindCharTraits& traits, uint32_t position,
                                      uint32_t start, uint32_t end, INextEval& next,
                                      Captures& captures) const {
  buffer.Spend(1);
  // The first alternative that lets everything after it match wins, even if the second would match
  // more text. The continuation may thus run twice, and it has to leave the captures unchanged
  // when it fails.
  return m_first->Match(buffer, presentation, traits, position, start, end, next, captures) ||
         m_second->Match(buffer, presentation, traits, position, start, end, next, captures);
}

bool CFENKRegularExpressionLit::Match(IBuffer& buffer, ITextPresentation* presentation,
                                      const IFindCharTraits& traits, uint32_t position,
                                      uint32_t start, uint32_t end, INextEval& next,
                                      Captures& captures) const {
  uint32_t after = 0;
  // The continuation starts at after, which can lie more than one character on, because characters
  // passed over are consumed along with the one tested.
  return m_test->MatchForward(buffer, presentation, traits, position, end, after) &&
         next.Eval(after, start, end, captures);
}

bool CFENKRegularExpressionAnch::Match(IBuffer& buffer, ITextPresentation* presentation,
                                       const IFindCharTraits& traits, uint32_t position,
                                       uint32_t start, uint32_t end, INextEval& next,
                                       Captures& captures) const {
  // The continuation gets the same position back: an anchor consumes nothing.
  return m_test->Check(buffer, presentation, traits, position, start, end) &&
         next.Eval(position, start, end, captures);
}

// A maximum of -1 means no upper limit. The group check reads m_first from the base, as the
// parameter has been moved from by then.
CFENKRegularExpressionLoop::CFENKRegularExpressionLoop(Pointer first, bool greedy, int32_t minimum,
                                                       int32_t maximum)
    : CFENKRegularExpression(std::move(first)),
      m_greedy(greedy),
      m_minimum(minimum),
      m_maximum(maximum),
      m_recordsGroups(RecordsGroups(m_first.Get())) {}

bool CFENKRegularExpressionLoop::Match(IBuffer& buffer, ITextPresentation* presentation,
                                       const IFindCharTraits& traits, uint32_t position,
                                       uint32_t start, uint32_t end, INextEval& next,
                                       Captures& captures) const {
  // The captures as they came, put back when the repetition fails; and,
  // when passes record groups, the captures of each saved position.
  Captures entry;
  if (m_recordsGroups) entry = captures;
  std::vector<uint32_t> saved;
  std::vector<Captures> savedCaptures;
  // Counted down in local copies, because the node is const and may be matched again at other
  // positions or from within its own continuation.
  int32_t minimum = m_minimum;
  int32_t maximum = m_maximum;
  uint32_t at = position;
  CLoopPassEnd pass;
  bool matched = false;
  // Passes run one after another here instead of calling each other, so the stack does not deepen
  // with their number. For a{1,2} followed by "ab" over "aab", the first pass is mandatory and
  // ends at 1; 1 is saved, and a second pass ends at 2. There the maximum is used up and "ab"
  // fails, so the saved position 1 is tried, where "ab" matches.
  for (;;) {
    const bool mandatory = minimum > 0;
    if (!mandatory) {
      if (maximum == 0) {
        buffer.Spend(1);
        matched = next.Eval(at, start, end, captures);
        break;
      }
      if (m_greedy) {
        // A greedy loop notes where it could stop and goes on; what follows is tried after the
        // passes have ended.
        saved.push_back(at);
        if (m_recordsGroups) savedCaptures.push_back(captures);
      } else {
        buffer.Spend(1);
        // A lazy loop tries what follows first and makes another pass only when that fails.
        if (next.Eval(at, start, end, captures)) return true;
      }
    }
    buffer.Spend(1);
    // If a mandatory pass fails, nothing has been saved yet, because saving starts after the
    // minimum is met; the whole repetition then fails.
    if (!m_first->Match(buffer, presentation, traits, at, start, end, pass, captures)) break;
    if (pass.GetEnd() == at) {
      // The part matched empty and would do so again here for ever. The
      // mandatory passes left count as matched; after an optional pass,
      // `at` is the last saved position (greedy), or its continuation has
      // failed already (lazy).
      if (mandatory) {
        buffer.Spend(1);
        matched = next.Eval(at, start, end, captures);
      }
      break;
    }
    at = pass.GetEnd();
    if (minimum > 0) --minimum;
    // An unlimited -1 is left alone, so it does not reach the 0 that stops the loop.
    if (maximum != -1) --maximum;
  }
  if (!matched) {
    // Pays for all the retries below in advance, one step for each saved position.
    buffer.Spend(saved.size());
    // Goes from the last saved position to the first, so the most passes that let the rest match
    // win.
    for (size_t k = saved.size(); k-- > 0;) {
      // Drops the groups of the passes given up. For (?:(a)|(b))* followed by "b" over "ab", the
      // rest fails at 2 and is retried at 1, where group 1 is still 0-1 but group 2 is no longer
      // recorded.
      if (m_recordsGroups) captures = savedCaptures[k];
      if (next.Eval(saved[k], start, end, captures)) return true;
    }
  }
  // Keeps the rule that a failed match leaves the captures as it found them, on which CMarkNext
  // depends when it undoes its record.
  if (!matched && m_recordsGroups) captures = std::move(entry);
  return matched;
}

bool CFENKRegularExpressionGrp::Match(IBuffer& buffer, ITextPresentation* presentation,
                                      const IFindCharTraits& traits, uint32_t position,
                                      uint32_t start, uint32_t end, INextEval& next,
                                      Captures& captures) const {
  // A group without content matches empty, so what follows is tried at the same position.
  if (m_first == nullptr) return next.Eval(position, start, end, captures);
  return m_first->Match(buffer, presentation, traits, position, start, end, next, captures);
}

bool CFENKRegularExpressionMark::Match(IBuffer& buffer, ITextPresentation* presentation,
                                       const IFindCharTraits& traits, uint32_t position,
                                       uint32_t start, uint32_t end, INextEval& next,
                                       Captures& captures) const {
  // The group starts at the position before any character is passed over, so hidden characters
  // ahead of its first match belong to the span. The end is filled in when the content has
  // matched; an empty group at 5 records 5-5.
  CMarkNext record(next, m_group, position);
  if (m_first == nullptr) return record.Eval(position, start, end, captures);
  return m_first->Match(buffer, presentation, traits, position, start, end, record, captures);
}

// The referenced text is compared character by character in a loop: the
// same as a chain of literals (a chain offers no choices to backtrack
// into), with a flat stack however long the text.
bool CFENKRegularExpressionBackRef::Match(IBuffer& buffer, ITextPresentation* presentation,
                                          const IFindCharTraits& traits, uint32_t position,
                                          uint32_t start, uint32_t end, INextEval& next,
                                          Captures& captures) const {
  const auto found = captures.find(m_group);
  // A group that has not been recorded makes the reference fail, whereas a group recorded with an
  // empty span matches empty.
  if (found == captures.end()) return false;
  const auto [from, to] = found->second;
  if (to < from) return false;
  // The cost grows with the length of the text compared: a span of 3-7 costs 5 steps. The check
  // above keeps the subtraction from wrapping.
  buffer.Spend(1 + (to - from));
  uint32_t after = position;
  return MatchAgain(buffer, presentation, traits, from, to, position, end, after) &&
         next.Eval(after, start, end, captures);
}

bool CFENKRegularExpressionBackRef::MatchAgain(IBuffer& buffer, ITextPresentation* presentation,
                                               const IFindCharTraits& traits, uint32_t from,
                                               uint32_t to, uint32_t position, uint32_t end,
                                               uint32_t& after) {
  uint32_t at = position;
  uint32_t reference = from;
  char16_t codes[IBuffer::kMaxCharacterCodes];
  while (reference < to) {
    const char16_t* referenced = nullptr;
    uint32_t count = 0;
    uint32_t next = 0;
    if (!buffer.GetNextCharacter(reference, to, next, referenced, count)) break;
    reference = next;
    // The character has more codes than the buffer hands out, so there is nothing to compare it
    // with.
    if (count == 0) return false;
    // The buffer's codes last only until its next call.
    std::copy(referenced, referenced + count, codes);
    const CLitLiteral literal(CFENKString(std::u16string(codes, count)));
    // Each referenced character is tested as a literal, so it follows the same rules of equality
    // and skipping as one written in the expression. Passing at twice works because the position
    // is taken by value.
    if (!literal.MatchForward(buffer, presentation, traits, at, end, at)) {
      after = at;
      return false;
    }
  }
  after = at;
  return true;
}

// The codes are not copied: the text must outlive the buffer and stay unchanged, since a measured
// character length is kept between calls.
CBufferWithMemory::CBufferWithMemory(const char16_t* codes, uint32_t length)
    : m_codes(codes), m_length(length), m_scripts(CFENKSystemObjectsProvider::GetScriptsInfo()) {}

bool CBufferWithMemory::GetPreviousCharacter(uint32_t position, uint32_t lowerBound,
                                             uint32_t& start, const char16_t*& codes,
                                             uint32_t& count) {
  if (position > m_length) position = m_length;
  // A position inside a character, where the code before it does not end one, is refused instead
  // of returning part of a character.
  if (position <= lowerBound || !m_scripts->IsCharacterEnd(m_codes[position - 1])) return false;
  const uint32_t length =
      m_scripts->GetLastCharacterLength(m_codes + lowerBound, position - lowerBound);
  if (length == 0) return false;
  start = position - length;
  codes = m_codes + start;
  // A character that is too long is still stepped over, with a count of 0. A search can thus move
  // past it while the tests see that its codes were withheld.
  count = length <= kMaxCharacterCodes ? length : 0;
  return true;
}

bool CBufferWithMemory::GetNextCharacter(uint32_t position, uint32_t upperBound, uint32_t& after,
                                         const char16_t*& codes, uint32_t& count) {
  if (upperBound > m_length) upperBound = m_length;
  if (position >= upperBound) return false;
  // A search reads the character at each position at least twice: to try
  // a match there and to move on.
  if (position != m_lastPosition || upperBound != m_lastBound) {
    // The bound is part of the key because the length is measured within it, and the same position
    // may be asked for with another bound. A length of 0 is remembered as well and fails again
    // below.
    m_lastPosition = position;
    m_lastBound = upperBound;
    m_lastLength = m_scripts->GetFirstCharacterLength(m_codes + position, upperBound - position);
  }
  const uint32_t length = m_lastLength;
  if (length == 0) return false;
  after = position + length;
  codes = m_codes + position;
  count = length <= kMaxCharacterCodes ? length : 0;
  return true;
}

// --- Character tests ---------------------------------------------------------

bool CLitLiteralAbstruct::MatchForward(IBuffer& buffer, ITextPresentation* presentation,
                                       const IFindCharTraits& traits, uint32_t position,
                                       uint32_t end, uint32_t& after) const {
  // Passes over characters until one decides the match, and consumes those together with it.
  // Running into end before that is a failure, and after is then left untouched.
  for (;;) {
    const char16_t* codes = nullptr;
    uint32_t count = 0;
    uint32_t next = 0;
    if (!buffer.GetNextCharacter(position, end, next, codes, count)) return false;
    const char16_t last = LastCode(codes, count);
    // A paragraph or column end and the end code are never passed over; a
    // line break is, where the presentation hides it.
    const bool decides =
        count == 0 || IsHardLineEnd(last) || last == kEndCode ||
        ((presentation == nullptr || presentation->IsVisible(last)) && !IsSkipped(last, traits));
    if (decides) {
      if (!TestCharacter(codes, count, traits)) return false;
      after = next;
      return true;
    }
    // Skipping costs steps too, so a long hidden stretch counts against the budget.
    buffer.Spend(1);
    position = next;
  }
}

bool CLitLiteralAbstruct::MatchBackward(IBuffer& buffer, ITextPresentation* presentation,
                                        const IFindCharTraits& traits, uint32_t position,
                                        uint32_t start, uint32_t& before) const {
  // Looks left in the same way for the anchors, asking the presentation for its backward
  // visibility. before is set just on success, to the start of the character that matched.
  for (;;) {
    const char16_t* codes = nullptr;
    uint32_t count = 0;
    uint32_t previous = 0;
    if (!buffer.GetPreviousCharacter(position, start, previous, codes, count)) return false;
    const char16_t last = LastCode(codes, count);
    const bool decides = count == 0 || IsHardLineEnd(last) ||
                         ((presentation == nullptr || presentation->IsVisibleBackward(last)) &&
                          !IsSkipped(last, traits));
    if (decides) {
      if (!TestCharacter(codes, count, traits)) return false;
      before = previous;
      return true;
    }
    buffer.Spend(1);
    position = previous;
  }
}

bool CLitLiteralAbstruct::IsSkipped(char16_t lastCode, const IFindCharTraits& traits) const {
  return traits.IsIgnorable(lastCode);
}

bool CLitLiteral::IsSkipped(char16_t lastCode, const IFindCharTraits& traits) const {
  // When the literal itself ends in an ignorable code, a character ending in that code has to be
  // tested; passed over, it could not be found.
  return traits.IsIgnorable(lastCode) && (m_codes.empty() || lastCode != m_codes.back());
}

bool CLitLiteral::TestCharacter(const char16_t* codes, uint32_t count,
                                const IFindCharTraits& traits) const {
  return count != 0 &&
         traits.AreEqual(m_codes.data(), static_cast<uint32_t>(m_codes.size()), codes, count);
}

bool CLitNumber::TestCharacter(const char16_t* codes, uint32_t count,
                               const IFindCharTraits&) const {
  if (count == 0) return false;
  // The character is judged by its last code alone, as in the word, space, line end and tab tests.
  const char16_t last = codes[count - 1];
  IScriptsInfo* scripts = CFENKSystemObjectsProvider::GetScriptsInfo();
  // Asked first, so that a code belonging to no script ends here and is not used to look one up.
  if (!scripts->HasScript(last)) return false;
  const sgutil::TMngPointer<IScript> script = scripts->GetScript(scripts->GetScriptOfCode(last));
  return script != nullptr && script->IsPositionalDigit(last, true);
}

bool CLitWord::TestCharacter(const char16_t* codes, uint32_t count,
                             const IFindCharTraits& traits) const {
  if (count == 0) return false;
  const char16_t last = codes[count - 1];
  // Where the word joiner is tested and not passed over, it counts as part of a word, so no
  // boundary arises between it and a neighbouring word character.
  return traits.IsWordCharacter(last) || last == kWordJoiner;
}

bool CLitSpace::TestCharacter(const char16_t* codes, uint32_t count, const IFindCharTraits&) const {
  return count != 0 && IsWhiteSpaceCode(codes[count - 1]);
}

bool CLitReturn::TestCharacter(const char16_t* codes, uint32_t count,
                               const IFindCharTraits&) const {
  return count != 0 && IsLineEnd(codes[count - 1]);
}

bool CLitTab::TestCharacter(const char16_t* codes, uint32_t count, const IFindCharTraits&) const {
  return count != 0 && codes[count - 1] >= 0xFA40 && codes[count - 1] <= 0xFA7D;
}

bool CLitRangeCharClass::TestCharacter(const char16_t* codes, uint32_t count,
                                       const IFindCharTraits&) const {
  // A prefix of 0 admits just characters of a single code; any other prefix requires exactly two
  // codes, the first being the prefix. With prefix 0 and the range a to f, "c" matches, but a
  // two-code character ending in "c" does not. Both ends belong to the range.
  if (m_prefix == 0) {
    if (count != 1) return false;
  } else if (count != 2 || codes[0] != m_prefix) {
    return false;
  }
  const char16_t last = codes[count - 1];
  return last >= m_low && last <= m_high;
}

bool CLitCharClass::TestCharacter(const char16_t* codes, uint32_t count,
                                  const IFindCharTraits& traits) const {
  // One matching member is enough, and a class without members matches nothing.
  for (const LitTestPointer& member : m_members) {
    if (member->TestCharacter(codes, count, traits)) return true;
  }
  return false;
}

bool CLitNotAdapter::IsSkipped(char16_t lastCode, const IFindCharTraits& traits) const {
  // Skipping is not negated: a character the inner test would pass over is passed over here as
  // well, and does not count as a match for "not this".
  return m_inner->IsSkipped(lastCode, traits);
}

bool CLitNotAdapter::TestCharacter(const char16_t* codes, uint32_t count,
                                   const IFindCharTraits& traits) const {
  // A character whose codes were withheld (count 0) fails a plain test such as a literal or a
  // digit, and therefore passes its negation.
  return !m_inner->TestCharacter(codes, count, traits);
}

bool CLitOrAdapter::IsSkipped(char16_t lastCode, const IFindCharTraits& traits) const {
  // Both sides must agree to skip. If one side is a literal for an ignorable code, a character
  // ending in that code is tested, so that this side can still match it.
  return m_first->IsSkipped(lastCode, traits) && m_second->IsSkipped(lastCode, traits);
}

bool CLitOrAdapter::TestCharacter(const char16_t* codes, uint32_t count,
                                  const IFindCharTraits& traits) const {
  return m_first->TestCharacter(codes, count, traits) ||
         m_second->TestCharacter(codes, count, traits);
}

// --- Position tests ----------------------------------------------------------

bool CAnchLineHead::Check(CFENKRegularExpression::IBuffer& buffer, ITextPresentation* presentation,
                          const IFindCharTraits& traits, uint32_t position, uint32_t start,
                          uint32_t) const {
  // The start of the range counts as the head of a line. A search that begins further right still
  // gets the range's own start, so its first position is a head only if a line end comes before
  // it.
  if (position == start) return true;
  uint32_t before = 0;
  return CLitReturn().MatchBackward(buffer, presentation, traits, position, start, before);
}

bool CAnchLineTail::Check(CFENKRegularExpression::IBuffer& buffer, ITextPresentation* presentation,
                          const IFindCharTraits& traits, uint32_t position, uint32_t,
                          uint32_t end) const {
  if (position == end) return true;
  uint32_t after = 0;
  // The line end is looked at but not consumed, and characters that are passed over may lie
  // between it and the position.
  return CLitReturn().MatchForward(buffer, presentation, traits, position, end, after);
}

bool CAnchWordBoundary::Check(CFENKRegularExpression::IBuffer& buffer,
                              ITextPresentation* presentation, const IFindCharTraits& traits,
                              uint32_t position, uint32_t start, uint32_t end) const {
  const CLitWord word;
  uint32_t moved = 0;
  // A side without a character counts as no word, so a word touching the edge of the range has a
  // boundary there. In "ab cd", position 2 has "b" before and a space after, a boundary; position
  // 1 has letters on both sides and is none. Where the tests moved to is of no interest.
  const bool before = word.MatchBackward(buffer, presentation, traits, position, start, moved);
  const bool after = word.MatchForward(buffer, presentation, traits, position, end, moved);
  return before != after;
}

bool CAnchAssertion::Check(CFENKRegularExpression::IBuffer& buffer, ITextPresentation* presentation,
                           const IFindCharTraits& traits, uint32_t position, uint32_t start,
                           uint32_t end) const {
  buffer.Spend(1);
  if (m_expression == nullptr) return true;
  // Groups recorded inside stay in this local set and are gone after the check. A back reference
  // inside starts from the empty set too, so it finds just groups recorded within the assertion.
  CFENKRegularExpression::Captures own;
  CAccept accept;
  return m_expression->Match(buffer, presentation, traits, position, start, end, accept, own);
}

bool CAnchNotAdapter::Check(CFENKRegularExpression::IBuffer& buffer,
                            ITextPresentation* presentation, const IFindCharTraits& traits,
                            uint32_t position, uint32_t start, uint32_t end) const {
  // A spent budget passes through as an exception and not as false, so the negation cannot turn it
  // into a success.
  return !m_inner->Check(buffer, presentation, traits, position, start, end);
}

}  // namespace fenk
