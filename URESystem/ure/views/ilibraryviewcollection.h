#pragma once
// ILibraryViewCollection: a library's views. Its operations come with the
// view collection.

namespace ure {

class ILibraryViewCollection {
 public:
  virtual ~ILibraryViewCollection() = default;
};

}  // namespace ure
