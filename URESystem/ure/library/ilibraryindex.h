#pragma once
// ILibraryIndex: the sections of a library's index file. Its operations
// come with the library index.

namespace ure {

class ILibraryIndex {
 public:
  virtual ~ILibraryIndex() = default;
};

}  // namespace ure
