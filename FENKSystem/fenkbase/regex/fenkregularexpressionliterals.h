#pragma once
// The character tests and position tests that the FENK regular-expression
// compiler builds its literal and anchor nodes from
// (fenkbase/regex/fenkregularexpression.h).
//
// Every character test reads like this, forward (backward mirrored): take
// the next character; a line end (0xFB68, 0xFB93, and forward the end code
// 0xFB6A) is always tested; a character whose last code the presentation
// hides, or that the test calls skippable (the traits' ignorable codes),
// is passed over; the first other character is tested. A character of more
// codes than the buffer hands out is tested with no codes: only the
// wildcard and negated tests accept it.
//
// Tests are immutable and may be shared between threads.

#include <cstdint>
#include <vector>

#include "fenkbase/regex/fenkregularexpression.h"
#include "fenkbase/strings/fenkstring.h"

namespace fenk {

// The shared walk of every one-character test.
class CLitLiteralAbstruct : public CFENKRegularExpressionLit::ILitCmp {
 public:
  using IBuffer = CFENKRegularExpression::IBuffer;

  bool MatchForward(IBuffer& buffer, ITextPresentation* presentation, const IFindCharTraits& traits,
                    uint32_t position, uint32_t end, uint32_t& after) const final;
  bool MatchBackward(IBuffer& buffer, ITextPresentation* presentation,
                     const IFindCharTraits& traits, uint32_t position, uint32_t start,
                     uint32_t& before) const final;

  // Whether a character ending with the code is passed over.
  virtual bool IsSkipped(char16_t lastCode, const IFindCharTraits& traits) const;
  // Whether the character (count 0: too long to hand out) passes.
  virtual bool TestCharacter(const char16_t* codes, uint32_t count,
                             const IFindCharTraits& traits) const = 0;
};

using LitTestPointer = sgutil::TMngPointer<CLitLiteralAbstruct>;

// A literal character: equal under the traits. A literal of an ignorable
// code still finds that code.
class CLitLiteral final : public CLitLiteralAbstruct {
 public:
  explicit CLitLiteral(CFENKString codes) : m_codes(std::move(codes)) {}
  bool IsSkipped(char16_t lastCode, const IFindCharTraits& traits) const override;
  bool TestCharacter(const char16_t* codes, uint32_t count,
                     const IFindCharTraits& traits) const override;

 private:
  CFENKString m_codes;
};

class CLitWildcard final : public CLitLiteralAbstruct {
 public:
  bool TestCharacter(const char16_t*, uint32_t, const IFindCharTraits&) const override {
    return true;
  }
};

// A digit of its script.
class CLitNumber final : public CLitLiteralAbstruct {
 public:
  bool TestCharacter(const char16_t* codes, uint32_t count,
                     const IFindCharTraits& traits) const override;
};

// A word character under the traits, or 0x020C.
class CLitWord final : public CLitLiteralAbstruct {
 public:
  bool TestCharacter(const char16_t* codes, uint32_t count,
                     const IFindCharTraits& traits) const override;
};

// The blanks 0xFB57-0xFB62, 0xFB6B and 0xFB6C.
class CLitSpace final : public CLitLiteralAbstruct {
 public:
  bool TestCharacter(const char16_t* codes, uint32_t count,
                     const IFindCharTraits& traits) const override;
};

// The line ends 0xFB68, 0xFB72 and 0xFB93.
class CLitReturn final : public CLitLiteralAbstruct {
 public:
  bool TestCharacter(const char16_t* codes, uint32_t count,
                     const IFindCharTraits& traits) const override;
};

// The tab codes 0xFA40-0xFA7D.
class CLitTab final : public CLitLiteralAbstruct {
 public:
  bool TestCharacter(const char16_t* codes, uint32_t count,
                     const IFindCharTraits& traits) const override;
};

// A class member or range: with prefix 0 a character of one code, else of
// two codes whose first is the prefix; its last code within low to high.
class CLitRangeCharClass final : public CLitLiteralAbstruct {
 public:
  CLitRangeCharClass(char16_t low, char16_t high, char16_t prefix)
      : m_low(low), m_high(high), m_prefix(prefix) {}
  bool TestCharacter(const char16_t* codes, uint32_t count,
                     const IFindCharTraits& traits) const override;

