#pragma once
// The search engine behind TRegEx: the node tree flattened into a program of
// instructions and run by a backtracking machine with an explicit stack, so
// that it answers exactly as the tree's own matcher (regexnode.h) does while
// its time stays linear in the text for patterns without back-references.
//
// How: success or failure of the rest of a match from an instruction at an
// index depends only on that pair when no back-reference reads the
// captures, so the machine remembers, for the instructions where paths
// join, which pairs failed (and, inside a repetition's step or a
// look-ahead, where a pair's success ends) and never explores a pair twice.
// Each step of a repetition takes the first way its body matches, so a step
// is a small search of its own whose end is remembered per index.
//
// Captures do not change the outcome, so a search first finds the match
// without them, then walks the match once more from its start recording
// them; the second walk meets only pairs the first one settled.
//
// With back-references the outcome from a pair also depends on the spans
// the references will read, so such patterns cannot remember pairs. They
// run the same machine under a step budget per start position; once a
// search has done several times the work of one pass over its range, it
// remembers the states that failed by instruction, index and the slots of
// the groups that references read, which cuts the backtracking that goes
// through the same state again. A back-reference longer than the text left
// fails without comparing. A search that spends its budget all the same
// gives up (kRegExStepBudgetExceeded), never a wrong "no match".

#include <cstdint>
#include <memory>
#include <vector>

#include "sgutil/regex/regexmatch.h"
#include "sgutil/regex/regexnode.h"

namespace sgutil::internal {

template <class C>
class TRegExProgram {
 public:
  // Flattens the root of a compiled tree (a mark 0 over the pattern).
  explicit TRegExProgram(const TRegExNode<C>& root);
  TRegExProgram(const TRegExProgram&) = delete;
  TRegExProgram& operator=(const TRegExProgram&) = delete;

  bool HasBackReferences() const { return m_hasBackReferences; }

 private:
  template <class>
  friend class TRegExMachine;

  enum class Op : uint8_t { kUnit, kAnchor, kLook, kSplit, kOpen, kClose, kBackRef, kLoop, kMatch };
  struct Instruction {
    Op op = Op::kMatch;
    // Where paths join: the index of its memory, else -1.
    int32_t memo = -1;
    uint32_t next = 0;
    // kSplit: the second choice; kLoop: the repetition; kLook: the look-ahead.
    uint32_t other = 0;
    // kOpen, kClose, kBackRef.
    int32_t mark = 0;
    const ILitCmp<C>* comparer = nullptr;
    const IAnchCmp<C>* anchor = nullptr;
    // Whether what follows, up to the end of its body, records a capture.
    bool recordsAfter = false;
  };
  struct Repetition {
    uint32_t body = 0;  // entry of the body, which ends in its own kMatch
    uint32_t exit = 0;  // what follows the repetition
    int32_t minimum = 0;
    int32_t maximum = -1;
    bool greedy = true;
    const ILitCmp<C>* unit = nullptr;  // a body of one code unit
    std::vector<int32_t> marks;        // marks recorded inside the body
  };
  struct LookAhead {
    uint32_t entry = 0;
    bool negated = false;
  };

  uint32_t Add(Instruction instruction);
  uint32_t Flatten(const TRegExNode<C>& node, uint32_t next, std::vector<int32_t>* marks);
  uint32_t FlattenAnchor(const IAnchCmp<C>* anchor, uint32_t next);
  void PlaceMemories();

  std::vector<Instruction> m_program;
  std::vector<Repetition> m_repetitions;
  std::vector<LookAhead> m_lookAheads;
  uint32_t m_entry = 0;
  int32_t m_memoCount = 0;
  int32_t m_highestMark = 0;
  bool m_hasBackReferences = false;
  // The groups that back-references read, each once.
  std::vector<int32_t> m_referencedMarks;
};

// One search's run of a program over a text and a range; keeps what it
// learns across the start positions of that search.
template <class C>
class TRegExMachine {
 public:
  // Steps one start position may take when the pattern has back-references,
  // and the steps of the whole search per unit of its range and instruction
  // of the program (at least those of one start position).
  static constexpr uint64_t kStepsPerTry = 10'000'000;
  static constexpr uint64_t kSearchStepsPerUnit = 1024;

  TRegExMachine(const TRegExProgram<C>& program, const C* text, const TIRegExCharTraits<C>* traits,
                uint32_t from, uint32_t to);
  ~TRegExMachine();
  TRegExMachine(const TRegExMachine&) = delete;
  TRegExMachine& operator=(const TRegExMachine&) = delete;

  // Whether a match starts at position; fills captures (emptied first) when
  // one does. Throws CRegExStepBudgetSpent when a pattern with
  // back-references spends its steps.
  bool MatchAt(uint32_t position, TRegExCaptureMap& captures);

 private:
  using Program = TRegExProgram<C>;
  using Op = typename Program::Op;

