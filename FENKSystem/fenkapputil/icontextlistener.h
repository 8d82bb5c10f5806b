#pragma once
// IContextListener: told when the item under the pointer of a browser
// window changes. (x, y) is the pointer in the window's client
// coordinates; the two values travel with the call for whoever needs them.

#include <cstdint>

#include "fenkapputil/icontexttextprovider.h"
#include "sgutil/core/mngpointer.h"

namespace fenkapputil {

class IContextListener {
 public:
  virtual ~IContextListener() = default;
  virtual void ContextChanged(int32_t x, int32_t y, int32_t first, int32_t second,
                              const sgutil::TMngPointer<IContextTextProvider>& provider) = 0;
  // The same with a plain text; an empty text means no item.
  virtual void TextContextChanged(int32_t x, int32_t y, int32_t first, int32_t second,
                                  const fenk::CFENKString& text, int32_t language,
                                  bool singleBlock) = 0;
};

}  // namespace fenkapputil
