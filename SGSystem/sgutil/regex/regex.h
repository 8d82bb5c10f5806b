#pragma once
// Compiled regular expressions (language: see regexcompiler.h) and the
// operations the system calls on them: search, replace every match, and the
// one-call replace on a string.
//
// A TRegEx compiles on construction; a pattern that does not compile gives an
// object whose searches all find nothing (and whose replacements change
// nothing). The object is immutable afterwards and may be searched on several
// threads at once, each with its own TRegexMatch.
//
// Case folding (any non-zero flags) applies to literal code units and
// back-references only, and only to the ASCII letters.
//
// A search tries only the positions where a match can begin (by the units
// that can begin one, the fewest units one needs, and a unit every match
// holds). It takes time linear in the length of its range for every pattern
// without back-references. A pattern with back-references may backtrack
// without such a bound; each start position then has a budget of ten million
// steps, and a search that spends it ends with no match and the error
// kRegExStepBudgetExceeded in its match result, instead of hanging.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "sgutil/core/localfunction.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/regex/regexchartraits.h"
#include "sgutil/regex/regexmatch.h"
#include "sgutil/regex/regexnode.h"

namespace sgutil {

namespace internal {
template <class C>
class TRegExSearchPlan;
template <class C>
class TRegExProgram;
}  // namespace internal

// Produces the replacement of one match (16-bit replace with a callback).
using TRegExReplaceCallback = unary_local_function<const TRegexMatch<char16_t>&, std::u16string>;

template <class C>
class TRegEx {
 public:
  using Callback = unary_local_function<const TRegexMatch<C>&, std::basic_string<C>>;

  // Compiles the NUL-terminated pattern; flags 0 compares exactly, any other
  // value folds case.
  TRegEx(const C* pattern, int32_t flags);
  TRegEx(const TRegEx&) = delete;
  TRegEx& operator=(const TRegEx&) = delete;
  ~TRegEx();

  // The leftmost match in text[from, to), into match; false when there is
  // none, when the pattern did not compile, or when the search gave up
  // (match.GetError() is then kRegExStepBudgetExceeded). "^" and "\b" take
  // from as the start of the text, "$" takes to as its end. A range reaching
  // past length is cut at length.
  bool Search(const C* text, uint32_t length, uint32_t from, uint32_t to,
              TRegexMatch<C>& match) const;
  bool Search(const C* text, uint32_t length, TRegexMatch<C>& match) const;

  // Appends text[0, length) to out with every match replaced by the
  // expanded replacement: "\&" stands for the whole match, "\" and a digit d
  // for the span of mark d (empty when it recorded none), every other unit
  // for itself. Each search starts where the previous match ended, so "^"
  // takes that point as the start of the text; matches never overlap. After
  // an empty match the next unit is copied and the search goes on after it.
  // Returns 0, or kRegExStepBudgetExceeded when a search gave up: the text
  // from where that search began is then appended unchanged.
  int32_t ReplaceAll(const C* text, uint32_t length, const C* replacement,
                     uint32_t replacementLength, std::basic_string<C>& out) const;
  // The same, with the callback's result as the replacement of each match.
  int32_t ReplaceAll(const C* text, uint32_t length, const Callback& callback,
                     std::basic_string<C>& out) const;

 private:
  template <class Replace>
  int32_t ReplaceMatches(const C* text, uint32_t length, std::basic_string<C>& out,
                         const Replace& replace) const;

  // Kept for inspection in a debugger; not reported otherwise.
  [[maybe_unused]] int32_t m_compileResult = 0;
  typename TRegExNode<C>::Pointer m_root;
  std::unique_ptr<CRegExCharTraits<C>> m_traits;
  // Which positions a search tries; null after a failed compilation.
  std::unique_ptr<const internal::TRegExSearchPlan<C>> m_plan;
  // The tree as the searches run it; null after a failed compilation.
  std::unique_ptr<const internal::TRegExProgram<C>> m_program;
};

extern template class TRegEx<char>;
extern template class TRegEx<char16_t>;

// Replaces every match of the pattern in text (see TRegEx::ReplaceAll). A
// pattern that does not compile, or a search that gives up, leaves text as it
// was.
void RegExReplaceAll(std::string& text, const char* pattern, std::string_view replacement,
                     int32_t flags);
void RegExReplaceAll(std::u16string& text, const char16_t* pattern, std::u16string_view replacement,
                     int32_t flags);
// The same with the callback's result as the replacement of each match.
void RegExReplaceAll(std::u16string& text, const char16_t* pattern,
                     const TRegExReplaceCallback& callback, int32_t flags);

}  // namespace sgutil
