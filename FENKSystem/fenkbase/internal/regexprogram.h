#pragma once
// The search engine behind CFENKRegularExpressionMatcher: the node tree
// flattened into a program of instructions and run by a backtracking
// machine with an explicit stack. It answers exactly as the tree's own
// matcher (fenkbase/regex/fenkregularexpression.h) does, in time linear in the
// text for patterns without back references.
//
// How: without back references, whether the rest of a match succeeds from
// an instruction at a position depends only on that pair, so the machine
// remembers, where paths join, which pairs failed (and, inside a
// repetition's pass or a look-ahead, where a pair's success ends) and never
// explores a pair twice. Each pass of a repetition takes the first way its
// part matches, so a pass is a small search of its own whose end is
// remembered per position. A match is found without captures first, then
// walked once more from its start recording them.
//
// Patterns with back references run without memory of pairs under a
// budget of steps per start position; spending it ends the search with
// CFENKRegExGiveUp, never with a wrong "no match". Every character a back
// reference reads must meet a character of its own in the text, so a
// reference that reads more characters than the text has left fails
// without comparing: the machine counts the range's characters once, on
// the first reference it meets.
//
// What references compare is remembered instead. References that read
// from the same group start again and again (`^(.*)\1$` tries every length
// of the group) would compare the same text over and over, quadratic in the
// text; once the comparisons from one start have read more codes than the
// range holds after it, the machine learns in one pass how many characters
// at each later character agree with those from that start (the Z-function
// of the text from there), and each reference from that start is then
// answered by a look-up. This holds only where a reference compares the
// characters one by one: no character of the range is passed over (an
// ignorable code, or a presentation that hides one) and none is too long to
// compare; elsewhere references compare as before. The traits' equality
// must be symmetric and transitive, as an equality of folded codes is.

#include <cstdint>
#include <vector>

#include "fenkbase/regex/fenkregularexpression.h"

namespace fenk::internal {

// Thrown when a pattern with back references spends its budget.
struct CFENKRegExGiveUp {};

class CFENKRegExProgram {
 public:
  // Flattens the root of a compiled tree (a group 0 over the pattern).
  explicit CFENKRegExProgram(const CFENKRegularExpression& root);
  CFENKRegExProgram(const CFENKRegExProgram&) = delete;
  CFENKRegExProgram& operator=(const CFENKRegExProgram&) = delete;

 private:
  friend class CFENKRegExMachine;

  enum class Op : uint8_t { kTest, kAnchor, kLook, kSplit, kOpen, kClose, kBackRef, kLoop, kMatch };
  struct Instruction {
    Op op = Op::kMatch;
    int32_t memo = -1;  // where paths join: the index of its memory
    uint32_t next = 0;
    uint32_t other = 0;  // kSplit: second choice; kLoop, kLook: which
    int32_t group = 0;   // kOpen, kClose, kBackRef
    const CFENKRegularExpressionLit::ILitCmp* test = nullptr;
    const CFENKRegularExpressionAnch::IAnchCmp* anchor = nullptr;
    // Whether what follows, up to the end of its body, records a group.
    bool recordsAfter = false;
  };
  struct Repetition {
    uint32_t body = 0;
    uint32_t exit = 0;
    int32_t minimum = 0;
    int32_t maximum = -1;
    bool greedy = true;
    const CFENKRegularExpressionLit::ILitCmp* test = nullptr;  // a part of one character
    std::vector<int32_t> groups;                               // recorded inside the part
  };
  struct LookAhead {
    uint32_t entry = 0;
    bool negated = false;
  };

  uint32_t Add(Instruction instruction);
  uint32_t Flatten(const CFENKRegularExpression* node, uint32_t next, std::vector<int32_t>* groups);
  uint32_t FlattenAnchor(const CFENKRegularExpressionAnch::IAnchCmp* anchor, uint32_t next);
  void PlaceMemories();

  std::vector<Instruction> m_program;
  std::vector<Repetition> m_repetitions;
  std::vector<LookAhead> m_lookAheads;
  uint32_t m_entry = 0;
  // The test every match starts with, when there is one: a position whose
  // character fails it needs no run.
  const CFENKRegularExpressionLit::ILitCmp* m_firstTest = nullptr;
  int32_t m_memoCount = 0;
  int32_t m_highestGroup = 0;
  bool m_hasBackReferences = false;
};

// Runs a program over a buffer and a range [start, end); keeps what it
// learns across the searches over that range.
class CFENKRegExMachine {
 public:
  static constexpr uint64_t kStepsPerTry = 10'000'000;
  static constexpr uint64_t kSearchStepsPerCode = 1024;

