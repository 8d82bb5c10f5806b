/*
 * Wraps one platform window handle and turns its messages into calls on listeners. A message for a
 * subclassed window enters HookProcedure, which finds the object by handle and calls its
 * WindowProc; the On… handlers then turn client points and key flags into window coordinates and
 * modifier words, and the Fire… methods walk the listener collections. Messages to the parent take
 * a second path through ParentProcedure, which offers them to the child's object before the
 * parent's former procedure. Both paths share one ClassData per template instance, whose maps must
 * lose a window before its object goes. Painting runs from OnPaint through Paint and
 * PaintListeners, with a back buffer kept between paints. The handle must be set before the window
 * is hooked or given scroll bars.
 */
#pragma once
// TAbstractWindow: every operation of a window interface (IWindow, or an
// interface that derives from it) on a platform window: listeners, the two
// optional scroll bars, caret, cursor, double-buffered painting and the
// mouse's entering and leaving. A derived window's message procedure calls
// the On… handlers; the template does not route messages itself. Its
// graphics, those it paints with and those it makes, convert points at the
// desktop's resolution as it is at that moment.
//
// Windows that the template creates (Create) or attaches (Attach) are
// subclassed, and so is their parent, whose notifications for the window
// (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM) come back to the
// window's OnReflectedMessage. Each instance of the template keeps its own
// map from handles to windows under its own mutex, held for the look-up
// alone. Everything else runs on the window's thread.
//
// Lifecycle: construct, Create or Attach (or a derived class creates its
// own window and sets m_hWnd), messages, then WM_DESTROY (OnDestroy) or the
// destructor, which forgets the window in the map and destroys a window it
// created (an attached one is left alive, its procedure given back).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <unordered_map>

#include "platform/graphics/devicecontext.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "sggui/exceptions.h"
#include "sggui/icaret.h"
#include "sggui/icursor.h"
#include "sggui/igraphics.h"
#include "sggui/iimage.h"
#include "sggui/iscrollbar.h"
#include "sggui/iwindow.h"
#include "sggui/listeners.h"
#include "sggui/nativewindow/internal/mousetracking.h"
#include "sggui/nativewindow/iwin32platformwindow.h"
#include "sggui/nativewindow/win32caret.h"
#include "sggui/nativewindow/win32cursor.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sgutil/core/collection.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/messages/toomanylistenersexception.h"
#include "sgutil/threads/mutex.h"
#include "sgutil/threads/mutexlock.h"

namespace sggui::win32 {

// Ids of the scroll-bar children.
inline constexpr intptr_t kHorizontalScrollBarId = 1001;
inline constexpr intptr_t kVerticalScrollBarId = 1002;

// The mouse modifier word of a message's button and key flags, the Alt bit
// from the keyboard's state.
inline int32_t MouseModifiers(uintptr_t flags) {
  // Each bit is tested by itself, so combinations add up: flags 0x09 give kModifierControl and
  // kModifierSelectButton together, and 0 gives no modifier unless Alt is down.
  int32_t modifiers = 0;
  if ((flags & 0x08) != 0) modifiers |= kModifierControl;
  // The message flags carry no bit for Alt, so the key is asked for directly; a negative state
  // means that it is down.
  if (platform::GetKeyState(platform::kVkMenu) < 0) modifiers |= kModifierAlt;
  if ((flags & 0x04) != 0) modifiers |= kModifierShift;
  if ((flags & 0x01) != 0) modifiers |= kModifierSelectButton;
  if ((flags & 0x02) != 0) modifiers |= kModifierMenuButton;
  if ((flags & 0x10) != 0) modifiers |= kModifierMiddleButton;
  return modifiers;
}

// Without a handle the geometry, capture, focus and repaint methods do nothing or answer empty
// values, so they may be called before creation and after destruction.
template <class Interface>
class TAbstractWindow : public Interface, public IWin32PlatformWindow {
 public:
  // The bar keeps no copy of range, page or position: they live in the platform control and are
  // read from it at each call. The object is a member of its window and survives disabling, so its
  // listeners stay registered while the control itself comes and goes.
  class ScrollBar : public IScrollBar {
   public:
    explicit ScrollBar(TAbstractWindow* owner) : m_owner(owner) {}

    void AddScrollListener(IScrollListener* listener) override { m_listeners.Add(listener); }
    void RemoveScrollListener(IScrollListener* listener) override { m_listeners.Remove(listener); }
    void SetRange(const CScrollRange& range) override {
      platform::ScrollInfo info;
      // The mask names the range alone, so this call passes neither a page size nor a position.
      info.mask = platform::kSifRange;
      info.minimum = range.minimum;
      info.maximum = range.maximum;
      platform::SetScrollInfo(m_bar, platform::kSbCtl, info, true);
    }
    CScrollRange GetRange() const override {
      const platform::ScrollInfo info = Read(platform::kSifRange);
      return {info.maximum, info.minimum};
    }
    void SetPosition(int32_t position) override {
      // Range and page are read first because Mirror needs both. The mask is then narrowed to the
      // position, so that they are not written back.
      platform::ScrollInfo info = Read(platform::kSifRange | platform::kSifPage);
      info.mask = platform::kSifPos;
      info.position = IsMirrored() ? Mirror(info, position) : position;
      // While the thumb is being dragged the control is not asked to redraw, since a listener may
      // set the position from within the tracking event.
      platform::SetScrollInfo(m_bar, platform::kSbCtl, info, !m_owner->m_thumbTracking);
    }
    int32_t GetPosition() const override {
      const platform::ScrollInfo info = Read(platform::kSifAll);
      // Undoes the mirroring of SetPosition, so callers see the same logical position whichever
      // way the bar runs.
      return IsMirrored() ? Mirror(info, info.position) : info.position;
    }
    void SetPageSize(int32_t pageSize) override {
      platform::ScrollInfo info;
      info.mask = platform::kSifPage;
      // A negative size must become 0 before the cast to unsigned; -1 would otherwise turn into
      // 4294967295.
      info.page = static_cast<uint32_t>(std::max(pageSize, 0));
      platform::SetScrollInfo(m_bar, platform::kSbCtl, info, true);
    }
    int32_t GetPageSize() const override {
      return static_cast<int32_t>(Read(platform::kSifPage).page);
    }

    // Fires the events of a scroll code (the low byte of WM_HSCROLL's or
    // WM_VSCROLL's code); left and right swap on a mirrored bar, and its
    // positions are those GetPosition reports.
    void OnScroll(int32_t code) {
      // One reading serves the whole event, so the conversions stay consistent even when a
      // listener changes the bar. It also supplies the track position in 32 bits, where the scroll
      // message itself carries only 16.
      const platform::ScrollInfo info = Read(platform::kSifAll);
      const bool mirrored = IsMirrored();
      const auto shown = [&](int32_t platformPosition) {
        return mirrored ? Mirror(info, platformPosition) : platformPosition;
      };
      const int32_t position = shown(info.position);
      // All listeners of the event write to this one variable, so a listener sees what those
      // called before it left there.
      int32_t newPosition = position;
      const auto fire = [&](void (IScrollListener::*event)(int32_t, int32_t&), int32_t passed) {
        const auto call = [&](IScrollListener* listener) {
          (listener->*event)(passed, newPosition);
        };
        m_listeners.Fire(Firer<decltype(call)>(call));
      };
      // On a mirrored bar a step to the platform's left raises the reported position. With range 0
      // to 100 and page 11, platform position 20 is reported as 70 and 19 as 71, so line up must
      // fire an increment.
      switch (code) {
        case platform::kSbLineUp:
          fire(mirrored ? &IScrollListener::ScrollIncrement : &IScrollListener::ScrollDecrement,
               position);
          break;
        case platform::kSbLineDown:
          fire(mirrored ? &IScrollListener::ScrollDecrement : &IScrollListener::ScrollIncrement,
               position);
          break;
        case platform::kSbPageUp:
          fire(mirrored ? &IScrollListener::ScrollBlockIncrement
                        : &IScrollListener::ScrollBlockDecrement,
               position);
          break;
        case platform::kSbPageDown:
          fire(mirrored ? &IScrollListener::ScrollBlockDecrement
                        : &IScrollListener::ScrollBlockIncrement,
               position);
          break;
        case platform::kSbThumbPosition:
          // The passed value is where the thumb was dropped, while newPosition still holds the
          // position from before the drag until a listener writes to it.
          fire(&IScrollListener::ScrollTo, shown(info.trackPosition));
          break;
        case platform::kSbThumbTrack: {
          const int32_t track = shown(info.trackPosition);
          const auto call = [&](IScrollListener* listener) { listener->ScrollTrack(track); };
          m_listeners.Fire(Firer<decltype(call)>(call));
          break;
        }
        case platform::kSbTop:
          // On a mirrored bar the platform's minimum is the highest reported position, which is 90
          // for range 0 to 100 with page 11.
          newPosition = shown(info.minimum);
          fire(&IScrollListener::ScrollTo, newPosition);
          break;
        case platform::kSbBottom:
          // The mirrored case takes the minimum directly, because mirroring the maximum would
          // overshoot: with range 0 to 100 and page 11 it would give 0 + 90 - 100 = -10.
          newPosition = mirrored ? info.minimum : info.maximum;
          fire(&IScrollListener::ScrollTo, newPosition);
          break;
        default:
          break;
      }
    }

