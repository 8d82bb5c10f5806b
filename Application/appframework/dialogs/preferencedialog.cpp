/*
 * Builds and drives a modal dialog that shows one preference page at a time, picked from a
 * two-level tree. OnInitDialog creates the composites, buttons and tree, then shows a first page;
 * later choices arrive as tree notifications and go through PreparePage, SetCurrentPage and
 * ShowCurrentPage. Tree items carry a number that indexes the manager's GetElements(0) list, and
 * that number is the sole link between an item and its node. Selecting an item and showing a page
 * can each trigger the other, so m_currentPage must be set before the tree selection changes.
 * Every resize passes through Relayout, and ReleaseWindows drops the window objects once the
 * dialog's window is gone.
 */
#include "appframework/dialogs/preferencedialog.h"

#include <algorithm>
#include <utility>

#include "appframework/dialogs/dialogfont.h"
#include "appframework/nativewindow/layout.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sggui/nativewindow/windowutilities.h"
#include "sgutil/core/exception.h"

namespace appframework {

namespace {

// The dialog's template, in dialog units: the whole dialog, and the
// rectangles (x, y, width, height) of its controls.
struct SPreferenceDialogUnits {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};
constexpr SPreferenceDialogUnits kPreferenceDialogSize{0, 0, 337, 273};
// Of the three button rectangles only width and height are used; the button bar's flow layout
// decides where the buttons stand.
constexpr SPreferenceDialogUnits kPreferenceOkRect{171, 252, 50, 14};
constexpr SPreferenceDialogUnits kPreferenceCancelRect{226, 252, 50, 14};
constexpr SPreferenceDialogUnits kPreferenceApplyRect{280, 252, 50, 14};
constexpr SPreferenceDialogUnits kPreferenceTreeRect{7, 7, 123, 233};
constexpr SPreferenceDialogUnits kPreferenceSeparatorRect{7, 244, 323, 2};

// Position and size are converted separately and then added, so equal unit sizes give equal pixel
// sizes wherever they stand. The height is kept to at least 2 pixels, because CSeparator paints
// two one-pixel rows.
platform::Rect PreferenceUnitsToRect(const SPreferenceDialogUnits& units) {
  const sggui::CSize origin = DialogUnitsToPixels(units.x, units.y);
  const sggui::CSize size = DialogUnitsToPixels(units.width, units.height);
  return {origin.cx, origin.cy, origin.cx + size.cx, origin.cy + std::max(size.cy, 2)};
}

constexpr uint32_t kPreferenceChildStyle =
    platform::kWsChild | platform::kWsVisible | platform::kWsGroup;

// What a focus window answers to WM_GETDLGCODE when it takes a key itself.
constexpr uintptr_t kDlgcWantArrows = 0x1;
// Win32 uses this same bit for DLGC_WANTALLKEYS, so a control that asks for all keys also receives
// Tab and the arrows.
constexpr uintptr_t kDlgcWantMessage = 0x4;

// The disabled bit is in the mask but not in the expected value, so a disabled window fails the
// test just as a hidden one does.
bool PreferenceIsTabStop(platform::WindowHandle window) {
  constexpr uint32_t kMask =
      platform::kWsChild | platform::kWsVisible | platform::kWsDisabled | platform::kWsTabStop;
  const auto style = static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlStyle));
  return (style & kMask) == (platform::kWsChild | platform::kWsVisible | platform::kWsTabStop);
}

// A container is a visible, enabled child with the control-parent extended style: the search for a
// tab stop must look inside it and not stop at it.
bool PreferenceIsContainer(platform::WindowHandle window) {
  constexpr uint32_t kMask = platform::kWsChild | platform::kWsVisible | platform::kWsDisabled;
  const auto style = static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlStyle));
  const auto exStyle =
      static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlExStyle));
  return (exStyle & platform::kWsExControlParent) != 0 &&
         (style & kMask) == (platform::kWsChild | platform::kWsVisible);
}

