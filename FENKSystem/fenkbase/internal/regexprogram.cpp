/*
 * Flattens a regular expression tree into an array of instructions and runs that array over a
 * range of text. Flatten lays out the nodes and PlaceMemories then marks the instructions worth
 * remembering; the machine reads the finished program without changing it. MatchAt drives one
 * start position: it calls Run, which calls Step for one pass of a repetition and LookAt for a
 * look-ahead, and both may call Run again on a body. These nested runs share one job stack, one
 * set of group slots and one stack of saved slots, so a run must leave the jobs beneath its own
 * base alone.
 */
#include "fenkbase/internal/regexprogram.h"

#include <algorithm>
#include <limits>

#include "fenkbase/regex/fenkregularexpressionliterals.h"
#include "fenkbase/regex/findchartraits.h"

namespace fenk::internal {

namespace {

// Doubles as the "no match" result of Run and Step and as the mark of an unset slot, so a real
// position must stay below it.
constexpr uint32_t kNoPosition = std::numeric_limits<uint32_t>::max();

// Unknown has to be 0 because Cell fills new entries with zeros. Success has to be the highest
// value because the end is added to it: a match ending 5 codes after m_start is stored as 8.
constexpr uint32_t kUnknown = 0;
constexpr uint32_t kExploring = 1;
constexpr uint32_t kFailed = 2;
constexpr uint32_t kSucceeded = 3;  // + (end - start)

// The cell for a position of a per-position table that grows with the
// positions a search reaches, so that a search that ends early pays for
// what it saw.
template <class T>
T& Cell(std::vector<T>& table, uint32_t offset, uint32_t size) {
  // The offset must be below size, since growth is cut there. The returned reference dies when the
  // same table grows again, so it must not be held across a call that may reach the table.
  if (offset >= table.size()) {
    // Doubling keeps the copying cheap. With 4 entries, offset 4 and size 6, this asks for max(5,
    // 8) = 8 and the next line cuts it to 6.
    const size_t grown = std::max<size_t>(offset + 1, table.size() * 2);
    table.resize(std::min<size_t>(grown, size));
  }
  return table[offset];
}

}  // namespace

CFENKRegExProgram::CFENKRegExProgram(const CFENKRegularExpression& root) {
  std::vector<int32_t> groups;
  // The default instruction is a kMatch, so the program's end sits at index 0 and the rest is laid
  // out in front of it.
  m_entry = Flatten(&root, Add(Instruction()), &groups);
  PlaceMemories();
  uint32_t pc = m_entry;
  // Groups and position tests consume nothing: the first character still
  // meets the test.
  while (m_program[pc].op == Op::kOpen || m_program[pc].op == Op::kAnchor ||
         m_program[pc].op == Op::kLook) {
    // This ends because next leads to a lower index. A split, a loop or a back reference stops the
    // walk as well, and then no first test is set.
    pc = m_program[pc].next;
  }
  if (m_program[pc].op == Op::kTest) m_firstTest = m_program[pc].test;
}

uint32_t CFENKRegExProgram::Add(Instruction instruction) {
  // Growing the array may move it, which is why instructions refer to each other by index and
  // never by address.
  m_program.push_back(instruction);
  return static_cast<uint32_t>(m_program.size() - 1);
}

// Builds from the end backwards: what follows a node exists before the
// node, so every instruction leads only to instructions added before it.
uint32_t CFENKRegExProgram::Flatten(const CFENKRegularExpression* node, uint32_t next,
                                    std::vector<int32_t>* groups) {
  if (node == nullptr) return next;  // an empty group
  if (dynamic_cast<const CFENKRegularExpressionCat*>(node) != nullptr) {
    // The second part is flattened first because its entry is what the first part leads to. For
    // "ab" in front of instruction 0, b becomes 1 and leads to 0, and a becomes 2 and leads to 1.
    return Flatten(node->GetFirst(), Flatten(node->GetSecond(), next, groups), groups);
  }
  if (dynamic_cast<const CFENKRegularExpressionSel*>(node) != nullptr) {
    Instruction split;
    split.op = Op::kSplit;
    // Both choices lead to the same next, so that instruction gains a second way in; PlaceMemories
    // looks for such joins.
    split.next = Flatten(node->GetFirst(), next, groups);
    split.other = Flatten(node->GetSecond(), next, groups);
    return Add(split);
  }
  if (dynamic_cast<const CFENKRegularExpressionGrp*>(node) != nullptr) {
    return Flatten(node->GetFirst(), next, groups);
  }
  if (const auto* mark = dynamic_cast<const CFENKRegularExpressionMark*>(node)) {
    Instruction close;
    close.op = Op::kClose;
    close.group = mark->GetGroup();
    close.next = next;
    Instruction open = close;
    open.op = Op::kOpen;
    // The close is added before the body, so that the body can lead to it, and the open comes
    // last, in front of both.
    open.next = Flatten(node->GetFirst(), Add(close), groups);
    if (groups != nullptr) groups->push_back(mark->GetGroup());
    m_highestGroup = std::max(m_highestGroup, mark->GetGroup());
    return Add(open);
  }
  if (const auto* literal = dynamic_cast<const CFENKRegularExpressionLit*>(node)) {
    Instruction test;
    test.op = Op::kTest;
    test.test = literal->GetTest();
    test.next = next;
    return Add(test);
  }
  if (const auto* anchor = dynamic_cast<const CFENKRegularExpressionAnch*>(node)) {
    return FlattenAnchor(anchor->GetTest(), next);
  }
  if (const auto* reference = dynamic_cast<const CFENKRegularExpressionBackRef*>(node)) {
    Instruction compare;
    compare.op = Op::kBackRef;
    compare.group = reference->GetGroup();
    compare.next = next;
    m_hasBackReferences = true;
    return Add(compare);
  }
  // A loop is the one kind left. The cast is to a reference, so a node of another kind throws
  // std::bad_cast here instead of being misread.
  const auto& loop = dynamic_cast<const CFENKRegularExpressionLoop&>(*node);
  const auto index = static_cast<uint32_t>(m_repetitions.size());
  // Takes the place before the body is flattened, because loops inside the body append repetitions
  // of their own and may move the array. The values are therefore gathered in a local and stored
  // by index at the end: in a loop within a loop the outer one gets 0 and the inner one 1.
  m_repetitions.emplace_back();
  Repetition repetition;
  repetition.exit = next;
  repetition.greedy = loop.IsGreedy();
  repetition.minimum = loop.GetMinimum();
  repetition.maximum = loop.GetMaximum();
  if (const auto* literal = dynamic_cast<const CFENKRegularExpressionLit*>(loop.GetFirst())) {
    // Lets Step call the test directly, without a nested Run for a part of one character.
    repetition.test = literal->GetTest();
  }
  // The body gets a kMatch of its own, so a run of it ends after one pass and does not go on into
  // what follows the loop.
  repetition.body = Flatten(loop.GetFirst(), Add(Instruction()), &repetition.groups);
  if (groups != nullptr) {
    // An enclosing repetition must save and give back the groups of its inner loops too, so they
    // are passed outwards.
    groups->insert(groups->end(), repetition.groups.begin(), repetition.groups.end());
  }
  m_repetitions[index] = std::move(repetition);
  Instruction instruction;
  instruction.op = Op::kLoop;
  instruction.other = index;
  // The same target as repetition.exit: Run leaves through exit, while PlaceMemories follows next.
  instruction.next = next;
  return Add(instruction);
}

uint32_t CFENKRegExProgram::FlattenAnchor(const CFENKRegularExpressionAnch::IAnchCmp* anchor,
                                          uint32_t next) {
  bool negated = false;
  const CFENKRegularExpressionAnch::IAnchCmp* inner = anchor;
  while (const auto* adapter = dynamic_cast<const CAnchNotAdapter*>(inner)) {
    // Nested negations cancel in pairs: two adapters leave negated false.
    negated = !negated;
    inner = adapter->GetInner();
  }
  Instruction instruction;
  instruction.next = next;
  if (const auto* assertion = dynamic_cast<const CAnchAssertion*>(inner)) {
    // Its groups record into captures that are dropped: they count for no
    // enclosing repetition.
    LookAhead look;
    look.negated = negated;
    look.entry = Flatten(assertion->GetExpression(), Add(Instruction()), nullptr);
    instruction.op = Op::kLook;
    // Read after the inner Flatten, since look-aheads inside the expression have by then added
    // their own entries; an index taken earlier would point at one of those.
    instruction.other = static_cast<uint32_t>(m_lookAheads.size());
    m_lookAheads.push_back(look);
  } else {
    instruction.op = Op::kAnchor;
    // Keeps the outer anchor with its adapters, so a negation takes effect within Check and the
    // flag counted above is not needed here.
    instruction.anchor = anchor;
  }
  return Add(instruction);
}

// A pair (instruction, position) can be reached more than once only
// through an instruction that several others lead to, or through a
// repetition (reached from its pass before and from outside); only those
// keep a memory.
void CFENKRegExProgram::PlaceMemories() {
  std::vector<uint32_t> incoming(m_program.size(), 0);
  std::vector<bool> remembered(m_program.size(), false);
  for (const Instruction& instruction : m_program) {
    // The end has no follower. Its next is just the default 0 and would count as a false way into
    // instruction 0.
    if (instruction.op == Op::kMatch) continue;
    ++incoming[instruction.next];
    if (instruction.op == Op::kSplit) ++incoming[instruction.other];
  }
  for (size_t pc = 0; pc < m_program.size(); ++pc) {
    if (m_program[pc].op == Op::kLoop) {
      remembered[pc] = true;
      // A loop can leave from the position reached after any optional pass, so its exit is met
      // again and again although a single instruction leads to it.
      remembered[m_program[pc].next] = true;
    }
    if (incoming[pc] > 1) remembered[pc] = true;
  }
  // Instructions lead only to earlier ones: one pass in order settles what
  // follows each.
  for (size_t pc = 0; pc < m_program.size(); ++pc) {
    Instruction& instruction = m_program[pc];
    // A kMatch gets no memory because reaching it ends the run at once.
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
        // A further pass may record groups as well, so a loop counts even when nothing after it
        // records.
        instruction.recordsAfter = !m_repetitions[instruction.other].groups.empty() ||
                                   m_program[instruction.next].recordsAfter;
        break;
      default:
        instruction.recordsAfter = m_program[instruction.next].recordsAfter;
        break;
    }
  }
}