   private:
    // The window sets the control's handle and the orientation, which have no public setters.
    friend class TAbstractWindow;

    // Fits a lambda to the functor type that the collection's Fire takes. The lambda is copied,
    // but what it captured by reference still belongs to OnScroll, so a Firer must not outlive
    // that call.
    template <class Call>
    class Firer : public sgutil::TCollection<IScrollListener>::Functor {
     public:
      explicit Firer(Call call) : m_call(call) {}
      void operator()(IScrollListener* listener) const override { m_call(listener); }

     private:
      Call m_call;
    };

    // Orientation 1 is the horizontal bar; the vertical one keeps 0 and is not mirrored, whatever
    // the reading direction.
    bool IsMirrored() const { return m_orientation == 1 && m_owner->IsRightToLeftReading(); }
    // The last position the thumb can take: a page shows its positions
    // from there to the maximum.
    static int32_t HighestPosition(const platform::ScrollInfo& info) {
      // A page of n positions hides n - 1 of them at the end: range 0 to 100 with page 11 gives
      // 100 - 10 = 90. Pages of 0 and 1 hide none, and a page larger than the range gives the
      // minimum. The page is unsigned, hence the 64-bit arithmetic.
      const int64_t page = info.page == 0 ? 0 : int64_t{info.page} - 1;
      return static_cast<int32_t>(std::max<int64_t>(info.minimum, int64_t{info.maximum} - page));
    }
    // A position counted from the other end of the positions the thumb can
    // take (its own inverse).
    static int32_t Mirror(const platform::ScrollInfo& info, int32_t position) {
      // With minimum 0 and highest position 90, position 20 becomes 70 and 70 becomes 20 again. A
      // position far outside the range could leave 32 bits, so the sum is made in 64 and clamped.
      const int64_t mirrored = int64_t{info.minimum} + HighestPosition(info) - position;
      return static_cast<int32_t>(std::clamp<int64_t>(mirrored, INT32_MIN, INT32_MAX));
    }
    platform::ScrollInfo Read(uint32_t mask) const {
      platform::ScrollInfo info;
      info.mask = mask;
      platform::GetScrollInfo(m_bar, platform::kSbCtl, info);
      return info;
    }

    sgutil::TCollection<IScrollListener> m_listeners;
    // Holds kNoWindow until EnableBar makes the control, and again after it destroys it.
    platform::WindowHandle m_bar = platform::kNoWindow;
    int32_t m_orientation = 0;
    // Not owned; the owner contains this bar and therefore outlives it.
    TAbstractWindow* m_owner;
  };

  TAbstractWindow() : m_verticalBar(this), m_horizontalBar(this) {}
  ~TAbstractWindow() override {
    // Has to be read before Forget, because Detach clears the flag and an attached window would
    // then be destroyed below.
    const bool attached = m_attached;
    // Comes before DestroyWindow, so that the messages sent during destruction no longer find this
    // half-destroyed object through the map.
    Forget();
    if (m_hWnd != platform::kNoWindow && !attached && platform::IsWindow(m_hWnd)) {
      platform::DestroyWindow(m_hWnd);
    }
    m_hWnd = platform::kNoWindow;
  }
  TAbstractWindow(const TAbstractWindow&) = delete;
  TAbstractWindow& operator=(const TAbstractWindow&) = delete;

  // --- IWin32PlatformWindow ---
  platform::WindowHandle GetHWND() const override { return m_hWnd; }
  CInsets GetFrameInsets() const override {
    // A missing window or a failed query gives zero insets, which makes window and client
    // coordinates the same.
    if (m_hWnd == platform::kNoWindow) return {};
    platform::Rect outer;
    platform::Point client;
    if (!platform::GetWindowRect(m_hWnd, outer) || !platform::ClientToScreen(m_hWnd, client)) {
      return {};
    }
    // Both values are screen coordinates: with the outer left edge at 100 and the client origin at
    // 108, the frame is 8 wide.
    int32_t bx = client.x - outer.left;
    const int32_t by = client.y - outer.top;
    if ((platform::GetWindowLongPtr(m_hWnd, platform::kGwlExStyle) & platform::kWsExLayoutRtl) !=
        0) {
      // A mirrored client area's origin is its right edge.
      platform::Rect inside;
      platform::GetClientRect(m_hWnd, inside);
      // The client width brings the origin back to the left edge: with the outer edge at 100, the
      // origin at 508 and a client width of 400, 408 - 400 leaves 8.
      bx -= inside.right;
    }
    return {by, bx, by, bx};
  }

  // --- Geometry ---
  CPoint GetLocation() const override {
    platform::Rect outer;
    if (m_hWnd == platform::kNoWindow || !platform::GetWindowRect(m_hWnd, outer)) return {};
    // Both corners are mapped in one call, because the platform treats two points as a rectangle
    // and keeps left and right in order when the parent is mirrored. A single point would come out
    // as the wrong corner there.
    platform::Point corners[2] = {{outer.left, outer.top}, {outer.right, outer.bottom}};
    const platform::WindowHandle parent = platform::GetParent(m_hWnd);
    if (parent != platform::kNoWindow)
      platform::MapWindowPoints(platform::kNoWindow, parent, corners, 2);
    return {corners[0].x, corners[0].y};
  }
  void SetLocation(const CPoint& location) override {
    // MoveWindow sets place and size together, so the current size is read and handed back
    // unchanged.
    const CSize size = GetSize();
    if (m_hWnd != platform::kNoWindow) {
      platform::MoveWindow(m_hWnd, location.x, location.y, size.cx, size.cy, true);
    }
  }
  CSize GetSize() const override {
    platform::Rect outer;
    if (m_hWnd == platform::kNoWindow || !platform::GetWindowRect(m_hWnd, outer)) return {};
    return {outer.right - outer.left, outer.bottom - outer.top};
  }
  void SetSize(int32_t width, int32_t height) override {
    // The location is in the parent's coordinates, as MoveWindow expects for a child; without a
    // parent both use the screen's.
    const CPoint at = GetLocation();
    if (m_hWnd != platform::kNoWindow)
      platform::MoveWindow(m_hWnd, at.x, at.y, width, height, true);
  }
  void SetSize(const CSize& size) override { SetSize(size.cx, size.cy); }
  CRect GetBounds() const override {
    platform::Rect outer;
    if (m_hWnd == platform::kNoWindow || !platform::GetWindowRect(m_hWnd, outer)) return {};
    platform::Point corners[2] = {{outer.left, outer.top}, {outer.right, outer.bottom}};
    platform::MapWindowPoints(platform::kNoWindow, m_hWnd, corners, 2);
    return {corners[0].x, corners[0].y, outer.right - outer.left, outer.bottom - outer.top};
  }
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override {
    if (m_hWnd != platform::kNoWindow) platform::MoveWindow(m_hWnd, x, y, width, height, true);
  }
  void SetBounds(const CRect& bounds) override {
    SetBounds(bounds.x, bounds.y, bounds.width, bounds.height);
  }
  CInsets GetInsets() const override {
    const CInsets frame = GetFrameInsets();
    CInsets insets = frame;
    // The vertical bar stands on the left in right-to-left reading. With a frame of 2 and a bar 17
    // wide, the inset on the bar's side is 19 and the other stays 2.
    if (m_verticalShown) {
      (m_rightToLeft ? insets.left : insets.right) += s_classData().verticalBarWidth;
    }
    if (m_horizontalShown) insets.bottom += s_classData().horizontalBarHeight;
    return insets;
  }
  // The client area less the bars, in window coordinates; empty when the
  // window is smaller than its insets.
  CRect GetClientArea() const {
    // Only width and height of the bounds are used; the area's origin comes from the insets.
    const CRect bounds = GetBounds();
    const CInsets insets = GetInsets();
    if (bounds.width < insets.left + insets.right || bounds.height < insets.top + insets.bottom) {
      return {};
    }
    return {insets.left, insets.top, bounds.width - insets.left - insets.right,
            bounds.height - insets.top - insets.bottom};
  }