// The dialog's first tab stop, or its last, through nested composites.
platform::WindowHandle PreferenceEndTabStop(platform::WindowHandle dialog, bool last) {
  // The first child is also the way to the last one, since kGwHwndLast works from any sibling. A
  // dialog without children gives kNoWindow.
  platform::WindowHandle child = platform::GetWindow(dialog, platform::kGwChild);
  if (child != platform::kNoWindow && last)
    child = platform::GetWindow(child, platform::kGwHwndLast);
  if (child == platform::kNoWindow) return platform::kNoWindow;
  // The end child itself may be the answer, so it is tested before the search moves on from it. A
  // container is passed to the search even if it has the tab-stop style, because the focus belongs
  // on a control inside it.
  if (PreferenceIsTabStop(child) && !PreferenceIsContainer(child)) return child;
  return last ? sggui::win32::GetPrevTabItem(dialog, child)
              : sggui::win32::GetNextTabItem(dialog, child);
}

}  // namespace

// A composite whose children's notifications go to the dialog, as those of
// the dialog's own children would.
class CPreferenceDialog::CForwardingComposite : public ext::win32::CWin32Composite {
 public:
  CForwardingComposite(ext::win32::CWin32Composite* parent, platform::WindowHandle target)
      : CWin32Composite(parent, 0), m_target(target) {}
  platform::LResult HandleMessage(platform::WindowHandle window, uint32_t message,
                                  platform::WParam wParam, platform::LParam lParam) override {
    // Controls send these two messages to their direct parent, which here is a composite and not
    // the dialog. Sending them on synchronously keeps the notification structure behind lParam
    // valid and carries the dialog's answer back to the control.
    if (message == platform::kWmCommand || message == platform::kWmNotify) {
      return platform::SendMessage(m_target, message, wParam, lParam);
    }
    return CWin32Composite::HandleMessage(window, message, wParam, lParam);
  }

 private:
  platform::WindowHandle m_target;
};

// The sunken line above the buttons.
class CPreferenceDialog::CSeparator : public sgctls::controls::CControl {
 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override {
    sgctls::controls::FillSolid(context, client,
                                sgctls::controls::GetControlColor(sgctls::controls::kColorBtnFace));
    // The two rows sit around the middle of the client area. With a height of 2, middle is top + 2
    // / 2 - 1 = top, so the shadow fills the first row and the highlight the second.
    const int32_t middle = client.top + (client.bottom - client.top) / 2 - 1;
    sgctls::controls::FillSolid(
        context, {client.left, middle, client.right, middle + 1},
        sgctls::controls::GetControlColor(sgctls::controls::kColorBtnShadow));
    sgctls::controls::FillSolid(
        context, {client.left, middle + 1, client.right, middle + 2},
        sgctls::controls::GetControlColor(sgctls::controls::kColorBtnHighlight));
  }
};

// The tree keeps its place; the page area fills what lies right of it, and
// the button bar what lies below it.
class CPreferenceDialog::CContentsCompositeLayout : public CLayout {
 public:
  explicit CContentsCompositeLayout(CPreferenceDialog& dialog) : m_dialog(dialog) {}
  sggui::CSize ComputeSize(ext::win32::CWin32Composite&, int32_t, int32_t, bool) override {
    // No size is proposed here: Relayout gives the contents the size of the dialog's client area.
    return {0, 0};
  }
  void Layout(ext::win32::CWin32Composite& composite, bool /*changed*/) override {
    ext::win32::CWin32Composite* treeArea = m_dialog.GetTreeArea();
    if (treeArea == nullptr) return;
    platform::Rect client;
    platform::GetClientRect(composite.GetHWND(), client);
    const int32_t w = client.right - client.left;
    const int32_t h = client.bottom - client.top;
    // The tree area's bounds were set once in CreateTreeArea and are the fixed point from which
    // the page area and button bar are measured.
    const sggui::CPoint at = treeArea->GetLocation();
    const sggui::CSize size = treeArea->GetSize();
    const int32_t right = at.x + size.cx;
    const int32_t bottom = at.y + size.cy;
    m_dialog.LayoutTreeAreaControl(treeArea->GetHWND());
    if (ext::win32::CWin32Composite* pageArea = m_dialog.GetPageArea()) {
      // Relayout follows the same order for the contents: defer, ask for a layout, set the new
      // bounds, then end the deferral.
      pageArea->SetLayoutDeferred(true);
      pageArea->Layout(true);
      // There is a gap of 8 pixels on each side of the page area. With the tree area at x 10 and
      // 200 wide in a client 600 wide, right is 210, so the page area starts at 218, is 600 - 210
      // - 16 = 374 wide and ends at 592. A client too narrow for this gives width 0, not a
      // negative one.
      pageArea->SetBounds(right + 8, at.y, std::max(w - right - 16, 0), size.cy);
      pageArea->SetLayoutDeferred(false);
    }
    if (ext::win32::CWin32Composite* buttonBar = m_dialog.GetButtonBar()) {
      // The bar starts 20 pixels below the tree area and ends at h - 7, since bottom + 20 + (h -
      // bottom - 27) = h - 7.
      buttonBar->SetBounds(8, bottom + 20, std::max(w - 16, 0), std::max(h - bottom - 27, 0));
    }
  }

