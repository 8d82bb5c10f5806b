#include "sgutil/internal/regexsearchplan.h"

#include <algorithm>
#include <bitset>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace sgutil::internal {

namespace {

// The analyses below recurse along the tree, whose height the compiler
// bounds.

// What can begin a match of a part of a pattern: the code units below 256,
// whether any unit from 256 up can, and whether the part can match without
// consuming anything.
struct FirstUnits {
  std::bitset<256> low;
  bool high = false;
  bool nullable = false;
};

// Whether a one-unit comparer can match some unit from 256 up. Errs towards
// yes for comparers it does not know.
template <class C>
bool MayMatchHighUnit(const ILitCmp<C>* comparer) {
  if (const auto* literal = dynamic_cast<const CLitLiteral<C>*>(comparer)) {
    // Case folding changes ASCII letters only, so a unit below 256 never
    // equals one above.
    return UnitValue(literal->GetUnit()) >= 256;
  }
  if (const auto* charClass = dynamic_cast<const CLitCharClass<C>*>(comparer)) {
    for (const auto& range : charClass->GetRanges()) {
      if (range.first <= range.second && UnitValue(range.second) >= 256) return true;
    }
    return false;
  }
  if (dynamic_cast<const CLitSpace<C>*>(comparer) || dynamic_cast<const CLitReturn<C>*>(comparer) ||
      dynamic_cast<const CLitNumber<C>*>(comparer) || dynamic_cast<const CLitWord<C>*>(comparer) ||
      dynamic_cast<const CLitAlphaNumeric<C>*>(comparer)) {
    return false;
  }
  if (const auto* both = dynamic_cast<const CLitAndAdapter<C>*>(comparer)) {
    return MayMatchHighUnit(both->GetFirst()) && MayMatchHighUnit(both->GetSecond());
  }
  if (const auto* either = dynamic_cast<const CLitOrAdapter<C>*>(comparer)) {
    return MayMatchHighUnit(either->GetFirst()) || MayMatchHighUnit(either->GetSecond());
  }
  return true;
}

// The first units of a subtree, or nothing when they are not known (a
// back-reference, an unknown node or comparer).
template <class C>
std::optional<FirstUnits> FindFirstUnits(const TRegExNode<C>* node,
                                         const TIRegExCharTraits<C>& traits) {
  if (const auto* literal = dynamic_cast<const CRegExLit<C>*>(node)) {
    const ILitCmp<C>* comparer = literal->GetComparer();
    FirstUnits first;
    if (dynamic_cast<const CLitNull<C>*>(comparer) != nullptr) {
      first.nullable = true;
      return first;
    }
    if (!comparer->ConsumesOneUnit()) return std::nullopt;
    for (uint32_t value = 0; value < 256; ++value) {
      const C unit = static_cast<C>(value);
      uint32_t after = kRegExNoIndex;
      if (comparer->MatchForward(&unit, &traits, 0, 0, 1, after) && after != kRegExNoIndex) {
        first.low.set(value);
      }
    }
    first.high = sizeof(C) > 1 && MayMatchHighUnit(comparer);
    return first;
  }
  if (dynamic_cast<const CRegExAnch<C>*>(node) != nullptr) {
    FirstUnits first;
    first.nullable = true;
    return first;
  }
  if (dynamic_cast<const CRegExCat<C>*>(node) != nullptr) {
    auto first = FindFirstUnits(node->GetFirst(), traits);
    if (!first || !first->nullable) return first;
    auto second = FindFirstUnits(node->GetSecond(), traits);
    if (!second) return second;
    second->low |= first->low;
    second->high = second->high || first->high;
    return second;
  }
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
    if (loop->GetMaximum() == 0) {
      FirstUnits first;
      first.nullable = true;
      return first;
    }
    auto first = FindFirstUnits(node->GetFirst(), traits);
    if (first && loop->GetMinimum() <= 0) first->nullable = true;
    return first;
  }
  return std::nullopt;
}

