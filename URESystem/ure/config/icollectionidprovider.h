#pragma once
// ICollectionIDProvider: hands out the ids by which research parts name
// publication collections. 0 names no collection.

#include <cstdint>

namespace ure {

class ICollectionIDProvider {
 public:
  virtual ~ICollectionIDProvider() = default;
  virtual uint32_t GetNextID() = 0;
};

}  // namespace ure