 private:
  CPreferenceDialog& m_dialog;
};

int32_t CTreeViewer::ExpandAll() {
  for (sgctls::controls::TreeItem item = m_tree.GetFirstVisibleItem(); item != 0;
       item = m_tree.GetNextVisibleItem(item)) {
    m_tree.Expand(item, sgctls::controls::ETreeExpand::kExpand);
  }
  return 0;
}

namespace {

sgctls::controls::SDialogTemplate PreferenceDialogTemplate() {
  sgctls::controls::SDialogTemplate dialogTemplate;
  dialogTemplate.title = CPreferenceDialog::kTitle;
  const platform::Rect size = PreferenceUnitsToRect(kPreferenceDialogSize);
  // The template's origin is 0, 0, so right and bottom are the width and height themselves.
  dialogTemplate.width = size.right;
  dialogTemplate.height = size.bottom;
  return dialogTemplate;
}

}  // namespace

CPreferenceDialog::CPreferenceDialog(platform::WindowHandle parent,
                                     sgutil::TMngPointer<CPreferenceManager> manager)
    : sgctls::controls::CDialog(PreferenceDialogTemplate()),
      m_parent(parent),
      m_manager(std::move(manager)) {}

// After a modal run PostNcDestroy has already released the windows; this call covers a dialog
// object that goes without having reached that point.
CPreferenceDialog::~CPreferenceDialog() { ReleaseWindows(); }

intptr_t CPreferenceDialog::DoModal() { return sgctls::controls::CDialog::DoModal(m_parent); }

// Returning true means the message has been dealt with here; false leaves it to the usual
// handling.
bool CPreferenceDialog::PreTranslateMessage(const platform::Message& message) {
  if (message.message != platform::kWmKeyDown && message.message != platform::kWmKeyUp)
    return false;
  const bool tab = message.wParam == static_cast<platform::WParam>(platform::kVkTab);
  // These are the four consecutive virtual key codes for left, up, right and down.
  const bool arrow = message.wParam >= 0x25 && message.wParam <= 0x28;
  if (!tab && !arrow) return false;
  const platform::WindowHandle focus = platform::GetFocus();
  if (focus != platform::kNoWindow) {
    // The message itself goes along in lParam, so a control can answer for this particular key and
    // not just in general.
    const auto wants =
        static_cast<uintptr_t>(platform::SendMessage(focus, platform::kWmGetDlgCode, message.wParam,
                                                     reinterpret_cast<platform::LParam>(&message)));
    if ((wants & kDlgcWantMessage) != 0 || (arrow && (wants & kDlgcWantArrows) != 0)) {
      // The focus window takes the key as it comes.
      platform::DispatchMessage(message);
      return true;
    }
  }
  // What remains for the code below is Tab going down with the focus on some control. Key
  // releases, arrows the control did not want and a focus on the dialog itself are left to the
  // usual handling.
  if (!tab || message.message != platform::kWmKeyDown || focus == platform::kNoWindow ||
      focus == GetHandle()) {
    return false;
  }
  platform::WindowHandle to = platform::kNoWindow;
  // A negative key state means the key is held down, so Shift+Tab goes backwards and wraps from
  // the first tab stop to the last.
  if (platform::GetKeyState(platform::kVkShift) < 0) {
    to = sggui::win32::GetPrevTabItem(GetHandle(), focus);
    if (to == platform::kNoWindow) to = PreferenceEndTabStop(GetHandle(), true);
  } else {
    // Past the last tab stop the focus goes round to the first.
    to = sggui::win32::GetNextTabItem(GetHandle(), focus);
    if (to == platform::kNoWindow) to = PreferenceEndTabStop(GetHandle(), false);
  }
  if (to != platform::kNoWindow) platform::SetFocus(to);
  // Tab counts as handled even when no tab stop was found; the focus then stays where it is.
  return true;
}

