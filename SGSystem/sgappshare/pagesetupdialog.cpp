/*
 * Holds the page-setup values in the dialog object and edits them through a nested window class
 * made anew for each DoModal. The constructor reads the printer's minimum margins, SetValues then
 * converts the caller's margins to whole thousandths of an inch and raises them to those minimums,
 * and the window fills its controls from the result. Nothing is written back before OK, which
 * stores the controls' contents, runs CheckMargins on them and restores the old values if the
 * margins do not fit. The sample page is painted from the live controls, so it follows choices not
 * yet confirmed.
 */
#include "sgappshare/pagesetupdialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/windows/messagebox.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgappshare/sharedservices.h"
#include "sgappshare/sharedtexts.h"
#include "sgctls/controls/combobox.h"
#include "sgctls/controls/dialog.h"
#include "sgctls/controls/edit.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgctls/controls/updown.h"
#include "sggui/color.h"
#include "sggui/nativewindow/win32graphics.h"

namespace sgappshare {
namespace {

constexpr char16_t kEnglishError[] =
    u"The margins overlap or they are off the paper.\nEnter a different margin size.";

// The shared index order of m_margins, m_minimum, kMarginEdits and the array in SetValues.
// Changing it means changing all of them.
enum { kTop, kLeft, kBottom, kRight };

namespace controls = sgctls::controls;

// Must stay in step with kPapers: the position in the combo box is used directly as an index into
// that array.
constexpr const char16_t* kPaperNames[] = {u"Letter", u"Legal", u"A4", u"A5", u"A6"};
// The margin edits of top, left, bottom and right.
constexpr int32_t kMarginEdits[4] = {
    CCustomPageSetupDialog::kTopEdit, CCustomPageSetupDialog::kLeftEdit,
    CCustomPageSetupDialog::kBottomEdit, CCustomPageSetupDialog::kRightEdit};
// The largest margin the window takes, thousandths of an inch.
constexpr int32_t kLargestMargin = 100000;

// Thousandths of an inch as inches with two decimals.
std::u16string FormatInches(int32_t thousandths) {
  // Adding 5 rounds to the nearest hundredth: 1254 gives 125 and "1.25", 1255 gives 126 and
  // "1.26". The value must not be negative, which the margins never are.
  const int32_t hundredths = (thousandths + 5) / 10;
  char text[32];
  std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Inches (digits and at most one point; the edit lets nothing else in) as
// thousandths; nothing typed counts as 0.
int32_t ParseInches(const std::u16string& text) {
  // scale stays 0 until the point is met and then shrinks tenfold per digit. For "1.25" value goes
  // 1, 1.2, 1.25, and the result is 1250.
  double value = 0;
  double scale = 0;
  for (const char16_t unit : text) {
    if (unit == u'.') {
      if (scale == 0) scale = 1;
      continue;
    }
    if (unit < u'0' || unit > u'9') continue;
    if (scale == 0) {
      // The cap on the whole part keeps value * 1000 near 1.0e9, within int32_t, however many
      // digits are typed. Without it the cast below could overflow before kLargestMargin is
      // applied.
      value = std::min(value * 10 + (unit - u'0'), 1.0e6);
    } else {
      scale /= 10;
      value += (unit - u'0') * scale;
    }
  }
  return std::min(static_cast<int32_t>(std::floor(value * 1000 + 0.5)), kLargestMargin);
}

controls::SDialogTemplate PageSetupTemplate() {
  using K = controls::EDialogItemKind;
  using D = CCustomPageSetupDialog;
  controls::SDialogTemplate result;
  result.title = SharedText(kTextPaperSetup);
  result.width = 370;
  result.height = 250;
  // The columns edit ends at x 180, where its up-down starts, so the two sit together as one
  // control. The sample page item is made hidden and serves only to give OnPaint its rectangle.
  result.items = {
      {K::kStaticText, 1089, {10, 12, 84, 30}, SharedText(kTextSize)},
      {K::kComboBox, D::kPaperCombo, {88, 10, 220, 32}, u""},
      {K::kStaticText, 1090, {10, 42, 84, 60}, SharedText(kTextOrientation)},
      {K::kComboBox, D::kOrientationCombo, {88, 40, 220, 62}, u""},
      {K::kStaticText, 1106, {10, 72, 150, 90}, SharedText(kTextNumberOfColumns)},
      {K::kEdit, D::kColumnsEdit, {154, 70, 180, 92}, u""},
      {K::kUpDown, D::kColumnsUpDown, {180, 70, 196, 92}, u""},
      {K::kCheckBox, D::kColumnLineCheck, {10, 100, 220, 120}, SharedText(kTextLineBetweenColumns)},
      {K::kStaticText, 1102, {10, 132, 56, 150}, SharedText(kTextLeft)},
      {K::kEdit, D::kLeftEdit, {58, 130, 110, 152}, u""},
      {K::kStaticText, 1103, {116, 132, 172, 150}, SharedText(kTextRight)},
      {K::kEdit, D::kRightEdit, {174, 130, 226, 152}, u""},
      {K::kStaticText, 1104, {10, 162, 56, 180}, SharedText(kTextTop)},
      {K::kEdit, D::kTopEdit, {58, 160, 110, 182}, u""},
      {K::kStaticText, 1105, {116, 162, 172, 180}, SharedText(kTextBottom)},
      {K::kEdit, D::kBottomEdit, {174, 160, 226, 182}, u""},
      {K::kStaticText, D::kSamplePage, {236, 10, 360, 182}, u"", false},
      {K::kDefaultButton, controls::kIdOk, {200, 210, 276, 236}, SharedText(kTextOk)},
      {K::kButton, controls::kIdCancel, {284, 210, 360, 236}, SharedText(kTextCancel)},
  };
  return result;
}

}  // namespace

// The window over the dialog's values; the sample page is drawn by the
// window itself in the rectangle of its hidden item.
class CCustomPageSetupDialog::CWindow : public controls::CDialog {
 public:
  // Keeps a reference to the owner, which must outlive the window; DoModal ensures this by holding
  // the window as a local.
  explicit CWindow(CCustomPageSetupDialog& owner) : CDialog(PageSetupTemplate()), m_owner(owner) {}

