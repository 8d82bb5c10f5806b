#pragma once
// IBrowserViewSite: how a controller strategy reaches the window of the
// view it drives and the single listeners the application set on the view.
// Pointers are not owned; each is null when nothing is set. Valid between
// the strategy's Attach and Detach.

namespace sggui {
class IWindow;
class IDragGestureListener;
class IContextMenuListener;
class IScrollListener;
}  // namespace sggui

namespace fenk {

class IFENKWindow;
class IFENKKeyListener;

class IBrowserViewSite {
 public:
  virtual ~IBrowserViewSite() = default;
  virtual sggui::IWindow* GetWindow() = 0;
  virtual IFENKWindow* GetFENKWindow() = 0;
  virtual sggui::IDragGestureListener* GetDragGestureListener() = 0;
  virtual sggui::IContextMenuListener* GetContextMenuListener() = 0;
  virtual sggui::IScrollListener* GetScrollListener() = 0;
  virtual IFENKKeyListener* GetKeyListener() = 0;

 protected:
  IBrowserViewSite() = default;
};

}  // namespace fenk