void CPreferenceDialog::ReleaseWindows() {
  // The order goes from users to what they use: the raw page handle before the composites it
  // points into, the tree viewer before the tree it refers to, controls before the composites that
  // hold them, and the contents last. m_currentPage is kept, so GetCurrentPage still answers after
  // the dialog has ended, and a further DoModal opens on that page with a new composite.
  m_pageWindow = platform::kNoWindow;
  m_pageComposites.clear();
  m_treeViewer.reset();
  m_tree.reset();
  m_okButton.reset();
  m_cancelButton.reset();
  m_applyButton.reset();
  m_separator.reset();
  m_treeArea.Release();
  m_buttonBar.Release();
  m_pageArea.Release();
  m_contents.Release();
}

platform::LResult CPreferenceDialog::WindowProc(uint32_t message, platform::WParam wParam,
                                                platform::LParam lParam) {
  const platform::LResult result = sgctls::controls::CDialog::WindowProc(message, wParam, lParam);
  // A size message can arrive before CreateContents has run, when there is nothing to lay out yet.
  if (message == platform::kWmSize && m_contents != nullptr) {
    // WM_SIZE packs the client width in the low word and the height in the high word: 0x01900258
    // gives 600 by 400.
    Relayout(static_cast<int32_t>(lParam & 0xFFFF), static_cast<int32_t>((lParam >> 16) & 0xFFFF));
  }
  return result;
}

// The children are gone by now; their objects follow.
void CPreferenceDialog::PostNcDestroy() { ReleaseWindows(); }

bool CPreferenceDialog::OnInitDialog() {
  CreateContents();
  // A page is already set here when SelectNode was called before the window existed. Otherwise the
  // first node in the list that yields a page is used, and nodes without one are passed over.
  if (m_currentPage == nullptr) {
    for (const auto& node : m_manager->GetElements(0)) {
      PreparePage(node);
      if (node->GetPage() != nullptr) {
        SetCurrentPage(node->GetPage());
        break;
      }
    }
  } else {
    ShowCurrentPage();
  }
  // Showing a page already lays the dialog out, but when no node has a page this is the call that
  // sizes the contents.
  RelayoutToClient();
  if (m_tree != nullptr) platform::SetFocus(m_tree->GetHandle());
  // False tells Windows that the focus has been set here; with true the dialog manager would move
  // it to its own choice.
  return false;
}

void CPreferenceDialog::CreateContents() {
  m_contents = sgutil::TMngPointer<ext::win32::CWin32Composite>(new ext::win32::CWin32Composite);
  // The contents start empty and get their size from Relayout. The control-parent style lets the
  // tab search go down into them.
  m_contents->Create(GetHandle(), sggui::CRect{}, false, false,
                     kPreferenceChildStyle | platform::kWsClipChildren,
                     platform::kWsExControlParent, 0, false);
  CreatePageContainer(*m_contents);
  m_buttonBar = sgutil::TMngPointer<ext::win32::CWin32Composite>(
      new CForwardingComposite(m_contents.Get(), GetHandle()));
  CreateButtonsForButtonBar(*m_buttonBar);
  auto* flow = new internal::CFixedSizeFlowLayout;
  flow->spacing = 8;
  flow->alignToEnd = true;
  m_buttonBar->SetLayout(sgutil::TMngPointer<CLayout>(flow));
  CreateTreeArea(*m_contents);
  m_separator = std::make_unique<CSeparator>();
  // The line is placed here once; the contents' layout moves only the page area, the button bar
  // and what is in the tree area.
  const platform::Rect line = PreferenceUnitsToRect(kPreferenceSeparatorRect);
  if (!m_separator->CreateControl(0, platform::kWsChild | platform::kWsVisible, line,
                                  m_contents->GetHWND(), kSeparatorId)) {
    SG_THROW(sgutil::CException);
  }
  // The layout is attached last, when the areas it arranges exist; without a tree area it would do
  // nothing.
  m_contents->SetLayout(sgutil::TMngPointer<CLayout>(new CContentsCompositeLayout(*this)));
}

