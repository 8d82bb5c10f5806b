/*
 * Matches a text against a pattern's node tree by backtracking in continuation-passing style. Each
 * node's Match tests its own part at an index and then calls Eval on the continuation it was
 * given, which stands for the rest of the pattern; true means that everything up to the end of the
 * pattern matched. A false result returns to the latest node with another choice, which tries it.
 * Captures live in one map passed down the calls, and whoever changes it puts it back when the
 * rest fails. Branches and repetitions charge a step budget through the traits, and overspending
 * ends the attempt by an exception caught in MatchAt.
 */
#include "sgutil/regex/regexnode.h"

#include <vector>

#include "sgutil/internal/regexunits.h"
#include "sgutil/regex/regexcompiler.h"

namespace sgutil {

template <class C>
std::basic_string<C> TRegexMatch<C>::GetMatch(int32_t mark) const {
  const Span* span = m_captures.Find(mark);
  // A mark without a span gives the same empty string as one that matched empty; GetSpan tells the
  // two apart.
  if (span == nullptr || m_text == nullptr || span->second < span->first) return {};
  return std::basic_string<C>(m_text + span->first, m_text + span->second);
}

template <class C>
bool TRegExNode<C>::Search(const C* text, const TIRegExCharTraits<C>* traits, uint32_t from,
                           uint32_t to, TRegexMatch<C>& match) const {
  match.m_captures.Clear();
  match.m_text = text;
  match.m_error = kRegExSuccess;
  // The leftmost position that matches wins. The full range goes along with each position, so
  // anchors can look back as far as from. Position to itself is not tried, so an empty range
  // yields no match.
  for (uint32_t position = from; position < to; ++position) {
    if (MatchAt(text, traits, position, from, to, match)) return true;
    // MatchAt resets the error on each call, so it has to be read before the next position. A
    // spent budget stops the whole search, because no later position may be reported once an
    // earlier one is undecided.
    if (match.m_error != kRegExSuccess) return false;
  }
  // Spans left by failed attempts describe nothing.
  match.m_captures.Clear();
  return false;
}

template <class C>
bool TRegExNode<C>::MatchAt(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                            uint32_t from, uint32_t to, TRegexMatch<C>& match) const {
  match.m_captures.Clear();
  match.m_text = text;
  match.m_error = kRegExSuccess;
  // The final continuation accepts any index, so a match need not reach to.
  CRegExNextEval<C> accept;
  try {
    return Match(text, traits, index, from, to, &accept, &match.m_captures);
  } catch (const CRegExStepBudgetSpent&) {
    // The spans of an abandoned attempt describe nothing.
    match.m_captures.Clear();
    match.m_error = kRegExStepBudgetExceeded;
    return false;
  }
}

// The second alternative gets the same index and the same continuation. As the continuation runs
// inside the first call, a failure far behind the alternation still comes back here: for
// "(?:a|ab)c" on "abc", "a" matches, "c" fails at index 1, and then "ab" is tried and "c" matches
// at index 2.
template <class C>
bool CRegExSel<C>::Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                         uint32_t start, uint32_t end, IRegExNextEval<C>* next,
                         TRegExCaptureMap* marks) const {
  traits->Spend(1);
  return this->m_first->Match(text, traits, index, start, end, next, marks) ||
         this->m_second->Match(text, traits, index, start, end, next, marks);
}

template <class C>
bool CRegExCat<C>::Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                         uint32_t start, uint32_t end, IRegExNextEval<C>* next,
                         TRegExCaptureMap* marks) const {
  // The second node runs as the continuation of the first, so the first can offer several end
  // indexes. The object lives on this stack frame and is valid only until Match returns.
  CRegExCatNextEval<C> rest(this->m_second.Get(), text, traits, next, marks);
  return this->m_first->Match(text, traits, index, start, end, &rest, marks);
}

template <class C>
bool CRegExGrp<C>::Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                         uint32_t start, uint32_t end, IRegExNextEval<C>* next,
                         TRegExCaptureMap* marks) const {
  return this->m_first->Match(text, traits, index, start, end, next, marks);
}

template <class C>
bool CRegExMark<C>::Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                          uint32_t start, uint32_t end, IRegExNextEval<C>* next,
                          TRegExCaptureMap* marks) const {
  // Only the start is known here; the span is recorded when the body reaches its end and calls
  // this continuation.
  CRegExMarkNextEval<C> record(next, m_mark, index);
  return this->m_first->Match(text, traits, index, start, end, &record, marks);
}

