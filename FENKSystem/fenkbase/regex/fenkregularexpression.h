#pragma once
// The compiled form of a FENK regular expression (see
// fenkregularexpressioncompiler.h for the pattern language): a tree of nodes
// matched by backtracking in continuation-passing style. A node's Match
// tries the node at a position and, once it has matched, calls the
// continuation with the position after itself; alternatives and
// repetitions backtrack by calling their continuation again with other
// positions.
//
// Text is read through a buffer by whole FENK characters (the scripts
// information of the default session says where a character ends). The
// character tests pass over characters that the text presentation (when
// one is given) hides and characters that the find traits call ignorable;
// a line end always counts.
//
// Captures map group numbers to (start, end) positions; group 0 is the
// whole match. A Match or continuation that fails leaves the captures as it
// found them, so a group recorded on an abandoned path is never reported.
//
// Stack and time: the stack depth of a match grows with the size of the
// tree, never with the text (repetitions iterate, back references compare
// in a loop), and the compiler bounds the tree. The buffer carries the
// search's step budget (unlimited unless set): every alternative,
// repetition pass, continuation a repetition tries, look-ahead, search
// position and character a back reference or a skip passes over is charged
// to it, and a search whose budget is spent ends without a match, the
// buffer then saying so (IBuffer::IsStepBudgetSpent).
//
// A tree is immutable once built and may be matched on several threads at
// once, each with its own buffer, captures and presentation.

#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "sgutil/core/mngpointer.h"

namespace fenk {

class IFindCharTraits;
class IScriptsInfo;
class ITextPresentation;

// Group number -> (start, end) position in codes.
using FENKRegExCaptures = std::map<int, std::pair<uint32_t, uint32_t>>;

class CFENKRegularExpression {
 public:
  using Pointer = sgutil::TMngPointer<CFENKRegularExpression>;
  using Captures = FENKRegExCaptures;

  // The text a match reads, character by character.
  class IBuffer {
   public:
    // Characters of more codes are handed out with a count of 0.
    static constexpr uint32_t kMaxCharacterCodes = 25;

    virtual ~IBuffer() = default;
    // The character that ends at the position: false when the position is
    // not above the bound or no character ends there; else its start, its
    // codes (valid until the next call) and their count.
    virtual bool GetPreviousCharacter(uint32_t position, uint32_t lowerBound, uint32_t& start,
                                      const char16_t*& codes, uint32_t& count) = 0;
    // The character that starts at the position: false when the position
    // is not below the bound or no character ends before the bound; else
    // the position after it, its codes (valid until the next call) and
    // their count.
    virtual bool GetNextCharacter(uint32_t position, uint32_t upperBound, uint32_t& after,
                                  const char16_t*& codes, uint32_t& count) = 0;

    // The steps the searches over this buffer may still take; setting it
    // also clears the spent state.
    void SetStepBudget(uint64_t steps) {
      m_stepsLeft = steps;
      m_budgetSpent = false;
    }
    bool IsStepBudgetSpent() const { return m_budgetSpent; }
    // Charges steps; once fewer are left the search is unwound (the
    // search functions below catch it) and the buffer marked spent.
    void Spend(uint64_t steps) {
      if (steps > m_stepsLeft) ThrowBudgetSpent();
      m_stepsLeft -= steps;
    }

   private:
    [[noreturn]] void ThrowBudgetSpent();

    uint64_t m_stepsLeft = std::numeric_limits<uint64_t>::max();
    bool m_budgetSpent = false;
  };

  // What must match after the current node.
  class INextEval {
   public:
    virtual ~INextEval() = default;
    virtual bool Eval(uint32_t position, uint32_t start, uint32_t end, Captures& captures) = 0;
  };

  CFENKRegularExpression(const CFENKRegularExpression&) = delete;
  CFENKRegularExpression& operator=(const CFENKRegularExpression&) = delete;
  virtual ~CFENKRegularExpression();

  // True when the node matches at the position, within [start, end), and
  // the continuation then succeeds. The presentation may be null.
  virtual bool Match(IBuffer& buffer, ITextPresentation* presentation,
                     const IFindCharTraits& traits, uint32_t position, uint32_t start, uint32_t end,
                     INextEval& next, Captures& captures) const = 0;

