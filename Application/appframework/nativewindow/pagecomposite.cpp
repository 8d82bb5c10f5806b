/*
 * Hosts the parts of a page in a child window and moves the keyboard focus among them. Window
 * messages go first to an optional hook, then to the base control, and size and focus changes are
 * passed on to a window listener. Painting is left to a paint listener, or is a plain fill while
 * there is none. Keys take a separate path: PreTranslateMessage finds the focused window and the
 * part that holds it, then hands arrows and Tab to their own navigation and turns Enter on a
 * button into a command.
 */
#include "appframework/nativewindow/pagecomposite.h"

#include <algorithm>
#include <vector>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sggui/nativewindow/windowutilities.h"

namespace appframework::internal::win32 {

namespace {

constexpr uint32_t kPageBorderStyle = 0x00800000;
// Only these two kinds of size message reach the window listener; a minimize does not, so a page
// is not laid out to an empty area.
constexpr platform::WParam kSizeRestored = 0;
constexpr platform::WParam kSizeMaximized = 2;
constexpr platform::LResult kDlgcWantArrows = 0x1;
constexpr platform::LResult kDlgcWantAllKeys = 0x4;
constexpr int32_t kPageVkReturn = 0x0D;

// The virtual keys 0x25 to 0x28 are Left, Up, Right and Down, in that order.
bool PageIsArrowKey(platform::WParam key) { return key >= 0x25 && key <= 0x28; }

bool PageIsTabStop(platform::WindowHandle window) {
  const auto style = static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlStyle));
  return (style & platform::kWsTabStop) != 0 && platform::IsWindowVisible(window) &&
         platform::IsWindowEnabled(window);
}

// The tab stops inside the window, in tab order (depth first, creation order).
void PageCollectTabStops(platform::WindowHandle window,
                         std::vector<platform::WindowHandle>& stops) {
  for (platform::WindowHandle child = platform::GetWindow(window, platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    // A hidden child is skipped together with everything below it.
    if (!platform::IsWindowVisible(child)) continue;
    if (PageIsTabStop(child)) stops.push_back(child);
    PageCollectTabStops(child, stops);
  }
}

}  // namespace

CMFCPageComposite::CMFCPageComposite() {
  // Registers this object by address, so the destructor has to take it out again.
  util::CEmbeddedAccessibilityPlatformUI::AddListener(this);
}

// The switch lives for the process; a composite goes with its window.
CMFCPageComposite::~CMFCPageComposite() {
  util::CEmbeddedAccessibilityPlatformUI::RemoveListener(this);
}

bool CMFCPageComposite::Create(platform::WindowHandle frame, const platform::Rect& rect,
                               uint32_t style, int32_t id) {
  // The border bit is masked out whatever the caller passes, and the child bit is set, since the
  // composite lives inside the frame.
  return CreateControl(0, (style & ~kPageBorderStyle) | platform::kWsChild, rect, frame, id);
}

platform::LResult CMFCPageComposite::WindowProc(uint32_t message, platform::WParam wParam,
                                                platform::LParam lParam) {
  if (m_messageHook != nullptr) {
    platform::LResult result = 0;
    // A hook that returns true ends the message here: neither the base control nor the listeners
    // see it.
    if (m_messageHook(m_hookData, GetHandle(), message, wParam, lParam, &result)) return result;
  }
  switch (message) {
    case platform::kWmEraseBkgnd:
      // Nonzero reports the background as erased; OnPaint covers it, which avoids a flash between
      // the two.
      return 1;
    case platform::kWmSize: {
      // The base control handles the size before the listener hears of it. The new client width is
      // in the low word and the height in the high word: 0x02580320 gives 800 by 600.
      const platform::LResult result = CControl::WindowProc(message, wParam, lParam);
      if ((wParam == kSizeRestored || wParam == kSizeMaximized) && m_windowListener != nullptr) {
        m_windowListener->Size(
            {static_cast<int32_t>(lParam & 0xFFFF), static_cast<int32_t>((lParam >> 16) & 0xFFFF)});
      }
      return result;
    }
    case platform::kWmSetFocus: {
      const platform::LResult result = CControl::WindowProc(message, wParam, lParam);
      if (m_windowListener != nullptr) m_windowListener->GainedFocus();
      return result;
    }
    default:
      return CControl::WindowProc(message, wParam, lParam);
  }
}

void CMFCPageComposite::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  if (m_paintListener == nullptr) {
    sgctls::controls::FillSolid(context, client,
                                sgctls::controls::GetControlColor(sgctls::controls::kColorWindow));
    return;
  }
  sggui::win32::CWin32Graphics graphics(&context);
  m_paintListener->Paint(graphics);
}

