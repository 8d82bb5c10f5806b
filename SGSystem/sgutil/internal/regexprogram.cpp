/*
 * Turns a tree of regular-expression nodes into a flat list of instructions, then matches text
 * against that list by backtracking over a stack of jobs instead of recursing along the text.
 * Building a program flattens the tree from its end and then decides which instructions get a
 * memory; a machine is made from the finished program for one search over a range and asked about
 * start positions through MatchAt. Run does the matching and calls Step for repetitions and LookAt
 * for look-aheads, which call Run again for their bodies. These nested runs share one job stack,
 * one set of capture slots and the memory tables, and each run works above the stack height it
 * found.
 */
#include "sgutil/internal/regexprogram.h"

#include <algorithm>
#include <limits>

namespace sgutil::internal {

template <class C>
TRegExProgram<C>::TRegExProgram(const TRegExNode<C>& root) {
  std::vector<int32_t> marks;
  // The default instruction is a kMatch, so the program's end is instruction 0. For "ab" under
  // mark 0 the list becomes 0 match, 1 close, 2 unit b, 3 unit a, 4 open, and m_entry is 4.
  m_entry = Flatten(root, Add(Instruction()), &marks);
  // Runs last because it counts the ways into each instruction, which are known once the whole
  // program stands.
  PlaceMemories();
}

template <class C>
uint32_t TRegExProgram<C>::Add(Instruction instruction) {
  m_program.push_back(instruction);
  return static_cast<uint32_t>(m_program.size() - 1);
}

// Builds from the end backwards: what follows a node exists before the node,
// so every instruction leads only to instructions added before it.
template <class C>
uint32_t TRegExProgram<C>::Flatten(const TRegExNode<C>& node, uint32_t next,
                                   std::vector<int32_t>* marks) {
  if (dynamic_cast<const CRegExCat<C>*>(&node) != nullptr) {
    // The second part is flattened first, since its entry is what the first part leads to.
    return Flatten(*node.GetFirst(), Flatten(*node.GetSecond(), next, marks), marks);
  }
  if (dynamic_cast<const CRegExSel<C>*>(&node) != nullptr) {
    Instruction split;
    split.op = Op::kSplit;
    // Both branches lead to the same next, which thereby gets several ways in and later a memory.
    // The first branch goes into next and the second into other; Run follows next at once and
    // queues other, so the left alternative wins when both match.
    split.next = Flatten(*node.GetFirst(), next, marks);
    split.other = Flatten(*node.GetSecond(), next, marks);
    return Add(split);
  }
  // A plain group records nothing, so it adds no instruction of its own.
  if (dynamic_cast<const CRegExGrp<C>*>(&node) != nullptr) {
    return Flatten(*node.GetFirst(), next, marks);
  }
  if (const auto* mark = dynamic_cast<const CRegExMark<C>*>(&node)) {
    Instruction close;
    close.op = Op::kClose;
    close.mark = mark->GetMark();
    close.next = next;
    Instruction open = close;
    open.op = Op::kOpen;
    // The close is added before the body, and the open after it, so that the body can lead to the
    // close. The open started as a copy of the close to take over its mark.
    open.next = Flatten(*node.GetFirst(), Add(close), marks);
    if (marks != nullptr) marks->push_back(mark->GetMark());
    // Counted even inside look-aheads, where marks is null, because the machine sizes its slots by
    // the highest mark and a look-ahead's groups may write theirs too.
    m_highestMark = std::max(m_highestMark, mark->GetMark());
    return Add(open);
  }
  if (const auto* literal = dynamic_cast<const CRegExLit<C>*>(&node)) {
    Instruction unit;
    unit.op = Op::kUnit;
    unit.comparer = literal->GetComparer();
    unit.next = next;
    return Add(unit);
  }
  if (const auto* anchor = dynamic_cast<const CRegExAnch<C>*>(&node)) {
    return FlattenAnchor(anchor->GetAnchor(), next);
  }
  if (const auto* reference = dynamic_cast<const CRegExBackRef<C>*>(&node)) {
    Instruction compare;
    compare.op = Op::kBackRef;
    compare.mark = reference->GetMark();
    compare.next = next;
    m_hasBackReferences = true;
    // Each group is listed once, which keeps the state key at three words per group however many
    // references read it.
    if (std::ranges::find(m_referencedMarks, compare.mark) == m_referencedMarks.end()) {
      m_referencedMarks.push_back(compare.mark);
    }
    return Add(compare);
  }
  // A node that reaches this point must be a loop; the reference cast throws std::bad_cast for any
  // other type.
  const auto& loop = dynamic_cast<const CRegExLoop<C>&>(node);
  // The place is taken before the body is flattened, since loops nested in the body append their
  // own entries. The repetition is built in a local and moved in by index at the end, because a
  // reference into the vector would dangle once it grows.
  const auto index = static_cast<uint32_t>(m_repetitions.size());
  m_repetitions.emplace_back();
  Repetition repetition;
  repetition.exit = next;
  repetition.greedy = loop.IsGreedy();
  repetition.minimum = loop.GetMinimum();
  repetition.maximum = loop.GetMaximum();
  const auto* literal = dynamic_cast<const CRegExLit<C>*>(loop.GetFirst());
  // A body that is one literal taking exactly one code unit can be tested directly, without
  // running the body's instructions; the greedy case in Run then follows a whole stretch of such
  // units in one go.
  if (literal != nullptr && literal->GetComparer()->ConsumesOneUnit()) {
    repetition.unit = literal->GetComparer();
  }
  // The body ends in a kMatch of its own, so running it from its entry yields the end of a single
  // step and never runs on into what follows the loop.
  repetition.body = Flatten(*loop.GetFirst(), Add(Instruction()), &repetition.marks);
  // Marks of an inner loop also belong to the loops around it: giving back an outer step has to
  // undo the inner captures as well.
  if (marks != nullptr) {
    marks->insert(marks->end(), repetition.marks.begin(), repetition.marks.end());
  }
  m_repetitions[index] = std::move(repetition);
  Instruction instruction;
  instruction.op = Op::kLoop;
  instruction.other = index;
  instruction.next = next;
  return Add(instruction);
}

template <class C>
uint32_t TRegExProgram<C>::FlattenAnchor(const IAnchCmp<C>* anchor, uint32_t next) {
  bool negated = false;
  const IAnchCmp<C>* inner = anchor;
  // Peels off the negations; two of them cancel out, so negated ends up true for an odd number.
  while (const auto* adapter = dynamic_cast<const CAnchNotAdapter<C>*>(inner)) {
    negated = !negated;
    inner = adapter->GetInner();
  }
  Instruction instruction;
  instruction.next = next;
  if (const auto* assertion = dynamic_cast<const CAnchAssertion<C>*>(inner)) {
    // Its groups record into a map that is thrown away: they count for no
    // enclosing repetition.
    LookAhead look;
    look.negated = negated;
    look.entry = Flatten(*assertion->GetSubTree(), Add(Instruction()), nullptr);
    instruction.op = Op::kLook;
    instruction.other = static_cast<uint32_t>(m_lookAheads.size());
    m_lookAheads.push_back(look);
  } else {
    instruction.op = Op::kAnchor;
    // Keeps the outermost anchor rather than the peeled one, so the negating adapters stay in
    // effect when Test is called. The flag computed above serves look-aheads alone.
    instruction.anchor = anchor;
  }
  return Add(instruction);
}

// A pair (instruction, index) can be reached more than once only through an
// instruction that several others lead to, or through a repetition (whose
// state at an index is reached from its step before and from outside); only
// those keep a memory.
template <class C>
void TRegExProgram<C>::PlaceMemories() {
  std::vector<uint32_t> incoming(m_program.size(), 0);
  std::vector<bool> remembered(m_program.size(), false);
  for (const Instruction& instruction : m_program) {
    // A kMatch leads nowhere; its next is merely the default 0 and would count as a false way into
    // instruction 0.
    if (instruction.op == Op::kMatch) continue;
    ++incoming[instruction.next];
    if (instruction.op == Op::kSplit) ++incoming[instruction.other];
  }
  for (size_t pc = 0; pc < m_program.size(); ++pc) {
    const Instruction& instruction = m_program[pc];
    if (instruction.op == Op::kLoop) {
      remembered[pc] = true;
      remembered[instruction.next] = true;
    }
    if (incoming[pc] > 1) remembered[pc] = true;
  }
  // Instructions lead only to earlier ones, so one pass in order settles
  // what follows each.
  for (size_t pc = 0; pc < m_program.size(); ++pc) {
    Instruction& instruction = m_program[pc];
    // Memories are numbered without gaps, and the machine keeps one table for each. A kMatch needs
    // none, as reaching it ends the run at once.
    if (remembered[pc] && instruction.op != Op::kMatch) instruction.memo = m_memoCount++;
    switch (instruction.op) {
      case Op::kMatch:
        instruction.recordsAfter = false;
        break;
      case Op::kOpen:
      case Op::kClose:
        instruction.recordsAfter = true;
        break;
      case Op::kSplit:
        instruction.recordsAfter =
            m_program[instruction.next].recordsAfter || m_program[instruction.other].recordsAfter;
        break;
      case Op::kLoop:
        // The body is not reached through next, so its marks are asked for separately. Run reads
        // this flag on a recording walk to decide whether a remembered success may cut the walk
        // short or captures are still to be collected.
        instruction.recordsAfter = !m_repetitions[instruction.other].marks.empty() ||
                                   m_program[instruction.next].recordsAfter;
        break;
      default:
        instruction.recordsAfter = m_program[instruction.next].recordsAfter;
        break;
    }
  }
}

namespace {

// The cell for an index of a per-index table that grows with the indexes a
// search reaches, so that a search that ends early pays for what it saw.
template <class T>
T& Cell(std::vector<T>& table, uint32_t offset, uint32_t size) {
  // The offset must be below size. Growth at least doubles the table but stops at size: with 8
  // cells, offset 9 and size 100 it becomes 16 cells. New cells are 0, which every table reads as
  // unknown. A returned reference lasts until the same table grows again.
  if (offset >= table.size()) {
    const size_t grown = std::max<size_t>(offset + 1, table.size() * 2);
    table.resize(std::min<size_t>(grown, size));
  }
  return table[offset];
}

constexpr uint32_t kUnknown = 0;
constexpr uint32_t kExploring = 1;
constexpr uint32_t kFailed = 2;
// With from 10, a success that ends at 14 is stored as 3 + 4 = 7. Storing the distance keeps ends
// apart from the three values below.
constexpr uint32_t kSucceeded = 3;  // + (end - from)

uint64_t HashWords(const uint32_t* words, size_t count) {
  uint64_t hash = 0;
  for (size_t k = 0; k < count; ++k) hash = (hash ^ words[k]) * 0x9E3779B97F4A7C15u;
  // The buckets are picked by the low bits, and a product's low bits depend on nothing but the low
  // bits of its factors; the shift mixes the high bits in.
  return hash ^ (hash >> 29);
}

}  // namespace

template <class C>
typename TRegExMachine<C>::Storage& TRegExMachine<C>::AcquireStorage(
    std::unique_ptr<Storage>& own) {
  // One storage per thread and character type. The flag is set here and cleared by the machine's
  // destructor. The constructor passes m_ownStorage, which is declared ahead of m_storage and so
  // is already constructed when this function fills it.
  thread_local Storage shared;
  if (!shared.inUse) {
    shared.inUse = true;
    return shared;
  }
  own = std::make_unique<Storage>();
  own->inUse = true;
  return *own;
}

template <class C>
TRegExMachine<C>::TRegExMachine(const TRegExProgram<C>& program, const C* text,
                                const TIRegExCharTraits<C>* traits, uint32_t from, uint32_t to)
    : m_program(program),
      m_text(text),
      m_traits(traits),
      m_from(from),
      m_to(to),
      m_remembers(!program.HasBackReferences()),
      m_storage(AcquireStorage(m_ownStorage)),
      m_jobs(m_storage.jobs),
      m_slots(m_storage.slots),
      m_saved(m_storage.saved),
      m_memos(m_storage.memos),
      m_steps(m_storage.steps),
      m_looks(m_storage.looks) {
  // One more than the length, since the index at the very end of the range is a valid place to be.
  // The sum is done in 64 bits so that the widest range does not wrap.
  const uint64_t units = uint64_t{to - from} + 1;
  // For 9,999 units of text and 5 instructions this gives 1024 * 10,000 * 5 = 51,200,000 steps; a
  // short text gets the 10,000,000 of a single start position instead.
  m_searchStepsLeft =
      std::max(kStepsPerTry, kSearchStepsPerUnit * units * program.m_program.size());
  m_rememberAfter = 4 * units + 4096;
  m_jobs.clear();
  m_saved.clear();
  m_slots.assign(3 * (static_cast<size_t>(program.m_highestMark) + 1), kRegExNoIndex);
  // Emptied, not freed: their storage serves this search.
  auto reset = [](auto& tables, size_t count) {
    // The list of tables grows and does not shrink. Tables past count may hold values of an
    // earlier, larger program, but this program's numbers stay below count. Cleared tables regrow
    // through Cell with zeros, so nothing learned in another search shows up.
    if (tables.size() < count) tables.resize(count);
    for (size_t k = 0; k < count; ++k) tables[k].clear();
  };
  reset(m_memos, static_cast<size_t>(program.m_memoCount));
  reset(m_steps, program.m_repetitions.size());
  reset(m_looks, program.m_lookAheads.size());
}

// A long search leaves large tables; the thread does not keep them.
template <class C>
TRegExMachine<C>::~TRegExMachine() {
  constexpr size_t kKept = size_t{1} << 16;
  auto release = [](auto& table) {
    // Swapping with an empty temporary frees the memory, which clear would keep. The limit is
    // 65,536 elements for each table.
    if (table.capacity() > kKept) std::remove_reference_t<decltype(table)>().swap(table);
  };
  release(m_jobs);
  for (auto& table : m_memos) release(table);
  for (auto& table : m_steps) release(table);
  for (auto& table : m_looks) release(table);
  m_storage.inUse = false;
}

template <class C>
uint32_t& TRegExMachine<C>::Memo(int32_t memo, uint32_t index) {
  return Cell(m_memos[static_cast<size_t>(memo)], index - m_from, m_to - m_from + 1);
}

template <class C>
void TRegExMachine<C>::Charge(uint64_t steps) {
  // Compared before subtracting, because the unsigned counters would wrap. For use with
  // back-reference programs only: MatchAt fills m_stepsLeft just for those, and elsewhere it stays
  // 0, so a charge would throw.
  if (steps > m_stepsLeft || steps > m_searchStepsLeft) throw CRegExStepBudgetSpent();
  m_stepsLeft -= steps;
  m_searchStepsLeft -= steps;
}

template <class C>
bool TRegExMachine<C>::UnitAt(const ILitCmp<C>* unit, uint32_t index) const {
  uint32_t after = kRegExNoIndex;
  return unit->MatchForward(m_text, m_traits, index, m_from, m_to, after) && after != kRegExNoIndex;
}

template <class C>
void TRegExMachine<C>::SetSlot(uint32_t slot, uint32_t value) {
  if (m_slots[slot] == value) return;
  // The old value goes on the stack before the slot changes. When the path fails, the job is
  // popped and puts it back, newest change first.
  m_jobs.push_back({JobKind::kRestore, slot, m_slots[slot], 0, 0});
  m_slots[slot] = value;
}

template <class C>
bool TRegExMachine<C>::MatchAt(uint32_t position, TRegExCaptureMap& captures) {
  captures.Clear();
  m_jobs.clear();
  // States that failed stay failed for every start: none depends on where
  // the match began. One whose exploration was cut short is forgotten.
  for (uint32_t entry : m_entered) m_states.outcomes[entry] = StateOutcome::kUnknown;
  m_entered.clear();
  std::fill(m_slots.begin(), m_slots.end(), kRegExNoIndex);
  // Each start position gets a fresh allowance, while the allowance of the whole search keeps
  // shrinking across them.
  if (!m_remembers) m_stepsLeft = kStepsPerTry;
  uint32_t end = kRegExNoIndex;
  if (!Remembering()) {
    try {
      end = Run(m_program.m_entry, position, true);
    } catch (const CWalkAgain&) {
      // This search turned out costly: from here on it remembers.
      m_twoWalks = true;
      m_jobs.clear();
      m_saved.clear();
      std::fill(m_slots.begin(), m_slots.end(), kRegExNoIndex);
    }
  }
  // Asked again rather than put in an else, so that a position whose first walk was broken off is
  // tried once more, now with memory.
  if (Remembering()) {
    end = Run(m_program.m_entry, position, false);
    if (end == kRegExNoIndex) return false;
    // With no group besides mark 0 the span is already known from position and end, and the second
    // walk is spared.
    if (m_program.m_highestMark == 0) {
      captures.Set(0, {position, end});
      return true;
    }
    // The match is known; walk it again for its captures.
    m_jobs.clear();
    Run(m_program.m_entry, position, true);
  } else if (end == kRegExNoIndex) {
    return false;
  }
  // The slots of mark 2 are 6, 7 and 8: last opened, start and end. A group that took no part in
  // the match has no end and is left out of the captures.
  for (int32_t mark = 0; mark <= m_program.m_highestMark; ++mark) {
    const size_t slot = 3 * static_cast<size_t>(mark);
    if (m_slots[slot + 2] != kRegExNoIndex)
      captures.Set(mark, {m_slots[slot + 1], m_slots[slot + 2]});
  }
  return true;
}

// What the rest of a run learned when it reached the end of its body at end:
// the pairs still on the stack lie on the successful path.
template <class C>
void TRegExMachine<C>::Succeed(size_t base, uint32_t end, bool recording) {
  // A state a match came through is no longer explored and did not fail:
  // it is forgotten.
  for (size_t k = base; k < m_jobs.size(); ++k) {
    // The lowest such job of this run is enough: its place in m_entered marks where this run's
    // states begin, and all later ones lie above it.
    if (m_jobs[k].kind != JobKind::kSettleState) continue;
    if (m_entered.size() > m_jobs[k].pc) {
      for (size_t e = m_jobs[k].pc; e < m_entered.size(); ++e) {
        m_states.outcomes[m_entered[e]] = StateOutcome::kUnknown;
      }
      m_entered.resize(m_jobs[k].pc);
    }
    break;
  }
  if (Remembering() && !recording) {
    const uint32_t value = kSucceeded + (end - m_from);
    for (size_t k = base; k < m_jobs.size(); ++k) {
      const Job& job = m_jobs[k];
      if (job.kind == JobKind::kSettle) {
        Memo(static_cast<int32_t>(job.pc), job.index) = value;
      } else if (job.kind == JobKind::kBackOff) {
        const auto& instruction = m_program.m_program[job.pc];
        if (m_program.m_repetitions[instruction.other].maximum != -1) continue;
        // The exit tried now is at count + 1, and higher ones have already been set to failed. For
        // units followed from 0 to 3, a success at exit 2 finds count 1 and settles indexes 1 and
        // 2; index 0 is settled by its own kSettle job.
        for (uint32_t p = job.index + 1; p <= job.count + 1; ++p) Memo(instruction.memo, p) = value;
      }
    }
  }
  // Restore jobs are dropped without being run, so the captures of the match stay in the slots.
  // Step makes new jobs to undo them later.
  m_jobs.resize(base);
}

template <class C>
uint32_t TRegExMachine<C>::FindState(const uint32_t* key) {
  const size_t width = m_states.width;
  const uint64_t hash = HashWords(key, width);
  // The number of buckets is a power of two and doubles from there, which is what lets the mask
  // stand in for a division.
  if (m_states.buckets.empty()) m_states.buckets.assign(1024, 0);
  size_t mask = m_states.buckets.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const uint32_t bucket = m_states.buckets[at];
    if (bucket == 0) break;
    if (std::equal(key, key + width, m_states.keys.data() + (bucket - 1) * width))
      return bucket - 1;
  }
  if (m_states.outcomes.size() >= kStatesKept) return kRegExNoIndex;
  const auto entry = static_cast<uint32_t>(m_states.outcomes.size());
  m_states.keys.insert(m_states.keys.end(), key, key + width);
  m_states.outcomes.push_back(StateOutcome::kUnknown);
  // Kept at most half full, so that probes stay short.
  if (2 * m_states.outcomes.size() > m_states.buckets.size()) {
    m_states.buckets.assign(2 * m_states.buckets.size(), 0);
    mask = m_states.buckets.size() - 1;
    for (uint32_t e = 0; e < m_states.outcomes.size(); ++e) {
      size_t at = HashWords(m_states.keys.data() + size_t{e} * width, width) & mask;
      while (m_states.buckets[at] != 0) at = (at + 1) & mask;
      m_states.buckets[at] = e + 1;
    }
    return entry;
  }
  size_t at = hash & mask;
  while (m_states.buckets[at] != 0) at = (at + 1) & mask;
  m_states.buckets[at] = entry + 1;
  return entry;
}

