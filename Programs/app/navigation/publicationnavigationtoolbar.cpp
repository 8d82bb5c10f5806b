/*
 * Places a field for digits over one separator of a tool bar and turns what happens in it into
 * notifications to the bar's parent. The field's WindowProc sees its messages first and hands
 * keys, mouse and focus to the bar; changes of its text reach the bar as WM_COMMAND. Create has to
 * succeed before the field can be used. LayoutEdit runs again whenever the number, the bar's size
 * or a system setting changes, because the field is a window of its own and does not move with the
 * buttons. A parent may destroy the bar while it handles a focus notification, so little may
 * follow one.
 */
#include "app/navigation/publicationnavigationtoolbar.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "app/controls/applicationdisplaysettings.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/system/utf.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "sgctls/controls/edit.h"
#include "sgutil/resources/applicationresources.h"

namespace {

constexpr uint32_t kWsTabStop = 0x00010000;
constexpr uint32_t kWsExClientEdge = 0x00000200;
constexpr uint32_t kWmCopy = 0x0301;
constexpr uint32_t kWmRButtonDown = 0x0204;
constexpr uint32_t kWmRButtonUp = 0x0205;
constexpr uint32_t kWmMButtonDown = 0x0207;
constexpr uint32_t kWmMButtonUp = 0x0208;
constexpr uint32_t kWmLButtonDown = 0x0201;
constexpr uint32_t kWmLButtonUp = 0x0202;
// Inner margins of the number field, left and right.
constexpr int32_t kEditMargin = 2;

// A string that cannot be loaded becomes an empty text. For the tool tip that means no tip at all,
// since OnEditMouse shows none without text.
std::u16string LoadText(uint16_t id) {
  return sgutil::LoadApplicationString(id).value_or(std::u16string());
}

}  // namespace

// --- the number field ---------------------------------------------------------

sgctls::accessibility::HRESULT
CPublicationNavigationToolBar::CAccessibleNavigationEdit::GetAccessibleDescription(
    int32_t childId, std::u16string& description) {
  // Child 0 is the field itself. For any other id the description is left as the caller passed it.
  if (childId != 0) return sgctls::accessibility::E_INVALIDARG;
  description.clear();
  // A screen reader of the application's own reads the field itself.
  if (m_toolBar.IsAccessibilityMode()) return sgctls::accessibility::S_OK;
  // With the label "Page" and 12 in the field this reads "Page edit control, entered: 12".
  description = m_toolBar.GetLabelText() + u" edit control, entered: " + GetText();
  return sgctls::accessibility::S_OK;
}

// A case that returns keeps the message from the base class or has already passed it on; a case
// that breaks lets the edit control handle it as usual after the bar has seen it.
platform::LResult CPublicationNavigationToolBar::CAccessibleNavigationEdit::WindowProc(
    uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  switch (message) {
    case platform::kWmKeyDown:
      if (m_toolBar.OnEditKeyDown(static_cast<int32_t>(wParam))) return 0;
      break;
    case platform::kWmMouseMove:
    case kWmLButtonDown:
    case kWmLButtonUp:
    case kWmRButtonDown:
    case kWmRButtonUp:
    case kWmMButtonDown:
    case kWmMButtonUp:
      m_toolBar.OnEditMouse(message);
      break;
    case platform::kWmSetFocus:
    case platform::kWmKillFocus: {
      // The edit control handles the focus change first, so that the selection OnEditFocus makes
      // comes last. The result is kept in a local because the parent may destroy the bar, and this
      // field with it, during OnEditFocus; no member may be used after that call.
      const platform::LResult result = CAccessibleEdit::WindowProc(message, wParam, lParam);
      m_toolBar.OnEditFocus(message == platform::kWmSetFocus);
      return result;
    }
    case kWmCopy: {
      int32_t start = 0;
      int32_t end = 0;
      GetSel(start, end);
      const std::u16string text = GetText();
      // Without a selection the clipboard keeps what it holds. Past this check start < end <=
      // text.size(), so substr stays in range.
      if (end <= start || static_cast<size_t>(end) > text.size()) return 0;
      const std::u16string part =
          text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
      std::vector<uint8_t> bytes;
      // The clipboard wants UTF-16 with the low byte first and a closing zero unit: "12" becomes
      // the bytes 31 00 32 00 00 00.
      for (const char16_t unit : part + u'\0') {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
      }
      // When the clipboard cannot be opened, the copy is dropped without a message and the command
      // still counts as handled.
      if (platform::OpenClipboard(GetHandle())) {
        platform::EmptyClipboard();
        platform::SetClipboardData(platform::kCfUnicodeText, std::move(bytes));
        platform::CloseClipboard();
      }
      return 0;
    }
    default:
      break;
  }
  return CAccessibleEdit::WindowProc(message, wParam, lParam);
}

