#pragma once
// ILibraryCollection: the libraries of the Libraries list. Its operations
// come with the library collection.

namespace ure {

class ILibraryCollection {
 public:
  virtual ~ILibraryCollection() = default;
};

}  // namespace ure
