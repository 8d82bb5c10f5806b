/*
 * Draws and runs a row of document tabs with a list button, an optional close button and
 * owner-drawn pop-up menus. Layout turns the window's width into rectangles, and painting and hit
 * testing both work from those, so it must run again after the items or the size change. Changes
 * to the order or the selection follow one path: Leaving tells the listener about the old tab, the
 * items or the index are changed, and Refresh lays out, repaints and reports the new tab. Mouse
 * presses are remembered and acted on at release, and menu choices come back as positions that are
 * mapped to tabs or commands.
 */
#include "sgctls/documenttabctrl.h"

#include <algorithm>
#include <cmath>

#include "platform/windows/menu.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/accessibility/screenreader.h"

namespace sgctls {

namespace {

using controls::GetControlColor;

using controls::kColorMenu;
using controls::kColorMenuBar;
using controls::kColorMenuText;
// Not a size of this control: half of it less 1 gives the 9-pixel separator height in the non-flat
// menu.
constexpr int32_t kMenuBarHeight = 20;
constexpr int32_t kIconSize = 16;

// What HitTest answers. None of these is 0, so a last hit of 0 differs from them all and makes the
// next mouse move repaint.
enum EHit { kHitNothing = 1, kHitListButton = 2, kHitCloseButton = 3, kHitCloseBox = 4 };

// Every channel c of the colour (0x00BBGGRR) as 255 × (c / 255)^power.
uint32_t Tint(uint32_t color, double power) {
  // Powers below 1 lighten the colour while 0 and 255 stay as they are: a channel of 128 becomes
  // 222 with power 0.2 and 193 with 0.4.
  uint32_t tinted = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double channel = static_cast<double>((color >> shift) & 0xFF) / 255.0;
    tinted |= static_cast<uint32_t>(255.0 * std::pow(channel, power)) << shift;
  }
  return tinted;
}

// A text shown as itself where ampersands mark mnemonics.
std::u16string DoubleAmpersands(std::u16string_view text) {
  // "R&D" becomes "R&&D", which a menu shows as a plain ampersand.
  std::u16string doubled;
  for (const char16_t unit : text) {
    doubled += unit;
    if (unit == u'&') doubled += u'&';
  }
  return doubled;
}

void DrawImageOf(platform::DeviceContext& context, const CDocumentTabCtrl::ImageList* list,
                 int32_t index, int32_t x, int32_t y) {
  // A missing list or an index outside it draws nothing, so callers may pass -1 for no picture.
  if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->size()) return;
  const platform::Image& image = (*list)[static_cast<size_t>(index)];
  platform::DrawImage(context, image,
                      {0, 0, static_cast<int32_t>(image.width), static_cast<int32_t>(image.height)},
                      {x, y, kIconSize, kIconSize});
}

}  // namespace

// --- The image-list menu ---

CDocumentTabCtrl::CImageListMenu::CImageListMenu(bool flatMenus)
    : m_flat(flatMenus),
      m_font(controls::GetDefaultControlFont()),
      m_leftGap(flatMenus ? 5 : 1),
      m_textGap(2),
      m_iconOffset(flatMenus ? 5 : 2),
      m_iconMargin(flatMenus ? 3 : 2),
      m_iconColumn(2 * m_iconOffset + kIconSize),
      m_minimumHeight(2 * m_iconMargin + kIconSize) {}

// The text and picture are filed under the id for measuring and drawing, while the entry list
// gives the menu its order. Items with the same id share the record stored last. The image list is
// kept as a pointer and must live until the menu has closed.
void CDocumentTabCtrl::CImageListMenu::AppendItem(uint32_t flags, uint32_t id,
                                                  std::u16string_view text,
                                                  const ImageList* imageList, int32_t imageIndex) {
  m_items[id] = Item{std::u16string(text), imageList, imageIndex};
  m_entries.push_back({id, flags | controls::kMfOwnerDraw, std::u16string(text)});
}

uint32_t CDocumentTabCtrl::CImageListMenu::Track(uint32_t flags, platform::Point screen,
                                                 platform::WindowHandle owner) {
  return controls::TrackPopupMenu(m_entries, flags, screen, owner, this);
}