// --- the tool bar -------------------------------------------------------------

CPublicationNavigationToolBar::CPublicationNavigationToolBar() : m_edit(*this) {}

// The flag is cleared first, so that an OnEditFocus still on the stack finds out. The windows are
// destroyed here, while the member controls still exist, because the field calls back into the bar
// for its messages.
CPublicationNavigationToolBar::~CPublicationNavigationToolBar() {
  *m_alive = false;
  m_tip.DestroyControl();
  DestroyControl();
}

// Makes the bar, then its children, then the tip. The label is made without the visible style and
// just before the field, since Windows accessibility takes an edit control's name from the static
// text preceding it. LayoutEdit at the end places nothing while the bar has no separator for the
// field; a later call does.
bool CPublicationNavigationToolBar::Create(platform::WindowHandle parent, int32_t id,
                                           uint32_t style, uint32_t exStyle) {
  if (!CreateControl(exStyle, style | platform::kWsChild, platform::Rect{0, 0, 100, 26}, parent,
                     id))
    return false;
  const bool made =
      m_label.CreateControl(0, platform::kWsChild, platform::Rect{}, GetHandle(), kLabelId) &&
      m_edit.CreateControl(kWsExClientEdge, platform::kWsChild | platform::kWsVisible | kWsTabStop,
                           platform::Rect{}, GetHandle(), kEditId) &&
      m_tip.Create(GetHandle(), 0);
  // The && chain stops at the first control that fails, so only some of them may exist here; the
  // bar is taken down again with whatever was made.
  if (!made) {
    m_tip.DestroyControl();
    DestroyControl();
    return false;
  }
  // Backspace arrives as a character too, so without it in the filter the user could not delete
  // with that key.
  m_edit.SetCharacterFilter(
      [](char16_t unit) { return unit == u'\b' || (unit >= u'0' && unit <= u'9'); });
  m_toolTipText = LoadText(kDefaultToolTipId);
  m_tip.AddTool(static_cast<uint32_t>(kEditId), m_toolTipText.c_str());
  ApplyFont();
  LayoutEdit();
  return true;
}

bool CPublicationNavigationToolBar::IsAccessibilityMode() {
  return CApplicationDisplaySettings::GetInstance().IsAccessibilityMode();
}

// The bar holds a share in the font while the field draws with it. Callers run LayoutEdit
// afterwards, because the field's width is measured in this font.
void CPublicationNavigationToolBar::ApplyFont() {
  m_font = CApplicationDisplaySettings::CreateUIFont();
  if (m_font != nullptr) m_edit.SetFont(m_font, true);
}

void CPublicationNavigationToolBar::SetLabel(uint16_t stringId) {
  m_labelId = stringId;
  platform::SetWindowText(m_label.GetHandle(), LoadText(stringId));
}

std::u16string CPublicationNavigationToolBar::GetLabelText() const {
  return m_labelId != 0 ? LoadText(m_labelId) : std::u16string();
}

void CPublicationNavigationToolBar::SetToolTipText(uint16_t stringId) {
  // This assignment can free the old text the tip still points to, so AddTool must follow before
  // anything can show the tip.
  m_toolTipText = LoadText(stringId);
  // The tool keeps a pointer to the text it was given.
  m_tip.AddTool(static_cast<uint32_t>(kEditId), m_toolTipText.c_str());
  if (m_tipShown) m_tip.Update();
}