ext::win32::CWin32Composite* CPreferenceDialog::CreatePageContainer(
    ext::win32::CWin32Composite& parent) {
  m_pageArea =
      sgutil::TMngPointer<ext::win32::CWin32Composite>(new ext::win32::CWin32Composite(&parent, 0));
  m_pageArea->SetLayout(sgutil::TMngPointer<CLayout>(new CFillLayout(kLayoutHorizontal)));
  return m_pageArea.Get();
}

void CPreferenceDialog::CreateButtonsForButtonBar(ext::win32::CWin32Composite& parent) {
  // Left to right: OK, Cancel, Apply, each at its template size.
  struct SButton {
    // Points at the dialog's own member, so the loop below fills m_okButton, m_cancelButton and
    // m_applyButton directly.
    std::unique_ptr<sgctls::controls::CButton>* button;
    int32_t id;
    const char16_t* label;
    SPreferenceDialogUnits rect;
  };
  const SButton buttons[] = {
      {&m_okButton, sgctls::controls::kIdOk, u"OK", kPreferenceOkRect},
      {&m_cancelButton, sgctls::controls::kIdCancel, u"Cancel", kPreferenceCancelRect},
      {&m_applyButton, kApplyId, u"Apply", kPreferenceApplyRect},
  };
  for (const SButton& each : buttons) {
    *each.button = std::make_unique<sgctls::controls::CButton>();
    const sggui::CSize size = DialogUnitsToPixels(each.rect.width, each.rect.height);
    if (!(*each.button)
             ->CreateControl(0, platform::kWsChild | platform::kWsVisible | platform::kWsTabStop,
                             {0, 0, size.cx, size.cy}, parent.GetHWND(), each.id, each.label)) {
      SG_THROW(sgutil::CException);
    }
    (*each.button)->SetFont(GetDialogFont(), false);
  }
  m_okButton->SetDefault(true);
}

void CPreferenceDialog::CreateTreeArea(ext::win32::CWin32Composite& parent) {
  m_treeArea = sgutil::TMngPointer<ext::win32::CWin32Composite>(
      new CForwardingComposite(&parent, GetHandle()));
  const platform::Rect rect = PreferenceUnitsToRect(kPreferenceTreeRect);
  // These bounds must be set before the first layout, which reads them back to place everything
  // else.
  m_treeArea->SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  m_tree = std::make_unique<sgctls::controls::CTreeCtrl>();
  if (!m_tree->CreateControl(0, platform::kWsChild | platform::kWsVisible | platform::kWsTabStop,
                             {0, 0, rect.right - rect.left, rect.bottom - rect.top},
                             m_treeArea->GetHWND(), kTreeId)) {
    SG_THROW(sgutil::CException);
  }
  m_tree->SetFont(GetDialogFont(), false);
  m_treeViewer = std::make_unique<CTreeViewer>(*m_tree);
  FillTree();
}

void CPreferenceDialog::FillTree() {
  const std::vector<sgutil::TMngPointer<IPreferenceNode>> topLevel =
      m_manager->GetRoot()->GetSubNodes();
  // Subnodes are numbered on from the last top-level node, across all parents. With top-level
  // nodes A, B and C, where A has two subnodes and C has one, A, B and C get 0, 1 and 2, A's
  // subnodes 3 and 4, and C's 5. OnSelectionChanged uses these numbers as indexes into
  // GetElements(0), so a change of order here must match that list.
  intptr_t next = static_cast<intptr_t>(topLevel.size());
  for (size_t i = 0; i < topLevel.size(); ++i) {
    const sgctls::controls::TreeItem item =
        m_tree->InsertItem(topLevel[i]->GetLabelText(), 0, static_cast<intptr_t>(i));
    // Deeper levels are not shown: the running index matches the node list
    // for the two levels shown.
    for (const auto& sub : topLevel[i]->GetSubNodes())
      m_tree->InsertItem(sub->GetLabelText(), item, next++);
  }
}

void CPreferenceDialog::LayoutTreeAreaControl(platform::WindowHandle treeArea) {
  if (m_tree == nullptr) return;
  platform::Rect client;
  platform::GetClientRect(treeArea, client);
  platform::MoveWindow(m_tree->GetHandle(), 0, 0, client.right - client.left,
                       client.bottom - client.top, true);
}

void CPreferenceDialog::Relayout(int32_t width, int32_t height) {
  if (m_contents == nullptr) return;
  m_contents->SetLayoutDeferred(true);
  m_contents->Layout(true);
  platform::MoveWindow(m_contents->GetHWND(), 0, 0, width, height, true);
  m_contents->SetLayoutDeferred(false);
}

