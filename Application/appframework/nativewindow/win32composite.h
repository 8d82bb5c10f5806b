#pragma once
// CWin32Composite: a child window that holds other windows and arranges
// them with its layout; dialogs, progress bars, presentations and editors
// build their window trees from composites. It is a toolkit canvas and keeps
// all of the canvas's behaviour. User-interface thread only.
//
// Callers bracket a series of size changes with SetLayoutDeferred(true) and
// (false) so that the layout runs once at the end, and a series of changes
// on the screen with SetRedraw(false) and (true). A release without a
// matching suspension is ignored.

#include <cstdint>
#include <memory>
#include <vector>

#include "appframework/nativewindow/layout.h"
#include "appframework/widgets/idisposelistener.h"
#include "sggui/nativewindow/win32scrollcanvas.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

// An event told to the composite's listeners. Zero or empty when made.
struct CEvent {
  platform::WindowHandle source = platform::kNoWindow;
  int32_t type = 0;
  int32_t value = 0;
  platform::WindowHandle related = platform::kNoWindow;
  bool flag = false;
};
// The only event type composites tell: a mouse press activates.
inline constexpr int32_t kEventMouseActivate = 26;

// Hears the events a composite tells (NotifyListeners); not owned.
class IListener {
 public:
  virtual ~IListener() = default;
  virtual void HandleEvent(CEvent& event) = 0;
};

}  // namespace appframework

namespace appframework::ext::win32 {

class CWin32Composite;

// Told, after the window listeners, when a composite gains or loses the
// keyboard focus.
class ICompositeFocusListener {
 public:
  virtual ~ICompositeFocusListener() = default;
  virtual void FocusGained(CWin32Composite& composite) = 0;
  virtual void FocusLost(CWin32Composite& composite) = 0;
};

// Sees every message of the composite first; true when it handled it, with
// its answer in result.
using CompositeMessageHook = bool (*)(uint32_t hookData, platform::WindowHandle window,
                                      uint32_t message, platform::WParam wParam,
                                      platform::LParam lParam, platform::LResult* result);

// Style bits of the composite.
inline constexpr uint32_t kCompositeNoBackground = 0x40000;
inline constexpr uint32_t kCompositeBuffered = 0x20000000;

class CWin32Composite : public sggui::win32::CWin32ScrollCanvas {
 public:
  // Without a native window yet; the owner creates it later.
  CWin32Composite();
  // Creates the native window at once, a child of the parent's, empty.
  // sgutil::CException when the window is refused.
  CWin32Composite(CWin32Composite* parent, uint32_t style);
  ~CWin32Composite() override;
  CWin32Composite(const CWin32Composite&) = delete;
  CWin32Composite& operator=(const CWin32Composite&) = delete;

  virtual CompositeMessageHook GetMessageHook() const;
  virtual void SetMessageHook(CompositeMessageHook hook);
  virtual uint32_t GetHookData() const;
  virtual void SetHookData(uint32_t data);
  // Told, with the composite's window, when the window closes or the
  // session ends. Not owned; the remove operation ignores its argument.
  virtual void SetDisposeListener(IDisposeListener* listener);
  virtual void RemoveDisposeListener(IDisposeListener* listener);
  // Not owned; the remove operation ignores its argument.
  virtual void SetFocusListener(ICompositeFocusListener* listener);
  virtual void RemoveFocusListener(ICompositeFocusListener* listener);
  // The top-level window the composite's window lies in.
  virtual platform::WindowHandle GetShell() const;
  // Runs the layout now: without changed only when it is not valid; while
  // deferred it is owed until the outermost deferral ends.
  virtual void Layout(bool changed);
  virtual void Layout();
  // Kept only when it is another layout than the present one.
  virtual void SetLayout(const sgutil::TMngPointer<CLayout>& layout);
  virtual sgutil::TMngPointer<CLayout> GetLayout() const;
  virtual void SetLayoutDeferred(bool defer);
  virtual bool IsLayoutDeferred() const;
  virtual int32_t GetUserValue() const;
  virtual void SetUserValue(int32_t value);
  // With a sibling: directly below it in the z-order; without: on top.
  // Neither moves, sizes nor activates.
  virtual void Raise(platform::WindowHandle sibling);
  // With a sibling: the sibling goes directly below this window; without:
  // this window goes to the bottom.
  virtual void Lower(platform::WindowHandle sibling);
  virtual CWin32Composite* GetParent() const;
  virtual bool IsDisposed() const;
  // What the layout computes; (0, 0) without a layout.
  virtual sggui::CSize ComputeSize(int32_t widthHint, int32_t heightHint, bool changed);
  // Listeners are not owned; one already listening is not added again.
  virtual void AddListener(IListener* listener);
  virtual void RemoveListener(IListener* listener);
  // Tells the listeners of a mouse activation (other types are ignored);
  // a listener removed by an earlier one is not told.
  virtual void NotifyListeners(int32_t type, CEvent& event);
  virtual void SetRedraw(bool redraw);
  virtual uint32_t GetStyle() const;
  // The composite's own handling of what the hook left.
  virtual platform::LResult HandleMessage(platform::WindowHandle window, uint32_t message,
                                          platform::WParam wParam, platform::LParam lParam);

  platform::LResult WindowProc(platform::WindowHandle window, uint32_t message,
                               platform::WParam wParam, platform::LParam lParam) override;

 protected:
  // The dispose listener hears of the close before the window listeners.
  void OnDestroy() override;
  // A caret the window shows is hidden before the focus goes.
  void OnKillFocus() override;

 private:
  // Fills what the children leave of the invalid part of the client area
  // with the button face; group boxes are painted over, since they draw
  // only their frame.
  void EraseBackground();

  CWin32Composite* m_parent = nullptr;
  CompositeMessageHook m_hook = nullptr;
  uint32_t m_hookData = 0;
  int32_t m_deferrals = 0;
  bool m_layoutValid = false;
  sgutil::TMngPointer<CLayout> m_layout;
  int32_t m_userValue = 1;
  int32_t m_redrawSuspensions = 0;
  uint32_t m_style = 0;
  std::vector<IListener*> m_listeners;
  ICompositeFocusListener* m_focusListener = nullptr;
  IDisposeListener* m_disposeListener = nullptr;
  // False once the composite is destroyed: its hook and listeners may
  // destroy it while it handles a message, and the handling then stops.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace appframework::ext::win32
