/*
 * Intersects the hit streams of the operands by letting the one furthest ahead set the pace.
 * Prepare places the operands, Find brings laggards up to the start and elects the furthest one as
 * m_leader, and Core walks the ring of operands from there until one full round agrees on a unit.
 * Positions and m_leader outlast the call, so the FindNext methods resume behind the last hit and
 * need a first search before them. A null list means counting without collecting places.
 */
#include "uresearch/and.h"

#include "sgutil/core/exception.h"

namespace ure {

using internal::SOperand;

CAnd::CAnd(int32_t scope) { SetScope(scope); }

void CAnd::SetScope(int32_t scope) {
  m_scope.SetScope(scope);
  for (SOperand& e : m_operands) e.operand->SetScope(scope);
}

void CAnd::AddExpression(const TExpressionPointer& operand) {
  m_operands.emplace_back(operand);
  // The operand takes over this node's scope, whatever scope it was built with.
  operand->SetScope(m_scope.scope);
}

fenk::CFENKString CAnd::GetText() {
  fenk::CFENKString text(std::u16string(1, internal::kOpenGroup));
  for (size_t k = 0; k < m_operands.size(); ++k) {
    if (k == 0) {
      text += m_operands[k].operand->GetText();
    } else {
      internal::AppendJoined(text, 2112, m_operands[k].operand->GetText());
    }
  }
  text += internal::kCloseGroup;
  return text;
}

bool CAnd::Prepare(const COccurrence& start, bool collect, int32_t limitScope) {
  m_scope.NotePrepared(collect, limitScope);
  m_scope.start = start;
  m_scope.SetLimit(limitScope);
  // The operands get this node's own scope as their limit, not limitScope: their hits have to be
  // bounded by the unit in which the operands must meet.
  for (SOperand& e : m_operands) e.operand->Prepare(start, collect, m_scope.scope);
  for (SOperand& e : m_operands) e.Position(m_scope.move, start, collect);
  return true;
}

bool CAnd::FindFirstPublication(const COccurrence& start, bool limited, COccurrence& out,
                                int32_t& count) {
  const IOccurrenceUtil& publication = GetOccurrenceUtil(kPublicationScope);
  return Find(m_scope.Prepared(*this, start, publication, false, kPublicationScope), limited, out,
              count, nullptr);
}

bool CAnd::FindFirstDocument(const COccurrence& start, bool limited, COccurrence& out,
                             int32_t& count) {
  const IOccurrenceUtil& document = GetOccurrenceUtil(kDocumentScope);
  return Find(m_scope.Prepared(*this, start, document, false, kDocumentScope), limited, out, count,
              nullptr);
}

bool CAnd::FindFirstDocumentOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                                        int32_t& count, COccurrenceList& list) {
  return Find(m_scope.Prepared(*this, start, *m_scope.own, true, kDocumentScope), limited, out,
              count, &list);
}

bool CAnd::FindFirst(const COccurrence& start, bool limited, COccurrence& out, int32_t& count) {
  return Find(m_scope.Within(start), limited, out, count, nullptr);
}

bool CAnd::FindFirstOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                                int32_t& count, COccurrenceList& list) {
  return Find(m_scope.Within(start), limited, out, count, &list);
}

bool CAnd::FindNextPublication(COccurrence& out, int32_t& count) {
  return Core(out, false, count, nullptr);
}

bool CAnd::FindNextDocument(COccurrence& out, int32_t& count) {
  ElectLeader();
  return Core(out, false, count, nullptr);
}

bool CAnd::FindNext(COccurrence& out, int32_t& count) {
  m_scope.LimitToOwn();
  return Core(out, false, count, nullptr);
}

bool CAnd::FindNextOccurrences(COccurrence& out, int32_t& count, COccurrenceList& list) {
  m_scope.LimitToOwn();
  return Core(out, false, count, &list);
}

