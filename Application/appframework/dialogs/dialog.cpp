/*
 * Builds a modeless dialog as a native window with one client composite inside it, and takes it
 * apart again. Create makes the window, records it as the shell, adds the client composite and
 * then calls the virtual CreateContents, which fills in the dialog area and the button bar. A
 * failure along that path runs the same teardown as Close and the destructor, and the exception
 * goes on to the caller. Resizing reaches the contents through CDialogImpl, which stretches the
 * client composite. CIconAndMessageDialog keeps the building steps but places area and bar with a
 * layout of its own.
 */
#include "appframework/dialogs/dialog.h"

#include <utility>

#include "appframework/dialogs/dialogfont.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"

namespace appframework {

namespace {

// The parent gets the new composite as its child, while the returned pointer is what the dialog
// keeps in a member. The fill layout makes whatever is put inside take the whole composite.
sgutil::TMngPointer<ext::win32::CWin32Composite> MakeDialogChildComposite(
    ext::win32::CWin32Composite& parent) {
  sgutil::TMngPointer<ext::win32::CWin32Composite> made(
      new ext::win32::CWin32Composite(&parent, 0));
  made->SetLayout(sgutil::TMngPointer<CLayout>(new CFillLayout(kLayoutHorizontal)));
  return made;
}

}  // namespace

CDialogImpl::CDialogImpl(appframework::CDialog& owner,
                         sgctls::controls::SDialogTemplate dialogTemplate)
    : sgctls::controls::CDialog(std::move(dialogTemplate)), m_owner(owner) {}

// The base class handles the message first and its result is returned unchanged. The size is taken
// from the two 16-bit halves of lParam: 0x00A00118 means 280 wide and 160 high. The null check
// matters because a size message can arrive while the window is being made, before Create has set
// the client composite.
platform::LResult CDialogImpl::WindowProc(uint32_t message, platform::WParam wParam,
                                          platform::LParam lParam) {
  const platform::LResult result = sgctls::controls::CDialog::WindowProc(message, wParam, lParam);
  if (message == platform::kWmSize && m_owner.GetClientComposite() != nullptr) {
    const auto width = static_cast<int32_t>(lParam & 0xFFFF);
    const auto height = static_cast<int32_t>((lParam >> 16) & 0xFFFF);
    m_owner.GetClientComposite()->SetBounds(0, 0, width, height);
  }
  return result;
}

CDialog::CDialog(platform::WindowHandle parentShell) : CWindow(parentShell) {}

CDialog::~CDialog() { ReleaseDialogWindow(); }

bool CDialog::Close() {
  ReleaseDialogWindow();
  return true;
}

// Safe to call repeatedly: once m_impl is null it returns at once, so Close followed by the
// destructor tears down a single time. Children are released from the innermost outwards and the
// native window is destroyed last, so no wrapper is let go after its parent window. Clearing the
// shell at the end keeps CWindow from holding a dead handle.
void CDialog::ReleaseDialogWindow() {
  if (m_impl == nullptr) return;
  m_okButton.Release();
  m_cancelButton.Release();
  m_buttonBar.Release();
  m_dialogArea.Release();
  ReleaseContents();
  m_clientComposite.Release();
  m_impl->DestroyControl();
  m_impl.Release();
  SetShell(platform::kNoWindow);
}

void CDialog::Create() {
  // A second Create replaces the dialog instead of adding another window.
  ReleaseDialogWindow();
  sgctls::controls::SDialogTemplate dialogTemplate;
  dialogTemplate.title = kTitle;
  const sggui::CSize size = DialogUnitsToPixels(kWidthUnits, kHeightUnits);
  dialogTemplate.width = size.cx;
  dialogTemplate.height = size.cy;
  m_impl = sgutil::TMngPointer<CDialogImpl>(new CDialogImpl(*this, std::move(dialogTemplate)));
  // m_impl is dropped before throwing, so a later ReleaseDialogWindow finds nothing to do and does
  // not destroy a window that was never made.
  if (!m_impl->Create(GetParentShell())) {
    m_impl.Release();
    SG_THROW(sgutil::CException);
  }
  // From here on the window exists, so everything that follows runs inside the try block, whose
  // handler destroys it before rethrowing.
  SetShell(m_impl->GetHandle());
  try {
    m_clientComposite =
        sgutil::TMngPointer<ext::win32::CWin32Composite>(new ext::win32::CWin32Composite);
    platform::Rect client;
    platform::GetClientRect(m_impl->GetHandle(), client);
    m_clientComposite->Create(
        m_impl->GetHandle(),
        sggui::CRect{0, 0, client.right - client.left, client.bottom - client.top}, false, false,
        platform::kWsChild | platform::kWsVisible | platform::kWsGroup,
        platform::kWsExControlParent, 0, false);
    ConfigureShell(m_impl->GetHandle());
    CreateContents(*m_clientComposite);
    InitializeBounds();
  } catch (...) {
    ReleaseDialogWindow();
    throw;
  }
}

// Calls CWindow's version for the composite that holds the contents, then puts the area in before
// the bar. Both steps are virtual, so a derived dialog can replace either without touching the
// order.
ext::win32::CWin32Composite* CDialog::CreateContents(ext::win32::CWin32Composite& parent) {
  ext::win32::CWin32Composite* contents = CWindow::CreateContents(parent);
  CreateDialogArea(*contents);
  CreateButtonBar(*contents);
  return contents;
}

ext::win32::CWin32Composite* CDialog::CreateDialogArea(ext::win32::CWin32Composite& parent) {
  m_dialogArea = MakeDialogChildComposite(parent);
  return m_dialogArea.Get();
}

// The bar is stored in its member before the buttons are made, so an override of
// CreateButtonsForButtonBar can already reach it through GetButtonBar. The row layout is set once
// the buttons exist.
ext::win32::CWin32Composite* CDialog::CreateButtonBar(ext::win32::CWin32Composite& parent) {
  m_buttonBar = MakeDialogChildComposite(parent);
  CreateButtonsForButtonBar(*m_buttonBar);
  m_buttonBar->SetLayout(sgutil::TMngPointer<CLayout>(new CRowLayout(kLayoutHorizontal)));
  return m_buttonBar.Get();
}

void CDialog::CreateButtonsForButtonBar(ext::win32::CWin32Composite& parent) {
  m_okButton = CreateButton(parent, 0, u"OK", true);
  m_cancelButton = CreateButton(parent, 1, u"Cancel", false);
}

// The button starts with an empty rectangle and so has no visible extent until it is given bounds.
sgutil::TMngPointer<sgctls::controls::CButton> CDialog::CreateButton(
    ext::win32::CWin32Composite& parent, int32_t id, const std::u16string& label,
    bool /*defaultButton*/) {
  sgutil::TMngPointer<sgctls::controls::CButton> button(new sgctls::controls::CButton);
  if (!button->CreateControl(0, platform::kWsChild | platform::kWsVisible, platform::Rect{},
                             parent.GetHWND(), id == 0 ? 1001 : 1002, label)) {
    SG_THROW(sgutil::CException);
  }
  return button;
}

// The dialog area 8 pixels in from the sides and 7 from the top, at the
// height it asks for; the button bar right-aligned below it.
class CIconAndMessageDialog::CContentsCompositeLayout : public CLayout {
 public:
  explicit CContentsCompositeLayout(CIconAndMessageDialog& dialog) : m_dialog(dialog) {}
  sggui::CSize ComputeSize(ext::win32::CWin32Composite&, int32_t, int32_t, bool) override {
    return {0, 0};
  }
  // With a 420 × 260 client and an area asking for 100 in height, the area goes to (8, 7), 404
  // wide and 100 high. A bar asking for 150 in width then goes to (262, 113) and is 147 high,
  // reaching the bottom edge. Without an area d stays 0 and the bar starts at 13.
  void Layout(ext::win32::CWin32Composite& composite, bool /*changed*/) override {
    platform::Rect client;
    platform::GetClientRect(composite.GetHWND(), client);
    const int32_t w = client.right - client.left;
    const int32_t h = client.bottom - client.top;
    ext::win32::CWin32Composite* area = m_dialog.GetDialogArea();
    ext::win32::CWin32Composite* bar = m_dialog.GetButtonBar();
    int32_t d = 0;
    if (area != nullptr) {
      d = area->ComputeSize(w - 16, -1, true).cy;
      area->SetLayoutDeferred(true);
      area->Layout(true);
      area->SetBounds(8, 7, w - 16, d);
      area->SetLayoutDeferred(false);
    }
    if (bar != nullptr) {
      const int32_t b = bar->ComputeSize(w - 16, -1, true).cx;
      bar->SetLayoutDeferred(true);
      bar->Layout(true);
      bar->SetBounds(w - b - 8, d + 13, b, h - d - 13);
      bar->SetLayoutDeferred(false);
    }
  }

 private:
  CIconAndMessageDialog& m_dialog;
};

// Goes straight to CWindow's version, since CDialog's would already make an area and a bar. The
// layout keeps a reference to this dialog and asks it for both composites on each pass, so it is
// set after they have been made.
ext::win32::CWin32Composite* CIconAndMessageDialog::CreateContents(
    ext::win32::CWin32Composite& parent) {
  ext::win32::CWin32Composite* contents = CWindow::CreateContents(parent);
  CreateDialogAndButtonArea(*contents);
  contents->SetLayout(sgutil::TMngPointer<CLayout>(new CContentsCompositeLayout(*this)));
  return contents;
}

ext::win32::CWin32Composite* CIconAndMessageDialog::CreateDialogAndButtonArea(
    ext::win32::CWin32Composite& parent) {
  CreateDialogArea(parent);
  return CreateButtonBar(parent);
}

}  // namespace appframework
