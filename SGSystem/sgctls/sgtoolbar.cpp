/*
 * Keeps a list of buttons, lays it out in one or more rows, paints it and turns mouse input into
 * commands, drop-down notifications and tips. m_buttons holds the buttons and m_rects their
 * places, index for index; painting and hit testing read both. Layout works on a copy of the
 * buttons: WrapToolBar sets the row breaks, CalcSize measures, and only a commit writes the copy
 * back. m_hot, m_pressed and m_tipButton are indexes into m_buttons, with -1 for none. Where a
 * notification or tip request can destroy the bar, a copy of m_alive is checked afterwards.
 */
#include "sgctls/sgtoolbar.h"

#include <algorithm>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/toolbarresource.h"
#include "sgutil/core/platforminfo.h"

namespace sgctls {

namespace {

// Buttons are their image plus this much in each direction.
constexpr int32_t kButtonPadding = 7;

bool IsSeparator(const TbButton& button) { return (button.style & kTbStyleSep) != 0; }
bool IsHidden(const TbButton& button) { return (button.state & kTbStateHidden) != 0; }
bool IsWrapped(const TbButton& button) { return (button.state & kTbStateWrap) != 0; }
bool IsDropDown(const TbButton& button) {
  return (button.style & (kTbStyleDropDown | kTbStyleWholeDropDown)) != 0 &&
         (button.style & kTbStyleSep) == 0;
}
bool IsWholeDropDown(const TbButton& button) {
  return (button.style & kTbStyleWholeDropDown) != 0 && (button.style & kTbStyleSep) == 0;
}
// A separator with a command id holds an embedded control.
bool IsControlSeparator(const TbButton& button) {
  // WrapToolBar does not break a row at such a separator, and CommitButtons moves the control
  // along with it.
  return IsSeparator(button) && button.command != 0;
}

bool Overlap(const platform::Rect& a, const platform::Rect& b) {
  // The comparisons are strict, so rectangles that only share an edge, such as 0 to 10 and 10 to
  // 20, do not overlap.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The child window's rectangle in the parent's client coordinates.
platform::Rect ChildRect(platform::WindowHandle parent, platform::WindowHandle child) {
  platform::Rect rect;
  platform::GetWindowRect(child, rect);
  // GetWindowRect answers in screen coordinates, and kNoWindow as the source stands for the
  // screen.
  platform::Point corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  platform::MapWindowPoints(platform::kNoWindow, parent, corners, 2);
  return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace

CSGToolBar::CSGToolBar() : m_commonControlsVersion(kToolBarControlVersion) {}

// DropDown, AskTipText and ShowTip hold their own reference to this flag, so they can still read
// it after the object is gone.
CSGToolBar::~CSGToolBar() { *m_alive = false; }

bool CSGToolBar::Create(platform::WindowHandle parent, int32_t id, uint32_t barStyle) {
  m_barStyle = barStyle;
  return CreateControl(0, platform::kWsChild | platform::kWsVisible, {0, 0, 100, 26}, parent, id);
}

int32_t CSGToolBar::GetScreenColourBits() const {
  const platform::DeviceContext screen = platform::GetScreenDeviceContext();
  return screen.GetDeviceCaps(platform::kPlanes) * screen.GetDeviceCaps(platform::kBitsPixel);
}

bool CSGToolBar::LoadToolBar(uint16_t toolBarId, uint16_t highColourId) {
  // An id of 0 becomes the null name, which selects the classic images below.
  return LoadToolBar(sgutil::CResourceName(toolBarId), highColourId == 0
                                                           ? sgutil::CResourceName()
                                                           : sgutil::CResourceName(highColourId));
}

bool CSGToolBar::LoadToolBar(const sgutil::CResourceName& toolBar,
                             const sgutil::CResourceName& highColour) {
  const std::optional<SToolBarResource> resource = LoadToolBarResource(toolBar);
  if (!resource || resource->imageWidth <= 0 || resource->imageHeight <= 0) return false;
  // The buttons are replaced before any picture is loaded, so a later failure returns false with
  // the new buttons already in place.
  if (!SetButtons(resource->commands)) return false;
  m_imageSize = {resource->imageWidth, resource->imageHeight};

  // High-colour images need at least 8 bits per pixel: one plane of 8 bits passes, one plane of 4
  // bits falls through to the classic list.
  if (!highColour.IsNull() && GetScreenColourBits() > 7 &&
      sgutil::GetWindowsVersion() != sgutil::kWindows95) {
    m_useHighColourImages = true;
    if (!sgutil::FindApplicationResource(sgutil::kResourceBitmap, highColour)) return false;
    // Kept because WindowProc rebuilds the lists from this name when the system colours change.
    m_bitmapResource = highColour;
    return BuildHighColourLists(highColour);
  }
  m_useHighColourImages = false;
  m_bitmapResource = {};
  m_normalList.DeleteImageList();
  m_disabledList.DeleteImageList();
  m_hotList.DeleteImageList();
  // The classic picture is the bitmap stored under the tool bar's own name.
  const bool loaded = m_classicList.CreateFromBitmap(toolBar, CSGImageList::kLookNormal);
  Invalidate();
  return loaded;
}

bool CSGToolBar::BuildHighColourLists(const sgutil::CResourceName& bitmap) {
  m_classicList.DeleteImageList();
  // Stops at the first list that fails; those built before stay in use.
  const bool built = m_normalList.CreateFromBitmap(bitmap, CSGImageList::kLookNormal) &&
                     m_disabledList.CreateFromBitmap(bitmap, CSGImageList::kLookDisabled) &&
                     m_hotList.CreateFromBitmap(bitmap, CSGImageList::kLookHot);
  Invalidate();
  return built;
}

// Command 0 makes a separator, whose image field holds its width instead of a picture index.
// Pictures are counted over real buttons only: commands 100, 0, 101 get image 0, a separator and
// image 1.
bool CSGToolBar::SetButtons(std::span<const uint32_t> commands) {
  m_buttons.clear();
  int32_t image = 0;
  for (uint32_t command : commands) {
    TbButton button;
    button.command = command;
    if (command == 0) {
      button.style = kTbStyleSep;
      button.image = kToolBarSeparatorWidth;
    } else {
      button.image = image++;
    }
    m_buttons.push_back(button);
  }
  // The old indexes would point into the replaced list.
  m_hot = m_pressed = -1;
  m_arrowPressed = false;
  m_rects = ItemRects(m_buttons);
  Invalidate();
  return true;
}

void CSGToolBar::SetButton(int32_t index, const TbButton& button) {
  // An index out of range throws here, before anything has changed.
  m_buttons.at(index) = button;
  m_rects = ItemRects(m_buttons);
  Invalidate();
}

void CSGToolBar::SetButtonState(int32_t index, uint8_t state) {
  // An unchanged state costs neither a new layout nor a repaint, which matters because
  // OnUpdateCmdUI calls this for each button at idle time.
  if (m_buttons.at(index).state == state) return;
  m_buttons[index].state = state;
  m_rects = ItemRects(m_buttons);
  Invalidate();
}

// Returns the first match, or -1 when there is none. Plain separators carry command 0, so a search
// for 0 can stop at one of them.
int32_t CSGToolBar::CommandToIndex(uint32_t command) const {
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    if (m_buttons[i].command == command) return static_cast<int32_t>(i);
  }
  return -1;
}

platform::Rect CSGToolBar::GetItemRect(int32_t index) const { return m_rects.at(index); }

void CSGToolBar::SetSizes(const sggui::CSize& button, const sggui::CSize& image) {
  // A width or height of 0 makes ItemSize fall back to the image size plus padding; the image
  // itself stays at least 1 by 1.
  m_buttonSize = {std::max(button.cx, 0), std::max(button.cy, 0)};
  m_imageSize = {std::max(image.cx, 1), std::max(image.cy, 1)};
  m_rects = ItemRects(m_buttons);
  Invalidate();
}

// The size before any row break is considered. With no button size set, a 16 by 16 image gives 23
// by 23, and a drop-down button gets the arrow width on top. Hidden buttons take no room.
sggui::CSize CSGToolBar::ItemSize(const TbButton& button) const {
  const bool sized = m_buttonSize.cx > 0 && m_buttonSize.cy > 0;
  const int32_t height = sized ? m_buttonSize.cy : m_imageSize.y + kButtonPadding;
  if (IsHidden(button)) return {0, 0};
  if (IsSeparator(button)) return {button.image, height};
  const int32_t arrow = IsDropDown(button) ? kToolBarDropDownArrowWidth : 0;
  return {(sized ? m_buttonSize.cx : m_imageSize.x + kButtonPadding) + arrow, height};
}

sggui::CSize CSGToolBar::GetButtonSize(std::span<const TbButton> buttons, int32_t index) const {
  const TbButton& button = buttons[index];
  sggui::CSize size = ItemSize(button);
  // A separator that ends a row becomes a gap between two rows, so it has no width and its height
  // depends on the control version: 3 less up to 470, the full height at 471, and its own width
  // above that. A separator 8 wide is then 8 high.
  if (IsSeparator(button) && IsWrapped(button)) {
    if (m_commonControlsVersion <= 470) {
      size.cy -= 3;
    } else if (m_commonControlsVersion > 471) {
      size.cy = size.cx;
    }
    size.cx = 0;
  }
  return size;
}

// Sets the wrap flag on the last button of each row that another row follows and returns the
// number of rows. Buttons A and B of 23, a separator of 8 and button C of 23 in a width of 60
// reach 54 before C; C would make 77, so the break goes on the separator and there are 2 rows.
int32_t CSGToolBar::WrapToolBar(std::vector<TbButton>& buttons, int32_t width) const {
  int32_t rows = 1;
  int32_t x = 0;
  const int32_t count = static_cast<int32_t>(buttons.size());
  for (int32_t i = 0; i < count; ++i) {
    // Flags from an earlier layout are cleared as the loop arrives, so the backward searches meet
    // only breaks set in this pass.
    buttons[i].state &= ~kTbStateWrap;
    if (IsHidden(buttons[i])) continue;
    const int32_t dx = GetButtonSize(buttons, i).cx;
    if (x + dx > width) {
      bool found = false;
      int32_t j = i;
      // The last plain separator of the row, the overflowing button itself
      // first.
      for (; j >= 0 && !IsWrapped(buttons[j]); --j) {
        if (IsHidden(buttons[j])) continue;
        if (IsSeparator(buttons[j]) && buttons[j].command == 0) {
          found = true;
          break;
        }
      }
      // Without a plain separator in the row, the break goes after the nearest visible button
      // before this one that holds no embedded control.
      if (!found) {
        for (j = i - 1; j >= 0 && !IsWrapped(buttons[j]); --j) {
          if (IsHidden(buttons[j]) || IsControlSeparator(buttons[j])) continue;
          found = true;
          break;
        }
      }
      if (found) {
        buttons[j].state |= kTbStateWrap;
        ++rows;
        // Counting starts again right after the break, so buttons between it and the overflowing
        // one are measured a second time in the new row.
        i = j;
        x = 0;
        continue;
      }
    }
    // Also reached when no break was possible: a button wider than the whole width stays alone in
    // its row, so a width of 0 still ends.
    x += dx;
  }
  // A break after the last visible button starts no row.
  for (int32_t i = count - 1; i >= 0; --i) {
    if (IsHidden(buttons[i])) continue;
    if (IsWrapped(buttons[i])) --rows;
    break;
  }
  return std::max(rows, 1);
}

// Measures the rows as the wrap flags stand, without borders. Two buttons of 23 by 23, a breaking
// separator 8 high and a third button give a width of 46 and a height of 23 + 8 + 23 = 54.
sggui::CSize CSGToolBar::CalcSize(std::span<const TbButton> buttons) const {
  sggui::CSize result(0, 0);
  int32_t x = 0;
  int32_t y = 0;
  int32_t rowHeight = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(buttons.size()); ++i) {
    const TbButton& button = buttons[i];
    if (IsHidden(button)) continue;
    const sggui::CSize size = GetButtonSize(buttons, i);
    const bool endsRow = IsWrapped(button);
    // A separator that ends a row lies below it, so its height is added to y afterwards and does
    // not stretch the row.
    if (!(endsRow && IsSeparator(button))) rowHeight = std::max(rowHeight, size.cy);
    x += size.cx;
    result.cx = std::max(result.cx, x);
    result.cy = std::max(result.cy, y + rowHeight);
    if (endsRow) {
      y += rowHeight;
      if (IsSeparator(button)) y += size.cy;
      rowHeight = 0;
      x = 0;
    }
  }
  return result;
}

// Sets the wrap flags for a width, or with vertical for a height, by binary search over widths.
// Each probe overwrites the flags.
void CSGToolBar::SizeToolBar(std::vector<TbButton>& buttons, int32_t length, bool vertical) const {
  if (!vertical) {
    // The narrowest width that keeps the row count of the requested one.
    const int32_t target = WrapToolBar(buttons, length);
    // Three buttons of 23 with a length of 50 need 2 rows; the search closes in on 46, the
    // smallest width that still holds two of them side by side.
    int32_t low = 0;
    int32_t high = std::max(length, 0);
    while (low < high) {
      const int32_t middle = low + (high - low) / 2;
      if (WrapToolBar(buttons, middle) > target) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    // The last probe may have used a different width, so the flags are set once more for the
    // result.
    WrapToolBar(buttons, high);
    return;
  }
  // Between one button per row and one row: the narrowest layout whose
  // height meets the length (the single row when none does).
  WrapToolBar(buttons, 0);
  // After wrapping at width 0 this is the width of the widest row that cannot be broken further,
  // so no narrower width needs a probe.
  int32_t low = CalcSize(buttons).cx;
  WrapToolBar(buttons, 32767);
  int32_t high = std::max(low, CalcSize(buttons).cx);
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    WrapToolBar(buttons, middle);
    if (CalcSize(buttons).cy > length) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  WrapToolBar(buttons, high);
}

// Chooses a wrapping by bar style and mode, and returns the size with borders. Without kLmCommit
// it only measures and leaves the bar as it was.
sggui::CSize CSGToolBar::CalcLayout(uint32_t mode, int32_t length) {
  std::vector<TbButton> buttons = m_buttons;
  // Every button is sized by its own content.
  for (TbButton& button : buttons) {
    if (!IsSeparator(button)) button.style |= kTbStyleAutoSize;
  }
  const bool floating = (m_barStyle & kCbrsFloating) != 0;
  const bool horizontal = (mode & kLmHorz) != 0;
  const int32_t marginWidth = 2 * kBorder;
  const int32_t marginHeight = 2 * kBorder;
  // The first test that matches decides, so the remembered width goes before docking, and docking
  // before an explicit length. A width of 32767 asks for a single row, a width of 0 for as many
  // rows as possible.
  if ((m_barStyle & kCbrsSizeFixed) != 0) {
    // The row breaks stay as they are.
  } else if ((m_barStyle & kCbrsSizeDynamic) == 0) {
    SizeToolBar(buttons, horizontal ? 32767 : 0, false);
  } else if ((mode & kLmMruWidth) != 0) {
    SizeToolBar(buttons, m_mruWidth, false);
  } else if ((mode & kLmHorzDock) != 0) {
    SizeToolBar(buttons, 32767, false);
  } else if ((mode & kLmVertDock) != 0) {
    SizeToolBar(buttons, 0, false);
  } else if (length != -1) {
    if ((mode & kLmLengthY) != 0) {
      // The length includes the borders, while SizeToolBar counts buttons only.
      SizeToolBar(buttons, length - marginHeight, true);
    } else {
      SizeToolBar(buttons, length - marginWidth, false);
    }
  } else if (floating) {
    SizeToolBar(buttons, m_mruWidth, false);
  } else {
    SizeToolBar(buttons, horizontal ? 32767 : 0, false);
  }
  sggui::CSize size = CalcSize(buttons);
  if ((mode & kLmCommit) != 0) {
    // Stored before the borders are added, because it goes back into SizeToolBar as it is.
    if (floating && (m_barStyle & kCbrsSizeDynamic) != 0) m_mruWidth = size.cx;
    CommitButtons(buttons);
  }
  size.cx += marginWidth;
  size.cy += marginHeight;
  // Never smaller than a bare control bar.
  const bool stretch = (mode & kLmStretch) != 0;
  // When stretched, the bar claims 32767 along its direction; the other side keeps its measured
  // size.
  size.cx = std::max(size.cx, stretch && horizontal ? 32767 : marginWidth);
  size.cy = std::max(size.cy, stretch && !horizontal ? 32767 : marginHeight);
  return size;
}

sggui::CSize CSGToolBar::CalcFixedLayout(bool stretch, bool horizontal) {
  return CalcLayout((stretch ? kLmStretch : 0) | (horizontal ? kLmHorz : 0), -1);
}

sggui::CSize CSGToolBar::CalcDynamicLayout(int32_t length, uint32_t mode) {
  const bool docked = (m_barStyle & kCbrsFloating) == 0;
  // A docked bar that is only measured, with no length given, takes the fixed layout; here
  // kLmHorzDock decides the direction.
  if (length == -1 && (mode & (kLmMruWidth | kLmCommit)) == 0 && docked) {
    return CalcFixedLayout((mode & kLmStretch) != 0, (mode & kLmHorzDock) != 0);
  }
  return CalcLayout(mode, length);
}

// Walks the buttons as CalcSize does, but starts at the border and records places. Both must treat
// breaks alike, or the size reported by CalcLayout would not fit the painted rows.
std::vector<platform::Rect> CSGToolBar::ItemRects(std::span<const TbButton> buttons) const {
  std::vector<platform::Rect> rects(buttons.size());
  int32_t x = kBorder;
  int32_t y = kBorder;
  int32_t rowHeight = 0;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const TbButton& button = buttons[i];
    if (IsHidden(button)) {
      // An empty rectangle keeps the indexes in step with the buttons.
      rects[i] = {x, y, x, y};
      continue;
    }
    const sggui::CSize size = GetButtonSize(buttons, static_cast<int32_t>(i));
    rects[i] = {x, y, x + size.cx, y + size.cy};
    x += size.cx;
    if (!(IsWrapped(button) && IsSeparator(button))) rowHeight = std::max(rowHeight, size.cy);
    if (IsWrapped(button)) {
      y += rowHeight;
      if (IsSeparator(button)) {
        // The separator moves from the end of its row to the strip beneath, at the left border and
        // with its unbroken width. After a row 23 high starting at y, an 8 high separator covers y
        // + 23 to y + 31, where the next row begins.
        rects[i] = {kBorder, y, kBorder + ItemSize(button).cx, y + size.cy};
        y += size.cy;
      }
      x = kBorder;
      rowHeight = 0;
    }
  }
  return rects;
}

// Takes over a laid-out copy, moves embedded controls to their new places and repaints what
// changed. The copy must match m_buttons index for index, because the controls are found through
// the old list and placed through the new one.
void CSGToolBar::CommitButtons(const std::vector<TbButton>& buttons) {
  const std::vector<platform::Rect> oldRects = m_rects;
  // Embedded controls keep their offsets from their separators.
  struct Embedded {
    platform::WindowHandle window;
    size_t separator;
    platform::Point offset;
    platform::Rect rect;
  };
  std::vector<Embedded> embedded;
  const platform::WindowHandle self = GetHandle();
  if (self != platform::kNoWindow) {
    for (platform::WindowHandle child = platform::GetWindow(self, platform::kGwChild);
         child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
      // Children are matched against the old places, so this has to run before m_buttons and
      // m_rects are replaced. A child belongs to the first control separator it overlaps; one that
      // overlaps none is not moved.
      const platform::Rect local = ChildRect(self, child);
      for (size_t i = 0; i < m_buttons.size() && i < oldRects.size(); ++i) {
        if (IsControlSeparator(m_buttons[i]) && Overlap(local, oldRects[i])) {
          embedded.push_back(
              {child, i, {local.left - oldRects[i].left, local.top - oldRects[i].top}, local});
          break;
        }
      }
    }
  }
  bool repaintAll = false;
  for (size_t i = 0; i < buttons.size() && i < m_buttons.size(); ++i) {
    if (buttons[i] == m_buttons[i]) continue;
    // A separator that appears, vanishes or changes its width calls for a full repaint.
    const bool separatorChanged =
        IsSeparator(buttons[i]) != IsSeparator(m_buttons[i]) ||
        (IsSeparator(buttons[i]) && buttons[i].image != m_buttons[i].image);
    if (separatorChanged) repaintAll = true;
  }
  const bool changed = buttons != m_buttons;
  m_buttons = buttons;
  m_rects = ItemRects(m_buttons);
  for (const Embedded& control : embedded) {
    const platform::Rect& to = m_rects[control.separator];
    platform::MoveWindow(control.window, to.left + control.offset.x, to.top + control.offset.y,
                         control.rect.right - control.rect.left,
                         control.rect.bottom - control.rect.top, true);
  }
  // Stands after the moves, so controls are put in place even when the buttons are the same as
  // before.
  if (self == platform::kNoWindow || !changed) return;
  if (repaintAll) {
    Invalidate();
    return;
  }
  // Only the buttons whose places changed.
  for (size_t i = 0; i < m_rects.size(); ++i) {
    // Both the old and the new place are invalidated, so that no image stays behind where a button
    // has left.
    if (i < oldRects.size() && oldRects[i] == m_rects[i]) continue;
    platform::InvalidateRect(self, &m_rects[i], true);
    if (i < oldRects.size()) platform::InvalidateRect(self, &oldRects[i], true);
  }
}

// Asks the target for the state of each button that is not a separator. Without a target,
// disableIfNoHandler alone decides whether buttons are enabled, and check marks stay as they are.
void CSGToolBar::OnUpdateCmdUI(ICommandStateTarget* target, bool disableIfNoHandler) {
  for (int32_t i = 0; i < GetButtonCount(); ++i) {
    const TbButton& button = m_buttons[i];
    if (IsSeparator(button)) continue;
    bool enabled = !disableIfNoHandler;
    bool checked = (button.state & kTbStateChecked) != 0;
    if (target != nullptr) target->GetCommandState(button.command, enabled, checked);
    // The other state bits, such as hidden and wrap, are carried over; losing the wrap bit would
    // undo the row breaks.
    uint8_t state = button.state & ~(kTbStateEnabled | kTbStateChecked);
    if (enabled) state |= kTbStateEnabled;
    if (checked) state |= kTbStateChecked;
    SetButtonState(i, state);
  }
}

platform::LResult CSGToolBar::WindowProc(uint32_t message, platform::WParam wParam,
                                         platform::LParam lParam) {
  switch (message) {
    case controls::kWmSysColorChange:
      // The lists are built again from the bitmap; the message then goes on to the base class.
      if (m_useHighColourImages) BuildHighColourLists(m_bitmapResource);
      break;
    case platform::kWmContextMenu:
      // No menu of its own: only the capture goes.
      platform::ReleaseCapture();
      return 0;
    case kWmIdleUpdateCmdUI:
      // A parent that is no ICommandStateTarget gives a null target. The call is virtual, so a
      // derived bar can ignore idle updating.
      OnUpdateCmdUI(dynamic_cast<ICommandStateTarget*>(FromHandle(GetParentWindow())), wParam != 0);
      return 0;
    case kTbButtonCount:
      return GetButtonCount();
    case kTbGetButton: {
      const auto index = static_cast<size_t>(wParam);
      if (index >= m_buttons.size() || lParam == 0) return 0;
      *reinterpret_cast<TbButton*>(lParam) = m_buttons[index];
      return 1;
    }
    case kTbEnableButton:
    case kTbCheckButton: {
      // These messages name a button by its command, while kTbGetButton above takes an index. An
      // unknown command returns 0.
      const int32_t index = CommandToIndex(static_cast<uint32_t>(wParam));
      if (index < 0) return 0;
      const uint8_t bit = message == kTbEnableButton ? kTbStateEnabled : kTbStateChecked;
      const uint8_t state = GetButtonState(index);
      SetButtonState(index, lParam != 0 ? static_cast<uint8_t>(state | bit)
                                        : static_cast<uint8_t>(state & ~bit));
      return 1;
    }
    case platform::kWmMouseLeave:
      HideTip();
      // Forgetting the button lets its tip appear again when the pointer comes back.
      m_tipButton = -1;
      if (m_hot != -1) {
        m_hot = -1;
        Invalidate();
      }
      return 0;
    default:
      break;
  }
  return CControl::WindowProc(message, wParam, lParam);
}

// Hidden buttons and separators are never hit; disabled buttons are, so that they can show tips,
// and callers check the enabled bit themselves.
int32_t CSGToolBar::HitTest(platform::Point point) const {
  for (size_t i = 0; i < m_buttons.size() && i < m_rects.size(); ++i) {
    if (IsHidden(m_buttons[i]) || IsSeparator(m_buttons[i])) continue;
    if (controls::RectContains(m_rects[i], point)) return static_cast<int32_t>(i);
  }
  return -1;
}

bool CSGToolBar::OnArrow(int32_t index, platform::Point point) const {
  if (index < 0 || !IsDropDown(m_buttons[index]) || static_cast<size_t>(index) >= m_rects.size())
    return false;
  // A whole drop-down button opens from any point; otherwise only the strip at its right edge
  // counts.
  if (IsWholeDropDown(m_buttons[index])) return true;
  return point.x >= m_rects[index].right - kToolBarDropDownArrowWidth;
}

// Shows the button pressed for as long as the parent handles the notification. Afterwards index is
// not used again, since the parent may have changed the buttons meanwhile.
void CSGToolBar::DropDown(int32_t index) {
  m_pressed = index;
  m_arrowPressed = true;
  Invalidate();
  // The pressed look has to be on screen before the notification, which may not return until a
  // menu closes.
  Update();
  NmToolBar notification;
  notification.header.code = kTbnDropDown;
  notification.command = m_buttons[index].command;
  notification.button = m_rects[index];
  // The parent typically tracks a menu here, and may destroy the tool bar.
  const std::shared_ptr<bool> alive = m_alive;
  SendNotify(notification.header);
  // The flag comes first: once the object is destroyed, even GetHandle must not be called.
  if (!*alive || GetHandle() == platform::kNoWindow) return;
  m_pressed = -1;
  m_arrowPressed = false;
  Invalidate();
}

void CSGToolBar::OnMouse(uint32_t message, platform::Point point, platform::WParam /*keys*/) {
  const int32_t hit = HitTest(point);
  const bool enabled = hit >= 0 && (m_buttons[hit].state & kTbStateEnabled) != 0;
  switch (message) {
    case platform::kWmMouseMove:
      if (hit != m_hot) {
        // Only enabled buttons become hot.
        m_hot = enabled ? hit : -1;
        Invalidate();
        if (m_hot != -1) TrackMouseLeave();
      }
      PointerOnButton(hit);
      break;
    case platform::kWmLButtonDown:
    case platform::kWmLButtonDblClk:
      // The tip of the pressed button stays away until the pointer moves
      // on to another one.
      HideTip();
      if (!enabled) break;
      if (OnArrow(hit, point)) {
        // The bar may no longer exist after this call, so nothing of it is touched on the way out.
        DropDown(hit);
        break;
      }
      m_pressed = hit;
      m_arrowPressed = false;
      // With the capture, the release arrives here even when the pointer has left the bar.
      platform::SetCapture(GetHandle());
      Invalidate();
      break;
    case platform::kWmLButtonUp: {
      const int32_t pressed = m_pressed;
      // No press is pending, or DropDown is in charge of it and clears it itself.
      if (pressed == -1 || m_arrowPressed) break;
      m_pressed = -1;
      platform::ReleaseCapture();
      Invalidate();
      // The face runs the command; a release over the arrow part of the
      // same button counts as the face.
      if (hit != pressed || (m_buttons[pressed].state & kTbStateEnabled) == 0) break;
      // The check mark flips before the command is sent, so the parent already reads the new state
      // while handling it.
      if ((m_buttons[pressed].style & kTbStyleCheck) != 0) {
        m_buttons[pressed].state ^= kTbStateChecked;
      }
      platform::SendMessage(
          GetParentWindow(), platform::kWmCommand,
          controls::MakeCommandWParam(static_cast<int32_t>(m_buttons[pressed].command), 0),
          static_cast<platform::LParam>(GetHandle()));
      break;
    }
    default:
      break;
  }
}

// Draws edges, arrow and image of one button. m_hot and m_pressed decide the look together with
// the button's own state bits, so a checked button stays sunk without being pressed.
void CSGToolBar::DrawButton(platform::DeviceContext& context, int32_t index,
                            const platform::Rect& rect) const {
  const TbButton& button = m_buttons[index];
  const bool enabled = (button.state & kTbStateEnabled) != 0;
  const bool hot = index == m_hot && enabled;
  // A drop-down button is two parts, each raised and sunk on its own.
  platform::Rect face = rect;
  // Empty for a button without an arrow, so the face then covers the whole rectangle.
  platform::Rect arrow{rect.right, rect.top, rect.right, rect.bottom};
  if (IsDropDown(button)) {
    arrow.left = rect.right - kToolBarDropDownArrowWidth;
    face.right = arrow.left;
  }
  // A whole drop-down button sinks and rises as one.
  const bool whole = IsWholeDropDown(button);
  const bool pressedHere = index == m_pressed;
  // A press on the arrow of a split button sinks only the arrow; the face stays up unless the
  // button is checked.
  const bool down = (pressedHere && (!m_arrowPressed || whole)) ||
                    (button.state & (kTbStateChecked | kTbStatePressed)) != 0;
  if (down) {
    controls::DrawEdge(context, whole ? rect : face, true);
  } else if (hot) {
    controls::DrawEdge(context, whole ? rect : face, false);
  }
  if (IsDropDown(button)) {
    const bool arrowDown = pressedHere && m_arrowPressed && !whole;
    if (arrowDown) {
      controls::DrawEdge(context, arrow, true);
    } else if ((hot || down) && !whole) {
      controls::DrawEdge(context, arrow, false);
    }
    // A small triangle pointing down, in the middle of its part.
    const int32_t shift = arrowDown ? 1 : 0;
    const int32_t middle = (arrow.left + arrow.right) / 2 + shift;
    const int32_t top = (arrow.top + arrow.bottom) / 2 - 1 + shift;
    const uint32_t colour =
        controls::GetControlColor(enabled ? controls::kColorBtnText : controls::kColorGrayText);
    for (int32_t row = 0; row < 3; ++row) {
      // The three rows are 5, 3 and 1 pixels wide, each centred on middle.
      controls::FillSolid(context, {middle - 2 + row, top + row, middle + 3 - row, top + row + 1},
                          colour);
    }
  }
  // Centres the image on the face and shifts it by one pixel when sunk: 16 in a width of 23 starts
  // at 3, or at 4 when down.
  const int32_t x = face.left + (face.right - face.left - m_imageSize.x) / 2 + (down ? 1 : 0);
  const int32_t y = face.top + (face.bottom - face.top - m_imageSize.y) / 2 + (down ? 1 : 0);
  if (!m_useHighColourImages) {
    if (enabled) {
      m_classicList.Draw(context, button.image, {x, y}, CSGImageList::kDrawTransparent);
    } else {
      // A classic image disabled: its shape engraved.
      m_classicList.DrawDisabledState(context, button.image, {x, y});
    }
    return;
  }
  const CSGImageList* list = &m_normalList;
  // An empty disabled or hot list falls back to the normal images, as happens when
  // BuildHighColourLists stopped early.
  if (!enabled && !m_disabledList.IsEmpty()) {
    list = &m_disabledList;
  } else if (enabled && index == m_hot && !m_hotList.IsEmpty()) {
    list = &m_hotList;
  }
  list->Draw(context, button.image, {x, y}, CSGImageList::kDrawTransparent);
}

void CSGToolBar::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  const uint32_t face = controls::GetControlColor(controls::kColorBtnFace);
  controls::FillSolid(context, client, face);
  for (int32_t i = 0; i < GetButtonCount() && i < static_cast<int32_t>(m_rects.size()); ++i) {
    const TbButton& button = m_buttons[i];
    const platform::Rect& rect = m_rects[i];
    if (IsHidden(button) || rect.IsEmpty()) continue;
    if (!IsSeparator(button)) {
      // Separators that end a row are left as a bare gap.
      DrawButton(context, i, rect);
    } else if (!IsWrapped(button)) {
      // An etched line down the separator's middle.
      const int32_t middle = (rect.left + rect.right) / 2 - 1;
      // A dark and a light column side by side: for a separator from 50 to 58 they are columns 53
      // and 54.
      controls::FillSolid(context, {middle, rect.top + 1, middle + 1, rect.bottom - 1},
                          controls::GetControlColor(controls::kColorBtnShadow));
      controls::FillSolid(context, {middle + 1, rect.top + 1, middle + 2, rect.bottom - 1},
                          controls::GetControlColor(controls::kColorBtnHighlight));
    }
  }
  // Embedded controls show no separator lines around them.
  const platform::WindowHandle self = GetHandle();
  // Runs after the buttons, because it paints over separator lines already drawn.
  for (platform::WindowHandle child = platform::GetWindow(self, platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    const platform::Rect local = ChildRect(self, child);
    for (int32_t i = 0; i < GetButtonCount() && i < static_cast<int32_t>(m_rects.size()); ++i) {
      if (m_buttons[i].style != kTbStyleSep || !Overlap(local, m_rects[i])) continue;
      controls::FillSolid(context, m_rects[i], face);
    }
  }
}

// Follows the button the tip belongs to, separately from m_hot, since disabled buttons have tips
// too. Staying on the same button does nothing, which also keeps the tip away after a click.
void CSGToolBar::PointerOnButton(int32_t index) {
  if (index == m_tipButton) return;
  // Read before HideTip clears it: if a tip was up, the next one appears at once, otherwise only
  // after the delay.
  const bool showing = m_tip.IsTipVisible();
  HideTip();
  m_tipButton = index;
  if (index < 0) return;
  TrackMouseLeave();
  if (showing) {
    ShowTip();
  } else {
    platform::SetTimer(GetHandle(), kToolBarTipTimer, kToolBarTipDelayMs, nullptr);
  }
}

void CSGToolBar::OnTimer(uintptr_t id) {
  if (id != kToolBarTipTimer) {
    CControl::OnTimer(id);
    return;
  }
  // Window timers repeat, so this one is stopped after its first tick.
  platform::KillTimer(GetHandle(), kToolBarTipTimer);
  ShowTip();
}

// Asks the bar's own window for the text first and then the parent, and takes the first answer
// that is not empty. A derived class can thus answer in its WindowProc.
std::u16string CSGToolBar::AskTipText(uint32_t command) {
  const std::shared_ptr<bool> alive = m_alive;
  for (const bool own : {true, false}) {
    // Checked before each round, because the previous request may have destroyed the bar.
    if (!*alive || GetHandle() == platform::kNoWindow) return {};
    const platform::WindowHandle target = own ? GetHandle() : GetParentWindow();
    if (target == platform::kNoWindow) continue;
    NmTtDispInfoW info;
    info.hdr.from = GetHandle();
    info.hdr.idFrom = command;
    info.hdr.code = kTtnNeedTextW;
    platform::SendMessage(target, platform::kWmNotify, static_cast<platform::WParam>(command),
                          reinterpret_cast<platform::LParam>(&info));
    const char16_t* source = info.text != nullptr ? info.text : info.buffer;
    // Reads at most kToolTipBufferSize - 1 units, so a text without a terminating zero cannot run
    // past the buffer.
    size_t length = 0;
    while (length + 1 < kToolTipBufferSize && source[length] != 0) ++length;
    if (length > 0) return std::u16string(source, length);
  }
  return {};
}

void CSGToolBar::ShowTip() {
  if (m_tipButton < 0 || static_cast<size_t>(m_tipButton) >= m_buttons.size() ||
      !platform::IsWindowVisible(GetHandle())) {
    return;
  }
  // Remembered so that the test after the request can tell whether the index still means the same
  // button.
  const uint32_t command = m_buttons[m_tipButton].command;
  const std::shared_ptr<bool> alive = m_alive;
  const std::u16string text = AskTipText(command);
  // The answer may have changed or destroyed the bar.
  if (!*alive || GetHandle() == platform::kNoWindow || text.empty() || m_tipButton < 0 ||
      static_cast<size_t>(m_tipButton) >= m_buttons.size() ||
      static_cast<size_t>(m_tipButton) >= m_rects.size() ||
      m_buttons[m_tipButton].command != command) {
    return;
  }
  // The tip window is created when the first tip is due.
  if (m_tip.GetHandle() == platform::kNoWindow && !m_tip.Create(GetHandle(), 0)) return;
  m_tip.AddTool(command, text.c_str());
  // The tip sits 2 pixels under the button; m_rects is in client coordinates and has to be
  // converted to the screen.
  platform::Point below{m_rects[m_tipButton].left, m_rects[m_tipButton].bottom + 2};
  platform::ClientToScreen(GetHandle(), below);
  m_tip.TrackPosition(below);
  m_tip.TrackActivate(command, true);
}

// Also stops a tip that is still waiting for its delay. The handle checks allow calls before
// either window exists.
void CSGToolBar::HideTip() {
  if (GetHandle() != platform::kNoWindow) platform::KillTimer(GetHandle(), kToolBarTipTimer);
  if (m_tip.GetHandle() != platform::kNoWindow) m_tip.Hide();
}

}  // namespace sgctls
