/*
 * Steps the operands of an operator and gathers their hits unit by unit. An operator positions an
 * SOperand, then alternates between testing its position against a unit and calling Consume or
 * Advance. Results of the operand's find calls pass through Take, which keeps has, position and
 * pending in agreement. SOperatorScope supplies the unit tests and decides in Prepared whether an
 * operator must prepare its operands again.
 */
#include "uresearch/internal/operands.h"

#include "uresearch/term.h"

namespace ure::internal {

EMove MoveForScope(int32_t scope) {
  if (scope == kDocumentScope) return EMove::kDocument;
  if (scope == kSectionScope || scope == kParagraphScope || scope == kSentenceScope ||
      scope == kAdjacentScope)
    return EMove::kOwn;
  // Any other number moves by publications, in line with the default of KeyFieldsOfScope, so that
  // move and key fields agree.
  return EMove::kPublication;
}

SOperand::SOperand(const TExpressionPointer& expression)
    : operand(expression), term(dynamic_cast<CTerm*>(expression.Get())) {}

bool SOperand::Take(bool found) {
  has = found;
  if (!found) {
    position = COccurrence::End();
    pending = 0;
  }
  return found;
}

bool SOperand::Position(EMove move, const COccurrence& at, bool collect) {
  IExpression& e = *operand;
  // A new start drops the split state, so resume no longer counts.
  split = false;
  if (collect) return Take(e.FindFirstOccurrences(at, false, position, pending, list));
  switch (move) {
    case EMove::kPublication:
      return Take(e.FindFirstPublication(at, false, position, pending));
    case EMove::kDocument:
      return Take(e.FindFirstDocument(at, false, position, pending));
    case EMove::kOwn:
      break;
  }
  if (term != nullptr) return Take(term->FindFirst(at, false, position, pending));
  return Take(e.FindFirst(at, false, position, pending));
}

bool SOperand::Advance(EMove move, bool collect) {
  IExpression& e = *operand;
  if (collect) return Take(e.FindNextOccurrences(position, pending, list));
  switch (move) {
    case EMove::kPublication:
      return Take(e.FindNextPublication(position, pending));
    case EMove::kDocument:
      return Take(e.FindNextDocument(position, pending));
    case EMove::kOwn:
      break;
  }
  if (term != nullptr) return Take(term->FindNext(position, pending));
  return Take(e.FindNext(position, pending));
}

int KeyFieldsOfScope(int32_t scope) {
  switch (scope) {
    case kDocumentScope:
      return 2;
    case kSectionScope:
      return 3;
    case kParagraphScope:
      return 4;
    case kSentenceScope:
      return 5;
    case kAdjacentScope:
      return 0;
    default:
      // Every other number gives the publication scope.
      return 1;
  }
}

void SOperand::Consume(const SOperatorScope& scope, const COccurrence& unit, int32_t& count,
                       COccurrenceList* target, bool byLimit) {
  if (byLimit && target != nullptr) {
    ConsumeLimitUnit(scope, unit, count, *target);
    return;
  }
  // The first pass takes the current hit without a test, so the caller must already have found it
  // inside the unit.
  do {
    count += pending;
    pending = 0;
    if (target != nullptr) {
      COccurrence occurrence;
      while (list.TakeFirst(occurrence)) target->Add(occurrence);
    }
    Advance(scope.move, target != nullptr);
  } while (has && (byLimit ? scope.InLimitUnit(unit, position) : scope.InUnit(unit, position)));
}

// Say the operand's publication has hits in documents 3, 3 and 5 and the limit is the document.
// The call for document 3 adds two to the count, then leaves position on the hit in 5 with pending
// 1. The call for document 5 takes that one, empties the list and moves the operand on.
void SOperand::ConsumeLimitUnit(const SOperatorScope& scope, const COccurrence& unit,
                                int32_t& count, COccurrenceList& target) {
  // The operand collects the hits of its own unit, which is wider than the
  // limit's: those past the limit unit stay in its list for the calls that
  // reach their unit.
  do {
    COccurrence occurrence;
    while (list.PeekFirst(occurrence) && scope.InLimitUnit(unit, occurrence)) {
      list.TakeFirst(occurrence);
      target.Add(occurrence);
      ++count;
    }
    if (list.PeekFirst(occurrence)) {
      // Only at the first split is position still the operand's own; later it is a hit from the
      // list and must not overwrite resume.
      if (!split) resume = position;
      split = true;
      position = occurrence;
      pending = static_cast<int32_t>(list.Size());
      return;
    }
    pending = 0;
    // Advance hands position to the operand, so its own position has to be back first.
    if (split) position = resume;
    split = false;
    Advance(scope.move, true);
  } while (has && scope.InLimitUnit(unit, position));
}

void SOperatorScope::SetScope(int32_t number) {
  scope = number;
  own = &GetOccurrenceUtil(number);
  ownKeys = KeyFieldsOfScope(number);
  move = MoveForScope(number);
  // Only the constructor's call finds no limit; a later change of scope keeps the old one until
  // SetLimit or LimitToOwn replaces it.
  if (limit == nullptr) LimitToOwn();
}

void SOperatorScope::SetLimit(int32_t limitScope) {
  if (limitScope == kPublicationScope) {
    limit = &GetOccurrenceUtil(kPublicationScope);
    limitKeys = 1;
  } else if (limitScope == kDocumentScope) {
    limit = &GetOccurrenceUtil(kDocumentScope);
    limitKeys = 2;
  } else {
    LimitToOwn();
  }
}

COccurrence SOperatorScope::Prepared(IExpression& self, COccurrence start,
                                     const IOccurrenceUtil& truncation, bool collect,
                                     int32_t limitScope) {
  truncation.Truncate(start);
  if (preparedByParent && preparedCollect == collect && preparedLimit == limitScope) {
    this->start = start;
    // A call of Within since the parent's Prepare may have made the own scope the limit.
    SetLimit(limitScope);
    return start;
  }
  // NotePrepared reads this flag during Prepare and leaves preparedByParent false, so an operator
  // without a parent is prepared by each such find.
  preparingSelf = true;
  self.Prepare(start, collect, limitScope);
  preparingSelf = false;
  return start;
}

const COccurrence& SOperatorScope::Within(const COccurrence& start) {
  this->start = OwnUnit(start);
  LimitToOwn();
  return this->start;
}

void AppendJoined(fenk::CFENKString& text, char16_t operatorCode,
                  const fenk::CFENKString& operand) {
  text += kBlank;
  text += operatorCode;
  text += kBlank;
  text += operand;
}

}  // namespace ure::internal
