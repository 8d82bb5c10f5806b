/*
 * Shows four pictures in a small captionless dialog, tracks the mouse over them and ends with the
 * number picked. OnInitDialog places the window and takes the mouse capture, so that mouse
 * messages arrive here even when the pointer is outside the window. OnMouse and OnOK pass client
 * points to HitTest, and Choose turns the number it finds into the dialog's result. Choose and
 * OnCancel both release the capture before the dialog ends.
 */
#include "fenkappshare/columndlg.h"

#include "fenkappshare/internal/previewresources.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/resources/applicationresources.h"

namespace fenkappshare {
namespace {

namespace controls = sgctls::controls;

constexpr uint32_t kWsCaption = 0x00C00000;
constexpr int32_t kPictureLeft[4] = {3, 32, 60, 89};
constexpr int32_t kPictureTop = 3;
constexpr int32_t kPictureWidth = 26;
constexpr int32_t kPictureHeight = 50;

controls::SDialogTemplate ColumnTemplate() {
  controls::SDialogTemplate result;
  result.width = 116;
  result.height = 56;
  for (int32_t i = 0; i < 4; ++i) {
    result.items.push_back({controls::EDialogItemKind::kImage,
                            CColumnDlg::kPictures[i],
                            {kPictureLeft[i], kPictureTop, kPictureLeft[i] + kPictureWidth,
                             kPictureTop + kPictureHeight},
                            u""});
  }
  return result;
}

platform::Image LoadPicture(uint16_t id) {
  // Registration has to come before the lookup. A missing or undecodable bitmap gives an empty
  // image instead of an error.
  RegisterFenkAppShareResources();
  const auto bytes = sgutil::FindApplicationResource(sgutil::kResourceBitmap, id);
  std::optional<platform::Image> image;
  if (bytes) image = platform::DecodeImage(*bytes);
  return image ? std::move(*image) : platform::Image{};
}

platform::Rect WindowRect(platform::WindowHandle window) {
  platform::Rect rect;
  platform::GetWindowRect(window, rect);
  return rect;
}

}  // namespace

CColumnDlg::CColumnDlg(std::optional<platform::Rect> anchor)
    : CDialog(ColumnTemplate()),
      m_anchor(anchor),
      m_plain(LoadPicture(kColumnBitmap)),
      m_lit(LoadPicture(kLitColumnBitmap)) {}

bool CColumnDlg::OnInitDialog() {
  const platform::WindowHandle self = GetHandle();
  platform::SetWindowLongPtr(
      self, platform::kGwlStyle,
      platform::GetWindowLongPtr(self, platform::kGwlStyle) & ~intptr_t{kWsCaption});
  if (m_anchor) {
    const platform::Rect rect = WindowRect(self);
    platform::MoveWindow(self, m_anchor->left, m_anchor->bottom, rect.right - rect.left,
                         rect.bottom - rect.top, false);
  }
  ShowHover(0);
  platform::SetCapture(self);
  return false;
}

int32_t CColumnDlg::HitTest(platform::Point client) const {
  platform::Point screen = client;
  platform::ClientToScreen(GetHandle(), screen);
  for (int32_t i = 0; i < 4; ++i) {
    platform::Rect rect = WindowRect(GetDlgItem(kPictures[i]));
    // In template units the first picture covers 3 to 29 and the second starts at 32, so the gap
    // between them still counts as 1. The last picture has no neighbour and keeps its own right
    // edge.
    if (i < 3) rect.right = WindowRect(GetDlgItem(kPictures[i + 1])).left;
    if (controls::RectContains(rect, screen)) return i + 1;
  }
  return 0;
}

void CColumnDlg::ShowHover(int32_t columns) {
  // With 2 the first two pictures are lit and the others plain; 0 leaves all four plain.
  for (int32_t i = 0; i < 4; ++i) SetItemImage(kPictures[i], i < columns ? m_lit : m_plain);
}

// Confirming without a click picks what lies under the cursor at that moment, so it ends as a
// cancel when the cursor is outside the pictures.
void CColumnDlg::OnOK() {
  platform::Point cursor;
  platform::GetCursorPos(cursor);
  platform::ScreenToClient(GetHandle(), cursor);
  Choose(cursor);
}

void CColumnDlg::Choose(platform::Point client) {
  const int32_t columns = HitTest(client);
  platform::ReleaseCapture();
  if (columns == 0) {
    m_columns = 0;
    EndDialog(controls::kIdCancel);
    return;
  }
  m_columns = columns;
  EndDialog(controls::kIdOk);
}

void CColumnDlg::OnCancel() {
  platform::ReleaseCapture();
  m_columns = 0;
  CDialog::OnCancel();
}

void CColumnDlg::OnMouse(uint32_t message, platform::Point point, platform::WParam /*keys*/) {
  if (message == platform::kWmMouseMove) ShowHover(HitTest(point));
  if (message == platform::kWmLButtonDown) Choose(point);
}

}  // namespace fenkappshare