template <class C>
bool TRegExMachine<C>::EnterState(int32_t memo, uint32_t index) {
  m_stateKey.clear();
  m_stateKey.push_back(static_cast<uint32_t>(memo));
  m_stateKey.push_back(index);
  for (int32_t mark : m_program.m_referencedMarks) {
    const size_t slot = 3 * static_cast<size_t>(mark);
    for (size_t k = 0; k < 3; ++k) {
      // A reference may name a group above the highest mark of the pattern; it has no slots and
      // counts as unset, just as kBackRef treats it.
      m_stateKey.push_back(slot + 2 < m_slots.size() ? m_slots[slot + k] : kRegExNoIndex);
    }
  }
  m_states.width = m_stateKey.size();
  const uint32_t entry = FindState(m_stateKey.data());
  if (entry == kRegExNoIndex) return true;
  // Failed means the same end again. Being explored means the path came back to the same
  // instruction, index and referenced spans without getting anywhere.
  if (m_states.outcomes[entry] != StateOutcome::kUnknown) return false;
  m_states.outcomes[entry] = StateOutcome::kExploring;
  // The job stores the place the entry is about to take in m_entered, so it must be pushed first.
  // It is popped once all jobs above it have failed, and that is what proves the state failed.
  m_jobs.push_back({JobKind::kSettleState, static_cast<uint32_t>(m_entered.size()), 0, 0, 0});
  m_entered.push_back(entry);
  return true;
}

