#include "uresearch/internal/operands.h"

namespace ure::internal {

EMove MoveForScope(int32_t scope) {
  if (scope == kDocumentScope) return EMove::kDocument;
  if (scope == kSectionScope || scope == kParagraphScope || scope == kSentenceScope ||
      scope == kAdjacentScope)
    return EMove::kOwn;
  return EMove::kPublication;
}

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
  if (collect) return Take(e.FindFirstOccurrences(at, false, position, pending, list));
  switch (move) {
    case EMove::kPublication:
      return Take(e.FindFirstPublication(at, false, position, pending));
    case EMove::kDocument:
      return Take(e.FindFirstDocument(at, false, position, pending));
    case EMove::kOwn:
      break;
  }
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
  return Take(e.FindNext(position, pending));
}

void SOperand::Consume(EMove move, const IOccurrenceUtil& own, const COccurrence& unit,
                       int32_t& count, COccurrenceList* target) {
  do {
    count += pending;
    pending = 0;
    if (target != nullptr) {
      COccurrence occurrence;
      while (list.TakeFirst(occurrence)) target->Add(occurrence);
    }
    Advance(move, target != nullptr);
  } while (has && own.IsSameUnit(unit, position));
}

void SOperatorScope::SetScope(int32_t number) {
  scope = number;
  own = &GetOccurrenceUtil(number);
  move = MoveForScope(number);
  if (limit == nullptr) limit = own;
}

void SOperatorScope::SetLimit(int32_t limitScope) {
  if (limitScope == kPublicationScope) {
    limit = &GetOccurrenceUtil(kPublicationScope);
  } else if (limitScope == kDocumentScope) {
    limit = &GetOccurrenceUtil(kDocumentScope);
  } else {
    limit = own;
  }
}

COccurrence SOperatorScope::Prepared(IExpression& self, COccurrence start,
                                     const IOccurrenceUtil& truncation, bool collect,
                                     int32_t limitScope) {
  truncation.Truncate(start);
  if (preparedByParent && preparedCollect == collect && preparedLimit == limitScope) {
    this->start = start;
    SetLimit(limitScope);
    return start;
  }
  preparingSelf = true;
  self.Prepare(start, collect, limitScope);
  preparingSelf = false;
  return start;
}

const COccurrence& SOperatorScope::Within(const COccurrence& start) {
  this->start = OwnUnit(start);
  limit = own;
  return this->start;
}

bool SOperatorScope::PastLimit(const COccurrence& position, bool limited, int32_t count,
                               const COccurrence& out) const {
  if (limited) return !limit->IsSameUnit(LimitUnit(start), position);
  return count > 0 && !limit->IsSameUnit(LimitUnit(out), position);
}

void AppendJoined(fenk::CFENKString& text, char16_t operatorCode,
                  const fenk::CFENKString& operand) {
  text += kBlank;
  text += operatorCode;
  text += kBlank;
  text += operand;
}

}  // namespace ure::internal
