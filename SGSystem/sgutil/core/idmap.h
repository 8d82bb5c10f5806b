#pragma once
// TIdMap<T>: values filed under small ids 0 to (id count - 1), kept in a
// vector in storage order beside an index from id to position. A new id is
// appended, so the storage order is the order of arrival until Order()
// sorts the vector by id; replacing a value keeps its position. Callers that
// walk the values by position call Order() first to see them in id order.
//
// Set with an id at or past the id count throws CIteratorInvalidException
// "The id used is invalid."; every other operation answers "none" for such
// an id. Used by one thread at a time.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "sgutil/core/exception.h"

namespace sgutil {

template <class T>
class TIdMap {
 public:
  static constexpr int32_t kNoPosition = -1;

  explicit TIdMap(std::size_t idCount) : m_index(idCount, kNoPosition) {}

  std::size_t GetCount() const { return m_entries.size(); }
  bool Has(std::size_t id) const { return id < m_index.size() && m_index[id] != kNoPosition; }

  // The value filed under the id, or null.
  T* Find(std::size_t id) {
    return Has(id) ? &m_entries[static_cast<std::size_t>(m_index[id])].second : nullptr;
  }
  // The value at a storage position below GetCount().
  T& GetAt(std::size_t position) { return m_entries[position].second; }
  std::size_t GetIdAt(std::size_t position) const { return m_entries[position].first; }

  // Files the value under the id: in place of the old value, or appended.
  void Set(std::size_t id, T value) {
    if (id >= m_index.size()) SG_THROW(CIteratorInvalidException, u"The id used is invalid.");
    if (Has(id)) {
      m_entries[static_cast<std::size_t>(m_index[id])].second = std::move(value);
      return;
    }
    m_entries.emplace_back(id, std::move(value));
    m_index[id] = static_cast<int32_t>(m_entries.size() - 1);
    m_ordered = false;
  }

  // Removes the id's value; false when it has none. The positions of the
  // values after it move down by one.
  bool Remove(std::size_t id) {
    if (!Has(id)) return false;
    m_entries.erase(m_entries.begin() + m_index[id]);
    Reindex();
    return true;
  }

  void Clear() {
    m_entries.clear();
    std::fill(m_index.begin(), m_index.end(), kNoPosition);
    m_ordered = true;
  }

  // Sorts the storage by id, unless nothing was appended since the last
  // sort.
  void Order() {
    if (m_ordered) return;
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Reindex();
    m_ordered = true;
  }

 private:
  void Reindex() {
    std::fill(m_index.begin(), m_index.end(), kNoPosition);
    for (std::size_t position = 0; position < m_entries.size(); ++position) {
      m_index[m_entries[position].first] = static_cast<int32_t>(position);
    }
  }

  std::vector<std::pair<std::size_t, T>> m_entries;
  std::vector<int32_t> m_index;
  bool m_ordered = true;
};

}  // namespace sgutil
