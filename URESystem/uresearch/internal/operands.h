#pragma once
// What the operators share: one operand with its current hit, the moves
// that position and advance it, the consumption of its hits inside a unit,
// and the scope and limit state of an operator.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "uresearch/iexpression.h"
#include "uresearch/occurrencelist.h"
#include "uresearch/occurrenceutil.h"

namespace ure::internal {

// How operands are positioned and advanced: a publication or a document at
// a time, or hit by hit in their own scope.
enum class EMove { kPublication, kDocument, kOwn };

EMove MoveForScope(int32_t scope);

// One operand and its current hit.
struct SOperand {
  explicit SOperand(const TExpressionPointer& expression) : operand(expression) {}

  TExpressionPointer operand;
  bool has = false;
  COccurrence position = COccurrence::End();
  int32_t pending = 0;
  COccurrenceList list;

  // Positions the operand at its first hit at or after `at`, with its own
  // list when collecting.
  bool Position(EMove move, const COccurrence& at, bool collect);
  // Moves the operand to its next hit.
  bool Advance(EMove move, bool collect);
  // Adds the operand's hits inside the unit (a unit start of `own`) to the
  // count, moving their occurrences into `list` when one is given.
  void Consume(EMove move, const IOccurrenceUtil& own, const COccurrence& unit, int32_t& count,
               COccurrenceList* list);

 private:
  bool Take(bool found);
};

// The scope and limit state of an operator.
struct SOperatorScope {
  SOperatorScope() { SetScope(kParagraphScope); }

  void SetScope(int32_t number);
  // The limit utility of a limit scope: publication, document or own.
  void SetLimit(int32_t limitScope);

  // The unit start of the position in the own scope and in the limit.
  COccurrence OwnUnit(COccurrence position) const { return own->Truncate(position); }
  COccurrence LimitUnit(COccurrence position) const { return limit->Truncate(position); }
  bool InUnit(const COccurrence& unit, const COccurrence& position) const {
    return own->IsSameUnit(unit, position);
  }
  // The position lies in a unit before the unit start.
  bool BeforeUnit(const COccurrence& position, const COccurrence& unit) const {
    return own->IsAfter(unit, position);
  }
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
                 const COccurrence& out) const;

  COccurrence start;
  int32_t scope = kParagraphScope;
  const IOccurrenceUtil* own = nullptr;
  const IOccurrenceUtil* limit = nullptr;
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
inline constexpr char16_t kBlank = 0xFB61;

}  // namespace ure::internal
