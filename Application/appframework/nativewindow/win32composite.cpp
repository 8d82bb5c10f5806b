/*
 * Implements a composite window that fills the background around its children, runs a layout
 * object over them and reports messages to a hook and to listeners. A message goes to the hook
 * first, then to HandleMessage, and from there mostly on to the scroll canvas base. Hooks and
 * listeners may delete the composite while they run, so callers copy the shared m_alive flag
 * beforehand and touch no member once it reads false. Layout deferrals and redraw suspensions are
 * counted, so they nest and take effect when the outermost one ends.
 */
#include "appframework/nativewindow/win32composite.h"

#include <algorithm>

#include "platform/graphics/devicecontext.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"

namespace appframework::ext::win32 {

namespace {

// A button whose type bits are 7 is a group box.
constexpr uint32_t kGroupBoxStyle = 7;
constexpr int32_t kColorButtonFace = 15;
constexpr uint32_t kWmEndSession = 0x0016;

constexpr uint32_t kCompositeChildStyle = platform::kWsChild | platform::kWsVisible |
                                          platform::kWsClipSiblings | platform::kWsClipChildren |
                                          platform::kWsGroup;

}  // namespace

// Makes no window here, so GetHWND gives no window to work with until one is created.
CWin32Composite::CWin32Composite() { SetDoubleBuffered(false); }

// The style is stored and the buffering chosen before Create, because messages can arrive while
// the window is being made and their handling reads both. A null parent passes kNoWindow on to
// Create.
CWin32Composite::CWin32Composite(CWin32Composite* parent, uint32_t style)
    : m_parent(parent), m_style(style) {
  SetDoubleBuffered((style & kCompositeBuffered) != 0);
  Create(parent != nullptr ? parent->GetHWND() : platform::kNoWindow, sggui::CRect{}, false, false,
         kCompositeChildStyle, platform::kWsExControlParent, 0, false);
}

// The window goes while this is still a composite, so that its close
// handling (the dispose listener) runs.
CWin32Composite::~CWin32Composite() {
  // A window that is already destroyed, for instance along with its parent, is skipped. The alive
  // flag turns false only after this, so the close handling still sees a living composite.
  if (GetHWND() != platform::kNoWindow && platform::IsWindow(GetHWND())) {
    platform::DestroyWindow(GetHWND());
  }
  *m_alive = false;
}

CompositeMessageHook CWin32Composite::GetMessageHook() const { return m_hook; }
void CWin32Composite::SetMessageHook(CompositeMessageHook hook) { m_hook = hook; }
uint32_t CWin32Composite::GetHookData() const { return m_hookData; }
void CWin32Composite::SetHookData(uint32_t data) { m_hookData = data; }

// There is one slot: a new listener replaces the earlier one, and null clears it.
void CWin32Composite::SetDisposeListener(IDisposeListener* listener) {
  m_disposeListener = listener;
}

void CWin32Composite::RemoveDisposeListener(IDisposeListener*) { m_disposeListener = nullptr; }

void CWin32Composite::OnDestroy() {
  if (m_disposeListener != nullptr) {
    // The copy shares ownership of the flag, so it can still be read after the listener has
    // deleted the composite. In that case the base handling is skipped, as its object is gone.
    const std::shared_ptr<const bool> alive = m_alive;
    m_disposeListener->Disposed(GetHWND());
    if (!*alive) return;
  }
  CWin32ScrollCanvas::OnDestroy();
}

void CWin32Composite::OnKillFocus() {
  HideCaret({});
  CWin32ScrollCanvas::OnKillFocus();
}

// Fills only what no visible child covers, which avoids flicker under the children. It starts from
// the invalid rectangle and subtracts each child in turn. With 0,0 to 100,50 invalid and a child
// at 10,10 to 60,30, the strips around the child remain and are filled with the button face
// colour.
void CWin32Composite::EraseBackground() {
  const platform::WindowHandle window = GetHWND();
  platform::Rect invalid{};
  // This must run before the paint validates the window; afterwards there is no update rectangle
  // and nothing would be filled.
  if (!platform::GetUpdateRect(window, invalid)) return;
  platform::Region region(invalid);
  for (platform::WindowHandle child = platform::GetWindow(window, platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    const auto style =
        static_cast<uint32_t>(platform::GetWindowLongPtr(child, platform::kGwlStyle));
    // The area of a hidden child stays in the region, since the child does not draw there.
    if ((style & platform::kWsVisible) == 0) continue;
    // A group box is not subtracted either, so its area stays in the region. The mask keeps the
    // low three type bits: a style of 0x50000007 gives 7 and matches.
    if (platform::GetClassName(child) == u"Button" && (style & 7) == kGroupBoxStyle) continue;
    platform::Rect rect{};
    platform::GetWindowRect(child, rect);
    platform::Point corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    // The window rectangle is in screen coordinates and the region in client ones. With the client
    // origin at screen 200,100, a child at 210,110 to 260,130 becomes 10,10 to 60,30.
    platform::MapWindowPoints(platform::kNoWindow, window, corners, 2);
    region = platform::Region::Combine(
        region, platform::Region({corners[0].x, corners[0].y, corners[1].x, corners[1].y}),
        platform::Region::kDiff);
  }
  // Children cover the whole invalid area, so no device context is needed.
  if (region.IsEmpty()) return;
  platform::DeviceContext* context = platform::GetDC(window);
  if (context == nullptr) return;
  // Clipped to what is filled, so that handing the context back shows just
  // that; the rectangles are client coordinates, which the context maps.
  platform::Rect box{};
  region.GetBox(box);
  context->IntersectClipRect(box);
  const platform::Brush face{platform::kBsSolid, platform::GetSysColor(kColorButtonFace), 0};
  for (const platform::Rect& each : region.GetRects()) context->FillRect(each, face);
  platform::ReleaseDC(window, context);
}

void CWin32Composite::SetFocusListener(ICompositeFocusListener* listener) {
  m_focusListener = listener;
}

void CWin32Composite::RemoveFocusListener(ICompositeFocusListener*) { m_focusListener = nullptr; }

platform::WindowHandle CWin32Composite::GetShell() const {
  // Parents are followed only from child windows: a top-level window's
  // "parent" is its owner, and a composite in a dialog lies in the dialog,
  // not in the frame that owns it.
  platform::WindowHandle window = GetHWND();
  while (window != platform::kNoWindow &&
         (static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlStyle)) &
          platform::kWsChild) != 0) {
    const platform::WindowHandle parent = platform::GetParent(window);
    // A child window without a parent is itself the answer.
    if (parent == platform::kNoWindow) break;
    window = parent;
  }
  return window;
}

