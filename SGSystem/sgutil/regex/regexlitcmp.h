#pragma once
// Comparers of the regular-expression engine: each tests the code unit at an
// index, forward (the unit at index) or backward (the unit before it), and
// gives the index after the unit. Comparers are immutable and shared by the
// nodes that use them; all methods may run on several threads at once.

#include <cstdint>
#include <utility>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "sgutil/regex/regexchartraits.h"

namespace sgutil {

// The "no index" value of a comparer's out index.
inline constexpr uint32_t kRegExNoIndex = 0xFFFFFFFF;

template <class C>
class ILitCmp {
 public:
  virtual ~ILitCmp() = default;
  // Forward test of text[index] within [start, end); nextIndex is set to the
  // index after the unit, or left as it was when there is no unit to test.
  virtual bool MatchForward(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                            uint32_t start, uint32_t end, uint32_t& nextIndex) const = 0;
  // Backward test of text[index - 1]; nextIndex as above (index - 1).
  virtual bool MatchBackward(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                             uint32_t start, uint32_t end, uint32_t& nextIndex) const = 0;
  // True when every forward success that sets nextIndex consumes exactly one
  // code unit; repetitions of such comparers run without a saved-index stack.
  virtual bool ConsumesOneUnit() const { return false; }
};

// Base of the comparers that test one code unit.
template <class C>
class CLitLiteralAbstruct : public ILitCmp<C> {
 public:
  bool MatchForward(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                    uint32_t start, uint32_t end, uint32_t& nextIndex) const final;
  bool MatchBackward(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                     uint32_t start, uint32_t end, uint32_t& nextIndex) const final;
  bool ConsumesOneUnit() const final { return true; }
  virtual bool IsMatch(const TIRegExCharTraits<C>* traits, C unit) const = 0;
};

// 0x20 only.
template <class C>
class CLitSpace final : public CLitLiteralAbstruct<C> {
 public:
  bool IsMatch(const TIRegExCharTraits<C>* traits, C unit) const override;
};

// The line feed 0x0A.
template <class C>
class CLitReturn final : public CLitLiteralAbstruct<C> {
 public:
  bool IsMatch(const TIRegExCharTraits<C>* traits, C unit) const override;
};

// A decimal digit.
template <class C>
class CLitNumber final : public CLitLiteralAbstruct<C> {
 public:
  bool IsMatch(const TIRegExCharTraits<C>* traits, C unit) const override;
};

// A letter, a digit or "_".
template <class C>
class CLitWord final : public CLitLiteralAbstruct<C> {
 public:
  bool IsMatch(const TIRegExCharTraits<C>* traits, C unit) const override;
};

// A letter or a digit.
template <class C>
class CLitAlphaNumeric final : public CLitLiteralAbstruct<C> {
 public:
  bool IsMatch(const TIRegExCharTraits<C>* traits, C unit) const override;
};

// One code unit, compared through the traits.
template <class C>
class CLitLiteral final : public CLitLiteralAbstruct<C> {
 public:
  explicit CLitLiteral(C unit) : m_unit(unit) {}
  bool IsMatch(const TIRegExCharTraits<C>* traits, C unit) const override;
  C GetUnit() const { return m_unit; }

 private:
  C m_unit;
};

// Any code unit, the line feed included.
template <class C>
class CLitWildcard final : public CLitLiteralAbstruct<C> {
 public:
  bool IsMatch(const TIRegExCharTraits<C>* traits, C unit) const override;
};

// A unit inside one of the ranges (low, high), both ends included; the traits
// are not consulted. The 8-bit instance compares units as signed bytes, so a
// range cannot run from below 0x80 to above it.
template <class C>
class CLitCharClass final : public CLitLiteralAbstruct<C> {
 public:
  using Range = std::pair<C, C>;
  explicit CLitCharClass(std::vector<Range> ranges) : m_ranges(std::move(ranges)) {}
  bool IsMatch(const TIRegExCharTraits<C>* traits, C unit) const override;
  const std::vector<Range>& GetRanges() const { return m_ranges; }

