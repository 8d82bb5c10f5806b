/*
 * Draws a vertical list of rows and separators and turns mouse and key input into a hot entry and
 * a selected one. Layout is settled while painting: OnPaint walks the entries from m_first and
 * stores a top in each one it draws, and GetItemRect, HitTest, RepaintItem and PlaceCaret work
 * from those tops. Mouse and arrow keys only move m_hot, through SetHot and ClearHot; m_selected
 * changes in Select alone, reached from a click, Enter or the owner. CountFitting must add up the
 * same heights that OnPaint steps through, so change the two together. Entries are only ever
 * appended, so an index stays valid once returned.
 */
#include "sgctls/publicationgroupsctrl.h"

#include <cmath>
#include <cstdlib>

#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls {

namespace {

using controls::FillSolid;
using controls::FrameRect;
using controls::GetControlColor;

// Raises each channel, taken as a fraction of 255, to the exponent. Below 1 this brightens, the
// more the smaller the exponent: 128 becomes 157 with 0.7 and 222 with 0.2. Channels of 0 or 255
// stay as they are, and the top byte comes out 0.
uint32_t Lighten(uint32_t color, double exponent) {
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double c = static_cast<double>((color >> shift) & 0xFF) / 255.0;
    result |= static_cast<uint32_t>(255.0 * std::pow(c, exponent)) << shift;
  }
  return result;
}

// Mixes channel by channel, h = 0 giving from and h = 255 giving to. The channels are signed
// because b - a may be negative: from 255 to 240 at h = 127 gives 255 - 7 = 248.
uint32_t Blend(uint32_t from, uint32_t to, int32_t h) {
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t a = static_cast<int32_t>((from >> shift) & 0xFF);
    const int32_t b = static_cast<int32_t>((to >> shift) & 0xFF);
    result |= static_cast<uint32_t>(a + (b - a) * h / 255) << shift;
  }
  return result;
}

platform::Rect Grown(const platform::Rect& rect, int32_t by) {
  return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

}  // namespace

bool CPublicationGroupsCtrl::Create(uint32_t exStyle, uint32_t style, const platform::Rect& rect,
                                    platform::WindowHandle parent, int32_t id) {
  return CreateControl(exStyle, style | platform::kWsChild, rect, parent, id);
}

void CPublicationGroupsCtrl::SetIcon(int32_t iconType, platform::Image icon) {
  m_icons[iconType] = std::move(icon);
  Invalidate();
}

int32_t CPublicationGroupsCtrl::AddItem(const std::u16string& text, int32_t iconType) {
  Entry entry;
  entry.iconType = iconType;
  entry.text = text;
  // The top set here is provisional; OnPaint writes the real one when it draws the entry. The
  // first entry starts at kMargin, as it does there.
  entry.top = m_entries.empty() ? kMargin : m_entries.back().top + kRowHeight + kSpacing;
  m_entries.push_back(std::move(entry));
  Invalidate();
  return GetItemCount() - 1;
}

int32_t CPublicationGroupsCtrl::AddSeparator() {
  Entry entry;
  entry.top = m_entries.empty() ? kMargin : m_entries.back().top + kSpacing + 1;
  m_entries.push_back(std::move(entry));
  Invalidate();
  return GetItemCount() - 1;
}

bool CPublicationGroupsCtrl::IsSeparator(int32_t index) const {
  return index >= 0 && index < GetItemCount() &&
         m_entries[static_cast<size_t>(index)].iconType == kSeparator;
}

platform::Rect CPublicationGroupsCtrl::GetItemRect(int32_t index) const {
  if (index < 0 || index >= GetItemCount()) return {};
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  const Entry& entry = m_entries[static_cast<size_t>(index)];
  const int32_t height = entry.iconType == kSeparator ? 1 : kRowHeight;
  // The growth by 2 takes in the frame OnPaint draws one pixel outside the row, so repainting this
  // rectangle also removes an old frame. Rows are 24 apart, so grown neighbours touch without
  // overlapping: tops 4 and 28 give 2 to 26 and 26 to 50.
  return Grown({kMargin, entry.top, client.right - kMargin, entry.top + height}, 2);
}

