#include "fenkbrowser/nativewindow/abstractfenkwindow.h"

#include "sggui/nativewindow/win32graphics.h"

namespace fenk::win32 {

double ConvertOnWindow(platform::WindowHandle window, Conversion conversion, double value) {
  // Every conversion measures the device anew; the graphics hold the
  // window's context only for this call.
  const sggui::win32::CWin32Graphics graphics(window);
  switch (conversion) {
    case Conversion::kPixelsToPointsX:
      return graphics.PixelsToPointsX(static_cast<int32_t>(value));
    case Conversion::kPixelsToPointsY:
      return graphics.PixelsToPointsY(static_cast<int32_t>(value));
    case Conversion::kPointsToPixelsX:
      return graphics.PointsToPixelsX(value);
    case Conversion::kPointsToPixelsY:
      return graphics.PointsToPixelsY(value);
  }
  return 0;
}

}  // namespace fenk::win32