  // --- Capture, state, focus ---
  bool HasCapture() const override {
    return m_hWnd != platform::kNoWindow && platform::GetCapture() == m_hWnd;
  }
  void SetCapture() override {
    if (m_hWnd != platform::kNoWindow) platform::SetCapture(m_hWnd);
  }
  void ReleaseCapture() override {
    // The platform would release whichever window of the thread holds the capture, so the check
    // keeps this window from ending another one's.
    if (HasCapture()) platform::ReleaseCapture();
  }
  void SetEnabled(bool enabled) override {
    if (m_hWnd != platform::kNoWindow) platform::EnableWindow(m_hWnd, enabled);
  }
  bool IsEnabled() const override {
    return m_hWnd != platform::kNoWindow && platform::IsWindowEnabled(m_hWnd);
  }
  void SetVisible(bool visible) override {
    if (m_hWnd != platform::kNoWindow) {
      platform::ShowWindow(m_hWnd, visible ? platform::kSwShow : platform::kSwHide);
    }
  }
  bool IsVisible() const override {
    return m_hWnd != platform::kNoWindow && platform::IsWindowVisible(m_hWnd);
  }
  bool IsCreated() const override { return m_hWnd != platform::kNoWindow; }
  bool HasFocus() const override {
    return m_hWnd != platform::kNoWindow && platform::GetFocus() == m_hWnd;
  }
  void SetFocus() override {
    if (m_hWnd != platform::kNoWindow) platform::SetFocus(m_hWnd);
  }

  // --- Painting requests ---
  void Invalidate() override {
    if (m_hWnd == platform::kNoWindow) return;
    platform::Rect client;
    platform::GetClientRect(m_hWnd, client);
    const CInsets frame = GetFrameInsets();
    const CInsets insets = GetInsets();
    // The client rectangle already leaves out the frame, so only the bars' share of the insets is
    // cut off. frame.left and frame.top also serve for the right and bottom edges, since
    // GetFrameInsets gives opposite sides equal values. A bar 17 wide on the right turns a right
    // edge of 400 into 383.
    client.left += insets.left - frame.left;
    client.right -= insets.right - frame.left;
    client.bottom -= insets.bottom - frame.top;
    platform::InvalidateRect(m_hWnd, &client, true);
  }
  void Invalidate(const CRect& rect) override {
    if (m_hWnd == platform::kNoWindow) return;
    const platform::Rect client = ToClient(rect);
    platform::InvalidateRect(m_hWnd, &client, true);
  }
  int32_t Scroll(int32_t dx, int32_t dy, const CRect& scroll, const CRect& clip) override {
    if (m_hWnd == platform::kNoWindow) return 0;
    const platform::Rect scrollRect = ToClient(scroll);
    const platform::Rect clipRect = ToClient(clip);
    // The strip that the move uncovers is invalidated and erased, so the listeners repaint it with
    // the next paint message.
    return platform::ScrollWindowEx(m_hWnd, dx, dy, &scrollRect, &clipRect,
                                    platform::kSwInvalidate | platform::kSwErase);
  }
  void Update() override {
    if (m_hWnd != platform::kNoWindow) platform::UpdateWindow(m_hWnd);
  }

  // --- Listeners ---
  void AddKeyListener(IKeyListener* listener) override { m_keyListeners.Add(listener); }
  void RemoveKeyListener(IKeyListener* listener) override { m_keyListeners.Remove(listener); }
  void AddWindowListener(IWindowListener* listener) override { m_windowListeners.Add(listener); }
  void RemoveWindowListener(IWindowListener* listener) override {
    m_windowListeners.Remove(listener);
  }
  void AddMouseButtonListener(IMouseButtonListener* listener) override {
    m_buttonListeners.Add(listener);
  }
  void RemoveMouseButtonListener(IMouseButtonListener* listener) override {
    m_buttonListeners.Remove(listener);
  }
  void AddMouseMotionListener(IMouseMotionListener* listener) override {
    m_motionListeners.Add(listener);
  }
  void RemoveMouseMotionListener(IMouseMotionListener* listener) override {
    m_motionListeners.Remove(listener);
  }
  void AddPaintListener(IPaintListener* listener) override { m_paintListeners.Add(listener); }
  void RemovePaintListener(IPaintListener* listener) override { m_paintListeners.Remove(listener); }
  void SetContextMenuListener(IContextMenuListener* listener) override {
    // There is one place for this listener, and a taken place throws whatever is passed, even the
    // same listener or null. The old listener must be removed first.
    if (m_contextMenuListener != nullptr) {
      throw sgutil::CTooManyListenersException(u"abstractwindow", 4654);
    }
    m_contextMenuListener = listener;
  }
  void RemoveContextMenuListener(IContextMenuListener* listener) override {
    // A listener that is not the current one is ignored, so a late removal cannot unseat its
    // successor.
    if (m_contextMenuListener == listener) m_contextMenuListener = nullptr;
  }

  // --- Scroll bars ---
  void EnableVerticalScrollBar(bool enable) override {
    EnableBar(m_verticalBar, m_verticalShown, enable, platform::kSbsVert | platform::kSbsRightAlign,
              kVerticalScrollBarId, 3133);
  }
  bool HasVerticalScrollBar() const override { return m_verticalShown; }
  IScrollBar& GetVerticalScrollBar() override {
    // The reference stays good as long as the window object, but the platform control behind it
    // goes when the bar is disabled.
    if (!m_verticalShown) throw CScrollBarNotAvailableException(u"abstractwindow", 3789);
    return m_verticalBar;
  }
  void EnableHorizontalScrollBar(bool enable) override {
    // IsMirrored depends on this value, so it is set before the bar can be created and used.
    m_horizontalBar.m_orientation = 1;
    EnableBar(m_horizontalBar, m_horizontalShown, enable,
              platform::kSbsHorz | platform::kSbsBottomAlign, kHorizontalScrollBarId, 3833);
  }
  bool HasHorizontalScrollBar() const override { return m_horizontalShown; }
  IScrollBar& GetHorizontalScrollBar() override {
    if (!m_horizontalShown) throw CScrollBarNotAvailableException(u"abstractwindow", 3890);
    return m_horizontalBar;
  }

