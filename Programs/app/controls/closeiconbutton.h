#pragma once
// CCloseIconButton: the small close button of a find bar. It draws itself:
// as the close part of a tool tip where visual styles are on, else as a
// classic push button with its picture; it lights up while the pointer is
// over it (not while a press from elsewhere is dragged across it), shows
// the keyboard focus, and clicks on Enter while it has the focus. The click
// reaches the parent as the button's kBnClicked command. A style change
// (BM_SETSTYLE, as the dialog manager sends to make a button the default)
// keeps the button self-drawn and never makes it the default.
// User-interface thread only.

#include <cstdint>

#include "platform/graphics/devicecontext.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "sgctls/controls/simplecontrols.h"

class CCloseIconButton : public sgctls::controls::CButton {
 public:
  // The window style of a self-drawn button.
  static constexpr uint32_t kBsOwnerDraw = 0x0000000B;
  static constexpr uint32_t kBmSetStyle = 0x00F4;
  static constexpr uint32_t kBmClick = 0x00F5;
  // Item states of DrawItem.
  static constexpr uint32_t kOdsSelected = 0x0001;
  static constexpr uint32_t kOdsFocus = 0x0010;
  static constexpr uint32_t kOdsDefault = 0x0020;

  CCloseIconButton() = default;

  // Keeps the picture, drawn at width x height; answers the size the
  // button needs: 20 x 20, or where visual styles are on the extent the
  // tool tip's close part takes around the picture.
  platform::Point SetIcon(platform::Image icon, int32_t width, int32_t height);
  // Draws the button into the rectangle in the given item state.
  void DrawItem(platform::DeviceContext& context, const platform::Rect& rect, uint32_t state);

  bool IsHot() const { return m_hot; }
  bool HasFocusFlag() const { return m_focus; }

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  bool OnKeyDown(int32_t key) override;
  void OnSetFocus() override;
  void OnKillFocus() override;

 private:
  void SetHot(bool hot);

  platform::Image m_icon;
  int32_t m_iconWidth = 0;
  int32_t m_iconHeight = 0;
  bool m_hot = false;
  bool m_focus = false;
};
