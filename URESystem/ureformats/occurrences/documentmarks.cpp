/*
 * Collects marks for documents and for occurrences within them, and searches them for the best
 * place to start a seek. Both kinds count towards one m_count and draw on one optional budget, and
 * the Add methods append them strictly in order under the lock. Searches hold the lock just for
 * the map lookup, then halve over a count read once, so marks appended meanwhile do not disturb
 * them.
 */
#include "ureformats/occurrences/documentmarks.h"

#include <algorithm>

namespace ure {

// A failed exchange reloads left, so the loop ends either with one mark taken or with left at 0.
// The counter thus never drops below zero: of two threads after the last mark, one gets true and
// the other false.
bool CDocumentMarks::CBudget::Take() {
  uint32_t left = m_left.load();
  while (left > 0 && !m_left.compare_exchange_weak(left, left - 1)) {
  }
  return left > 0;
}

CDocumentMarks::~CDocumentMarks() {
  if (m_budget != nullptr) m_budget->Give(m_count);
}

bool CDocumentMarks::CPublicationMarks::Find(uint32_t document, uint32_t after, uint32_t& index,
                                             SMark& mark) const {
  const uint32_t count = m_marks.GetCount();
  uint32_t low =
      after == 0xFFFFFFFF ? 0 : static_cast<uint32_t>(std::min<uint64_t>(after / kStep + 1, count));
  // From here on the mark at low is at or before the document, which both loops keep true; on
  // false, index and mark are left untouched.
  if (low >= count || m_marks.At(low).document > document) return false;
  // Documents grow along the marks, and seeks mostly go a little way on:
  // gallop from the first mark, then halve [low, high) down to the last
  // mark at or before the document.
  uint32_t high = count;
  // With documents 0, 10, … 90 and target 45, low goes 0, 1, 3, then 70 at index 7 is too far and
  // sets high; halving tries 5, then 4, and ends at low 4.
  for (uint32_t step = 1; step < count - low; step *= 2) {
    if (m_marks.At(low + step).document > document) {
      high = low + step;
      break;
    }
    low += step;
  }
  while (high - low > 1) {
    const uint32_t middle = low + (high - low) / 2;
    if (m_marks.At(middle).document <= document) {
      low = middle;
    } else {
      high = middle;
    }
  }
  index = low * kStep;
  mark = m_marks.At(low);
  return true;
}

const CDocumentMarks::CPublicationMarks* CDocumentMarks::GetPublication(
    uint32_t publication) const {
  // Another thread's Add may rehash the map during the lookup. The pointer outlives the lock
  // because no method erases an entry.
  std::lock_guard lock(m_mutex);
  const auto found = m_publications.find(publication);
  return found == m_publications.end() ? nullptr : &found->second;
}

uint32_t CDocumentMarks::Add(uint32_t publication, uint32_t index, const SMark& mark) {
  std::lock_guard lock(m_mutex);
  // A publication is held only once it has a mark: what the budget bounds.
  auto found = m_publications.find(publication);
  uint32_t held = found == m_publications.end() ? 0 : found->second.m_marks.GetCount();
  // Marks go in without gaps or repeats: with 3 held, index 3 is kept and 4 returned, while index
  // 5 is refused and 3 returned. Take comes last because it uses up a mark of the budget.
  if (m_count < kMaxMarks && index == uint64_t{kStep} * held &&
      (m_budget == nullptr || m_budget->Take())) {
    if (found == m_publications.end()) found = m_publications.try_emplace(publication).first;
    if (found->second.m_marks.Append(mark)) {
      ++m_count;
      ++held;
    }
  }
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{kStep} * held, 0xFFFFFFFF));
}

uint32_t CDocumentMarks::AddOccurrence(uint32_t publication, uint32_t document, uint32_t index,
                                       const SOccurrenceMark& mark) {
  std::lock_guard lock(m_mutex);
  // The publication fills the high half, so publication 1 and document 2 give 0x100000002 and no
  // two pairs share a key.
  const uint64_t key = uint64_t{publication} << 32 | document;
  auto found = m_documents.find(key);
  uint32_t held = found == m_documents.end() ? 0 : found->second.m_marks.GetCount();
  // The first mark belongs to occurrence 16, as occurrence 0 is reached from the document's start;
  // with 2 held, only index 48 is accepted.
  if (index == uint64_t{kOccurrenceStep} * (held + 1) && m_count < kMaxMarks &&
      (m_budget == nullptr || m_budget->Take())) {
    if (found == m_documents.end()) found = m_documents.try_emplace(key).first;
    if (found->second.m_marks.Append(mark)) {
      ++m_count;
      ++held;
    }
  }
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{kOccurrenceStep} * held, 0xFFFFFFFF));
}

const CDocumentMarks::COccurrenceMarks* CDocumentMarks::GetDocument(uint32_t publication,
                                                                    uint32_t document) const {
  std::lock_guard lock(m_mutex);
  const auto found = m_documents.find(uint64_t{publication} << 32 | document);
  return found == m_documents.end() ? nullptr : &found->second;
}

void CDocumentMarks::FindOccurrence(uint32_t publication, uint32_t document, const SPlace& target,
                                    bool useEnd, uint32_t& index, SOccurrenceMark& mark,
                                    uint32_t& nextIndex, SOccurrenceMark& next) const {
  // Index 0 can mean none because the lowest marked occurrence is 16.
  index = 0;
  nextIndex = 0;
  if (const COccurrenceMarks* marks = GetDocument(publication, document)) {
    marks->Find(target, useEnd, index, mark, nextIndex, next);
  }
}

void CDocumentMarks::COccurrenceMarks::Find(const SPlace& target, bool useEnd, uint32_t& index,
                                            SOccurrenceMark& mark, uint32_t& nextIndex,
                                            SOccurrenceMark& next) const {
  index = 0;
  nextIndex = 0;
  // The places only grow along the marks: the first mark at or past the
  // target, by halving [low, high).
  const uint32_t count = m_marks.GetCount();
  uint32_t low = 0;
  uint32_t high = count;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    // Strictly before: a mark whose place equals the target would skip the occurrence at that
    // place.
    if (PlaceOf(m_marks.At(middle), useEnd) < target) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // With three marks and two before the target, low is 2: index is 32 with the second mark,
  // nextIndex 48 with the third.
  if (low > 0) {
    index = kOccurrenceStep * low;
    mark = m_marks.At(low - 1);
  }
  if (low < count) {
    nextIndex = kOccurrenceStep * (low + 1);
    next = m_marks.At(low);
  }
}

uint32_t CDocumentMarks::GetCount() const {
  std::lock_guard lock(m_mutex);
  return m_count;
}

bool CDocumentMarks::Find(uint32_t publication, uint32_t document, uint32_t after, uint32_t& index,
                          SMark& mark) const {
  const CPublicationMarks* marks = GetPublication(publication);
  return marks != nullptr && marks->Find(document, after, index, mark);
}

}  // namespace ure
