#pragma once
// CFENKRegularExpressionMatcher: a compiled FENK regular expression with
// the find traits of a language (fenkbase/regex/findchartraits.h), searched over
// arrays of FENK codes; and ReplaceFENKRegularExpression, the replace that
// the rest of the system calls.
//
// A pattern that does not compile (fenkbase/regex/fenkregularexpressioncompiler.h)
// makes every search fail and every replace copy the text unchanged.
//
// A search takes time linear in the length of its range for every pattern
// without back references. A pattern with back references may backtrack
// without such a bound; each start position then has a budget of ten
// million steps, and a search that spends it ends without a match and
// GetError() answers kFENKRegExStepBudgetExceeded, instead of hanging.
//
// A matcher belongs to one thread. It remembers the text of its last search
// (not a copy): GetGroupText needs that text alive. The constructor needs a
// started FENK system (see CFindCharTraits).

#include <cstdint>
#include <memory>

#include "fenkbase/regex/fenkregularexpression.h"
#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class CFindCharTraits;

namespace internal {
class CFENKRegExProgram;
class CFENKRegExMachine;
}  // namespace internal

class CFENKRegularExpressionMatcher {
 public:
  // The pattern is zero-terminated FENK codes (null: empty).
  CFENKRegularExpressionMatcher(uint16_t language, const char16_t* pattern, bool caseInsensitive);
  ~CFENKRegularExpressionMatcher();
  CFENKRegularExpressionMatcher(const CFENKRegularExpressionMatcher&) = delete;
  CFENKRegularExpressionMatcher& operator=(const CFENKRegularExpressionMatcher&) = delete;

  // The first match that begins in [start, end) of the text (a range
  // reaching past length is cut there); line heads and word boundaries see
  // the text from start on.
  bool Search(const char16_t* text, uint32_t length, uint32_t start, uint32_t end);
  // The codes of a group of the last successful search; empty for a group
  // that took no part in it.
  CFENKString GetGroupText(int group) const;
  // The groups of the last search (empty when it found nothing).
  const FENKRegExCaptures& GetCaptures() const { return m_captures; }
  // kFENKRegExStepBudgetExceeded when the last search or replace gave up,
  // else kFENKRegExSuccess.
  int32_t GetError() const { return m_error; }

  // Puts into out the text with every match replaced by the expanded
  // replacement: the escape code 0x0218 followed by 0x0840 stands for the
  // whole match, followed by a digit of its script for that group; any
  // other code stands for itself. Matches do not overlap; each search goes
  // on where the previous match ended, and after an empty match one
  // character further on; a line head matches only at the start of the
  // text or after a line end. Returns kFENKRegExSuccess, or
  // kFENKRegExStepBudgetExceeded when a search gave up: the text from where
  // that search began is then copied unchanged.
  int32_t Replace(const char16_t* text, uint32_t length, const char16_t* replacement,
                  uint32_t replacementLength, CFENKString& out);

 private:
  bool SearchFrom(internal::CFENKRegExMachine& machine, CBufferWithMemory& buffer, uint32_t from,
                  uint32_t end);
  void AppendReplacement(const char16_t* replacement, uint32_t replacementLength,
                         CFENKString& out) const;

  FENKRegExCaptures m_captures;
  CFENKRegularExpression::Pointer m_root;
  sgutil::TMngPointer<CFindCharTraits> m_traits;
  // The tree as the searches run it; null after a failed compilation.
  std::unique_ptr<const internal::CFENKRegExProgram> m_program;
  const char16_t* m_text = nullptr;
  int32_t m_error = 0;
};

// Replaces every match of the pattern in the text (zero-terminated FENK
// codes both; case-sensitive, with the language's find traits). Returns
// kFENKRegExSuccess, also for a pattern that does not compile (the text
// stays as it was); or kFENKRegExStepBudgetExceeded when a search gave up
// before it could tell whether the rest of the text holds a match: the text
// then stays as it was, since a text replaced in part is worse than one
// left alone, and the caller decides.
[[nodiscard]] int32_t ReplaceFENKRegularExpression(uint16_t language, CFENKString& text,
                                                   const char16_t* pattern,
                                                   const char16_t* replacement);

}  // namespace fenk
