#pragma once
// What the document browser editor and the accessible browser part offer
// to reading commands through appframework::IAdaptable::GetAdapter.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace ureappframework::accessibility {

class IAccessibleBrowserView {
 public:
  virtual ~IAccessibleBrowserView() = default;
  // Reads [start, end) of the shown document, the prelude first.
  virtual void ReadRange(int32_t start, int32_t end, const fenk::CFENKString& prelude) = 0;
  // As ReadRange, speaking the link targets from first to last with it.
  virtual void ReadRangeWithTargets(int32_t start, int32_t end, int32_t firstTarget,
                                    int32_t lastTarget, const fenk::CFENKString& prelude) = 0;
  virtual bool IsReading() = 0;
  virtual void StopReading() = 0;
};

}  // namespace ureappframework::accessibility
