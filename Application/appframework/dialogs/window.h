#pragma once
// CWindow: a top-level window of the workbench with a return code, a
// contents composite and a layout. Open creates the native window (Create)
// when there is none and shows it; Close destroys it, and a later Open
// makes a new one. The destructor closes what is still open.
// User-interface thread only.

#include <cstdint>

#include "appframework/nativewindow/layout.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/widgets/ishellprovider.h"
#include "sggui/rect.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class CWindow : public IShellProvider {
 public:
  // The parent shell is not owned and may be kNoWindow.
  explicit CWindow(platform::WindowHandle parentShell);
  ~CWindow() override;
  CWindow(const CWindow&) = delete;
  CWindow& operator=(const CWindow&) = delete;

  // The window's own native window; kNoWindow before Create and after Close.
  platform::WindowHandle GetShell() const override { return m_shell; }
  // Destroys the native window: true.
  virtual bool Close();
  virtual int32_t GetReturnCode() const { return m_returnCode; }
  // Creates the window when needed and shows it: 0. With block on open the
  // return code at once, nothing shown and no loop run.
  virtual int32_t Open();
  virtual void SetBlockOnOpen(bool block) { m_blockOnOpen = block; }
  // Called once the native window exists; nothing by default.
  virtual void ConfigureShell(platform::WindowHandle newShell);
  // Builds the native window and its contents: a bare composite shell.
  // sgutil::CException when the window is refused.
  virtual void Create();
  // Gives the parent the window's layout and makes the contents composite
  // in it, with a horizontal fill layout.
  virtual ext::win32::CWin32Composite* CreateContents(ext::win32::CWin32Composite& parent);
  virtual ext::win32::CWin32Composite* GetContents() const { return m_contents.Get(); }
  // Made on the first call: a horizontal fill layout.
  virtual sgutil::TMngPointer<CLayout> GetLayout();
  // Centred over the parent shell, one third down; (0, 0) without one.
  virtual sggui::CPoint GetInitialLocation(const sggui::CSize& initialSize);
  // The size of the shell's window rectangle.
  virtual sggui::CSize GetInitialSize();
  virtual platform::WindowHandle GetParentShell() const { return m_parentShell; }
  virtual void SetParentShell(platform::WindowHandle parent) { m_parentShell = parent; }
  virtual uint32_t GetShellStyle() const { return m_shellStyle; }
  virtual void SetShellStyle(uint32_t style) { m_shellStyle = style; }
  // Return code 1, then Close.
  virtual void HandleShellCloseEvent();
  // Moves the shell to its initial location and size.
  virtual void InitializeBounds();
  virtual void SetReturnCode(int32_t code) { m_returnCode = code; }

 protected:
  void SetShell(platform::WindowHandle shell) { m_shell = shell; }
  // Releases the contents composite (its window goes with it).
  void ReleaseContents() { m_contents.Release(); }

 private:
  platform::WindowHandle m_parentShell;
  platform::WindowHandle m_shell = platform::kNoWindow;
  uint32_t m_shellStyle = 0x49F;
  bool m_blockOnOpen = false;
  int32_t m_returnCode = 0;
  sgutil::TMngPointer<ext::win32::CWin32Composite> m_shellComposite;
  sgutil::TMngPointer<ext::win32::CWin32Composite> m_contents;
  sgutil::TMngPointer<CLayout> m_layout;
};

}  // namespace appframework