 protected:
  bool OnInitDialog() override {
    auto& paper = Item<controls::CComboBox>(kPaperCombo);
    for (const char16_t* name : kPaperNames) paper.AddString(name);
    // A paper size that is not in kPapers leaves the list without a selection, and OnOK then keeps
    // that size as it is.
    const auto* found =
        std::find(std::begin(kPapers), std::end(kPapers), m_owner.m_settings.paperSize);
    paper.SetCurSel(found == std::end(kPapers) ? -1
                                               : static_cast<int32_t>(found - std::begin(kPapers)));
    auto& orientation = Item<controls::CComboBox>(kOrientationCombo);
    orientation.AddString(SharedText(kTextPortrait));
    orientation.AddString(SharedText(kTextLandscape));
    orientation.SetCurSel(m_owner.m_settings.orientation == platform::kOrientationLandscape ? 1
                                                                                            : 0);

    auto& columns = Item<controls::CEdit>(kColumnsEdit);
    columns.SetLimitText(1);
    columns.SetCharacterFilter(&CCustomPageSetupDialog::AcceptsColumnCharacter);
    auto& upDown = Item<controls::CUpDown>(kColumnsUpDown);
    upDown.SetRange(1, 4);
    upDown.SetPos(static_cast<int32_t>(m_owner.m_columns));
    Item<controls::CCheckBox>(kColumnLineCheck).SetCheck(m_owner.m_lineBetweenColumns);
    for (int i = 0; i < 4; ++i) {
      auto& edit = Item<controls::CEdit>(kMarginEdits[i]);
      edit.SetText(FormatInches(m_owner.m_margins[i]));
      controls::CEdit* self = &edit;
      // A point is accepted only while the edit holds none, so the text has at most one. The
      // lambda captures the pointer to the edit it is set on.
      edit.SetCharacterFilter([self](char16_t unit) {
        if (unit == u'.') return self->GetText().find(u'.') == std::u16string::npos;
        return (unit >= u'0' && unit <= u'9') || unit == u'\b';
      });
    }
    // Sets the check box's enabled state for the starting number of columns, before the derived
    // class's hook runs, so the hook finds the controls complete.
    UpdateColumnControls();
    m_owner.OnInitDialog(GetHandle());
    return true;
  }