template <class C>
uint32_t TRegExMachine<C>::Step(const typename Program::Repetition& repetition, uint32_t index,
                                bool recording) {
  if (repetition.unit != nullptr) {
    if (!m_remembers) Charge(1);
    return UnitAt(repetition.unit, index) ? index + 1 : kRegExNoIndex;
  }
  // Without captures to record, the end of the step is all that matters and can come from the
  // table. With from 10, a step ending at 13 is stored as 2 + 3 = 5. The repetition must be an
  // element of the program's own vector, as its number is taken from its address.
  if (!recording || repetition.marks.empty()) {
    uint32_t* cell = nullptr;
    if (m_remembers) {
      const auto which = static_cast<size_t>(&repetition - m_program.m_repetitions.data());
      cell = &Cell(m_steps[which], index - m_from, m_to - m_from + 1);
      if (*cell == 1) return kRegExNoIndex;
      if (*cell >= 2) return m_from + (*cell - 2);
    }
    const uint32_t end = Run(repetition.body, index, recording);
    if (m_remembers && !recording) {
      const auto which = static_cast<size_t>(&repetition - m_program.m_repetitions.data());
      Cell(m_steps[which], index - m_from, m_to - m_from + 1) =
          end == kRegExNoIndex ? 1 : 2 + (end - m_from);
    }
    return end;
  }
  // The step records captures: keep what its slots held, so that they can be
  // given back when the step is.
  const size_t saved = m_saved.size();
  for (int32_t mark : repetition.marks) {
    for (uint32_t k = 0; k < 3; ++k) m_saved.push_back(m_slots[3 * static_cast<size_t>(mark) + k]);
  }
  const uint32_t end = Run(repetition.body, index, true);
  // The run's success threw its restore jobs away, so one is pushed here for each slot that
  // changed, onto the caller's part of the stack. After a failure the run has already put every
  // slot back.
  if (end != kRegExNoIndex) {
    size_t at = saved;
    for (int32_t mark : repetition.marks) {
      for (uint32_t k = 0; k < 3; ++k, ++at) {
        const uint32_t slot = 3 * static_cast<uint32_t>(mark) + k;
        if (m_slots[slot] != m_saved[at]) {
          m_jobs.push_back({JobKind::kRestore, slot, m_saved[at], 0, 0});
        }
      }
    }
  }
  // m_saved is used as a stack: nested steps and look-aheads add above this point and cut back to
  // where they began.
  m_saved.resize(saved);
  return end;
}

