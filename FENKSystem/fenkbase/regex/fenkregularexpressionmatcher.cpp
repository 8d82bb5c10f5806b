/*
 * Runs a compiled expression over an array of codes, to find one match or to rewrite every match.
 * The constructor builds the tree, the traits and the program; Search and Replace each set up a
 * buffer and a machine on them and share SearchFrom, which tries one start position after another.
 * A match leaves its group ranges in m_captures as offsets into m_text, and GetGroupText and
 * AppendReplacement read them from there, so both need the caller's text still in place.
 */
#include "fenkbase/regex/fenkregularexpressionmatcher.h"

#include <algorithm>
#include <limits>
#include <string>

#include "fenkbase/internal/regexprogram.h"
#include "fenkbase/regex/fenkregularexpressioncompiler.h"
#include "fenkbase/regex/findchartraits.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {

namespace {

constexpr char16_t kMatcherEscapeCode = 0x0218;
constexpr char16_t kWholeMatchCode = 0x0840;

// Counts up to the first zero code, so a pattern or replacement measured here cannot contain one.
uint32_t PatternLength(const char16_t* pattern) {
  return pattern != nullptr ? static_cast<uint32_t>(std::char_traits<char16_t>::length(pattern))
                            : 0;
}

// The value of a code that is a digit of its script.
bool DigitValue(char16_t code, int& value) {
  IScriptsInfo* scripts = CFENKSystemObjectsProvider::GetScriptsInfo();
  if (!scripts->HasScript(code)) return false;
  const sgutil::TMngPointer<IScript> script = scripts->GetScript(scripts->GetScriptOfCode(code));
  return script != nullptr && script->GetPositionalDigitValue(code, value, true);
}

}  // namespace

// A failed compilation returns early and leaves m_traits and m_program null. Search and Replace
// test only m_root and m_traits before they dereference m_program, so the three must be set
// together.
CFENKRegularExpressionMatcher::CFENKRegularExpressionMatcher(uint16_t language,
                                                             const char16_t* pattern,
                                                             bool caseInsensitive) {
  const uint32_t length = PatternLength(pattern);
  CFENKRegularExpressionCompiler compiler;
  m_root = compiler.Compile(pattern, length, false);
  if (m_root == nullptr) return;
  m_traits = sgutil::TMngPointer<CFindCharTraits>(
      new CFindCharTraits(language, caseInsensitive, false, false));
  m_program = std::make_unique<internal::CFENKRegExProgram>(*m_root);
}

CFENKRegularExpressionMatcher::~CFENKRegularExpressionMatcher() = default;

bool CFENKRegularExpressionMatcher::Search(const char16_t* text, uint32_t length, uint32_t start,
                                           uint32_t end) {
  m_captures.clear();
  m_error = kFENKRegExSuccess;
  m_text = text;
  if (m_root == nullptr || m_traits == nullptr) return false;
  end = std::min(end, length);
  // An empty range fails even for a pattern that could match nothing.
  if (start >= end) return false;
  CBufferWithMemory buffer(text, length);
  internal::CFENKRegExMachine machine(*m_program, buffer, nullptr, *m_traits, start, end);
  return SearchFrom(machine, buffer, start, end);
}

// The first match that begins at a character from `from` on; the machine
// holds the range.
bool CFENKRegularExpressionMatcher::SearchFrom(internal::CFENKRegExMachine& machine,
                                               CBufferWithMemory& buffer, uint32_t from,
                                               uint32_t end) {
  try {
    // A start at `end` itself is not tried: in a text of two codes an empty match can be found at
    // 0 or 1, but not at 2.
    for (uint32_t position = from; position < end;) {
      if (machine.MatchAt(position, m_captures)) return true;
      uint32_t after = 0;
      const char16_t* codes = nullptr;
      uint32_t count = 0;
      // Steps by whole characters, so that no match begins inside a character of several codes.
      if (!buffer.GetNextCharacter(position, end, after, codes, count)) break;
      position = after;
    }
  } catch (const internal::CFENKRegExGiveUp&) {
    // Falls through to the clearing below, so a search that gave up leaves no captures, just like
    // one that found nothing.
    m_error = kFENKRegExStepBudgetExceeded;
  }
  m_captures.clear();
  return false;
}

