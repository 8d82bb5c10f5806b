/*
 * Shows a stock colour on a push button and lets the user change it from a small modal grid. A
 * click reaches CSGColorBtn as a reflected command; it hands its index to the pop-up it owns, runs
 * DoModal and, on kIdOk, reads the index back, repaints and tells the parent. Inside the loop,
 * mouse and keys move a hot cell or end the run through Close, which clears m_running, the flag
 * the loop watches. Cell numbers and colour indices differ by m_firstCell, so cell 5103 stands for
 * colour 3.
 */
#include "sgctls/colorbtn.h"

#include <algorithm>

#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/popupmenu.h"
#include "sggui/color.h"
#include "sggui/nativewindow/windowutilities.h"
#include "sgutil/messages/trace.h"

namespace sgctls {

namespace {

constexpr int32_t kColumns = 4;
// The grid in pixels: cells 16 × 16 at these columns and rows.
constexpr int32_t kCellSize = 16;
// The last column ends at 60 + 16 = 76 and the fifth row at 74 + 16 = 90; GetSize adds 2 pixels to
// each, giving 78 × 92. A change here has to be matched there.
constexpr int32_t kColumnX[] = {1, 21, 40, 60};
constexpr int32_t kRowY[] = {1, 19, 39, 56, 74};
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0x808080;

uint32_t StockColor(int32_t index) { return sggui::CColor(index).ToPlatformColor(); }

// Both end points are painted, hence the + 1 on the far sides, and they may come in either order.
// It suits horizontal and vertical lines; a slanted pair would fill the whole box between its
// corners.
void Line(platform::DeviceContext& context, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
          uint32_t color) {
  controls::FillSolid(
      context, {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1},
      color);
}

}  // namespace

// --- The pop-up ---

CSGColorBtnDlg::CSGColorBtnDlg(bool twentyColors, int32_t colorIndex)
    : m_colorIndex(colorIndex), m_lastCell(kFirstCell + (twentyColors ? 19 : 15)) {}

CSGColorBtnDlg::~CSGColorBtnDlg() { DestroyControl(); }

platform::Point CSGColorBtnDlg::GetSize() const {
  const int32_t rows = (m_lastCell - m_firstCell + 1) / kColumns;
  // 20 cells make 5 rows and need the height of 92; 16 cells make 4 rows and need 74.
  return {78, rows == 5 ? 92 : 74};
}

platform::Rect CSGColorBtnDlg::GetCellRect(int32_t cell) const {
  const int32_t n = cell - m_firstCell;
  const int32_t x = kColumnX[n % kColumns];
  const int32_t y = kRowY[n / kColumns];
  return {x, y, x + kCellSize, y + kCellSize};
}

// Returns 0 for a point in the gaps between cells. No cell has that number, since numbering starts
// at 5100.
int32_t CSGColorBtnDlg::CellAt(platform::Point point) const {
  for (int32_t cell = m_firstCell; cell <= m_lastCell; ++cell) {
    if (controls::RectContains(GetCellRect(cell), point)) return cell;
  }
  return 0;
}

int32_t CSGColorBtnDlg::CellAfterKey(int32_t cell, int32_t key) const {
  switch (key) {
    case controls::kVkLeft:
      // Left and Right run through the rows as one sequence: Left from 5104 gives 5103, the end of
      // the row above.
      return cell == m_firstCell ? m_lastCell : cell - 1;
    case controls::kVkRight:
      return cell == m_lastCell ? m_firstCell : cell + 1;
    case controls::kVkUp:
      // Up from the top row lands in the same column of the bottom row: with 20 cells, 5101 gives
      // 5119 + 5101 - 5100 - 3 = 5117.
      return cell <= m_firstCell + 3 ? m_lastCell + cell - m_firstCell - 3 : cell - kColumns;
    case controls::kVkDown:
      // The reverse wrap, with the same column kept: 5117 gives 5100 + 5117 - 5119 + 3 = 5101.
      return cell >= m_lastCell - 3 ? m_firstCell + cell - m_lastCell + 3 : cell + kColumns;
    default:
      return cell;
  }
}

platform::Point CSGColorBtnDlg::Place(const platform::Rect& button, platform::Point size,
                                      const sggui::CRect& workArea) {
  platform::Point place{button.left, button.bottom};
  // Too low for the work area, so it opens above the button: a button from 700 to 720 and a height
  // of 92 would reach 812; with the area ending at 768 the top becomes 700 - 92 = 608.
  if (place.y + size.y > workArea.y + workArea.height) place.y = button.top - size.y;
  if (place.x < workArea.x) {
    place.x = workArea.x;
  } else if (place.x + size.x > workArea.x + workArea.width) {
    // Moves left by the overhang: x 980 with width 78 reaches 1058, so a limit of 1024 takes off
    // 34 and leaves 946.
    place.x -= place.x + size.x - (workArea.x + workArea.width);
  }
  return place;
}

int32_t CSGColorBtnDlg::DoModal(platform::WindowHandle parent) {
  // Both marks start on the current colour, so Enter pressed at once picks that colour again and
  // still returns kIdOk.
  m_selectedCell = m_hotCell = m_firstCell + m_colorIndex;
  // The window starts at a token size and is moved once its place is known. It is created not to
  // take activation; keys come in through the callback given to RunPopupLoop.
  if (!CreateControl(platform::kWsExNoActivate, platform::kWsPopup, {0, 0, 1, 1}, parent, 0)) {
    return controls::kIdCancel;
  }
  platform::SetWindowRole(GetHandle(), platform::WindowRole::kMenu);
  const platform::Point size = GetSize();
  platform::Point place{0, 0};
  if (m_owner != nullptr && m_owner->GetHandle() != platform::kNoWindow) {
    platform::Rect button;
    platform::GetWindowRect(m_owner->GetHandle(), button);
    place = Place(button, size,
                  sggui::win32::GetWorkAreaFor({button.left, button.top, button.right - button.left,
                                                button.bottom - button.top}));
  }
  platform::MoveWindow(GetHandle(), place.x, place.y, size.x, size.y, false);
  platform::ShowWindow(GetHandle(), platform::kSwShow);
  platform::UpdateWindow(GetHandle());
  // With the capture, clicks beside the pop-up are delivered to it as well. OnMouse needs them to
  // cancel.
  platform::SetCapture(GetHandle());
  m_running = true;
  m_result = controls::kIdCancel;
  // A false return from the loop is turned into a cancel, replacing whatever result was set
  // before.
  if (!controls::RunPopupLoop(
          GetHandle(), parent, controls::kMsgfDialogBox, [this] { return !m_running; },
          [this](int32_t key) { Key(key); })) {
    Close(controls::kIdCancel);
  }
  if (platform::GetCapture() == GetHandle()) platform::ReleaseCapture();
  DestroyControl();
  return m_result;
}

// Ends the loop but leaves the window alive; DoModal destroys it afterwards, so the mouse or key
// handler that got here can still return through an existing window.
void CSGColorBtnDlg::Close(int32_t result) {
  if (platform::GetCapture() == GetHandle()) platform::ReleaseCapture();
  m_result = result;
  m_running = false;
}

void CSGColorBtnDlg::Pick(int32_t cell) {
  m_selectedCell = cell;
  m_colorIndex = cell - m_firstCell;
  Close(controls::kIdOk);
}

void CSGColorBtnDlg::SetHot(int32_t cell) {
  if (cell == m_hotCell) return;
  m_hotCell = cell;
  Invalidate();
  Update();
}

// A key without a meaning here comes back from CellAfterKey as the same cell, which SetHot then
// ignores.
void CSGColorBtnDlg::Key(int32_t key) {
  if (!m_running) return;
  if (key == controls::kVkReturn || key == controls::kVkSpace) {
    m_colorIndex = m_hotCell - m_firstCell;
    m_selectedCell = m_hotCell;
    Close(controls::kIdOk);
  } else if (key == controls::kVkEscape) {
    Close(controls::kIdCancel);
  } else {
    SetHot(CellAfterKey(m_hotCell, key));
  }
}

void CSGColorBtnDlg::OnMouse(uint32_t message, platform::Point point, platform::WParam) {
  // A pick already happens on the button press, so the release that follows finds m_running false
  // and is dropped.
  if (!m_running) return;
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  const bool inside = controls::RectContains(client, point);
  const int32_t cell = inside ? CellAt(point) : 0;
  switch (message) {
    case platform::kWmMouseMove:
      // Over a gap or outside the grid the last hot cell stays marked, so Enter still has a cell
      // to pick.
      if (cell != 0) SetHot(cell);
      break;
    case platform::kWmLButtonDown:
    case platform::kWmLButtonUp:
    case platform::kWmRButtonDown:
    case platform::kWmRButtonUp:
    case platform::kWmLButtonDblClk:
    case platform::kWmRButtonDblClk:
      if (!inside) {
        Close(controls::kIdCancel);
      } else if (cell != 0) {
        Pick(cell);
      }
      break;
    default:
      break;
  }
}

void CSGColorBtnDlg::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  controls::FillSolid(context, client, controls::GetControlColor(controls::kColorBtnFace));
  controls::DrawEdge(context, client, false);
  for (int32_t cell = m_firstCell; cell <= m_lastCell; ++cell) {
    const platform::Rect rect = GetCellRect(cell);
    controls::DrawEdge(context, rect, true);
    controls::FillSolid(context, {rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2},
                        StockColor(cell - m_firstCell));
  }
  // The hot cell dotted, the selected one framed.
  const platform::Rect hot = GetCellRect(m_hotCell);
  for (int32_t x = hot.left; x < hot.right; x += 2) {
    Line(context, x, hot.top, x, hot.top, kBlack);
    Line(context, x, hot.bottom - 1, x, hot.bottom - 1, kBlack);
  }
  for (int32_t y = hot.top; y < hot.bottom; y += 2) {
    Line(context, hot.left, y, hot.left, y, kBlack);
    Line(context, hot.right - 1, y, hot.right - 1, y, kBlack);
  }
  // Drawn last, so the frame lies over the dots when the hot cell is also the selected one.
  controls::FrameRect(context, GetCellRect(m_selectedCell), kBlack);
}