template <class C>
bool TRegExMachine<C>::LookAt(const typename Program::LookAhead& look, uint32_t index) {
  // Without back-references the answer depends on the index alone, so it is found once without
  // recording, leaves the slots untouched and is kept.
  if (m_remembers) {
    const auto which = static_cast<size_t>(&look - m_program.m_lookAheads.data());
    uint8_t known = Cell(m_looks[which], index - m_from, m_to - m_from + 1);
    if (known == 0) {
      known = Run(look.entry, index, false) == kRegExNoIndex ? 1 : 2;
      Cell(m_looks[which], index - m_from, m_to - m_from + 1) = known;
    }
    return known == 2;
  }
  // Its groups start from nothing and are thrown away afterwards.
  const size_t saved = m_saved.size();
  m_saved.insert(m_saved.end(), m_slots.begin(), m_slots.end());
  std::fill(m_slots.begin(), m_slots.end(), kRegExNoIndex);
  // Recording is on because references inside the look-ahead read the slots its own groups write.
  // The outer values are put back whether it matched or not.
  const bool found = Run(look.entry, index, true) != kRegExNoIndex;
  std::copy(m_saved.begin() + static_cast<ptrdiff_t>(saved), m_saved.end(), m_slots.begin());
  m_saved.resize(saved);
  return found;
}

