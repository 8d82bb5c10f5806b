#pragma once
// CMultiplePagesSelection: the pop-up from which the print preview takes
// how many pages it shows side by side: a grid of 2 rows by 3 page cells
// below the button that opened it. The cells up to the one under the mouse
// are lit and a label names the choice ("2 x 3 Pages"); a click, or Enter
// at the mouse's place, closes it with that choice, or cancelled (rows and
// columns 0) outside the cells. It holds the mouse capture while open.
// CEnglishMultiplePagesSelection carries the program's English texts.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "sgctls/controls/dialog.h"

namespace sgappshare {

class CMultiplePagesSelection : public sgctls::controls::CDialog {
 public:
  // Control ids of the pop-up.
  static constexpr int32_t kLabel = 1617;
  static constexpr int32_t kCells[6] = {1619, 1621, 1623, 1624, 1626, 1627};

  // The anchor (screen coordinates, the calling button) is optional; the
  // format takes rows and columns as two integers.
  CMultiplePagesSelection(std::optional<platform::Rect> anchor, std::u16string format,
                          std::u16string cancelText);

  // After the pop-up closed: 1 or 2 and 1 to 3 with OK, 0 and 0 cancelled.
  int32_t GetRows() const { return m_rows; }
  int32_t GetColumns() const { return m_columns; }

  // The cell (0 to 5, row by row) under a point of the client area, or -1.
  // A gap between two cells of a row counts for the left one, the gap
  // between the rows for the upper one.
  int32_t HitTest(platform::Point client) const;

  // The cell pictures, lit and not.
  static platform::Image CellPicture(bool selected);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;

 private:
  void Choose(platform::Point client);
  void ShowHover(int32_t cell);

  std::optional<platform::Rect> m_anchor;
  std::u16string m_format;
  std::u16string m_cancelText;
  int32_t m_rows = 0;
  int32_t m_columns = 0;
};

class CEnglishMultiplePagesSelection : public CMultiplePagesSelection {
 public:
  explicit CEnglishMultiplePagesSelection(std::optional<platform::Rect> anchor)
      : CMultiplePagesSelection(anchor, u"%d x %d Pages", u"Cancel") {}
};

}  // namespace sgappshare