  bool OnCommand(int32_t id, uint32_t code) override {
    // Both changes affect the sample page, and the column count also decides whether the line
    // check box can be used.
    if ((id == kColumnsEdit && code == controls::kEnChange) ||
        (id == kColumnLineCheck && code == controls::kBnClicked)) {
      UpdateColumnControls();
      return true;
    }
    return CDialog::OnCommand(id, code);
  }

  platform::LResult OnNotify(controls::NmHdr& header) override {
    if (header.code == controls::kUdnDeltaPos &&
        header.idFrom == static_cast<uintptr_t>(kColumnsUpDown)) {
      UpdateColumnControls();
    }
    // In Win32, answering 0 to this notification lets the up-down's change go ahead.
    return 0;
  }

  void OnOK() override {
    // Copies of all the values, taken before the first write. CheckMargins reads the owner's
    // members, so the new choices have to be stored there before they can be tested.
    const platform::PrinterSettings settings = m_owner.m_settings;
    const uint32_t columns = m_owner.m_columns;
    const int32_t line = m_owner.m_lineBetweenColumns;
    int32_t margins[4];
    std::copy(std::begin(m_owner.m_margins), std::end(m_owner.m_margins), margins);
    const int32_t paper = Item<controls::CComboBox>(kPaperCombo).GetCurSel();
    if (paper >= 0) m_owner.m_settings.paperSize = kPapers[paper];
    m_owner.m_settings.orientation = Item<controls::CComboBox>(kOrientationCombo).GetCurSel() == 1
                                         ? platform::kOrientationLandscape
                                         : platform::kOrientationPortrait;
    m_owner.m_columns = CurrentColumns();
    m_owner.m_lineBetweenColumns =
        Item<controls::CCheckBox>(kColumnLineCheck).GetCheck() != 0 ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
      // An entry below the printer's minimum is raised without a message; an empty edit parses as
      // 0 and so becomes the minimum.
      m_owner.m_margins[i] = std::max(ParseInches(Item<controls::CEdit>(kMarginEdits[i]).GetText()),
                                      m_owner.m_minimum[i]);
    }
    // Runs after paper size and orientation are stored, because the check builds its printer from
    // those settings.
    const int32_t offending = m_owner.CheckMargins();
    if (offending == 0) {
      EndDialog(controls::kIdOk);
      return;
    }
    // The margins did not fit, so the owner gets its old values back and a later Cancel leaves
    // them untouched. The controls keep what the user typed, ready to be corrected.
    m_owner.m_settings = settings;
    m_owner.m_columns = columns;
    m_owner.m_lineBetweenColumns = line;
    std::copy(std::begin(margins), std::end(margins), m_owner.m_margins);
    m_owner.ShowMarginError(GetHandle());
    auto& edit = Item<controls::CEdit>(offending);
    platform::SetFocus(edit.GetHandle());
    // From 0 to -1 selects the whole text, so typing replaces the margin at once.
    edit.SetSel(0, -1);
  }

  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override {
    // The base paints first; the sheet drawn afterwards would otherwise be covered.
    CDialog::OnPaint(context, client);
    // The sample page: a white sheet with the columns' text lines on it.
    platform::Rect sheet;
    platform::GetWindowRect(GetDlgItem(kSamplePage), sheet);
    platform::Point corners[2] = {{sheet.left, sheet.top}, {sheet.right, sheet.bottom}};
    // GetWindowRect answers in screen coordinates, while the drawing below needs the window's
    // client coordinates.
    platform::MapWindowPoints(platform::kNoWindow, GetHandle(), corners, 2);
    sheet = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // The shadow starts 3 pixels in and the page ends 3 pixels short, so a strip of shadow stays
    // visible at the right and bottom.
    controls::FillSolid(context, {sheet.left + 3, sheet.top + 3, sheet.right, sheet.bottom},
                        controls::GetControlColor(controls::kColorBtnShadow));
    const platform::Rect page{sheet.left, sheet.top, sheet.right - 3, sheet.bottom - 3};
    controls::FillSolid(context, page, 0xFFFFFF);
    controls::FrameRect(context, page, 0);
    sggui::win32::CWin32Graphics graphics(&context);
    const int32_t inset = 10;
    // The text area is 23 pixels narrower and lower than the sheet: 3 for the shadow and an inset
    // of 10 on each side.
    DrawSamplePage(
        graphics,
        sggui::CRect(page.left + inset, page.top + inset, page.right - page.left - 2 * inset,
                     page.bottom - page.top - 2 * inset),
        CurrentColumns(), Item<controls::CCheckBox>(kColumnLineCheck).GetCheck() != 0);
  }