CFENKRegExMachine::CFENKRegExMachine(const CFENKRegExProgram& program,
                                     CFENKRegularExpression::IBuffer& buffer,
                                     ITextPresentation* presentation, const IFindCharTraits& traits,
                                     uint32_t start, uint32_t end)
    : m_program(program),
      m_buffer(buffer),
      m_presentation(presentation),
      m_traits(traits),
      m_start(start),
      m_end(end),
      m_remembers(!program.m_hasBackReferences),
      m_slots(3 * (static_cast<size_t>(program.m_highestGroup) + 1), kNoPosition),
      m_memos(static_cast<size_t>(program.m_memoCount)),
      m_steps(program.m_repetitions.size()),
      m_looks(program.m_lookAheads.size()) {
  // Counts the end as a position too, and in 64 bits, so that the products below do not wrap.
  const uint64_t codes = uint64_t{end - start} + 1;
  // The allowance for all starts together. A range of 1000 codes and 10 instructions gives 1024 *
  // 1001 * 10 = 10250240 steps; a smaller product is raised to kStepsPerTry.
  m_searchStepsLeft =
      std::max(kStepsPerTry, kSearchStepsPerCode * codes * program.m_program.size());
  // For 1000 codes this is 4 * 1001 + 4096 = 8100 instructions, after which Run asks for
  // remembering.
  m_rememberAfter = 4 * codes + 4096;
}

