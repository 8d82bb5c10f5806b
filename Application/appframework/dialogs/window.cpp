/*
 * Runs the life of a native top-level window, which is built on demand, shown, destroyed and
 * possibly built again. Open calls Create when there is no shell; Create makes the shell
 * composite, then goes through ConfigureShell, CreateContents and InitializeBounds, virtual steps
 * that a subclass can replace. The methods share m_shell, where kNoWindow means there is nothing
 * to destroy or place. Close drops both composites but keeps the layout, which the next Create
 * uses again.
 */
#include "appframework/dialogs/window.h"

#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"

namespace appframework {

CWindow::CWindow(platform::WindowHandle parentShell) : m_parentShell(parentShell) {}

CWindow::~CWindow() {
  // Closed here with this class's own steps: a subclass's Close is gone by now.
  CWindow::Close();
  m_layout.Release();
}

bool CWindow::Close() {
  if (m_shell == platform::kNoWindow) return true;
  // The composites go before the shell, while their windows still exist:
  // a handle of a destroyed window may already name another one.
  m_contents.Release();
  // Compared before the release, while the composite can still give its handle. The two differ
  // when SetShell stored another window, and that one has to be destroyed explicitly.
  const bool ownComposite = m_shellComposite != nullptr && m_shellComposite->GetHWND() == m_shell;
  m_shellComposite.Release();
  if (!ownComposite && platform::IsWindow(m_shell)) platform::DestroyWindow(m_shell);
  m_shell = platform::kNoWindow;
  return true;
}

int32_t CWindow::Open() {
  if (m_blockOnOpen) return m_returnCode;
  if (m_shell == platform::kNoWindow) Create();
  // Create is virtual and may end without a shell.
  if (m_shell == platform::kNoWindow) return 0;
  platform::ShowWindow(m_shell, platform::kSwShow);
  platform::UpdateWindow(m_shell);
  return 0;
}

void CWindow::ConfigureShell(platform::WindowHandle /*newShell*/) {}

void CWindow::Create() {
  m_shellComposite =
      sgutil::TMngPointer<ext::win32::CWin32Composite>(new ext::win32::CWin32Composite);
  m_shellComposite->Create(m_parentShell, sggui::CRect{}, false, false, platform::kWsPopup,
                           platform::kWsExControlParent, 0, false);
  // Stored before the steps below, because GetShell and GetInitialSize read it.
  m_shell = m_shellComposite->GetHWND();
  ConfigureShell(m_shell);
  CreateContents(*m_shellComposite);
  InitializeBounds();
}

ext::win32::CWin32Composite* CWindow::CreateContents(ext::win32::CWin32Composite& parent) {
  parent.SetLayout(GetLayout());
  m_contents = sgutil::TMngPointer<ext::win32::CWin32Composite>(new ext::win32::CWin32Composite);
  m_contents->Create(parent.GetHWND(), sggui::CRect{}, false, false,
                     platform::kWsChild | platform::kWsVisible | platform::kWsGroup,
                     platform::kWsExControlParent, 0, false);
  m_contents->SetLayout(sgutil::TMngPointer<CLayout>(new CFillLayout(kLayoutHorizontal)));
  // m_contents keeps the ownership; the caller's pointer is good only until Close or
  // ReleaseContents.
  return m_contents.Get();
}

sgutil::TMngPointer<CLayout> CWindow::GetLayout() {
  if (m_layout == nullptr)
    m_layout = sgutil::TMngPointer<CLayout>(new CFillLayout(kLayoutHorizontal));
  return m_layout;
}

sggui::CPoint CWindow::GetInitialLocation(const sggui::CSize& initialSize) {
  platform::Rect parent;
  if (m_parentShell == platform::kNoWindow || !platform::GetWindowRect(m_parentShell, parent)) {
    return {0, 0};
  }
  // For a parent from (100, 50) to (900, 650) and a size of 400 by 300, this gives x = 100 + 400 /
  // 2 = 300 and y = 50 + 300 / 3 = 150.
  return {parent.left + (parent.right - parent.left - initialSize.cx) / 2,
          parent.top + (parent.bottom - parent.top - initialSize.cy) / 3};
}

sggui::CSize CWindow::GetInitialSize() {
  platform::Rect bounds;
  if (m_shell == platform::kNoWindow || !platform::GetWindowRect(m_shell, bounds)) return {0, 0};
  return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

void CWindow::HandleShellCloseEvent() {
  // Set first, so that an overriding Close already reads 1.
  SetReturnCode(1);
  Close();
}

void CWindow::InitializeBounds() {
  const sggui::CSize size = GetInitialSize();
  const sggui::CPoint location = GetInitialLocation(size);
  if (m_shell != platform::kNoWindow) {
    platform::MoveWindow(m_shell, location.x, location.y, size.cx, size.cy, true);
  }
}

}  // namespace appframework
