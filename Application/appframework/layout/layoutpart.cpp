/*
 * Supplies neutral defaults for layout parts: no size limits, no window of their own and a plain
 * pointer to the container.
 */
#include "appframework/layout/layoutpart.h"

#include "appframework/nativewindow/win32composite.h"

namespace appframework::internal {

int32_t CLayoutPart::GetSizeFlags(bool) { return 0; }

int32_t CLayoutPart::ComputePreferredSize(bool, int32_t, int32_t, int32_t preferredResult) {
  return preferredResult;
}

sgutil::TMngPointer<ext::win32::CWin32Composite> CLayoutPart::GetControl(platform::WindowHandle) {
  return {};
}

// Tells neither side; whoever removes the container must pass null first.
void CLayoutPart::SetContainer(CLayoutPart* container) { m_container = container; }

CLayoutPart* CLayoutPart::GetContainer() { return m_container; }

}  // namespace appframework::internal
