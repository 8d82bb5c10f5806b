/*
 * Merges the operands through a heap ordered by their positions: the least entry is taken,
 * consumed or moved forward, and put back while it still has a position. Prepare fills the heap,
 * the first-finds bring entries behind the start forward in Find, and both they and the next-finds
 * gather a hit in Core. A next-find therefore continues from the positions the call before it
 * left. Inside a phrase, ResolveWord and ResolveNextWord step the same heap without going through
 * Core.
 */
#include "uresearch/or.h"

namespace ure {

COr::COr(int32_t scope) { SetScope(scope); }

COr::COr(int32_t scope, bool distinctPlaces) : m_distinctPlaces(distinctPlaces) { SetScope(scope); }

COr::~COr() {
  while (!m_entries.empty()) {
    delete m_entries.back();
    m_entries.pop_back();
  }
}

void COr::SetScope(int32_t scope) {
  m_scope.SetScope(scope);
  for (SEntry* e : m_entries) e->operand->SetScope(scope);
}

void COr::AddExpression(const TExpressionPointer& operand) {
  // Room first, so that the entry is never lost; grown geometrically, as a
  // wildcard's OR holds thousands of operands.
  if (m_entries.size() == m_entries.capacity()) m_entries.reserve(2 * m_entries.size() + 4);
  m_entries.push_back(new SEntry(operand));
  // The operand takes over the current scope here, and later changes reach it through SetScope. It
  // joins the walk only at the next Prepare, which rebuilds the order.
  operand->SetScope(m_scope.scope);
}

fenk::CFENKString COr::GetText() {
  fenk::CFENKString text(std::u16string(1, internal::kOpenGroup));
  for (size_t k = 0; k < m_entries.size(); ++k) {
    if (k == 0) {
      text += m_entries[k]->operand->GetText();
    } else {
      internal::AppendJoined(text, 535, m_entries[k]->operand->GetText());
    }
  }
  text += internal::kCloseGroup;
  return text;
}

// An entry without a position, or at the end marker, stays out of the order, so an empty order
// means that no operand has anything left. It is still owned by m_entries, but comes back only
// with the next Prepare.
void COr::Insert(SEntry* entry) {
  if (entry->has && !entry->position.IsEnd()) m_order.Insert(entry, entry->position);
}

bool COr::Prepare(const COccurrence& start, bool collect, int32_t limitScope) {
  m_scope.NotePrepared(collect, limitScope);
  // Taken from the caller's collect, before distinct places force it to true. Otherwise a walk
  // that only counts would be treated as one that collects a single document's occurrences.
  m_documentOccurrences = collect && limitScope == kDocumentScope;
  // Places are told apart by the operands' occurrences.
  if (m_distinctPlaces && limitScope != kWordByWordLimit) collect = true;
  m_scope.start = start;
  m_limitScope = limitScope;
  m_scope.SetLimit(limitScope);
  m_scope.move = limitScope == kPublicationScope ? internal::EMove::kPublication
                 : limitScope == kDocumentScope  ? internal::EMove::kDocument
                                                 : internal::EMove::kOwn;
  m_order.Clear();
  for (SEntry* e : m_entries) {
    // The operand has to be prepared before it is resolved: a nested OR's ResolveWord walks the
    // order that its own Prepare builds.
    e->operand->Prepare(start, collect, limitScope);
    if (limitScope == kWordByWordLimit) {
      e->pending = 0;
      bool exact = false;
      e->has = e->operand->ResolveWord(start, false, exact, e->position);
      if (e->has) {
        e->pending = 1;
        if (collect) {
          e->list.Clear();
          e->list.Add(e->position);
        }
      }
    } else {
      e->Position(m_scope.move, start, collect);
    }
    Insert(e);
  }
  return !m_order.IsEmpty();
}

bool COr::FindFirstPublication(const COccurrence& start, bool limited, COccurrence& out,
                               int32_t& count) {
  const IOccurrenceUtil& publication = GetOccurrenceUtil(kPublicationScope);
  return Find(m_scope.Prepared(*this, start, publication, false, kPublicationScope), limited, out,
              count, Collecting(nullptr));
}

bool COr::FindFirstDocument(const COccurrence& start, bool limited, COccurrence& out,
                            int32_t& count) {
  const IOccurrenceUtil& document = GetOccurrenceUtil(kDocumentScope);
  return Find(m_scope.Prepared(*this, start, document, false, kDocumentScope), limited, out, count,
              Collecting(nullptr));
}

bool COr::FindFirstDocumentOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                                       int32_t& count, COccurrenceList& list) {
  // At publication scope the start is kept to its document, not moved
  // back to its publication's.
  const IOccurrenceUtil& truncation =
      m_scope.ownKeys == 1 ? GetOccurrenceUtil(kDocumentScope) : *m_scope.own;
  return Find(m_scope.Prepared(*this, start, truncation, true, kDocumentScope), limited, out, count,
              &list);
}

