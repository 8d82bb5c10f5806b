#pragma once
// CCustomPageSetupDialog: the page-setup values and their rules: paper
// size and orientation, margins kept in tenths of a point (723 an inch)
// and stored in the record's unit (thousandths of an inch), never below
// the printer's minimum margins; 1 to 4 text columns with an optional line
// between them; the check on OK that the margins fit on the paper; and the
// sample page that shows the columns. DoModal shows them in a window: the
// paper and orientation, the number of columns with its up-down and the
// line check box (enabled only for more than one column), the margins in
// inches and the sample page. CEnglishPageSetupDialog carries the
// program's English error text.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/printer.h"
#include "platform/windows/message.h"
#include "sggui/igraphics.h"
#include "sggui/rect.h"

namespace sgappshare {

class CCustomPageSetupDialog {
 public:
  // Control ids of the dialog.
  static constexpr int32_t kColumnsEdit = 1159;
  static constexpr int32_t kColumnsUpDown = 1184;
  static constexpr int32_t kColumnLineCheck = 1040;
  static constexpr int32_t kLeftEdit = 1155;
  static constexpr int32_t kRightEdit = 1157;
  static constexpr int32_t kTopEdit = 1156;
  static constexpr int32_t kBottomEdit = 1158;
  static constexpr int32_t kSamplePage = 1080;
  static constexpr int32_t kPaperCombo = 1137;
  static constexpr int32_t kOrientationCombo = 1072;

  // The papers the window offers, in its list's order.
  static constexpr int16_t kPapers[] = {platform::kPaperLetter, platform::kPaperLegal,
                                        platform::kPaperA4, platform::kPaperA5, platform::kPaperA6};

  // Tenths of a point per unit of the record's margins.
  static constexpr double kUnitFactor = 0.723;

  CCustomPageSetupDialog(std::u16string errorText, platform::PrinterSettings settings);
  virtual ~CCustomPageSetupDialog() = default;

  // Before the dialog opens. Columns outside 1 to 4 become 1.
  void SetValues(int16_t paperSize, double top, double left, double bottom, double right,
                 int16_t orientation, uint32_t columns, int32_t lineBetweenColumns);
  void GetMargins(double& top, double& left, double& bottom, double& right) const;
  int16_t GetPaperSize() const { return m_settings.paperSize; }
  int16_t GetOrientation() const { return m_settings.orientation; }
  uint32_t GetColumns() const { return m_columns; }
  bool HasColumnLine() const { return m_lineBetweenColumns == 1; }
  const platform::PrinterSettings& GetSettings() const { return m_settings; }
  const std::u16string& GetErrorText() const { return m_errorText; }

  // The check on OK against the selected printer's paper: 0 when the
  // margins fit (a sum equal to the paper's size fits), else the edit that
  // takes the focus while the error text is shown.
  int32_t CheckMargins() const;
  static int32_t CheckMargins(double top, double left, double bottom, double right,
                              double paperWidth, double paperHeight);

  // Whether the columns edit takes the character: '1' to '4' and backspace.
  static bool AcceptsColumnCharacter(char16_t character);
  // The columns the edit's text names; 1 outside 1 to 4.
  static uint32_t ColumnsFromText(const std::u16string& text);
  // The left and right edge (exclusive) of each column of the sample page
  // over the width, gaps of 5 pixels, remainder pixels to the first ones.
  static std::vector<std::pair<int32_t, int32_t>> SampleColumns(int32_t width, uint32_t columns);
  // The sample page's text lines in the rectangle, with the lines between
  // the columns when asked.
  static void DrawSamplePage(sggui::IGraphics& graphics, const sggui::CRect& rect, uint32_t columns,
                             bool line);

  // Shows the window over parent (modal) with the values set so far. OK
  // takes what the user chose once the margins fit the paper; otherwise the
  // error text is shown, the offending margin selected and the window stays.
  // Cancel leaves the values as they were. kIdOk, kIdCancel, or -1 when the
  // window cannot be made.
  intptr_t DoModal(platform::WindowHandle parent);

 protected:
  // The window's controls are made and filled, before it shows.
  virtual void OnInitDialog(platform::WindowHandle /*dialog*/) {}
  // The error text in a message box, the program's name as its caption.
  virtual void ShowMarginError(platform::WindowHandle dialog);

 private:
  class CWindow;
  friend class CWindow;

  std::u16string m_errorText;
  platform::PrinterSettings m_settings;
  uint32_t m_columns = 1;
  int32_t m_lineBetweenColumns = 0;
  // The record's margins and the printer's minimum, thousandths of an inch.
  int32_t m_margins[4] = {};
  int32_t m_minimum[4] = {};
};

class CEnglishPageSetupDialog : public CCustomPageSetupDialog {
 public:
  explicit CEnglishPageSetupDialog(platform::PrinterSettings settings);
};

}  // namespace sgappshare