// --- The button ---

CSGColorBtn::CSGColorBtn(bool twentyColors) : m_popup(twentyColors, 15) { m_popup.SetOwner(this); }

CSGColorBtn::~CSGColorBtn() {
  m_popup.SetOwner(nullptr);
  DestroyControl();
}

bool CSGColorBtn::Create(platform::WindowHandle parent, int32_t id, const platform::Rect& rect) {
  return CreateControl(0, platform::kWsChild | platform::kWsVisible | platform::kWsTabStop, rect,
                       parent, id);
}

void CSGColorBtn::SetColorIndex(int32_t index) {
  // Both -1 and 20 end up as white. The index is later used to find a grid cell and a stock
  // colour, so it has to be within range before it is stored.
  if (index < 0 || index >= sggui::kStockColorCount) {
    sgutil::CTrace::Trace(u"colorbtn.cpp", __LINE__, u"Controls",
                          u"Colour index %d out of range: white instead", static_cast<int>(index));
    index = sggui::kStockWhite;
  }
  m_colorIndex = index;
  m_popup.SetColorIndex(index);
  Invalidate();
}

bool CSGColorBtn::OnCommandReflect(uint32_t code) {
  if (code != controls::kBnClicked) return false;
  // The pop-up holds its own copy of the index, which may be out of step with the button's; it
  // decides which cell is marked first.
  m_popup.SetColorIndex(m_colorIndex);
  if (m_popup.DoModal(GetHandle()) == controls::kIdOk) {
    m_colorIndex = m_popup.GetColorIndex();
    Invalidate();
    const platform::WindowHandle parent = GetParentWindow();
    if (parent != platform::kNoWindow) {
      // The new index is stored before this call, and SendMessage waits for the parent, so its
      // handler already gets the new colour from GetColorIndex.
      platform::SendMessage(parent, kColorBtnChanged, static_cast<platform::WParam>(GetId()),
                            static_cast<platform::LParam>(GetHandle()));
    }
  }
  // The click counts as handled even when the pop-up was cancelled.
  return true;
}

