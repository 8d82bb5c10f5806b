#pragma once
// The compiler of the regular-expression language: a recursive-descent parser
// over a keyword tokenizer that turns a pattern into a node tree (see
// regexnode.h). The language, briefly:
//
//   a|b  alternatives, left preferred     (x) capturing, (?:x) plain group
//   * + ? {n} {n,} {n,m}  greedy repetition; with a trailing "?" lazy
//   .  any unit, line feed included       [a-z] [^a-z]  classes ("]", "-",
//   \w \W \s \S \d \D  classes            "\-", "\]" are the only escapes)
//   ^ $  line head / tail                 \b \B  word boundary / not
//   (?=x) (?!x)  look-ahead               \1 ... \9  back-reference
//   \\ \/ \| \{ \( \) \. \* \+ \? \[ \] \- \$ \^  escaped literals
//
// Groups are numbered in the order in which they close; mark 0 is the whole
// match. At most one quantifier follows an atom ("a**" and "\d++" do not
// compile). Parsing stops at the first point where the top-level alternation
// cannot go on; what follows there is not read ("ab(?#x)cd" is "ab").
//
// Errors are small integer codes, never exceptions; running out of memory
// throws std::bad_alloc after the partial tree has been released.
//
// A compiler serves one compilation and is used by one thread; any number of
// compilers may run at once.

#include <cstdint>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "sgutil/regex/regexnode.h"

namespace sgutil {

// Compile results, and the one search result that is an error.
enum : int32_t {
  kRegExSuccess = 0,
  // An unknown escape or a trailing backslash; a quantifier with nothing to
  // repeat; ")" with no open group; a unit inside braces that is neither a
  // keyword nor alphanumeric.
  kRegExBadSyntax = 1,
  kRegExGroupNotClosed = 3,
  kRegExIntervalWithoutNumber = 4,
  kRegExIntervalNotClosed = 6,
  kRegExBadClassMember = 7,
  kRegExIntervalMaximumBelowMinimum = 8,
  // The pattern is nested too deeply or too long for the matcher's bounded
  // stack depth (see kRegExMaxMatchDepth).
  kRegExTooComplex = 9,
  // Not a compile result: a search that gave up because its step budget was
  // spent (see TRegEx::Search) reports this in its match result.
  kRegExStepBudgetExceeded = 10,
};

// Bounds that keep compiling, matching and releasing a tree within a small,
// fixed stack; patterns beyond them give kRegExTooComplex. The matcher's
// depth in nested calls (a code unit in a sequence costs three, a group level
// two), the height of the tree (a code unit in a sequence or an alternative
// costs one), and the nesting of groups, which the parser descends
// recursively. A plain literal text of 1,000 code units still compiles.
inline constexpr uint32_t kRegExMaxMatchDepth = 4000;
inline constexpr uint32_t kRegExMaxTreeHeight = 1100;
inline constexpr int32_t kRegExMaxGroupDepth = 100;

template <class C>
class TRegExCompiler {
 public:
  using NodePointer = typename TRegExNode<C>::Pointer;

  // Compiles pattern[0, length) (no terminator needed) into root; 0 on
  // success, else an error code with root empty.
  int32_t Compile(const C* pattern, uint32_t length, NodePointer& root);

 private:
  struct Parsed;

  int32_t ParseAlternation(Parsed& out);
  int32_t ParseSequence(Parsed& out);
  int32_t ParsePiece(Parsed& out);
  int32_t ParseGroup(int32_t code, Parsed& out);
  int32_t ParseInterval(Parsed& atom);
  int32_t ParseCharClass(bool negated, Parsed& out);
  int32_t NextToken(int32_t& code, const C*& token, uint32_t& tokenLength);
  void PushBack();

  const C* m_pattern = nullptr;
  uint32_t m_length = 0;
  uint32_t m_position = 0;
  uint32_t m_tokenLength = 0;
  int32_t m_groupDepth = 0;
  int32_t m_lexerMode = 0;
  int32_t m_nextMark = 1;
};

extern template class TRegExCompiler<char>;
extern template class TRegExCompiler<char16_t>;

}  // namespace sgutil
