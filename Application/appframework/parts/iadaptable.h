#pragma once
// IAdaptable: an object that can be seen as another of its interfaces,
// asked by run-time type. Parts, sites and editor inputs answer it.

#include <typeinfo>

namespace appframework {

class IAdaptable {
 public:
  virtual ~IAdaptable() = default;
  // This object seen as the asked type, or null.
  virtual void* GetAdapter(const std::type_info& type) = 0;
};

}  // namespace appframework