  // --- Cursor and caret ---
  // The cursor must be a CWin32Cursor; another kind is a programming error
  // and throws sgutil::CLogicException.
  void SetCursor(const sgutil::TMngPointer<ICursor>& cursor) override {
    // A dynamic_cast of a null pointer gives null, so an empty cursor pointer throws just as one
    // of another kind does. The members change only after the check, so the former cursor stays in
    // place on failure.
    auto* platformCursor = dynamic_cast<CWin32Cursor*>(cursor.Get());
    if (platformCursor == nullptr) {
      throw sgutil::CLogicException(u"The cursor is not a platform cursor.", u"abstractwindow",
                                    __LINE__);
    }
    m_cursor = cursor;
    m_cursorHandle = platformCursor->GetHandle();
    // Takes effect at once instead of waiting for the next mouse message.
    platform::SetCursor(m_cursorHandle);
  }
  sgutil::TMngPointer<ICursor> GetCursor() const override { return m_cursor; }
  platform::CursorHandle GetCursorHandle() const { return m_cursorHandle; }
  CPoint GetMousePosition() const override {
    platform::Point at;
    platform::GetCursorPos(at);
    // Without a window this step is skipped and the frame is zero, so the result is the screen
    // position.
    if (m_hWnd != platform::kNoWindow) platform::ScreenToClient(m_hWnd, at);
    const CInsets frame = GetFrameInsets();
    return {at.x + frame.left, at.y + frame.top};
  }
  sgutil::TMngPointer<ICaret> CreateCaret(int32_t width, int32_t height, bool grey) override {
    return sgutil::TMngPointer<ICaret>(new CWin32Caret(width, height, grey));
  }
  void PlaceCaret(const sgutil::TMngPointer<ICaret>& caret, int32_t x, int32_t y) override {
    // The window deals with one caret at a time: another one is destroyed before its successor is
    // taken, while the same one is only moved. A null pointer just drops the current caret.
    if (m_caret.Get() != nullptr && m_caret.Get() != caret.Get()) {
      m_caret->Destroy();
      m_caretShown = false;
    }
    m_caret = caret;
    if (m_caret.Get() != nullptr) m_caret->SetPosition(*this, x, y);
  }
  void ShowCaret(const sgutil::TMngPointer<ICaret>& caret) override {
    if (m_caret.Get() != nullptr && m_caret.Get() != caret.Get()) {
      m_caret->Destroy();
      m_caretShown = false;
    }
    // The caret's own visibility is asked besides the flag, so one that was hidden by other means
    // is shown again.
    if (m_caretShown && caret.Get() != nullptr && caret->IsVisible()) return;
    m_caret = caret;
    if (m_caret.Get() == nullptr) return;
    m_caret->Show(*this);
    m_caretShown = true;
  }
  void HideCaret(const sgutil::TMngPointer<ICaret>& caret) override {
    // Hides the window's current caret whichever one was passed; the flag prevents a second Hide
    // for a single Show.
    if (m_caret.Get() != nullptr && m_caretShown) {
      m_caret->Hide(*this);
      m_caretShown = false;
    }
    // A caret that is not yet the window's is hidden too and becomes the current one, with the
    // shown flag still false.
    if (caret.Get() != nullptr && caret.Get() != m_caret.Get()) {
      caret->Hide(*this);
      m_caret = caret;
    }
  }

  void SetDoubleBuffered(bool doubleBuffered) override { m_doubleBuffered = doubleBuffered; }
  bool IsDoubleBuffered() const override { return m_doubleBuffered; }
  void SetRightToLeftReading(bool rightToLeft) override {
    if (m_rightToLeft == rightToLeft) return;
    m_rightToLeft = rightToLeft;
    // Without a window only the flag is kept; Create and Attach overwrite it with their own
    // argument.
    if (m_hWnd == platform::kNoWindow) return;
    // The reading bit alone is set or cleared, and the other extended style bits are written back
    // as they were.
    const intptr_t exStyle = platform::GetWindowLongPtr(m_hWnd, platform::kGwlExStyle);
    platform::SetWindowLongPtr(m_hWnd, platform::kGwlExStyle,
                               rightToLeft ? (exStyle | platform::kWsExRtlReading)
                                           : (exStyle & ~intptr_t{platform::kWsExRtlReading}));
    // The bars change sides: they are laid out again, as when one is enabled.
    if (m_verticalShown || m_horizontalShown) {
      // The zero size in the message does no harm, because OnSize measures the window itself.
      platform::PostMessage(m_hWnd, platform::kWmSize, 0, 0);
    }
  }
  bool IsRightToLeftReading() const override { return m_rightToLeft; }
  // At the desktop's resolution, as the window paints.
  sgutil::TMngPointer<IGraphics> CreateGraphics() override {
    auto* graphics = new CWin32Graphics(m_hWnd);
    graphics->SetResolution(platform::GetDisplayPixelsPerInch());
    return sgutil::TMngPointer<IGraphics>(graphics);
  }

  // --- Firing ---
  void FireClosed() override {
    FireTo(m_windowListeners, [](IWindowListener* each) { each->Closed(); });
  }
  void FireSize(const CSize& size) override {
    FireTo(m_windowListeners, [&](IWindowListener* each) { each->Size(size); });
  }
  void FireMove(const CPoint& location) override {
    FireTo(m_windowListeners, [&](IWindowListener* each) { each->Move(location); });
  }
  void FireGainedFocus() override {
    FireTo(m_windowListeners, [](IWindowListener* each) { each->GainedFocus(); });
  }
  void FireLostFocus() override {
    FireTo(m_windowListeners, [](IWindowListener* each) { each->LostFocus(); });
  }
  void FireSelectButtonDblClick(int32_t modifiers, const CPoint& point) override {
    FireButton(&IMouseButtonListener::SelectButtonDblClick, modifiers, point);
  }
  void FireSelectButtonDown(int32_t modifiers, const CPoint& point) override {
    FireButton(&IMouseButtonListener::SelectButtonDown, modifiers, point);
  }
  void FireSelectButtonUp(int32_t modifiers, const CPoint& point) override {
    FireButton(&IMouseButtonListener::SelectButtonUp, modifiers, point);
  }
  void FireMenuButtonDblClick(int32_t modifiers, const CPoint& point) override {
    FireButton(&IMouseButtonListener::MenuButtonDblClick, modifiers, point);
  }
  void FireMenuButtonDown(int32_t modifiers, const CPoint& point) override {
    FireButton(&IMouseButtonListener::MenuButtonDown, modifiers, point);
  }
  void FireMenuButtonUp(int32_t modifiers, const CPoint& point) override {
    FireButton(&IMouseButtonListener::MenuButtonUp, modifiers, point);
  }
  void FireMouseMove(int32_t modifiers, const CPoint& point) override {
    FireTo(m_motionListeners,
           [&](IMouseMotionListener* each) { each->MouseMove(modifiers, point); });
  }
  void FireMouseEntered(int32_t modifiers, const CPoint& point) override {
    FireTo(m_motionListeners,
           [&](IMouseMotionListener* each) { each->MouseEntered(modifiers, point); });
  }
  void FireMouseExited(int32_t modifiers) override {
    FireTo(m_motionListeners, [&](IMouseMotionListener* each) { each->MouseExited(modifiers); });
  }
  void FirePaint(IGraphics& graphics) override {
    FireTo(m_paintListeners, [&](IPaintListener* each) { each->Paint(graphics); });
  }
  void FireKeyTyped(const CKeyEvent& event) override {
    FireTo(m_keyListeners, [&](IKeyListener* each) { each->KeyTyped(event); });
  }
  void FireKeyPressed(const CKeyEvent& event) override {
    FireTo(m_keyListeners, [&](IKeyListener* each) { each->KeyPressed(event); });
  }
  void FireKeyReleased(const CKeyEvent& event) override {
    FireTo(m_keyListeners, [&](IKeyListener* each) { each->KeyReleased(event); });
  }
  void FireContextMenu(const CPoint& point) override {
    if (m_contextMenuListener == nullptr) return;
    // The keyboard's (-1, -1) lies outside the area and has to be let through by name. A mouse
    // request over the frame or the scroll bars does not reach the listener.
    if ((point.x == -1 && point.y == -1) || GetClientArea().Contains(point)) {
      m_contextMenuListener->ContextMenu(point);
    }
    FollowMovedMouse(point);
  }
  void Destroy() override {
    if (m_hWnd != platform::kNoWindow && !m_attached) {
      // DestroyWindow sends WM_DESTROY before it returns, and OnDestroy clears m_hWnd during the
      // call. The assignment below covers a derived window whose procedure does not call
      // OnDestroy.
      const platform::WindowHandle window = m_hWnd;
      platform::DestroyWindow(window);
      m_hWnd = platform::kNoWindow;
    }
  }

