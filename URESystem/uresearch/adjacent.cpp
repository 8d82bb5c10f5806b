/*
 * Finds the places where several operands follow one another directly, and reports each as one
 * occurrence that spans from the first operand to the last. The operands' current places are kept
 * in the entries, which the methods share. Find puts each operand at or after a start, and Core
 * then moves the ones that lag behind until all of them touch or one runs out. The FindNext
 * methods enter Core again with the places left by the call before, so a first search or a resolve
 * has to come before them.
 */
#include "uresearch/adjacent.h"

#include "uresearch/internal/operands.h"

namespace ure {

namespace {

// The position where the occurrence ends, as a word position of its
// sentence.
COccurrence EndPosition(const COccurrence& occurrence) {
  // The copy keeps the fields that name the sentence. The spans are cleared because the result is
  // a single place to compare with and to search from.
  COccurrence end = occurrence;
  end.word = EndOf(occurrence);
  end.span1 = 0;
  end.span2 = 0;
  return end;
}

}  // namespace

// The limit is set from the start, so that the pointer can be used even if no Prepare has run.
CAdjacent::CAdjacent() : m_limit(&GetOccurrenceUtil(kAdjacentScope)) {}

// The scope is passed on to the operands present now; AddExpression hands it to those added later,
// so the two may be called in either order.
void CAdjacent::SetScope(int32_t scope) {
  m_scope = scope;
  for (SEntry& e : m_entries) e.operand->SetScope(scope);
}

void CAdjacent::AddExpression(const TExpressionPointer& operand) {
  m_entries.push_back({operand});
  operand->SetScope(m_scope);
}

// The same character opens and closes the text, with a blank between operands. Without operands
// the two marks stand side by side.
fenk::CFENKString CAdjacent::GetText() {
  fenk::CFENKString text(std::u16string(1, char16_t{2162}));
  for (size_t k = 0; k < m_entries.size(); ++k) {
    if (k > 0) text += internal::kBlank;
    text += m_entries[k].operand->GetText();
  }
  text += char16_t{2162};
  return text;
}

bool CAdjacent::Prepare(const COccurrence& start, bool collect, int32_t limitScope) {
  m_start = start;
  // Word-by-word is not used as a unit of its own here: it is replaced by the adjacent scope. An
  // operand that is itself a CAdjacent gets that limit from the loop below.
  m_limit = &GetOccurrenceUtil(limitScope == kWordByWordLimit ? kAdjacentScope : limitScope);
  // Operands work word by word; an OR among them steps through its
  // operands' merged occurrences.
  for (SEntry& e : m_entries) e.operand->Prepare(start, collect, kWordByWordLimit);
  return true;
}

bool CAdjacent::FindFirstPublication(const COccurrence& start, bool limited, COccurrence& out,
                                     int32_t& count) {
  COccurrence unit = start;
  // The search begins at the start of the unit, so phrases that lie before the given place in the
  // same publication are counted too.
  GetOccurrenceUtil(kPublicationScope).Truncate(unit);
  Prepare(unit, false, kPublicationScope);
  return Find(unit, limited, out, count, nullptr, false);
}

bool CAdjacent::FindFirstDocument(const COccurrence& start, bool limited, COccurrence& out,
                                  int32_t& count) {
  COccurrence unit = start;
  GetOccurrenceUtil(kDocumentScope).Truncate(unit);
  Prepare(unit, false, kDocumentScope);
  return Find(unit, limited, out, count, nullptr, false);
}

bool CAdjacent::FindFirstDocumentOccurrences(const COccurrence& start, bool limited,
                                             COccurrence& out, int32_t& count,
                                             COccurrenceList& list) {
  COccurrence unit = start;
  GetOccurrenceUtil(kDocumentScope).Truncate(unit);
  // This differs from FindFirstDocument in asking the operands to collect and in handing over the
  // list that receives each match.
  Prepare(unit, true, kDocumentScope);
  return Find(unit, limited, out, count, &list, false);
}

bool CAdjacent::FindFirst(const COccurrence& start, bool limited, COccurrence& out,
                          int32_t& count) {
  // The place is used as given, without truncation, and the limit comes from the object's own
  // scope. The operands are not prepared here, so their earlier preparation stays in force.
  m_start = start;
  m_limit = &GetOccurrenceUtil(m_scope);
  return Find(start, limited, out, count, nullptr, false);
}

bool CAdjacent::FindFirstOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                                     int32_t& count, COccurrenceList& list) {
  m_start = start;
  m_limit = &GetOccurrenceUtil(m_scope);
  return Find(start, limited, out, count, &list, false);
}

bool CAdjacent::FindNextPublication(COccurrence& out, int32_t& count) {
  // With limited false, the unit is taken from the first match this call finds, so the count
  // covers that unit alone.
  return Core(out, false, count, nullptr, false);
}
bool CAdjacent::FindNextDocument(COccurrence& out, int32_t& count) {
  return Core(out, false, count, nullptr, false);
}
bool CAdjacent::FindNext(COccurrence& out, int32_t& count) {
  return Core(out, false, count, nullptr, false);
}
bool CAdjacent::FindNextOccurrences(COccurrence& out, int32_t& count, COccurrenceList& list) {
  return Core(out, false, count, &list, false);
}

bool CAdjacent::ResolveWord(const COccurrence& target, bool, bool& exact, COccurrence& out) {
  exact = false;
  m_start = target;
  COccurrence start = target;
  // The target's spans are dropped for the search. The match found carries spans of its own, and
  // the comparison below is on position.
  start.span1 = 0;
  start.span2 = 0;
  int32_t count = 0;
  if (!Find(start, false, out, count, nullptr, true)) return false;
  exact = ComparePosition(out, target) == 0;
  return true;
}