 private:
  char16_t m_low;
  char16_t m_high;
  char16_t m_prefix;
};

// Never matches: a character of a back reference too long to hand out.
class CLitInvalidChar final : public CLitLiteralAbstruct {
 public:
  bool TestCharacter(const char16_t*, uint32_t, const IFindCharTraits&) const override {
    return false;
  }
};

// Any of the members, in order. The class's prefix is the one of its last
// two-code member (0 for none); each member keeps its own.
class CLitCharClass final : public CLitLiteralAbstruct {
 public:
  CLitCharClass(std::vector<LitTestPointer> members, char16_t prefix)
      : m_members(std::move(members)), m_prefix(prefix) {}
  bool TestCharacter(const char16_t* codes, uint32_t count,
                     const IFindCharTraits& traits) const override;
  char16_t GetPrefix() const { return m_prefix; }

 private:
  std::vector<LitTestPointer> m_members;
  char16_t m_prefix;
};

// The inverse of a test on the same character: it consumes the first
// character that the inner test would look at and does not accept, so it
// never matches at the end of the text.
class CLitNotAdapter final : public CLitLiteralAbstruct {
 public:
  explicit CLitNotAdapter(LitTestPointer inner) : m_inner(std::move(inner)) {}
  bool IsSkipped(char16_t lastCode, const IFindCharTraits& traits) const override;
  bool TestCharacter(const char16_t* codes, uint32_t count,
                     const IFindCharTraits& traits) const override;

 private:
  LitTestPointer m_inner;
};

// Either test on the same character.
class CLitOrAdapter final : public CLitLiteralAbstruct {
 public:
  CLitOrAdapter(LitTestPointer first, LitTestPointer second)
      : m_first(std::move(first)), m_second(std::move(second)) {}
  bool IsSkipped(char16_t lastCode, const IFindCharTraits& traits) const override;
  bool TestCharacter(const char16_t* codes, uint32_t count,
                     const IFindCharTraits& traits) const override;

 private:
  LitTestPointer m_first;
  LitTestPointer m_second;
};

using AnchTestPointer = sgutil::TMngPointer<CFENKRegularExpressionAnch::IAnchCmp>;

// The start of the searched range, or after a line end.
class CAnchLineHead final : public CFENKRegularExpressionAnch::IAnchCmp {
 public:
  bool Check(CFENKRegularExpression::IBuffer& buffer, ITextPresentation* presentation,
             const IFindCharTraits& traits, uint32_t position, uint32_t start,
             uint32_t end) const override;
};

// The end of the searched range, or before a line end.
class CAnchLineTail final : public CFENKRegularExpressionAnch::IAnchCmp {
 public:
  bool Check(CFENKRegularExpression::IBuffer& buffer, ITextPresentation* presentation,
             const IFindCharTraits& traits, uint32_t position, uint32_t start,
             uint32_t end) const override;
};

// A word character on exactly one side.
class CAnchWordBoundary final : public CFENKRegularExpressionAnch::IAnchCmp {
 public:
  bool Check(CFENKRegularExpression::IBuffer& buffer, ITextPresentation* presentation,
             const IFindCharTraits& traits, uint32_t position, uint32_t start,
             uint32_t end) const override;
};

// A look-ahead: whether the expression matches at the position. Its groups
// record into captures of their own, which are dropped. An empty
// expression matches.
class CAnchAssertion final : public CFENKRegularExpressionAnch::IAnchCmp {
 public:
  explicit CAnchAssertion(CFENKRegularExpression::Pointer expression)
      : m_expression(std::move(expression)) {}
  // Null for an empty look-ahead, which always holds.
  const CFENKRegularExpression* GetExpression() const { return m_expression.Get(); }
  bool Check(CFENKRegularExpression::IBuffer& buffer, ITextPresentation* presentation,
             const IFindCharTraits& traits, uint32_t position, uint32_t start,
             uint32_t end) const override;

 private:
  CFENKRegularExpression::Pointer m_expression;
};

class CAnchNotAdapter final : public CFENKRegularExpressionAnch::IAnchCmp {
 public:
  explicit CAnchNotAdapter(AnchTestPointer inner) : m_inner(std::move(inner)) {}
  bool Check(CFENKRegularExpression::IBuffer& buffer, ITextPresentation* presentation,
             const IFindCharTraits& traits, uint32_t position, uint32_t start,
             uint32_t end) const override;
  const CFENKRegularExpressionAnch::IAnchCmp* GetInner() const { return m_inner.Get(); }

 private:
  AnchTestPointer m_inner;
};

}  // namespace fenk