uint32_t& CFENKRegExMachine::Memo(int32_t memo, uint32_t index) {
  return Cell(m_memos[static_cast<size_t>(memo)], index - m_start, m_end - m_start + 1);
}

void CFENKRegExMachine::Charge(uint64_t steps) {
  // Both allowances are tested before either is reduced, as the unsigned counters would otherwise
  // wrap to a huge remainder. MatchAt refills m_stepsLeft for a new start, but m_searchStepsLeft
  // is never refilled.
  if (steps > m_stepsLeft || steps > m_searchStepsLeft) throw CFENKRegExGiveUp();
  m_stepsLeft -= steps;
  m_searchStepsLeft -= steps;
}

void CFENKRegExMachine::SetSlot(uint32_t slot, uint32_t value) {
  if (m_slots[slot] == value) return;
  // The old value goes on the stack above the alternatives pushed so far, so backtracking to one
  // of them puts the slot back first.
  m_jobs.push_back({JobKind::kRestore, slot, m_slots[slot], 0});
  m_slots[slot] = value;
}

void CFENKRegExMachine::CountCharacters() {
  // Set before the work, so that a count that is given up is not tried again at the next
  // reference.
  m_counted = true;
  // Built in locals and moved to the members at the end, so giving up leaves the tables empty,
  // which the callers take as "cannot be told". A two-code character followed by a one-code one
  // gives before = 0, kInsideCharacter, 1, 2 and starts at offsets 0, 2 and 3.
  std::vector<uint32_t> before(size_t{m_end - m_start} + 1, kInsideCharacter);
  std::vector<uint32_t> starts{m_start};
  uint32_t characters = 0;
  before[0] = 0;
  // A presentation may hide characters, which references then pass over.
  bool plain = m_presentation == nullptr;
  for (uint32_t position = m_start; position < m_end;) {
    const char16_t* codes = nullptr;
    uint32_t count = 0;
    uint32_t after = 0;
    // A range whose characters cannot all be told is not counted.
    if (!m_buffer.GetNextCharacter(position, m_end, after, codes, count) || after <= position ||
        after > m_end) {
      return;
    }
    // The test for 0 comes first because codes[count - 1] needs at least one code.
    if (count == 0 || m_traits.IsIgnorable(codes[count - 1])) plain = false;
    before[after - m_start] = ++characters;
    starts.push_back(after);
    position = after;
  }
  m_charactersBefore = std::move(before);
  m_characterStarts = std::move(starts);
  m_plainCharacters = plain;
}

