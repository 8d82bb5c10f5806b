/*
 * Sizes and paints a two-tone horizontal rule. Both sizes begin as screen pixel counts and become
 * layout units through a screen context, so Draw can turn the thickness back into pixels of the
 * device it paints on. The layout takes its height from GetExtent, and Draw centres the lines in
 * whatever rectangle it is then given.
 */
#include "ureappframework/browser/lineadornment.h"

#include "platform/windows/window.h"
#include "sggui/igraphics.h"
#include "sggui/nativewindow/win32graphics.h"

namespace ureappframework {

namespace {

// Screen pixels in the layout's unit (tenths of a point), by the screen's
// resolution.
double LineAdornmentScreenPixelsToPoints(int32_t pixels) {
  sggui::win32::CWin32Graphics screen(platform::kNoWindow);
  return screen.PixelsToPointsY(pixels);
}

}  // namespace

void CLineAdornment::GetExtent(fenk::CAdornmentExtent& size, const sggui::IGraphics&) {
  size.width = 0;
  size.height = LineAdornmentScreenPixelsToPoints(24);
}

void CLineAdornment::GetExtent(fenk::CAdornmentExtent& size) {
  sggui::win32::CWin32Graphics screen(platform::kNoWindow);
  GetExtent(size, screen);
}

void CLineAdornment::Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t, int32_t) {
  const int32_t oldX = graphics.GetOriginX();
  const int32_t oldY = graphics.GetOriginY();
  graphics.SetOrigin(oldX + rect.x, oldY + rect.y);
  const int32_t thickness = graphics.PointsToPixelsY(LineAdornmentScreenPixelsToPoints(3));
  // For a height of 24 this gives 11; with a thickness of 3 the second line lies at 11 + 1 = 12
  // and, drawn later, covers all but the first one's upper edge.
  const int32_t y = (rect.height - 2) / 2;
  constexpr int32_t kFlatCaps = 2;
  constexpr int32_t kButtonShadow = 1;
  constexpr int32_t kButtonFace = 2;
  graphics.SetPen(
      sggui::CPen(0, sggui::win32::GetSystemColor(kButtonShadow), thickness, kFlatCaps, 10.0));
  graphics.DrawLine(0, y, rect.width, y);
  graphics.SetPen(
      sggui::CPen(0, sggui::win32::GetSystemColor(kButtonFace), thickness, kFlatCaps, 10.0));
  graphics.DrawLine(0, y + thickness / 2, rect.width, y + thickness / 2);
  // The caller's origin, not (0, 0): a print page or preview keeps its own.
  graphics.SetOrigin(oldX, oldY);
}

}  // namespace ureappframework
