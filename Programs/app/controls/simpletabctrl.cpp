/*
 * Shows a row of tabs hanging from a line at the top and tells the parent when one is selected.
 * Painting also does the layout: OnPaint measures each tab and stores its left edge and width, and
 * GetTabRect, HitTest and the caret position work from those stored values. Mouse and keyboard
 * both end in SelectTab, which sends the notification. While its window exists, the control
 * listens to the application's preferences.
 */
#include "app/controls/simpletabctrl.h"

#include <algorithm>
#include <cstdlib>

#include "app/controls/applicationdisplaysettings.h"
#include "app/preferences/applicationpreferencesfacade.h"
#include "platform/graphics/font.h"
#include "platform/windows/display.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace {

using sgctls::controls::GetControlColor;

constexpr char16_t kAccessibilityProperty[] = u"Accessibility";
constexpr uint32_t kDlgCodeWantArrows = 0x0001;

void Line(platform::DeviceContext& context, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  context.MoveTo(x0, y0);
  context.LineTo(x1, y1);
}

platform::Pen SolidPen(uint32_t color) {
  platform::Pen pen;
  pen.color = color;
  return pen;
}

}  // namespace

CSimpleTabCtrl::~CSimpleTabCtrl() {
  // Done in this destructor because virtual calls made from a base class's destructor would no
  // longer reach this class.
  DestroyControl();
  // A window destroyed without WM_DESTROY reaching this class (its object
  // going first) must not leave the listener behind.
  if (m_listening) CApplicationPreferencesFacade::GetInstance()->RemovePropertyChangeListener(this);
}

bool CSimpleTabCtrl::Create(uint32_t style, const platform::Rect& rect,
                            platform::WindowHandle parent, int32_t id) {
  return CreateControl(0, style | platform::kWsChild, rect, parent, id);
}

// The regular font is settled first because the bold one falls back to it. Creation and a setting
// change both run this, replacing fonts that SetUIFont stored earlier.
void CSimpleTabCtrl::MakeFonts() {
  m_regularFont = CApplicationDisplaySettings::CreateUIFont();
  m_boldFont = CApplicationDisplaySettings::CreateBoldUIFont();
  if (!m_regularFont) m_regularFont = GetFont();
  if (!m_boldFont) m_boldFont = m_regularFont;
}

void CSimpleTabCtrl::SetUIFont(std::shared_ptr<const platform::Font> font) {
  if (font == nullptr) return;
  // The selected tab's bold is the same face at the same size; the regular
  // font stands in when no bold can be made of it.
  platform::LogFont bold = font->GetRequest();
  bold.weight = platform::kFwBold;
  std::shared_ptr<const platform::Font> boldFont =
      platform::Font::Create(bold, platform::GetDisplayPixelsPerInch());
  // The fallback copies the pointer, so this must come before the move below, which empties it.
  m_boldFont = boldFont != nullptr ? std::move(boldFont) : font;
  m_regularFont = std::move(font);
  Invalidate();
}

void CSimpleTabCtrl::OnCreate() {
  MakeFonts();
  CApplicationPreferencesFacade::GetInstance()->AddPropertyChangeListener(this);
  // Records the registration so that OnDestroy and the destructor together remove the listener
  // once.
  m_listening = true;
}

void CSimpleTabCtrl::OnDestroy() {
  if (m_listening) CApplicationPreferencesFacade::GetInstance()->RemovePropertyChangeListener(this);
  m_listening = false;
}

// Takes over the text and the icon only; position and width come from the next paint. Answers the
// new tab's index, 0 for the first, and does not select it.
int32_t CSimpleTabCtrl::AddTab(const STab& tab) {
  STab copy;
  copy.text = tab.text;
  copy.icon = tab.icon;
  m_tabs.push_back(std::move(copy));
  Invalidate();
  return GetTabCount() - 1;
}

platform::Rect CSimpleTabCtrl::GetTabRect(int32_t index) const {
  if (index < 0 || index >= GetTabCount()) return {};
  platform::Rect client{};
  platform::GetClientRect(GetHandle(), client);
  const STab& tab = m_tabs[static_cast<size_t>(index)];
  // Two pixels wider on both sides, so that a repaint covers the border lines too. Neighbours
  // therefore overlap: a tab at 0 of width 60 reaches from -2 to 62, and the next one starts at
  // 58.
  return {tab.left - 2, kTopOffset + client.top - 2, tab.left + tab.width + 2, client.bottom + 2};
}

int32_t CSimpleTabCtrl::HitTest(platform::Point point) const {
  for (int32_t index = 0; index < GetTabCount(); ++index) {
    const platform::Rect rect = GetTabRect(index);
    // A tab not painted yet has no width and nothing to hit.
    if (m_tabs[static_cast<size_t>(index)].width <= 0) continue;
    // The first match wins, so where two rectangles overlap the left tab gets the point.
    if (sgctls::controls::RectContains(rect, point)) return index;
  }
  return -1;
}

