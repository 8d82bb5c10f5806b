#pragma once
// ICaret: a window's text caret, positions in window coordinates. Paint is
// a hook for carets the program draws itself; the platform caret ignores it.

#include <cstdint>

namespace sggui {

class IGraphics;
class IWindow;

class ICaret {
 public:
  virtual ~ICaret() = default;
  virtual void SetPosition(IWindow& window, int32_t x, int32_t y) = 0;
  virtual void Show(IWindow& window) = 0;
  virtual void Hide(IWindow& window) = 0;
  virtual void Destroy() = 0;
  virtual void Paint(IGraphics& graphics) = 0;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual int32_t GetX() const = 0;
  virtual int32_t GetY() const = 0;
  virtual bool IsVisible() const = 0;

 protected:
  ICaret() = default;
};

}  // namespace sggui
