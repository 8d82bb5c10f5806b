#pragma once
// IDocumentStyleAdjustment: one change that an adjusting style information
// (fenkbase/styles/adjustabledocumentstyleinfo.h) makes to every style it hands
// out, such as scaling its sizes for printing.

#include "fenkbase/styles/documentstyle.h"

namespace fenk {

class IDocumentStyleAdjustment {
 public:
  virtual ~IDocumentStyleAdjustment() = default;
  // Changes the style's record in place.
  virtual void Adjust(CDocumentStyle& style) = 0;
};

}  // namespace fenk