bool CFENKRegExMachine::SameCharacters(uint32_t reference, uint32_t other) {
  // The buffer's codes last only until its next call.
  char16_t codes[CFENKRegularExpression::IBuffer::kMaxCharacterCodes];
  const char16_t* read = nullptr;
  uint32_t count = 0;
  uint32_t after = 0;
  // Both arguments are character numbers, not positions, and must lie below the number of
  // characters, since the last entry of m_characterStarts is the end of the range.
  if (!m_buffer.GetNextCharacter(m_characterStarts[reference], m_end, after, read, count)) {
    return false;
  }
  std::copy(read, read + count, codes);
  const char16_t* otherCodes = nullptr;
  uint32_t otherCount = 0;
  if (!m_buffer.GetNextCharacter(m_characterStarts[other], m_end, after, otherCodes, otherCount)) {
    return false;
  }
  return m_traits.AreEqual(codes, count, otherCodes, otherCount);
}

// The Z-function of the characters from `from` on: agreement[k] is the
// length of the longest run from character from + k that agrees, character
// by character, with the run from `from`. Each comparison either extends
// the rightmost run known to agree or settles one entry, so the pass takes
// at most twice as many comparisons as there are characters.
void CFENKRegExMachine::LearnAgreement(uint32_t from) {
  const uint32_t characters = static_cast<uint32_t>(m_characterStarts.size() - 1);
  const uint32_t length = characters - from;
  // The extra last entry stays 0 and serves a reference tried at the very end of the text, where
  // only an empty span agrees.
  std::vector<uint32_t> agreement(size_t{length} + 1, 0);
  agreement[0] = length;
  // [left, right) agrees with the run from `from`: [0, right - left).
  uint32_t left = 0;
  uint32_t right = 0;
  // For the characters "aabaa" the entries become 5, 1, 0, 2, 1. At k = 3 two comparisons agree
  // and set [left, right) to [3, 5); at k = 4 the entry starts from min(agreement[1], 5 - 4) = 1
  // and needs no comparison.
  for (uint32_t k = 1; k < length; ++k) {
    uint32_t known = 0;
    if (k < right) {
      known = std::min(agreement[k - left], right - k);
      // The earlier run broke off before the edge of the known stretch, so this one breaks off at
      // the same place. Otherwise nothing is known past the edge and comparing goes on from there.
      if (known < right - k) {
        agreement[k] = known;
        continue;
      }
    }
    while (k + known < length && SameCharacters(from + known, from + k + known)) ++known;
    agreement[k] = known;
    if (k + known > right) {
      left = k;
      right = k + known;
    }
  }
  m_agreement = std::move(agreement);
  m_agreementFrom = from;
}

