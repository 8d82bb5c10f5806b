#pragma once
// What a search learns from a compiled tree before it tries any position, so
// that it tries only positions where a match can begin: the code units that
// can begin a match, the fewest units a match consumes, a unit that every
// match consumes, and whether a failed try at the head of a ".*" ends the
// search. None of it changes what a search finds.

#include <array>
#include <cstdint>

#include "sgutil/internal/regexunits.h"
#include "sgutil/regex/regexnode.h"

namespace sgutil::internal {

template <class C>
class TRegExSearchPlan {
 public:
  // Plans for the root of a compiled tree (a mark 0 over the pattern), whose
  // literals compare through traits as the searches will.
  TRegExSearchPlan(const TRegExNode<C>& root, const TIRegExCharTraits<C>& traits);

  // The fewest units that any match consumes.
  uint32_t GetMinimumLength() const { return m_minimumLength; }

  // Whether a match can begin with the unit.
  bool MayBegin(C unit) const {
    const uint32_t value = UnitValue(unit);
    if constexpr (sizeof(C) == 1) {
      return m_mayBegin[value];
    } else {
      return value < 256 ? m_mayBegin[value] : m_mayBeginHigh;
    }
  }
  // The one unit that begins every match, when there is only one.
  bool HasSingleFirstUnit() const { return m_hasSingleFirstUnit; }
  C GetSingleFirstUnit() const { return m_singleFirstUnit; }

  // Whether every match consumes a certain literal unit; a search need not
  // try positions after the last one holding it.
  bool HasRequiredUnit() const { return m_hasRequiredUnit; }
  // The first index in [from, to) that holds the required unit; to when none
  // does.
  uint32_t FindRequiredUnit(const C* text, uint32_t from, uint32_t to) const;

  // Whether every match begins with a repetition without maximum of "."
  // (".*", ".+?" and the like): after its failed try at an index no later
  // try can succeed, since it would offer the rest of the pattern a subset
  // of the same indexes.
  bool LeadingRepetitionTakesAll() const { return m_leadingTakesAll; }

 private:
  // Whether a match can begin with each unit below 256, and with any unit
  // from 256 up; every unit may when the pattern can match the empty string
  // or its start is not known.
  std::array<bool, 256> m_mayBegin;
  bool m_mayBeginHigh = true;
  bool m_hasSingleFirstUnit = false;
  C m_singleFirstUnit = C();

  uint32_t m_minimumLength = 0;

  // The values that compare equal to the required unit (twice the same
  // value when case does not fold it).
  bool m_hasRequiredUnit = false;
  C m_requiredUnits[2] = {};

  bool m_leadingTakesAll = false;
};

extern template class TRegExSearchPlan<char>;
extern template class TRegExSearchPlan<char16_t>;

}  // namespace sgutil::internal