void CDocumentTabCtrl::CImageListMenu::MeasureItem(controls::MeasureItemRequest& request) {
  // A separator needs both id 0 and the flag. It is 3 pixels high in the flat style and 9
  // otherwise.
  if (request.entry->id == 0 && (request.entry->flags & platform::kMfSeparator) != 0) {
    request.width = 0;
    request.height = m_flat ? 3 : kMenuBarHeight / 2 - 1;
    return;
  }
  const std::u16string& text = m_items[request.entry->id].text;
  platform::DeviceContext measuring(1, 1);
  measuring.SelectFont(m_font);
  // A tab character splits the label from its shortcut. Without one, find gives npos and substr(0,
  // npos) takes the whole text as the label.
  const size_t tab = text.find(u'\t');
  platform::Point size =
      controls::MeasureMnemonicText(measuring, std::u16string_view(text).substr(0, tab));
  if (tab != std::u16string::npos) {
    size.x += controls::MeasureMnemonicText(measuring, std::u16string_view(text).substr(tab + 1)).x;
  }
  // A row is never lower than its icon with margins: 22 pixels in the flat style (16 + 2 × 3) and
  // 20 otherwise (16 + 2 × 2).
  request.height = std::max(m_minimumHeight, size.y);
  // In the flat style the icon column is 26 wide, so a plain item takes 5 + 52 + 4 + 1 = 62 pixels
  // beside its text, and one with a shortcut 88. The extra column keeps label and shortcut apart.
  request.width = m_leftGap + 2 * m_iconColumn + 2 * m_textGap + size.x +
                  (tab != std::u16string::npos ? m_iconColumn : 0) + 1;
}

void CDocumentTabCtrl::CImageListMenu::DrawImage(const controls::DrawItemRequest& request,
                                                 const Item& item) const {
  const platform::Rect& rect = request.rect;
  DrawImageOf(*request.context, item.imageList, item.imageIndex, rect.left + m_iconOffset,
              rect.top + (rect.bottom - rect.top - kIconSize) / 2);
}

void CDocumentTabCtrl::CImageListMenu::DrawTexts(const controls::DrawItemRequest& request,
                                                 const Item& item, bool clip) const {
  platform::DeviceContext& context = *request.context;
  const platform::Rect& rect = request.rect;
  const bool enabled = (request.entry->flags & (controls::kMfGrayed | controls::kMfDisabled)) == 0;
  const size_t tab = item.text.find(u'\t');
  const std::u16string_view label = std::u16string_view(item.text).substr(0, tab);
  const std::u16string_view shortcut = tab == std::u16string::npos
                                           ? std::u16string_view()
                                           : std::u16string_view(item.text).substr(tab + 1);
  // Text starts past the icon column whether or not the item has a picture, so labels line up down
  // the menu. The same width is left free on the right.
  platform::Rect textRect{rect.left + m_textGap + m_leftGap + m_iconColumn, rect.top,
                          rect.right - m_iconColumn, rect.bottom};
  // Without clipping the right margin is given up, and a right-aligned shortcut ends at the edge
  // of the row.
  if (!clip) textRect.right = std::max(textRect.right, rect.right);
  context.SelectFont(m_font);
  auto draw = [&](const platform::Rect& where, uint32_t color) {
    controls::DrawMnemonicText(context, where, label, color, controls::ETextAlign::kLeft);
    if (!shortcut.empty()) {
      controls::DrawMnemonicText(context, where, shortcut, color, controls::ETextAlign::kRight);
    }
  };
  // The flat style marks the selected row by its background alone, so its text colour depends just
  // on whether the item is enabled.
  if (m_flat) {
    draw(textRect, GetControlColor(enabled ? kColorMenuText : controls::kColorGrayText));
  } else if (enabled) {
    draw(textRect,
         GetControlColor(request.selected ? controls::kColorHighlightText : kColorMenuText));
  } else if (request.selected) {
    draw(textRect, GetControlColor(controls::kColorGrayText));
  } else {
    // Disabled text looks engraved: a light copy one pixel down and to the right, then the dark
    // text over it. The other order would cover the dark strokes.
    draw({textRect.left + 1, textRect.top + 1, textRect.right + 1, textRect.bottom + 1},
         GetControlColor(controls::kColorBtnHighlight));
    draw(textRect, GetControlColor(controls::kColorBtnShadow));
  }
}

