#pragma once
// ILibraryTheme: a theme of a library. Its operations come with the
// themes.

namespace ure {

class ILibraryTheme {
 public:
  virtual ~ILibraryTheme() = default;
};

}  // namespace ure