bool COr::FindFirst(const COccurrence& start, bool limited, COccurrence& out, int32_t& count) {
  return Find(m_scope.Within(start), limited, out, count, Collecting(nullptr));
}

bool COr::FindFirstOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                               int32_t& count, COccurrenceList& list) {
  return Find(m_scope.Within(start), limited, out, count, &list);
}

bool COr::FindNextPublication(COccurrence& out, int32_t& count) {
  return Core(out, false, count, Collecting(nullptr));
}
bool COr::FindNextDocument(COccurrence& out, int32_t& count) {
  return Core(out, false, count, Collecting(nullptr));
}
bool COr::FindNext(COccurrence& out, int32_t& count) {
  return Core(out, false, count, Collecting(nullptr));
}
bool COr::FindNextOccurrences(COccurrence& out, int32_t& count, COccurrenceList& list) {
  return Core(out, false, count, &list);
}

// Brings operands that lie behind the start forward, least first, until the least one is usable,
// then leaves the gathering to Core. With a document limit, a start in document 5 and operands in
// documents 3 and 9, the first is repositioned, say to 7; it comes out again as the least and ends
// the loop, and the operand at 9 is not touched.
bool COr::Find(const COccurrence& start, bool limited, COccurrence& out, int32_t& count,
               COccurrenceList* list) {
  bool found = false;
  const COccurrence startUnit = m_scope.LimitUnit(start);
  SEntry* last = nullptr;
  for (SEntry* e = m_order.Take(); e != nullptr; e = m_order.Take()) {
    if (m_scope.InLimitUnit(startUnit, e->position) ||
        (e != last && m_scope.LimitBefore(startUnit, e->position))) {
      Insert(e);
      return Core(out, limited, count, list);
    }
    // The entry just moved is again the least, so no other operand lies before it. Stopping here
    // also keeps it from being positioned over and over.
    if (e == last) {
      Insert(e);
      found = true;
      break;
    }
    // Behind the start: brought forward to it.
    e->Position(m_scope.move, start, list != nullptr);
    Insert(e);
    found = found || (e->has && !e->position.IsEnd());
    last = e;
  }
  if (found) return Core(out, limited, count, list);
  count = 0;
  if (list != nullptr) list->Clear();
  return false;
}

bool COr::Core(COccurrence& out, bool limited, int32_t& count, COccurrenceList* list) {
  if (!m_distinctPlaces) return MergedCore(out, limited, count, list);
  // The list is not null here, because Collecting puts m_places in for a missing one. The summed
  // count from the merge is replaced below by the number of places: occurrences at words 4, 4 and
  // 9 of one sentence count as 2.
  const bool found = MergedCore(out, limited, count, list);
  // The occurrences come in position order, those at one place together:
  // the first of each place stays.
  std::vector<COccurrence> places;
  COccurrence occurrence;
  while (list->TakeFirst(occurrence)) {
    if (places.empty() || ComparePosition(places.back(), occurrence) != 0) {
      places.push_back(occurrence);
    }
  }
  // The loop above has emptied the list, so it is refilled with one occurrence for each place.
  for (const COccurrence& place : places) list->Add(place);
  if (list == &m_places) list->Clear();
  count = static_cast<int32_t>(places.size());
  return found;
}

