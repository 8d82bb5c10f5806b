#pragma once
// What the operators share: one operand with its current hit, the moves
// that position and advance it, the consumption of its hits inside a unit,
// and the scope and limit state of an operator.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fenkbase/strings/fenkstring.h"
#include "uresearch/iexpression.h"
#include "uresearch/occurrencelist.h"
#include "uresearch/occurrenceutil.h"

namespace ure {
class CTerm;
}

namespace ure::internal {

// How operands are positioned and advanced: a publication or a document at
// a time, or hit by hit in their own scope.
enum class EMove { kPublication, kDocument, kOwn };

EMove MoveForScope(int32_t scope);

struct SOperatorScope;

// One operand and its current hit.
struct SOperand {
  explicit SOperand(const TExpressionPointer& expression);

  TExpressionPointer operand;
  // The operand as a term, or null: a term's hits are stepped by a direct
  // call, as every occurrence of a walk's words passes here.
  CTerm* term;
  bool has = false;
  COccurrence position = COccurrence::End();
  int32_t pending = 0;
  COccurrenceList list;
  // The list holds hits of later limit units, taken by later calls; the
  // operand's own position, from which it moves on once they are taken.
  bool split = false;
  COccurrence resume;

  // Positions the operand at its first hit at or after `at`, with its own
  // list when collecting.
  bool Position(EMove move, const COccurrence& at, bool collect);
  // Moves the operand to its next hit.
  bool Advance(EMove move, bool collect);
  // Adds the operand's hits inside the unit (a unit start of the scope's
  // own scope, or of its limit with `byLimit`) to the count, moving their
  // occurrences into `list` when one is given.
  void Consume(const SOperatorScope& scope, const COccurrence& unit, int32_t& count,
               COccurrenceList* list, bool byLimit = false);

 private:
  bool Take(bool found);
  // Consume for a limit unit inside the own scope's, collecting.
  void ConsumeLimitUnit(const SOperatorScope& scope, const COccurrence& unit, int32_t& count,
                        COccurrenceList& target);
};

// The number of leading key fields (publication on) that name a unit of the
// scope, as the scope's utility compares them; 0 for the adjacent scope,
// whose units are not named by key fields.
int KeyFieldsOfScope(int32_t scope);

// The order of two positions on their first `keys` key fields (1 to 5), as
// unsigned numbers (-1, 0, 1): what the key scopes' utilities answer,
// without a virtual call for every step of a walk.
inline int CompareKeyFields(const COccurrence& a, const COccurrence& b, int keys) {
  if (a.publication != b.publication) return a.publication < b.publication ? -1 : 1;
  if (keys == 1) return 0;
  if (a.document != b.document) return a.document < b.document ? -1 : 1;
  if (keys == 2) return 0;
  if (a.section != b.section) return a.section < b.section ? -1 : 1;
  if (keys == 3) return 0;
  if (a.paragraph != b.paragraph) return a.paragraph < b.paragraph ? -1 : 1;
  if (keys == 4) return 0;
  if (a.sentence != b.sentence) return a.sentence < b.sentence ? -1 : 1;
  return 0;
}

// The start of the unit that the first `keys` key fields (1 to 5) of the
// position name: those fields, the rest 0. Masked as a whole, so that the
// start is stored in as wide moves as it is read back with (narrow stores
// read back by a wide load stall the processor).
inline COccurrence UnitStart(const COccurrence& position, int keys) {
  static constexpr uint32_t kKept[6][8] = {
      {}, {~0u}, {~0u, ~0u}, {~0u, ~0u, ~0u}, {~0u, ~0u, ~0u, ~0u}, {~0u, ~0u, ~0u, ~0u, ~0u}};
  static_assert(sizeof(COccurrence) == sizeof(kKept[0]));
  static_assert(offsetof(COccurrence, publication) == 0 && offsetof(COccurrence, document) == 4 &&
                offsetof(COccurrence, section) == 8 && offsetof(COccurrence, paragraph) == 12 &&
                offsetof(COccurrence, sentence) == 16);
  uint32_t fields[8];
  std::memcpy(fields, &position, sizeof fields);
  for (int k = 0; k < 8; ++k) fields[k] &= kKept[keys][k];
  COccurrence unit;
  std::memcpy(&unit, fields, sizeof fields);
  return unit;
}

// The scope and limit state of an operator. The unit tests of the key
// scopes are answered inline; the adjacent scope's through its utility.
struct SOperatorScope {
  SOperatorScope() { SetScope(kParagraphScope); }

  void SetScope(int32_t number);
  // The limit utility of a limit scope: publication, document or own.
  void SetLimit(int32_t limitScope);
  // The own scope as the limit.
  void LimitToOwn() {
    limit = own;
    limitKeys = ownKeys;
  }