template <class C>
uint32_t TRegExMachine<C>::Run(uint32_t entry, uint32_t index, bool recording) {
  const auto& program = m_program.m_program;
  // Jobs below base belong to the runs that called this one and are not touched. When the stack is
  // back down to base, all choices of this run are used up.
  const size_t base = m_jobs.size();
  m_jobs.push_back({JobKind::kTry, entry, index, 0, 0});
  while (m_jobs.size() > base) {
    const Job job = m_jobs.back();
    m_jobs.pop_back();
    uint32_t pc = job.pc;
    uint32_t i = job.index;
    uint32_t count = job.count;
    switch (job.kind) {
      // Popped after everything pushed above it, so each way on from this pair has failed.
      case JobKind::kSettle:
        Memo(static_cast<int32_t>(job.pc), job.index) = kFailed;
        continue;
      case JobKind::kSettleState:
        m_states.outcomes[m_entered[job.pc]] = StateOutcome::kFailed;
        m_entered.resize(job.pc);
        continue;
      case JobKind::kRestore:
        m_slots[job.pc] = job.index;
        continue;
      case JobKind::kBackOff: {
        // The exits of a run of units from its top down; every state above
        // the one tried now has failed.
        const auto& instruction = program[job.pc];
        const auto& repetition = m_program.m_repetitions[instruction.other];
        if (Remembering() && !recording && repetition.maximum == -1) {
          Memo(instruction.memo, job.count + 1) = kFailed;
        }
        // Queued again one lower until the lowest index is reached. With lowest 0 and highest 2,
        // the exits at 2, 1 and 0 follow in turn.
        if (job.count > job.index) {
          m_jobs.push_back({JobKind::kBackOff, job.pc, job.index, job.count - 1, job.top});
        }
        pc = repetition.exit;
        i = job.count;
        count = 0;
        break;
      }
      case JobKind::kLazyStep: {
        const auto& repetition = m_program.m_repetitions[program[job.pc].other];
        const uint32_t end = Step(repetition, job.index, recording);
        // The exit was tried before this job and failed. A step that ends where it began would
        // lead to that same exit again, so the path is given up.
        if (end == kRegExNoIndex || end == job.index) continue;
        i = end;
        count = job.count + 1;
        break;
      }
      case JobKind::kTry:
        break;
    }

    for (bool alive = true; alive;) {
      const auto& instruction = program[pc];
      if (!m_remembers) Charge(1);
      if (++m_work > m_rememberAfter && m_remembers && !m_twoWalks) throw CWalkAgain();
      const bool remembering = Remembering();
      const bool learns = remembering && !recording;
      // While a loop has a maximum, or has not reached its minimum, the outcome also depends on
      // the steps taken: in x{2,5} the same index means different things after 1 step and after 4.
      // Such a state must not use a memory keyed by index alone. For x+ this holds at count 0 and
      // no longer from 1 on.
      bool counted = false;
      if (instruction.op == Program::Op::kLoop) {
        const auto& repetition = m_program.m_repetitions[instruction.other];
        counted = repetition.maximum != -1 || count < static_cast<uint32_t>(repetition.minimum);
      }
      if (instruction.memo >= 0 && !m_remembers && !counted && m_work > m_rememberAfter &&
          !EnterState(instruction.memo, i)) {
        break;
      }
      if (instruction.memo >= 0 && remembering) {
        if (!counted) {
          uint32_t& cell = Memo(instruction.memo, i);
          // A failed pair cannot succeed now, and one being explored is already in the hands of a
          // job further down. Leaving the loop drops this path and pops the next job.
          if (cell == kExploring || cell == kFailed) break;
          if (cell >= kSucceeded) {
            // On a recording walk a known end is used only when no capture follows; otherwise the
            // walk goes on to collect them.
            if (!recording || !instruction.recordsAfter) {
              const uint32_t end = m_from + (cell - kSucceeded);
              Succeed(base, end, recording);
              return end;
            }
          } else if (learns) {
            cell = kExploring;
            m_jobs.push_back({JobKind::kSettle, static_cast<uint32_t>(instruction.memo), i, 0, 0});
          }
        }
      }
      switch (instruction.op) {
        case Program::Op::kMatch:
          Succeed(base, i, recording);
          return i;
        case Program::Op::kUnit: {
          uint32_t after = kRegExNoIndex;
          if (!instruction.comparer->MatchForward(m_text, m_traits, i, m_from, m_to, after) ||
              after == kRegExNoIndex) {
            alive = false;
            break;
          }
          i = after;
          pc = instruction.next;
          break;
        }
        case Program::Op::kAnchor:
          if (!instruction.anchor->Test(m_text, m_traits, i, m_from, m_to)) {
            alive = false;
            break;
          }
          pc = instruction.next;
          break;
        case Program::Op::kLook: {
          const auto& look = m_program.m_lookAheads[instruction.other];
          if (LookAt(look, i) == look.negated) {
            alive = false;
            break;
          }
          pc = instruction.next;
          break;
        }
        case Program::Op::kSplit:
          m_jobs.push_back({JobKind::kTry, instruction.other, i, 0, 0});
          pc = instruction.next;
          break;
        case Program::Op::kOpen:
          if (recording) SetSlot(3 * static_cast<uint32_t>(instruction.mark), i);
          pc = instruction.next;
          break;
        case Program::Op::kClose:
          if (recording) {
            const uint32_t slot = 3 * static_cast<uint32_t>(instruction.mark);
            // The start is copied from the open slot only now, when the group closes. Until then
            // slots + 1 and + 2 hold the group's previous complete span, which a reference inside
            // the group can still read.
            SetSlot(slot + 1, m_slots[slot]);
            SetSlot(slot + 2, i);
          }
          pc = instruction.next;
          break;
        case Program::Op::kBackRef: {
          const size_t slot = 3 * static_cast<size_t>(instruction.mark);
          const uint32_t first = slot + 2 < m_slots.size() ? m_slots[slot + 1] : kRegExNoIndex;
          const uint32_t last = slot + 2 < m_slots.size() ? m_slots[slot + 2] : kRegExNoIndex;
          // A group that has not closed makes the reference fail instead of matching empty. The
          // length is checked first, so a span longer than the remaining text costs no comparing.
          if (last == kRegExNoIndex || last < first || last - first > m_to - i) {
            alive = false;
            break;
          }
          // Charged by the units compared: a mismatch usually comes early.
          const uint32_t at = i;
          for (uint32_t k = first; k < last; ++k, ++i) {
            if (i >= m_to || !m_traits->Compare(m_text[k], m_text[i])) {
              alive = false;
              break;
            }
          }
          Charge(i - at);
          pc = instruction.next;
          break;
        }
        case Program::Op::kLoop: {
          const auto& repetition = m_program.m_repetitions[instruction.other];
          // Steps below the minimum leave no exit to fall back on: when one fails, the path fails.
          if (count < static_cast<uint32_t>(repetition.minimum)) {
            const uint32_t end = Step(repetition, i, recording);
            if (end == kRegExNoIndex) {
              alive = false;
            } else if (end == i) {
              // The body matched empty and would do so again at this index:
              // the steps left count as matched, and no optional one follows.
              pc = repetition.exit;
              count = 0;
            } else {
              i = end;
              ++count;
            }
            break;
          }
          if (repetition.maximum != -1 && count >= static_cast<uint32_t>(repetition.maximum)) {
            pc = repetition.exit;
            count = 0;
            break;
          }
          if (!repetition.greedy) {
            // The exit is tried first; the job remembers index and count so that one more step can
            // be taken if it fails.
            m_jobs.push_back({JobKind::kLazyStep, pc, i, count, 0});
            pc = repetition.exit;
            count = 0;
            break;
          }
          if (repetition.unit != nullptr) {
            // Follow the run of units at once; its exits are tried from the
            // top down by one job.
            const bool remembered = remembering && repetition.maximum == -1;
            // The steps still allowed: x{2,5} with 2 taken leaves room for 3.
            uint64_t room = repetition.maximum == -1
                                ? std::numeric_limits<uint64_t>::max()
                                : static_cast<uint64_t>(repetition.maximum) - count;
            uint32_t top = i;
            uint32_t knownEnd = kRegExNoIndex;
            while (room > 0 && UnitAt(repetition.unit, top)) {
              if (remembered) {
                uint32_t& cell = Memo(instruction.memo, top + 1);
                // The loop from top + 1 is already settled or in hand, so the run stops at top and
                // just the exits up to there remain.
                if (cell == kExploring || cell == kFailed) break;
                if (cell >= kSucceeded && (!recording || !instruction.recordsAfter)) {
                  // The greedy loop would go on from here to that success, so its end is also the
                  // end for each index passed on the way.
                  knownEnd = m_from + (cell - kSucceeded);
                  break;
                }
                if (learns && cell == kUnknown) cell = kExploring;
              }
              ++top;
              --room;
            }
            if (!m_remembers) Charge(top - i);
            m_work += top - i;
            if (knownEnd != kRegExNoIndex) {
              if (learns) {
                for (uint32_t p = i + 1; p <= top; ++p) {
                  Memo(instruction.memo, p) = kSucceeded + (knownEnd - m_from);
                }
              }
              Succeed(base, knownEnd, recording);
              return knownEnd;
            }
            // For a* on "aaab" from 0, top is 3: the exit at 3 is tried right away and the job
            // holds 2 down to 0. The marks set to exploring above are settled by this job, or by
            // Succeed.
            if (top > i) m_jobs.push_back({JobKind::kBackOff, pc, i, top - 1, top});
            i = top;
            pc = repetition.exit;
            count = 0;
            break;
          }
          const size_t before = m_jobs.size();
          // Pushed before the step so that the step's restore jobs lie above it: on the way back
          // the captures are put back first, and the exit is tried with the values from before the
          // step.
          m_jobs.push_back({JobKind::kTry, repetition.exit, i, 0, 0});
          const uint32_t end = Step(repetition, i, recording);
          if (end == kRegExNoIndex || end == i) {
            // No further step: the exit here is the only one left, tried
            // with the captures of an empty step.
            m_jobs.erase(m_jobs.begin() + static_cast<ptrdiff_t>(before));
            pc = repetition.exit;
            count = 0;
          } else {
            i = end;
            ++count;
          }
          break;
        }
      }
    }
  }
  return kRegExNoIndex;
}

// The template bodies are in this source file, so these two character types are the ones other
// sources can link against; the header declares the same four as extern.
template class TRegExProgram<char>;
template class TRegExProgram<char16_t>;
template class TRegExMachine<char>;
template class TRegExMachine<char16_t>;

}  // namespace sgutil::internal
