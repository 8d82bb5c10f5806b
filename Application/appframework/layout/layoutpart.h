#pragma once
// CLayoutPart: everything that takes a place in a page's layout: panes,
// part stacks, sash containers, sashes and placeholders. A part knows the
// layout part that contains it (a back-pointer, not owned). Layout parts
// are shared through sgutil::TMngPointer; they are made, shown, placed and
// destroyed on the user-interface thread only.

#include <cstdint>

#include "appframework/presentations/isizeprovider.h"
#include "platform/windows/message.h"
#include "sggui/rect.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::ext::win32 {
class CWin32Composite;
}

namespace appframework::internal {

class CLayoutPart : public ISizeProvider {
 public:
  CLayoutPart() = default;
  ~CLayoutPart() override = default;
  CLayoutPart(const CLayoutPart&) = delete;
  CLayoutPart& operator=(const CLayoutPart&) = delete;

  // No size constraints: 0, and the proposal.
  int32_t GetSizeFlags(bool horizontal) override;
  int32_t ComputePreferredSize(bool horizontal, int32_t availableParallel,
                               int32_t availablePerpendicular, int32_t preferredResult) override;
  // The part's own window, made in parent on first request; empty for parts
  // that have none.
  virtual sgutil::TMngPointer<ext::win32::CWin32Composite> GetControl(
      platform::WindowHandle parent);
  virtual void CreateControl() = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() = 0;
  // Not owned; null clears it.
  virtual void SetContainer(CLayoutPart* container);
  virtual CLayoutPart* GetContainer();
  // Make this part the container of its children, or clear that.
  virtual void AttachChildren() = 0;
  virtual void DetachChildren() = 0;
  // In the page composite's client coordinates.
  virtual void SetBounds(const sggui::CRect& bounds) = 0;

 private:
  CLayoutPart* m_container = nullptr;
};

}  // namespace appframework::internal
