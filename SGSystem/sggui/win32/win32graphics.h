#pragma once
// CWin32Graphics: graphics over a platform device context (a drawing surface
// with its resolution), which it does not own; and the unit conversions
// between device pixels and tenths of a printer's point (723 to the inch).

#include <cstdint>

#include "platform/image.h"
#include "sggui/igraphics.h"

namespace sggui::win32 {

class CWin32Graphics : public IGraphics {
 public:
  explicit CWin32Graphics(platform::DeviceContext* context) : m_context(context) {}
  CWin32Graphics(const CWin32Graphics&) = delete;
  CWin32Graphics& operator=(const CWin32Graphics&) = delete;

  platform::DeviceContext* GetHDC() const { return m_context; }

  // value × 723 / pixels per inch.
  double PixelsToPointsX(double pixels) const;
  double PixelsToPointsY(double pixels) const;
  // value × pixels per inch / 723, rounded half away from zero.
  int32_t PointsToPixelsX(double points) const;
  int32_t PointsToPixelsY(double points) const;

 private:
  platform::DeviceContext* m_context;
};

// The device context behind graphics; throws sgutil::CException (source
// "win32graphics") for graphics of another kind.
platform::DeviceContext* GetGraphicsHDC(IGraphics* graphics);

}  // namespace sggui::win32