template <class C>
CRegExLoop<C>::CRegExLoop(typename TRegExNode<C>::Pointer body, bool greedy, int32_t minimum,
                          int32_t maximum)
    : TRegExNode<C>(std::move(body)), m_greedy(greedy), m_minimum(minimum), m_maximum(maximum) {
  // The comparer pointer is borrowed from the body, which this loop owns and keeps for its own
  // lifetime. When it is set, Match takes the path without saved indexes.
  const auto* literal = dynamic_cast<const CRegExLit<C>*>(this->m_first.Get());
  if (literal != nullptr && literal->GetComparer()->ConsumesOneUnit()) {
    m_unitComparer = literal->GetComparer();
  }
  // Groups inside look-aheads record into maps of their own; counting them
  // only costs a copy.
  std::vector<const TRegExNode<C>*> pending{this->m_first.Get()};
  // The walk uses a list of its own instead of recursion, and stops at the first mark found, since
  // one is enough to make captures worth saving. Absent children are pushed as null and skipped.
  while (!pending.empty() && !m_recordsMarks) {
    const TRegExNode<C>* node = pending.back();
    pending.pop_back();
    if (node == nullptr) continue;
    if (dynamic_cast<const CRegExMark<C>*>(node) != nullptr) m_recordsMarks = true;
    pending.push_back(node->GetFirst());
    pending.push_back(node->GetSecond());
  }
}

// Runs the repetition as a loop instead of nesting a call per step, so its stack use does not grow
// with the number of steps. Mandatory steps come first; then a greedy loop saves each index and
// backs off from the last, while a lazy one tries the rest before every further step. For
// "(?:ab)*" on "ababx" the greedy loop saves 0, 2 and 4, the body fails at 4, and the rest is
// tried at 4, 2 and 0.
template <class C>
bool CRegExLoop<C>::Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                          uint32_t start, uint32_t end, IRegExNextEval<C>* next,
                          TRegExCaptureMap* marks) const {
  if (m_unitComparer != nullptr) return MatchUnits(text, traits, index, start, end, next, marks);

  int32_t minimum = m_minimum;
  int32_t maximum = m_maximum;
  uint32_t i = index;
  std::vector<uint32_t> saved;
  // The captures at entry and before each saved step, when steps record any:
  // a failed repetition leaves the captures as it found them, and backing
  // off to a saved index gives back the steps after it.
  TRegExCaptureMap entry;
  std::vector<TRegExCaptureMap> before;
  if (m_recordsMarks) entry = *marks;
  auto fail = [&] {
    if (m_recordsMarks) *marks = entry;
    return false;
  };
  CRegExLoopNextEval<C> step;
  for (;;) {
    const bool mandatory = minimum > 0;
    if (!mandatory) {
      // The upper limit is reached. This index has not been saved, so the rest is tried here
      // directly, before the shorter repetitions below.
      if (maximum == 0) {
        traits->Spend(1);
        if (next->Eval(i, start, end, marks)) return true;
        break;
      }
      if (m_greedy) {
        // Saved before the step is attempted, so the index where the body finally fails is itself
        // a candidate for the rest. The two lists grow and shrink together, as before[k] holds the
        // captures that belong to saved[k].
        saved.push_back(i);
        if (m_recordsMarks) before.push_back(*marks);
      } else {
        traits->Spend(1);
        if (next->Eval(i, start, end, marks)) return true;
      }
    }
    traits->Spend(1);
    step.Renew();
    // The body is matched with a continuation that accepts at once, so a step takes the body's
    // first way to match, and its other choices are not reopened when the rest fails later.
    if (!this->m_first->Match(text, traits, i, start, end, &step, marks)) break;
    if (step.GetEndIndex() == i) {
      // The body matched empty and would do so again at this index for ever:
      // the repetition ends here, with the empty step's captures. Mandatory
      // steps come first and save nothing. After an optional step, i is the
      // last saved index (greedy), tried now and not again, or its
      // continuation has failed already (lazy).
      if (mandatory || m_greedy) {
        traits->Spend(1);
        if (next->Eval(i, start, end, marks)) return true;
        if (!saved.empty()) {
          saved.pop_back();
          if (m_recordsMarks) before.pop_back();
        }
      }
      break;
    }
    i = step.GetEndIndex();
    if (minimum > 0) --minimum;
    // A maximum of -1 means no limit and must stay as it is; 0 means that no further step is
    // allowed.
    if (maximum != -1) --maximum;
  }
  // Charged before the continuations are tried, in one sum for all of them.
  traits->Spend(saved.size());
  // Longest repetition first. The test decrements after comparing, so the unsigned counter passes
  // through 0 without wrapping.
  for (size_t k = saved.size(); k-- > 0;) {
    if (m_recordsMarks) *marks = before[k];
    if (next->Eval(saved[k], start, end, marks)) return true;
  }
  return fail();
}