void CFENKRegExMachine::NoteComparison(uint32_t first, uint32_t codes) {
  if (first < m_start || first > m_end) return;
  uint32_t& compared = Cell(m_comparedFrom, first - m_start, m_end - m_start + 1);
  // Stops at the maximum: a wrapped sum would look small and put off learning.
  compared = codes > std::numeric_limits<uint32_t>::max() - compared
                 ? std::numeric_limits<uint32_t>::max()
                 : compared + codes;
}

bool CFENKRegExMachine::RecallComparison(uint32_t first, uint32_t last, uint32_t position,
                                         bool& same, uint32_t& after) {
  // TooFewCharactersLeft has counted the range.
  if (!m_plainCharacters || m_charactersBefore.empty() || first < m_start || last > m_end ||
      first > last || position < m_start || position > m_end) {
    return false;
  }
  const uint32_t from = m_charactersBefore[first - m_start];
  const uint32_t to = m_charactersBefore[last - m_start];
  const uint32_t at = m_charactersBefore[position - m_start];
  // Spans that cut through a character cannot be given in characters, and the table covers no
  // character before its start.
  if (((from | to | at) & kInsideCharacter) != 0 || at < from) return false;
  if (from != m_agreementFrom) {
    // Learning costs a pass over the text after the start: worth it only
    // once comparisons from there have read as much.
    const uint32_t compared = Cell(m_comparedFrom, first - m_start, m_end - m_start + 1);
    if (compared < m_end - first) return false;
    // One table is held at a time, so learning from this start replaces what was known from
    // another.
    LearnAgreement(from);
  }
  // In "abab" with the span of characters 0 to 2 and the position at character 2, agreement[2] is
  // 2, which covers the span, so after becomes the start entry of character 4, the end of the
  // range.
  same = m_agreement[at - from] >= to - from;
  after = same ? m_characterStarts[at + (to - from)] : position;
  return true;
}

bool CFENKRegExMachine::TooFewCharactersLeft(uint32_t first, uint32_t last, uint32_t position) {
  if (!m_counted) CountCharacters();
  if (m_charactersBefore.empty() || first < m_start || last > m_end || position < m_start ||
      position > m_end) {
    return false;
  }
  const uint32_t from = m_charactersBefore[first - m_start];
  const uint32_t to = m_charactersBefore[last - m_start];
  const uint32_t at = m_charactersBefore[position - m_start];
  if (((from | to | at) & kInsideCharacter) != 0) return false;
  // A span of 3 characters with 2 left gives true. The subtraction relies on first <= last, which
  // Run tests before calling.
  return to - from > m_charactersBefore.back() - at;
}

bool CFENKRegExMachine::MatchAt(uint32_t position, FENKRegExCaptures& captures) {
  captures.clear();
  if (m_program.m_firstTest != nullptr) {
    uint32_t after = 0;
    // Turns down most hopeless starts before the slots are reset, which costs time for each group.
    if (!m_program.m_firstTest->MatchForward(m_buffer, m_presentation, m_traits, position, m_end,
                                             after)) {
      return false;
    }
  }
  m_jobs.clear();
  std::fill(m_slots.begin(), m_slots.end(), kNoPosition);
  // A new start gets its full allowance again, while the one for the whole search keeps shrinking.
  if (!m_remembers) m_stepsLeft = kStepsPerTry;
  uint32_t end = kNoPosition;
  if (!Remembering()) {
    try {
      // The first walk records groups as it goes, so a match found here needs no second one.
      end = Run(m_program.m_entry, position, true);
    } catch (const CWalkAgain&) {
      // This search turned out costly: from here on it remembers.
      m_twoWalks = true;
      m_jobs.clear();
      // The exception leaves nested Step calls before they can take back what they saved.
      m_saved.clear();
      std::fill(m_slots.begin(), m_slots.end(), kNoPosition);
    }
  }
  if (Remembering()) {
    // Taken either from the beginning or right after the walk above was broken off; that walk's
    // result, if any, is not used.
    end = Run(m_program.m_entry, position, false);
    if (end == kNoPosition) return false;
    if (m_program.m_highestGroup == 0) {
      captures[0] = {position, end};
      return true;
    }
    // The match is known; walk it again for its groups.
    m_jobs.clear();
    // Recording from the start again, this walk skips pairs known to fail, and passes on through
    // known successes while groups may still be recorded after them.
    Run(m_program.m_entry, position, true);
  } else if (end == kNoPosition) {
    return false;
  }
  for (int32_t group = 0; group <= m_program.m_highestGroup; ++group) {
    const size_t slot = 3 * static_cast<size_t>(group);
    // A group that never closed has no end and is left out of the captures.
    if (m_slots[slot + 2] != kNoPosition) captures[group] = {m_slots[slot + 1], m_slots[slot + 2]};
  }
  return true;
}

