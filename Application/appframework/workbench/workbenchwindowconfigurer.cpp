/*
 * Makes the bars and page area of one workbench window, and reads or changes its title through the
 * native shell. The bars come from the managers held by the window's action-bar configurer; a
 * missing manager gives an empty result, while a page composite that cannot be made throws. The
 * show flags are not consulted here, so a caller checks them before asking for a bar. The shell
 * must exist before the menu bar, page composite or title can be handled.
 */
#include "appframework/workbench/workbenchwindowconfigurer.h"

#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/framelayout.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/mfcworkbenchwindowshell.h"
#include "appframework/nativewindow/pagecomposite.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/perspectives/perspectivedescriptor.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/workbenchwindow.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"

namespace appframework::internal {

CWorkbenchWindowConfigurer::CWorkbenchWindowConfigurer(
    CWorkbenchWindow* window, const sgutil::TMngPointer<IWorkbenchConfigurer>& workbench)
    : m_window(window), m_workbenchConfigurer(workbench) {}

sgctls::controls::CReBar* CWorkbenchWindowConfigurer::CreateCoolBarControl(
    platform::WindowHandle parent) {
  // The configurer itself may be missing as well as its cool bar; both cases answer null, meaning
  // no bar.
  const auto bars = m_window->GetActionBarConfigurer();
  if (bars == nullptr || bars->GetCoolBar() == nullptr) return nullptr;
  return bars->GetCoolBar()->CreateControl(parent);
}

platform::MenuHandle CWorkbenchWindowConfigurer::CreateMenuBar() {
  const auto bars = m_window->GetActionBarConfigurer();
  ext::win32::CWin32Shell* shell = m_window->GetShell();
  // The menu bar is made for the shell's handle, so without a shell there is no menu even when a
  // manager exists.
  if (bars == nullptr || bars->GetMenuBar() == nullptr || shell == nullptr)
    return platform::kNoMenu;
  return bars->GetMenuBar()->CreateMenuBar(shell->GetHandle());
}

internal::win32::CMFCPageComposite* CWorkbenchWindowConfigurer::CreatePageComposite(
    ext::win32::CWin32Shell* shell) {
  CMFCWorkbenchWindowShell* frame = m_window->GetWindowShell();
  // The composite is part of the frame shell and only gets its native window here, so the caller
  // must not delete the pointer returned.
  win32::CMFCPageComposite* composite = frame != nullptr ? &frame->GetPageComposite() : nullptr;
  platform::Rect client{};
  // The order of the tests matters: each guards the next, and GetClientRect fills the rectangle
  // that Create then uses.
  if (composite == nullptr || shell == nullptr ||
      !platform::GetClientRect(shell->GetHandle(), client) ||
      !composite->Create(shell->GetHandle(), client,
                         platform::kWsChild | platform::kWsVisible | 0x00800000,
                         win32::kPageCompositeId)) {
    SG_THROW(sgutil::CException);
  }
  composite->SetBounds(sggui::CRect(0, 4, 4, 4));
  return composite;
}

sgctls::controls::CStatusBar* CWorkbenchWindowConfigurer::CreateStatusLineControl(
    platform::WindowHandle parent) {
  const auto bars = m_window->GetActionBarConfigurer();
  if (bars == nullptr || bars->GetStatusLine() == nullptr) return nullptr;
  // The plain pointer holds no reference to the control, so the caller does not own it.
  return bars->GetStatusLine()->CreateControl(parent, 0).Get();
}

sgutil::TMngPointer<IActionBarConfigurer> CWorkbenchWindowConfigurer::GetActionBarConfigurer() {
  return sgutil::TMngPointer<IActionBarConfigurer>(m_window->GetActionBarConfigurer());
}

IWorkbenchWindow* CWorkbenchWindowConfigurer::GetWindow() { return m_window; }

std::u16string CWorkbenchWindowConfigurer::GetTitle() {
  ext::win32::CWin32Shell* shell = m_window->GetShell();
  // The title is read from the native window each time; no copy is kept, and without a shell it is
  // empty.
  return shell != nullptr ? platform::GetWindowText(shell->GetHandle()) : std::u16string();
}

void CWorkbenchWindowConfigurer::SetTitle(const std::u16string& title) {
  ext::win32::CWin32Shell* shell = m_window->GetShell();
  // A title set before the shell exists is dropped, not remembered for later.
  if (shell != nullptr) platform::SetWindowText(shell->GetHandle(), title);
}

sgutil::TMngPointer<IStatus> CWorkbenchWindowConfigurer::SaveState() {
  // The status below is the same whatever happens while saving, so it cannot be used to detect a
  // failure.
  m_window->SaveWindowState(m_workbenchConfigurer);
  return sgutil::TMngPointer<IStatus>(new CStatus(0));
}

}  // namespace appframework::internal