void CPreferenceDialog::RelayoutToClient() {
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  Relayout(client.right - client.left, client.bottom - client.top);
}

bool CPreferenceDialog::CloseDialog() {
  // The flag starts at 1, so the dialog ends as cancelled unless OkPressed or a caller has cleared
  // it first.
  EndDialog(m_cancelFlag != 0 ? sgctls::controls::kIdCancel : sgctls::controls::kIdOk);
  return true;
}

void CPreferenceDialog::ButtonPressed(int32_t button) {
  if (button == 0) {
    OkPressed();
  } else if (button == 1) {
    CancelPressed();
  }
}

void CPreferenceDialog::OkPressed() {
  const std::vector<sgutil::TMngPointer<IPreferenceNode>> nodes = m_manager->GetElements(0);
  for (const auto& node : nodes) {
    // Pages the user never opened are created here too, so PerformOk can run on a page whose
    // controls were never made.
    PreparePage(node);
    const sgutil::TMngPointer<IPreferencePage> page = node->GetPage();
    // The first refusal keeps the dialog open. Pages earlier in the list have already carried out
    // their OK by then, and this is not undone.
    if (page != nullptr && !page->PerformOk()) return;
  }
  SaveDirtyStores();
  // The flag has to be cleared before CloseDialog, which reads it for the result. If an override
  // declines to close, the flag goes back to 1 so that a later close counts as a cancel.
  SetCancelFlag(0);
  if (!CloseDialog()) SetCancelFlag(1);
}

void CPreferenceDialog::CancelPressed() {
  const std::vector<sgutil::TMngPointer<IPreferenceNode>> nodes = m_manager->GetElements(0);
  for (const auto& node : nodes) {
    PreparePage(node);
    const sgutil::TMngPointer<IPreferencePage> page = node->GetPage();
    // As with OK, one page can keep the dialog open, and the pages before it have already been
    // told to cancel.
    if (page != nullptr && !page->PerformCancel()) return;
  }
  SetCancelFlag(1);
  CloseDialog();
}

void CPreferenceDialog::ApplyPressed() {
  // Only pages derived from CPreferencePage can apply. With no current page the cast gives null
  // and nothing happens.
  if (auto* page = dynamic_cast<CPreferencePage*>(m_currentPage.Get())) page->PerformApply();
}

bool CPreferenceDialog::OnCommand(int32_t id, uint32_t code) {
  if (id == kApplyId && code == sgctls::controls::kBnClicked) {
    ApplyPressed();
    return true;
  }
  return sgctls::controls::CDialog::OnCommand(id, code);
}

platform::LResult CPreferenceDialog::OnNotify(sgctls::controls::NmHdr& header) {
  // The tree's parent is the tree area, so this arrives by way of the forwarding composite.
  if (header.idFrom == static_cast<uintptr_t>(kTreeId) &&
      header.code == sgctls::controls::kTvnSelChanged) {
    OnSelectionChanged();
  }
  return 0;
}

void CPreferenceDialog::OnSelectionChanged() {
  if (m_tree == nullptr) return;
  const sgctls::controls::TreeItem item = m_tree->GetSelectedItem();
  if (item == 0) return;
  const std::vector<sgutil::TMngPointer<IPreferenceNode>> nodes = m_manager->GetElements(0);
  const intptr_t index = m_tree->GetItemData(item);
  // Every item the fill made indexes the list; anything else is ignored.
  if (index < 0 || static_cast<size_t>(index) >= nodes.size()) return;
  const sgutil::TMngPointer<IPreferenceNode> node = nodes[static_cast<size_t>(index)];
  PreparePage(node);
  // A node without a page leaves the previous page on show, although the tree selection has moved.
  // When the selection was made by ShowCurrentPage, the page is already current and SetCurrentPage
  // returns at once.
  if (node->GetPage() != nullptr) SetCurrentPage(node->GetPage());
}