// 7 shows "7", 0 leaves an empty field that still accepts typing, and -1 leaves an empty, disabled
// one.
void CPublicationNavigationToolBar::SetNumber(int32_t number) {
  m_edit.SetText(number > 0 ? platform::FromUtf8(std::to_string(number)) : std::u16string());
  platform::EnableWindow(m_edit.GetHandle(), number >= 0);
  LayoutEdit();
}

// Gaining the focus already selects the text through OnEditFocus; the SetSel here also covers a
// field that had the focus before, for which no focus message comes.
void CPublicationNavigationToolBar::FocusEdit() {
  if (m_edit.GetHandle() == platform::kNoWindow) return;
  platform::SetFocus(m_edit.GetHandle());
  m_edit.SetSel(0, -1);
}

// An edit control remembers its selection after losing the focus, so the focus is checked first;
// otherwise a copy command could take text the user has left.
bool CPublicationNavigationToolBar::HasEditSelection() {
  if (m_edit.GetHandle() == platform::kNoWindow || platform::GetFocus() != m_edit.GetHandle())
    return false;
  int32_t start = 0;
  int32_t end = 0;
  m_edit.GetSel(start, end);
  return end > start;
}

void CPublicationNavigationToolBar::CopyEditSelection() {
  if (HasEditSelection()) platform::SendMessage(m_edit.GetHandle(), kWmCopy, 0, 0);
}

// Reading stops at the first unit that is no digit: "12a" gives 12, "a12" and an empty text give
// nothing, "0" gives 0.
std::optional<int32_t> CPublicationNavigationToolBar::ParseNumber(std::u16string_view text) {
  if (text.empty() || text.front() < u'0' || text.front() > u'9') return std::nullopt;
  // Pasted digits can run past 32 bits: the value saturates.
  constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  for (const char16_t unit : text) {
    if (unit < u'0' || unit > u'9') break;
    // Clamping at each step keeps the product small: at most 2147483647 * 10 + 9, which fits 64
    // bits. "99999999999" is cut to 2147483647 at its tenth digit and stays there.
    value = std::min(kMost, value * 10 + (unit - u'0'));
  }
  return static_cast<int32_t>(value);
}

void CPublicationNavigationToolBar::Notify(int32_t code) {
  sgctls::controls::NmHdr header;
  header.code = code;
  SendNotify(header);
}

// True means the key is used up. Enter is used up even when the field holds no number; the parent
// then hears nothing.
bool CPublicationNavigationToolBar::OnEditKeyDown(int32_t key) {
  if (key != sgctls::controls::kVkReturn) return false;
  const std::optional<int32_t> number = ParseNumber(m_edit.GetText());
  if (!number.has_value()) return true;
  SNumberEntered record;
  record.hdr.code = kNumberEnteredCode;
  record.number = *number;
  SendNotify(record.hdr);
  return true;
}

// The first move over the field shows the tip and m_tipShown keeps later moves from placing it
// again. A button message hides it and clears the flag, so the next move brings it back.
void CPublicationNavigationToolBar::OnEditMouse(uint32_t message) {
  if (m_tip.GetHandle() == platform::kNoWindow) return;
  if (message != platform::kWmMouseMove) {
    m_tip.TrackActivate(static_cast<uint32_t>(kEditId), false);
    m_tipShown = false;
    return;
  }
  if (m_tipShown || m_toolTipText.empty()) return;
  platform::Rect field{};
  platform::GetClientRect(m_edit.GetHandle(), field);
  // Two pixels under the field's lower left corner: a client area 20 high gives (0, 22), turned
  // into the screen coordinates that a tracking tip expects.
  platform::Point below{field.left, field.bottom + 2};
  platform::ClientToScreen(m_edit.GetHandle(), below);
  m_tip.TrackPosition(below);
  m_tip.TrackActivate(static_cast<uint32_t>(kEditId), true);
  m_tipShown = true;
  TrackMouseLeave();
}

