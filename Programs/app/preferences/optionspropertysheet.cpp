/*
 * Runs a modal dialog whose pages are child windows chosen from a row of tabs. A chosen tab goes
 * from CTabStrip through SetActivePage, which asks the old page to let go, to ShowPage, which
 * makes the new page on its first showing and marks it active. A page builds its controls from its
 * template in CreatePage, keeps them by id and routes their messages from its WindowProc to
 * OnCommand and OnControlMessage. Strip and sheet share one record of the current page, m_active,
 * which stays -1 until a page is shown. Pages must be added before the window is made, because
 * OnInitDialog picks the start page from those present.
 */
#include "app/preferences/optionspropertysheet.h"

#include <algorithm>

#include "platform/graphics/devicecontext.h"
#include "platform/windows/message.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/combobox.h"
#include "sgctls/controls/edit.h"
#include "sgctls/controls/simplecontrols.h"

namespace controls = sgctls::controls;

namespace {

constexpr int32_t kMargin = 8;
constexpr int32_t kTabHeight = 24;
constexpr int32_t kButtonWidth = 88;
constexpr int32_t kButtonHeight = 26;

// Gives the stock control for an item that the page did not supply itself. An up-down item has
// none and yields null; CreatePage then leaves that item out without failing the page.
std::unique_ptr<controls::CControl> MakeDefaultItem(controls::EDialogItemKind kind) {
  using controls::EDialogItemKind;
  switch (kind) {
    case EDialogItemKind::kStaticText:
      return std::make_unique<controls::CStaticText>();
    case EDialogItemKind::kImage:
      return std::make_unique<controls::CStaticImage>();
    case EDialogItemKind::kButton:
    case EDialogItemKind::kDefaultButton:
      return std::make_unique<controls::CButton>();
    case EDialogItemKind::kProgressBar:
      return std::make_unique<controls::CProgressBar>();
    case EDialogItemKind::kEdit:
      return std::make_unique<controls::CEdit>();
    case EDialogItemKind::kCheckBox:
      return std::make_unique<controls::CCheckBox>();
    case EDialogItemKind::kUpDown:
      return nullptr;
    case EDialogItemKind::kComboBox:
      return std::make_unique<controls::CComboBox>();
    case EDialogItemKind::kRadioButton:
      return std::make_unique<controls::CRadioButton>();
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The tabs: one row, as wide as their captions; a click or Left/Right
// chooses a tab, which the sheet is told by WM_COMMAND (code = the index).
class CPropertySheet::CTabStrip : public controls::CControl {
 public:
  explicit CTabStrip(CPropertySheet& sheet) : m_sheet(sheet) {}

  // Lays the tabs out from the left, measuring each caption in the strip's font and adding 20 for
  // padding. With captions 30 and 50 wide, tab 0 runs from 2 to 52 and tab 1 from 52 to 122.
  // Painting and hit testing both use this, so they agree. An index that names no page gives an
  // empty rectangle.
  platform::Rect TabRect(int32_t index) const {
    int32_t x = 2;
    platform::DeviceContext context(1, 1);
    context.SelectFont(GetFont());
    for (int32_t i = 0; i < m_sheet.GetPageCount(); ++i) {
      int32_t width = 0;
      int32_t height = 0;
      context.GetTextExtentPoint(Label(i), width, height);
      const platform::Rect tab{x, 2, x + width + 20, kTabHeight};
      if (i == index) return tab;
      x = tab.right;
    }
    return {};
  }

 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override {
    controls::CControl::OnPaint(context, client);
    const uint32_t shadow = controls::GetControlColor(controls::kColorBtnShadow);
    // The base line goes first, since the active tab has to paint over its stretch of it below.
    controls::FillSolid(context, {client.left, client.bottom - 1, client.right, client.bottom},
                        shadow);
    for (int32_t i = 0; i < m_sheet.GetPageCount(); ++i) {
      platform::Rect tab = TabRect(i);
      const bool active = i == m_sheet.GetActiveIndex();
      if (!active) tab.top += 2;
      controls::FillSolid(context, tab, controls::GetControlColor(controls::kColorBtnFace));
      // The active tab's frame reaches one pixel below the tab, and the fill after it wipes the
      // base line between its sides, so that tab looks joined to the page. Inactive tabs start 2
      // lower and keep the line.
      controls::FrameRect(context, {tab.left, tab.top, tab.right, tab.bottom + (active ? 1 : 0)},
                          shadow);
      if (active) {
        controls::FillSolid(context, {tab.left + 1, tab.bottom - 1, tab.right - 1, tab.bottom},
                            controls::GetControlColor(controls::kColorBtnFace));
      }
      controls::DrawTextLine(context, tab, Label(i),
                             controls::GetControlColor(controls::kColorBtnText),
                             controls::ETextAlign::kCenter, true);
      if (active && platform::GetFocus() == GetHandle()) {
        controls::FrameRect(context, {tab.left + 3, tab.top + 3, tab.right - 3, tab.bottom - 3},
                            shadow);
      }
    }
  }
  void OnMouse(uint32_t message, platform::Point point, platform::WParam) override {
    if (message != platform::kWmLButtonDown) return;
    // The strip takes the focus before the page changes, so the focus does not stay on a control
    // of a page about to be hidden. A click beside the tabs moves the focus too.
    platform::SetFocus(GetHandle());
    for (int32_t i = 0; i < m_sheet.GetPageCount(); ++i) {
      if (controls::RectContains(TabRect(i), point)) {
        Choose(i);
        return;
      }
    }
  }
  bool OnKeyDown(int32_t key) override {
    const int32_t count = m_sheet.GetPageCount();
    // Without pages the remainder below would divide by zero.
    if (count == 0) return false;
    if (key == controls::kVkRight) {
      Choose((m_sheet.GetActiveIndex() + 1) % count);
      return true;
    }
    if (key == controls::kVkLeft) {
      // Adding count - 1 instead of subtracting 1 keeps the value from going negative at the first
      // tab: with 3 pages, (0 + 3 - 1) % 3 = 2, the last one.
      Choose((m_sheet.GetActiveIndex() + count - 1) % count);
      return true;
    }
    return false;
  }
  void OnSetFocus() override { Invalidate(); }
  void OnKillFocus() override { Invalidate(); }

 private:
  std::u16string Label(int32_t index) const {
    const CPropertyPage* page = m_sheet.GetPage(index);
    return page != nullptr ? page->GetCaption() : std::u16string();
  }
  // Calls the sheet directly. When a page refuses the change, the active index stays as it was and
  // the repaint shows the old tab again.
  void Choose(int32_t index) {
    m_sheet.SetActivePage(index);
    Invalidate();
  }

  CPropertySheet& m_sheet;
};

// ---------------------------------------------------------------------------
CPropertyPage::CPropertyPage(int32_t templateId, controls::SDialogTemplate dialogTemplate)
    : m_templateId(templateId), m_template(std::move(dialogTemplate)) {}

// The window goes here, while the item containers and this class's WindowProc still exist. In the
// base class's destructor both would already be gone for any message sent during the destruction.
CPropertyPage::~CPropertyPage() { DestroyControl(); }

// Drops a mark and copies the character after it unseen, which is how a doubled mark leaves one:
// "&Text" gives "Text", "A && B" gives "A & B". A mark at the very end has nothing after it and is
// kept.
std::u16string CPropertyPage::WithoutMnemonics(std::u16string_view text) {
  std::u16string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    result += text[i];
  }
  return result;
}

// Makes the page window first, because the items need it as their parent, then the items in
// template order. OnInitDialog comes last, when GetItem can find them all. Fails at once when the
// page already has a window.
bool CPropertyPage::CreatePage(platform::WindowHandle sheet, const platform::Rect& rect) {
  if (GetHandle() != platform::kNoWindow) return false;
  if (!CreateControl(platform::kWsExControlParent, platform::kWsChild, rect, sheet, m_templateId))
    return false;
  for (const controls::SDialogItem& item : m_template.items) {
    std::unique_ptr<controls::CControl> control = MakeItem(item);
    if (control == nullptr) control = MakeDefaultItem(item.kind);
    if (control == nullptr) continue;
    // Hidden items, such as one with visible set to false, are still created and can be found by
    // id.
    uint32_t style = platform::kWsChild | (item.visible ? platform::kWsVisible : 0);
    if (item.kind != controls::EDialogItemKind::kStaticText &&
        item.kind != controls::EDialogItemKind::kImage &&
        item.kind != controls::EDialogItemKind::kProgressBar) {
      style |= platform::kWsTabStop;
    }
    // MakeItem may hand over a control that already has its window, as the text page's colour
    // button does. Such a control keeps the style and place it was made with.
    if (control->GetHandle() == platform::kNoWindow &&
        !control->CreateControl(0, style, item.rect, GetHandle(), item.id,
                                WithoutMnemonics(item.text))) {
      DestroyControl();
      return false;
    }
    // The cast is unchecked: a page that supplies its own control for a default-button item must
    // return a CButton.
    if (item.kind == controls::EDialogItemKind::kDefaultButton) {
      static_cast<controls::CButton*>(control.get())->SetDefault(true);
    }
    // Only the first control with a nonzero id can be looked up. Items with id 0 and later holders
    // of a taken id are kept here so that they stay alive and get the page font.
    if (item.id == 0 || m_items.contains(item.id)) {
      m_anonymous.push_back(std::move(control));
    } else {
      m_items[item.id] = std::move(control);
    }
  }
  // The result is only recorded. A page whose OnInitDialog returns false is still shown and
  // applied, as the citation page is when it has no sample.
  m_initialized = OnInitDialog();
  return true;
}

platform::WindowHandle CPropertyPage::GetDlgItem(int32_t id) const {
  const controls::CControl* item = GetItem(id);
  return item != nullptr ? item->GetHandle() : platform::kNoWindow;
}

// A control whose window is gone counts as missing, so callers need to test only for null.
controls::CControl* CPropertyPage::GetItem(int32_t id) const {
  const auto found = m_items.find(id);
  if (found == m_items.end() || found->second->GetHandle() == platform::kNoWindow) return nullptr;
  return found->second.get();
}

// Reads as false for an id that is missing or not a check box, and on a page whose controls have
// not been made yet.
bool CPropertyPage::IsChecked(int32_t id) const {
  const auto* box = dynamic_cast<const controls::CCheckBox*>(GetItem(id));
  return box != nullptr && box->GetCheck() == controls::kBstChecked;
}

void CPropertyPage::SetCheck(int32_t id, bool checked) {
  if (auto* box = dynamic_cast<controls::CCheckBox*>(GetItem(id))) {
    box->SetCheck(checked ? controls::kBstChecked : controls::kBstUnchecked);
  }
}

void CPropertyPage::EnableItem(int32_t id, bool enable) {
  const platform::WindowHandle item = GetDlgItem(id);
  if (item == platform::kNoWindow) return;
  // The focus moves to the page before the control is disabled; a disabled window that kept it
  // would leave the keyboard without effect.
  if (!enable && platform::GetFocus() == item) platform::SetFocus(GetHandle());
  platform::EnableWindow(item, enable);
}

bool CPropertyPage::IsItemEnabled(int32_t id) const {
  const platform::WindowHandle item = GetDlgItem(id);
  return item != platform::kNoWindow && platform::IsWindowEnabled(item);
}

// A group is a run of neighbouring radio items in the template; any other kind of item ends it. On
// the citation page a click on kAfter walks back to kBefore and then on to kAbove, and the caption
// below stops it before kFullName. Two groups placed back to back would act as one.
void CPropertyPage::CheckRadioButton(int32_t id) {
  const auto& items = m_template.items;
  const auto isRadio = [](const controls::SDialogItem& item) {
    return item.kind == controls::EDialogItemKind::kRadioButton;
  };
  const auto found = std::find_if(
      items.begin(), items.end(),
      [&](const controls::SDialogItem& item) { return item.id == id && isRadio(item); });
  if (found == items.end()) return;
  auto first = found;
  while (first != items.begin() && isRadio(*std::prev(first))) --first;
  for (auto item = first; item != items.end() && isRadio(*item); ++item)
    SetCheck(item->id, item->id == id);
}

// Reaches only controls that exist already, so pages call it from OnInitDialog. A null font
// changes nothing.
void CPropertyPage::SetPageFont(const std::shared_ptr<const platform::Font>& font) {
  if (font == nullptr) return;
  for (const auto& [id, item] : m_items) item->SetFont(font, true);
  for (const auto& item : m_anonymous) item->SetFont(font, true);
}

platform::LResult CPropertyPage::WindowProc(uint32_t message, platform::WParam wParam,
                                            platform::LParam lParam) {
  if (message == platform::kWmCommand) {
    // The low word holds the control's id and the high word the notification code: 0x00010005 is
    // code 1 from control 5.
    const auto id = static_cast<int32_t>(wParam & 0xFFFF);
    const auto code = static_cast<uint32_t>((wParam >> 16) & 0xFFFF);
    // The radio group is updated before OnCommand, so the page's handler already sees the new
    // choice.
    if (code == controls::kBnClicked &&
        dynamic_cast<controls::CRadioButton*>(GetItem(id)) != nullptr) {
      CheckRadioButton(id);
    }
    if (!OnCommand(id, code) && (id == controls::kIdOk || id == controls::kIdCancel)) {
      // A default button of the sheet pressed on the page.
      platform::SendMessage(platform::GetParent(GetHandle()), message, wParam, lParam);
    }
    return 0;
  }
  // Escape and Return that arrive at the page itself belong to the sheet. The page window can hold
  // the focus, for instance after EnableItem has taken it from a control.
  if (message == platform::kWmKeyDown &&
      (wParam == static_cast<platform::WParam>(controls::kVkEscape) ||
       wParam == static_cast<platform::WParam>(controls::kVkReturn))) {
    return platform::SendMessage(platform::GetParent(GetHandle()), message, wParam, lParam);
  }
  if (message >= platform::kWmUser && OnControlMessage(message, wParam, lParam)) return 0;
  return CControl::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
controls::SDialogTemplate CPropertySheet::Frame(std::u16string caption) {
  // Sizes the dialog around one page: the width is 460 + 16 = 476 and the height 8 + 24 + 340 + 16
  // + 26 + 8 = 422. The buttons are placed from the bottom right corner, at top 388, Cancel from
  // 380 and OK from 284.
  controls::SDialogTemplate frame;
  frame.title = std::move(caption);
  frame.width = kPageWidth + 2 * kMargin;
  frame.height = kMargin + kTabHeight + kPageHeight + 2 * kMargin + kButtonHeight + kMargin;
  const int32_t buttonTop = frame.height - kMargin - kButtonHeight;
  const int32_t cancelLeft = frame.width - kMargin - kButtonWidth;
  const int32_t okLeft = cancelLeft - kMargin - kButtonWidth;
  frame.items = {
      {controls::EDialogItemKind::kDefaultButton,
       controls::kIdOk,
       {okLeft, buttonTop, okLeft + kButtonWidth, buttonTop + kButtonHeight},
       u"OK"},
      {controls::EDialogItemKind::kButton,
       controls::kIdCancel,
       {cancelLeft, buttonTop, cancelLeft + kButtonWidth, buttonTop + kButtonHeight},
       u"Cancel"},
      // There is no Apply: the button is kept hidden for those who look it up.
      {controls::EDialogItemKind::kButton,
       kApplyId,
       {0, buttonTop, kButtonWidth, buttonTop + kButtonHeight},
       u"",
       false},
  };
  return frame;
}

CPropertySheet::CPropertySheet(std::u16string caption, int32_t startPage)
    : controls::CDialog(Frame(std::move(caption))), m_startPage(startPage) {}

CPropertySheet::~CPropertySheet() {
  // The tab strip asks the sheet while it goes.
  if (m_tabs != nullptr) m_tabs->DestroyControl();
}

// The order of the calls gives the tab order and the page index. Null is ignored, so leaving a
// page out moves the later ones down by one.
void CPropertySheet::AddPage(CPropertyPage* page) {
  if (page != nullptr) m_pages.push_back(page);
}

// Answers null for -1 as well, which GetActivePage relies on before the first page is shown.
CPropertyPage* CPropertySheet::GetPage(int32_t index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

// Works out to {8, 36, 468, 376}, which leaves 12 free above the buttons. A change to the margins
// or the tab height has to be made in Frame's sum too.
platform::Rect CPropertySheet::PageRect() const {
  const int32_t top = kMargin + kTabHeight + kMargin / 2;
  return {kMargin, top, kMargin + kPageWidth, top + kPageHeight};
}

platform::Rect CPropertySheet::GetTabRect(int32_t index) const {
  return m_tabs != nullptr ? m_tabs->TabRect(index) : platform::Rect{};
}

platform::WindowHandle CPropertySheet::GetTabStrip() const {
  return m_tabs != nullptr ? m_tabs->GetHandle() : platform::kNoWindow;
}

bool CPropertySheet::OnInitDialog() {
  // The strip is made before the first page, so that ShowPage can have it repainted.
  m_tabs = std::make_unique<CTabStrip>(*this);
  m_tabs->CreateControl(0, platform::kWsChild | platform::kWsVisible | platform::kWsTabStop,
                        {kMargin, kMargin, kMargin + kPageWidth, kMargin + kTabHeight}, GetHandle(),
                        kTabStripId);
  const int32_t start = m_startPage >= 0 && m_startPage < GetPageCount() ? m_startPage : 0;
  ShowPage(start);
  return true;
}

// Shows a page without asking the one before it; that is SetActivePage's part. When the page
// cannot be made, m_active stays untouched, so the old page is still the current one.
bool CPropertySheet::ShowPage(int32_t index) {
  CPropertyPage* page = GetPage(index);
  if (page == nullptr) return false;
  if (page->GetHandle() == platform::kNoWindow && !page->CreatePage(GetHandle(), PageRect()))
    return false;
  // Set before OnSetActive, so the page finds itself active there. The page fills its content
  // while still hidden and is shown after that.
  m_active = index;
  page->OnSetActive();
  platform::ShowWindow(page->GetHandle(), platform::kSwShow);
  if (m_tabs != nullptr) m_tabs->Invalidate();
  return true;
}

// Choosing the page already active succeeds without asking it anything. Otherwise the old page is
// hidden before the new one appears, as both use the same rectangle.
bool CPropertySheet::SetActivePage(int32_t index) {
  if (GetPage(index) == nullptr) return false;
  if (index == m_active) return true;
  CPropertyPage* current = GetActivePage();
  if (current != nullptr) {
    if (!current->OnKillActive()) return false;
    platform::ShowWindow(current->GetHandle(), platform::kSwHide);
  }
  if (ShowPage(index)) return true;
  // The new page could not be made: back to the one that was showing.
  if (current != nullptr) platform::ShowWindow(current->GetHandle(), platform::kSwShow);
  return false;
}

// Asks the active page first, because its OnKillActive may pass on state, then applies the pages
// in order. What earlier pages have written stays written when a later one refuses, and the next
// OK applies them again, so OnApply must bear being repeated.
void CPropertySheet::OnOK() {
  CPropertyPage* active = GetActivePage();
  if (active != nullptr && !active->OnKillActive()) return;
  for (int32_t i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = m_pages[static_cast<size_t>(i)];
    if (page->GetHandle() == platform::kNoWindow) continue;
    if (!page->OnApply()) {
      SetActivePage(i);
      return;
    }
  }
  EndDialog(controls::kIdOk);
}

platform::LResult CPropertySheet::WindowProc(uint32_t message, platform::WParam wParam,
                                             platform::LParam lParam) {
  if (message == platform::kWmDestroy) {
    const platform::LResult result = controls::CDialog::WindowProc(message, wParam, lParam);
    // Runs after the base has handled the message, with m_active still set, so a derived sheet can
    // read which page was open.
    OnDestroySheet();
    return result;
  }
  // The system sends this message to top-level windows only, so the sheet passes it on. Only the
  // active page gets it; the citation page catches up in its OnSetActive.
  if (message == controls::kWmSysColorChange) {
    const platform::LResult result = controls::CDialog::WindowProc(message, wParam, lParam);
    if (CPropertyPage* page = GetActivePage()) page->OnSysColorChange();
    return result;
  }
  return controls::CDialog::WindowProc(message, wParam, lParam);
}
