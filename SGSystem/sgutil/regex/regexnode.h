#pragma once
// The compiled form of a regular expression: a tree of nodes matched by
// backtracking in continuation-passing style. A node's Match tries the node at
// an index and, once it has matched, calls the continuation with the index
// after itself; the match succeeds only when the chain of continuations
// reaches the accepting one. Alternatives and repetitions backtrack by calling
// their continuation again with other indexes.
//
// A tree is immutable once built and may be matched on several threads at
// once; matching writes only the capture map it is given. The stack depth of
// a match grows with the size of the tree, never with the text: repetitions
// iterate, and back-references compare in a loop. The compiler bounds the
// size of the trees it builds accordingly.
//
// Matching charges its work to the step budget that the traits carry (see
// regexchartraits.h) wherever it can branch or run long: each alternative
// and each look-ahead tried, each step and each continuation a repetition
// tries, and each unit a repetition steps over or a back-reference compares.
// Between two charges a match does no more work than the depth of the tree,
// so the budget bounds the time of the whole search.

#include <cstdint>
#include <utility>

#include "sgutil/core/mngpointer.h"
#include "sgutil/regex/regexchartraits.h"
#include "sgutil/regex/regexlitcmp.h"
#include "sgutil/regex/regexmatch.h"

namespace sgutil {

// What comes after a node: continues the match at an index.
template <class C>
class IRegExNextEval {
 public:
  virtual ~IRegExNextEval() = default;
  virtual bool Eval(uint32_t index, uint32_t start, uint32_t end, TRegExCaptureMap* marks) = 0;
};

template <class C>
class TRegExNode {
 public:
  using Pointer = TMngPointer<TRegExNode<C>>;

  TRegExNode(const TRegExNode&) = delete;
  TRegExNode& operator=(const TRegExNode&) = delete;
  virtual ~TRegExNode() = default;

  // True when the node matches text[index...] within [start, end) and the
  // continuation accepts what follows. Anchors and backward tests take start
  // as the start of the text, forward tests end as its end.
  virtual bool Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                     uint32_t start, uint32_t end, IRegExNextEval<C>* next,
                     TRegExCaptureMap* marks) const = 0;

  // On the root of a compiled tree: the leftmost match in [from, to) (a match
  // is never tried at to itself). Fills the match result. Tries every start
  // position; TRegEx::Search skips those that cannot begin a match. When the
  // traits' step budget is spent, the search ends with false and the match
  // result's error kRegExStepBudgetExceeded.
  bool Search(const C* text, const TIRegExCharTraits<C>* traits, uint32_t from, uint32_t to,
              TRegexMatch<C>& match) const;
  // On the root of a compiled tree: whether a match starts at index, with
  // [from, to) as the range. Empties the capture map first; a spent budget
  // ends it as for Search.
  bool MatchAt(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index, uint32_t from,
               uint32_t to, TRegexMatch<C>& match) const;

  const TRegExNode* GetFirst() const { return m_first.Get(); }
  const TRegExNode* GetSecond() const { return m_second.Get(); }

 protected:
  explicit TRegExNode(Pointer first = Pointer(), Pointer second = Pointer())
      : m_first(std::move(first)), m_second(std::move(second)) {}

  Pointer m_first;
  Pointer m_second;
};

// Zero-width condition at an index.
template <class C>
class IAnchCmp {
 public:
  virtual ~IAnchCmp() = default;
  virtual bool Test(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                    uint32_t start, uint32_t end) const = 0;
};

// Alternatives: the first, and only when it fails the second.
template <class C>
class CRegExSel final : public TRegExNode<C> {
 public:
  CRegExSel(typename TRegExNode<C>::Pointer first, typename TRegExNode<C>::Pointer second)
      : TRegExNode<C>(std::move(first), std::move(second)) {}
  bool Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index, uint32_t start,
             uint32_t end, IRegExNextEval<C>* next, TRegExCaptureMap* marks) const override;
};

// Sequence: the first part, then the second.
template <class C>
class CRegExCat final : public TRegExNode<C> {
 public:
  CRegExCat(typename TRegExNode<C>::Pointer first, typename TRegExNode<C>::Pointer second)
      : TRegExNode<C>(std::move(first), std::move(second)) {}
  bool Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index, uint32_t start,
             uint32_t end, IRegExNextEval<C>* next, TRegExCaptureMap* marks) const override;
};

