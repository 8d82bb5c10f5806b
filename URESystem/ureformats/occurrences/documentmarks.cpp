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

uint32_t CDocumentMarks::Add(uint32_t publication, uint32_t index, const SMark& mark) {
  std::lock_guard lock(m_mutex);
  auto found = m_publications.find(publication);
  size_t held = found == m_publications.end() ? 0 : found->second.size();
  if (m_count < kMaxMarks && index == uint64_t{kStep} * held &&
      (m_budget == nullptr || m_budget->Take())) {
    if (found == m_publications.end()) found = m_publications.try_emplace(publication).first;
    found->second.push_back(mark);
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
  std::lock_guard lock(m_mutex);
  const auto found = m_publications.find(publication);
  if (found == m_publications.end()) return false;
  const std::vector<SMark>& marks = found->second;
  // Documents grow along the list.
  const auto next =
      std::upper_bound(marks.begin(), marks.end(), document,
                       [](uint32_t value, const SMark& m) { return value < m.document; });
  if (next == marks.begin()) return false;
  const auto k = static_cast<uint32_t>(next - marks.begin() - 1);
  const uint32_t at = k * kStep;
  if (after != 0xFFFFFFFF && at <= after) return false;
  index = at;
  mark = marks[k];
  return true;
}

}  // namespace ure
