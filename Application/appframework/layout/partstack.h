#pragma once
// CPartStack: a layout part that shows one or more workbench parts in one
// place, one at a time, through a stack presentation. Parts that adapt to a
// size provider may give the stack one.

#include "appframework/layout/layoutpart.h"

namespace appframework::internal {

class CPartStack : public CLayoutPart {
 public:
  virtual bool HasSizeProvider() { return false; }
  // Empty when the stack has none.
  virtual ISizeProvider* GetSizeProvider() { return nullptr; }
};

}  // namespace appframework::internal
