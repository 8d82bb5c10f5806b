#include "fenkbrowser/model/graphicadornment.h"

#include "sggui/igraphics.h"
#include "sggui/nativewindow/win32graphics.h"

namespace fenk {

void CHRAdornment::GetExtent(CAdornmentExtent& size, const sggui::IGraphics& graphics) {
  size.width = 0;
  size.height = graphics.PixelsToPointsY(24);
}

void CHRAdornment::Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t, int32_t) {
  // Drawn in the caller's coordinates, not under an origin of its own: the
  // caller's origin and scale (a page of a print preview, a printer's
  // margin) stay as they are.
  const int32_t y1 = rect.y + (rect.height - 2) / 2;
  // Three pixels as the layout unit rounds them on this device.
  const int32_t w = graphics.PointsToPixelsY(graphics.PixelsToPointsY(3));
  constexpr int32_t kFlatCaps = 2;
  graphics.SetPen(sggui::CPen(0, sggui::win32::GetSystemColor(1), w, kFlatCaps, 10.0));
  graphics.DrawLine(rect.x, y1, rect.x + rect.width, y1);
  const int32_t y2 = y1 + w / 2;
  graphics.SetPen(sggui::CPen(0, sggui::win32::GetSystemColor(2), w, kFlatCaps, 10.0));
  graphics.DrawLine(rect.x, y2, rect.x + rect.width, y2);
}

}  // namespace fenk