void CDocumentTabCtrl::CImageListMenu::DrawItem(const controls::DrawItemRequest& request) {
  platform::DeviceContext& context = *request.context;
  const platform::Rect& rect = request.rect;
  const bool separator =
      request.entry->id == 0 && (request.entry->flags & platform::kMfSeparator) != 0;
  // An id without a record gets an empty one here, which has no picture and no text.
  const Item& item = m_items[request.entry->id];
  const bool hasImage = item.imageList != nullptr && item.imageIndex >= 0;
  const platform::Rect iconColumn{rect.left, rect.top, rect.left + m_iconColumn, rect.bottom};
  if (!m_flat) {
    if (separator) {
      controls::DrawEdge(context,
                         {rect.left + 1, rect.top + (rect.bottom - rect.top) / 2 - 1,
                          rect.right - 1, rect.top + (rect.bottom - rect.top) / 2 + 1},
                         true);
      return;
    }
    // Backgrounds are filled before the picture and the text, since each fill would wipe out what
    // lies under it.
    if (request.selected) {
      controls::FillSolid(context, rect, GetControlColor(controls::kColorHighlight));
      if (hasImage) {
        // The icon's part of a selected row goes back to the menu colour, so the picture is not
        // drawn on the highlight.
        controls::FillSolid(context, {rect.left, rect.top, m_leftGap + m_iconColumn, rect.bottom},
                            GetControlColor(kColorMenu));
      }
    } else {
      controls::FillSolid(context, rect, GetControlColor(kColorMenu));
    }
    if (hasImage) DrawImage(request, item);
    DrawTexts(request, item, true);
    return;
  }
  const uint32_t highlight = GetControlColor(controls::kColorMenuHilight);
  const bool enabled = (request.entry->flags & (controls::kMfGrayed | controls::kMfDisabled)) == 0;
  controls::FillSolid(context, rect, GetControlColor(controls::kColorWindow));
  controls::FillSolid(context, iconColumn, GetControlColor(kColorMenuBar));
  if (separator) {
    controls::FillSolid(context,
                        {m_leftGap + m_iconColumn, rect.top + 1, rect.right, rect.bottom - 1},
                        GetControlColor(kColorMenuBar));
    return;
  }
  // A disabled row gets no highlight in the flat style, though it can still be the selected one.
  if (request.selected && enabled) {
    controls::FillSolid(context, rect, Tint(highlight, 0.2));
    controls::FrameRect(context, rect, highlight);
  }
  if (hasImage) DrawImage(request, item);
  DrawTexts(request, item, false);
}

// --- The tab control ---

namespace {

// The tabs' font, one for every tab control as the controls' default font
// is: a font made per control opened and freed its font file with each
// page's view and editor stacks.
std::shared_ptr<const platform::Font> TabFont() {
  // Made on the first call and shared from then on. If the requested face cannot be made, the
  // controls' default font takes its place for good.
  static const std::shared_ptr<const platform::Font> font = [] {
    platform::LogFont request;
    request.faceName = u"DejaVu Sans";
    request.height = -11;
    std::shared_ptr<const platform::Font> made = platform::Font::Create(request, 96);
    return made ? made : controls::GetDefaultControlFont();
  }();
  return font;
}

}  // namespace

// The place in this table decides a command's menu id, and the context menu numbers its extra
// items from 4 upwards. Adding or removing a command means changing that 4 as well.
CDocumentTabCtrl::CDocumentTabCtrl()
    : m_commands{{u"Close", kClose, true},
                 {u"Close Group", kCloseGroup, true},
                 {u"Close Others", kCloseOthers, true},
                 {u"Close All", kCloseAll, true}},
      m_tabFont(TabFont()) {}

bool CDocumentTabCtrl::Create(uint32_t style, const platform::Rect& rect,
                              platform::WindowHandle parent, int32_t id) {
  // The layout waits until the window exists, because it measures the client area.
  if (!CreateControl(0, style | platform::kWsChild, rect, parent, id)) return false;
  Layout();
  return true;
}

// Must be called before the items or the current index change: the listener receives an index, and
// it has to name the old tab still in its old place. With no valid current tab it does nothing.
void CDocumentTabCtrl::Leaving() {
  if (m_listener != nullptr && Valid(m_current)) m_listener->ItemLeaving(m_current);
}

// The second half of a change, called once the items and the index agree again. With no tabs left
// the listener is not told of a selection.
void CDocumentTabCtrl::Refresh() {
  Layout();
  Invalidate();
  if (m_listener != nullptr && !m_items.empty()) m_listener->ItemSelected(m_current);
}

// Needed after tabs are erased: with three tabs and the last one current, erasing one moves the
// index from 2 to 1. An empty list gives -1, the value for no current tab.
void CDocumentTabCtrl::ClampCurrent() {
  if (m_current >= GetItemCount()) m_current = GetItemCount() - 1;
}

void CDocumentTabCtrl::InsertItem(std::u16string_view text, uintptr_t group, void* data,
                                  const ImageList* imageList, int32_t imageIndex) {
  Leaving();
  // New tabs go in at the front, where they are laid out first and so stay visible when the row is
  // too narrow for all.
  m_items.insert(m_items.begin(), Item{std::u16string(text), group, data, imageList, imageIndex});
  m_current = 0;
  Refresh();
}

void CDocumentTabCtrl::RemoveItem(int32_t index) {
  if (!Valid(index)) return;
  Leaving();
  m_items.erase(m_items.begin() + index);
  ClampCurrent();
  Refresh();
}

