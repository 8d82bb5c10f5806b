#pragma once
// Code-unit comparison of the regular-expression engine. Only literal code
// units and back-references compare through the traits, so case folding
// applies to them and to nothing else (not to classes or \w, \d).
//
// The traits object is also the one per-search object that reaches every
// node, comparer and anchor of a tree's own match (TRegExNode::Search), so
// it carries that search's step budget: the work the search may do before it
// is abandoned. A traits object with a budget therefore serves one search at
// a time. TRegEx searches run the tree as a program of their own and never
// spend a traits object's budget.

#include <cstdint>
#include <limits>

namespace sgutil {

// Thrown by TIRegExCharTraits::Spend once a search's budget is spent. It
// unwinds the match at once, however deep the backtracking, and is caught by
// the search (TRegExNode::Search and MatchAt), which reports
// kRegExStepBudgetExceeded in its match result; it never leaves the engine.
struct CRegExStepBudgetSpent {};

template <class C>
class TIRegExCharTraits {
 public:
  virtual ~TIRegExCharTraits() = default;
  virtual bool Compare(C a, C b) const = 0;

  // The steps the search may still take; unlimited unless set.
  void SetStepBudget(uint64_t steps) { m_stepsLeft = steps; }
  uint64_t GetStepsLeft() const { return m_stepsLeft; }
  // Charges steps of backtracking work (a choice tried, a unit stepped over
  // by a repetition) to the search; throws CRegExStepBudgetSpent when fewer
  // are left.
  void Spend(uint64_t steps) const {
    if (steps > m_stepsLeft) ThrowBudgetSpent();
    m_stepsLeft -= steps;
  }

 protected:
  TIRegExCharTraits() = default;
  TIRegExCharTraits(const TIRegExCharTraits&) = default;
  TIRegExCharTraits& operator=(const TIRegExCharTraits&) = default;

 private:
  [[noreturn]] static void ThrowBudgetSpent();

  mutable uint64_t m_stepsLeft = std::numeric_limits<uint64_t>::max();
};

// Flags 0 compares exactly; any other value folds case. Case is folded as in
// the C runtime's "C" locale, whatever locale the process has chosen: only the
// ASCII letters have a second case, so a pattern means the same everywhere.
template <class C>
class CRegExCharTraits final : public TIRegExCharTraits<C> {
 public:
  explicit CRegExCharTraits(int32_t flags) : m_flags(flags) {}
  bool Compare(C a, C b) const override;
  int32_t GetFlags() const { return m_flags; }

 private:
  int32_t m_flags;
};

extern template class TIRegExCharTraits<char>;
extern template class TIRegExCharTraits<char16_t>;
extern template class CRegExCharTraits<char>;
extern template class CRegExCharTraits<char16_t>;

}  // namespace sgutil