int32_t CPublicationGroupsCtrl::HitTest(platform::Point point) const {
  // Only the entries in view: those scrolled away keep the tops they had
  // when last drawn, which may lie under the entries shown now.
  const int32_t last = m_first + CountFitting(m_first, 1);
  for (int32_t index = m_first; index < last; ++index) {
    const platform::Rect rect = GetItemRect(index);
    // Right and bottom edges are exclusive, so a point on the border between two touching
    // rectangles belongs to the lower one only. Separators can be hit too; Select is what turns
    // them away.
    if (point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
        point.y < rect.bottom) {
      return index;
    }
  }
  return -1;
}

void CPublicationGroupsCtrl::RepaintItem(int32_t index) {
  // Callers pass m_selected or an old hot index without checking, so -1 has to be harmless here.
  if (index < 0 || index >= GetItemCount() || GetHandle() == platform::kNoWindow) return;
  const platform::Rect rect = GetItemRect(index);
  platform::InvalidateRect(GetHandle(), &rect, false);
}

void CPublicationGroupsCtrl::Notify(int32_t code, int32_t index) {
  NmPublicationGroups record;
  record.hdr.code = code;
  // An index outside the entries is reported as icon type 0. The record carries m_selected as it
  // stands, so for a hot move the icon type is the hot entry's while selected still names the old
  // selection.
  record.iconType =
      index >= 0 && index < GetItemCount() ? m_entries[static_cast<size_t>(index)].iconType : 0;
  record.selected = m_selected;
  // Only the header is passed, so a receiver reaches the other fields through it; hdr has to stay
  // the first member of the record.
  SendNotify(record.hdr);
}

void CPublicationGroupsCtrl::Select(int32_t index) {
  if (index < 0 || index >= GetItemCount() || IsSeparator(index)) return;
  RepaintItem(m_selected);
  // Set before Notify, which copies m_selected into the record. Selecting the entry that is
  // already selected notifies again, and the list is not scrolled to it.
  m_selected = index;
  platform::SetWindowText(GetHandle(), u"");
  Notify(kPgnSelected, index);
  RepaintItem(index);
  Update();
}

void CPublicationGroupsCtrl::SetItemBold(int32_t index, bool bold) {
  if (index < 0 || index >= GetItemCount()) return;
  m_entries[static_cast<size_t>(index)].bold = bold;
  RepaintItem(index);
}

// Does not repaint the entry that was hot before; the caller does that first, with ClearHot or
// RepaintItem.
void CPublicationGroupsCtrl::SetHot(int32_t index) {
  m_hot = index;
  RepaintItem(index);
  platform::Point cursor;
  platform::GetCursorPos(cursor);
  platform::ScreenToClient(GetHandle(), cursor);
  // Remembered for keyboard moves as well: OnMouse ignores moves within 4 pixels of this point, so
  // a resting or trembling mouse does not take the hot entry back from the arrow keys.
  m_hotPoint = cursor;
}

void CPublicationGroupsCtrl::ClearHot() {
  if (m_hot < 0) return;
  const int32_t old = m_hot;
  // Reset before the repaint, so the index is kept in old. Dropping m_buttonPressed too means that
  // a press is forgotten once its entry stops being hot.
  m_hot = -1;
  m_buttonPressed = false;
  m_hotPoint = {};
  RepaintItem(old);
}

// Counts the entries from first, going down (1) or up (-1), that fit the client height with
// kSpacing above and below each. With a height of 100 the sum runs 28, 52, 76, 100, so four rows
// fit; a separator adds only 5. A first outside the entries gives 0.
int32_t CPublicationGroupsCtrl::CountFitting(int32_t first, int32_t direction) const {
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  int32_t height = kSpacing;
  int32_t count = 0;
  for (int32_t index = first; index >= 0 && index < GetItemCount(); index += direction) {
    height += kSpacing + (IsSeparator(index) ? 1 : kRowHeight);
    if (height > client.bottom) break;
    ++count;
  }
  return count;
}

