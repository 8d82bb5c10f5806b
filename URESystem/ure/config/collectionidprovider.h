#pragma once
// The id providers: CCollectionIDProvider counts 1, 2, 3 ... and never
// repeats an id (safe on several threads); CSingleCollectionIDProvider
// answers the one id it was made with; CLibraryCollectionIDProvider
// records the ids it passes on.

#include <atomic>
#include <cstdint>
#include <vector>

#include "ure/config/icollectionidprovider.h"

namespace ure {

class CCollectionIDProvider : public ICollectionIDProvider {
 public:
  uint32_t GetNextID() override { return ++m_last; }

 private:
  std::atomic<uint32_t> m_last{0};
};

class CSingleCollectionIDProvider : public ICollectionIDProvider {
 public:
  explicit CSingleCollectionIDProvider(uint32_t id) : m_id(id) {}
  uint32_t GetNextID() override { return m_id; }

 private:
  uint32_t m_id;
};

}  // namespace ure

namespace ure {

// Hands out the ids of a source provider and records them in order: the
// library ids of a research configuration. Used by one thread at a time.
class CLibraryCollectionIDProvider : public ICollectionIDProvider {
 public:
  void SetSource(ICollectionIDProvider* source) { m_source = source; }
  uint32_t GetNextID() override {
    m_ids.push_back(m_source->GetNextID());
    return m_ids.back();
  }
  void Reset() { m_ids.clear(); }
  const std::vector<uint32_t>& GetIDs() const { return m_ids; }

 private:
  ICollectionIDProvider* m_source = nullptr;
  std::vector<uint32_t> m_ids;
};

}  // namespace ure