void CDocumentTabCtrl::MoveToFront(int32_t index) {
  if (!Valid(index)) return;
  Leaving();
  // Moved out before the erase, which would otherwise destroy the tab being relocated.
  Item item = std::move(m_items[static_cast<size_t>(index)]);
  m_items.erase(m_items.begin() + index);
  m_items.insert(m_items.begin(), std::move(item));
  m_current = 0;
  Refresh();
}

// Takes the index unchecked; SelectItem tests it before calling.
void CDocumentTabCtrl::SetCurrent(int32_t index) {
  Leaving();
  m_current = index;
  Refresh();
}

void CDocumentTabCtrl::KeepOnlyCurrent() {
  if (!Valid(m_current)) return;
  Leaving();
  // A copy, because clearing the list destroys the original and InsertItem still needs its text.
  // Setting the index to -1 keeps the Leaving call inside InsertItem silent, so the listener hears
  // of the departure once.
  Item kept = m_items[static_cast<size_t>(m_current)];
  m_items.clear();
  m_current = -1;
  InsertItem(kept.text, kept.group, kept.data, kept.imageList, kept.imageIndex);
  Refresh();
}

void CDocumentTabCtrl::SelectItem(int32_t index) {
  // Choosing the tab that is already current ends here, without callbacks or repainting.
  if (index == m_current || !Valid(index)) return;
  SetCurrent(index);
  Invalidate();
  if (m_listener != nullptr) m_listener->ItemSelected(m_current);
}

void CDocumentTabCtrl::SetItemText(int32_t index, std::u16string_view text) {
  if (!Valid(index)) return;
  m_items[static_cast<size_t>(index)].text = text;
  Invalidate();
}

// Changes the record alone; the new picture appears with the next repaint.
void CDocumentTabCtrl::SetItemImage(int32_t index, const ImageList* imageList, int32_t imageIndex) {
  if (!Valid(index)) return;
  m_items[static_cast<size_t>(index)].imageList = imageList;
  m_items[static_cast<size_t>(index)].imageIndex = imageIndex;
}

void CDocumentTabCtrl::SetItemImageIndex(int32_t index, int32_t imageIndex) {
  if (Valid(index)) m_items[static_cast<size_t>(index)].imageIndex = imageIndex;
}

int32_t CDocumentTabCtrl::GetItemImageIndex(int32_t index) const {
  return Valid(index) ? m_items[static_cast<size_t>(index)].imageIndex : -1;
}

void* CDocumentTabCtrl::GetItemData(int32_t index) const {
  return Valid(index) ? m_items[static_cast<size_t>(index)].data : nullptr;
}

std::u16string CDocumentTabCtrl::GetItemText(int32_t index) const {
  return Valid(index) ? m_items[static_cast<size_t>(index)].text : std::u16string();
}

// Compares addresses, not contents, and answers the first match from the front; -1 when no tab
// carries this data.
int32_t CDocumentTabCtrl::FindItem(const void* data) const {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].data == data) return static_cast<int32_t>(i);
  }
  return -1;
}

void CDocumentTabCtrl::ShowCloseButton(bool show) {
  if (show == m_showCloseButton) return;
  m_showCloseButton = show;
  // The list button moves left to make room when the close button appears, so the rectangles must
  // be worked out again before painting.
  Layout();
  Invalidate();
}

void CDocumentTabCtrl::SetCommandEnabled(int32_t command, bool enabled) {
  for (Command& entry : m_commands) {
    if (entry.id == command) entry.enabled = enabled;
  }
}

bool CDocumentTabCtrl::IsCommandEnabled(int32_t command) const {
  for (const Command& entry : m_commands) {
    if (entry.id == command) return entry.enabled;
  }
  return false;
}

// The listener has to agree, so without a listener no tab can be closed. The last remaining tab
// also needs Close All enabled or m_allowCloseLast set.
bool CDocumentTabCtrl::IsItemClosable(int32_t index) {
  if (m_listener == nullptr || !Valid(index) || !m_listener->IsItemClosable(index)) return false;
  return GetItemCount() > 1 || IsCommandEnabled(kCloseAll) || m_allowCloseLast;
}

// A click on the current tab goes to the listener alone. Any other tab is selected and the parent
// is notified too, which a direct call of SelectItem does not do.
void CDocumentTabCtrl::ClickTab(int32_t index) {
  if (index == m_current) {
    if (m_listener != nullptr) m_listener->CurrentItemClicked(index);
  } else {
    SelectItem(index);
    NotifySelChange();
  }
}

void CDocumentTabCtrl::NotifySelChange() {
  controls::NmHdr header;
  header.code = accessibility::kTcnSelChange;
  SendNotify(header);
}