  // --- Operations of the template ---
  virtual void FireMiddleButtonDblClick(int32_t modifiers, const CPoint& point) {
    FireButton(&IMouseButtonListener::MiddleButtonDblClick, modifiers, point);
  }
  virtual void FireMiddleButtonDown(int32_t modifiers, const CPoint& point) {
    FireButton(&IMouseButtonListener::MiddleButtonDown, modifiers, point);
  }
  virtual void FireMiddleButtonUp(int32_t modifiers, const CPoint& point) {
    FireButton(&IMouseButtonListener::MiddleButtonUp, modifiers, point);
  }
  // The subclassed window's messages; the default passes them on.
  virtual platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                                       platform::LParam lParam) {
    // OnDestroy gives the former procedure back, so the message ends here and later ones, such as
    // WM_NCDESTROY, go to that procedure. An override of WindowProc has to pass WM_DESTROY on to
    // this method or call OnDestroy itself.
    if (message == platform::kWmDestroy) {
      OnDestroy();
      return 0;
    }
    // There is no former procedure when a derived class made its own window instead of calling
    // Create or Attach.
    return m_previousProcedure != nullptr
               ? platform::CallWindowProc(m_previousProcedure, m_hWnd, message, wParam, lParam)
               : platform::DefWindowProc(m_hWnd, message, wParam, lParam);
  }
  // Leaving handled false lets the message go on to the parent's own procedure. An override that
  // sets it true has its result returned in place of the parent's.
  virtual platform::LResult OnReflectedMessage(uint32_t, platform::WParam, platform::LParam,
                                               bool* handled) {
    *handled = false;
    return 0;
  }
  // Creates and subclasses a window of the class under the parent; throws
  // sgutil::CException when the window or a bar cannot be made.
  virtual void Create(std::u16string_view className, platform::WindowHandle parent,
                      const CRect& bounds, bool verticalBar, bool horizontalBar, uint32_t style,
                      uint32_t exStyle, intptr_t id, bool rightToLeft) {
    if (rightToLeft) exStyle |= platform::kWsExRight | platform::kWsExRtlReading;
    // Messages sent while the window is being made go to the class's own procedure, since the
    // window is hooked only afterwards.
    const platform::WindowHandle made =
        platform::CreateWindowEx(exStyle, className, u"", style, bounds.x, bounds.y, bounds.width,
                                 bounds.height, parent, id, 0, nullptr);
    // Thrown before any member changes, so a failed creation leaves the object as it was. When a
    // bar fails further down, the window already exists and the destructor destroys it.
    if (made == platform::kNoWindow) throw sgutil::CException(u"abstractwindow", 2655);
    m_hWnd = made;
    m_attached = false;
    m_rightToLeft = rightToLeft;
    // The handle and the reading direction are set by now: the hook enters the handle in the map,
    // and the bars are created as its children.
    Hook(parent);
    EnableVerticalScrollBar(verticalBar);
    EnableHorizontalScrollBar(horizontalBar);
  }
  // Takes over an existing window, adding the style bits; it stays alive
  // when this object goes.
  virtual void Attach(platform::WindowHandle window, bool verticalBar, bool horizontalBar,
                      uint32_t style, uint32_t exStyle, bool rightToLeft) {
    m_hWnd = window;
    if (rightToLeft) exStyle |= platform::kWsExRight | platform::kWsExRtlReading;
    // The new bits are added to those the window has. Detach does not take them away again.
    platform::SetWindowLongPtr(window, platform::kGwlStyle,
                               platform::GetWindowLongPtr(window, platform::kGwlStyle) | style);
    platform::SetWindowLongPtr(window, platform::kGwlExStyle,
                               platform::GetWindowLongPtr(window, platform::kGwlExStyle) | exStyle);
    platform::InvalidateRect(window, nullptr, false);
    // Marks the window as not ours, so that Destroy and the destructor leave it alive.
    m_attached = true;
    m_rightToLeft = rightToLeft;
    Hook(platform::GetParent(window));
    EnableVerticalScrollBar(verticalBar);
    EnableHorizontalScrollBar(horizontalBar);
  }
  // Lays the bars out (the arguments are not used) and fires Size.
  virtual void OnSize(uint32_t, int32_t, int32_t) {
    const CSize size = GetSize();
    const CInsets insets = GetInsets();
    platform::Rect client{};
    if (m_hWnd != platform::kNoWindow) platform::GetClientRect(m_hWnd, client);
    const ClassData& data = s_classData();
    // Cleared on each layout, so a corner from the time when both bars were shown does not remain.
    m_corner = {};
    int32_t verticalX = 0;
    int32_t verticalHeight = 0;
    if (m_verticalShown) {
      verticalX = m_rightToLeft ? 0 : client.right - data.verticalBarWidth;
      // The bottom inset already includes the horizontal bar: a window 300 high with a frame of 2
      // and a bar of 17 gives 300 - 2 - 19 = 279.
      verticalHeight = size.cy - insets.top - insets.bottom;
      platform::MoveWindow(m_verticalBar.m_bar, verticalX, 0, data.verticalBarWidth, verticalHeight,
                           true);
    }
    if (m_horizontalShown) {
      // With the vertical bar on the left, the horizontal one starts beside it instead of under
      // it.
      const int32_t x = m_verticalShown && m_rightToLeft ? data.verticalBarWidth : 0;
      platform::MoveWindow(m_horizontalBar.m_bar, x, client.bottom - data.horizontalBarHeight,
                           size.cx - insets.left - insets.right, data.horizontalBarHeight, true);
    }
    if (m_verticalShown && m_horizontalShown) {
      // The square where the bars meet, in client coordinates: it starts directly below the
      // vertical bar and is as wide as that bar and as high as the horizontal one.
      m_corner = {verticalX, verticalHeight, data.verticalBarWidth, data.horizontalBarHeight};
    }
    // Listeners get the outer size, frame and bars included, and only after the bars are in place.
    FireSize(size);
  }
  virtual void OnDestroy() {
    // Listeners are told first, while the handle can still be used. Detach needs the handle as
    // well, so it is cleared last; the destructor then finds no window to destroy.
    FireClosed();
    if (m_previousProcedure != nullptr) Detach();
    m_hWnd = platform::kNoWindow;
  }
  virtual void OnSetFocus() { FireGainedFocus(); }
  virtual void OnKillFocus() {
    // The caret is destroyed but the pointer kept, so a later ShowCaret with the same caret brings
    // it back; with the flag cleared, that call does not return early.
    if (m_caret.Get() != nullptr) m_caret->Destroy();
    m_caretShown = false;
    FireLostFocus();
  }
  virtual void OnMenuButtonDblClk(uintptr_t flags, int32_t x, int32_t y) {
    FireMenuButtonDblClick(MouseModifiers(flags), ToWindow(x, y));
  }
  virtual void OnMenuButtonDown(uintptr_t flags, int32_t x, int32_t y) {
    // The capture brings the matching up message here even when the button is let go outside the
    // window.
    SetCapture();
    FireMenuButtonDown(MouseModifiers(flags), ToWindow(x, y));
  }
  virtual void OnMenuButtonUp(uintptr_t flags, int32_t x, int32_t y) {
    // The flags name the buttons still held. While the select button (0x01) is down the capture
    // stays for its drag, and its own up message releases it.
    if ((flags & 0x01) == 0) ReleaseCapture();
    FireMenuButtonUp(MouseModifiers(flags), ToWindow(x, y));
  }
  virtual void OnMiddleButtonDblClk(uintptr_t flags, int32_t x, int32_t y) {
    FireMiddleButtonDblClick(MouseModifiers(flags), ToWindow(x, y));
  }
  virtual void OnMiddleButtonDown(uintptr_t flags, int32_t x, int32_t y) {
    SetCapture();
    FireMiddleButtonDown(MouseModifiers(flags), ToWindow(x, y));
  }
  virtual void OnMiddleButtonUp(uintptr_t flags, int32_t x, int32_t y) {
    if ((flags & 0x01) == 0) ReleaseCapture();
    FireMiddleButtonUp(MouseModifiers(flags), ToWindow(x, y));
  }
  virtual void OnMouseMove(uintptr_t flags, int32_t x, int32_t y) {
    platform::Rect inside{};
    // While the mouse is captured, moves arrive from outside the window too, so whether the point
    // is inside has to be worked out here.
    if (m_hWnd != platform::kNoWindow) platform::GetClientRect(m_hWnd, inside);
    if (m_verticalShown && m_rightToLeft) inside.left += s_classData().verticalBarWidth;
    const bool within =
        x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
    const int32_t modifiers = MouseModifiers(flags);
    if (m_mouseInside && !within) {
      // Set before the listeners run, so a mouse message that comes in while they work does not
      // report the exit twice.
      m_mouseInside = false;
      FireMouseExited(modifiers);
    } else if (!m_mouseInside && within) {
      m_mouseInside = true;
      FireMouseEntered(modifiers, ToWindow(x, y));
      // The platform answers one request with one leave message, so each entry asks again. Without
      // it, a pointer that leaves uncaptured would never be reported as gone.
      internal::TrackMouseEventRequest request;
      request.window = m_hWnd;
      internal::TrackMouseEvent(&request);
    }
    // Follows any enter or exit of the same message, and also fires for points outside, so a
    // captured drag keeps getting moves.
    FireMouseMove(modifiers, ToWindow(x, y));
  }
  virtual void OnSelectButtonDblClk(uintptr_t flags, int32_t x, int32_t y) {
    FireSelectButtonDblClick(MouseModifiers(flags), ToWindow(x, y));
  }
  virtual void OnSelectButtonDown(uintptr_t flags, int32_t x, int32_t y) {
    SetCapture();
    FireSelectButtonDown(MouseModifiers(flags), ToWindow(x, y));
  }
  virtual void OnSelectButtonUp(uintptr_t flags, int32_t x, int32_t y) {
    // The mirror case of OnMenuButtonUp: flags 0x02 mean the menu button is still held, so the
    // capture stays with it.
    if ((flags & 0x02) == 0) ReleaseCapture();
    FireSelectButtonUp(MouseModifiers(flags), ToWindow(x, y));
  }
  virtual void OnHScroll(int32_t code, int32_t, platform::WindowHandle) {
    if (!m_horizontalShown) return;
    SetFocus();
    m_horizontalBar.OnScroll(code & 0xFF);
  }
  virtual void OnVScroll(int32_t code, int32_t, platform::WindowHandle) {
    if (!m_verticalShown) return;
    SetFocus();
    // Dragging sets the flag and dropping the thumb clears it; other scroll codes leave it alone.
    // This must precede OnScroll, because SetPosition reads the flag when a listener calls it
    // during the event.
    if (code == platform::kSbThumbPosition || code == platform::kSbThumbTrack) {
      m_thumbTracking = code == platform::kSbThumbTrack;
    }
    // The scroll code is the low byte, and OnScroll compares against that byte alone.
    m_verticalBar.OnScroll(code & 0xFF);
  }
  virtual void OnMouseLeave() {
    // OnMouseMove may already have reported the exit during a capture; the flag keeps it from
    // being fired a second time.
    if (!m_mouseInside) return;
    m_mouseInside = false;
    // A leave message carries no key flags, so the modifier word is 0.
    FireMouseExited(0);
  }
  virtual void OnPaint() { Paint(true); }

