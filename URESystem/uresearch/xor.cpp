/*
 * Finds the units hit by one operand alone by moving the operands side by side through a heap
 * ordered by unit. Prepare positions the operands and fills the heap; Find brings those behind the
 * start forward and hands over to Core, which also serves the FindNext calls. Both take the
 * earliest unit's operands out as a group. The heap holds pointers into m_entries, and an operand
 * taken out must be inserted again or it drops out of the search.
 */
#include "uresearch/xor.h"

#include "sgutil/core/exception.h"

namespace ure {

CXor::CXor(int32_t scope) { SetScope(scope); }

void CXor::SetScope(int32_t scope) {
  m_scope.SetScope(scope);
  for (SEntry& e : m_entries) e.operand->SetScope(scope);
}

void CXor::AddExpression(const TExpressionPointer& operand) {
  // The order refers to the entries, which may move; Prepare fills it anew.
  m_units.Clear();
  m_entries.emplace_back(operand);
  operand->SetScope(m_scope.scope);
}

fenk::CFENKString CXor::GetText() {
  fenk::CFENKString text(std::u16string(1, internal::kOpenGroup));
  for (size_t k = 0; k < m_entries.size(); ++k) {
    if (k == 0) {
      text += m_entries[k].operand->GetText();
    } else {
      internal::AppendJoined(text, 2300, m_entries[k].operand->GetText());
    }
  }
  text += internal::kCloseGroup;
  return text;
}

bool CXor::ResolveWord(const COccurrence&, bool, bool&, COccurrence&) {
  throw sgutil::CNotSupportedException(u"CXor::ResolveWord ", u"xor", 299);
}

bool CXor::ResolveNextWord(COccurrence&) {
  throw sgutil::CNotSupportedException(u"CXor::ResolveNextWord ", u"xor", 312);
}

void CXor::Insert(SEntry* entry) {
  // An operand that has run out stays out of the heap, so an empty heap is what ends the loops in
  // Find and Core.
  if (entry->has && !entry->position.IsEnd())
    m_units.Insert(entry, m_scope.OwnUnit(entry->position));
}

bool CXor::TakeGroup(std::vector<SEntry*>& group) {
  group.clear();
  if (m_units.IsEmpty()) return false;
  const COccurrence unit = m_units.PeekKey();
  while (!m_units.IsEmpty() && CompareOccurrence(m_units.PeekKey(), unit) == 0)
    group.push_back(m_units.Take());
  return true;
}

void CXor::InsertGroup(const std::vector<SEntry*>& group) {
  for (SEntry* e : group) Insert(e);
}

bool CXor::Prepare(const COccurrence& start, bool collect, int32_t limitScope) {
  m_scope.NotePrepared(collect, limitScope);
  m_scope.start = start;
  m_scope.SetLimit(limitScope);
  m_units.Clear();
  for (SEntry& e : m_entries) {
    // The operands are limited to this operator's own scope, not to limitScope, because they are
    // compared unit by unit; Core applies the limit to the result.
    e.operand->Prepare(start, collect, m_scope.scope);
    e.Position(m_scope.move, start, collect);
    Insert(&e);
  }
  // True says only that some operand has a position; Core still finds nothing if all units turn
  // out to be shared.
  return !m_units.IsEmpty();
}

bool CXor::FindFirstPublication(const COccurrence& start, bool limited, COccurrence& out,
                                int32_t& count) {
  const IOccurrenceUtil& publication = GetOccurrenceUtil(kPublicationScope);
  return Find(m_scope.Prepared(*this, start, publication, false, kPublicationScope), limited, out,
              count, nullptr);
}

bool CXor::FindFirstDocument(const COccurrence& start, bool limited, COccurrence& out,
                             int32_t& count) {
  const IOccurrenceUtil& document = GetOccurrenceUtil(kDocumentScope);
  return Find(m_scope.Prepared(*this, start, document, false, kDocumentScope), limited, out, count,
              nullptr);
}

bool CXor::FindFirstDocumentOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                                        int32_t& count, COccurrenceList& list) {
  return Find(m_scope.Prepared(*this, start, *m_scope.own, true, kDocumentScope), limited, out,
              count, &list);
}

bool CXor::FindFirst(const COccurrence& start, bool limited, COccurrence& out, int32_t& count) {
  return Find(m_scope.Within(start), limited, out, count, nullptr);
}

bool CXor::FindFirstOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                                int32_t& count, COccurrenceList& list) {
  return Find(m_scope.Within(start), limited, out, count, &list);
}

bool CXor::FindNextPublication(COccurrence& out, int32_t& count) {
  return Core(out, false, count, nullptr);
}
bool CXor::FindNextDocument(COccurrence& out, int32_t& count) {
  return Core(out, false, count, nullptr);
}
bool CXor::FindNext(COccurrence& out, int32_t& count) { return Core(out, false, count, nullptr); }
bool CXor::FindNextOccurrences(COccurrence& out, int32_t& count, COccurrenceList& list) {
  return Core(out, false, count, &list);
}

bool CXor::Find(const COccurrence& start, bool limited, COccurrence& out, int32_t& count,
                COccurrenceList* list) {
  bool found = false;
  const COccurrence startUnit = m_scope.LimitUnit(start);
  SEntry* last = nullptr;
  std::vector<SEntry*>& group = m_group;
  while (TakeGroup(group)) {
    SEntry* head = group.front();
    if (m_scope.InLimitUnit(startUnit, head->position) ||
        (head != last && m_scope.LimitBefore(startUnit, head->position))) {
      // Core takes its groups into the same m_group, so these entries must be back in the heap
      // before the call.
      InsertGroup(group);
      return Core(out, limited, count, list);
    }
    // The operand moved in the last round is first again, and moving it to the same start once
    // more would gain nothing, so Core judges it where it stands.
    if (head == last) {
      InsertGroup(group);
      found = true;
      break;
    }
    // Behind the start: each operand brought forward to it.
    for (SEntry* e : group) {
      e->Position(m_scope.move, start, list != nullptr);
      Insert(e);
      found = found || e->has;
    }
    last = head;
  }
  if (found) return Core(out, limited, count, list);
  count = 0;
  if (list != nullptr) list->Clear();
  return false;
}

// With one operand in units 3 and 5 and another in 5 and 7, unit 3 is a hit, 5 is skipped as
// shared and 7 is a hit again.
bool CXor::Core(COccurrence& out, bool limited, int32_t& count, COccurrenceList* list) {
  count = 0;
  if (list != nullptr) list->Clear();
  std::vector<SEntry*>& group = m_group;
  while (TakeGroup(group)) {
    SEntry* head = group.front();
    if (m_scope.PastLimit(head->position, limited, count, out)) {
      // The group goes back unmoved so that the next FindNext call begins with it.
      InsertGroup(group);
      return count > 0;
    }
    if (group.size() == 1) {
      // Only the first hit sets out; further hits before the limit add to count.
      if (count == 0) out = m_scope.LimitUnit(head->position);
      head->Consume(m_scope, m_scope.OwnUnit(head->position), count, list);
      Insert(head);
      continue;
    }
    // Shared by two or more operands: no hit; each moves to the next unit.
    for (SEntry* e : group) {
      // Each operand must leave the whole unit, since a second position of one of them in it could
      // otherwise come up alone and count as a hit.
      COccurrence next = e->position;
      m_scope.own->Advance(next);
      e->Position(m_scope.move, next, list != nullptr);
      Insert(e);
    }
  }
  return count > 0;
}

}  // namespace ure
