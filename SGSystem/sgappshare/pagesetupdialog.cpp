#include "sgappshare/pagesetupdialog.h"

#include <algorithm>
#include <cmath>

#include "sggui/color.h"
#include "sggui/win32/win32graphics.h"

namespace sgappshare {
namespace {

constexpr char16_t kEnglishError[] =
    u"The margins overlap or they are off the paper.\nEnter a different margin size.";

enum { kTop, kLeft, kBottom, kRight };

}  // namespace

CCustomPageSetupDialog::CCustomPageSetupDialog(std::u16string errorText, platform::PrinterSettings settings)
    : m_errorText(std::move(errorText)), m_settings(std::move(settings)) {
  // The printer's unprintable edges are its minimum margins.
  platform::Printer printer(m_settings);
  const platform::DeviceContext& context = printer.GetContext();
  const double perPixel = 1000.0 / m_settings.pixelsPerInch;
  m_minimum[kLeft] = static_cast<int32_t>(context.physicalOffsetX * perPixel + 0.5);
  m_minimum[kTop] = static_cast<int32_t>(context.physicalOffsetY * perPixel + 0.5);
}

void CCustomPageSetupDialog::SetValues(int16_t paperSize, double top, double left, double bottom, double right,
                                       int16_t orientation, uint32_t columns, int32_t lineBetweenColumns) {
  m_settings.paperSize = paperSize;
  const double values[4] = {top, left, bottom, right};
  for (int i = 0; i < 4; ++i) {
    const double units = std::floor(values[i] / kUnitFactor + 0.5);
    const double bounded = std::clamp(units, 0.0, 2.0e9);
    m_margins[i] = std::max(static_cast<int32_t>(bounded), m_minimum[i]);
  }
  m_settings.orientation = orientation;
  m_columns = columns >= 1 && columns <= 4 ? columns : 1;
  m_lineBetweenColumns = lineBetweenColumns != 0 ? 1 : 0;
}

void CCustomPageSetupDialog::GetMargins(double& top, double& left, double& bottom, double& right) const {
  top = m_margins[kTop] * kUnitFactor;
  left = m_margins[kLeft] * kUnitFactor;
  bottom = m_margins[kBottom] * kUnitFactor;
  right = m_margins[kRight] * kUnitFactor;
}

int32_t CCustomPageSetupDialog::CheckMargins() const {
  platform::Printer printer(m_settings);
  sggui::win32::CWin32Graphics graphics(&printer.GetContext());
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  GetMargins(top, left, bottom, right);
  return CheckMargins(top, left, bottom, right, graphics.PixelsToPointsX(printer.GetContext().physicalWidth),
                      graphics.PixelsToPointsY(printer.GetContext().physicalHeight));
}

int32_t CCustomPageSetupDialog::CheckMargins(double top, double left, double bottom, double right,
                                             double paperWidth, double paperHeight) {
  int32_t focus = 0;
  if (left + right > paperWidth) focus = left > paperWidth || left > right ? kLeftEdit : kRightEdit;
  if (top + bottom > paperHeight) focus = top > paperHeight || bottom < top ? kTopEdit : kBottomEdit;
  return focus;
}

bool CCustomPageSetupDialog::AcceptsColumnCharacter(char16_t character) {
  return (character >= u'1' && character <= u'4') || character == 8;
}

uint32_t CCustomPageSetupDialog::ColumnsFromText(const std::u16string& text) {
  return text.size() == 1 && text[0] >= u'1' && text[0] <= u'4' ? static_cast<uint32_t>(text[0] - u'0') : 1;
}

std::vector<std::pair<int32_t, int32_t>> CCustomPageSetupDialog::SampleColumns(int32_t width, uint32_t columns) {
  std::vector<std::pair<int32_t, int32_t>> spans;
  const auto n = static_cast<int32_t>(std::clamp<uint32_t>(columns, 1, 4));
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

void CCustomPageSetupDialog::DrawSamplePage(sggui::IGraphics& graphics, const sggui::CRect& rect, uint32_t columns,
                                            bool line) {
  const sggui::CPen previousPen = graphics.GetPen();
  const sggui::CBrush previousBrush = graphics.GetBrush();
  graphics.SetPen(sggui::CPen(0, sggui::CColor(sggui::kStockBlack), 1));
  const int32_t bottom = rect.y + rect.height;
  const auto spans = SampleColumns(rect.width, columns);
  const int32_t d = spans.empty() ? 0 : (rect.width - 5 * int32_t(spans.size()) + 5) / int32_t(spans.size());
  for (const auto& [left, right] : spans) {
    const int32_t x0 = rect.x + left;
    const int32_t x1 = rect.x + right;
    int32_t k = 0;
    for (int32_t y = rect.y; y < bottom; ++k) {
      const int32_t from = k % 8 == 0 ? x0 + 4 : x0;
      const int32_t to = k % 8 == 7 ? x1 - d / 3 : x1;
      graphics.DrawLine(from, y, to, y);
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