void CPublicationGroupsCtrl::MakeVisible(int32_t index) {
  const int32_t before = m_first;
  if (index >= m_first + CountFitting(m_first, 1)) {
    // Scrolls just far enough to make index the last entry shown, by counting upwards from it.
    // With four rows fitting and m_first 0, index 5 gives 5 - 4 + 1 = 2, so entries 2 to 5 are in
    // view.
    m_first = std::max(0, index - CountFitting(index, -1) + 1);
  } else if (index < m_first) {
    m_first = index;
  }
  if (m_first != before) Invalidate();
}

// Puts the caret at the row's middle height, just right of the icon: a row with top 4 has the
// rectangle 2 to 26 and gets (26, 14).
void CPublicationGroupsCtrl::PlaceCaret(int32_t index) {
  const platform::Rect rect = GetItemRect(index);
  platform::SetCaretPos(rect.left + kMargin + kRowHeight, (rect.top + rect.bottom) / 2);
}

// Steps over one separator, so groups are expected to be parted by a single one. With a separator
// at 1, going back from 2 gives 0. From 0 the result is -1, which OnKeyDown's range check drops.
int32_t CPublicationGroupsCtrl::TargetBefore(int32_t from) const {
  int32_t target = from - 1;
  if (IsSeparator(target) && target - 1 >= 0) --target;
  return target;
}

int32_t CPublicationGroupsCtrl::TargetAfter(int32_t from) const {
  int32_t target = from + 1;
  if (IsSeparator(target) && target + 1 < GetItemCount()) ++target;
  return target;
}

bool CPublicationGroupsCtrl::OnKeyDown(int32_t key) {
  const int32_t last = GetItemCount() - 1;
  int32_t target = -1;
  switch (key) {
    case controls::kVkReturn: {
      // Enter prefers the hot entry, the one the arrow keys reached, and falls back to the
      // selection.
      const int32_t entry = m_hot >= 0 ? m_hot : m_selected;
      if (entry < 0) return false;
      Select(entry);
      ClearHot();
      return true;
    }
    case controls::kVkLeft:
    case controls::kVkUp:
      if (m_hot < 0) {
        if (m_selected < 0) return false;
        // Starting from the selection the move stops at the ends of the list; once an entry is
        // hot, the move wraps round.
        target = m_selected == 0 ? m_selected : TargetBefore(m_selected);
      } else {
        RepaintItem(m_hot);
        target = m_hot == 0 ? last : TargetBefore(m_hot);
      }
      break;
    case controls::kVkRight:
    case controls::kVkDown:
      // In an empty list last and m_selected are both -1, and without this test the key would
      // count as handled. With entries but no selection, TargetAfter(-1) starts at the top.
      if (last < 0) return false;
      if (m_hot < 0) {
        target = m_selected == last ? m_selected : TargetAfter(m_selected);
      } else {
        RepaintItem(m_hot);
        target = m_hot == last ? 0 : TargetAfter(m_hot);
      }
      break;
    default:
      return false;
  }
  // With a single entry, wrapping lands on the hot entry itself; nothing is sent then, but the key
  // still counts as handled.
  if (target != m_hot && target >= 0 && target <= last) {
    m_keyboardHot = true;
    SetHot(target);
    PlaceCaret(target);
    MakeVisible(target);
    Notify(kPgnHotMoved, target);
  }
  return true;
}

