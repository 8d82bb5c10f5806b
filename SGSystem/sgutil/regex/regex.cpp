/*
 * Turns a pattern into a matching program once, then uses it to find matches and to rewrite text.
 * Construction compiles the pattern to a node tree and derives from it a search plan, which rules
 * out start positions, and a program, which a machine runs at the positions that are left. A
 * replacement repeats the search from the end of the previous match, and a function object appends
 * what stands in for each match. The string functions at the end build an expression for each call
 * and take over the new text only when no search gave up.
 */
#include "sgutil/regex/regex.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "sgutil/internal/regexprogram.h"
#include "sgutil/internal/regexsearchplan.h"
#include "sgutil/internal/regexunits.h"
#include "sgutil/regex/regexcompiler.h"

namespace sgutil {

// A null pattern is compiled as an empty one. The traits are made before the plan, which is built
// from both the tree and the traits. After a failed compilation the constructor stops with these
// pointers still null, and Search tests for that before it touches the plan.
template <class C>
TRegEx<C>::TRegEx(const C* pattern, int32_t flags) {
  const uint32_t length =
      pattern != nullptr ? static_cast<uint32_t>(std::char_traits<C>::length(pattern)) : 0;
  TRegExCompiler<C> compiler;
  m_compileResult = compiler.Compile(pattern, length, m_root);
  if (m_root == nullptr) return;
  m_traits = std::make_unique<CRegExCharTraits<C>>(flags);
  m_plan = std::make_unique<internal::TRegExSearchPlan<C>>(*m_root, *m_traits);
  m_program = std::make_unique<internal::TRegExProgram<C>>(*m_root);
}

// Defined here because the header only forward-declares the plan and program types, and unique_ptr
// needs them complete to delete them.
template <class C>
TRegEx<C>::~TRegEx() = default;

template <class C>
bool TRegEx<C>::Search(const C* text, uint32_t length, uint32_t from, uint32_t to,
                       TRegexMatch<C>& match) const {
  // Reset before any return, so a match object reused from an earlier search keeps neither its old
  // spans nor its old error.
  match.m_captures.Clear();
  match.m_text = text;
  match.m_error = kRegExSuccess;
  if (m_root == nullptr || m_traits == nullptr) return false;
  if (to > length) to = length;
  const internal::TRegExSearchPlan<C>& plan = *m_plan;
  // No match starts at to, nor where fewer units are left than a match needs.
  const uint32_t needed = std::max<uint32_t>(plan.GetMinimumLength(), 1);
  if (from >= to || to - from < needed) return false;
  // Since needed is at least 1, last stays below to and text[position] is in range. For the range
  // [0, 5) and a match of at least 3 units, last is 2 and the positions 0, 1 and 2 remain.
  const uint32_t last = to - needed;

  // An index at or after the position holding the unit that every match
  // consumes, with none in between.
  uint32_t required = from;
  internal::TRegExMachine<C> machine(*m_program, text, m_traits.get(), from, to);
  try {
    for (uint32_t position = from; position <= last; ++position) {
      // With a single possible first unit, find jumps to its next occurrence up to and including
      // last, and finding none ends the search. Otherwise each position is tested by its own unit.
      if (plan.HasSingleFirstUnit()) {
        const C* found = std::char_traits<C>::find(text + position, last + 1 - position,
                                                   plan.GetSingleFirstUnit());
        if (found == nullptr) break;
        position = static_cast<uint32_t>(found - text);
      } else if (!plan.MayBegin(text[position])) {
        continue;
      }
      // The unit is looked up again only once position has caught up with the place last found, so
      // the text is not rescanned for each start. If it was found at 40, positions up to 39 need
      // no new look-up. A result of to rules out all later starts as well.
      if (plan.HasRequiredUnit() && required <= position) {
        required = plan.FindRequiredUnit(text, position, to);
        if (required == to) break;
      }
      if (machine.MatchAt(position, match.m_captures)) return true;
      if (plan.LeadingRepetitionTakesAll()) break;
    }
  } catch (const CRegExStepBudgetSpent&) {
    match.m_error = kRegExStepBudgetExceeded;
  }
  // Reached after a spent budget as well as after plain failure, so spans of an abandoned attempt
  // do not show in the result.
  match.m_captures.Clear();
  return false;
}

template <class C>
bool TRegEx<C>::Search(const C* text, uint32_t length, TRegexMatch<C>& match) const {
  return Search(text, length, 0, length, match);
}

// Copies the text between matches and lets replace append the rest. For "b*" replaced by "-" in
// "abc", the empty match at 0 gives "-a", the match [1, 2) gives "-", and the empty match at 2
// gives "-c", so out gains "-a--c".
template <class C>
template <class Replace>
int32_t TRegEx<C>::ReplaceMatches(const C* text, uint32_t length, std::basic_string<C>& out,
                                  const Replace& replace) const {
  TRegexMatch<C> match;
  uint32_t position = 0;
  while (position < length && Search(text, length, position, length, match)) {
    // The compiler wraps every pattern in mark 0, so a successful search has a span for it to
    // dereference.
    const TRegExCaptureMap::Span whole = *match.GetSpan(0);
    out.append(text + position, text + whole.first);
    replace(match);
    if (whole.second > whole.first) {
      position = whole.second;
    } else {
      // An empty match would be found again at the same place: copy the unit
      // there and go on after it. A match never starts at the end.
      out.push_back(text[whole.first]);
      position = whole.first + 1;
    }
  }
  // Also copies the tail when a search gave up, since position still stands where that search
  // began.
  out.append(text + position, text + length);
  return match.GetError();
}

template <class C>
int32_t TRegEx<C>::ReplaceAll(const C* text, uint32_t length, const C* replacement,
                              uint32_t replacementLength, std::basic_string<C>& out) const {
  auto appendSpan = [&out](const TRegexMatch<C>& match, uint32_t mark) {
    const TRegExCaptureMap::Span* span = match.GetSpan(static_cast<int32_t>(mark));
    if (span != nullptr && span->first <= span->second) {
      out.append(match.GetText() + span->first, match.GetText() + span->second);
    }
  };
  return ReplaceMatches(text, length, out, [&](const TRegexMatch<C>& match) {
    // A backslash before anything but "&" or a digit is copied, and the next unit is then read
    // afresh, so doubling it does not escape it. One digit is taken at most: "\10" is mark 1
    // followed by "0".
    for (uint32_t i = 0; i < replacementLength; ++i) {
      const C unit = replacement[i];
      if (internal::UnitValue(unit) == '\\' && i + 1 < replacementLength) {
        const C next = replacement[i + 1];
        if (internal::UnitValue(next) == '&') {
          appendSpan(match, 0);
          ++i;
          continue;
        }
        if (internal::IsDigitUnit(next)) {
          appendSpan(match, internal::UnitValue(next) - '0');
          ++i;
          continue;
        }
      }
      out.push_back(unit);
    }
  });
}

template <class C>
int32_t TRegEx<C>::ReplaceAll(const C* text, uint32_t length, const Callback& callback,
                              std::basic_string<C>& out) const {
  // The callback's result goes in as it is; a "\1" inside it is not expanded.
  return ReplaceMatches(text, length, out,
                        [&](const TRegexMatch<C>& match) { out.append(callback(match)); });
}

// The header declares these instantiations extern, so a further unit type needs a line both there
// and here.
template class TRegEx<char>;
template class TRegEx<char16_t>;

namespace {

template <class C, class Replacement>
void ReplaceInString(std::basic_string<C>& text, const C* pattern, const Replacement& replacement,
                     int32_t flags) {
  // Texts whose length does not fit the engine's 32-bit indexes stay as they
  // are, like texts for patterns that do not compile.
  if (text.size() >= std::numeric_limits<uint32_t>::max()) return;
  const TRegEx<C> expression(pattern, flags);
  // The new text is built apart from the old one, because the matches, and possibly the
  // replacement view, point into text until the last search is done.
  std::basic_string<C> result;
  int32_t error = kRegExSuccess;
  // Chosen at compile time: what converts to a string view is expanded as a replacement text,
  // anything else is passed on as a callback.
  if constexpr (std::is_convertible_v<Replacement, std::basic_string_view<C>>) {
    const std::basic_string_view<C> view(replacement);
    if (view.size() >= std::numeric_limits<uint32_t>::max()) return;
    error = expression.ReplaceAll(text.data(), static_cast<uint32_t>(text.size()), view.data(),
                                  static_cast<uint32_t>(view.size()), result);
  } else {
    error =
        expression.ReplaceAll(text.data(), static_cast<uint32_t>(text.size()), replacement, result);
  }
  // A text half replaced is worse than one left alone.
  if (error == kRegExSuccess) text = std::move(result);
}

}  // namespace

void RegExReplaceAll(std::string& text, const char* pattern, std::string_view replacement,
                     int32_t flags) {
  ReplaceInString(text, pattern, replacement, flags);
}

void RegExReplaceAll(std::u16string& text, const char16_t* pattern, std::u16string_view replacement,
                     int32_t flags) {
  ReplaceInString(text, pattern, replacement, flags);
}

void RegExReplaceAll(std::u16string& text, const char16_t* pattern,
                     const TRegExReplaceCallback& callback, int32_t flags) {
  ReplaceInString(text, pattern, callback, flags);
}

}  // namespace sgutil
