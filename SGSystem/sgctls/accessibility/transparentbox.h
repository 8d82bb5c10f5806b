#pragma once
// CTransparentBox: a borderless pop-up drawn as a coloured, half-transparent
// square frame, which the screen reader moves around the text caret. The
// frame's colour, its opacity and width are shared by every box; a box made
// hidden is moved, shown and hidden through its window handle.

#include <cstdint>

#include "platform/graphics/devicecontext.h"
#include "platform/windows/message.h"

namespace sgctls::accessibility {

class CTransparentBox {
 public:
  CTransparentBox() = default;
  virtual ~CTransparentBox();
  CTransparentBox(const CTransparentBox&) = delete;
  CTransparentBox& operator=(const CTransparentBox&) = delete;

  // Makes the hidden window at the position and size (screen coordinates;
  // the parent is not used: the box stands above every window), then sets
  // the colour and the transparency. False when the window cannot be made.
  bool Create(platform::ColorRef color, int32_t transparency, int32_t unused, int32_t x, int32_t y,
              int32_t width, int32_t height, platform::WindowHandle parent, int32_t unusedToo);
  // The frame colour of every box; this box repaints at once.
  void SetColor(platform::ColorRef color);
  // The opacity of every box from now on, in percent (clamped to 0..100),
  // applied to this box.
  void SetTransparency(int32_t percent);
  void Destroy();
  platform::WindowHandle GetSafeHwnd() const { return m_window; }

  static platform::ColorRef GetColor();
  static int32_t GetTransparency();
  // The window's opacity for a percent: 100 is 255, 50 is 127.
  static uint8_t AlphaOfPercent(int32_t percent);
  static constexpr int32_t kFrameWidth = 15;

 private:
  static platform::LResult WindowProcedure(platform::WindowHandle window, uint32_t message,
                                           platform::WParam wParam, platform::LParam lParam);

  platform::WindowHandle m_window = platform::kNoWindow;
};

}  // namespace sgctls::accessibility