// The fewest units that a match of a subtree consumes. A repetition step
// that consumes nothing ends its repetition, but only a body that can match
// empty has such a step.
template <class C>
uint32_t MinimumLength(const TRegExNode<C>* node) {
  constexpr uint64_t kMost = std::numeric_limits<uint32_t>::max();
  if (const auto* literal = dynamic_cast<const CRegExLit<C>*>(node)) {
    return literal->GetComparer()->ConsumesOneUnit() ? 1 : 0;
  }
  if (dynamic_cast<const CRegExCat<C>*>(node) != nullptr) {
    const uint64_t sum =
        uint64_t{MinimumLength(node->GetFirst())} + MinimumLength(node->GetSecond());
    return static_cast<uint32_t>(std::min(sum, kMost));
  }
  if (dynamic_cast<const CRegExSel<C>*>(node) != nullptr) {
    return std::min(MinimumLength(node->GetFirst()), MinimumLength(node->GetSecond()));
  }
  if (dynamic_cast<const CRegExGrp<C>*>(node) != nullptr ||
      dynamic_cast<const CRegExMark<C>*>(node) != nullptr) {
    return MinimumLength(node->GetFirst());
  }
  if (const auto* loop = dynamic_cast<const CRegExLoop<C>*>(node)) {
    if (loop->GetMaximum() == 0 || loop->GetMinimum() <= 0) return 0;
    const uint64_t product =
        uint64_t{MinimumLength(node->GetFirst())} * static_cast<uint64_t>(loop->GetMinimum());
    return static_cast<uint32_t>(std::min(product, kMost));
  }
  // Anchors consume nothing; a back-reference may repeat an empty span.
  return 0;
}

// Literal units that every match of a subtree consumes, in the order in
// which it consumes them; only the last few are kept, since one is used.
template <class C>
std::vector<C> RequiredUnits(const TRegExNode<C>* node) {
  constexpr size_t kKept = 8;
  if (const auto* literal = dynamic_cast<const CRegExLit<C>*>(node)) {
    if (const auto* unit = dynamic_cast<const CLitLiteral<C>*>(literal->GetComparer())) {
      return {unit->GetUnit()};
    }
    return {};
  }
  if (dynamic_cast<const CRegExCat<C>*>(node) != nullptr) {
    std::vector<C> units = RequiredUnits(node->GetFirst());
    const std::vector<C> second = RequiredUnits(node->GetSecond());
    units.insert(units.end(), second.begin(), second.end());
    if (units.size() > kKept) units.erase(units.begin(), units.end() - kKept);
    return units;
  }
  if (dynamic_cast<const CRegExSel<C>*>(node) != nullptr) {
    const std::vector<C> first = RequiredUnits(node->GetFirst());
    std::vector<C> units = RequiredUnits(node->GetSecond());
    std::erase_if(units, [&first](C unit) {
      return std::find(first.begin(), first.end(), unit) == first.end();
    });
    return units;
  }
  if (dynamic_cast<const CRegExGrp<C>*>(node) != nullptr ||
      dynamic_cast<const CRegExMark<C>*>(node) != nullptr) {
    return RequiredUnits(node->GetFirst());
  }
  if (const auto* loop = dynamic_cast<const CRegExLoop<C>*>(node)) {
    // The first mandatory step matches the body for real.
    if (loop->GetMinimum() > 0) return RequiredUnits(node->GetFirst());
  }
  return {};
}

// Whether a subtree is units in sequence, without repetitions, alternatives,
// anchors or back-references: a try of it costs at most its length.
template <class C>
bool IsPlainSequence(const TRegExNode<C>* node) {
  if (node == nullptr || dynamic_cast<const CRegExLit<C>*>(node) != nullptr) return true;
  if (dynamic_cast<const CRegExCat<C>*>(node) != nullptr ||
      dynamic_cast<const CRegExGrp<C>*>(node) != nullptr ||
      dynamic_cast<const CRegExMark<C>*>(node) != nullptr) {
    return IsPlainSequence(node->GetFirst()) && IsPlainSequence(node->GetSecond());
  }
  return false;
}

// Whether the match of a subtree reads recorded spans. Back-references
// inside a look-ahead read only the look-ahead's own, new capture map, so
// they are not looked for there.
template <class C>
bool HasBackReference(const TRegExNode<C>* node) {
  if (node == nullptr) return false;
  if (dynamic_cast<const CRegExBackRef<C>*>(node) != nullptr) return true;
  return HasBackReference(node->GetFirst()) || HasBackReference(node->GetSecond());
}

