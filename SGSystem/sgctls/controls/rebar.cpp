#include "sgctls/controls/rebar.h"

#include "platform/messagequeue.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace sgctls::controls {

bool CReBar::Create(platform::WindowHandle parent, uint32_t style, uint32_t barStyle, int32_t id) {
  m_barStyle = barStyle;
  return CreateControl(0, style | platform::kWsChild, {0, 0, 0, 0}, parent, id);
}

bool CReBar::AddBar(platform::WindowHandle band) {
  if (GetHandle() == platform::kNoWindow || !platform::IsWindow(band) ||
      platform::GetParent(band) != GetHandle()) {
    return false;
  }
  m_band = band;
  PlaceBand();
  return true;
}

void CReBar::PlaceBand() {
  if (m_band == platform::kNoWindow) return;
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  const int32_t bottom = client.bottom - ((m_barStyle & kCbrsBorderBottom) != 0 ? 1 : 0);
  platform::MoveWindow(m_band, 0, 0, client.right, bottom > 0 ? bottom : 0, true);
}

platform::LResult CReBar::WindowProc(uint32_t message, platform::WParam wParam,
                                     platform::LParam lParam) {
  if (message == platform::kWmCommand || message == platform::kWmNotify) {
    return platform::SendMessage(GetParentWindow(), message, wParam, lParam);
  }
  return CControl::WindowProc(message, wParam, lParam);
}

void CReBar::OnSize(int32_t /*width*/, int32_t /*height*/) { PlaceBand(); }

void CReBar::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  FillSolid(context, client, GetControlColor(kColorBtnFace));
  if ((m_barStyle & kCbrsBorderBottom) != 0 && client.bottom > 0) {
    FillSolid(context, {client.left, client.bottom - 1, client.right, client.bottom},
              GetControlColor(kColorBtnShadow));
  }
}

}  // namespace sgctls::controls