void CPublicationGroupsCtrl::OnMouse(uint32_t message, platform::Point point, platform::WParam) {
  switch (message) {
    case platform::kWmMouseMove: {
      const int32_t index = HitTest(point);
      if (index < 0 || index == m_hot) break;
      if (std::abs(point.x - m_hotPoint.x) <= 4 && std::abs(point.y - m_hotPoint.y) <= 4) break;
      ClearHot();
      SetHot(index);
      break;
    }
    case platform::kWmMouseLeave:
      ClearHot();
      break;
    case platform::kWmLButtonDown:
    case platform::kWmLButtonDblClk: {
      const int32_t index = HitTest(point);
      if (index >= 0) {
        if (m_hot != index) ClearHot();
        SetHot(index);
        // Has to follow ClearHot, which resets the flag.
        m_buttonPressed = true;
      }
      platform::SetFocus(GetHandle());
      break;
    }
    case platform::kWmLButtonUp:
      if (m_hot >= 0 && m_buttonPressed) {
        m_buttonPressed = false;
        // A click counts only when the button is released over the entry it was pressed on. Moving
        // on to another entry clears the flag through ClearHot.
        if (HitTest(point) == m_hot) Select(m_hot);
      }
      break;
    default:
      break;
  }
}

void CPublicationGroupsCtrl::OnSetFocus() {
  if (!m_entries.empty()) {
    // Without a selection the caret goes to the first entry that is no
    // separator; with none there is no caret.
    int32_t entry = m_selected;
    for (int32_t index = 0; entry < 0 && index < GetItemCount(); ++index) {
      if (!IsSeparator(index)) entry = index;
    }
    if (entry >= 0 && platform::CreateCaret(GetHandle(), false, 0, 0)) PlaceCaret(entry);
  }
  m_focused = true;
  Invalidate();
}

void CPublicationGroupsCtrl::OnKillFocus() {
  m_focused = false;
  Invalidate();
  ClearHot();
  // Windows has one caret per message queue, so it is created on gaining the focus and given up on
  // losing it.
  platform::DestroyCaret();
  controls::NmHdr header;
  header.code = controls::kNmKillFocus;
  SendNotify(header);
}

int32_t CPublicationGroupsCtrl::GetAccessibleName(int32_t childId, std::u16string& name) const {
  if (childId == 0) {
    name.clear();
    return 0;
  }
  if (childId < 1 || childId > GetItemCount()) return kEInvalidArg;
  // Child ids start at 1, entries at 0. Separators are children too and answer with an empty name.
  name = m_entries[static_cast<size_t>(childId - 1)].text;
  return 0;
}

int32_t CPublicationGroupsCtrl::GetAccessibleRole(int32_t childId) const {
  return childId == 0 ? kRoleList : kRoleListItem;
}

int32_t CPublicationGroupsCtrl::GetAccessibleState(int32_t childId) const {
  return childId == 0 ? 0 : kStateSelectable;
}

platform::LResult CPublicationGroupsCtrl::WindowProc(uint32_t message, platform::WParam wParam,
                                                     platform::LParam lParam) {
  switch (message) {
    case platform::kWmGetDlgCode:
      // Without this answer a dialog would use the arrow keys to move the focus between its
      // controls, and OnKeyDown would not see them.
      return 0x1;  // arrow keys
    case platform::kWmContextMenu:
      return 0;
    case platform::kWmMouseLeave:
      ClearHot();
      return 0;
    case controls::kWmSettingChange:
      m_flatMenu = false;
      Invalidate();
      return 0;
    default:
      return CControl::WindowProc(message, wParam, lParam);
  }
}

const std::shared_ptr<const platform::Font>& CPublicationGroupsCtrl::GetBoldFont() {
  // The window's font in bold, made again when the window gets another.
  if (!m_boldFont || m_boldOf != GetFont()) {
    // Holding the source font keeps it alive, so a later font cannot pass for it by reusing its
    // address. The window must have a font here, as it is used unchecked.
    m_boldOf = GetFont();
    platform::LogFont request = m_boldOf->GetRequest();
    request.weight = platform::kFwBold;
    m_boldFont = platform::Font::Create(request, 96);
    // Falling back to the normal font keeps the result usable and avoids another attempt at every
    // paint until the font changes.
    if (!m_boldFont) m_boldFont = m_boldOf;
  }
  return m_boldFont;
}

