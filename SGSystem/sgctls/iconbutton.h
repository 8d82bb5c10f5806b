#pragma once
// CSGIconButton: a push button that shows a picture instead of text, lights
// up under the mouse, and may carry a drop-down part at its right end (a
// separator and a small arrow) whose click asks the parent to open a menu:
// WM_NOTIFY with code kIconButtonDropDown. Up and Down on the focused button
// ask the same.

#include <cstdint>

#include "platform/graphics/image.h"
#include "sgctls/controls/simplecontrols.h"

namespace sgctls {

inline constexpr int32_t kIconButtonDropDown = 2050;

class CSGIconButton : public controls::CButton {
 public:
  explicit CSGIconButton(bool hasDropDown = false) : m_hasDropDown(hasDropDown) {}

  bool Create(platform::WindowHandle parent, int32_t id, const platform::Rect& rect);
  // The pictures are drawn at width × height; answers the button's
  // preferred size.
  platform::Point SetIcon(platform::Image icon, int32_t width, int32_t height);
  platform::Point SetIcons(platform::Image icon, platform::Image disabledIcon, int32_t width,
                           int32_t height);
  bool IsHot() const { return m_hot; }

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  bool OnKeyDown(int32_t key) override;
  void OnSetFocus() override;
  void OnKillFocus() override;

 private:
  void SendDropDown();
  void SetHot(bool hot);

  platform::Image m_icon;
  platform::Image m_disabledIcon;
  int32_t m_iconWidth = 0;
  int32_t m_iconHeight = 0;
  bool m_hot = false;
  bool m_focused = false;
  bool m_hasDropDown = false;
};

}  // namespace sgctls
