#pragma once
// The compiler of FENK regular expressions: a recursive-descent parser over
// a tokenizer of FENK codes that turns a pattern into a node tree
// (fenkbase/regex/fenkregularexpression.h). A pattern is FENK codes; its
// operators are codes of the Latin and punctuation scripts (shown here by
// the ASCII character they stand for):
//
//   0x0217 |  alternatives, left preferred
//   0x084B ( ... 0x084C )  capturing group; 0x084B 0x0847 0x0841 (?: plain
//   group; 0x084B 0x0847 0x0185 (?= and 0x084B 0x0847 0x0848 (?! look-ahead
//   0x084A *  0x0181 +  0x0847 ?  repetitions; a further 0x0847 makes them
//   lazy; 0x021A { or 0x084B 0x084B opens a count {m}, {m,} (0x0844 is the
//   comma), {m,n}, closed by 0x021B } or 0x084C 0x084C
//   0x087E [ ... 0x087F ]  class (0x084E - ranges); a negation mark after
//   0x087E negates it
//   0x0843 or 0xFB71  any character; 0xFBB6 tab; 0x0218 \ escapes:
//   \w \W \s \S \d \D (0xFB76 and 0xFB98 also \d \D), \b \B word boundary,
//   \1 ... \9 back reference; an escape before any other character makes
//   it literal
//   negation mark (0x0848, 0x0897, 0x0868 0x0214 or 0x0868 0x0219): line
//   head; 0x083E $ line tail
//
// Characters are read whole (the default session's scripts information
// says where each ends). Groups are numbered in the order in which they
// close; group 0 is the whole match. At most one quantifier follows an
// atom. Parsing stops where the top-level alternation cannot go on; what
// follows is not read.
//
// A pattern that is empty, starts with no expression or has a syntax error
// compiles to nothing; so does a pattern too long or too deeply nested for
// the matcher's bounded stack (see kFENKRegExMaxMatchDepth). No exception
// leaves the compiler for a bad pattern (running out of memory throws
// std::bad_alloc; without a started FENK system the provider's
// CFENKSystemNotInitializedException). GetLastError tells why a pattern
// gave nothing.
//
// A compiler is used by one thread; any number may run at once.

#include <cstdint>

#include "fenkbase/regex/fenkregularexpression.h"

namespace fenk {

enum : int32_t {
  kFENKRegExSuccess = 0,
  kFENKRegExSyntaxError = 1,
  // Nested too deeply or too long for the matcher's bounded stack.
  kFENKRegExTooComplex = 9,
  // Not a compile result: a search that gave up because its step budget
  // was spent.
  kFENKRegExStepBudgetExceeded = 10,
};

// Bounds that keep compiling, matching and releasing a tree within a small,
// fixed stack: the matcher's depth in nested calls (a character in a
// sequence costs three, a group level two), the height of the tree, and the
// nesting of groups, which the parser descends recursively. A plain
// literal text of 1,000 characters still compiles.
inline constexpr uint32_t kFENKRegExMaxMatchDepth = 4000;
inline constexpr uint32_t kFENKRegExMaxTreeHeight = 1100;
inline constexpr int32_t kFENKRegExMaxGroupDepth = 100;

class CFENKRegularExpressionCompiler {
 public:
  CFENKRegularExpressionCompiler();
  ~CFENKRegularExpressionCompiler();
  CFENKRegularExpressionCompiler(const CFENKRegularExpressionCompiler&) = delete;
  CFENKRegularExpressionCompiler& operator=(const CFENKRegularExpressionCompiler&) = delete;

  // The root (group 0) of the pattern's tree, empty when it gives nothing.
  // With wholeWord the match must begin and end at word boundaries.
  CFENKRegularExpression::Pointer Compile(const char16_t* pattern, uint32_t length, bool wholeWord);
  // Why the last Compile gave nothing: kFENKRegExSyntaxError or
  // kFENKRegExTooComplex; kFENKRegExSuccess after a tree or for a pattern
  // that holds no expression.
  int32_t GetLastError() const { return m_error; }

 private:
  struct Parsed;
  struct Token;

  Parsed ParseAlternation();
  Parsed ParseSequence();
  Parsed ParseAtom();
  Parsed ParseQuantifier(Parsed atom);
  Parsed ParseCount(Parsed atom);
  Parsed ParseClass(bool negated);
  Parsed ParseGroup(int token);
  Token ReadToken();
  void PushBack();
  uint32_t ReadCharacter();
  [[noreturn]] void SyntaxError();
  [[noreturn]] void TooComplex();

  const char16_t* m_pattern = nullptr;
  uint32_t m_length = 0;
  uint32_t m_position = 0;
  uint32_t m_tokenLength = 0;
  int m_mode = 0;
  int32_t m_nextGroup = 1;
  int32_t m_groupDepth = 0;
  int32_t m_error = kFENKRegExSuccess;
};

}  // namespace fenk