void CWin32Composite::Layout(bool changed) {
  // An unforced call does nothing while the last pass still holds; a forced one goes on
  // regardless.
  if (!changed && m_layoutValid) return;
  if (m_deferrals > 0) {
    m_layoutValid = false;  // owed until the outermost deferral ends
    return;
  }
  // Held for the pass: the layout may hand the composite another one.
  const sgutil::TMngPointer<CLayout> layout = m_layout;
  // Without a layout object the pass does nothing but still counts as valid.
  if (layout.Get() != nullptr) layout->Layout(*this, true);
  m_layoutValid = true;
}

void CWin32Composite::Layout() { Layout(true); }

// Only stores the layout and does not run it. The new one takes effect at the next forced Layout
// or the next size message.
void CWin32Composite::SetLayout(const sgutil::TMngPointer<CLayout>& layout) {
  if (layout.Get() != m_layout.Get()) m_layout = layout;
}

sgutil::TMngPointer<CLayout> CWin32Composite::GetLayout() const { return m_layout; }

// Calls nest: after two deferrals the first release brings the count from 2 to 1 and does nothing,
// and the second brings it to 0 and lays out. That last pass is forced, so it runs even when no
// layout was asked for in the meantime.
void CWin32Composite::SetLayoutDeferred(bool defer) {
  if (defer) {
    ++m_deferrals;
    return;
  }
  // A release without a deferral is ignored: a count below zero would stop
  // every later deferral from deferring.
  if (m_deferrals == 0) return;
  if (--m_deferrals == 0) Layout(true);
}