// The local copy keeps the flag readable after the bar and its m_alive are gone. On losing the
// focus nothing is touched after the notification, so no check is needed there.
void CPublicationNavigationToolBar::OnEditFocus(bool gained) {
  const std::shared_ptr<bool> alive = m_alive;
  if (!gained) {
    Notify(sgctls::controls::kNmKillFocus);
    return;
  }
  Notify(kEditFocusCode);
  // The parent may have let the bar go meanwhile.
  if (!*alive) return;
  m_edit.SetSel(0, -1);
}

void CPublicationNavigationToolBar::LayoutEdit() {
  if (m_edit.GetHandle() == platform::kNoWindow) return;
  const int32_t place = CommandToIndex(kNumberFieldCommand);
  // The field starts at the right edge of the button before the separator, so a separator that is
  // missing or comes first gives no place.
  if (place <= 0) return;
  const platform::Rect before = GetItemRect(place - 1);
  if (before.right <= before.left || before.bottom <= before.top) return;
  int32_t digits = 0;
  {
    platform::DeviceContext measure(1, 1);
    measure.SelectFont(m_edit.GetFont());
    // Digits may differ in width, so six of each are measured and the widest run counts: with a
    // widest digit of 7 pixels, 42.
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
      int32_t width = 0;
      int32_t height = 0;
      measure.GetTextExtentPoint(std::u16string(6, digit), width, height);
      digits = std::max(digits, width);
    }
  }
  // With borders of 1 and edges of 2 pixels, 42 becomes 42 + 3 + 4 + 4 = 53.
  const int32_t width = digits + 3 * platform::GetSystemMetrics(platform::kSmCxBorder) +
                        2 * platform::GetSystemMetrics(platform::kSmCxEdge) + 2 * kEditMargin;
  sgctls::TbButton button = GetButton(place);
  // For a separator the image member holds its width in pixels. Making it as wide as the field
  // moves the following buttons clear of it; an unchanged width leaves the bar alone.
  if (button.style != sgctls::kTbStyleSep || button.image != width) {
    button.style = sgctls::kTbStyleSep;
    button.image = width;
    SetButton(place, button);
  }
  platform::Rect client{};
  platform::GetClientRect(GetHandle(), client);
  const int32_t height = platform::GetSystemMetrics(platform::kSmCyCaption);
  // A bar 26 high and a field 22 high give y = 2. The absolute value keeps y from going negative
  // when the field is the taller one.
  const int32_t y = std::abs((client.bottom - client.top) - height) / 2;
  platform::MoveWindow(m_edit.GetHandle(), before.right, y, width, height, true);
}

platform::LResult CPublicationNavigationToolBar::WindowProc(uint32_t message,
                                                            platform::WParam wParam,
                                                            platform::LParam lParam) {
  switch (message) {
    case platform::kWmSize: {
      // The base class arranges the buttons first, because LayoutEdit reads their rectangles.
      const platform::LResult result =
          CSGNonCommandUpdatingToolBar::WindowProc(message, wParam, lParam);
      LayoutEdit();
      return result;
    }
    case platform::kWmSettingChange: {
      const platform::LResult result =
          CSGNonCommandUpdatingToolBar::WindowProc(message, wParam, lParam);
      ApplyFont();
      LayoutEdit();
      Invalidate();
      return result;
    }
    case platform::kWmMouseLeave:
      if (m_tipShown) {
        m_tip.TrackActivate(static_cast<uint32_t>(kEditId), false);
        m_tipShown = false;
      }
      break;
    case platform::kWmCommand:
      // WM_COMMAND carries the control's id in the low word and the notification code in the high
      // word.
      if ((wParam & 0xFFFF) == static_cast<platform::WParam>(kEditId) &&
          ((wParam >> 16) & 0xFFFF) == sgctls::controls::kEnChange) {
        Notify(kEditChangedCode);
        return 0;
      }
      break;
    default:
      break;
  }
  return CSGNonCommandUpdatingToolBar::WindowProc(message, wParam, lParam);
}
