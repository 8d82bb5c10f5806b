#pragma once
// IPerspectiveHost: what a perspective needs of its page and of the page's
// layout: view references, the editor area, and the layout parts (view
// stacks, placeholders, panes and the view sash container) it makes and
// arranges. The page answers it; layout parts travel as their size-provider
// face. User-interface thread only.

#include <array>
#include <cstdint>
#include <string>

#include "appframework/parts/iworkbenchpartreference.h"
#include "appframework/presentations/isizeprovider.h"
#include "platform/windows/message.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class IViewLayout;
}

namespace appframework::internal {

class IPerspectiveHost {
 public:
  using LayoutPart = sgutil::TMngPointer<ISizeProvider>;

  virtual ~IPerspectiveHost() = default;

  // The page.
  virtual sgutil::TMngPointer<IViewReference> FindViewReference(const std::u16string& id) = 0;
  // A new reference of the page (no secondary id, nothing saved).
  virtual sgutil::TMngPointer<IViewReference> CreateViewReference(const std::u16string& id,
                                                                  const std::u16string& name) = 0;
  virtual void AddViewReference(const sgutil::TMngPointer<IViewReference>& reference) = 0;
  virtual LayoutPart GetEditorArea() = 0;
  // Margins of the page composite: top, left, bottom, right.
  virtual std::array<int32_t, 4> GetCompositeMargins() = 0;
  // The program's layout orientation (kOrientationLeftToRight or
  // kOrientationRightToLeft).
  virtual int32_t GetDefaultOrientation() = 0;

  // Layout parts.
  virtual LayoutPart CreateViewSashContainer() = 0;
  // On the page composite, with a new presentation site for the perspective.
  virtual LayoutPart CreateViewStack(bool standalone, bool showTitle, int32_t relationship,
                                     float ratio, const std::u16string& referenceId) = 0;
  virtual LayoutPart CreatePlaceholder(const std::u16string& viewId, int32_t relationship,
                                       float ratio, const std::u16string& referenceId) = 0;
  virtual LayoutPart GetPane(const sgutil::TMngPointer<IViewReference>& reference) = 0;
  // The view layout of a reference's presentable part, or of a placeholder.
  virtual sgutil::TMngPointer<IViewLayout> GetViewLayout(
      const sgutil::TMngPointer<IViewReference>& reference) = 0;
  virtual sgutil::TMngPointer<IViewLayout> GetPlaceholderViewLayout(
      const LayoutPart& placeholder) = 0;
  virtual LayoutPart GetContainer(const LayoutPart& part) = 0;
  virtual void SetContainer(const LayoutPart& part, const LayoutPart& container) = 0;
  virtual bool IsVisible(const LayoutPart& part) = 0;
  virtual void SetVisible(const LayoutPart& part, bool visible) = 0;
  virtual void AddPaneToStack(const LayoutPart& stack,
                              const sgutil::TMngPointer<IViewReference>& reference) = 0;
  virtual void AddPlaceholderToStack(const LayoutPart& stack, const LayoutPart& placeholder) = 0;
  virtual void SetRememberedSizes(const LayoutPart& stack, int32_t left, int32_t right) = 0;

  // The view sash container.
  virtual void Add(const LayoutPart& container, const LayoutPart& part) = 0;
  virtual void Remove(const LayoutPart& container, const LayoutPart& part) = 0;
  virtual void Attach(const LayoutPart& container, const LayoutPart& part) = 0;
  // The first view stack with the relationship and the reference id.
  virtual LayoutPart FindStack(const LayoutPart& container, int32_t relationship, float ratio,
                               const std::u16string& referenceId) = 0;
  virtual LayoutPart FindPlaceholder(const LayoutPart& container, const std::u16string& viewId) = 0;
  virtual LayoutPart FindContainerOfPane(const LayoutPart& container, const LayoutPart& pane) = 0;
  virtual LayoutPart FindFirstViewStack(const LayoutPart& container) = 0;
  virtual LayoutPart FindContainerOfStack(const LayoutPart& container, const LayoutPart& stack) = 0;
  virtual void LayOut(const LayoutPart& container, int32_t x, int32_t y, int32_t width,
                      int32_t height) = 0;
  virtual void ConnectChildren(const LayoutPart& container) = 0;
  virtual void DisconnectChildren(const LayoutPart& container) = 0;
  virtual void CreateTreeControls(const LayoutPart& container) = 0;
  // False when the tree is empty or its root is a leaf.
  virtual bool SetRootUserSized(const LayoutPart& container, bool userSized) = 0;
  // Keyboard moves between parts and the part of a clicked window; false
  // or empty when none.
  virtual bool ActivateDefaultPart(const LayoutPart& container) = 0;
  virtual bool ActivateNextPart(const LayoutPart& container, IWorkbenchPart* part) = 0;
  virtual bool ActivatePreviousPart(const LayoutPart& container, IWorkbenchPart* part) = 0;
  virtual sgutil::TMngPointer<IWorkbenchPart> FindPartByControl(const LayoutPart& container,
                                                                platform::WindowHandle window) = 0;
};

}  // namespace appframework::internal