// The text (cut to the caller's buffer), image and data of a tab; false
// for a tab the control does not have.
platform::LResult CDocumentTabCtrl::GetItemRecord(int32_t index, platform::LParam record) const {
  auto* item = reinterpret_cast<accessibility::STabItem*>(record);
  if (item == nullptr || !Valid(index)) return 0;
  const Item& tab = m_items[static_cast<size_t>(index)];
  if ((item->mask & accessibility::kTcifText) != 0 && item->text != nullptr && item->textMax > 0) {
    // The buffer size includes the terminator: "Report" in a buffer of 5 becomes "Repo" and a
    // null. A size of 0 or less was ruled out above, so the subtraction cannot wrap.
    const size_t count = std::min(tab.text.size(), static_cast<size_t>(item->textMax) - 1);
    std::copy_n(tab.text.begin(), count, item->text);
    item->text[count] = u'\0';
  }
  // The mask names the fields wanted; those not asked for keep the caller's values.
  if ((item->mask & accessibility::kTcifImage) != 0) item->image = tab.imageIndex;
  if ((item->mask & accessibility::kTcifParam) != 0)
    item->lParam = reinterpret_cast<platform::LParam>(tab.data);
  return 1;
}

void CDocumentTabCtrl::RunCommand(int32_t command, int32_t index) {
  // The listener can refuse a command by answering false, before anything has changed.
  if (m_listener != nullptr && !m_listener->BeforeCommand(command)) return;
  switch (command) {
    case kClose:
      RemoveItem(index);
      break;
    case kCloseGroup: {
      if (!Valid(m_current)) break;
      Leaving();
      // The group is that of the current tab, not of the index passed in. It is copied out first
      // because the tab it comes from is erased as well.
      const uintptr_t group = m_items[static_cast<size_t>(m_current)].group;
      std::erase_if(m_items, [group](const Item& item) { return item.group == group; });
      ClampCurrent();
      Refresh();
      break;
    }
    case kCloseOthers:
      KeepOnlyCurrent();
      break;
    case kCloseAll:
      Leaving();
      m_items.clear();
      m_current = -1;
      Refresh();
      break;
    default:
      break;
  }
}

// With no items, or no room for one tab of the least width, no tab is laid
// out.
void CDocumentTabCtrl::Layout() {
  m_tabRects.clear();
  m_closeBoxRects.clear();
  platform::Rect client{};
  // Before the window exists the rectangle stays zero, so no tab is laid out.
  if (GetHandle() != platform::kNoWindow) platform::GetClientRect(GetHandle(), client);
  const int32_t width = client.right - client.left;
  const int32_t n = GetItemCount();
  // The 56 pixels held back cover the left margin and room for both buttons, even while the close
  // button is hidden, so showing it does not resize the tabs.
  const int32_t space = width - 56;
  int32_t shown = 0;
  int32_t tabWidth = 0;
  if (n > 0 && space >= 49) {
    // A width of 400 leaves 344. Ten tabs would need 490, so 344 / 49 = 7 are shown, 48 wide;
    // three tabs all fit, 113 wide. The check above guarantees at least one tab here, so the
    // division is never by zero. Tabs that do not fit are reached through the list menu.
    shown = int64_t{n} * 49 >= space ? space / 49 : n;
    tabWidth = space / shown - 1;
  }
  for (int32_t k = 0; k < shown; ++k) {
    // Tabs are one pixel apart: at a width of 113 the first spans 2 to 115 and the second starts
    // at 116.
    const platform::Rect tab{2 + k * (tabWidth + 1), 2, 2 + k * (tabWidth + 1) + tabWidth, 26};
    m_tabRects.push_back(tab);
    // Added in step with the tab rectangles, so one index serves both lists and the items. The box
    // is 16 pixels square and ends 4 pixels short of the tab's right edge.
    m_closeBoxRects.push_back({tab.right - 20, tab.top + 5, tab.right - 4, tab.top + 21});
  }
  if (m_showCloseButton) {
    m_listButton = {width - 52, 2, width - 28, 26};
    m_closeButton = {width - 26, 2, width - 2, 26};
  } else {
    m_listButton = {width - 26, 2, width - 2, 26};
    // Left empty so that no rectangle from an earlier layout remains.
    m_closeButton = {};
  }
}

void CDocumentTabCtrl::OnSize(int32_t, int32_t) { Layout(); }

// Tabs are laid out from item 0 onwards, so the answer is also an item index; -1 for a point on no
// tab.
int32_t CDocumentTabCtrl::TabAt(platform::Point point) const {
  for (size_t k = 0; k < m_tabRects.size(); ++k) {
    if (controls::RectContains(m_tabRects[k], point)) return static_cast<int32_t>(k);
  }
  return -1;
}