  // On a root: empties the captures and matches at the position with a
  // continuation that always succeeds. False also when the budget is spent.
  bool SearchCore(IBuffer& buffer, ITextPresentation* presentation, const IFindCharTraits& traits,
                  uint32_t position, uint32_t start, uint32_t end, Captures& captures) const;
  // On a root: forward, the first position from start (by characters)
  // where a match begins; backward, the match nearest the end, grown to the
  // left as far as matches end at the same place. The captures hold the
  // match, or are empty when there is none.
  bool Search(IBuffer& buffer, ITextPresentation* presentation, const IFindCharTraits& traits,
              uint32_t start, uint32_t end, Captures& captures, bool forward) const;
  // Forward from a position inside [start, end): line heads and word
  // boundaries still see the text from start on.
  bool SearchFrom(IBuffer& buffer, ITextPresentation* presentation, const IFindCharTraits& traits,
                  uint32_t from, uint32_t start, uint32_t end, Captures& captures) const;

  const CFENKRegularExpression* GetFirst() const { return m_first.Get(); }
  const CFENKRegularExpression* GetSecond() const { return m_second.Get(); }

 protected:
  explicit CFENKRegularExpression(Pointer first = Pointer(), Pointer second = Pointer())
      : m_first(std::move(first)), m_second(std::move(second)) {}

  Pointer m_first;
  Pointer m_second;
};

// A sequence: the first part, then the second.
class CFENKRegularExpressionCat final : public CFENKRegularExpression {
 public:
  CFENKRegularExpressionCat(Pointer first, Pointer second)
      : CFENKRegularExpression(std::move(first), std::move(second)) {}
  bool Match(IBuffer& buffer, ITextPresentation* presentation, const IFindCharTraits& traits,
             uint32_t position, uint32_t start, uint32_t end, INextEval& next,
             Captures& captures) const override;
};

// An alternation: the first part, and only when it fails the second.
class CFENKRegularExpressionSel final : public CFENKRegularExpression {
 public:
  CFENKRegularExpressionSel(Pointer first, Pointer second)
      : CFENKRegularExpression(std::move(first), std::move(second)) {}
  bool Match(IBuffer& buffer, ITextPresentation* presentation, const IFindCharTraits& traits,
             uint32_t position, uint32_t start, uint32_t end, INextEval& next,
             Captures& captures) const override;
};

// One character, through a character test.
class CFENKRegularExpressionLit final : public CFENKRegularExpression {
 public:
  // A test of one character: forward from a position up to the end, or
  // backward from a position down to the start; the new position is the
  // end (start) of the character that decided.
  class ILitCmp {
   public:
    virtual ~ILitCmp() = default;
    virtual bool MatchForward(IBuffer& buffer, ITextPresentation* presentation,
                              const IFindCharTraits& traits, uint32_t position, uint32_t end,
                              uint32_t& after) const = 0;
    virtual bool MatchBackward(IBuffer& buffer, ITextPresentation* presentation,
                               const IFindCharTraits& traits, uint32_t position, uint32_t start,
                               uint32_t& before) const = 0;
  };

  explicit CFENKRegularExpressionLit(sgutil::TMngPointer<ILitCmp> test) : m_test(std::move(test)) {}
  bool Match(IBuffer& buffer, ITextPresentation* presentation, const IFindCharTraits& traits,
             uint32_t position, uint32_t start, uint32_t end, INextEval& next,
             Captures& captures) const override;
  const ILitCmp* GetTest() const { return m_test.Get(); }

 private:
  sgutil::TMngPointer<ILitCmp> m_test;
};

// A position test: anchors, word boundaries and look-aheads; consumes
// nothing.
class CFENKRegularExpressionAnch final : public CFENKRegularExpression {
 public:
  class IAnchCmp {
   public:
    virtual ~IAnchCmp() = default;
    virtual bool Check(IBuffer& buffer, ITextPresentation* presentation,
                       const IFindCharTraits& traits, uint32_t position, uint32_t start,
                       uint32_t end) const = 0;
  };

  explicit CFENKRegularExpressionAnch(sgutil::TMngPointer<IAnchCmp> test)
      : m_test(std::move(test)) {}
  bool Match(IBuffer& buffer, ITextPresentation* presentation, const IFindCharTraits& traits,
             uint32_t position, uint32_t start, uint32_t end, INextEval& next,
             Captures& captures) const override;
  const IAnchCmp* GetTest() const { return m_test.Get(); }