sgutil::TMngPointer<ext::win32::CWin32Composite> CPreferenceDialog::CreatePageComposite(
    ext::win32::CWin32Composite& parent) {
  sgutil::TMngPointer<ext::win32::CWin32Composite> composite(new ext::win32::CWin32Composite);
  // The composite is created visible but with an empty rectangle; the relayout at the end of
  // ShowCurrentPage follows its creation.
  composite->Create(parent.GetHWND(), sggui::CRect{}, false, false,
                    kPreferenceChildStyle | platform::kWsClipChildren, platform::kWsExControlParent,
                    0, false);
  composite->SetLayout(sgutil::TMngPointer<CLayout>(new CFillLayout(kLayoutHorizontal)));
  return composite;
}

sgutil::TMngPointer<IPreferenceNode> CPreferenceDialog::FindNodeById(const std::u16string& id) {
  for (const auto& node : m_manager->GetElements(0)) {
    if (node->GetId() == id) return node;
  }
  return {};
}

sgctls::controls::CButton* CPreferenceDialog::GetButton(int32_t which) const {
  if (which == 0) return m_okButton.get();
  if (which == 1) return m_cancelButton.get();
  return nullptr;
}

bool CPreferenceDialog::IsCurrentPageValid() {
  return m_currentPage == nullptr || m_currentPage->IsValid();
}

void CPreferenceDialog::UpdateButtons() {
  // An invalid page blocks only OK; Cancel and Apply keep their state. Before the button exists
  // the call does nothing.
  if (m_okButton != nullptr) platform::EnableWindow(m_okButton->GetHandle(), IsCurrentPageValid());
}

void CPreferenceDialog::SelectNode(const std::u16string& id) {
  const sgutil::TMngPointer<IPreferenceNode> node = FindNodeById(id);
  if (node == nullptr) return;
  if (GetHandle() != platform::kNoWindow) {
    ShowNode(node);
    return;
  }
  PreparePage(node);
  // There is no window to show the page in yet, so it is only remembered; OnInitDialog finds it
  // and shows it.
  if (node->GetPage() != nullptr) m_currentPage = node->GetPage();
}

bool CPreferenceDialog::ShowNode(const sgutil::TMngPointer<IPreferenceNode>& node) {
  if (node == nullptr) return true;
  PreparePage(node);
  if (node->GetPage() == nullptr) return false;
  // If this changes the selection, the tree's notification has already made the page current and
  // the next call finds nothing to do. If the item was already selected, or is not in the tree,
  // the next call does the switch.
  SelectTreeItemByData(IndexOfNode(node));
  SetCurrentPage(node->GetPage());
  return true;
}

void CPreferenceDialog::PreparePage(const sgutil::TMngPointer<IPreferenceNode>& node) {
  if (node == nullptr) return;
  // The page is created only once per node, so preparing a node again keeps the page and any store
  // it already has.
  if (node->GetPage() == nullptr) node->CreatePage();
  const sgutil::TMngPointer<IPreferencePage> page = node->GetPage();
  if (page == nullptr) return;
  page->SetContainer(this);
  if (auto* storePage = dynamic_cast<CPreferencePage*>(page.Get())) {
    if (storePage->GetPreferenceStore() == nullptr) storePage->SetPreferenceStore(m_defaultStore);
  }
}

sgutil::TMngPointer<IPreferencePage> CPreferenceDialog::GetNodePage(
    const sgutil::TMngPointer<IPreferenceNode>& node) {
  return node != nullptr ? node->GetPage() : sgutil::TMngPointer<IPreferencePage>();
}

void CPreferenceDialog::SetCurrentPage(const sgutil::TMngPointer<IPreferencePage>& page) {
  // Comparing the pointers ends the round trip between page and tree: a selection made while a
  // page is being shown comes back here with the same page.
  if (page.Get() == m_currentPage.Get()) return;
  if (m_currentPage != nullptr) {
    // The old page's composite is hidden, not destroyed. It stays in m_pageComposites, so its
    // controls keep their contents for the next visit.
    if (m_pageWindow != platform::kNoWindow) platform::ShowWindow(m_pageWindow, platform::kSwHide);
    m_currentPage->SetVisible(false);
    m_pageWindow = platform::kNoWindow;
  }
  // Must precede ShowCurrentPage, which takes its page from this member and may cause a selection
  // notification that compares against it.
  m_currentPage = page;
  ShowCurrentPage();
}

