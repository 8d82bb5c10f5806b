/*
 * Runs the page grid as a small modal dialog whose six cells are image items placed by arithmetic.
 * On opening it drops its caption, moves under the anchor, lights nothing and takes the mouse
 * capture. From then on a mouse move goes through HitTest to ShowHover, which redraws the cells
 * and the label, while a press or Enter goes through Choose, which sets rows and columns before
 * the dialog ends. Choose and OnCancel both give the capture back, so a new way of closing has to
 * do the same.
 */
#include "sgappshare/multiplepagesselection.h"

#include <string>
#include <utility>

#include "platform/windows/message.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/simplecontrols.h"

namespace sgappshare {
namespace {

namespace controls = sgctls::controls;

constexpr int32_t kCellSize = 22;
constexpr int32_t kGap = 4;
constexpr int32_t kColumns = 3;
constexpr uint32_t kWsCaption = 0x00C00000;
constexpr uint32_t kFrame = 0xFF808080;  // grey page edge
constexpr uint32_t kPaper = 0xFFFFFFFF;
constexpr uint32_t kHighlight = 0xFF000080;  // the lit cell's ground
constexpr uint32_t kFace = 0xFFC0C0C0;

// The width is 82: three cells of 22 and four gaps of 4. Two rows and three gaps take 56, and 18
// more make room for the label.
controls::SDialogTemplate SelectionTemplate() {
  using K = controls::EDialogItemKind;
  controls::SDialogTemplate result;
  const int32_t width = kColumns * kCellSize + (kColumns + 1) * kGap;
  result.width = width;
  result.height = 2 * kCellSize + 3 * kGap + 18;
  for (int32_t cell = 0; cell < 6; ++cell) {
    // Cell 4 has column 4 % 3 = 1 and row 4 / 3 = 1, so its left and top are both 4 + 26 = 30.
    const int32_t x = kGap + (cell % kColumns) * (kCellSize + kGap);
    const int32_t y = kGap + (cell / kColumns) * (kCellSize + kGap);
    result.items.push_back({K::kImage,
                            CMultiplePagesSelection::kCells[cell],
                            {x, y, x + kCellSize, y + kCellSize},
                            u""});
  }
  const int32_t labelTop = 2 * kCellSize + 3 * kGap;
  result.items.push_back(
      {K::kStaticText, CMultiplePagesSelection::kLabel, {0, labelTop, width, labelTop + 16}, u""});
  return result;
}

// The format with the two numbers in place of its first two %d ("%%" is a
// percent sign); any other conversion stays as it stands.
std::u16string FormatChoice(const std::u16string& format, int32_t rows, int32_t columns) {
  std::u16string text;
  int32_t used = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // The double percent is tested first, so "%%d" comes out as the text "%d" and uses up neither
    // number.
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'%') {
      text += u'%';
      ++i;
    } else if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'd' && used < 2) {
      // The first %d takes the rows and the second the columns: 2 and 3 turn "%d x %d Pages" into
      // "2 x 3 Pages".
      const std::string number = std::to_string(used++ == 0 ? rows : columns);
      text.append(number.begin(), number.end());
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

platform::Rect WindowRect(platform::WindowHandle window) {
  platform::Rect rect;
  platform::GetWindowRect(window, rect);
  return rect;
}

}  // namespace

CMultiplePagesSelection::CMultiplePagesSelection(std::optional<platform::Rect> anchor,
                                                 std::u16string format, std::u16string cancelText)
    : CDialog(SelectionTemplate()),
      m_anchor(anchor),
      m_format(std::move(format)),
      m_cancelText(std::move(cancelText)) {}

platform::Image CMultiplePagesSelection::CellPicture(bool selected) {
  platform::Image image;
  image.width = image.height = kCellSize;
  image.pixels.assign(size_t{kCellSize} * kCellSize, selected ? kHighlight : kFace);
  // A page, taller than wide, with its edge.
  for (int32_t y = 3; y < kCellSize - 2; ++y) {
    for (int32_t x = 5; x < kCellSize - 5; ++x) {
      // The page covers x 5 to 16 and y 3 to 19, 12 by 17 pixels. These tests name the first and
      // last of each, so they must change together with the loop bounds.
      const bool edge = y == 3 || y == kCellSize - 3 || x == 5 || x == kCellSize - 6;
      image.pixels[size_t(y) * kCellSize + size_t(x)] = edge ? kFrame : kPaper;
    }
  }
  return image;
}

bool CMultiplePagesSelection::OnInitDialog() {
  // A pop-up: no caption.
  const platform::WindowHandle self = GetHandle();
  platform::SetWindowLongPtr(
      self, platform::kGwlStyle,
      platform::GetWindowLongPtr(self, platform::kGwlStyle) & ~intptr_t{kWsCaption});
  if (m_anchor) {
    // The size is read first and handed back unchanged, so the move alters only the place.
    const platform::Rect rect = WindowRect(self);
    platform::MoveWindow(self, m_anchor->left, m_anchor->bottom, rect.right - rect.left,
                         rect.bottom - rect.top, false);
  }
  ShowHover(-1);
  // With the capture, moves and presses outside the window arrive here too: leaving the grid
  // brings up the cancel text, and a press elsewhere closes the pop-up.
  platform::SetCapture(self);
  return false;
}

int32_t CMultiplePagesSelection::HitTest(platform::Point client) const {
  // The cells' window rectangles are in screen coordinates, so the point is converted before it is
  // compared.
  platform::Point screen = client;
  platform::ClientToScreen(GetHandle(), screen);
  const platform::Rect secondRow = WindowRect(GetDlgItem(kCells[kColumns]));
  for (int32_t cell = 0; cell < 6; ++cell) {
    platform::Rect rect = WindowRect(GetDlgItem(kCells[cell]));
    // Widened over the gap to the next cell of its row, and the first row
    // over the gap to the second.
    if (cell % kColumns != kColumns - 1) rect.right = WindowRect(GetDlgItem(kCells[cell + 1])).left;
    if (cell < kColumns) rect.bottom = secondRow.top;
    if (sgctls::controls::RectContains(rect, screen)) return cell;
  }
  // The outer margin, the label and anything beyond the window end here.
  return -1;
}

void CMultiplePagesSelection::ShowHover(int32_t cell) {
  // Cell 4 gives 2 rows and 2 columns, which lights cells 0, 1, 3 and 4. For -1 both are 0, so no
  // cell passes the test below.
  const int32_t rows = cell < 0 ? 0 : cell / kColumns + 1;
  const int32_t columns = cell < 0 ? 0 : cell % kColumns + 1;
  for (int32_t each = 0; each < 6; ++each) {
    const bool lit = each / kColumns + 1 <= rows && each % kColumns + 1 <= columns;
    SetItemImage(kCells[each], CellPicture(lit));
  }
  platform::SetWindowText(GetDlgItem(kLabel),
                          cell < 0 ? m_cancelText : FormatChoice(m_format, rows, columns));
}

void CMultiplePagesSelection::Choose(platform::Point client) {
  const int32_t cell = HitTest(client);
  platform::ReleaseCapture();
  if (cell < 0) {
    m_rows = m_columns = 0;
    EndDialog(sgctls::controls::kIdCancel);
    return;
  }
  m_rows = cell / kColumns + 1;
  m_columns = cell % kColumns + 1;
  EndDialog(sgctls::controls::kIdOk);
}

void CMultiplePagesSelection::OnOK() {
  // Enter brings no mouse position, so the cursor is asked for and converted to the client
  // coordinates Choose expects.
  platform::Point cursor;
  platform::GetCursorPos(cursor);
  platform::ScreenToClient(GetHandle(), cursor);
  Choose(cursor);
}

void CMultiplePagesSelection::OnCancel() {
  platform::ReleaseCapture();
  m_rows = m_columns = 0;
  CDialog::OnCancel();
}

void CMultiplePagesSelection::OnMouse(uint32_t message, platform::Point point,
                                      platform::WParam /*keys*/) {
  if (message == platform::kWmMouseMove) ShowHover(HitTest(point));
  if (message == platform::kWmLButtonDown) Choose(point);
}

}  // namespace sgappshare