 private:
  sgutil::TMngPointer<IAnchCmp> m_test;
};

// A repetition of the first part, minimum to maximum times (maximum -1: no
// limit). Each pass takes the first way the part matches; backtracking only
// chooses how many passes to keep, most first when greedy, fewest first
// when lazy. A pass that does not move ends the repetition (it would
// repeat for ever): the mandatory passes left count as matched empty and
// no optional pass follows.
class CFENKRegularExpressionLoop final : public CFENKRegularExpression {
 public:
  CFENKRegularExpressionLoop(Pointer first, bool greedy, int32_t minimum, int32_t maximum);
  bool Match(IBuffer& buffer, ITextPresentation* presentation, const IFindCharTraits& traits,
             uint32_t position, uint32_t start, uint32_t end, INextEval& next,
             Captures& captures) const override;
  bool IsGreedy() const { return m_greedy; }
  int32_t GetMinimum() const { return m_minimum; }
  int32_t GetMaximum() const { return m_maximum; }

 private:
  bool m_greedy;
  int32_t m_minimum;
  int32_t m_maximum;
  // Whether a pass may record groups: then the captures of each kept
  // pass count are saved with it, so that a later continuation sees only
  // the groups of the passes it keeps.
  bool m_recordsGroups;
};

// A non-capturing group; an empty one matches the empty text.
class CFENKRegularExpressionGrp final : public CFENKRegularExpression {
 public:
  explicit CFENKRegularExpressionGrp(Pointer first) : CFENKRegularExpression(std::move(first)) {}
  bool Match(IBuffer& buffer, ITextPresentation* presentation, const IFindCharTraits& traits,
             uint32_t position, uint32_t start, uint32_t end, INextEval& next,
             Captures& captures) const override;
};

// A capturing group (group 0: the whole pattern): records its span before
// what follows is tried, and takes the record back when that fails.
class CFENKRegularExpressionMark final : public CFENKRegularExpression {
 public:
  CFENKRegularExpressionMark(Pointer first, int32_t group)
      : CFENKRegularExpression(std::move(first)), m_group(group) {}
  bool Match(IBuffer& buffer, ITextPresentation* presentation, const IFindCharTraits& traits,
             uint32_t position, uint32_t start, uint32_t end, INextEval& next,
             Captures& captures) const override;
  int32_t GetGroup() const { return m_group; }

 private:
  int32_t m_group;
};

// The text a group recorded, again, character by character through the
// literal test; fails when the group recorded nothing, and matches the
// empty text for an empty record.
class CFENKRegularExpressionBackRef final : public CFENKRegularExpression {
 public:
  explicit CFENKRegularExpressionBackRef(int32_t group) : m_group(group) {}
  bool Match(IBuffer& buffer, ITextPresentation* presentation, const IFindCharTraits& traits,
             uint32_t position, uint32_t start, uint32_t end, INextEval& next,
             Captures& captures) const override;
  int32_t GetGroup() const { return m_group; }
  // Whether the codes [from, to) match again at the position, character by
  // character through the literal test; after is where they end (where the
  // comparison stopped, when they do not).
  static bool MatchAgain(IBuffer& buffer, ITextPresentation* presentation,
                         const IFindCharTraits& traits, uint32_t from, uint32_t to,
                         uint32_t position, uint32_t end, uint32_t& after);

 private:
  int32_t m_group;
};

// The buffer over an array of codes, which must outlive it. Uses the
// default session's scripts information.
class CBufferWithMemory final : public CFENKRegularExpression::IBuffer {
 public:
  CBufferWithMemory(const char16_t* codes, uint32_t length);
  bool GetPreviousCharacter(uint32_t position, uint32_t lowerBound, uint32_t& start,
                            const char16_t*& codes, uint32_t& count) override;
  bool GetNextCharacter(uint32_t position, uint32_t upperBound, uint32_t& after,
                        const char16_t*& codes, uint32_t& count) override;

 private:
  const char16_t* m_codes;
  uint32_t m_length;
  IScriptsInfo* m_scripts;
  // The last character read forward: its position, bound and length.
  uint32_t m_lastPosition = std::numeric_limits<uint32_t>::max();
  uint32_t m_lastBound = 0;
  uint32_t m_lastLength = 0;
};

}  // namespace fenk