int32_t CDocumentTabCtrl::HitTest(platform::Point point) const {
  if (controls::RectContains(m_listButton, point)) return kHitListButton;
  if (m_showCloseButton && controls::RectContains(m_closeButton, point)) return kHitCloseButton;
  const int32_t tab = TabAt(point);
  // The box counts here whether or not the tab may be closed; painting and clicking check that
  // themselves.
  if (tab >= 0 && controls::RectContains(m_closeBoxRects[static_cast<size_t>(tab)], point))
    return kHitCloseBox;
  return kHitNothing;
}

void CDocumentTabCtrl::RepaintNow() {
  Invalidate();
  Update();
}

platform::LResult CDocumentTabCtrl::WindowProc(uint32_t message, platform::WParam wParam,
                                               platform::LParam lParam) {
  // Leaving the window cancels a press under way, so a later release does nothing. The cursor is
  // put outside the client area, which removes the hot look at the next paint.
  if (message == platform::kWmMouseLeave) {
    m_pressedTab = m_rightPressedTab = -1;
    m_closeBoxPressed = m_closeButtonPressed = m_listButtonPressed = false;
    m_lastHit = 0;
    m_cursor = {-1, -1};
    Invalidate();
    return 0;
  }
  switch (message) {
    // Answers the standard tab-control questions, so a program that knows just the window can read
    // the tabs. The current index is -1 when there are none.
    case accessibility::kTcmGetCurFocus:
      return m_current;
    case accessibility::kTcmGetItemCount:
      return GetItemCount();
    case accessibility::kTcmGetItemW:
      return GetItemRecord(static_cast<int32_t>(wParam), lParam);
    default:
      break;
  }
  return CControl::WindowProc(message, wParam, lParam);
}

void CDocumentTabCtrl::OnMouse(uint32_t message, platform::Point point, platform::WParam) {
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  const bool inside = controls::RectContains(client, point);
  switch (message) {
    case platform::kWmMouseMove: {
      m_cursor = point;
      const int32_t hit = HitTest(point);
      // Repaints when the kind of place under the cursor changes, not on each movement.
      if (hit != m_lastHit) {
        m_lastHit = hit;
        RepaintNow();
      }
      // Asks for the leave message, without which the hot look would stay after the mouse has
      // gone.
      TrackMouseLeave();
      break;
    }
    case platform::kWmLButtonDown:
    case platform::kWmLButtonDblClk:
      if (!inside) break;
      // The press is just recorded. Nothing is selected, closed or opened until the button is
      // released over the same place.
      m_pressedTab = TabAt(point);
      if (m_pressedTab >= 0 && IsItemClosable(m_pressedTab) &&
          controls::RectContains(m_closeBoxRects[static_cast<size_t>(m_pressedTab)], point)) {
        m_closeBoxPressed = true;
        RepaintNow();
      }
      if (controls::RectContains(m_listButton, point) ||
          (m_showCloseButton && controls::RectContains(m_closeButton, point))) {
        // The list button does not go down while there are no tabs, so an empty menu is never
        // opened from it.
        if (!controls::RectContains(m_listButton, point)) {
          m_closeButtonPressed = true;
        } else if (!m_items.empty()) {
          m_listButtonPressed = true;
        }
        RepaintNow();
      }
      break;
    case platform::kWmLButtonUp: {
      RepaintNow();
      const int32_t pressed = m_pressedTab;
      // The items and the layout may have changed since the press, so the remembered index is
      // tested against both before it is used.
      if (Valid(pressed) && static_cast<size_t>(pressed) < m_tabRects.size() &&
          controls::RectContains(m_tabRects[static_cast<size_t>(pressed)], point)) {
        // Decided before ClickTab, whose callbacks may change what can be closed or where the box
        // lies. The tab is thus selected first and closed afterwards.
        const bool onCloseBox =
            IsItemClosable(pressed) &&
            controls::RectContains(m_closeBoxRects[static_cast<size_t>(pressed)], point);
        ClickTab(pressed);
        if (onCloseBox) RunCommand(kClose, pressed);
      } else if (m_listButtonPressed && controls::RectContains(m_listButton, point)) {
        OpenListMenu();
      } else if (m_closeButtonPressed && m_showCloseButton &&
                 controls::RectContains(m_closeButton, point)) {
        if (m_listener != nullptr) m_listener->CloseButtonClicked();
      }
      // Reset after the actions whatever the release hit, so one press never acts twice.
      m_pressedTab = -1;
      m_closeBoxPressed = m_closeButtonPressed = m_listButtonPressed = false;
      break;
    }
    case platform::kWmRButtonDown:
    case platform::kWmRButtonDblClk:
      if (inside && !m_items.empty()) m_rightPressedTab = TabAt(point);
      break;
    case platform::kWmRButtonUp: {
      RepaintNow();
      const int32_t pressed = m_rightPressedTab;
      if (Valid(pressed) && static_cast<size_t>(pressed) < m_tabRects.size() &&
          controls::RectContains(m_tabRects[static_cast<size_t>(pressed)], point)) {
        // Selecting the tab first makes it the current one, and the context menu's commands work
        // on the current tab.
        ClickTab(pressed);
        OpenContextMenu();
      }
      m_rightPressedTab = -1;
      break;
    }
    default:
      break;
  }
}