// The body of a repetition that begins every match and has no maximum, when
// a failed try at an index p proves that the tries at the indexes where the
// repetition's steps from p end (its step starts s1, s2 ... after p) fail as
// well; null otherwise.
//
// Each step takes the first way the body matches, which depends on the index
// alone when nothing reads recorded spans; so a try at s1 steps to s2, s3 ...
// as the try at p did, and offers the pattern's continuation the step ends
// from s1 plus the minimum up to the last: a subset of what the try at p
// offered. Without back-references the continuation's answer depends on the
// index alone, so each of those failed already. With back-references it may
// depend on spans recorded earlier in the try; a greedy repetition of a plain
// comparer outside every group offers the indexes from the last down, after
// the same spans were recorded in the same order as in the try at p, so the
// answers are the same there too.
template <class C>
const TRegExNode<C>* FindLeadingBody(const TRegExNode<C>& root) {
  const bool backReferences = HasBackReference(&root);
  // The root's mark records the whole match only once it has succeeded.
  const TRegExNode<C>* node = dynamic_cast<const CRegExMark<C>*>(&root) ? root.GetFirst() : &root;
  bool insideGroup = false;
  for (;;) {
    if (dynamic_cast<const CRegExCat<C>*>(node) != nullptr ||
        dynamic_cast<const CRegExGrp<C>*>(node) != nullptr) {
      node = node->GetFirst();
    } else if (dynamic_cast<const CRegExMark<C>*>(node) != nullptr) {
      insideGroup = true;
      node = node->GetFirst();
    } else {
      break;
    }
  }
  const auto* loop = dynamic_cast<const CRegExLoop<C>*>(node);
  if (loop == nullptr || loop->GetMaximum() != -1) return nullptr;
  const TRegExNode<C>* body = loop->GetFirst();
  if (backReferences) {
    const auto* literal = dynamic_cast<const CRegExLit<C>*>(body);
    if (!loop->IsGreedy() || insideGroup || literal == nullptr ||
        !literal->GetComparer()->ConsumesOneUnit()) {
      return nullptr;
    }
  }
  return body;
}

}  // namespace

template <class C>
TRegExSearchPlan<C>::TRegExSearchPlan(const TRegExNode<C>& root,
                                      const TIRegExCharTraits<C>& traits) {
  const std::optional<FirstUnits> first = FindFirstUnits(&root, traits);
  m_mayBegin.fill(true);
  if (first && !first->nullable) {
    for (uint32_t value = 0; value < 256; ++value) m_mayBegin[value] = first->low.test(value);
    m_mayBeginHigh = first->high;
    if (!first->high && first->low.count() == 1) {
      m_hasSingleFirstUnit = true;
      for (uint32_t value = 0; value < 256; ++value) {
        if (first->low.test(value)) m_singleFirstUnit = static_cast<C>(value);
      }
    }
  }

  m_minimumLength = MinimumLength(&root);

  // The last required unit, which a failing match tends to miss last; its
  // values are those that compare equal to it (case folding changes ASCII
  // letters only, so a unit from 256 up equals itself alone). A try of units
  // in sequence costs less than looking for the unit would.
  const std::vector<C> required = IsPlainSequence(&root) ? std::vector<C>() : RequiredUnits(&root);
  for (auto it = required.rbegin(); it != required.rend() && !m_hasRequiredUnit; ++it) {
    C values[2] = {*it, *it};
    int count = 1;
    if (UnitValue(*it) < 256) {
      count = 0;
      for (uint32_t value = 0; value < 256 && count <= 2; ++value) {
        if (traits.Compare(*it, static_cast<C>(value))) {
          if (count < 2) values[count] = static_cast<C>(value);
          ++count;
        }
      }
      if (count == 1) values[1] = values[0];
    }
    // The first-unit search finds the single first unit already.
    const bool isFirstUnit =
        m_hasSingleFirstUnit && values[0] == m_singleFirstUnit && values[1] == m_singleFirstUnit;
    if (count >= 1 && count <= 2 && !isFirstUnit) {
      m_hasRequiredUnit = true;
      m_requiredUnits[0] = values[0];
      m_requiredUnits[1] = values[1];
    }
  }

  if (const auto* literal = dynamic_cast<const CRegExLit<C>*>(FindLeadingBody(root))) {
    m_leadingTakesAll = dynamic_cast<const CLitWildcard<C>*>(literal->GetComparer()) != nullptr;
  }
}

template <class C>
uint32_t TRegExSearchPlan<C>::FindRequiredUnit(const C* text, uint32_t from, uint32_t to) const {
  if (from >= to) return to;
  if (m_requiredUnits[0] == m_requiredUnits[1]) {
    const C* found = std::char_traits<C>::find(text + from, to - from, m_requiredUnits[0]);
    return found != nullptr ? static_cast<uint32_t>(found - text) : to;
  }
  for (uint32_t i = from; i < to; ++i) {
    if (text[i] == m_requiredUnits[0] || text[i] == m_requiredUnits[1]) return i;
  }
  return to;
}

template class TRegExSearchPlan<char>;
template class TRegExSearchPlan<char16_t>;

}  // namespace sgutil::internal
