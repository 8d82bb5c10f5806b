/*
 * Walks the left operand and keeps the units in which the right operand has no hit. The find-first
 * methods set start and limit through Prepared or Within, then Find brings both operands forward
 * and hands over to Core. The find-next methods enter Core directly and go on from the positions
 * the operands hold, so a find-first or Prepare must come before them.
 */
#include "uresearch/not.h"

#include "sgutil/core/exception.h"
#include "uresearch/or.h"

namespace ure {

using internal::SOperand;

CNot::CNot(int32_t scope) { SetScope(scope); }

void CNot::SetScope(int32_t scope) {
  m_scope.SetScope(scope);
  if (m_right) m_right->operand->SetScope(scope);
  if (m_left) m_left->operand->SetScope(scope);
}

void CNot::AddExpression(const TExpressionPointer& operand) {
  if (!m_left) {
    m_left = std::make_unique<SOperand>(operand);
  } else if (!m_right) {
    m_right = std::make_unique<SOperand>(operand);
  } else if (!m_rightIsGroup) {
    TExpressionPointer group(new COr(kParagraphScope));
    group->AddExpression(m_right->operand);
    group->AddExpression(operand);
    // The new SOperand has no position yet, so operands must be added before Prepare.
    m_right = std::make_unique<SOperand>(group);
    m_rightIsGroup = true;
    group->SetScope(m_scope.scope);
    return;
  } else {
    m_right->operand->AddExpression(operand);
    return;
  }
  operand->SetScope(m_scope.scope);
}

fenk::CFENKString CNot::GetText() {
  fenk::CFENKString text(std::u16string(1, internal::kOpenGroup));
  if (m_left) text += m_left->operand->GetText();
  text += internal::kBlank;
  text += char16_t{2112};
  text += char16_t{2120};
  text += internal::kBlank;
  if (m_right) {
    if (m_rightIsGroup) text += internal::kOpenGroup;
    text += m_right->operand->GetText();
    if (m_rightIsGroup) text += internal::kCloseGroup;
  }
  text += internal::kCloseGroup;
  return text;
}

bool CNot::ResolveWord(const COccurrence&, bool, bool&, COccurrence&) {
  throw sgutil::CNotSupportedException(u"CNot::ResolveWord ", u"not", 306);
}

bool CNot::ResolveNextWord(COccurrence&) {
  throw sgutil::CNotSupportedException(u"CNot::ResolveNextWord ", u"not", 319);
}

bool CNot::Prepare(const COccurrence& start, bool collect, int32_t limitScope) {
  m_scope.NotePrepared(collect, limitScope);
  m_scope.start = start;
  m_scope.SetLimit(limitScope);
  if (!IsComplete()) return true;
  // The operands get the NOT's own scope as their limit, not limitScope, because a unit is
  // excluded as a whole: at publication scope a right hit in document 7 also rules out left hits
  // in document 2.
  m_left->operand->Prepare(start, collect, m_scope.scope);
  m_right->operand->Prepare(start, collect, m_scope.scope);
  m_left->Position(m_scope.move, start, collect);
  m_right->Position(m_scope.move, start, false);
  return true;
}

bool CNot::FindFirstPublication(const COccurrence& start, bool limited, COccurrence& out,
                                int32_t& count) {
  const IOccurrenceUtil& publication = GetOccurrenceUtil(kPublicationScope);
  return Find(m_scope.Prepared(*this, start, publication, false, kPublicationScope), limited, out,
              count, nullptr);
}

bool CNot::FindFirstDocument(const COccurrence& start, bool limited, COccurrence& out,
                             int32_t& count) {
  const IOccurrenceUtil& document = GetOccurrenceUtil(kDocumentScope);
  return Find(m_scope.Prepared(*this, start, document, false, kDocumentScope), limited, out, count,
              nullptr);
}

bool CNot::FindFirstDocumentOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                                        int32_t& count, COccurrenceList& list) {
  return Find(m_scope.Prepared(*this, start, *m_scope.own, true, kDocumentScope), limited, out,
              count, &list);
}

// Prepares nothing itself and relies on an earlier Prepare for the operands' positions.
bool CNot::FindFirst(const COccurrence& start, bool limited, COccurrence& out, int32_t& count) {
  return Find(m_scope.Within(start), limited, out, count, nullptr);
}

bool CNot::FindFirstOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                                int32_t& count, COccurrenceList& list) {
  return Find(m_scope.Within(start), limited, out, count, &list);
}

// The find-next methods differ only in the list; how far a call goes depends on the limit already
// set in m_scope.
bool CNot::FindNextPublication(COccurrence& out, int32_t& count) {
  return Core(out, false, count, nullptr);
}
bool CNot::FindNextDocument(COccurrence& out, int32_t& count) {
  return Core(out, false, count, nullptr);
}
bool CNot::FindNext(COccurrence& out, int32_t& count) { return Core(out, false, count, nullptr); }
bool CNot::FindNextOccurrences(COccurrence& out, int32_t& count, COccurrenceList& list) {
  return Core(out, false, count, &list);
}

void CNot::CatchUp() {
  if (!m_left->has || !m_right->has) return;
  // The search restarts at the unit's start, as a right hit may precede the left one within the
  // unit. With documents as units, left in 9 and right in 4, right is sought from the start of 9;
  // if it lands in 12, it stays there while left passes through 9 to 11.
  if (m_scope.BeforeUnit(m_right->position, m_scope.OwnKey(m_left->position)))
    m_right->Position(m_scope.move, m_scope.OwnUnit(m_left->position), false);
}

bool CNot::Find(const COccurrence& start, bool limited, COccurrence& out, int32_t& count,
                COccurrenceList* list) {
  count = 0;
  if (list != nullptr) list->Clear();
  // A NOT without its excluded operand is incomplete and finds nothing.
  if (!IsComplete()) return false;
  // A left hit already at or past the start is kept, so the operand is not moved back.
  if (ComparePosition(m_left->position, start) < 0)
    m_left->Position(m_scope.move, start, list != nullptr);
  if (!m_left->has) return false;
  CatchUp();
  return Core(out, limited, count, list);
}

bool CNot::Core(COccurrence& out, bool limited, int32_t& count, COccurrenceList* list) {
  count = 0;
  if (list != nullptr) list->Clear();
  if (!IsComplete()) return false;
  while (m_left->has) {
    // A limited call ends at a left hit outside the start's limit unit, any other at one past the
    // limit unit of out. That hit is not consumed and begins the next call. While count is 0, out
    // is not read.
    if (m_scope.PastLimit(m_left->position, limited, count, out)) break;
    const COccurrence unit = m_scope.OwnKey(m_left->position);
    if (!m_right->has || !m_scope.InUnit(unit, m_right->position)) {
      // Set once per call, while several units may add to the count: at paragraph scope with a
      // document limit, two hits in paragraph 2 and one in paragraph 5 of document 3 give the
      // start of document 3 and count 3, even if paragraph 4 is excluded.
      if (count == 0) out = m_scope.LimitUnit(m_left->position);
      m_left->Consume(m_scope, unit, count, list);
    } else {
      m_left->Advance(m_scope.move, list != nullptr);
    }
    // Left may now be in a later unit; a right hit left behind would fail InUnit and let an
    // excluded unit through.
    CatchUp();
  }
  return count > 0;
}

}  // namespace ure