 private:
  template <typename T>
  T& Item(int32_t id) const {
    // The cast is unchecked, so T must match the kind that PageSetupTemplate gives this id, and
    // the id must be one of its items.
    return *static_cast<T*>(GetItem(id));
  }

  uint32_t CurrentColumns() const {
    return ColumnsFromText(Item<controls::CEdit>(kColumnsEdit).GetText());
  }

  void UpdateColumnControls() {
    // Reads the edit's text rather than the owner, whose count changes only on OK. The repaint
    // then redraws the sample page with the new count.
    platform::EnableWindow(GetDlgItem(kColumnLineCheck), CurrentColumns() > 1);
    Invalidate();
  }

  CCustomPageSetupDialog& m_owner;
};

intptr_t CCustomPageSetupDialog::DoModal(platform::WindowHandle parent) {
  CWindow window(*this);
  return window.DoModal(parent);
}

void CCustomPageSetupDialog::ShowMarginError(platform::WindowHandle dialog) {
  platform::MessageBox(dialog, m_errorText, GetApplicationName(), platform::kMbOk);
}

CCustomPageSetupDialog::CCustomPageSetupDialog(std::u16string errorText,
                                               platform::PrinterSettings settings)
    : m_errorText(std::move(errorText)), m_settings(std::move(settings)) {
  // The printer's unprintable edges are its minimum margins.
  platform::Printer printer(m_settings);
  // m_settings is read here because the parameter has already been moved from.
  const platform::DeviceContext& context = printer.GetContext();
  // Thousandths of an inch per pixel, so pixelsPerInch must not be 0. At 600 pixels an inch, an
  // offset of 100 pixels gives 166.67, rounded to 167.
  const double perPixel = 1000.0 / m_settings.pixelsPerInch;
  m_minimum[kLeft] = static_cast<int32_t>(context.physicalOffsetX * perPixel + 0.5);
  m_minimum[kTop] = static_cast<int32_t>(context.physicalOffsetY * perPixel + 0.5);
}

void CCustomPageSetupDialog::SetValues(int16_t paperSize, double top, double left, double bottom,
                                       double right, int16_t orientation, uint32_t columns,
                                       int32_t lineBetweenColumns) {
  m_settings.paperSize = paperSize;
  const double values[4] = {top, left, bottom, right};
  for (int i = 0; i < 4; ++i) {
    // A value that is no number counts as no margin.
    const double units = std::isnan(values[i]) ? 0.0 : std::floor(values[i] / kUnitFactor + 0.5);
    // Negative margins become 0, and the upper bound keeps the cast below within int32_t, for
    // infinity as well.
    const double bounded = std::clamp(units, 0.0, 2.0e9);
    m_margins[i] = std::max(static_cast<int32_t>(bounded), m_minimum[i]);
  }
  m_settings.orientation = orientation;
  m_columns = columns >= 1 && columns <= 4 ? columns : 1;
  m_lineBetweenColumns = lineBetweenColumns != 0 ? 1 : 0;
}

void CCustomPageSetupDialog::GetMargins(double& top, double& left, double& bottom,
                                        double& right) const {
  // Reverses the division in SetValues, so the caller gets the stored whole unit back, which can
  // differ slightly from the number it passed in.
  top = m_margins[kTop] * kUnitFactor;
  left = m_margins[kLeft] * kUnitFactor;
  bottom = m_margins[kBottom] * kUnitFactor;
  right = m_margins[kRight] * kUnitFactor;
}

int32_t CCustomPageSetupDialog::CheckMargins() const {
  // A printer is made for each check, so the paper measured is the one in m_settings at that
  // moment, including choices OnOK has stored but not yet accepted.
  platform::Printer printer(m_settings);
  sggui::win32::CWin32Graphics graphics(&printer.GetContext());
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  GetMargins(top, left, bottom, right);
  return CheckMargins(top, left, bottom, right,
                      graphics.PixelsToPointsX(printer.GetContext().physicalWidth),
                      graphics.PixelsToPointsY(printer.GetContext().physicalHeight));
}

int32_t CCustomPageSetupDialog::CheckMargins(double top, double left, double bottom, double right,
                                             double paperWidth, double paperHeight) {
  // All six numbers must be in the same unit. With a paper width of 6000, left 4000 and right 3000
  // exceed it and the larger, left, gets the focus; equal margins send it to the right edit.
  int32_t focus = 0;
  if (left + right > paperWidth) focus = left > paperWidth || left > right ? kLeftEdit : kRightEdit;
  // Tested second and overwriting the first result, so when both directions fail the focus goes to
  // the top or bottom edit. Equal margins choose the bottom one.
  if (top + bottom > paperHeight)
    focus = top > paperHeight || bottom < top ? kTopEdit : kBottomEdit;
  return focus;
}

bool CCustomPageSetupDialog::AcceptsColumnCharacter(char16_t character) {
  return (character >= u'1' && character <= u'4') || character == 8;
}

uint32_t CCustomPageSetupDialog::ColumnsFromText(const std::u16string& text) {
  // The length test makes an empty edit count as 1 column, so the sample page can still be drawn
  // while the user is between two digits.
  return text.size() == 1 && text[0] >= u'1' && text[0] <= u'4'
             ? static_cast<uint32_t>(text[0] - u'0')
             : 1;
}

std::vector<std::pair<int32_t, int32_t>> CCustomPageSetupDialog::SampleColumns(int32_t width,
                                                                               uint32_t columns) {
  std::vector<std::pair<int32_t, int32_t>> spans;
  // The clamp also keeps a count of 0 from reaching the division below.
  const auto n = static_cast<int32_t>(std::clamp<uint32_t>(columns, 1, 4));
  // n columns have n - 1 gaps of 5 between them. Width 101 with 3 columns leaves 91, so d is 30
  // and the remainder 1; the spans are 0 to 31, 36 to 66 and 71 to 101.
  const int32_t d = (width - 5 * n + 5) / n;
  int32_t remainder = width - n * (d + 5) + 5;
  int32_t x0 = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t x1 = x0 + d;
    if (remainder > 0) {
      ++x1;
      --remainder;
    }
    spans.emplace_back(x0, x1);
    x0 = x1 + 5;
  }
  return spans;
}

