/*
 * Stacks child windows as horizontal bands from top to bottom, or lets a single window fill the
 * client area. m_fill picks the mode: AddBar sets it and InsertBand clears it. Changes to the band
 * list and size messages end in PlaceBands, which moves the windows using the heights stored in
 * m_bands. OnPaint walks the same list and adds up the same heights, so a change to the stacking
 * in one must be made in the other. Create has to succeed first, since a band must already be a
 * child of this control.
 */
#include "sgctls/controls/rebar.h"

#include <algorithm>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/sgtoolbar.h"

namespace sgctls::controls {

namespace {

// The height a band's window asks for: a tool bar's fixed layout, else
// the height it has.
int32_t ReBarBandHeight(platform::WindowHandle window) {
  // A null or different control fails the cast and falls through to the window's present height.
  if (auto* toolBar = dynamic_cast<CSGToolBar*>(CControl::FromHandle(window)); toolBar != nullptr) {
    return toolBar->CalcFixedLayout(false, true).cy;
  }
  platform::Rect rect;
  platform::GetWindowRect(window, rect);
  return rect.bottom - rect.top;
}

}  // namespace

bool CReBar::Create(platform::WindowHandle parent, uint32_t style, uint32_t barStyle, int32_t id) {
  m_barStyle = barStyle;
  return CreateControl(0, style | platform::kWsChild, {0, 0, 0, 0}, parent, id);
}

bool CReBar::AddBar(platform::WindowHandle band) {
  if (GetHandle() == platform::kNoWindow || !platform::IsWindow(band) ||
      platform::GetParent(band) != GetHandle()) {
    return false;
  }
  // Replaces all earlier bands. The height of 0 plays no part in placing, as fill mode takes the
  // size from the client area.
  m_bands.assign(1, SBand{band, kRbbsNoGripper, 0});
  m_fill = true;
  PlaceBands();
  return true;
}

bool CReBar::InsertBand(platform::WindowHandle band, uint32_t bandStyle) {
  if (GetHandle() == platform::kNoWindow || !platform::IsWindow(band) ||
      platform::GetParent(band) != GetHandle()) {
    return false;
  }
  // A window may be a band only once; a second record would move it twice and count its height
  // twice.
  if (std::any_of(m_bands.begin(), m_bands.end(),
                  [&](const SBand& each) { return each.window == band; })) {
    return false;
  }
  m_fill = false;
  m_bands.push_back({band, bandStyle, ReBarBandHeight(band)});
  PlaceBands();
  Invalidate();
  return true;
}

bool CReBar::DeleteBand(int32_t index) {
  if (index < 0 || index >= GetBandCount()) return false;
  // Later bands move down one index, so positions a caller has kept go stale. The window itself is
  // not destroyed or hidden here.
  m_bands.erase(m_bands.begin() + index);
  PlaceBands();
  Invalidate();
  return true;
}

bool CReBar::ShowBand(int32_t index, bool show) {
  if (index < 0 || index >= GetBandCount()) return false;
  SBand& band = m_bands[static_cast<size_t>(index)];
  band.hidden = !show;
  // Measured again on showing, because the window's height may have changed since it was last
  // stored.
  if (show && platform::IsWindow(band.window)) band.height = ReBarBandHeight(band.window);
  if (platform::IsWindow(band.window))
    platform::ShowWindow(band.window, show ? platform::kSwShow : platform::kSwHide);
  PlaceBands();
  Invalidate();
  return true;
}

bool CReBar::IsBandShown(int32_t index) const {
  return index >= 0 && index < GetBandCount() && !m_bands[static_cast<size_t>(index)].hidden;
}

platform::WindowHandle CReBar::GetBandWindow(int32_t index) const {
  return index < 0 || index >= GetBandCount() ? platform::kNoWindow
                                              : m_bands[static_cast<size_t>(index)].window;
}

uint32_t CReBar::GetBandStyle(int32_t index) const {
  return index < 0 || index >= GetBandCount() ? 0 : m_bands[static_cast<size_t>(index)].style;
}

int32_t CReBar::GetIdealHeight() const {
  int32_t height = 0;
  // Heights of 26, 30 (hidden) and 22 give 48, plus the border.
  for (const SBand& band : m_bands) height += band.hidden ? 0 : band.height;
  return height + BorderHeight();
}

void CReBar::PlaceBands() {
  if (m_bands.empty()) return;
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  if (m_fill) {
    // Clamped below, since a client area shorter than the border would give a negative height.
    const int32_t bottom = client.bottom - BorderHeight();
    platform::MoveWindow(m_bands.front().window, 0, 0, client.right, bottom > 0 ? bottom : 0, true);
    return;
  }
  int32_t top = 0;
  for (const SBand& band : m_bands) {
    if (band.hidden || !platform::IsWindow(band.window)) continue;
    const int32_t left = (band.style & kRbbsNoGripper) != 0 ? 0 : kGripperWidth;
    platform::MoveWindow(band.window, left, top, std::max(client.right - left, 0), band.height,
                         true);
    top += band.height;
  }
}

platform::LResult CReBar::WindowProc(uint32_t message, platform::WParam wParam,
                                     platform::LParam lParam) {
  // Bands report to this control as their parent; their messages go on to its own parent, whose
  // answer is returned.
  if (message == platform::kWmCommand || message == platform::kWmNotify) {
    return platform::SendMessage(GetParentWindow(), message, wParam, lParam);
  }
  return CControl::WindowProc(message, wParam, lParam);
}

void CReBar::OnSize(int32_t /*width*/, int32_t /*height*/) { PlaceBands(); }

void CReBar::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  FillSolid(context, client, GetControlColor(kColorBtnFace));
  if (!m_fill) {
    int32_t top = 0;
    for (const SBand& band : m_bands) {
      if (band.hidden) continue;
      // A gripper: two raised lines before the band.
      if ((band.style & kRbbsNoGripper) == 0 && band.height > 4) {
        // A band at top 30 with height 26 gets a line from 32 to 54; a height of 4 would leave
        // nothing to draw.
        const platform::Rect line{2, top + 2, 5, top + band.height - 2};
        DrawEdge(context, line, false);
      }
      top += band.height;
    }
  }
  if ((m_barStyle & kCbrsBorderBottom) != 0 && client.bottom > 0) {
    FillSolid(context, {client.left, client.bottom - 1, client.right, client.bottom},
              GetControlColor(kColorBtnShadow));
  }
}

}  // namespace sgctls::controls
