#pragma once
// TFIFOMappedCache: a fixed number of key/value slots, filled on demand by
// Create and replaced strictly in insertion order (cyclically over the
// slots), however often an entry is hit. A cached value is never
// invalidated: the owner drops the whole cache when its source changes.
// Get returns a reference that stays valid until its slot is reused. When
// Create throws, the cache is as before the call. One thread.

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace sgutil {

template <class Key, class Value, class Compare = std::less<Key>>
class TFIFOMappedCache {
 public:
  explicit TFIFOMappedCache(uint32_t capacity) : m_slots(capacity == 0 ? 1 : capacity) {}
  virtual ~TFIFOMappedCache() = default;
  TFIFOMappedCache(const TFIFOMappedCache&) = delete;
  TFIFOMappedCache& operator=(const TFIFOMappedCache&) = delete;

  const Value& Get(const Key& key) {
    const auto found = m_index.find(key);
    if (found != m_index.end()) {
      ++m_hits;
      return *m_slots[found->second].value;
    }
    ++m_misses;
    // Made first: a Create that throws leaves the slot and the index alone.
    Value made = Create(key);
    const uint32_t slot = m_next;
    SSlot& target = m_slots[slot];
    if (target.value.has_value()) {
      OnRemove(slot, *target.value);
      m_index.erase(target.key);
    }
    target.key = key;
    target.value = std::move(made);
    m_index.emplace(key, slot);
    m_next = (slot + 1) % static_cast<uint32_t>(m_slots.size());
    return *target.value;
  }

  uint32_t GetHits() const { return m_hits; }
  uint32_t GetMisses() const { return m_misses; }
  uint32_t GetCapacity() const { return static_cast<uint32_t>(m_slots.size()); }

 protected:
  // Told before a slot in use is overwritten.
  virtual void OnRemove(uint32_t, const Value&) {}
  virtual Value Create(const Key& key) = 0;

 private:
  struct SSlot {
    Key key{};
    std::optional<Value> value;
  };
  std::vector<SSlot> m_slots;
  std::map<Key, uint32_t, Compare> m_index;
  uint32_t m_next = 0;
  uint32_t m_hits = 0;
  uint32_t m_misses = 0;
};

}  // namespace sgutil