// A body of one code unit: every step ends one unit after it began, so the
// indexes a greedy repetition would save are all those from the end of the
// mandatory steps to the end of the last step.
template <class C>
bool CRegExLoop<C>::MatchUnits(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                               uint32_t start, uint32_t end, IRegExNextEval<C>* next,
                               TRegExCaptureMap* marks) const {
  const ILitCmp<C>* comparer = m_unitComparer;
  auto step = [&](uint32_t& i) {
    // Preset so that a comparer which succeeds without setting an index, such as a negated one at
    // the end of the range, counts as a failed step. Without this check the loop would not stop
    // there.
    uint32_t after = kRegExNoIndex;
    if (!comparer->MatchForward(text, traits, i, start, end, after) || after == kRegExNoIndex) {
      return false;
    }
    i = after;
    return true;
  };
  uint32_t i = index;
  int32_t maximum = m_maximum;
  for (int32_t minimum = m_minimum; minimum > 0; --minimum) {
    if (!step(i)) {
      // The units already stepped over are paid for even though the repetition fails.
      traits->Spend(1 + (i - index));
      return false;
    }
    if (maximum != -1) --maximum;
  }
  if (m_greedy) {
    // The lowest index to back off to. For "\d{1,3}" on "1234" from index 0, the mandatory step
    // gives first = 1 and the loop ends at i = 3; the charge is 1 + 3 + 2 = 6, and the rest is
    // tried at 3, 2 and 1.
    const uint32_t first = i;
    while (maximum != 0 && step(i)) {
      if (maximum != -1) --maximum;
    }
    // The units stepped over and the continuations that may be tried, charged
    // at once when the run is known.
    traits->Spend(1 + (i - index) + (i - first));
    for (uint32_t k = i;; --k) {
      if (next->Eval(k, start, end, marks)) return true;
      // Compared before k is decremented, so the loop also ends properly when first is 0. No
      // captures need restoring, as a one-unit body records none.
      if (k == first) return false;
    }
  }
  traits->Spend(1 + (i - index));
  // Lazy: the rest is tried first, and one more unit is taken only when it fails.
  for (;;) {
    traits->Spend(1);
    if (next->Eval(i, start, end, marks)) return true;
    if (maximum == 0 || !step(i)) return false;
    if (maximum != -1) --maximum;
  }
}

template <class C>
bool CRegExLit<C>::Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                         uint32_t start, uint32_t end, IRegExNextEval<C>* next,
                         TRegExCaptureMap* marks) const {
  // Success alone is not enough to go on; the comparer must also have set the index where the rest
  // begins.
  uint32_t after = kRegExNoIndex;
  return m_comparer->MatchForward(text, traits, index, start, end, after) &&
         after != kRegExNoIndex && next->Eval(after, start, end, marks);
}

template <class C>
bool CRegExAnch<C>::Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                          uint32_t start, uint32_t end, IRegExNextEval<C>* next,
                          TRegExCaptureMap* marks) const {
  // An anchor consumes nothing, so the rest starts at the same index.
  return m_anchor->Test(text, traits, index, start, end) && next->Eval(index, start, end, marks);
}

// Compares unit by unit in place of a chain of literal nodes: a chain offers
// no choices to backtrack into, and a loop keeps the stack flat however long
// the referenced text is.
template <class C>
bool CRegExBackRef<C>::Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                             uint32_t start, uint32_t end, IRegExNextEval<C>* next,
                             TRegExCaptureMap* marks) const {
  const TRegExCaptureMap::Span* span = marks->Find(m_mark);
  // A group that has recorded nothing makes the reference fail, while one that matched empty has a
  // span of length 0 and lets the rest go on at index.
  if (span == nullptr || span->second < span->first) return false;
  traits->Spend(1 + (span->second - span->first));
  uint32_t i = index;
  // For "(ab)\1" on "abab" the span is 0 to 2 and i starts at 2, so units 0 and 2, then 1 and 3,
  // are compared and the rest runs at 4. The comparison goes through the traits, so case folding
  // applies here as well.
  for (uint32_t k = span->first; k < span->second; ++k, ++i) {
    if (i >= end || !traits->Compare(text[k], text[i])) return false;
  }
  return next->Eval(i, start, end, marks);
}

template <class C>
bool CRegExNextEval<C>::Eval(uint32_t, uint32_t, uint32_t, TRegExCaptureMap*) {
  return true;
}

// Called with the index where the first node ended; the second node then takes over with the
// continuation of the whole sequence.
template <class C>
bool CRegExCatNextEval<C>::Eval(uint32_t index, uint32_t start, uint32_t end, TRegExCaptureMap*) {
  return m_second->Match(m_text, m_traits, index, start, end, m_next, m_marks);
}