void CPreferenceDialog::ShowCurrentPage() {
  // A copy is held because creating the page's controls may switch m_currentPage to another page
  // before this method is done.
  const sgutil::TMngPointer<IPreferencePage> page = m_currentPage;
  if (page == nullptr || m_pageArea == nullptr) return;
  const auto found = m_pageComposites.find(page.Get());
  if (found == m_pageComposites.end()) {
    SelectTreeItemByData(IndexOfPage(page.Get()));
    sgutil::TMngPointer<ext::win32::CWin32Composite> composite = CreatePageComposite(*m_pageArea);
    // Entered before the page makes its controls, so that a selection the
    // page causes meanwhile finds it and never makes them twice.
    m_pageComposites[page.Get()] = composite;
    m_pageWindow = composite->GetHWND();
    CreatePageControl(page, *composite);
    // If the page switched to another one while making its controls, that inner call has already
    // hidden it and it must not be marked visible again. No ShowWindow is needed here, as a new
    // composite is created visible.
    if (m_currentPage.Get() == page.Get()) page->SetVisible(true);
  } else {
    m_pageWindow = found->second->GetHWND();
    page->SetVisible(true);
    platform::ShowWindow(m_pageWindow, platform::kSwShow);
  }
  RelayoutToClient();
}

void CPreferenceDialog::CreatePageControl(const sgutil::TMngPointer<IPreferencePage>& page,
                                          ext::win32::CWin32Composite& composite) {
  page->CreateControl(composite);
}

int32_t CPreferenceDialog::IndexOfNode(const sgutil::TMngPointer<IPreferenceNode>& node) {
  const std::vector<sgutil::TMngPointer<IPreferenceNode>> nodes = m_manager->GetElements(0);
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].Get() == node.Get()) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t CPreferenceDialog::IndexOfPage(const IPreferencePage* page) {
  const std::vector<sgutil::TMngPointer<IPreferenceNode>> nodes = m_manager->GetElements(0);
  for (size_t i = 0; i < nodes.size(); ++i) {
    // Pages are not created for the comparison, so a node without a page yields null. A null
    // argument would match such a node; ShowCurrentPage returns before calling this without a
    // page.
    if (nodes[i]->GetPage().Get() == page) return static_cast<int32_t>(i);
  }
  return -1;
}

// An index of -1, for a node or page not in the list, selects nothing, because FillTree numbers
// its items from 0.
void CPreferenceDialog::SelectTreeItemByData(intptr_t data) {
  if (m_tree == nullptr) return;
  // Depth first, a child before the next sibling.
  std::vector<sgctls::controls::TreeItem> pending;
  const std::vector<sgctls::controls::TreeItem> roots = m_tree->GetRootItems();
  // The last entry is taken first, so items are pushed in reverse. For roots A and B, where A has
  // children A1 and A2, the visits run A, A1, A2, B.
  pending.assign(roots.rbegin(), roots.rend());
  while (!pending.empty()) {
    const sgctls::controls::TreeItem item = pending.back();
    pending.pop_back();
    if (m_tree->GetItemData(item) == data) {
      m_tree->SelectItem(item);
      return;
    }
    std::vector<sgctls::controls::TreeItem> children;
    for (sgctls::controls::TreeItem child = m_tree->GetChildItem(item); child != 0;
         child = m_tree->GetNextSiblingItem(child)) {
      children.push_back(child);
    }
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
}

void CPreferenceDialog::FirePageChanged(const SPageChangedEvent& event) {
  // Listeners are called from a copy, so one may add or remove listeners during the call without
  // disturbing the loop. A listener removed meanwhile is still called for this event and must stay
  // alive until the loop ends.
  const std::vector<IPageChangedListener*> listeners = m_pageChangedListeners;
  for (IPageChangedListener* listener : listeners) listener->PageChanged(event);
}

void CPreferenceDialog::AddPageChangedListener(IPageChangedListener* listener) {
  if (std::find(m_pageChangedListeners.begin(), m_pageChangedListeners.end(), listener) ==
      m_pageChangedListeners.end()) {
    m_pageChangedListeners.push_back(listener);
  }
}

void CPreferenceDialog::RemovePageChangedListener(IPageChangedListener* listener) {
  const auto found =
      std::find(m_pageChangedListeners.begin(), m_pageChangedListeners.end(), listener);
  // Removing a listener that was never added does nothing. One erase is enough, since
  // AddPageChangedListener admits no duplicates.
  if (found != m_pageChangedListeners.end()) m_pageChangedListeners.erase(found);
}

}  // namespace appframework