void CSimpleTabCtrl::RepaintTab(int32_t index) {
  // Callers pass -1 for "no tab" and rely on this check.
  if (index < 0 || index >= GetTabCount() || GetHandle() == platform::kNoWindow) return;
  const platform::Rect rect = GetTabRect(index);
  // No background erase is asked for, as OnPaint fills the whole client area itself.
  platform::InvalidateRect(GetHandle(), &rect, false);
}

bool CSimpleTabCtrl::SelectTab(int32_t index) {
  if (index < 0 || index >= GetTabCount()) return false;
  RepaintTab(m_selected);
  m_selected = index;
  // Sent after m_selected has changed, so a parent that asks during the notification finds the new
  // tab. Selecting the current tab again notifies too.
  sgctls::controls::NmHdr header;
  header.code = kSelectedCode;
  SendNotify(header);
  RepaintTab(index);
  if (GetHandle() != platform::kNoWindow) Update();
  return true;
}

void CSimpleTabCtrl::ClearHot() {
  if (m_hot < 0) return;
  const int32_t old = m_hot;
  m_hot = -1;
  // A press in progress is dropped as well, so the button's release selects nothing.
  m_pressed = false;
  m_mouseDown = {0, 0};
  RepaintTab(old);
}

void CSimpleTabCtrl::PropertyChange(const appframework::CPropertyChangeEvent& event) {
  if (event.GetProperty() != kAccessibilityProperty || GetHandle() == platform::kNoWindow) return;
  Invalidate();
  Update();
}

void CSimpleTabCtrl::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  const uint32_t face = GetControlColor(sgctls::controls::kColorBtnFace);
  const uint32_t window = GetControlColor(sgctls::controls::kColorWindow);
  const uint32_t shadow = GetControlColor(sgctls::controls::kColorBtnShadow);
  sgctls::controls::FillSolid(context, client, face);
  const platform::Pen previousPen = context.SelectPen(SolidPen(window));
  Line(context, client.left + 1, client.top, client.right - 1, client.top);
  Line(context, client.left + 1, client.top + 1, client.right - 1, client.top + 1);
  context.SelectPen(SolidPen(shadow));
  Line(context, client.left + 1, client.top + 2, client.right - 1, client.top + 2);
  // The fill of the selected tab starts on the shadow line's row and covers it, which joins the
  // tab to the white strip above.
  const int32_t l = client.top + 2;
  const int32_t b = client.bottom - 1;
  context.SetBkMode(platform::kTransparent);
  const std::shared_ptr<const platform::Font> previousFont = context.GetFont();
  int32_t x = 0;
  for (int32_t index = 0; index < GetTabCount(); ++index) {
    STab& tab = m_tabs[static_cast<size_t>(index)];
    const bool selected = index == m_selected;
    // Chosen before measuring: the bold text of the selected tab usually needs more room than the
    // regular one.
    context.SelectFont(selected ? m_boldFont : m_regularFont);
    int32_t w = 0;
    int32_t h = 0;
    context.GetTextExtentPoint(tab.text, w, h);
    int32_t r = x + w + 2 * kHorizontalSpacing;
    if (tab.icon != nullptr) r += kHorizontalSpacing + kIconSize;
    uint32_t textColor = 0;
    if (selected) {
      sgctls::controls::FillSolid(context, {x + 1, l, r, b}, window);
      // Open at the top, with the bottom corners cut.
      Line(context, x, l, x, b - 1);
      Line(context, x + 1, b - 1, x + 1, b);
      Line(context, x + 2, b, r - 1, b);
      Line(context, r - 1, b - 1, r - 1, b - 2);
      Line(context, r, b - 2, r, l);
      textColor = GetControlColor(sgctls::controls::kColorBtnText);
    } else {
      Line(context, x, client.top + 5, x, b - 2);
      Line(context, r, client.top + 5, r, b - 2);
      textColor = GetControlColor(sgctls::controls::kColor3DDkShadow);
    }
    // Kept for hit testing and repainting. Tabs touch: widths of 60 and 50 give left edges 0 and
    // 60.
    tab.left = x;
    tab.width = r - x;
    int32_t textLeft = x + kIconMargin;
    if (tab.icon != nullptr) {
      platform::DrawIconEx(context, x + kIconMargin, l + kIconMargin, *tab.icon, kIconSize,
                           kIconSize);
      textLeft = x + kIconSize + 2 * kIconMargin;
    }
    sgctls::controls::DrawTextLine(context, {textLeft, l, r, b}, tab.text, textColor,
                                   sgctls::controls::ETextAlign::kLeft, true);
    if (m_focused && selected) {
      platform::Pen dotted = SolidPen(GetControlColor(sgctls::controls::kColorBtnText));
      dotted.style = platform::kPsDot;
      context.SelectPen(dotted);
      // With a null brush the rectangle is an outline only and leaves the text below it visible.
      context.SelectBrush(platform::Brush{platform::kBsNull, 0, 0});
      context.Rectangle(x + 2, client.top + 4, r - 2, b - 1);
      // The next tab's side lines need the shadow pen again.
      context.SelectPen(SolidPen(shadow));
    }
    x = r;
  }
  context.SelectFont(previousFont);
  context.SelectPen(previousPen);
}

