#pragma once
// ILibraryViewCollection: the views of a library, each made on its first
// request and kept. An index at or past the count throws std::out_of_range.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace ure {

class ILibraryView;

class ILibraryViewCollection {
 public:
  virtual ~ILibraryViewCollection() = default;
  virtual uint32_t GetViewCount() = 0;
  virtual fenk::CFENKString GetViewName(uint32_t index) = 0;
  // The name when the view's file gives no display name.
  virtual fenk::CFENKString GetViewDisplayName(uint32_t index) = 0;
  virtual sgutil::TMngPointer<ILibraryView> GetView(uint32_t index) = 0;
  // The first view whose display name is exactly the name.
  virtual bool FindView(const fenk::CFENKString& displayName, uint32_t& index) = 0;
};

}  // namespace ure