// Non-capturing group.
template <class C>
class CRegExGrp final : public TRegExNode<C> {
 public:
  explicit CRegExGrp(typename TRegExNode<C>::Pointer child) : TRegExNode<C>(std::move(child)) {}
  bool Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index, uint32_t start,
             uint32_t end, IRegExNextEval<C>* next, TRegExCaptureMap* marks) const override;
};

// Capturing group: records its span once the child has matched, before the
// rest is tried, and takes the record back when the rest fails, so that only
// the groups of the successful path hold spans.
template <class C>
class CRegExMark final : public TRegExNode<C> {
 public:
  CRegExMark(typename TRegExNode<C>::Pointer child, int32_t mark)
      : TRegExNode<C>(std::move(child)), m_mark(mark) {}
  bool Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index, uint32_t start,
             uint32_t end, IRegExNextEval<C>* next, TRegExCaptureMap* marks) const override;
  int32_t GetMark() const { return m_mark; }

 private:
  int32_t m_mark;
};

// Repetition of the body, minimum to maximum times (maximum -1: no limit).
// Each step takes the first way the body matches; backtracking only chooses
// how many steps to keep, most first when greedy, fewest first when lazy. A
// step that consumes nothing ends the repetition: further steps would repeat
// it at the same index for ever, so the remaining mandatory steps count as
// matched empty and no optional step follows. Backing off a step gives back
// the captures it recorded.
template <class C>
class CRegExLoop final : public TRegExNode<C> {
 public:
  CRegExLoop(typename TRegExNode<C>::Pointer body, bool greedy, int32_t minimum, int32_t maximum);
  bool Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index, uint32_t start,
             uint32_t end, IRegExNextEval<C>* next, TRegExCaptureMap* marks) const override;
  bool IsGreedy() const { return m_greedy; }
  int32_t GetMinimum() const { return m_minimum; }
  int32_t GetMaximum() const { return m_maximum; }

 private:
  bool MatchUnits(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index, uint32_t start,
                  uint32_t end, IRegExNextEval<C>* next, TRegExCaptureMap* marks) const;

  bool m_greedy;
  int32_t m_minimum;
  int32_t m_maximum;
  // Whether the body holds a capturing group, whose spans a step records.
  bool m_recordsMarks = false;
  // The body's comparer when the body is one code unit; such a repetition
  // needs no saved-index stack.
  const ILitCmp<C>* m_unitComparer = nullptr;
};

// One comparer, forward.
template <class C>
class CRegExLit final : public TRegExNode<C> {
 public:
  explicit CRegExLit(TMngPointer<ILitCmp<C>> comparer) : m_comparer(std::move(comparer)) {}
  bool Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index, uint32_t start,
             uint32_t end, IRegExNextEval<C>* next, TRegExCaptureMap* marks) const override;
  const ILitCmp<C>* GetComparer() const { return m_comparer.Get(); }

 private:
  TMngPointer<ILitCmp<C>> m_comparer;
};

// One anchor; consumes nothing.
template <class C>
class CRegExAnch final : public TRegExNode<C> {
 public:
  explicit CRegExAnch(TMngPointer<IAnchCmp<C>> anchor) : m_anchor(std::move(anchor)) {}
  bool Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index, uint32_t start,
             uint32_t end, IRegExNextEval<C>* next, TRegExCaptureMap* marks) const override;
  const IAnchCmp<C>* GetAnchor() const { return m_anchor.Get(); }

 private:
  TMngPointer<IAnchCmp<C>> m_anchor;
};

// The text a mark recorded, again, compared through the traits. Fails when
// the mark recorded nothing; an empty span matches the empty string.
template <class C>
class CRegExBackRef final : public TRegExNode<C> {
 public:
  explicit CRegExBackRef(int32_t mark) : m_mark(mark) {}
  bool Match(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index, uint32_t start,
             uint32_t end, IRegExNextEval<C>* next, TRegExCaptureMap* marks) const override;
  int32_t GetMark() const { return m_mark; }

 private:
  int32_t m_mark;
};

// The accepting continuation.
template <class C>
class CRegExNextEval final : public IRegExNextEval<C> {
 public:
  bool Eval(uint32_t index, uint32_t start, uint32_t end, TRegExCaptureMap* marks) override;
};

// Continues a sequence with its second part.
template <class C>
class CRegExCatNextEval final : public IRegExNextEval<C> {
 public:
  CRegExCatNextEval(const TRegExNode<C>* second, const C* text, const TIRegExCharTraits<C>* traits,
                    IRegExNextEval<C>* next, TRegExCaptureMap* marks)
      : m_second(second), m_text(text), m_traits(traits), m_next(next), m_marks(marks) {}
  bool Eval(uint32_t index, uint32_t start, uint32_t end, TRegExCaptureMap* marks) override;