void CSimpleTabCtrl::OnMouse(uint32_t message, platform::Point point, platform::WParam) {
  switch (message) {
    case platform::kWmMouseMove: {
      const int32_t index = HitTest(point);
      if (index < 0 || index == m_hot) break;
      // A hand that shakes while it clicks does not move the hot tab.
      if (std::abs(point.x - m_mouseDown.x) <= 4 && std::abs(point.y - m_mouseDown.y) < 5) break;
      if (m_hot >= 0) RepaintTab(m_hot);
      m_hot = index;
      RepaintTab(index);
      Update();
      platform::Point cursor{};
      // The anchor is the pointer's place after the repaint, which may differ from the message's
      // point.
      if (platform::GetCursorPos(cursor)) {
        platform::ScreenToClient(GetHandle(), cursor);
        m_mouseDown = cursor;
      }
      TrackMouseLeave();
      break;
    }
    case platform::kWmLButtonDown:
    // The second press of a double click arrives as this message, so quick clicks count one by
    // one.
    case platform::kWmLButtonDblClk: {
      const int32_t index = HitTest(point);
      if (index >= 0) {
        // Must precede the next two lines, because ClearHot resets both members.
        if (m_hot != index) ClearHot();
        m_hot = index;
        m_pressed = true;
        RepaintTab(index);
      }
      platform::SetFocus(GetHandle());
      break;
    }
    case platform::kWmLButtonUp:
      if (m_hot >= 0 && m_pressed) {
        // Cleared before SelectTab, whose notification runs the parent's code. A release away from
        // the pressed tab selects nothing.
        m_pressed = false;
        if (HitTest(point) == m_hot) SelectTab(m_hot);
      }
      break;
    default:
      break;
  }
}

bool CSimpleTabCtrl::OnKeyDown(int32_t key) {
  switch (key) {
    case sgctls::controls::kVkReturn: {
      // The tab under the pointer goes before the selected one.
      const int32_t tab = m_hot >= 0 ? m_hot : m_selected;
      if (tab < 0 || tab >= GetTabCount()) return false;
      SelectTab(tab);
      ClearHot();
      return true;
    }
    case sgctls::controls::kVkLeft: {
      // Arrows stop at the ends: with three tabs, Right goes from 1 to 2 and then sends nothing
      // more. They answer false even after moving the selection, so the caller sees the key as not
      // handled.
      const int32_t target = std::max(0, m_selected - 1);
      if (target != m_selected) SelectTab(target);
      return false;
    }
    case sgctls::controls::kVkRight: {
      const int32_t target = std::min(GetTabCount() - 1, m_selected + 1);
      // Without tabs the target is negative and is dropped here.
      if (target >= 0 && target != m_selected) SelectTab(target);
      return false;
    }
    default:
      return false;
  }
}

void CSimpleTabCtrl::OnSetFocus() {
  // The caret is placed on the selected tab but not shown here; the visible sign of focus is the
  // dotted frame in OnPaint.
  if (platform::CreateCaret(GetHandle(), false, 0, 0)) {
    const platform::Rect rect = GetTabRect(m_selected);
    platform::SetCaretPos(rect.left + kIconMargin + kIconSize, (rect.top + rect.bottom) / 2);
  }
  m_focused = true;
  Invalidate();
  Update();
}

void CSimpleTabCtrl::OnKillFocus() {
  m_focused = false;
  Invalidate();
  ClearHot();
  platform::DestroyCaret();
  sgctls::controls::NmHdr header;
  header.code = sgctls::controls::kNmKillFocus;
  // Comes last, when the control's own state is settled.
  SendNotify(header);
}

platform::LResult CSimpleTabCtrl::WindowProc(uint32_t message, platform::WParam wParam,
                                             platform::LParam lParam) {
  switch (message) {
    case platform::kWmGetDlgCode:
      // Asks the dialog manager to leave the arrow keys to OnKeyDown instead of moving the focus
      // with them.
      return kDlgCodeWantArrows;
    case platform::kWmContextMenu:
      // Swallowed, so the base class does not get to handle it.
      return 0;
    case platform::kWmMouseLeave:
      ClearHot();
      return 0;
    case sgctls::controls::kWmSettingChange:
      // The desktop's interface font may have changed; the next paint measures all tabs again with
      // the new one.
      MakeFonts();
      Invalidate();
      return 0;
    default:
      return CControl::WindowProc(message, wParam, lParam);
  }
}