// What a run learned when it reached the end of its body: the pairs still
// on the stack lie on the successful path.
void CFENKRegExMachine::Succeed(size_t base, uint32_t end, bool recording) {
  if (Remembering() && !recording) {
    for (size_t k = base; k < m_jobs.size(); ++k) {
      const Job& job = m_jobs[k];
      if (job.kind == JobKind::kSettle) {
        Memo(static_cast<int32_t>(job.pc), job.index) = kSucceeded + (end - m_start);
      }
    }
  }
  // Drops the untried alternatives, and with them the kRestore jobs unexecuted, so the recorded
  // groups outlive the run.
  m_jobs.resize(base);
}

uint32_t CFENKRegExMachine::Step(const Program::Repetition& repetition, uint32_t index,
                                 bool recording, bool keepEmpty) {
  if (repetition.test != nullptr) {
    if (!m_remembers) Charge(1);
    uint32_t after = 0;
    return repetition.test->MatchForward(m_buffer, m_presentation, m_traits, index, m_end, after)
               ? after
               : kNoPosition;
  }
  const auto which = static_cast<size_t>(&repetition - m_program.m_repetitions.data());
  const uint32_t size = m_end - m_start + 1;
  // A pass that must record groups has to be walked, since a remembered end says nothing about
  // them.
  if (!recording || repetition.groups.empty()) {
    if (m_remembers) {
      const uint32_t known = Cell(m_steps[which], index - m_start, size);
      if (known == 1) return kNoPosition;
      // With m_start 10, a pass ending at 14 was stored as 2 + 4 = 6 and comes back as 10 + (6 -
      // 2) = 14.
      if (known >= 2) return m_start + (known - 2);
    }
    const uint32_t end = Run(repetition.body, index, recording);
    if (m_remembers && !recording) {
      // The cell is looked up anew, as the run in between may have grown the table.
      Cell(m_steps[which], index - m_start, size) = end == kNoPosition ? 1 : 2 + (end - m_start);
    }
    return end;
  }
  // The pass records groups: keep what their slots held, so that they can
  // be given back with the pass.
  const size_t saved = m_saved.size();
  for (int32_t group : repetition.groups) {
    for (uint32_t k = 0; k < 3; ++k) m_saved.push_back(m_slots[3 * static_cast<size_t>(group) + k]);
  }
  const uint32_t end = Run(repetition.body, index, true);
  // Nothing is needed after a failure: the run has then popped its own kRestore jobs, and the
  // slots are as they were.
  if (end != kNoPosition) {
    size_t at = saved;
    for (int32_t group : repetition.groups) {
      for (uint32_t k = 0; k < 3; ++k, ++at) {
        const uint32_t slot = 3 * static_cast<uint32_t>(group) + k;
        if (end == index && !keepEmpty) {
          // An optional pass that matched empty does not count, so its groups go back at once. A
          // required one keeps them.
          m_slots[slot] = m_saved[at];
        } else if (m_slots[slot] != m_saved[at]) {
          // The nested run dropped its restore jobs when it succeeded. These replace them on the
          // caller's part of the stack, so that backtracking past the pass still undoes its
          // groups.
          m_jobs.push_back({JobKind::kRestore, slot, m_saved[at], 0});
        }
      }
    }
  }
  m_saved.resize(saved);
  return end;
}

