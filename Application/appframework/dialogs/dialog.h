#pragma once
// CDialog: a modeless dialog built from composites: a dialog window whose
// client composite holds the contents, a dialog area above a button bar.
// Create makes the window hidden, 280 × 160 dialog units of the dialog font,
// placed by GetInitialLocation; Open shows it. A window or button that
// cannot be made throws sgutil::CException (source dialog), and nothing is
// shown. User-interface thread only.

#include <cstdint>
#include <string>

#include "appframework/dialogs/window.h"
#include "sgctls/controls/dialog.h"
#include "sgctls/controls/simplecontrols.h"

namespace appframework {

class CDialog;

// The dialog's native window. Keys that would end a template dialog are
// left alone, since the dialog's owner decides when it goes; a resize makes
// the client composite follow the client area.
class CDialogImpl : public sgctls::controls::CDialog {
 public:
  CDialogImpl(appframework::CDialog& owner, sgctls::controls::SDialogTemplate dialogTemplate);

 protected:
  void OnOK() override {}
  void OnCancel() override {}
  bool OnInitDialog() override { return false; }
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  appframework::CDialog& m_owner;
};

class CDialog : public CWindow {
 public:
  // The title every dialog of the class shows.
  static constexpr const char16_t* kTitle = u"Progress Information";
  static constexpr int32_t kWidthUnits = 280;
  static constexpr int32_t kHeightUnits = 160;

  explicit CDialog(platform::WindowHandle parentShell);
  ~CDialog() override;

  bool Close() override;
  void Create() override;
  ext::win32::CWin32Composite* CreateContents(ext::win32::CWin32Composite& parent) override;

  // A push button on the parent: control id 1001 for button id 0, 1002 for
  // any other. sgutil::CException when it cannot be made.
  virtual sgutil::TMngPointer<sgctls::controls::CButton> CreateButton(
      ext::win32::CWin32Composite& parent, int32_t id, const std::u16string& label,
      bool defaultButton);
  virtual ext::win32::CWin32Composite* CreateButtonBar(ext::win32::CWin32Composite& parent);
  // OK (id 0, default) and Cancel (id 1).
  virtual void CreateButtonsForButtonBar(ext::win32::CWin32Composite& parent);
  virtual ext::win32::CWin32Composite* CreateDialogArea(ext::win32::CWin32Composite& parent);
  virtual ext::win32::CWin32Composite* GetButtonBar() const { return m_buttonBar.Get(); }
  ext::win32::CWin32Composite* GetDialogArea() const { return m_dialogArea.Get(); }
  ext::win32::CWin32Composite* GetClientComposite() const { return m_clientComposite.Get(); }
  sgctls::controls::CButton* GetOkButton() const { return m_okButton.Get(); }
  sgctls::controls::CButton* GetCancelButton() const { return m_cancelButton.Get(); }

 protected:
  // The composites and buttons go, then the window.
  void ReleaseDialogWindow();

 private:
  sgutil::TMngPointer<ext::win32::CWin32Composite> m_buttonBar;
  sgutil::TMngPointer<ext::win32::CWin32Composite> m_dialogArea;
  sgutil::TMngPointer<CDialogImpl> m_impl;
  sgutil::TMngPointer<ext::win32::CWin32Composite> m_clientComposite;
  sgutil::TMngPointer<sgctls::controls::CButton> m_okButton;
  sgutil::TMngPointer<sgctls::controls::CButton> m_cancelButton;
};

// A dialog whose dialog area stands above a right-aligned button bar.
class CIconAndMessageDialog : public CDialog {
 public:
  using CDialog::CDialog;

  ext::win32::CWin32Composite* CreateContents(ext::win32::CWin32Composite& parent) override;
  // CreateDialogArea, then CreateButtonBar, on the same parent: the button bar.
  virtual ext::win32::CWin32Composite* CreateDialogAndButtonArea(
      ext::win32::CWin32Composite& parent);

 private:
  class CContentsCompositeLayout;
};

}  // namespace appframework