bool CWin32Composite::IsLayoutDeferred() const { return m_deferrals > 0; }
int32_t CWin32Composite::GetUserValue() const { return m_userValue; }
void CWin32Composite::SetUserValue(int32_t value) { m_userValue = value; }

void CWin32Composite::Raise(platform::WindowHandle sibling) {
  // The zero position and size passed below are ignored because of these flags; only the z-order
  // changes, and the window is not activated.
  constexpr uint32_t kPlaceOnly =
      platform::kSwpNoMove | platform::kSwpNoSize | platform::kSwpNoActivate;
  platform::SetWindowPos(GetHWND(), sibling != platform::kNoWindow ? sibling : platform::kHwndTop,
                         0, 0, 0, 0, kPlaceOnly);
}

void CWin32Composite::Lower(platform::WindowHandle sibling) {
  constexpr uint32_t kPlaceOnly =
      platform::kSwpNoMove | platform::kSwpNoSize | platform::kSwpNoActivate;
  if (sibling != platform::kNoWindow) {
    platform::SetWindowPos(sibling, GetHWND(), 0, 0, 0, 0, kPlaceOnly);
  } else {
    platform::SetWindowPos(GetHWND(), platform::kHwndBottom, 0, 0, 0, 0, kPlaceOnly);
  }
}

CWin32Composite* CWin32Composite::GetParent() const { return m_parent; }

// Also true before a window has been made. The IsWindow test covers a handle that outlived its
// window.
bool CWin32Composite::IsDisposed() const {
  return GetHWND() == platform::kNoWindow || !platform::IsWindow(GetHWND());
}

sggui::CSize CWin32Composite::ComputeSize(int32_t widthHint, int32_t heightHint, bool changed) {
  // Held during the call, as in Layout, in case the layout is replaced meanwhile. Without a layout
  // the size is empty.
  const sgutil::TMngPointer<CLayout> layout = m_layout;
  if (layout.Get() == nullptr) return {};
  return layout->ComputeSize(*this, widthHint, heightHint, changed);
}

// Suspensions nest, and only the outermost pair reaches the window: off, off, on, on sends one
// message at the first call and one at the last. A disposed composite is left alone and its count
// does not change.
void CWin32Composite::SetRedraw(bool redraw) {
  if (IsDisposed()) return;
  if (!redraw) {
    if (m_redrawSuspensions++ == 0) platform::SendMessage(GetHWND(), platform::kWmSetRedraw, 0, 0);
    return;
  }
  // A release without a suspension is ignored, or the next suspension
  // would never end and the window would stop repainting for good.
  if (m_redrawSuspensions == 0) return;
  if (--m_redrawSuspensions == 0) {
    platform::SendMessage(GetHWND(), platform::kWmSetRedraw, 1, 0);
    // What was drawn while redraw was off did not reach the screen, so the whole window is
    // repainted, background included.
    platform::InvalidateRect(GetHWND(), nullptr, true);
  }
}

void CWin32Composite::AddListener(IListener* listener) {
  // A listener added twice is kept once, so it hears each event once and a single RemoveListener
  // takes it out.
  if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
    m_listeners.push_back(listener);
  }
}

void CWin32Composite::RemoveListener(IListener* listener) {
  const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
  if (found != m_listeners.end()) m_listeners.erase(found);
}

