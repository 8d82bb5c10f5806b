/*
 * Searches and replaces text with patterns compiled into a tree of nodes. The constructor compiles
 * the pattern and works out from the tree which code units can begin a match. Search uses that to
 * pass over positions quickly and asks the tree about the remaining ones. ReplaceMatches repeats
 * Search from left to right and builds the output, leaving each replacement to a function given by
 * the two ReplaceAll forms. The free functions at the end apply this to a whole string and store
 * the result back into it.
 */
#include "sgutil/regex.h"

#include <cstring>
#include <limits>
#include <optional>

#include "sgutil/internal/regexunits.h"
#include "sgutil/regexcompiler.h"

namespace sgutil {

namespace {

// What can begin a match of a part of a pattern: the code units below 256,
// whether any unit from 256 up can, and whether the part can match without
// consuming anything.
struct FirstUnits {
  std::bitset<256> low;
  bool high = false;
  // When set for a whole pattern, the other two fields cannot rule out a position, since a match
  // may be empty in front of any unit.
  bool nullable = false;
};

// Whether a one-unit comparer can match some unit from 256 up. Errs towards
// yes for comparers it does not know.
template <class C>
bool MayMatchHighUnit(const ILitCmp<C>* comparer) {
  if (const auto* literal = dynamic_cast<const CLitLiteral<C>*>(comparer)) {
    // Case folding changes ASCII letters only, so a unit below 256 never
    // equals one above.
    return internal::UnitValue(literal->GetUnit()) >= 256;
  }
  if (const auto* charClass = dynamic_cast<const CLitCharClass<C>*>(comparer)) {
    for (const auto& range : charClass->GetRanges()) {
      // A range with its ends reversed contains nothing and is passed over.
      if (range.first <= range.second && internal::UnitValue(range.second) >= 256) return true;
    }
    return false;
  }
  // Search relies on this answer: if one of these comparers came to accept units from 256 up,
  // matches starting with them would be skipped.
  if (dynamic_cast<const CLitSpace<C>*>(comparer) || dynamic_cast<const CLitReturn<C>*>(comparer) ||
      dynamic_cast<const CLitNumber<C>*>(comparer) || dynamic_cast<const CLitWord<C>*>(comparer) ||
      dynamic_cast<const CLitAlphaNumeric<C>*>(comparer)) {
    return false;
  }
  if (const auto* both = dynamic_cast<const CLitAndAdapter<C>*>(comparer)) {
    // Both parts may accept high units without having one in common; the yes is then merely
    // cautious.
    return MayMatchHighUnit(both->GetFirst()) && MayMatchHighUnit(both->GetSecond());
  }
  if (const auto* either = dynamic_cast<const CLitOrAdapter<C>*>(comparer)) {
    return MayMatchHighUnit(either->GetFirst()) || MayMatchHighUnit(either->GetSecond());
  }
  // A needless yes costs a failed attempt at a position, while a wrong no would lose matches.
  return true;
}

// The first units of a subtree, or nothing when they are not known (a
// back-reference, an unknown node or comparer). The recursion follows the
// tree, whose depth the compiler bounds.
template <class C>
std::optional<FirstUnits> FindFirstUnits(const TRegExNode<C>* node,
                                         const TIRegExCharTraits<C>* traits) {
  if (const auto* literal = dynamic_cast<const CRegExLit<C>*>(node)) {
    const ILitCmp<C>* comparer = literal->GetComparer();
    FirstUnits first;
    if (dynamic_cast<const CLitNull<C>*>(comparer) != nullptr) {
      first.nullable = true;
      return first;
    }
    // The probe below offers a single unit, so it can tell nothing about a comparer that takes
    // more or fewer.
    if (!comparer->ConsumesOneUnit()) return std::nullopt;
    // Asks the comparer itself about each value, with the traits of the pattern's flags, so the
    // set follows the same rules as the real match.
    for (uint32_t value = 0; value < 256; ++value) {
      const C unit = static_cast<C>(value);
      uint32_t after = kRegExNoIndex;
      if (comparer->MatchForward(&unit, traits, 0, 0, 1, after) && after != kRegExNoIndex) {
        first.low.set(value);
      }
    }
    first.high = sizeof(C) > 1 && MayMatchHighUnit(comparer);
    return first;
  }
  // An anchor consumes nothing, so what follows it decides the first unit.
  if (dynamic_cast<const CRegExAnch<C>*>(node) != nullptr) {
    FirstUnits first;
    first.nullable = true;
    return first;
  }
  if (dynamic_cast<const CRegExCat<C>*>(node) != nullptr) {
    auto first = FindFirstUnits(node->GetFirst(), traits);
    // If the first part must consume something, the second cannot contribute a first unit.
    // Otherwise both sets count: a?b gives a and b. The result keeps the second part's nullable,
    // which is right because the first part is known to be nullable here.
    if (!first || !first->nullable) return first;
    auto second = FindFirstUnits(node->GetSecond(), traits);
    if (!second) return second;
    second->low |= first->low;
    second->high = second->high || first->high;
    return second;
  }
  // Either branch may begin the match, so the sets are joined, and one unknown branch makes the
  // whole unknown.
  if (dynamic_cast<const CRegExSel<C>*>(node) != nullptr) {
    auto first = FindFirstUnits(node->GetFirst(), traits);
    if (!first) return first;
    auto second = FindFirstUnits(node->GetSecond(), traits);
    if (!second) return second;
    second->low |= first->low;
    second->high = second->high || first->high;
    second->nullable = second->nullable || first->nullable;
    return second;
  }
  if (dynamic_cast<const CRegExGrp<C>*>(node) != nullptr ||
      dynamic_cast<const CRegExMark<C>*>(node) != nullptr) {
    return FindFirstUnits(node->GetFirst(), traits);
  }
  if (const auto* loop = dynamic_cast<const CRegExLoop<C>*>(node)) {
    // A loop that runs zero times matches empty whatever its body is, even a body whose first
    // units are unknown.
    if (loop->GetMaximum() == 0) {
      FirstUnits first;
      first.nullable = true;
      return first;
    }
    auto first = FindFirstUnits(node->GetFirst(), traits);
    // With a minimum of 0 the body may be skipped: (ab)* can begin with a but can also match
    // nothing.
    if (first && loop->GetMinimum() <= 0) first->nullable = true;
    return first;
  }
  return std::nullopt;
}

}  // namespace

// A null pattern is compiled as an empty one. When compiling yields no tree, the traits stay null
// too, and Search finds nothing.
template <class C>
TRegEx<C>::TRegEx(const C* pattern, int32_t flags) {
  const uint32_t length =
      pattern != nullptr ? static_cast<uint32_t>(std::char_traits<C>::length(pattern)) : 0;
  TRegExCompiler<C> compiler;
  m_compileResult = compiler.Compile(pattern, length, m_root);
  if (m_root == nullptr) return;
  m_traits = std::make_unique<CRegExCharTraits<C>>(flags);
  const std::optional<FirstUnits> first = FindFirstUnits(m_root.Get(), m_traits.get());
  // Without this knowledge the flags stay unset and Search tries each position.
  if (first && !first->nullable) {
    m_hasFirstUnits = true;
    m_firstUnits = first->low;
    m_firstUnitsHigh = first->high;
    // A pattern such as abc has one possible first unit, which a plain character search finds
    // faster than testing the set. Two possible units already need the set.
    if (!first->high && first->low.count() == 1) {
      m_hasSingleFirstUnit = true;
      for (uint32_t value = 0; value < 256; ++value) {
        if (first->low.test(value)) m_singleFirstUnit = static_cast<C>(value);
      }
    }
  }
}

template <class C>
TRegEx<C>::~TRegEx() = default;

// Tries start positions from from up to, but not including, to, so an empty match at the very end
// is not found. The match keeps the text pointer, so the text must live as long as the match is
// used.
template <class C>
bool TRegEx<C>::Search(const C* text, uint32_t length, uint32_t from, uint32_t to,
                       TRegexMatch<C>& match) const {
  match.m_captures.Clear();
  match.m_text = text;
  if (m_root == nullptr || m_traits == nullptr) return false;
  if (to > length) to = length;
  for (uint32_t position = from; position < to; ++position) {
    if (m_hasSingleFirstUnit) {
      const C* found = std::char_traits<C>::find(text + position, to - position, m_singleFirstUnit);
      // The single first unit does not occur again before to, so no later position can match
      // either.
      if (found == nullptr) break;
      position = static_cast<uint32_t>(found - text);
    } else if (m_hasFirstUnits) {
      const uint32_t value = internal::UnitValue(text[position]);
      if (value < 256 ? !m_firstUnits.test(value) : !m_firstUnitsHigh) continue;
    }
    if (m_root->MatchAt(text, m_traits.get(), position, from, to, match)) return true;
  }
  // Removes whatever the failed attempts may have recorded.
  match.m_captures.Clear();
  return false;
}

template <class C>
bool TRegEx<C>::Search(const C* text, uint32_t length, TRegexMatch<C>& match) const {
  return Search(text, length, 0, length, match);
}

// Copies the text between matches and calls replace for each match. Replacing x* by "-" in "ab"
// gives "-a-b": the empty match at 0 adds "-" and a, the one at 1 adds "-" and b, and the end is
// not tried.
template <class C>
template <class Replace>
void TRegEx<C>::ReplaceMatches(const C* text, uint32_t length, std::basic_string<C>& out,
                               const Replace& replace) const {
  TRegexMatch<C> match;
  uint32_t position = 0;
  while (position < length && Search(text, length, position, length, match)) {
    // Copied by value, so the positions hold whatever happens to the match later. Span 0, the
    // whole match, has to be present after a successful Search.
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
  out.append(text + position, text + length);
}

// In the replacement, \& and \0 stand for the whole match and \1 to \9 for the marks; \2-\1 turns
// a match of (a)(b) into b-a. A single digit is read, so \12 is mark 1 followed by a 2. A
// backslash before anything else, or at the end, is copied as it is. Doubling it is no escape: \\1
// gives a backslash and then mark 1.
template <class C>
void TRegEx<C>::ReplaceAll(const C* text, uint32_t length, const C* replacement,
                           uint32_t replacementLength, std::basic_string<C>& out) const {
  auto appendSpan = [&out](const TRegexMatch<C>& match, uint32_t mark) {
    const TRegExCaptureMap::Span* span = match.GetSpan(static_cast<int32_t>(mark));
    // A mark that took no part in the match adds nothing.
    if (span != nullptr && span->first <= span->second) {
      out.append(match.GetText() + span->first, match.GetText() + span->second);
    }
  };
  ReplaceMatches(text, length, out, [&](const TRegexMatch<C>& match) {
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

// The callback's result is inserted literally; backslashes in it have no special meaning.
template <class C>
void TRegEx<C>::ReplaceAll(const C* text, uint32_t length, const Callback& callback,
                           std::basic_string<C>& out) const {
  ReplaceMatches(text, length, out,
                 [&](const TRegexMatch<C>& match) { out.append(callback(match)); });
}

// The member definitions are in this source, so other sources link against these two
// instantiations.
template class TRegEx<char>;
template class TRegEx<char16_t>;

namespace {

// Compiles the pattern anew on each call. If it does not compile, no match is found and the result
// is a plain copy of the text.
template <class C, class Replacement>
void ReplaceInString(std::basic_string<C>& text, const C* pattern, const Replacement& replacement,
                     int32_t flags) {
  // Texts whose length does not fit the engine's 32-bit indexes stay as they
  // are, like texts for patterns that do not compile.
  if (text.size() >= std::numeric_limits<uint32_t>::max()) return;
  const TRegEx<C> expression(pattern, flags);
  std::basic_string<C> result;
  // Separates replacement texts from callbacks at compile time, by whether the type converts to a
  // string view.
  if constexpr (std::is_convertible_v<Replacement, std::basic_string_view<C>>) {
    const std::basic_string_view<C> view(replacement);
    if (view.size() >= std::numeric_limits<uint32_t>::max()) return;
    expression.ReplaceAll(text.data(), static_cast<uint32_t>(text.size()), view.data(),
                          static_cast<uint32_t>(view.size()), result);
  } else {
    expression.ReplaceAll(text.data(), static_cast<uint32_t>(text.size()), replacement, result);
  }
  // Assigned last, because the search reads text while the result grows and the replacement may be
  // a view into it. An exception before this point leaves text unchanged.
  text = std::move(result);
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

// A callback does not convert to a string view, so this form takes the callback branch.
void RegExReplaceAll(std::u16string& text, const char16_t* pattern,
                     const TRegExReplaceCallback& callback, int32_t flags) {
  ReplaceInString(text, pattern, callback, flags);
}

}  // namespace sgutil
