#pragma once
// CWin32Caret: the platform caret behind ICaret. It is made on the window
// the first time it is placed or shown; positions are in window coordinates
// (client coordinates plus the window's frame insets). The destructor
// leaves a platform caret alone: the window's focus handling destroys it.

#include <cstdint>

#include "platform/windows/message.h"
#include "sggui/icaret.h"

namespace sggui::win32 {

class CWin32Caret : public ICaret {
 public:
  CWin32Caret(int32_t width, int32_t height, bool grey);

  // Makes the platform caret on the window unless it was made already.
  void CreateOnWindow(IWindow& window);
  // When the platform refuses the position (its caret went to another
  // window), the caret is made again and placed once more.
  void SetPosition(IWindow& window, int32_t x, int32_t y) override;
  void Show(IWindow& window) override;
  void Hide(IWindow& window) override;
  void Destroy() override;
  void Paint(IGraphics&) override {}
  int32_t GetWidth() const override { return m_width; }
  int32_t GetHeight() const override { return m_height; }
  // The platform caret's position in client coordinates.
  int32_t GetX() const override;
  int32_t GetY() const override;
  bool IsVisible() const override { return m_shown; }

 private:
  platform::WindowHandle m_window = platform::kNoWindow;
  int32_t m_width;
  int32_t m_height;
  bool m_grey;
  bool m_shown = false;
};

}  // namespace sggui::win32
