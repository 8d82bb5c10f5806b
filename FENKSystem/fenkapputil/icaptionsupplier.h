#pragma once
// ICaptionSupplier: supplies the caption text of what a window shows.

#include "fenkbase/strings/fenkstring.h"

namespace fenkapputil {

class ICaptionSupplier {
 public:
  virtual ~ICaptionSupplier() = default;
  virtual fenk::CFENKString GetCaption() = 0;
};

}  // namespace fenkapputil