bool CFENKRegExMachine::LookAt(const Program::LookAhead& look, uint32_t index) {
  if (m_remembers) {
    const auto which = static_cast<size_t>(&look - m_program.m_lookAheads.data());
    const uint32_t size = m_end - m_start + 1;
    uint8_t known = Cell(m_looks[which], index - m_start, size);
    if (known == 0) {
      // Recording is not needed: the groups are dropped anyway, and without back references
      // nothing in the body reads them.
      known = Run(look.entry, index, false) == kNoPosition ? 1 : 2;
      Cell(m_looks[which], index - m_start, size) = known;
    }
    return known == 2;
  }
  // Its groups start from nothing and are dropped afterwards.
  const size_t saved = m_saved.size();
  m_saved.insert(m_saved.end(), m_slots.begin(), m_slots.end());
  std::fill(m_slots.begin(), m_slots.end(), kNoPosition);
  // Recorded here because references inside the body may read groups that the body itself sets.
  const bool found = Run(look.entry, index, true) != kNoPosition;
  std::copy(m_saved.begin() + static_cast<ptrdiff_t>(saved), m_saved.end(), m_slots.begin());
  m_saved.resize(saved);
  return found;
}

uint32_t CFENKRegExMachine::Run(uint32_t entry, uint32_t index, bool recording) {
  const auto& program = m_program.m_program;
  const size_t base = m_jobs.size();
  m_jobs.push_back({JobKind::kTry, entry, index, 0});
  while (m_jobs.size() > base) {
    // A copy, because the pop and later pushes would leave a reference dangling.
    const Job job = m_jobs.back();
    m_jobs.pop_back();
    uint32_t pc = job.pc;
    uint32_t i = job.index;
    uint32_t count = job.count;
    if (job.kind == JobKind::kSettle) {
      // The job lay beneath the alternatives opened from its pair. Coming back to it means that
      // all of them have failed.
      Memo(static_cast<int32_t>(job.pc), job.index) = kFailed;
      continue;
    }
    if (job.kind == JobKind::kRestore) {
      m_slots[job.pc] = job.index;
      continue;
    }
    if (job.kind == JobKind::kLazyStep) {
      const auto& repetition = m_program.m_repetitions[program[job.pc].other];
      const uint32_t end = Step(repetition, job.index, recording, false);
      // The exit has failed already, so a pass that fails or consumes nothing leaves no new way to
      // try.
      if (end == kNoPosition || end == job.index) continue;
      i = end;
      count = job.count + 1;
    }

    for (bool alive = true; alive;) {
      const auto& instruction = program[pc];
      if (!m_remembers) Charge(1);
      if (++m_work > m_rememberAfter && m_remembers && !m_twoWalks) throw CWalkAgain();
      const bool learns = Remembering() && !recording;
      if (instruction.memo >= 0 && Remembering()) {
        bool counted = false;
        if (instruction.op == Op::kLoop) {
          const auto& repetition = m_program.m_repetitions[instruction.other];
          // Below the minimum, or with a maximum, the outcome depends on the passes taken as well
          // as on the pair: under {2,5} a loop may go on after 2 passes but not after 5. The
          // memory is passed over then.
          counted = repetition.maximum != -1 || count < static_cast<uint32_t>(repetition.minimum);
        }
        if (!counted) {
          uint32_t& cell = Memo(instruction.memo, i);
          // A pair still being explored has been reached again without consuming anything; going
          // round once more could find nothing new.
          if (cell == kExploring || cell == kFailed) break;
          if (cell >= kSucceeded) {
            if (!recording || !instruction.recordsAfter) {
              const uint32_t end = m_start + (cell - kSucceeded);
              Succeed(base, end, recording);
              return end;
            }
          } else if (learns) {
            cell = kExploring;
            // Pushed before the pair opens any alternative, so that it surfaces after them.
            m_jobs.push_back({JobKind::kSettle, static_cast<uint32_t>(instruction.memo), i, 0});
          }
        }
      }
      switch (instruction.op) {
        case Op::kMatch:
          Succeed(base, i, recording);
          return i;
        case Op::kTest: {
          uint32_t after = 0;
          if (!instruction.test->MatchForward(m_buffer, m_presentation, m_traits, i, m_end,
                                              after)) {
            alive = false;
            break;
          }
          i = after;
          pc = instruction.next;
          break;
        }
        case Op::kAnchor:
          if (!instruction.anchor->Check(m_buffer, m_presentation, m_traits, i, m_start, m_end)) {
            alive = false;
            break;
          }
          pc = instruction.next;
          break;
        case Op::kLook: {
          const auto& look = m_program.m_lookAheads[instruction.other];
          // One comparison covers both kinds: a plain look-ahead fails when nothing is found, a
          // negated one when something is.
          if (LookAt(look, i) == look.negated) {
            alive = false;
            break;
          }
          pc = instruction.next;
          break;
        }
        case Op::kSplit:
          // The second choice waits on the stack while the first goes on, so the first is
          // preferred.
          m_jobs.push_back({JobKind::kTry, instruction.other, i, 0});
          pc = instruction.next;
          break;
        case Op::kOpen:
          // The span in the other two slots stays until the close, so a reference inside the group
          // still reads the previous span.
          if (recording) SetSlot(3 * static_cast<uint32_t>(instruction.group), i);
          pc = instruction.next;
          break;
        case Op::kClose:
          if (recording) {
            const uint32_t slot = 3 * static_cast<uint32_t>(instruction.group);
            SetSlot(slot + 1, m_slots[slot]);
            SetSlot(slot + 2, i);
          }
          pc = instruction.next;
          break;
        case Op::kBackRef: {
          const size_t slot = 3 * static_cast<size_t>(instruction.group);
          const bool known = instruction.group >= 0 && slot + 2 < m_slots.size();
          const uint32_t first = known ? m_slots[slot + 1] : kNoPosition;
          const uint32_t last = known ? m_slots[slot + 2] : kNoPosition;
          // An unset group, or a number beyond the slots, fails the reference instead of matching
          // empty. The order matters: the count below needs a real span.
          if (last == kNoPosition || last < first || TooFewCharactersLeft(first, last, i)) {
            alive = false;
            break;
          }
          uint32_t after = i;
          bool same = false;
          if (RecallComparison(first, last, i, same, after)) {
            Charge(1);
          } else {
            same = CFENKRegularExpressionBackRef::MatchAgain(m_buffer, m_presentation, m_traits,
                                                             first, last, i, m_end, after);
            // Charged by the codes compared: a mismatch usually comes early.
            Charge(1 + (after - i));
            NoteComparison(first, 1 + (after - i));
          }
          if (!same) {
            alive = false;
            break;
          }
          i = after;
          pc = instruction.next;
          break;
        }
        case Op::kLoop: {
          const auto& repetition = m_program.m_repetitions[instruction.other];
          if (count < static_cast<uint32_t>(repetition.minimum)) {
            // Required passes leave no exit on the stack, since stopping short of the minimum is
            // not allowed.
            const uint32_t end = Step(repetition, i, recording, true);
            if (end == kNoPosition) {
              alive = false;
            } else if (end == i) {
              // The part matched empty and would do so again here for ever:
              // the passes left count as matched, and no optional one
              // follows.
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
            // Resumes at this loop, with its count, once what follows the exit has failed.
            m_jobs.push_back({JobKind::kLazyStep, pc, i, count});
            pc = repetition.exit;
            count = 0;
            break;
          }
          const size_t before = m_jobs.size();
          // Must be pushed before the pass, so that the pass's restore jobs lie above it and run
          // before this exit is tried. For a{2,3} on "aaa" two passes are required; at count 2 the
          // exit at 2 is pushed, the third pass reaches 3, and the maximum leads out there.
          m_jobs.push_back({JobKind::kTry, repetition.exit, i, 0});
          const uint32_t end = Step(repetition, i, recording, false);
          if (end == kNoPosition || end == i) {
            // No further pass: the exit here is the only one left (an empty
            // pass gave its groups back).
            m_jobs.resize(before);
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
  // Every job above the base has been popped by now, the kRestore ones included, so the slots hold
  // what they held on entry.
  return kNoPosition;
}

}  // namespace fenk::internal