bool CAdjacent::ResolveNextWord(COccurrence& out) {
  // Moving the first operand is enough to leave the last match; Core brings the others up behind
  // it.
  if (m_entries.empty() || !ResolveNext(m_entries.front())) return false;
  int32_t count = 0;
  return Core(out, false, count, nullptr, true);
}

bool CAdjacent::ResolveNext(SEntry& entry) {
  entry.has = entry.operand->ResolveNextWord(entry.position);
  // Resolve and ResolveNext both put an exhausted operand at the end mark, so that no old place
  // stays behind to be compared.
  if (!entry.has) entry.position = COccurrence::End();
  return entry.has;
}

bool CAdjacent::Resolve(SEntry& entry, const COccurrence& target) {
  bool exact = false;
  // The exact flag is not used, because Core compares the place reached with its target itself.
  entry.has = entry.operand->ResolveWord(target, false, exact, entry.position);
  if (!entry.has) entry.position = COccurrence::End();
  return entry.has;
}

bool CAdjacent::PastLimit(const COccurrence& position, bool limited, int32_t count,
                          const COccurrence& out) const {
  // A limited search is bound to the unit of its start from the outset. Otherwise the unit is that
  // of the first match, and until one is counted there is no limit, since out holds no match yet.
  COccurrence unit = limited ? m_start : out;
  m_limit->Truncate(unit);
  if (limited) return !m_limit->IsSameUnit(unit, position);
  return count > 0 && !m_limit->IsSameUnit(unit, position);
}

bool CAdjacent::Find(const COccurrence& start, bool limited, COccurrence& out, int32_t& count,
                     COccurrenceList* list, bool stopAfterFirst) {
  count = 0;
  if (list != nullptr) list->Clear();
  if (m_entries.empty()) return false;
  for (SEntry& e : m_entries) {
    // If one operand has no place at or after the start, no phrase can be complete and the search
    // ends at once.
    if (!Resolve(e, start)) return false;
  }
  return Core(out, limited, count, list, stopAfterFirst);
}

bool CAdjacent::Core(COccurrence& out, bool limited, int32_t& count, COccurrenceList* list,
                     bool stopAfterFirst) {
  count = 0;
  if (list != nullptr) list->Clear();
  if (m_entries.empty()) return false;
  const IOccurrenceUtil& adjacent = GetOccurrenceUtil(kAdjacentScope);
  const IOccurrenceUtil& sentence = GetOccurrenceUtil(kSentenceScope);
  SEntry& first = m_entries.front();
  SEntry& last = m_entries.back();
  while (first.has) {
    if (PastLimit(first.position, limited, count, out)) break;
    // Each operand must start where the one before it ends.
    bool allAdjacent = true;
    bool exhausted = false;
    size_t n = 1;
    while (n < m_entries.size()) {
      SEntry& p = m_entries[n - 1];
      SEntry& e = m_entries[n];
      if (adjacent.IsSameUnit(p.position, e.position)) {
        ++n;
        continue;
      }
      const COccurrence target = EndPosition(p.position);
      // An operand that lags is brought up to the end of the one before it. It may land exactly
      // there, which counts as touching, or beyond, which the step below handles.
      if (ComparePosition(e.position, target) < 0) {
        if (!Resolve(e, target)) {
          exhausted = true;
          break;
        }
        if (ComparePosition(e.position, target) == 0) {
          ++n;
          continue;
        }
      }
      // e lies beyond where p ends: p moves on while the phrase so far holds.
      if (allAdjacent && n - 1 != 0) {
        if (!ResolveNext(p)) {
          exhausted = true;
          break;
        }
        // The moved operand must be checked against its own predecessor again. With three operands
        // and n = 2, operand 1 moves and the pair of 0 and 1 is compared anew.
        n = n - 1;
      } else {
        // No phrase starts at the first operand's place: the operands
        // after this one are not moved for it (a phrase of a thousand
        // common words would move them all for every place of the first).
        allAdjacent = false;
        break;
      }
    }
    // An operand without further places rules out more phrases, but matches already counted in
    // this call still make it a success.
    if (exhausted) return count > 0;
    if (!allAdjacent) {
      // Within the last operand's sentence the first one advances a single step. Otherwise it
      // jumps to the start of that sentence: from sentence 4 to sentence 9 without visiting those
      // between. The jump relies on a phrase staying within one sentence.
      if (sentence.IsSameUnit(first.position, last.position)) {
        ResolveNext(first);
      } else {
        COccurrence target = last.position;
        sentence.Truncate(target);
        // Never back: the first operand is past the last one's sentence
        // start only when that start lies behind it.
        if (ComparePosition(target, first.position) <= 0) {
          ResolveNext(first);
        } else {
          Resolve(first, target);
        }
      }
      continue;
    }
    COccurrence match = first.position;
    // The span runs to the end of the last operand: a first word at 10 and a last at 12 with span1
    // of 1 give 12 + 1 - 10 = 3.
    match.span1 = last.position.word + last.position.span1 - first.position.word;
    match.span2 = last.position.span2;
    // The caller gets the first match; later ones go to the count and the list. PastLimit also
    // reads this value to find the unit.
    if (count == 0) out = match;
    if (list != nullptr) list->Add(match);
    ++count;
    // The return comes before the first operand moves on, so that ResolveNextWord can advance it
    // from this match.
    if (stopAfterFirst) return true;
    const COccurrence mark = first.position;
    // Further occurrences of the first operand that compare equal to this one are skipped, so that
    // the same match is not counted twice.
    while (ResolveNext(first) && CompareOccurrence(first.position, mark) == 0) {
    }
  }
  return count > 0;
}

}  // namespace ure
