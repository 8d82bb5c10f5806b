#pragma once
// CShell: the top-level frame of a workbench window. It tells one shell
// listener when it becomes the active window or stops being it, and one
// window listener of its size changes. Listeners are not owned; the remove
// operations ignore their argument and clear the field. The frame's
// extended style gets the default locale's right-to-left bits. User-
// interface thread only.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/graphics/geometry.h"
#include "sgctls/controls/control.h"

namespace sggui {
class IWindowListener;
}

namespace appframework {

class IShellListener;

// A further listener a shell keeps for its users; the shell never calls it.
class IShellExtraListener {
 public:
  virtual ~IShellExtraListener() = default;
};

class CShell : public sgctls::controls::CControl {
 public:
  CShell() = default;
  ~CShell() override;

  // Creates the frame (owned by owner, which may be kNoWindow); false when
  // it exists already or the window is refused.
  bool Create(std::u16string_view title, uint32_t style, const platform::Rect& rect,
              platform::WindowHandle owner, uint32_t exStyle = 0);

  virtual void SetExtraListener(IShellExtraListener* listener);
  virtual void RemoveExtraListener(IShellExtraListener* listener);
  virtual void SetShellListener(IShellListener* listener);
  virtual void RemoveShellListener(IShellListener* listener);
  virtual void SetWindowListener(sggui::IWindowListener* listener);
  virtual void RemoveWindowListener(sggui::IWindowListener* listener);
  // Shown as an icon.
  virtual bool IsMinimized() const;
  // Covering the whole work area, where a maximised frame lies.
  virtual bool IsMaximized() const;

  IShellExtraListener* GetExtraListener() const { return m_extraListener; }
  IShellListener* GetShellListener() const { return m_shellListener; }
  sggui::IWindowListener* GetWindowListener() const { return m_windowListener; }

 protected:
  // False once the shell is destroyed. A listener, a runnable or an action
  // may destroy a shell (one that deletes itself with its window) while
  // the shell is handling a message; the handling checks this before it
  // touches the shell again.
  std::shared_ptr<const bool> GetAliveFlag() const { return m_alive; }

  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  IShellExtraListener* m_extraListener = nullptr;
  IShellListener* m_shellListener = nullptr;
  sggui::IWindowListener* m_windowListener = nullptr;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace appframework