int32_t CDocumentTabCtrl::TrackListMenu(CImageListMenu& menu, platform::Point screen) {
  const uint32_t chosen =
      menu.Track(controls::kTpmReturnCmd | controls::kTpmRightButton | controls::kTpmRightAlign,
                 screen, GetHandle());
  // An answer of 0 means the menu was dismissed. Otherwise the base is taken off, so kMenuIdBase +
  // 2 becomes 2, the third tab.
  return chosen == 0 ? -1 : static_cast<int32_t>(chosen - kMenuIdBase);
}

int32_t CDocumentTabCtrl::TrackContextMenu(CImageListMenu& menu, platform::Point screen) {
  const uint32_t chosen =
      menu.Track(controls::kTpmReturnCmd | controls::kTpmRightButton, screen, GetHandle());
  return chosen == 0 ? -1 : static_cast<int32_t>(chosen - kMenuIdBase);
}

void CDocumentTabCtrl::OpenListMenu() {
  CImageListMenu menu;
  for (size_t i = 0; i < m_items.size(); ++i) {
    // Tab texts are shown literally, hence the doubled ampersands; the ids carry the tab
    // positions.
    menu.AppendItem(0, kMenuIdBase + static_cast<uint32_t>(i), DoubleAmpersands(m_items[i].text),
                    m_items[i].imageList, m_items[i].imageIndex);
  }
  platform::Point cursor;
  platform::GetCursorPos(cursor);
  const int32_t chosen = TrackListMenu(menu, cursor);
  // Catches the -1 of a dismissed menu and also a position that no longer exists if tabs went away
  // while it was open.
  if (!Valid(chosen)) return;
  // Brought to the front and not merely selected, since the chosen tab may be one the row had no
  // room for.
  MoveToFront(chosen);
  NotifySelChange();
}

void CDocumentTabCtrl::OpenContextMenu() {
  CImageListMenu menu;
  for (size_t i = 0; i < m_extraMenuTexts.size(); ++i) {
    // The extra texts stand above the commands, but their ids start after the four command
    // positions. Ampersands are not doubled here, so they mark mnemonics.
    menu.AppendItem(0, kMenuIdBase + 4 + static_cast<uint32_t>(i), m_extraMenuTexts[i], nullptr,
                    -1);
  }
  if (!m_extraMenuTexts.empty()) menu.AppendItem(platform::kMfSeparator, 0, u"", nullptr, -1);
  const bool currentClosable = IsItemClosable(m_current);
  for (size_t i = 0; i < m_commands.size(); ++i) {
    // A disabled command is left out, yet the others keep the ids of their table positions:
    // without Close Group, Close Others is still kMenuIdBase + 2.
    if (!m_commands[i].enabled) continue;
    // Close stays in the menu but greyed when the current tab may not be closed.
    const uint32_t flags = m_commands[i].id == kClose && !currentClosable ? controls::kMfGrayed : 0;
    menu.AppendItem(flags, kMenuIdBase + static_cast<uint32_t>(i), m_commands[i].text, nullptr, -1);
  }
  platform::Point cursor;
  platform::GetCursorPos(cursor);
  const int32_t chosen = TrackContextMenu(menu, cursor);
  if (chosen < 0) return;
  const int32_t commands = static_cast<int32_t>(m_commands.size());
  // Positions below 4 are commands and the rest are extra items: 5 is the second extra text,
  // passed to the listener as 1.
  if (chosen < commands) {
    RunCommand(m_commands[static_cast<size_t>(chosen)].id, m_current);
  } else if (m_listener != nullptr) {
    m_listener->ExtraMenuItemChosen(chosen - commands);
  }
}

void CDocumentTabCtrl::DrawHotBackground(platform::DeviceContext& context,
                                         const platform::Rect& rect, bool pressed) const {
  const uint32_t highlight = GetControlColor(controls::kColorMenuHilight);
  // The pressed button gets the higher power and so the deeper tint.
  controls::FillSolid(context, rect, Tint(highlight, pressed ? 0.4 : 0.2));
  controls::FrameRect(context, rect, highlight);
}

