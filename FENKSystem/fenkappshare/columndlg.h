#pragma once
// CColumnDlg: the pop-up below the print preview's Change Columns button
// from which the user picks one to four text columns: four pictures of a
// column side by side, lit up to the one under the mouse. A click on a
// picture closes it with that number; a click anywhere else closes it
// without a choice. It holds the mouse capture while open.

#include <cstdint>
#include <optional>

#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "sgctls/controls/dialog.h"

namespace fenkappshare {

class CColumnDlg : public sgctls::controls::CDialog {
 public:
  static constexpr int32_t kPictures[4] = {603, 604, 605, 606};
  // The pictures of a column, plain and lit.
  static constexpr uint16_t kColumnBitmap = 13009;
  static constexpr uint16_t kLitColumnBitmap = 13007;

  // The anchor (screen coordinates, the calling button) is optional; the
  // pop-up opens with its top-left corner at the anchor's bottom-left.
  explicit CColumnDlg(std::optional<platform::Rect> anchor);

  // The columns chosen (1 to 4) after the pop-up closed with OK; 0 until
  // then and when cancelled.
  int32_t GetColumns() const { return m_columns; }

  // The number under a point of the client area: each picture widened to
  // the next one's left edge, 0 outside them.
  int32_t HitTest(platform::Point client) const;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;

 private:
  void ShowHover(int32_t columns);
  // Closes with the number under the point, or cancelled outside.
  void Choose(platform::Point client);

  std::optional<platform::Rect> m_anchor;
  int32_t m_columns = 0;
  platform::Image m_plain;
  platform::Image m_lit;
};

}  // namespace fenkappshare
