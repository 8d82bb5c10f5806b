#pragma once
// ILibraryThemeCollection: the themes of a library, each made on its first
// request and kept. An index at or past the count throws std::out_of_range.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace ure {

class ILibraryTheme;

class ILibraryThemeCollection {
 public:
  virtual ~ILibraryThemeCollection() = default;
  virtual uint32_t GetThemeCount() = 0;
  virtual fenk::CFENKString GetThemeName(uint32_t index) = 0;
  // The name when the theme's file gives no display name.
  virtual fenk::CFENKString GetThemeDisplayName(uint32_t index) = 0;
  virtual sgutil::TMngPointer<ILibraryTheme> GetTheme(uint32_t index) = 0;
};

}  // namespace ure