// A hit is a unit shared by the operands, not a word position, so a phrase has nothing to step to
// here.
bool CAnd::ResolveWord(const COccurrence&, bool, bool&, COccurrence&) {
  throw sgutil::CNotSupportedException(u"CAnd::ResolveWord ", u"and", 310);
}

bool CAnd::ResolveNextWord(COccurrence&) {
  throw sgutil::CNotSupportedException(u"CAnd::ResolveNextWord ", u"and", 323);
}

void CAnd::ElectLeader() {
  m_leader = kNone;
  for (size_t k = 0; k < m_operands.size(); ++k) {
    if (m_leader == kNone ||
        ComparePosition(m_operands[m_leader].position, m_operands[k].position) < 0)
      m_leader = k;
  }
}

bool CAnd::Find(const COccurrence& start, bool limited, COccurrence& out, int32_t& count,
                COccurrenceList* list) {
  m_leader = kNone;
  for (size_t k = 0; k < m_operands.size(); ++k) {
    SOperand& e = m_operands[k];
    if (ComparePosition(e.position, start) < 0) e.Position(m_scope.move, start, list != nullptr);
    // One operand without a further hit rules out a common unit; count and list are emptied, and
    // out keeps what it held.
    if (!e.has) {
      count = 0;
      if (list != nullptr) list->Clear();
      return false;
    }
    if (m_leader == kNone || ComparePosition(m_operands[m_leader].position, e.position) < 0)
      m_leader = k;
  }
  return Core(out, limited, count, list);
}

bool CAnd::Core(COccurrence& out, bool limited, int32_t& count, COccurrenceList* list) {
  count = 0;
  if (list != nullptr) list->Clear();
  if (m_leader == kNone || !m_operands[m_leader].has) return false;
  const bool collect = list != nullptr;
  // Say the operands stand in units 3, 7 and 5. The leader gives key 7 and the walk starts at the
  // third operand, which is moved to 7 and becomes the new mark; the first follows to 7, the
  // second is already there, and the next step would reach the mark again, so unit 7 is a hit.
  COccurrence key = m_scope.OwnUnit(m_operands[m_leader].position);
  size_t mark = m_leader;
  size_t n = Next(m_leader);
  while (m_operands[n].has) {
    if (m_scope.PastLimit(m_operands[n].position, limited, count, out)) break;
    if (m_scope.InUnit(key, m_operands[n].position) && Next(n) == mark) {
      // Every operand meets in the key unit: a hit.
      if (count == 0) out = m_scope.LimitUnit(m_operands[mark].position);
      size_t e = mark;
      do {
        m_operands[e].Consume(m_scope, key, count, list);
        if (m_operands[e].has && m_scope.OwnBefore(m_scope.OwnUnit(m_operands[m_leader].position),
                                                   m_operands[e].position))
          m_leader = e;
        e = Next(e);
      } while (e != mark);
      // The operand now furthest ahead sets the next key, because no earlier unit can still hold
      // all operands. Consuming the hit may have exhausted it, which ends the search.
      n = m_leader;
      if (!m_operands[n].has) break;
      key = m_scope.OwnUnit(m_operands[n].position);
      mark = n;
    } else if (!m_scope.InUnit(key, m_operands[n].position)) {
      if (m_scope.BeforeUnit(m_operands[n].position, key)) {
        m_operands[n].Position(m_scope.move, key, collect);
        if (!m_operands[n].has) break;
      }
      key = m_scope.OwnUnit(m_operands[n].position);
      mark = n;
    }
    if (!m_operands[n].has) break;
    // Once there is a hit, the walk moves on only inside the limit unit of that hit.
    if (count == 0 || m_scope.InLimitUnit(m_scope.LimitUnit(out), m_operands[n].position)) {
      n = Next(n);
      if (!m_operands[n].has) break;
      if (m_scope.BeforeUnit(m_operands[n].position, key)) {
        m_operands[n].Position(m_scope.move, key, collect);
      }
    }
  }
  return count > 0;
}

}  // namespace ure