  // Throws sgutil::CLogicException "Invalid HWND." for a window without a
  // handle, or an attached one whose procedure was not taken over.
  void CheckHWND() const {
    if (m_hWnd == platform::kNoWindow || (m_attached && m_previousProcedure == nullptr)) {
      throw sgutil::CLogicException(u"Invalid HWND.", u"abstractwindow", 4795);
    }
  }
  // Gives the window its procedure back and forgets it in the map.
  void Detach() {
    {
      ClassData& data = s_classData();
      sgutil::CMutexLock lock(data.mutex);
      // The look-up trusts this cache before the map, so it has to be cleared together with the
      // entry or it would still answer with the departed object.
      if (data.cachedWindow == m_hWnd) {
        data.cachedWindow = platform::kNoWindow;
        data.cachedObject = nullptr;
      }
      if (platform::IsWindow(m_hWnd)) {
        // Someone who subclassed the window after us keeps their place: our
        // procedure stays in their chain and passes everything on.
        if (platform::GetWindowLongPtr(m_hWnd, platform::kGwlpWndProc) ==
            reinterpret_cast<intptr_t>(&HookProcedure)) {
          platform::SetWindowLongPtr(m_hWnd, platform::kGwlpWndProc,
                                     reinterpret_cast<intptr_t>(m_previousProcedure));
        } else {
          // HookProcedure keeps being called but no longer finds an object, so it needs the former
          // procedure from here. One such later subclass is ParentProcedure, when this window is
          // itself the parent of another.
          data.passedOn[Key(m_hWnd)] = m_previousProcedure;
        }
      }
      data.windows.erase(Key(m_hWnd));
    }
    // Null marks the window as no longer hooked, so neither OnDestroy nor Forget detaches a second
    // time.
    m_previousProcedure = nullptr;
    m_attached = false;
  }
  // The window object of a handle made or attached through this instance.
  static TAbstractWindow* FromHandle(platform::WindowHandle window) {
    // The lock ends before the caller uses the pointer. The pointer stays valid because the object
    // is used and destroyed on the window's thread.
    ClassData& data = s_classData();
    sgutil::CMutexLock lock(data.mutex);
    return LookupLocked(data, window);
  }
  static int32_t GetVerticalBarWidth() { return s_classData().verticalBarWidth; }
  static int32_t GetHorizontalBarHeight() { return s_classData().horizontalBarHeight; }

 protected:
  // Paints as a paint message asks: the corner square, the listeners
  // (through the back buffer when double-buffered; directly when a buffer
  // cannot be made), then the caret. checkMirror makes a new buffer when
  // the window's mirrored layout changed since the buffer was made.
  void Paint(bool checkMirror) {
    platform::PaintStruct paint;
    platform::DeviceContext* context = platform::BeginPaint(m_hWnd, paint);
    if (context == nullptr) return;
    {
      // What the listeners lay out in points they draw at the desktop's
      // resolution (a document's text larger on a screen set to more pixels
      // per inch). The window's context itself reports 96, as the controls
      // and dialogs laid out in pixels expect.
      CWin32Graphics graphics(context);
      const uint32_t resolution = platform::GetDisplayPixelsPerInch();
      graphics.SetResolution(resolution);
      // Drawn before the origin is shifted, because m_corner is in client coordinates.
      if (m_verticalShown && m_horizontalShown) {
        graphics.SetBrush(CBrush(GetSystemColor(2), 0));
        graphics.FillRectangle(m_corner);
      }
      const CInsets frame = GetFrameInsets();
      // Listeners draw in window coordinates while the context starts at the client area. With a
      // frame of 2, their point (2, 2) falls on the client's (0, 0).
      graphics.SetOrigin(-frame.left, -frame.top);
      PaintListeners(graphics, resolution, checkMirror);
      // Painted last and straight onto the window, so it lies over the listeners' output and does
      // not get into the back buffer.
      if (m_caret.Get() != nullptr && m_caretShown) m_caret->Paint(graphics);
    }
    // The graphics object lives in the inner block so that it is gone before EndPaint gives the
    // context back.
    platform::EndPaint(m_hWnd, paint);
  }

  sggui::IContextMenuListener* GetContextMenuListener() const { return m_contextMenuListener; }
  // After a context menu: when the pointer moved meanwhile, hover state
  // follows it.
  void FollowMovedMouse(const CPoint& requested) {
    // A command of the menu may have destroyed the window, and OnDestroy has then cleared the
    // handle.
    if (m_hWnd == platform::kNoWindow) return;
    platform::Point cursor;
    platform::GetCursorPos(cursor);
    platform::ScreenToClient(m_hWnd, cursor);
    // Flags of 0 report no buttons, Control or Shift for this made-up move; MouseModifiers can
    // still add Alt from the keyboard.
    if (cursor.x != requested.x || cursor.y != requested.y) OnMouseMove(0, cursor.x, cursor.y);
  }

  // A derived class that makes its own window sets this itself; it is kNoWindow before creation
  // and after OnDestroy.
  platform::WindowHandle m_hWnd = platform::kNoWindow;
  bool m_doubleBuffered = false;
  // True while the vertical thumb is dragged; ScrollBar::SetPosition then leaves out the redraw.
  bool m_thumbTracking = false;