 private:
  std::vector<Range> m_ranges;
};

// The start of the range: never forward; backward when index = start.
template <class C>
class CLitStart final : public ILitCmp<C> {
 public:
  bool MatchForward(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                    uint32_t start, uint32_t end, uint32_t& nextIndex) const override;
  bool MatchBackward(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                     uint32_t start, uint32_t end, uint32_t& nextIndex) const override;
};

// The end of the range: forward when index = end; never backward.
template <class C>
class CLitEnd final : public ILitCmp<C> {
 public:
  bool MatchForward(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                    uint32_t start, uint32_t end, uint32_t& nextIndex) const override;
  bool MatchBackward(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                     uint32_t start, uint32_t end, uint32_t& nextIndex) const override;
};

// The empty match: always, without moving.
template <class C>
class CLitNull final : public ILitCmp<C> {
 public:
  bool MatchForward(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                    uint32_t start, uint32_t end, uint32_t& nextIndex) const override;
  bool MatchBackward(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                     uint32_t start, uint32_t end, uint32_t& nextIndex) const override;
};

// The first comparer, or the second when the first fails.
template <class C>
class CLitOrAdapter final : public ILitCmp<C> {
 public:
  CLitOrAdapter(TMngPointer<ILitCmp<C>> first, TMngPointer<ILitCmp<C>> second)
      : m_first(std::move(first)), m_second(std::move(second)) {}
  bool MatchForward(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                    uint32_t start, uint32_t end, uint32_t& nextIndex) const override;
  bool MatchBackward(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                     uint32_t start, uint32_t end, uint32_t& nextIndex) const override;
  bool ConsumesOneUnit() const override;
  const ILitCmp<C>* GetFirst() const { return m_first.Get(); }
  const ILitCmp<C>* GetSecond() const { return m_second.Get(); }

 private:
  TMngPointer<ILitCmp<C>> m_first;
  TMngPointer<ILitCmp<C>> m_second;
};

// The first comparer and then the second.
template <class C>
class CLitAndAdapter final : public ILitCmp<C> {
 public:
  CLitAndAdapter(TMngPointer<ILitCmp<C>> first, TMngPointer<ILitCmp<C>> second)
      : m_first(std::move(first)), m_second(std::move(second)) {}
  bool MatchForward(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                    uint32_t start, uint32_t end, uint32_t& nextIndex) const override;
  bool MatchBackward(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                     uint32_t start, uint32_t end, uint32_t& nextIndex) const override;
  bool ConsumesOneUnit() const override;
  const ILitCmp<C>* GetFirst() const { return m_first.Get(); }
  const ILitCmp<C>* GetSecond() const { return m_second.Get(); }

 private:
  TMngPointer<ILitCmp<C>> m_first;
  TMngPointer<ILitCmp<C>> m_second;
};

// The negation of a comparer; the out index as the comparer left it.
template <class C>
class CLitNotAdapter final : public ILitCmp<C> {
 public:
  explicit CLitNotAdapter(TMngPointer<ILitCmp<C>> inner) : m_inner(std::move(inner)) {}
  bool MatchForward(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                    uint32_t start, uint32_t end, uint32_t& nextIndex) const override;
  bool MatchBackward(const C* text, const TIRegExCharTraits<C>* traits, uint32_t index,
                     uint32_t start, uint32_t end, uint32_t& nextIndex) const override;
  bool ConsumesOneUnit() const override;
  const ILitCmp<C>* GetInner() const { return m_inner.Get(); }

 private:
  TMngPointer<ILitCmp<C>> m_inner;
};

#define SG_REGEX_EXTERN_LITCMP(Class) \
  extern template class Class<char>;  \
  extern template class Class<char16_t>
SG_REGEX_EXTERN_LITCMP(CLitLiteralAbstruct);
SG_REGEX_EXTERN_LITCMP(CLitSpace);
SG_REGEX_EXTERN_LITCMP(CLitReturn);
SG_REGEX_EXTERN_LITCMP(CLitNumber);
SG_REGEX_EXTERN_LITCMP(CLitWord);
SG_REGEX_EXTERN_LITCMP(CLitAlphaNumeric);
SG_REGEX_EXTERN_LITCMP(CLitLiteral);
SG_REGEX_EXTERN_LITCMP(CLitWildcard);
SG_REGEX_EXTERN_LITCMP(CLitCharClass);
SG_REGEX_EXTERN_LITCMP(CLitStart);
SG_REGEX_EXTERN_LITCMP(CLitEnd);
SG_REGEX_EXTERN_LITCMP(CLitNull);
SG_REGEX_EXTERN_LITCMP(CLitOrAdapter);
SG_REGEX_EXTERN_LITCMP(CLitAndAdapter);
SG_REGEX_EXTERN_LITCMP(CLitNotAdapter);
#undef SG_REGEX_EXTERN_LITCMP

}  // namespace sgutil
