/*
 * Builds a window with child controls from a template and runs it modeless or modal. Create fits
 * the labels in the stored template, makes the window and then its controls, and calls
 * OnInitDialog last. DoModal puts a message loop around that; EndDialog writes m_ended and
 * m_result, and the loop checks m_ended before it takes each message. Clicks, Enter, Esc and the
 * close request reach WindowProc and lead to OnCommand, OnOK or OnCancel, which derived classes
 * can override.
 */
#include "sgctls/controls/dialog.h"

#include <algorithm>
#include <iterator>

#include "platform/graphics/devicecontext.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/combobox.h"
#include "sgctls/controls/edit.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgctls/controls/updown.h"

namespace sgctls::controls {

namespace {

constexpr uint32_t kWsCaption = 0x00C00000;
// A check box or radio button draws its box and a gap before its text.
constexpr int32_t kIndicatorWidth = 17;

// The bottom edge lies outside a rectangle, so items that merely touch are on different rows: 0 to
// 20 and 20 to 40 give false, 0 to 20 and 19 to 40 give true.
bool OnSameRow(const platform::Rect& a, const platform::Rect& b) {
  return a.top < b.bottom && b.top < a.bottom;
}

// Widens every label of the template to its text as the controls' font
// measures it: a width fixed beforehand clips a text that runs longer in
// this font or another language. What stands to the right of a widened
// label on its row moves along, and the dialog widens to keep its margin.
void FitLabels(SDialogTemplate& dialogTemplate) {
  std::vector<SDialogItem>& items = dialogTemplate.items;
  int32_t rightmost = 0;
  for (const SDialogItem& item : items) rightmost = std::max(rightmost, item.rect.right);
  // Taken before anything moves. Items that reach past the dialog's width count as no margin.
  const int32_t margin = std::max(dialogTemplate.width - rightmost, 0);
  platform::DeviceContext context(1, 1);
  context.SelectFont(GetDefaultControlFont());
  bool widened = false;
  for (SDialogItem& item : items) {
    int32_t indent = 0;
    if (item.kind == EDialogItemKind::kCheckBox || item.kind == EDialogItemKind::kRadioButton) {
      indent = kIndicatorWidth;
    } else if (item.kind != EDialogItemKind::kStaticText) {
      continue;
    }
    if (item.text.empty()) continue;
    const int32_t width = MeasureMnemonicText(context, item.text).x;
    // One spare pixel is part of the needed width. A check box 60 wide with a text of 60 needs 17
    // + 60 + 1 = 78 and grows by 18. Once widened, the same text in the same font gives 0, so
    // fitting the template again changes nothing.
    const int32_t grow = indent + width + 1 - (item.rect.right - item.rect.left);
    if (grow <= 0) continue;
    // The old edge decides what stands to the right, so it is read before the label grows. An item
    // that starts left of it stays put, even on the same row.
    const int32_t oldRight = item.rect.right;
    for (SDialogItem& other : items) {
      if (&other == &item || other.rect.left < oldRight || !OnSameRow(other.rect, item.rect))
        continue;
      other.rect.left += grow;
      other.rect.right += grow;
    }
    item.rect.right += grow;
    widened = true;
  }
  if (!widened) return;
  for (const SDialogItem& item : items) rightmost = std::max(rightmost, item.rect.right);
  // With a width of 210 and the rightmost edge at 200 the margin is 10; if that edge has moved to
  // 218, the dialog becomes 228 wide.
  dialogTemplate.width = std::max(dialogTemplate.width, rightmost + margin);
}

// CreateItems uses the result at once and casts it by kind, so a new kind needs its case here, and
// the class made for a kind must agree with those casts.
std::unique_ptr<CControl> MakeItem(EDialogItemKind kind) {
  switch (kind) {
    case EDialogItemKind::kStaticText:
      return std::make_unique<CStaticText>();
    case EDialogItemKind::kImage:
      return std::make_unique<CStaticImage>();
    case EDialogItemKind::kButton:
    case EDialogItemKind::kDefaultButton:
      return std::make_unique<CButton>();
    case EDialogItemKind::kProgressBar:
      return std::make_unique<CProgressBar>();
    case EDialogItemKind::kEdit:
      return std::make_unique<CEdit>();
    case EDialogItemKind::kCheckBox:
      return std::make_unique<CCheckBox>();
    case EDialogItemKind::kUpDown:
      return std::make_unique<CUpDown>();
    case EDialogItemKind::kComboBox:
      return std::make_unique<CComboBox>();
    case EDialogItemKind::kRadioButton:
      return std::make_unique<CRadioButton>();
  }
  return nullptr;
}

}  // namespace

CDialog::CDialog(SDialogTemplate dialogTemplate) : m_template(std::move(dialogTemplate)) {}

// The members are destroyed after this body, so the child control objects still exist while the
// window goes.
CDialog::~CDialog() { DestroyControl(); }

bool CDialog::Create(platform::WindowHandle parent) {
  if (GetHandle() != platform::kNoWindow) return false;
  FitLabels(m_template);
  platform::Rect area = platform::GetWorkArea();
  if (parent != platform::kNoWindow) platform::GetWindowRect(parent, area);
  // A parent from 100 to 400 and a dialog 200 wide give 100 + (300 - 200) / 2 = 150. A dialog
  // wider than the parent sticks out on both sides.
  const int32_t x = area.left + (area.right - area.left - m_template.width) / 2;
  const int32_t y = area.top + (area.bottom - area.top - m_template.height) / 2;
  // Reset before OnInitDialog runs, so that an EndDialog called there still counts: the modal loop
  // then takes no message and DoModal returns that result.
  m_ended = false;
  m_result = 0;
  if (!CreateControl(platform::kWsExControlParent, platform::kWsPopup | kWsCaption,
                     {x, y, x + m_template.width, y + m_template.height}, parent, 0,
                     m_template.title)) {
    return false;
  }
  platform::SetWindowRole(GetHandle(), platform::WindowRole::kDialog);
  if (!CreateItems()) {
    DestroyControl();
    return false;
  }
  if (OnInitDialog()) {
    // The order of the template, not the place on the screen, decides which tab stop comes first.
    for (const SDialogItem& item : m_template.items) {
      const platform::WindowHandle child = GetDlgItem(item.id);
      if ((platform::GetWindowLongPtr(child, platform::kGwlStyle) & platform::kWsTabStop) != 0 &&
          platform::IsWindowVisible(child)) {
        platform::SetFocus(child);
        break;
      }
    }
  }
  return true;
}

// Makes the controls in template order as children of the dialog's window, which must exist by
// now. It stops at the first failure, and Create then destroys the window.
bool CDialog::CreateItems() {
  const CEdit* previousEdit = nullptr;
  for (const SDialogItem& item : m_template.items) {
    std::unique_ptr<CControl> control = MakeItem(item.kind);
    uint32_t style = platform::kWsChild | (item.visible ? platform::kWsVisible : 0);
    const bool tabStop = item.kind != EDialogItemKind::kStaticText &&
                         item.kind != EDialogItemKind::kImage &&
                         item.kind != EDialogItemKind::kProgressBar;
    if (tabStop) style |= platform::kWsTabStop;
    if (!control->CreateControl(0, style, item.rect, GetHandle(), item.id, item.text)) return false;
    if (item.kind == EDialogItemKind::kDefaultButton)
      static_cast<CButton*>(control.get())->SetDefault(true);
    if (item.kind == EDialogItemKind::kUpDown && previousEdit != nullptr) {
      static_cast<CUpDown*>(control.get())->SetBuddy(previousEdit->GetHandle());
    }
    // Set anew for each item, so an item between an edit and an up-down breaks the pair. The
    // pointer is read before control is moved from, and stays valid because only the ownership
    // moves, not the object.
    previousEdit =
        item.kind == EDialogItemKind::kEdit ? static_cast<const CEdit*>(control.get()) : nullptr;
    // The first item with an id is the one GetItem finds. Items with id 0 or a repeated id are
    // held in m_anonymous only to keep them alive.
    if (item.id == 0 || m_items.contains(item.id)) {
      m_anonymous.push_back(std::move(control));
    } else {
      m_items[item.id] = std::move(control);
    }
  }
  return true;
}

intptr_t CDialog::DoModal(platform::WindowHandle parent) {
  if (!Create(parent)) return -1;
  // An owner that was disabled already is left so at the end: it may be waiting for another
  // dialog.
  const bool ownerWasEnabled = parent != platform::kNoWindow && platform::IsWindowEnabled(parent);
  if (ownerWasEnabled) platform::EnableWindow(parent, false);
  // However the loop ends, by an exception of a handler too, the owner takes
  // input again and the dialog's window goes: a disabled owner would stay so
  // for the rest of the session.
  class CClosing {
   public:
    CClosing(CDialog& dialog, platform::WindowHandle owner) : m_dialog(dialog), m_owner(owner) {}
    ~CClosing() {
      // The owner is enabled before the dialog's window goes, since Windows would otherwise pass
      // the activation to some other window.
      if (m_owner != platform::kNoWindow) platform::EnableWindow(m_owner, true);
      m_dialog.DestroyControl();
    }
    CClosing(const CClosing&) = delete;
    CClosing& operator=(const CClosing&) = delete;

   private:
    CDialog& m_dialog;
    platform::WindowHandle m_owner;
  } closing(*this, ownerWasEnabled ? parent : platform::kNoWindow);
  platform::ShowWindow(GetHandle(), platform::kSwShow);
  platform::UpdateWindow(GetHandle());
  // A copy of the handle lets the loop notice that a handler destroyed the window, whatever
  // GetHandle returns by then.
  const platform::WindowHandle dialog = GetHandle();
  platform::Message message;
  while (!m_ended && platform::IsWindow(dialog)) {
    const int32_t got = platform::GetMessage(message, platform::kNoWindow, 0, 0);
    if (got == 0) {
      // The program is ending: close, and leave the quit for the outer loop.
      platform::PostQuitMessage(static_cast<int32_t>(message.wParam));
      // A handler may have ended the dialog while GetMessage waited; its result is kept.
      if (!m_ended) EndDialog(kIdCancel);
      break;
    }
    // GetMessage failed. The result is whatever EndDialog stored, or 0 without it.
    if (got < 0) break;
    if (PreTranslateMessage(message)) continue;
    if (!platform::IsDialogMessage(dialog, message)) platform::DispatchMessage(message);
  }
  return m_result;
}

// The window is only hidden, so a control whose click led here still exists when its handler
// returns.
void CDialog::EndDialog(intptr_t result) {
  m_result = result;
  m_ended = true;
  if (GetHandle() != platform::kNoWindow) platform::ShowWindow(GetHandle(), platform::kSwHide);
}

platform::WindowHandle CDialog::GetDlgItem(int32_t id) const {
  const CControl* item = GetItem(id);
  return item != nullptr ? item->GetHandle() : platform::kNoWindow;
}

CControl* CDialog::GetItem(int32_t id) const {
  const auto found = m_items.find(id);
  if (found == m_items.end() || found->second->GetHandle() == platform::kNoWindow) return nullptr;
  return found->second.get();
}

void CDialog::SetItemImage(int32_t id, platform::Image image) {
  if (auto* item = dynamic_cast<CStaticImage*>(GetItem(id))) item->SetImage(std::move(image));
}

// The group is the unbroken run of radio buttons around the item in the template. With radio 10,
// radio 11, a label and radio 12, checking 11 unchecks 10 and leaves 12 alone. An id that is no
// radio button changes nothing.
void CDialog::CheckRadioButton(int32_t id) {
  const auto& items = m_template.items;
  const auto found = std::find_if(items.begin(), items.end(), [&](const SDialogItem& item) {
    return item.id == id && item.kind == EDialogItemKind::kRadioButton;
  });
  if (found == items.end()) return;
  auto first = found;
  while (first != items.begin() && std::prev(first)->kind == EDialogItemKind::kRadioButton) --first;
  for (auto item = first; item != items.end() && item->kind == EDialogItemKind::kRadioButton;
       ++item) {
    if (auto* radio = dynamic_cast<CRadioButton*>(GetItem(item->id))) {
      radio->SetCheck(item->id == id ? kBstChecked : kBstUnchecked);
    }
  }
}

bool CDialog::OnCommand(int32_t id, uint32_t code) {
  if (code != kBnClicked) return false;
  if (id == kIdOk) {
    OnOK();
    return true;
  }
  if (id == kIdCancel) {
    OnCancel();
    return true;
  }
  return false;
}

platform::LResult CDialog::WindowProc(uint32_t message, platform::WParam wParam,
                                      platform::LParam lParam) {
  switch (message) {
    case platform::kWmCommand:
      // The low 16 bits of wParam carry the id and the high 16 the code, so 0x03000002 is id 2
      // with code 0x300. The radio group is updated first, so that OnCommand sees the new state.
      if (((wParam >> 16) & 0xFFFF) == kBnClicked &&
          dynamic_cast<CRadioButton*>(GetItem(static_cast<int32_t>(wParam & 0xFFFF))) != nullptr) {
        CheckRadioButton(static_cast<int32_t>(wParam & 0xFFFF));
      }
      OnCommand(static_cast<int32_t>(wParam & 0xFFFF),
                static_cast<uint32_t>((wParam >> 16) & 0xFFFF));
      return 0;
    case platform::kWmNotify:
      return OnNotify(*reinterpret_cast<NmHdr*>(lParam));
    case platform::kWmKeyDown:
      if (wParam == kVkEscape) {
        OnCancel();
        return 0;
      }
      if (wParam == kVkReturn) {
        // The map is sorted by id, so of several default buttons the one with the lowest id is
        // pressed. Those in m_anonymous are not looked at.
        for (const auto& [id, item] : m_items) {
          const auto* button = dynamic_cast<const CButton*>(item.get());
          if (button != nullptr && button->IsDefault()) {
            OnCommand(id, kBnClicked);
            return 0;
          }
        }
        OnOK();
        return 0;
      }
      break;
    case platform::kWmClose:
      // The message goes no further, so an OnCancel that does not call EndDialog keeps the dialog
      // open.
      OnCancel();
      return 0;
    case platform::kWmNcDestroy:
      break;
    default:
      break;
  }
  return CControl::WindowProc(message, wParam, lParam);
}

}  // namespace sgctls::controls