 private:
  // Shared by all windows of one template instance. The default cursor and the bar sizes are read
  // once, at first use, so a later change of the system's metrics is not seen.
  struct ClassData {
    platform::CursorHandle defaultCursor = platform::LoadCursor(0, platform::kIdcArrow);
    int32_t verticalBarWidth = platform::GetSystemMetrics(platform::kSmCxVScroll);
    int32_t horizontalBarHeight = platform::GetSystemMetrics(platform::kSmCyHScroll);
    // Guards the maps and the cached pairs below. It is released before window procedures are
    // called, since those can send messages that need it again.
    sgutil::CMutex mutex{0};
    std::unordered_map<uint32_t, TAbstractWindow*> windows;
    // The last handle found and its object, which spares the map search when messages for one
    // window follow each other.
    platform::WindowHandle cachedWindow = platform::kNoWindow;
    TAbstractWindow* cachedObject = nullptr;
    // The former procedures of subclassed parents. An entry means that ParentProcedure is already
    // installed, so further children of that parent do not install it again.
    std::unordered_map<uint32_t, platform::WindowProcedure> parents;
    // Windows given back while another subclass sat above ours: their own
    // procedures, until WM_NCDESTROY.
    std::unordered_map<uint32_t, platform::WindowProcedure> passedOn;
    platform::WindowHandle cachedParent = platform::kNoWindow;
    platform::WindowProcedure cachedParentProcedure = nullptr;
  };
  static ClassData& s_classData() {
    static ClassData* const data = new ClassData;  // windows may outlive static objects
    return *data;
  }
  // Window handles carry 32 significant bits, so the cast keeps them distinct on 64-bit platforms
  // too.
  static uint32_t Key(platform::WindowHandle window) { return static_cast<uint32_t>(window); }

  // The caller must hold the mutex, because a successful search also writes the cached pair.
  static TAbstractWindow* LookupLocked(ClassData& data, platform::WindowHandle window) {
    if (window == platform::kNoWindow) return nullptr;
    if (data.cachedWindow == window) return data.cachedObject;
    const auto found = data.windows.find(Key(window));
    if (found == data.windows.end()) return nullptr;
    data.cachedWindow = window;
    data.cachedObject = found->second;
    return found->second;
  }

  static platform::LResult HookProcedure(platform::WindowHandle window, uint32_t message,
                                         platform::WParam wParam, platform::LParam lParam) {
    TAbstractWindow* object = FromHandle(window);
    if (object != nullptr) return object->WindowProc(message, wParam, lParam);
    platform::WindowProcedure own = nullptr;
    {
      ClassData& data = s_classData();
      sgutil::CMutexLock lock(data.mutex);
      if (const auto found = data.passedOn.find(Key(window)); found != data.passedOn.end()) {
        own = found->second;
        // WM_NCDESTROY is the last message of a window. Its entry goes now, since the platform may
        // give the same handle to a new window.
        if (message == platform::kWmNcDestroy) data.passedOn.erase(found);
      }
    }
    // Called after the lock has ended. A window known to neither map gets 0.
    return own != nullptr ? platform::CallWindowProc(own, window, message, wParam, lParam) : 0;
  }

  static platform::LResult ParentProcedure(platform::WindowHandle parent, uint32_t message,
                                           platform::WParam wParam, platform::LParam lParam) {
    platform::WindowHandle child = platform::kNoWindow;
    if (message == platform::kWmDrawItem || message == platform::kWmMeasureItem) {
      child = ChildById(parent, static_cast<intptr_t>(wParam));
    } else if (message == platform::kWmCommand) {
      // The low word is the control's id and the high word a notification code: 0x000103E9 gives
      // 0x03E9, which is 1001.
      child = ChildById(parent, static_cast<intptr_t>(wParam & 0xFFFF));
    } else if (message == platform::kWmNotify && lParam != 0) {
      // The notification header starts with its sender's handle.
      child = *reinterpret_cast<const platform::WindowHandle*>(lParam);
    }
    // A message that names no child leaves kNoWindow here, for which the look-up gives null, and
    // it goes straight to the parent's procedure.
    if (TAbstractWindow* object = FromHandle(child)) {
      object->CheckHWND();
      bool handled = false;
      const platform::LResult result =
          object->OnReflectedMessage(message, wParam, lParam, &handled);
      if (handled) return result;
    }
    ClassData& data = s_classData();
    platform::WindowProcedure previous = nullptr;
    {
      // The procedure is only fetched under the lock and called after it, because it may send
      // messages that come back here.
      sgutil::CMutexLock lock(data.mutex);
      if (data.cachedParent == parent) {
        previous = data.cachedParentProcedure;
      } else if (const auto found = data.parents.find(Key(parent)); found != data.parents.end()) {
        data.cachedParent = parent;
        data.cachedParentProcedure = found->second;
        previous = found->second;
      }
    }
    const platform::LResult result =
        previous != nullptr ? platform::CallWindowProc(previous, parent, message, wParam, lParam)
                            : 0;
    // The former procedure has already seen this last message. The parent is then forgotten, so
    // that a new window with the same handle is subclassed afresh.
    if (message == platform::kWmNcDestroy) {
      sgutil::CMutexLock lock(data.mutex);
      if (const auto found = data.parents.find(Key(parent)); found != data.parents.end()) {
        platform::SetWindowLongPtr(parent, platform::kGwlpWndProc,
                                   reinterpret_cast<intptr_t>(found->second));
        data.parents.erase(found);
      }
      // Cleared whichever parent was cached; that costs at most one more search of the map.
      data.cachedParent = platform::kNoWindow;
      data.cachedParentProcedure = nullptr;
    }
    return result;
  }

  static platform::WindowHandle ChildById(platform::WindowHandle parent, intptr_t id) {
    // Looks at direct children only, in the platform's sibling order, so with duplicate ids the
    // first in that order is found.
    for (platform::WindowHandle child = platform::GetWindow(parent, platform::kGwChild);
         child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
      if (platform::GetWindowLongPtr(child, platform::kGwlpId) == id) return child;
    }
    return platform::kNoWindow;
  }

  // Subclasses the window and its parent and enters them in the maps.
  void Hook(platform::WindowHandle parent) {
    m_parent = parent;
    // SetWindowLongPtr returns the procedure it replaces, which WindowProc later calls for the
    // messages it passes on.
    m_previousProcedure = reinterpret_cast<platform::WindowProcedure>(platform::SetWindowLongPtr(
        m_hWnd, platform::kGwlpWndProc, reinterpret_cast<intptr_t>(&HookProcedure)));
    ClassData& data = s_classData();
    sgutil::CMutexLock lock(data.mutex);
    // Overwrites whatever the cache held, so a stale object from an earlier use of the handle
    // cannot be found.
    data.cachedWindow = m_hWnd;
    data.cachedObject = this;
    data.windows[Key(m_hWnd)] = this;
    if (parent == platform::kNoWindow) return;
    // A sibling has already subclassed this parent. Doing it again would store ParentProcedure as
    // its own predecessor, and it would then call itself without end.
    if (const auto found = data.parents.find(Key(parent)); found != data.parents.end()) {
      data.cachedParent = parent;
      data.cachedParentProcedure = found->second;
      return;
    }
    const auto previous = reinterpret_cast<platform::WindowProcedure>(platform::SetWindowLongPtr(
        parent, platform::kGwlpWndProc, reinterpret_cast<intptr_t>(&ParentProcedure)));
    data.parents[Key(parent)] = previous;
  }

  // The object is going: no message may reach it through the map any more,
  // and a window it took over gets its procedure back.
  void Forget() {
    // A former procedure means the window is still hooked, and Detach then does all that is
    // needed.
    if (m_previousProcedure != nullptr) {
      Detach();
      return;
    }
    ClassData& data = s_classData();
    sgutil::CMutexLock lock(data.mutex);
    if (data.cachedObject == this) {
      data.cachedWindow = platform::kNoWindow;
      data.cachedObject = nullptr;
    }
    // Searches by object and not by handle, because m_hWnd may already have been cleared.
    std::erase_if(data.windows, [this](const auto& entry) { return entry.second == this; });
  }