void CPublicationGroupsCtrl::OnPaint(platform::DeviceContext& context,
                                     const platform::Rect& client) {
  const uint32_t face = GetControlColor(controls::kColorBtnFace);
  const uint32_t shadow = GetControlColor(controls::kColorBtnShadow);
  if (context.GetDeviceCaps(platform::kBitsPixel) < 8) {
    FillSolid(context, client, face);
  } else {
    const uint32_t highlight = GetControlColor(controls::kColorBtnHighlight);
    // The background runs from highlight at the left to face at the right in 255 strips, each 2
    // pixels wide for a width of 510. In a window narrower than 255, some strips come out empty.
    const double strip = static_cast<double>(client.right) / 255.0;
    for (int32_t h = 0; h < 255; ++h) {
      FillSolid(context,
                {static_cast<int32_t>(strip * h), client.top, static_cast<int32_t>(strip * (h + 1)),
                 client.bottom},
                Blend(highlight, face, h));
    }
    FillSolid(context, {0, client.top, kRowHeight + 2 * kMargin, client.bottom}, face);
  }
  FrameRect(context, client, shadow);
  // Keeps the rows from painting over the border just drawn.
  context.IntersectClipRect({1, 1, client.right - 1, client.bottom - 1});

  const uint32_t hotColor =
      GetControlColor(m_flatMenu ? controls::kColorMenuHilight : controls::kColorHighlight);
  int32_t y = kMargin;
  const int32_t last = m_first + CountFitting(m_first, 1);
  for (int32_t index = m_first; index < last; ++index) {
    Entry& entry = m_entries[static_cast<size_t>(index)];
    // Scrolling changes m_first only; the tops that hit testing and repainting use follow here.
    entry.top = y;
    if (entry.iconType == kSeparator) {
      FillSolid(context, {kMargin, y, client.right - 1 - kMargin, y + 1}, shadow);
      y += kSpacing + 1;
      continue;
    }
    const platform::Rect rect{kMargin, y, client.right - kMargin, y + kRowHeight};
    uint32_t textColor = GetControlColor(controls::kColorBtnText);
    const bool selected = index == m_selected;
    const bool hot = index == m_hot;
    if (hot && !selected) {
      m_keyboardHot = false;
      if (m_flatMenu) FillSolid(context, rect, Lighten(hotColor, 0.07));
      FrameRect(context, Grown(rect, 1), hotColor);
    }
    if (selected) {
      if (m_flatMenu) {
        const double exponent = m_focused ? 0.7 : (hot ? 0.4 : 0.2);
        FillSolid(context, rect, Lighten(hotColor, exponent));
        if (m_focused) textColor = GetControlColor(controls::kColorHighlightText);
      } else {
        // Without the focus the selected row is filled with the plain face colour, so only the
        // frame below marks it, and the text keeps its normal colour.
        FillSolid(context, rect, m_focused ? hotColor : face);
        if (m_focused) textColor = GetControlColor(controls::kColorHighlightText);
      }
      FrameRect(context, Grown(rect, 1), hotColor);
    }
    const auto icon = m_icons.find(entry.iconType);
    // An icon type without a picture leaves the column blank; the text starts at 32 either way.
    if (icon != m_icons.end() && icon->second.width > 0) {
      platform::DrawImage(context, icon->second,
                          {0, 0, static_cast<int32_t>(icon->second.width),
                           static_cast<int32_t>(icon->second.height)},
                          {kMargin, y, kRowHeight, kRowHeight});
    }
    std::shared_ptr<const platform::Font> previous;
    if (entry.bold) previous = context.SelectFont(GetBoldFont());
    controls::DrawTextLine(context,
                           {3 * kMargin + kRowHeight, y, client.right - kMargin, y + kRowHeight},
                           entry.text, textColor, controls::ETextAlign::kLeft, true);
    // The context keeps a selected font, so without this the rows after a bold one would be drawn
    // bold as well.
    if (previous) context.SelectFont(previous);
    y += kRowHeight + kSpacing;
  }
}

}  // namespace sgctls