template <class C>
bool CRegExMarkNextEval<C>::Eval(uint32_t index, uint32_t start, uint32_t end,
                                 TRegExCaptureMap* marks) {
  const TRegExCaptureMap::Span* recorded = marks->Find(m_mark);
  const bool hadSpan = recorded != nullptr;
  // Copied by value, because recorded points into the map and the Set below overwrites that entry.
  const TRegExCaptureMap::Span previous = hadSpan ? *recorded : TRegExCaptureMap::Span();
  // Recorded before the rest runs, so that a later back-reference can read it.
  marks->Set(m_mark, {m_startIndex, index});
  if (m_next->Eval(index, start, end, marks)) return true;
  // The rest failed, so the mark returns to its former state, be it an earlier span or none;
  // another branch must not see a span from this one.
  if (hadSpan) {
    marks->Set(m_mark, previous);
  } else {
    marks->Erase(m_mark);
  }
  return false;
}

// Notes where the step ended and accepts, which returns control to the loop in CRegExLoop::Match.
// The loop calls Renew before each step and then reads the index.
template <class C>
bool CRegExLoopNextEval<C>::Eval(uint32_t index, uint32_t, uint32_t, TRegExCaptureMap*) {
  m_endIndex = index;
  return true;
}

template <class C>
bool CAnchLineHead<C>::Test(const C* text, const TIRegExCharTraits<C>*, uint32_t index,
                            uint32_t start, uint32_t) const {
  // The start of the range counts as a line head whatever precedes it in the text. The comparison
  // with start also protects the read of the preceding unit.
  return index == start || (start < index && internal::UnitValue(text[index - 1]) == 0x0A);
}

template <class C>
bool CAnchLineTail<C>::Test(const C* text, const TIRegExCharTraits<C>*, uint32_t index, uint32_t,
                            uint32_t end) const {
  return index == end || (index < end && internal::UnitValue(text[index]) == 0x0A);
}

template <class C>
bool CAnchWordBoundary<C>::Test(const C* text, const TIRegExCharTraits<C>*, uint32_t index,
                                uint32_t start, uint32_t end) const {
  // Positions outside the range count as non-word. Only letters and digits count as word units
  // here, so in "a_b" there is a boundary at index 1, although CLitWord accepts "_".
  const bool before = start < index && internal::IsAlnumUnit(text[index - 1]);
  const bool after = index < end && internal::IsAlnumUnit(text[index]);
  return before != after;
}

template <class C>
bool CAnchNotAdapter<C>::Test(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                              uint32_t start, uint32_t end) const {
  return !m_inner->Test(text, traits, index, start, end);
}

template <class C>
bool CAnchAssertion<C>::Test(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                             uint32_t start, uint32_t end) const {
  // A look-ahead matches a subtree and then goes on: a branch of the match.
  traits->Spend(1);
  // The look-ahead works on an empty map of its own: groups inside it do not show in the result,
  // and a back-reference inside it finds only groups recorded there.
  TRegExCaptureMap discarded;
  CRegExNextEval<C> accept;
  return m_subTree->Match(text, traits, index, start, end, &accept, &discarded);
}

// TRegexMatch is listed too, because its GetMatch is defined in this file while its header only
// declares the instances extern.
#define SG_REGEX_INSTANTIATE(Class) \
  template class Class<char>;       \
  template class Class<char16_t>
SG_REGEX_INSTANTIATE(TRegexMatch);
SG_REGEX_INSTANTIATE(TRegExNode);
SG_REGEX_INSTANTIATE(CRegExSel);
SG_REGEX_INSTANTIATE(CRegExCat);
SG_REGEX_INSTANTIATE(CRegExGrp);
SG_REGEX_INSTANTIATE(CRegExMark);
SG_REGEX_INSTANTIATE(CRegExLoop);
SG_REGEX_INSTANTIATE(CRegExLit);
SG_REGEX_INSTANTIATE(CRegExAnch);
SG_REGEX_INSTANTIATE(CRegExBackRef);
SG_REGEX_INSTANTIATE(CRegExNextEval);
SG_REGEX_INSTANTIATE(CRegExCatNextEval);
SG_REGEX_INSTANTIATE(CRegExMarkNextEval);
SG_REGEX_INSTANTIATE(CRegExLoopNextEval);
SG_REGEX_INSTANTIATE(CAnchLineHead);
SG_REGEX_INSTANTIATE(CAnchLineTail);
SG_REGEX_INSTANTIATE(CAnchWordBoundary);
SG_REGEX_INSTANTIATE(CAnchNotAdapter);
SG_REGEX_INSTANTIATE(CAnchAssertion);
#undef SG_REGEX_INSTANTIATE

}  // namespace sgutil