  void EnableBar(ScrollBar& bar, bool& shown, bool enable, uint32_t barStyle, intptr_t id,
                 int32_t line) {
    // Asking for the present state does nothing, so a shown bar keeps its control with range and
    // position. Disabling and enabling again makes a new control, whose values have to be set
    // anew.
    if (shown == enable) return;
    if (bar.m_bar != platform::kNoWindow) {
      platform::DestroyWindow(bar.m_bar);
      bar.m_bar = platform::kNoWindow;
    }
    if (enable) {
      // The bar is made with no size; the layout in OnSize gives it its place.
      const platform::WindowHandle made = platform::CreateWindowEx(
          0, u"SCROLLBAR", u"", platform::kWsChild | platform::kWsVisible | barStyle, 0, 0, 0, 0,
          m_hWnd, id, 0, nullptr);
      if (made == platform::kNoWindow) throw sgutil::CException(u"abstractwindow", line);
      bar.m_bar = made;
    }
    // Changed only after the control exists, so a failed creation leaves the flag false and the
    // insets without the bar.
    shown = enable;
    // Posted and not sent, so the layout runs after the caller has finished, for instance once
    // Create has enabled both bars.
    if (m_hWnd != platform::kNoWindow) platform::PostMessage(m_hWnd, platform::kWmSize, 0, 0);
  }

  void PaintListeners(CWin32Graphics& graphics, uint32_t resolution, bool checkMirror) {
    // Nothing to paint: the window keeps what it shows (no buffer is copied
    // over it).
    if (m_paintListeners.IsEmpty()) return;
    if (!m_doubleBuffered) {
      FirePaint(graphics);
      return;
    }
    const CSize size = GetSize();
    const CInsets insets = GetInsets();
    CRect area{insets.left, insets.top, size.cx - insets.left - insets.right,
               size.cy - insets.top - insets.bottom};
    CRect clip;
    // Only the part that needs repainting is painted and copied; without clip bounds the whole
    // area inside the insets is.
    if (graphics.GetClipBounds(clip)) area = Intersect(area, clip);
    const bool mirrored =
        (platform::GetWindowLongPtr(m_hWnd, platform::kGwlExStyle) & platform::kWsExLayoutRtl) != 0;
    // A painter that disposed of the buffer's graphics leaves it unusable.
    // A buffer made before the desktop's resolution changed would draw at
    // the old one.
    const bool fits =
        m_backBuffer.Get() != nullptr && GetGraphicsHDC(m_backBuffer->GetGraphics()) != nullptr &&
        m_backBuffer->GetWidth() == size.cx && m_backBuffer->GetHeight() == size.cy &&
        m_backBufferResolution == resolution && (!checkMirror || m_backBufferMirrored == mirrored);
    if (!fits) {
      // The old buffer goes first, so two of full window size are not held at once and a failure
      // leaves none behind.
      m_backBuffer.Reset();
      try {
        // As large as the whole window, frame included, so that window coordinates can be used in
        // the buffer unchanged.
        m_backBuffer = graphics.CreateImage(size);
      } catch (const sgutil::CResourceException&) {
        // No memory for a buffer: the listeners paint on the window itself.
        FirePaint(graphics);
        return;
      }
      // Recorded only after the buffer was made, so both values describe the buffer that is held.
      m_backBufferMirrored = mirrored;
      m_backBufferResolution = resolution;
    }
    IGraphics& buffer = m_backBuffer->GetGraphics();
    // The buffer lays out as the window's context does, so that its pixels
    // go back to the same places.
    buffer.SetMirrored(graphics.IsMirrored());
    // Outside this area the buffer keeps the pixels of earlier paints, which are not copied to the
    // window below.
    buffer.SetClip(area);
    FirePaint(buffer);
    // The buffer is used again by later paints, and their clip must not be limited by this one.
    buffer.ResetClip();
    // Source and destination start at the same point, because the buffer shares the window's
    // coordinates.
    graphics.DrawImage(area, *m_backBuffer, CPoint(area.x, area.y), 0);
  }

  static CRect Intersect(const CRect& a, const CRect& b) {
    // Edges are computed in 64 bits, since x + width can exceed 32. An x of 0 with width 100 and
    // an x of 60 with width 80 give left 60, right 100 and so width 40.
    const int64_t left = std::max<int64_t>(a.x, b.x);
    const int64_t top = std::max<int64_t>(a.y, b.y);
    const int64_t right = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
    const int64_t bottom = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
    // Rectangles that only touch have no common area and give an empty result.
    if (right <= left || bottom <= top) return {};
    return {static_cast<int32_t>(left), static_cast<int32_t>(top),
            static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top)};
  }

  CPoint ToWindow(int32_t x, int32_t y) const {
    // Mouse messages count from the client area and listeners from the window's outer corner: with
    // a frame 8 wide, client x 0 becomes 8.
    const CInsets frame = GetFrameInsets();
    return {x + frame.left, y + frame.top};
  }
  platform::Rect ToClient(const CRect& rect) const {
    // The inverse of ToWindow for rectangles; the frame moves the corner and leaves width and
    // height as they are.
    const CInsets frame = GetFrameInsets();
    const int32_t left = rect.x - frame.left;
    const int32_t top = rect.y - frame.top;
    return {left, top, left + rect.width, top + rect.height};
  }

  template <class Listener, class Call>
  static void FireTo(const sgutil::TCollection<Listener>& listeners, Call call) {
    // Holds the callable by reference, which is enough because the functor exists only for the one
    // Fire call below.
    class Firer : public sgutil::TCollection<Listener>::Functor {
     public:
      explicit Firer(Call& c) : m_call(c) {}
      void operator()(Listener* listener) const override { m_call(listener); }

     private:
      Call& m_call;
    };
    listeners.Fire(Firer(call));
  }
  void FireButton(void (IMouseButtonListener::*event)(int32_t, const CPoint&), int32_t modifiers,
                  const CPoint& point) {
    // A copy, so that all listeners get the same point even when one of them changes the object
    // the caller referred to.
    const CPoint copied = point;
    FireTo(m_buttonListeners,
           [&](IMouseButtonListener* each) { (each->*event)(modifiers, copied); });
  }

  sgutil::TCollection<IWindowListener> m_windowListeners;
  sgutil::TCollection<IMouseButtonListener> m_buttonListeners;
  sgutil::TCollection<IMouseMotionListener> m_motionListeners;
  sgutil::TCollection<IPaintListener> m_paintListeners;
  sgutil::TCollection<IKeyListener> m_keyListeners;
  // Null whenever the window is not hooked; OnDestroy, Forget and CheckHWND rely on that.
  platform::WindowProcedure m_previousProcedure = nullptr;
  // In client coordinates, and empty unless both bars are shown at the last layout.
  CRect m_corner;
  platform::WindowHandle m_parent = platform::kNoWindow;
  // Whether the last event reported was an entry; it pairs each MouseEntered with one MouseExited.
  bool m_mouseInside = false;
  // These flags decide the insets, so they must change together with the bars' controls, as
  // EnableBar does.
  bool m_verticalShown = false;
  bool m_horizontalShown = false;
  sgutil::TMngPointer<ICaret> m_caret;
  bool m_caretShown = false;
  // Kept between paints and replaced when size, resolution or, if checked, the mirrored layout
  // differs.
  sgutil::TMngPointer<IImage> m_backBuffer;
  bool m_backBufferMirrored = false;
  uint32_t m_backBufferResolution = 0;
  // Not owned; the listener has to be removed before it goes.
  IContextMenuListener* m_contextMenuListener = nullptr;
  // The arrow until SetCursor is called, during which time m_cursor is still empty.
  platform::CursorHandle m_cursorHandle = s_classData().defaultCursor;
  ScrollBar m_verticalBar;
  ScrollBar m_horizontalBar;
  sgutil::TMngPointer<ICursor> m_cursor;
  bool m_rightToLeft = false;
  bool m_attached = false;
};

}  // namespace sggui::win32
