#pragma once
// ILibraryThemeCollection: a library's themes. Its operations come with
// the theme collection.

namespace ure {

class ILibraryThemeCollection {
 public:
  virtual ~ILibraryThemeCollection() = default;
};

}  // namespace ure
