#include "ureformats/occurrences/documentmarks.h"

#include <algorithm>

namespace ure {

bool CDocumentMarks::CBudget::Take() {
  uint32_t left = m_left.load();
  while (left > 0 && !m_left.compare_exchange_weak(left, left - 1)) {
  }
  return left > 0;
}

CDocumentMarks::~CDocumentMarks() {
  if (m_budget != nullptr) m_budget->Give(m_count);
}

const CDocumentMarks::SMark& CDocumentMarks::CPublicationMarks::At(uint32_t index) const {
  const uint32_t shifted = index + kFirstBlock;
  const int block = std::bit_width(shifted) - std::bit_width(kFirstBlock);
  return m_blocks[block][shifted - (kFirstBlock << block)];
}

void CDocumentMarks::CPublicationMarks::Append(const SMark& mark) {
  const uint32_t index = m_count.load(std::memory_order_relaxed);
  const uint32_t shifted = index + kFirstBlock;
  const int block = std::bit_width(shifted) - std::bit_width(kFirstBlock);
  if (shifted == kFirstBlock << block) m_blocks[block].reset(new SMark[kFirstBlock << block]);
  m_blocks[block][shifted - (kFirstBlock << block)] = mark;
  m_count.store(index + 1, std::memory_order_release);
}

bool CDocumentMarks::CPublicationMarks::Find(uint32_t document, uint32_t after, uint32_t& index,
                                             SMark& mark) const {
  const uint32_t count = m_count.load(std::memory_order_acquire);
  uint32_t low = after == 0xFFFFFFFF
                     ? 0
                     : static_cast<uint32_t>(std::min<uint64_t>(after / kStep + 1, count));
  if (low >= count || At(low).document > document) return false;
  // Documents grow along the marks, and seeks mostly go a little way on:
  // gallop from the first mark, then halve [low, high) down to the last
  // mark at or before the document.
  uint32_t high = count;
  for (uint32_t step = 1; step < count - low; step *= 2) {
    if (At(low + step).document > document) {
      high = low + step;
      break;
    }
    low += step;
  }
  while (high - low > 1) {
    const uint32_t middle = low + (high - low) / 2;
    if (At(middle).document <= document) {
      low = middle;
    } else {
      high = middle;
    }
  }
  index = low * kStep;
  mark = At(low);
  return true;
}

const CDocumentMarks::CPublicationMarks& CDocumentMarks::GetPublication(uint32_t publication) {
  std::lock_guard lock(m_mutex);
  return m_publications.try_emplace(publication).first->second;
}

uint32_t CDocumentMarks::Add(uint32_t publication, uint32_t index, const SMark& mark) {
  std::lock_guard lock(m_mutex);
  CPublicationMarks& marks = m_publications.try_emplace(publication).first->second;
  uint32_t held = marks.m_count.load(std::memory_order_relaxed);
  if (m_count < kMaxMarks && index == uint64_t{kStep} * held &&
      (m_budget == nullptr || m_budget->Take())) {
    marks.Append(mark);
    ++m_count;
    ++held;
  }
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{kStep} * held, 0xFFFFFFFF));
}

uint32_t CDocumentMarks::AddOccurrence(uint32_t publication, uint32_t document, uint32_t index,
                                       const SOccurrenceMark& mark) {
  std::lock_guard lock(m_mutex);
  const uint64_t key = uint64_t{publication} << 32 | document;
  auto found = m_documents.find(key);
  size_t held = found == m_documents.end() ? 0 : found->second.size();
  if (index == uint64_t{kOccurrenceStep} * (held + 1) && m_count < kMaxMarks &&
      (m_budget == nullptr || m_budget->Take())) {
    if (found == m_documents.end()) found = m_documents.try_emplace(key).first;
    found->second.push_back(mark);
    ++m_count;
    ++held;
  }
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{kOccurrenceStep} * held, 0xFFFFFFFF));
}

void CDocumentMarks::FindOccurrence(uint32_t publication, uint32_t document, const SPlace& target,
                                    bool useEnd, uint32_t& index, SOccurrenceMark& mark,
                                    uint32_t& nextIndex, SOccurrenceMark& next) const {
  index = 0;
  nextIndex = 0;
  std::lock_guard lock(m_mutex);
  const auto found = m_documents.find(uint64_t{publication} << 32 | document);
  if (found == m_documents.end()) return;
  const std::vector<SOccurrenceMark>& marks = found->second;
  // The places only grow along the marks.
  const auto after = std::partition_point(
      marks.begin(), marks.end(),
      [&](const SOccurrenceMark& m) { return PlaceOf(m, useEnd) < target; });
  const auto k = static_cast<uint32_t>(after - marks.begin());
  if (k > 0) {
    index = kOccurrenceStep * k;
    mark = marks[k - 1];
  }
  if (after != marks.end()) {
    nextIndex = kOccurrenceStep * (k + 1);
    next = *after;
  }
}

uint32_t CDocumentMarks::GetCount() const {
  std::lock_guard lock(m_mutex);
  return m_count;
}

bool CDocumentMarks::Find(uint32_t publication, uint32_t document, uint32_t after, uint32_t& index,
                          SMark& mark) const {
  const CPublicationMarks* marks = nullptr;
  {
    std::lock_guard lock(m_mutex);
    const auto found = m_publications.find(publication);
    if (found == m_publications.end()) return false;
    marks = &found->second;
  }
  return marks->Find(document, after, index, mark);
}

}  // namespace ure