void CDocumentTabCtrl::DrawTabText(platform::DeviceContext& context, const platform::Rect& rect,
                                   std::u16string_view text, bool) {
  context.SelectFont(m_tabFont);
  controls::DrawTextLine(context, rect, text, GetControlColor(controls::kColorWindowText),
                         controls::ETextAlign::kLeft, true);
}

void CDocumentTabCtrl::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  controls::FillSolid(context, client, GetControlColor(controls::kColorBtnFace));
  context.SetBkMode(platform::kTransparent);
  const uint32_t text = GetControlColor(controls::kColorWindowText);
  // Bounded by both lists: fewer tabs may be laid out than there are items.
  for (size_t k = 0; k < m_tabRects.size() && k < m_items.size(); ++k) {
    const Item& item = m_items[k];
    const platform::Rect& tab = m_tabRects[k];
    const bool selected = static_cast<int32_t>(k) == m_current;
    controls::DrawEdge(context, tab, selected);
    if (item.imageList != nullptr)
      DrawImageOf(context, item.imageList, item.imageIndex, tab.left + 4, tab.top + 4);
    // The text starts after 4 + 16 + 4 pixels when the tab has an image list. The current tab
    // keeps 24 pixels free on the right for its close box.
    DrawTabText(context,
                {tab.left + (item.imageList != nullptr ? 24 : 4), tab.top,
                 tab.right - (selected ? 24 : 4), tab.bottom},
                item.text, selected);
    const platform::Rect& box = m_closeBoxRects[k];
    const bool cursorInBox = controls::RectContains(box, m_cursor);
    // The current tab shows its box all the time, another tab just while the cursor is over the
    // box. There the box covers the text, which is why it is filled before it is drawn.
    if ((selected || cursorInBox) && IsItemClosable(static_cast<int32_t>(k))) {
      // Drawn pushed in just while the cursor is over the box where the press began, so sliding
      // off shows that a release will not close the tab.
      const bool pushed =
          cursorInBox && m_closeBoxPressed && m_pressedTab == static_cast<int32_t>(k);
      controls::FillSolid(context, box, GetControlColor(controls::kColorBtnFace));
      controls::DrawEdge(context, box, pushed);
      const uint32_t cross = cursorInBox ? text : GetControlColor(controls::kColorGrayText);
      // Seven rows, each with a two-pixel piece of both diagonals: one moves right and the other
      // left as the rows go down.
      for (int32_t i = 0; i < 7; ++i) {
        controls::FillSolid(
            context, {box.left + 4 + i, box.top + 4 + i, box.left + 6 + i, box.top + 5 + i}, cross);
        controls::FillSolid(
            context, {box.right - 6 - i, box.top + 4 + i, box.right - 4 - i, box.top + 5 + i},
            cross);
      }
    }
  }
  // Uses the last recorded mouse position, which is (-1, -1) after the mouse has left, so neither
  // button then looks hot.
  const int32_t hit = HitTest(m_cursor);
  if (hit == kHitListButton) DrawHotBackground(context, m_listButton, m_listButtonPressed);
  // The list button's triangle, one row at a time.
  const int32_t left = m_listButton.left + 8;
  const int32_t right = m_listButton.right - 8;
  const int32_t middle = (left + right) / 2;
  for (int32_t row = 0; row <= 4; ++row) {
    // For the 24-pixel button half runs 4, 3, 2, 1, 0, giving rows 9, 7, 5, 3 and 1 pixels wide
    // that end in a point at the bottom.
    const int32_t half = (middle - left) * (4 - row) / 4;
    controls::FillSolid(context,
                        {middle - half, m_listButton.top + 11 + row, middle + half + 1,
                         m_listButton.top + 12 + row},
                        text);
  }
  if (m_showCloseButton) {
    if (hit == kHitCloseButton) DrawHotBackground(context, m_closeButton, m_closeButtonPressed);
    const platform::Rect& b = m_closeButton;
    // With the button from 2 to 26 this is 8, so the cross has nine rows.
    const int32_t length = (b.bottom - 8) - (b.top + 8);
    for (int32_t i = 0; i <= length; ++i) {
      controls::FillSolid(context, {b.left + 8 + i, b.top + 8 + i, b.left + 10 + i, b.top + 9 + i},
                          text);
      controls::FillSolid(context,
                          {b.right - 10 - i, b.top + 8 + i, b.right - 8 - i, b.top + 9 + i}, text);
    }
  }
}

}  // namespace sgctls
