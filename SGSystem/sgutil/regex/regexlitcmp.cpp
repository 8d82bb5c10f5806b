/*
 * Tests the code unit at an index, in either direction, for the literal nodes and single-unit
 * repetitions of the matcher. The one-unit comparers share the range check and index step of their
 * base and supply only IsMatch; the adapters combine other comparers by or, and, and not. Success
 * and the out index are separate answers: a comparer can succeed without setting nextIndex, so a
 * caller presets it to kRegExNoIndex and checks both. The character traits, which decide case
 * folding and end an attempt that has spent its budget, are implemented here too.
 */
#include "sgutil/regex/regexlitcmp.h"

#include <type_traits>

#include "sgutil/internal/regexunits.h"

namespace sgutil {

// Sets nextIndex before testing the unit, so a unit that fails the test still reports where it
// ends. CLitNotAdapter depends on this: it turns the failure into a success and needs that index
// to go on.
template <class C>
bool CLitLiteralAbstruct<C>::MatchForward(const C* text, const TIRegExCharTraits<C>* traits,
                                          uint32_t index, uint32_t /*start*/, uint32_t end,
                                          uint32_t& nextIndex) const {
  if (index >= end) return false;
  nextIndex = index + 1;
  return IsMatch(traits, text[index]);
}

template <class C>
bool CLitLiteralAbstruct<C>::MatchBackward(const C* text, const TIRegExCharTraits<C>* traits,
                                           uint32_t index, uint32_t start, uint32_t /*end*/,
                                           uint32_t& nextIndex) const {
  // Checked before the subtraction, so index - 1 neither wraps below zero nor reads in front of
  // the range.
  if (start >= index) return false;
  nextIndex = index - 1;
  return IsMatch(traits, text[index - 1]);
}

template <class C>
bool CLitSpace<C>::IsMatch(const TIRegExCharTraits<C>*, C unit) const {
  return internal::UnitValue(unit) == 0x20;
}

template <class C>
bool CLitReturn<C>::IsMatch(const TIRegExCharTraits<C>*, C unit) const {
  return internal::UnitValue(unit) == 0x0A;
}

template <class C>
bool CLitNumber<C>::IsMatch(const TIRegExCharTraits<C>*, C unit) const {
  return internal::IsDigitUnit(unit);
}

template <class C>
bool CLitWord<C>::IsMatch(const TIRegExCharTraits<C>*, C unit) const {
  return internal::IsAlnumUnit(unit) || internal::UnitValue(unit) == '_';
}

template <class C>
bool CLitAlphaNumeric<C>::IsMatch(const TIRegExCharTraits<C>*, C unit) const {
  return internal::IsAlnumUnit(unit);
}

template <class C>
bool CLitLiteral<C>::IsMatch(const TIRegExCharTraits<C>* traits, C unit) const {
  return traits->Compare(m_unit, unit);
}

template <class C>
bool CLitWildcard<C>::IsMatch(const TIRegExCharTraits<C>*, C) const {
  return true;
}

template <class C>
bool CLitCharClass<C>::IsMatch(const TIRegExCharTraits<C>*, C unit) const {
  // char is compared as a signed byte on every platform, char16_t unsigned.
  using Ordered = std::conditional_t<std::is_same_v<C, char>, signed char, C>;
  // Both bounds and the unit must go through the same type. As a signed byte 0xE9 is -23, so it
  // lies below the range 0x61 to 0x7A, and a range 0xE0 to 0xEF is compared as -32 to -17 and
  // contains it.
  const Ordered value = static_cast<Ordered>(unit);
  for (const Range& range : m_ranges) {
    if (static_cast<Ordered>(range.first) <= value && value <= static_cast<Ordered>(range.second)) {
      return true;
    }
  }
  // Reached also when there are no ranges, so an empty class matches no unit.
  return false;
}

template <class C>
bool CLitStart<C>::MatchForward(const C*, const TIRegExCharTraits<C>*, uint32_t, uint32_t, uint32_t,
                                uint32_t&) const {
  return false;
}

template <class C>
bool CLitStart<C>::MatchBackward(const C*, const TIRegExCharTraits<C>*, uint32_t index,
                                 uint32_t start, uint32_t, uint32_t&) const {
  return index == start;
}

// Success leaves nextIndex alone, as there is no unit to step over; a caller that requires an
// index, such as CRegExLit, does not go on from here.
template <class C>
bool CLitEnd<C>::MatchForward(const C*, const TIRegExCharTraits<C>*, uint32_t index, uint32_t,
                              uint32_t end, uint32_t&) const {
  return index == end;
}

template <class C>
bool CLitEnd<C>::MatchBackward(const C*, const TIRegExCharTraits<C>*, uint32_t, uint32_t, uint32_t,
                               uint32_t&) const {
  return false;
}

template <class C>
bool CLitNull<C>::MatchForward(const C*, const TIRegExCharTraits<C>*, uint32_t index, uint32_t,
                               uint32_t, uint32_t& nextIndex) const {
  // The index is set although nothing is consumed, which lets a literal node continue from the
  // same place.
  nextIndex = index;
  return true;
}

template <class C>
bool CLitNull<C>::MatchBackward(const C*, const TIRegExCharTraits<C>*, uint32_t index, uint32_t,
                                uint32_t, uint32_t& nextIndex) const {
  nextIndex = index;
  return true;
}

// If the first comparer fails after setting nextIndex, the second starts from that value and may
// overwrite it. With two one-unit comparers both write the same index, so the order does not show.
template <class C>
bool CLitOrAdapter<C>::MatchForward(const C* text, const TIRegExCharTraits<C>* traits,
                                    uint32_t index, uint32_t start, uint32_t end,
                                    uint32_t& nextIndex) const {
  return m_first->MatchForward(text, traits, index, start, end, nextIndex) ||
         m_second->MatchForward(text, traits, index, start, end, nextIndex);
}

template <class C>
bool CLitOrAdapter<C>::MatchBackward(const C* text, const TIRegExCharTraits<C>* traits,
                                     uint32_t index, uint32_t start, uint32_t end,
                                     uint32_t& nextIndex) const {
  return m_first->MatchBackward(text, traits, index, start, end, nextIndex) ||
         m_second->MatchBackward(text, traits, index, start, end, nextIndex);
}

// Either side may be the one that succeeds and supplies the index, so both have to be one-unit
// comparers.
template <class C>
bool CLitOrAdapter<C>::ConsumesOneUnit() const {
  return m_first->ConsumesOneUnit() && m_second->ConsumesOneUnit();
}

// Both comparers test the same index, not neighbouring units: this is an intersection, not a
// sequence. The second runs only if the first succeeds, and an index it sets replaces the first
// one's.
template <class C>
bool CLitAndAdapter<C>::MatchForward(const C* text, const TIRegExCharTraits<C>* traits,
                                     uint32_t index, uint32_t start, uint32_t end,
                                     uint32_t& nextIndex) const {
  return m_first->MatchForward(text, traits, index, start, end, nextIndex) &&
         m_second->MatchForward(text, traits, index, start, end, nextIndex);
}

template <class C>
bool CLitAndAdapter<C>::MatchBackward(const C* text, const TIRegExCharTraits<C>* traits,
                                      uint32_t index, uint32_t start, uint32_t end,
                                      uint32_t& nextIndex) const {
  return m_first->MatchBackward(text, traits, index, start, end, nextIndex) &&
         m_second->MatchBackward(text, traits, index, start, end, nextIndex);
}

template <class C>
bool CLitAndAdapter<C>::ConsumesOneUnit() const {
  return m_first->ConsumesOneUnit() && m_second->ConsumesOneUnit();
}

// Negating a one-unit comparer at index 3 on a unit it rejects gives true with nextIndex 4. At the
// end of the range the inner comparer also fails, but without touching nextIndex, so the result is
// true with no index. Callers have to treat that as a failure, or a negated class would match past
// the end.
template <class C>
bool CLitNotAdapter<C>::MatchForward(const C* text, const TIRegExCharTraits<C>* traits,
                                     uint32_t index, uint32_t start, uint32_t end,
                                     uint32_t& nextIndex) const {
  return !m_inner->MatchForward(text, traits, index, start, end, nextIndex);
}

template <class C>
bool CLitNotAdapter<C>::MatchBackward(const C* text, const TIRegExCharTraits<C>* traits,
                                      uint32_t index, uint32_t start, uint32_t end,
                                      uint32_t& nextIndex) const {
  return !m_inner->MatchBackward(text, traits, index, start, end, nextIndex);
}

template <class C>
bool CLitNotAdapter<C>::ConsumesOneUnit() const {
  // A one-unit comparer sets the out index to index + 1 whenever there is a
  // unit to test, and leaves it alone otherwise; so does its negation.
  return m_inner->ConsumesOneUnit();
}

// The exception unwinds all the nested Match and Eval calls at once; TRegExNode::MatchAt catches
// it and turns it into an error code.
template <class C>
void TIRegExCharTraits<C>::ThrowBudgetSpent() {
  throw CRegExStepBudgetSpent();
}

// With no flags set units must be equal; any nonzero flag selects case folding. Both sides are
// folded, so the result does not depend on which one comes from the pattern.
template <class C>
bool CRegExCharTraits<C>::Compare(C a, C b) const {
  if (m_flags == 0) return a == b;
  return internal::ToUpperUnit(a) == internal::ToUpperUnit(b);
}

// The header declares these instances extern, so the member definitions above reach other
// translation units only through this list. A new comparer needs an entry both here and in the
// header's list.
#define SG_REGEX_INSTANTIATE(Class) \
  template class Class<char>;       \
  template class Class<char16_t>
SG_REGEX_INSTANTIATE(CLitLiteralAbstruct);
SG_REGEX_INSTANTIATE(CLitSpace);
SG_REGEX_INSTANTIATE(CLitReturn);
SG_REGEX_INSTANTIATE(CLitNumber);
SG_REGEX_INSTANTIATE(CLitWord);
SG_REGEX_INSTANTIATE(CLitAlphaNumeric);
SG_REGEX_INSTANTIATE(CLitLiteral);
SG_REGEX_INSTANTIATE(CLitWildcard);
SG_REGEX_INSTANTIATE(CLitCharClass);
SG_REGEX_INSTANTIATE(CLitStart);
SG_REGEX_INSTANTIATE(CLitEnd);
SG_REGEX_INSTANTIATE(CLitNull);
SG_REGEX_INSTANTIATE(CLitOrAdapter);
SG_REGEX_INSTANTIATE(CLitAndAdapter);
SG_REGEX_INSTANTIATE(CLitNotAdapter);
SG_REGEX_INSTANTIATE(TIRegExCharTraits);
SG_REGEX_INSTANTIATE(CRegExCharTraits);
#undef SG_REGEX_INSTANTIATE

}  // namespace sgutil