CFENKString CFENKRegularExpressionMatcher::GetGroupText(int group) const {
  const auto found = m_captures.find(group);
  if (found == m_captures.end() || m_text == nullptr) return {};
  const auto [start, end] = found->second;
  if (end <= start) return {};
  return CFENKString(m_text + start, end - start);
}

int32_t CFENKRegularExpressionMatcher::Replace(const char16_t* text, uint32_t length,
                                               const char16_t* replacement,
                                               uint32_t replacementLength, CFENKString& out) {
  // Cleared before the text is read, so out must not be the string that holds the text or the
  // replacement.
  out.clear();
  m_captures.clear();
  m_error = kFENKRegExSuccess;
  m_text = text;
  if (m_root == nullptr || m_traits == nullptr) {
    out.assign(text, length);
    return kFENKRegExSuccess;
  }
  CBufferWithMemory buffer(text, length);
  // The text before `copied` is in out; the next search begins at `from`.
  // Every search sees the whole text, so that a line head is one of the
  // text and not wherever the previous match ended; one machine therefore
  // serves them all, and what it learns serves the later searches too.
  internal::CFENKRegExMachine machine(*m_program, buffer, nullptr, *m_traits, 0, length);
  // With five codes and a match at [1, 3), code 0 and the replacement go out, both offsets become
  // 3, and the tail adds codes 3 and 4.
  uint32_t copied = 0;
  uint32_t from = 0;
  while (SearchFrom(machine, buffer, from, length)) {
    const auto [matchStart, matchEnd] = m_captures.at(0);
    out.append(text + copied, matchStart - copied);
    AppendReplacement(replacement, replacementLength, out);
    copied = matchEnd;
    from = matchEnd;
    if (matchEnd == matchStart) {
      // An empty match would be found again here: the character after it
      // is kept, and the search goes on behind it.
      uint32_t after = 0;
      const char16_t* codes = nullptr;
      uint32_t count = 0;
      if (!buffer.GetNextCharacter(matchEnd, length, after, codes, count)) break;
      // Only `from` moves. After an empty match at 2 before a one-code character, copied stays 2
      // and from becomes 3; code 2 goes out with the next append.
      from = after;
    }
  }
  // Also reached after a search gave up, so out then holds the earlier replacements and the
  // untouched rest.
  out.append(text + copied, length - copied);
  return m_error;
}

// Reads one digit per reference: the escape, 1 and 2 give group 1 followed by a literal 2. An
// escape that introduces no reference is copied itself, and the code after it is then read afresh,
// so a doubled escape does not quote.
void CFENKRegularExpressionMatcher::AppendReplacement(const char16_t* replacement,
                                                      uint32_t replacementLength,
                                                      CFENKString& out) const {
  for (uint32_t i = 0; i < replacementLength; ++i) {
    const char16_t code = replacement[i];
    if (code == kMatcherEscapeCode && i + 1 < replacementLength) {
      const char16_t next = replacement[i + 1];
      int group = -1;
      if (next == kWholeMatchCode) {
        group = 0;
      } else if (!DigitValue(next, group)) {
        // Discards whatever the failed lookup may have left in group.
        group = -1;
      }
      if (group >= 0) {
        out += GetGroupText(group);
        ++i;
        continue;
      }
    }
    out.push_back(code);
  }
}

int32_t ReplaceFENKRegularExpression(uint16_t language, CFENKString& text, const char16_t* pattern,
                                     const char16_t* replacement) {
  CFENKRegularExpressionMatcher matcher(language, pattern, false);
  // A separate string, since the matcher reads from text throughout the replace.
  CFENKString result;
  const int32_t error = matcher.Replace(text.data(), static_cast<uint32_t>(text.size()),
                                        replacement, PatternLength(replacement), result);
  if (error == kFENKRegExSuccess) text = std::move(result);
  return error;
}

}  // namespace fenk
