/*
 * Fills the whole window with one colour and lets a window region cut out its middle, so that just
 * the border shows. Create makes the window, sends it a size message that shapes the region, then
 * applies colour and opacity. Both values are shared variables, as the static window procedure has
 * no object to ask. A setter refreshes its own window alone, so another box takes a new colour at
 * its next paint and a new opacity at its next SetTransparency.
 */
#include "sgctls/accessibility/transparentbox.h"

#include <algorithm>
#include <atomic>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/accessibility/internal/windowclass.h"

namespace sgctls::accessibility {
namespace {

constexpr char16_t kTransparentBoxWindowClass[] = u"TransparentBox";
// No activation, layered, tool window, transparent to the mouse, topmost.
constexpr uint32_t kTransparentBoxBoxExStyle = 0x080800A8;

std::atomic<platform::ColorRef> g_color{0x0000FF};  // red
std::atomic<int32_t> g_transparency{50};

}  // namespace

CTransparentBox::~CTransparentBox() { Destroy(); }

// Calling this again replaces the window, as the old one is destroyed first. On failure no window
// is held, and the shared colour and transparency stay as they were.
bool CTransparentBox::Create(platform::ColorRef color, int32_t transparency, int32_t, int32_t x,
                             int32_t y, int32_t width, int32_t height, platform::WindowHandle,
                             int32_t) {
  Destroy();
  platform::WindowClass windowClass;
  windowClass.procedure = &CTransparentBox::WindowProcedure;
  windowClass.windowExtraBytes = 4;
  windowClass.className = kTransparentBoxWindowClass;
  if (!internal::RegisterClassOnce(windowClass)) return false;
  m_window = platform::CreateWindowEx(kTransparentBoxBoxExStyle, kTransparentBoxWindowClass, u"",
                                      platform::kWsPopup, x, y, width, height, platform::kNoWindow,
                                      0, 0, nullptr);
  if (m_window == platform::kNoWindow) return false;
  // The frame follows the size from the first one on.
  platform::SendMessage(m_window, platform::kWmSize, 0,
                        static_cast<platform::LParam>((uint32_t(height) << 16) | uint16_t(width)));
  SetColor(color);
  SetTransparency(transparency);
  return true;
}

void CTransparentBox::SetColor(platform::ColorRef color) {
  g_color = color;
  if (m_window == platform::kNoWindow) return;
  platform::InvalidateRect(m_window, nullptr, true);
  platform::UpdateWindow(m_window);
}

// A higher percent makes the box more solid, despite the name: 0 is invisible and 100 opaque.
void CTransparentBox::SetTransparency(int32_t percent) {
  g_transparency = std::clamp(percent, 0, 100);
  if (m_window != platform::kNoWindow) {
    platform::SetWindowOpacity(m_window, AlphaOfPercent(g_transparency));
  }
}

void CTransparentBox::Destroy() {
  if (m_window == platform::kNoWindow) return;
  platform::DestroyWindow(m_window);
  m_window = platform::kNoWindow;
}

platform::ColorRef CTransparentBox::GetColor() { return g_color; }
int32_t CTransparentBox::GetTransparency() { return g_transparency; }

// Multiplying before dividing keeps the fine steps: 30 gives 7650 / 100 = 76, where 30 / 100 first
// would give 0.
uint8_t CTransparentBox::AlphaOfPercent(int32_t percent) {
  return static_cast<uint8_t>(std::clamp(percent, 0, 100) * 255 / 100);
}

platform::LResult CTransparentBox::WindowProcedure(platform::WindowHandle window, uint32_t message,
                                                   platform::WParam wParam,
                                                   platform::LParam lParam) {
  if (message == platform::kWmSize) {
    platform::Rect client;
    platform::GetClientRect(window, client);
    // The hole is the client area less 15 pixels on each side: a box of 100 by 40 gets a hole from
    // (15, 15) to (85, 25). At 30 pixels or less in either direction there is no hole, and the
    // whole box is shown.
    const platform::Rect inner{client.left + kFrameWidth, client.top + kFrameWidth,
                               client.right - kFrameWidth, client.bottom - kFrameWidth};
    const platform::Region frame =
        inner.left < inner.right && inner.top < inner.bottom
            ? platform::Region::Combine(platform::Region(client), platform::Region(inner),
                                        platform::Region::kDiff)
            : platform::Region(client);
    if (!frame.IsEmpty()) platform::SetWindowRgn(window, &frame, true);
  } else if (message == platform::kWmPaint) {
    platform::PaintStruct paint;
    if (platform::DeviceContext* context = platform::BeginPaint(window, paint)) {
      platform::Rect client;
      platform::GetClientRect(window, client);
      context->FillRect(client, platform::Brush{platform::kBsSolid, g_color.load()});
      platform::EndPaint(window, paint);
    }
    return 0;
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace sgctls::accessibility