void CWin32Composite::NotifyListeners(int32_t type, CEvent& event) {
  if (type != kEventMouseActivate) return;
  const std::shared_ptr<const bool> alive = m_alive;
  // Listeners may add or remove listeners while they are called, which would invalidate iterators
  // into m_listeners. The loop walks a copy and checks each entry against the live list: one
  // removed during the pass is not called any more, and one added waits for the next event.
  const std::vector<IListener*> copy = m_listeners;
  for (IListener* listener : copy) {
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) {
      listener->HandleEvent(event);
      // The live list went with the composite, so the loop must not go on.
      if (!*alive) return;
    }
  }
}

uint32_t CWin32Composite::GetStyle() const { return m_style; }

platform::LResult CWin32Composite::WindowProc(platform::WindowHandle window, uint32_t message,
                                              platform::WParam wParam, platform::LParam lParam) {
  if (m_hook != nullptr) {
    const std::shared_ptr<const bool> alive = m_alive;
    platform::LResult result = 0;
    // A hook that returns true has handled the message, and its result is the answer, 0 unless it
    // set one. The same return is taken when the hook deleted the composite, whatever it returned,
    // because HandleMessage would use the dead object.
    if (m_hook(m_hookData, window, message, wParam, lParam, &result) || !*alive) return result;
  }
  return HandleMessage(window, message, wParam, lParam);
}

platform::LResult CWin32Composite::HandleMessage(platform::WindowHandle window, uint32_t message,
                                                 platform::WParam wParam, platform::LParam lParam) {
  switch (message) {
    case platform::kWmSize:
      // The base handles the new size first, so the layout runs after the canvas has dealt with
      // it. Clearing the valid flag lets the unforced Layout run; during a deferral the pass stays
      // owed until the release.
      CWin32ScrollCanvas::WindowProc(window, message, wParam, lParam);
      m_layoutValid = false;
      Layout(false);
      return 0;
    case platform::kWmPaint:
      // The background is filled before the paint takes the invalid
      // region: the erase message that the paint sends has no context.
      if (!IsDoubleBuffered() && (m_style & kCompositeNoBackground) == 0) EraseBackground();
      return CWin32ScrollCanvas::WindowProc(window, message, wParam, lParam);
    case platform::kWmEraseBkgnd:
      // Nonzero tells the system that the background is done, so it does not erase it itself; the
      // paint case does the filling.
      return 1;
    case kWmEndSession:
      if (m_disposeListener != nullptr) {
        const std::shared_ptr<const bool> alive = m_alive;
        // The listener hears of the end of the session here, apart from the call in OnDestroy,
        // which comes when the window itself is destroyed.
        m_disposeListener->Disposed(window);
        if (!*alive) return 0;
      }
      return CWin32ScrollCanvas::WindowProc(window, message, wParam, lParam);
    case platform::kWmSetFocus:
    case platform::kWmKillFocus: {
      // The base handling can run code that deletes the composite, so the flag is checked before
      // the focus listener is read. The listener is called last and no member is used after it, so
      // it may delete the composite too.
      const std::shared_ptr<const bool> alive = m_alive;
      const platform::LResult result =
          CWin32ScrollCanvas::WindowProc(window, message, wParam, lParam);
      if (*alive && m_focusListener != nullptr) {
        if (message == platform::kWmSetFocus) {
          m_focusListener->FocusGained(*this);
        } else {
          m_focusListener->FocusLost(*this);
        }
      }
      return result;
    }
    case platform::kWmMouseActivate: {
      CEvent event;
      event.source = window;
      event.type = kEventMouseActivate;
      event.related = window;
      const std::shared_ptr<const bool> alive = m_alive;
      // Listeners hear of the activation before the base decides the answer to the message.
      NotifyListeners(kEventMouseActivate, event);
      // A listener that closed the composite leaves the answer to the
      // platform.
      if (!*alive) return platform::DefWindowProc(window, message, wParam, lParam);
      return CWin32ScrollCanvas::WindowProc(window, message, wParam, lParam);
    }
    default:
      return CWin32ScrollCanvas::WindowProc(window, message, wParam, lParam);
  }
}

}  // namespace appframework::ext::win32
