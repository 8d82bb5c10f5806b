#pragma once
// CWorkbenchWindowConfigurer: how the application's window advisor shapes
// one workbench window (which bars it shows, its initial size and title),
// makes the window's bars and page composite, and saves the window's
// placement. Made by the window before its advisor exists; it keeps the
// window by a raw pointer. User-interface thread only.

#include "appframework/workbench/iworkbenchwindowconfigurer.h"

namespace appframework::internal {

class CWorkbenchWindow;

class CWorkbenchWindowConfigurer : public IWorkbenchWindowConfigurer {
 public:
  CWorkbenchWindowConfigurer(CWorkbenchWindow* window,
                             const sgutil::TMngPointer<IWorkbenchConfigurer>& workbench);

  sgctls::controls::CReBar* CreateCoolBarControl(platform::WindowHandle parent) override;
  platform::MenuHandle CreateMenuBar() override;
  // A bordered child of the frame over its client area; throws
  // sgutil::CException when its window cannot be made.
  internal::win32::CMFCPageComposite* CreatePageComposite(ext::win32::CWin32Shell* shell) override;
  sgctls::controls::CStatusBar* CreateStatusLineControl(platform::WindowHandle parent) override;
  sgutil::TMngPointer<IActionBarConfigurer> GetActionBarConfigurer() override;
  sggui::CPoint GetInitialSize() const override { return m_initialSize; }
  bool GetShowCoolBar() const override { return m_showCoolBar; }
  bool GetShowFastViewBars() const override { return m_showFastViewBars; }
  bool GetShowMenuBar() const override { return m_showMenuBar; }
  bool GetShowPerspectiveBar() const override { return m_showPerspectiveBar; }
  bool GetShowProgressIndicator() const override { return m_showProgressIndicator; }
  bool GetShowStatusLine() const override { return m_showStatusLine; }
  void SetInitialSize(const sggui::CPoint& size) override { m_initialSize = size; }
  void SetShowCoolBar(bool show) override { m_showCoolBar = show; }
  void SetShowFastViewBars(bool show) override { m_showFastViewBars = show; }
  void SetShowMenuBar(bool show) override { m_showMenuBar = show; }
  void SetShowPerspectiveBar(bool show) override { m_showPerspectiveBar = show; }
  void SetShowProgressIndicator(bool show) override { m_showProgressIndicator = show; }
  void SetShowStatusLine(bool show) override { m_showStatusLine = show; }
  IWorkbenchWindow* GetWindow() override;
  sgutil::TMngPointer<IWorkbenchConfigurer> GetWorkbenchConfigurer() override {
    return m_workbenchConfigurer;
  }
  std::u16string GetTitle() override;
  void SetTitle(const std::u16string& title) override;
  // The window's placement, as the window saves it when it closes; OK.
  sgutil::TMngPointer<IStatus> SaveState() override;

 private:
  sggui::CPoint m_initialSize{0, 0};
  CWorkbenchWindow* m_window;
  bool m_showCoolBar = true;
  bool m_showFastViewBars = true;
  bool m_showMenuBar = true;
  bool m_showPerspectiveBar = true;
  bool m_showProgressIndicator = false;
  bool m_showStatusLine = true;
  sgutil::TMngPointer<IWorkbenchConfigurer> m_workbenchConfigurer;
};

}  // namespace appframework::internal