// Climbs the parent chain to the direct child of the composite that contains the window. With an
// edit field inside a panel inside a part, the answer is the part. The composite itself, or a
// window outside it, gives kNoWindow.
platform::WindowHandle CMFCPageComposite::PartWindowOf(platform::WindowHandle window) const {
  if (window == platform::kNoWindow || window == GetHandle()) return platform::kNoWindow;
  for (platform::WindowHandle each = window; each != platform::kNoWindow;) {
    const platform::WindowHandle parent = platform::GetParent(each);
    if (parent == GetHandle()) return each;
    each = parent;
  }
  return platform::kNoWindow;
}

// True means that the key has been used up here; false leaves it to normal handling.
bool CMFCPageComposite::PreTranslateMessage(const platform::Message& message) {
  if (message.message != platform::kWmKeyDown && message.message != platform::kWmKeyUp)
    return false;
  const platform::WindowHandle focus = platform::GetFocus();
  const platform::WindowHandle part = PartWindowOf(focus);
  if (PageIsArrowKey(message.wParam)) return NavigateArrow(message, focus, part);
  if (message.wParam == static_cast<platform::WParam>(platform::kVkTab))
    return NavigateTab(message, focus, part);
  if (message.wParam == static_cast<platform::WParam>(kPageVkReturn) &&
      message.message == platform::kWmKeyDown && focus != platform::kNoWindow &&
      platform::GetClassName(focus) == u"Button") {
    const auto id = static_cast<int32_t>(platform::GetWindowLongPtr(focus, platform::kGwlpId));
    // The id is cut to 16 bits so that the high word, the notification code, stays 0, which means
    // a click. An id of -1 is thus sent as 0xFFFF.
    platform::SendMessage(platform::GetParent(focus), platform::kWmCommand,
                          static_cast<platform::WParam>(static_cast<uint32_t>(id) & 0xFFFF),
                          static_cast<platform::LParam>(focus));
    return true;
  }
  return false;
}

bool CMFCPageComposite::NavigateArrow(const platform::Message& message,
                                      platform::WindowHandle focus, platform::WindowHandle part) {
  if (focus == platform::kNoWindow) return false;
  // Asks the focused control whether it uses this key itself, as an edit field does to move its
  // caret; such a control keeps its arrows.
  const platform::LResult code =
      platform::SendMessage(focus, platform::kWmGetDlgCode, message.wParam, 0);
  if ((code & (kDlgcWantArrows | kDlgcWantAllKeys)) != 0) return false;
  if (message.message != platform::kWmKeyDown || part == platform::kNoWindow) return false;
  const bool shift = (platform::GetKeyState(platform::kVkShift) & 0x8000) != 0;
  // Only Right and Down without Shift go forward; Left, Up and any shifted arrow go back.
  const bool forward = !shift && (message.wParam == 0x27 || message.wParam == 0x28);
  const platform::WindowHandle next = forward ? sggui::win32::GetNextGroupItem(part, focus)
                                              : sggui::win32::GetPrevGroupItem(part, focus);
  if (next == platform::kNoWindow || next == focus) return false;
  platform::SetFocus(next);
  return true;
}

bool CMFCPageComposite::NavigateTab(const platform::Message& message, platform::WindowHandle focus,
                                    platform::WindowHandle part) {
  if (focus == platform::kNoWindow || focus == GetHandle()) return true;
  // A focus outside the composite (another bar of the frame, a modeless
  // window) keeps its Tab.
  if (part == platform::kNoWindow) return false;
  // The release of Tab is taken without moving, so one press moves the focus once.
  if (message.message != platform::kWmKeyDown) return true;
  std::vector<platform::WindowHandle> stops;
  // The part itself comes before its descendants in the order.
  if (PageIsTabStop(part)) stops.push_back(part);
  PageCollectTabStops(part, stops);
  if (stops.empty()) return true;
  const bool backward = (platform::GetKeyState(platform::kVkShift) & 0x8000) != 0;
  const auto at = std::find(stops.begin(), stops.end(), focus);
  // A focus that is not among the stops falls through to the step between parts.
  if (at != stops.end()) {
    if (backward && at != stops.begin()) {
      platform::SetFocus(*(at - 1));
      return true;
    }
    if (!backward && at + 1 != stops.end()) {
      platform::SetFocus(*(at + 1));
      return true;
    }
  }
  // At the part's end: on to the next part, or round within this one.
  const bool moved = m_activation != nullptr && (backward ? m_activation->ActivatePreviousPart()
                                                          : m_activation->ActivateNextPart());
  // Reached when no other part was activated. With stops A, B, C, Tab on C returns to A and
  // Shift+Tab on A goes to C.
  if (!moved) platform::SetFocus(backward ? stops.back() : stops.front());
  return true;
}

// Calls the hook directly, without a window message. Only whether the hook took the command is
// reported; its result value is dropped, and without a hook the answer is false.
bool CMFCPageComposite::OfferCommand(platform::WParam wParam, platform::LParam lParam) {
  platform::LResult result = 0;
  return m_messageHook != nullptr &&
         m_messageHook(m_hookData, GetHandle(), platform::kWmCommand, wParam, lParam, &result);
}

}  // namespace appframework::internal::win32
