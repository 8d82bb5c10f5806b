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

void CDocumentMarks::Add(uint32_t publication, uint32_t index, const SMark& mark) {
  std::lock_guard lock(m_mutex);
  if (m_count >= kMaxMarks) return;
  const auto found = m_publications.find(publication);
  const size_t held = found == m_publications.end() ? 0 : found->second.size();
  if (index != uint64_t{kStep} * held) return;
  if (m_budget != nullptr && !m_budget->Take()) return;
  m_publications[publication].push_back(mark);
  ++m_count;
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