  CFENKRegExMachine(const CFENKRegExProgram& program, CFENKRegularExpression::IBuffer& buffer,
                    ITextPresentation* presentation, const IFindCharTraits& traits, uint32_t start,
                    uint32_t end);

  // Whether a match starts at the position; fills captures (emptied first)
  // when one does. Throws CFENKRegExGiveUp (see above).
  bool MatchAt(uint32_t position, FENKRegExCaptures& captures);

 private:
  using Program = CFENKRegExProgram;
  using Op = Program::Op;

  enum class JobKind : uint8_t { kTry, kSettle, kRestore, kLazyStep };
  struct Job {
    JobKind kind;
    uint32_t pc;     // kSettle: the memory; kRestore: the slot
    uint32_t index;  // kRestore: the value
    uint32_t count;  // steps taken
  };

  uint32_t Run(uint32_t entry, uint32_t index, bool recording);
  uint32_t Step(const Program::Repetition& repetition, uint32_t index, bool recording,
                bool keepEmpty);
  bool LookAt(const Program::LookAhead& look, uint32_t index);
  void Succeed(size_t base, uint32_t end, bool recording);
  void Charge(uint64_t steps);
  // Remembering costs more than it saves until a search has done several
  // times the work of one pass over its range: only backtracking that
  // would grow faster than the range gets that far. Until then a search
  // records its groups as it goes, in one walk; from then on it remembers,
  // in two walks, and stays linear.
  bool Remembering() const { return m_remembers && m_twoWalks; }
  struct CWalkAgain {};
  uint32_t& Memo(int32_t memo, uint32_t index);
  void SetSlot(uint32_t slot, uint32_t value);
  // Whether the text left from the position has fewer characters than the
  // span [first, last) holds; false when either cannot be told.
  bool TooFewCharactersLeft(uint32_t first, uint32_t last, uint32_t position);
  void CountCharacters();
  // Answers a reference to [first, last) at the position from what earlier
  // references from `first` learned: false when it cannot (the caller
  // compares); else `same` and, when same, `after`.
  bool RecallComparison(uint32_t first, uint32_t last, uint32_t position, bool& same,
                        uint32_t& after);
  // Counts codes compared from `first` by a reference.
  void NoteComparison(uint32_t first, uint32_t codes);
  // The agreement of the text from character `from` with itself at every
  // later character.
  void LearnAgreement(uint32_t from);
  bool SameCharacters(uint32_t reference, uint32_t other);

  const Program& m_program;
  CFENKRegularExpression::IBuffer& m_buffer;
  ITextPresentation* m_presentation;
  const IFindCharTraits& m_traits;
  uint32_t m_start;
  uint32_t m_end;
  bool m_remembers;
  uint64_t m_stepsLeft = 0;
  uint64_t m_searchStepsLeft = 0;
  uint64_t m_work = 0;
  uint64_t m_rememberAfter = 0;
  bool m_twoWalks = false;

  std::vector<Job> m_jobs;
  // Three slots per group: where it was last opened, and the start and end
  // of its span; kNoPosition when unset.
  std::vector<uint32_t> m_slots;
  std::vector<uint32_t> m_saved;
  // Memory values: 0 unknown, 1 being explored, 2 failed, 3 + (end - start)
  // succeeded.
  std::vector<std::vector<uint32_t>> m_memos;
  // Per repetition: 0 unknown, 1 no pass, 2 + (end - start).
  std::vector<std::vector<uint32_t>> m_steps;
  // Per look-ahead: 0 unknown, 1 no match, 2 a match.
  std::vector<std::vector<uint8_t>> m_looks;
  // Per position of the range and its end: the characters that start
  // before it, with kInsideCharacter set where no character starts or ends
  // there. Empty until counted; m_counted also when the count was given up.
  static constexpr uint32_t kInsideCharacter = 0x80000000u;
  std::vector<uint32_t> m_charactersBefore;
  bool m_counted = false;
  // Where each character of the range starts, and the range's end; filled
  // with m_charactersBefore.
  std::vector<uint32_t> m_characterStarts;
  // Whether references compare the range's characters one by one (see
  // above): no character is passed over or too long.
  bool m_plainCharacters = false;
  // Per position: the codes that references reading from a group starting
  // there have compared (saturating).
  std::vector<uint32_t> m_comparedFrom;
  // The character whose agreement is known (kNoCharacter: none), and per
  // character from it on, how many characters from there agree with those
  // from it.
  static constexpr uint32_t kNoCharacter = 0xFFFFFFFFu;
  uint32_t m_agreementFrom = kNoCharacter;
  std::vector<uint32_t> m_agreement;
};

}  // namespace fenk::internal