bool COr::MergedCore(COccurrence& out, bool limited, int32_t& count, COccurrenceList* list) {
  count = 0;
  if (list != nullptr) list->Clear();
  // Walked by documents at publication scope, a call that collects a
  // document's occurrences gathers the hits of that document alone: the
  // publication's unit would take in those of the documents after it. A
  // call that counts gathers the whole publication, as the other operators
  // do, and reports it at its start.
  const bool inside = m_scope.LimitInsideOwn();
  const bool byLimit = inside && m_documentOccurrences;
  SEntry* n = m_order.Take();
  while (n != nullptr) {
    if (m_scope.PastLimit(n->position, limited, count, out)) break;
    // Only the first unit sets the reported position; units gathered after it add to the count
    // alone.
    if (count == 0) {
      out = m_scope.LimitUnit(inside && !byLimit ? m_scope.OwnUnit(n->position) : n->position);
    }
    const COccurrence mark =
        byLimit ? m_scope.LimitUnit(n->position) : m_scope.OwnUnit(n->position);
    // Every operand's hits in the unit, in the order of their positions.
    SEntry* m = nullptr;
    // Gathers one unit across the operands: operands with 2 and 3 hits in it give a count of 5. It
    // ends when the order is empty, the same entry comes out again, or the next entry has nothing
    // pending or lies outside the unit.
    for (;;) {
      n->Consume(m_scope, mark, count, list, byLimit);
      Insert(n);
      m = m_order.Take();
      if (m == nullptr || m == n || m->pending == 0 ||
          !(byLimit ? m_scope.InLimitUnit(mark, m->position) : m_scope.InUnit(mark, m->position)))
        break;
      n = m;
    }
    // Put back before the next take, so that the order decides again which entry leads the
    // following unit.
    if (m != nullptr) Insert(m);
    n = m_order.Take();
    // With the limit equal to the own scope, one unit makes the whole hit. With a different limit
    // the loop goes on to further own units, adding to the same count until PastLimit stops it.
    if (n == nullptr || (n == m && m_limitScope == m_scope.scope) || n->pending == 0) break;
  }
  // This entry was taken but not consumed; without putting it back its operand would drop out of
  // the following calls.
  if (n != nullptr) Insert(n);
  return count > 0;
}

bool COr::ResolveWord(const COccurrence& target, bool limited, bool& exact, COccurrence& out) {
  m_scope.start = target;
  exact = false;
  // Only operands behind the target are asked again; those at or past it keep their positions.
  // With operands at words 3 and 8 and target 5, just the first is resolved anew; if it lands on
  // 6, the result is 6 and not exact.
  while (!m_order.IsEmpty() && ComparePosition(m_order.PeekKey(), target) < 0) {
    SEntry* e = m_order.Take();
    // An operand's own exactness is not needed, since the least position is compared with the
    // target at the end.
    bool ignored = false;
    e->has = e->operand->ResolveWord(target, limited, ignored, e->position);
    Insert(e);
  }
  if (m_order.IsEmpty()) return false;
  const COccurrence& least = m_order.PeekKey();
  out = least;
  exact = ComparePosition(least, target) == 0;
  return true;
}

bool COr::ResolveNextWord(COccurrence& out) {
  // Steps only the operand at the least position. Another operand at that same position stays
  // there, so the position comes out once more, from that operand.
  SEntry* e = m_order.Take();
  if (e == nullptr) return false;
  e->has = e->operand->ResolveNextWord(e->position);
  Insert(e);
  if (m_order.IsEmpty()) return false;
  out = m_order.PeekKey();
  // Marks the new least entry as holding one hit, as Prepare does for a resolved word; MergedCore
  // stops at entries with nothing pending.
  m_order.Peek()->pending = 1;
  return true;
}

}  // namespace ure