void CCustomPageSetupDialog::DrawSamplePage(sggui::IGraphics& graphics, const sggui::CRect& rect,
                                            uint32_t columns, bool line) {
  // The caller's pen and brush are kept and put back at the end, so drawing the sample leaves the
  // graphics object as it was found.
  const sggui::CPen previousPen = graphics.GetPen();
  const sggui::CBrush previousBrush = graphics.GetBrush();
  graphics.SetPen(sggui::CPen(0, sggui::CColor(sggui::kStockBlack), 1));
  const int32_t bottom = rect.y + rect.height;
  const auto spans = SampleColumns(rect.width, columns);
  // The column width without the extra remainder pixel, by the same formula as in SampleColumns;
  // it serves only to shorten the last line of a paragraph.
  const int32_t d =
      spans.empty() ? 0 : (rect.width - 5 * int32_t(spans.size()) + 5) / int32_t(spans.size());
  for (const auto& [left, right] : spans) {
    const int32_t x0 = rect.x + left;
    const int32_t x1 = rect.x + right;
    int32_t k = 0;
    for (int32_t y = rect.y; y < bottom; ++k) {
      // Lines come in paragraphs of eight: the first is indented by 4 and the last stops a third
      // of the column early, 10 pixels when d is 30.
      const int32_t from = k % 8 == 0 ? x0 + 4 : x0;
      const int32_t to = k % 8 == 7 ? x1 - d / 3 : x1;
      graphics.DrawLine(from, y, to, y);
      // Lines are 3 pixels apart with one more after each paragraph, so a paragraph takes 25
      // pixels.
      y += 3 + (k % 8 == 7 ? 1 : 0);
    }
    if (line) graphics.DrawLine(x1 + 2, rect.y, x1 + 2, bottom);
  }
  graphics.SetPen(previousPen);
  graphics.SetBrush(previousBrush);
}

CEnglishPageSetupDialog::CEnglishPageSetupDialog(platform::PrinterSettings settings)
    : CCustomPageSetupDialog(kEnglishError, std::move(settings)) {}

}  // namespace sgappshare