  // The unit start of the position in the own scope and in the limit.
  COccurrence OwnUnit(const COccurrence& position) const {
    if (ownKeys != 0) return UnitStart(position, ownKeys);
    COccurrence unit = position;
    return own->Truncate(unit);
  }
  COccurrence LimitUnit(const COccurrence& position) const {
    if (limitKeys != 0) return UnitStart(position, limitKeys);
    COccurrence unit = position;
    return limit->Truncate(unit);
  }
  // A position that stands for its own unit in InUnit and BeforeUnit: the
  // position itself where key fields name the units (a unit start would
  // only be a copy with the lower fields cleared), its unit start
  // otherwise.
  COccurrence OwnKey(const COccurrence& position) const {
    if (ownKeys != 0) return position;
    COccurrence unit = position;
    return own->Truncate(unit);
  }
  bool InUnit(const COccurrence& unit, const COccurrence& position) const {
    return ownKeys != 0 ? CompareKeyFields(unit, position, ownKeys) == 0
                        : own->IsSameUnit(unit, position);
  }
  // The position lies in a unit before the unit start.
  bool BeforeUnit(const COccurrence& position, const COccurrence& unit) const {
    return ownKeys != 0 ? CompareKeyFields(unit, position, ownKeys) > 0
                        : own->IsAfter(unit, position);
  }
  // a's own unit comes before b's.
  bool OwnBefore(const COccurrence& a, const COccurrence& b) const {
    return ownKeys != 0 ? CompareKeyFields(a, b, ownKeys) < 0 : own->IsBefore(a, b);
  }
  // The limit's unit tests.
  bool InLimitUnit(const COccurrence& unit, const COccurrence& position) const {
    return limitKeys != 0 ? CompareKeyFields(unit, position, limitKeys) == 0
                          : limit->IsSameUnit(unit, position);
  }
  bool LimitBefore(const COccurrence& a, const COccurrence& b) const {
    return limitKeys != 0 ? CompareKeyFields(a, b, limitKeys) < 0 : limit->IsBefore(a, b);
  }
  // The limit's units lie inside the own scope's: a walk by documents at
  // publication scope. The hits of one call are then those of the limit
  // unit, not of the whole publication.
  bool LimitInsideOwn() const { return ownKeys != 0 && limitKeys > ownKeys; }
  // The start of a find-first that prepares the operator: the start
  // truncated by the utility, with which the operator is prepared for the
  // limit scope. An operator that its parent prepared for the same walk
  // (the same collecting and limit) is not prepared again: the parent only
  // moves it on, and the find brings forward those of its operands that
  // lie behind the start. Preparing again would prepare every operator
  // below it again, once for each of its ancestors' moves, which grows
  // exponentially with the depth of the tree.
  COccurrence Prepared(IExpression& self, COccurrence start, const IOccurrenceUtil& truncation,
                       bool collect, int32_t limitScope);
  // Called by the operator's Prepare with its arguments.
  void NotePrepared(bool collect, int32_t limitScope) {
    preparedByParent = !preparingSelf;
    preparedCollect = collect;
    preparedLimit = limitScope;
  }
  // The start of a find-first within an operator that a parent prepared:
  // the own unit's start, recorded, with the own scope as the limit.
  const COccurrence& Within(const COccurrence& start);

  // The call must end before the position: limited and outside the limit
  // unit of the start, or past the limit unit of the first hit.
  bool PastLimit(const COccurrence& position, bool limited, int32_t count,
                 const COccurrence& out) const {
    // Where key fields name the limit's units, those of the start or the
    // hit are compared as they stand.
    if (limitKeys != 0) {
      if (limited) return CompareKeyFields(start, position, limitKeys) != 0;
      return count > 0 && CompareKeyFields(out, position, limitKeys) != 0;
    }
    if (limited) return !InLimitUnit(LimitUnit(start), position);
    return count > 0 && !InLimitUnit(LimitUnit(out), position);
  }

  COccurrence start;
  int32_t scope = kParagraphScope;
  const IOccurrenceUtil* own = nullptr;
  const IOccurrenceUtil* limit = nullptr;
  // The key fields of own and limit (KeyFieldsOfScope).
  int ownKeys = 0;
  int limitKeys = 0;
  EMove move = EMove::kOwn;
  bool preparingSelf = false;
  bool preparedByParent = false;
  bool preparedCollect = false;
  int32_t preparedLimit = kPublicationScope;
};

// The texts of the operators: operands joined by a blank, the operator
// code and a blank, within the grouping codes. Appends the join and the
// operand's text to the text in place, so that a node of many operands
// builds its text in time linear in its length.
void AppendJoined(fenk::CFENKString& text, char16_t operatorCode, const fenk::CFENKString& operand);
inline constexpr char16_t kOpenGroup = 2123;
inline constexpr char16_t kCloseGroup = 2124;
inline constexpr char16_t kBlank = fenk::kRegularSpaceCode;

}  // namespace ure::internal
