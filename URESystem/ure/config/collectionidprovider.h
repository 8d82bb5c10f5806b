#pragma once
// The two simple id providers: CCollectionIDProvider counts 1, 2, 3 ... and
// never repeats an id (safe on several threads); CSingleCollectionIDProvider
// answers the one id it was made with.

#include <atomic>
#include <cstdint>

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