  enum class JobKind : uint8_t { kTry, kSettle, kSettleState, kRestore, kBackOff, kLazyStep };
  struct Job {
    JobKind kind;
    uint32_t pc;  // kSettle: the memory; kSettleState: its place in m_entered; kRestore: the slot
    uint32_t index;  // kRestore: the value; kBackOff: the lowest index
    uint32_t count;  // kTry, kLazyStep: steps taken; kBackOff: the highest index left
    uint32_t top;    // kBackOff: where the run of units ended
  };

  uint32_t Run(uint32_t entry, uint32_t index, bool recording);
  // Where the repetition's step from index ends (kRegExNoIndex: it fails).
  // Recording, a step that records captures leaves jobs that give them back.
  uint32_t Step(const typename Program::Repetition& repetition, uint32_t index, bool recording);
  bool LookAt(const typename Program::LookAhead& look, uint32_t index);
  void Succeed(size_t base, uint32_t end, bool recording);
  bool UnitAt(const ILitCmp<C>* unit, uint32_t index) const;
  void Charge(uint64_t steps);
  // Remembering costs more than it saves until a search has done several
  // times the work of one pass over its range: only backtracking that
  // would grow faster than the range gets that far. Until then a search
  // records its captures as it goes, in one walk; from then on it
  // remembers, in two walks, and stays linear.
  bool Remembering() const { return m_remembers && m_twoWalks; }
  struct CWalkAgain {};

  // Patterns with back-references: whether the state (memory, index, slots
  // of the referenced groups) may be explored, that is it neither failed
  // nor is being explored further up; when it may, it is entered and
  // settled as failed unless a match comes through it.
  bool EnterState(int32_t memo, uint32_t index);
  // States kept at most, so that a long search does not fill the memory:
  // beyond them it goes on without remembering more.
  static constexpr size_t kStatesKept = size_t{1} << 18;
  enum class StateOutcome : uint8_t { kUnknown, kExploring, kFailed };
  // An open-addressing table of states: each key is the same number of
  // words (memory, index, three slots per referenced group), kept one after
  // another; the buckets hold an entry's number plus one, 0 when empty.
  // Entries are never removed: a state a match came through goes back to
  // unknown.
  struct States {
    size_t width = 0;
    std::vector<uint32_t> keys;
    std::vector<StateOutcome> outcomes;
    std::vector<uint32_t> buckets;
  };
  // The entry of the key, added as unknown when missing; kRegExNoIndex when
  // missing and the table is full.
  uint32_t FindState(const uint32_t* key);
  // Memory values: 0 unknown, 1 being explored, 2 failed, 3 + (end - from)
  // succeeded.
  uint32_t& Memo(int32_t memo, uint32_t index);
  void SetSlot(uint32_t slot, uint32_t value);

  // What a search keeps while it runs. One per thread serves its searches
  // one after another, so that a short search allocates nothing; a search
  // that starts while another runs on the same thread gets its own.
  struct Storage {
    bool inUse = false;
    std::vector<Job> jobs;
    // Three slots per mark: where it was last opened, and the start and end
    // of its span; kRegExNoIndex when unset.
    std::vector<uint32_t> slots;
    // Slot values kept while a step or a look-ahead runs.
    std::vector<uint32_t> saved;
    // Memory values: 0 unknown, 1 being explored, 2 failed, 3 + (end - from)
    // succeeded.
    std::vector<std::vector<uint32_t>> memos;
    // Per repetition: 0 unknown, 1 no step, 2 + (end - from).
    std::vector<std::vector<uint32_t>> steps;
    // Per look-ahead: 0 unknown, 1 no match, 2 a match.
    std::vector<std::vector<uint8_t>> looks;
  };
  static Storage& AcquireStorage(std::unique_ptr<Storage>& own);

  const Program& m_program;
  const C* m_text;
  const TIRegExCharTraits<C>* m_traits;
  uint32_t m_from;
  uint32_t m_to;
  bool m_remembers;
  uint64_t m_stepsLeft = 0;
  uint64_t m_searchStepsLeft = 0;
  uint64_t m_work = 0;
  uint64_t m_rememberAfter = 0;
  bool m_twoWalks = false;
  States m_states;
  // The states entered whose settling is still on the stack, in its order.
  std::vector<uint32_t> m_entered;
  std::vector<uint32_t> m_stateKey;

  std::unique_ptr<Storage> m_ownStorage;
  Storage& m_storage;
  std::vector<Job>& m_jobs;
  std::vector<uint32_t>& m_slots;
  std::vector<uint32_t>& m_saved;
  std::vector<std::vector<uint32_t>>& m_memos;
  std::vector<std::vector<uint32_t>>& m_steps;
  std::vector<std::vector<uint8_t>>& m_looks;
};

extern template class TRegExProgram<char>;
extern template class TRegExProgram<char16_t>;
extern template class TRegExMachine<char>;
extern template class TRegExMachine<char16_t>;

}  // namespace sgutil::internal
