/*
 * Converts between pixels and 1/723 inch, each axis by its own resolution, read from the device
 * context at every call, and gets that context back from a general graphics object.
 */
#include "sggui/win32/win32graphics.h"

#include <cmath>

#include "sgutil/exception.h"

namespace sggui::win32 {

namespace {

constexpr double kPointsPerInch = 723.0;

}  // namespace

double CWin32Graphics::PixelsToPointsX(double pixels) const {
  return pixels * kPointsPerInch / m_context->pixelsPerInchX;
}

double CWin32Graphics::PixelsToPointsY(double pixels) const {
  return pixels * kPointsPerInch / m_context->pixelsPerInchY;
}

int32_t CWin32Graphics::PointsToPixelsX(double points) const {
  // At 96 pixels per inch, 4 points are 0.53 pixels and become 1.
  return static_cast<int32_t>(std::lround(points * m_context->pixelsPerInchX / kPointsPerInch));
}

int32_t CWin32Graphics::PointsToPixelsY(double points) const {
  return static_cast<int32_t>(std::lround(points * m_context->pixelsPerInchY / kPointsPerInch));
}

platform::DeviceContext* GetGraphicsHDC(IGraphics* graphics) {
  // Null graphics fail the cast as well and throw.
  auto* win32 = dynamic_cast<CWin32Graphics*>(graphics);
  if (win32 == nullptr) throw sgutil::CException(u"win32graphics", __LINE__);
  return win32->GetHDC();
}

}  // namespace sggui::win32