void CSGColorBtn::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  controls::FillSolid(context, client, controls::GetControlColor(controls::kColorBtnFace));
  const int32_t L = client.left, T = client.top, R = client.right, B = client.bottom;
  const bool pressed = IsPressed();
  if (!pressed) {
    Line(context, L, B - 1, R - 1, B - 1, kBlack);
    Line(context, R - 1, B - 1, R - 1, T, kBlack);
    Line(context, L + 1, B - 2, R - 2, B - 2, kGrey);
    Line(context, R - 2, B - 2, R - 2, T + 1, kGrey);
    Line(context, R - 2, T + 1, L + 1, T + 1, kWhite);
    Line(context, L + 1, T + 1, L + 1, B - 2, kWhite);
  } else {
    Line(context, L, B - 1, L, T, kGrey);
    Line(context, L, T, R - 1, T, kGrey);
    Line(context, R - 1, T, R - 1, B - 1, kWhite);
    Line(context, R - 1, B - 1, L + 1, B - 1, kWhite);
    Line(context, L + 1, B - 2, L + 1, T + 1, kBlack);
    Line(context, L + 1, T + 1, R - 2, T + 1, kBlack);
  }
  // Pressed, the contents move one pixel right and down. The outer edges and the focus frame keep
  // the unshifted coordinates.
  const int32_t shift = pressed ? 1 : 0;
  const int32_t r = R + shift;
  const int32_t t = T + shift;
  const int32_t b = B + shift;
  const int32_t l = L + shift;
  Line(context, r - 11, t + 4, r - 11, b - 5, kWhite);
  Line(context, r - 12, t + 4, r - 12, b - 5, kGrey);
  const bool enabled = platform::IsWindowEnabled(GetHandle());
  const int32_t y = b / 2;
  const uint32_t pen = enabled ? kBlack : kGrey;
  Line(context, r - 10, y - 1, r - 6, y - 1, pen);
  Line(context, r - 9, y, r - 7, y, pen);
  Line(context, r - 7, y + 1, r - 7, y + 1, kBlack);
  if (!enabled) {
    Line(context, r - 5, y - 1, r - 5, y - 1, kWhite);
    Line(context, r - 6, y, r - 6, y, kWhite);
    Line(context, r - 7, y + 1, r - 7, y + 1, kWhite);
  } else {
    // For a client area of 50 × 22, not pressed, the swatch is {5, 4, 35, 18}, which leaves the
    // right side to the divider and the arrow. A disabled button shows no swatch.
    const platform::Rect swatch{l + 5, t + 4, r - 15, b - 4};
    controls::FillSolid(context, swatch, StockColor(m_colorIndex));
    controls::FrameRect(context, swatch, kBlack);
  }
  if (platform::GetFocus() == GetHandle()) {
    controls::FrameRect(context, {L + 3, T + 4, R - 3, B - 4},
                        controls::GetControlColor(controls::kColorBtnShadow));
  }
}

}  // namespace sgctls