 private:
  const TRegExNode<C>* m_second;
  const C* m_text;
  const TIRegExCharTraits<C>* m_traits;
  IRegExNextEval<C>* m_next;
  TRegExCaptureMap* m_marks;
};

// Records a mark's span, then continues.
template <class C>
class CRegExMarkNextEval final : public IRegExNextEval<C> {
 public:
  CRegExMarkNextEval(IRegExNextEval<C>* next, int32_t mark, uint32_t startIndex)
      : m_next(next), m_mark(mark), m_startIndex(startIndex) {}
  bool Eval(uint32_t index, uint32_t start, uint32_t end, TRegExCaptureMap* marks) override;

 private:
  IRegExNextEval<C>* m_next;
  int32_t m_mark;
  uint32_t m_startIndex;
};

// Ends one step of a repetition: notes where the step ended and accepts.
template <class C>
class CRegExLoopNextEval final : public IRegExNextEval<C> {
 public:
  bool Eval(uint32_t index, uint32_t start, uint32_t end, TRegExCaptureMap* marks) override;
  // Readies the continuation for the next step.
  void Renew() { m_endIndex = kRegExNoIndex; }
  uint32_t GetEndIndex() const { return m_endIndex; }

 private:
  uint32_t m_endIndex = kRegExNoIndex;
};

// "^": the start of the range, or just after a line feed.
template <class C>
class CAnchLineHead final : public IAnchCmp<C> {
 public:
  bool Test(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index, uint32_t start,
            uint32_t end) const override;
};

// "$": the end of the range, or just before a line feed.
template <class C>
class CAnchLineTail final : public IAnchCmp<C> {
 public:
  bool Test(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index, uint32_t start,
            uint32_t end) const override;
};

// "\b": between a letter or digit and something else ("_" counts as
// something else here, unlike in \w).
template <class C>
class CAnchWordBoundary final : public IAnchCmp<C> {
 public:
  bool Test(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index, uint32_t start,
            uint32_t end) const override;
};

template <class C>
class CAnchNotAdapter final : public IAnchCmp<C> {
 public:
  explicit CAnchNotAdapter(TMngPointer<IAnchCmp<C>> inner) : m_inner(std::move(inner)) {}
  bool Test(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index, uint32_t start,
            uint32_t end) const override;
  const IAnchCmp<C>* GetInner() const { return m_inner.Get(); }

 private:
  TMngPointer<IAnchCmp<C>> m_inner;
};

// Look-ahead: whether the sub-tree matches at the index. Its groups record
// into a map of their own that is discarded.
template <class C>
class CAnchAssertion final : public IAnchCmp<C> {
 public:
  explicit CAnchAssertion(typename TRegExNode<C>::Pointer subTree)
      : m_subTree(std::move(subTree)) {}
  bool Test(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index, uint32_t start,
            uint32_t end) const override;
  const TRegExNode<C>* GetSubTree() const { return m_subTree.Get(); }

 private:
  typename TRegExNode<C>::Pointer m_subTree;
};

#define SG_REGEX_EXTERN_NODE(Class)  \
  extern template class Class<char>; \
  extern template class Class<char16_t>
SG_REGEX_EXTERN_NODE(TRegExNode);
SG_REGEX_EXTERN_NODE(CRegExSel);
SG_REGEX_EXTERN_NODE(CRegExCat);
SG_REGEX_EXTERN_NODE(CRegExGrp);
SG_REGEX_EXTERN_NODE(CRegExMark);
SG_REGEX_EXTERN_NODE(CRegExLoop);
SG_REGEX_EXTERN_NODE(CRegExLit);
SG_REGEX_EXTERN_NODE(CRegExAnch);
SG_REGEX_EXTERN_NODE(CRegExBackRef);
SG_REGEX_EXTERN_NODE(CRegExNextEval);
SG_REGEX_EXTERN_NODE(CRegExCatNextEval);
SG_REGEX_EXTERN_NODE(CRegExMarkNextEval);
SG_REGEX_EXTERN_NODE(CRegExLoopNextEval);
SG_REGEX_EXTERN_NODE(CAnchLineHead);
SG_REGEX_EXTERN_NODE(CAnchLineTail);
SG_REGEX_EXTERN_NODE(CAnchWordBoundary);
SG_REGEX_EXTERN_NODE(CAnchNotAdapter);
SG_REGEX_EXTERN_NODE(CAnchAssertion);
#undef SG_REGEX_EXTERN_NODE

}  // namespace sgutil
