#pragma once
// CPageLayoutHost: a page's layout as its perspectives build and arrange
// it: view references from the page's view factory, and the page's view
// sash containers, view stacks, placeholders and panes made in the page
// composite. It keeps track of the layout parts it made (without owning
// them) so that a part's container can be handed out shared. Layout
// requests of the stacks' presentation sites go to the page.
// User-interface thread only.

#include <map>

#include "appframework/layout/ilayoutpage.h"
#include "appframework/perspectives/internal/perspectivehost.h"

namespace appframework::internal {

class CLayoutPart;
class CViewSashContainer;
class CWorkbenchPage;

class CPageLayoutHost : public IPerspectiveHost, public ILayoutPage {
 public:
  // The page outlives the host.
  explicit CPageLayoutHost(CWorkbenchPage& page);

  sgutil::TMngPointer<IViewReference> FindViewReference(const std::u16string& id) override;
  sgutil::TMngPointer<IViewReference> CreateViewReference(const std::u16string& id,
                                                          const std::u16string& name) override;
  void AddViewReference(const sgutil::TMngPointer<IViewReference>& reference) override;
  LayoutPart GetEditorArea() override;
  std::array<int32_t, 4> GetCompositeMargins() override;
  int32_t GetDefaultOrientation() override;

  LayoutPart CreateViewSashContainer() override;
  LayoutPart CreateViewStack(bool standalone, bool showTitle, int32_t relationship, float ratio,
                             const std::u16string& referenceId) override;
  LayoutPart CreatePlaceholder(const std::u16string& viewId, int32_t relationship, float ratio,
                               const std::u16string& referenceId) override;
  LayoutPart GetPane(const sgutil::TMngPointer<IViewReference>& reference) override;
  sgutil::TMngPointer<IViewLayout> GetViewLayout(
      const sgutil::TMngPointer<IViewReference>& reference) override;
  sgutil::TMngPointer<IViewLayout> GetPlaceholderViewLayout(const LayoutPart& placeholder) override;
  LayoutPart GetContainer(const LayoutPart& part) override;
  void SetContainer(const LayoutPart& part, const LayoutPart& container) override;
  bool IsVisible(const LayoutPart& part) override;
  void SetVisible(const LayoutPart& part, bool visible) override;
  // The view is made for its presentable part; a view that cannot be made
  // is not added, and its pane keeps no container.
  void AddPaneToStack(const LayoutPart& stack,
                      const sgutil::TMngPointer<IViewReference>& reference) override;
  void AddPlaceholderToStack(const LayoutPart& stack, const LayoutPart& placeholder) override;
  void SetRememberedSizes(const LayoutPart& stack, int32_t left, int32_t right) override;

  void Add(const LayoutPart& container, const LayoutPart& part) override;
  void Remove(const LayoutPart& container, const LayoutPart& part) override;
  void Attach(const LayoutPart& container, const LayoutPart& part) override;
  LayoutPart FindStack(const LayoutPart& container, int32_t relationship, float ratio,
                       const std::u16string& referenceId) override;
  LayoutPart FindPlaceholder(const LayoutPart& container, const std::u16string& viewId) override;
  LayoutPart FindContainerOfPane(const LayoutPart& container, const LayoutPart& pane) override;
  LayoutPart FindFirstViewStack(const LayoutPart& container) override;
  LayoutPart FindContainerOfStack(const LayoutPart& container, const LayoutPart& stack) override;
  void LayOut(const LayoutPart& container, int32_t x, int32_t y, int32_t width,
              int32_t height) override;
  void ConnectChildren(const LayoutPart& container) override;
  void DisconnectChildren(const LayoutPart& container) override;
  void CreateTreeControls(const LayoutPart& container) override;
  bool SetRootUserSized(const LayoutPart& container, bool userSized) override;
  bool ActivateDefaultPart(const LayoutPart& container) override;
  bool ActivateNextPart(const LayoutPart& container, IWorkbenchPart* part) override;
  bool ActivatePreviousPart(const LayoutPart& container, IWorkbenchPart* part) override;
  sgutil::TMngPointer<IWorkbenchPart> FindPartByControl(const LayoutPart& container,
                                                        platform::WindowHandle window) override;

  void FirePartVisible(IWorkbenchPartReference* reference) override;
  bool IsDeferringUpdates() override;
  void FlushLayout() override;

 private:
  // The shared pointer of a part this host made or was given; empty for
  // null and for parts it does not know.
  LayoutPart Shared(ISizeProvider* part);
  LayoutPart Remember(const LayoutPart& part);

  CWorkbenchPage& m_page;
  std::map<ISizeProvider*, sgutil::TWeakPointer<ISizeProvider>> m_parts;
};

}  // namespace appframework::internal
