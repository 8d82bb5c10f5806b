#pragma once
// CWin32Graphics: IGraphics over a platform device context, and
// CWin32Image, the off-screen picture that graphics make. The graphics keep
// their colours, pen, brush, scale and origin and set the context when they
// change. Used on one thread.
//
// A context handed in is not owned: Dispose lets go of it (the handle
// becomes null) and the destructor leaves it alone. Graphics made over a
// window hold the window's context and give it back to the window in
// Dispose or the destructor. An image owns its
// memory context and the graphics over it. After Dispose every drawing call
// does nothing.

#include <cstdint>
#include <memory>

#include "platform/graphics/devicecontext.h"
#include "platform/windows/message.h"
#include "sggui/igraphics.h"
#include "sggui/iimage.h"

namespace sggui::win32 {

class CWin32Graphics : public IGraphics {
 public:
  // Over an existing context (not owned): it is the drawing and the
  // reference context. The foreground, background and opaque flag are read
  // from it, and the resolutions.
  explicit CWin32Graphics(platform::DeviceContext* context);
  // Over the window's context, fetched from the platform; a window that is
  // gone gives graphics without a context, on which drawing does nothing
  // and conversions use 96 pixels per inch.
  explicit CWin32Graphics(platform::WindowHandle window);
  ~CWin32Graphics() override;
  CWin32Graphics(const CWin32Graphics&) = delete;
  CWin32Graphics& operator=(const CWin32Graphics&) = delete;

  platform::DeviceContext* GetHDC() const { return m_context; }
  platform::DeviceContext* GetReferenceHDC() const { return m_reference; }

  void Dispose() override;
  // The clip box; false (bounds unchanged) when nothing can be drawn.
  bool GetClipBounds(CRect& bounds) const override;
  // The rectangle in device pixels: neither the origin nor the scale moves it.
  void SetClip(const CRect& clip) override;
  void ResetClip() override;
  bool HasClip() const override;
  const CColor& GetForeground() const override { return m_foreground; }
  void SetForeground(const CColor& color) override;
  const CColor& GetBackground() const override { return m_background; }
  void SetBackground(const CColor& color) override;
  int32_t IsOpaque() const override { return m_opaque; }
  // 0 sets the transparent background mode, 1 the opaque one; other values
  // are only stored.
  void SetOpaque(int32_t opaque) override;
  const CBrush& GetBrush() const override { return m_brush; }
  void SetBrush(const CBrush& brush) override { m_brush = brush; }
  const CPen& GetPen() const override { return m_pen; }
  void SetPen(const CPen& pen) override { m_pen = pen; }
  void DrawLine(const CPoint& from, const CPoint& to) override;
  // With the pen's width, style, caps and joins over a transparent
  // background; the end point is not painted.
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void DrawRectangle(const CRect& rect) override;
  void FillRectangle(const CRect& rect) override;
  void FillSolidRectangle(const CRect& rect, const CColor& color) override;
  // Rows shaded from the brush colour towards black in 64 steps.
  void FillGradient(const CRect& rect) override;
  void InvertRectangle(const CRect& rect) override;
  // A picture at the drawing context's resolution. Throws
  // sgutil::CResourceException when the picture cannot be made (a size that
  // is not positive or too large for memory).
  sgutil::TMngPointer<IImage> CreateImage(const CSize& size) override;
  // Mode 0 copy, 1 and, 2 or, 3 xor, 4 source and inverted destination;
  // other modes copy. Throws CGraphicsMismatchedImageClassException for an
  // image of another implementation.
  void DrawImage(const CRect& target, const IImage& image, const CPoint& source,
                 int32_t mode) override;
  bool ScrollArea(int32_t dx, int32_t dy, const CRect& scroll, const CRect& clip) override;
  // Conversions and fonts then follow the reference's resolution, as its
  // graphics take it. Throws sgutil::CException for graphics of another
  // implementation.
  void SetReferenceGraphics(const IGraphics& reference) override;
  // Takes the drawing context to have this resolution (pixels per inch,
  // both axes; 0 counts as 96) in place of the one it reports: a window's
  // graphics lay out at the desktop's. Images made from now on have it;
  // a reference context set before keeps its own.
  void SetResolution(uint32_t pixelsPerInch);
  double PixelsToPointsX(int32_t pixels) const override;
  double PixelsToPointsY(int32_t pixels) const override;
  int32_t PointsToPixelsX(double points) const override;
  int32_t PointsToPixelsY(double points) const override;
  double PixelsToTwipsX(int32_t pixels) const override;
  double PixelsToTwipsY(int32_t pixels) const override;
  int32_t TwipsToPixelsX(double twips) const override;
  int32_t TwipsToPixelsY(double twips) const override;
  double SnapPointsX(double points) const override;
  double SnapPointsY(double points) const override;
  // Multiplies the factors and maps anisotropically with extents of 32767.
  // Throws sgutil::CLogicException for a factor that is zero or not finite.
  void Scale(double sx, double sy) override;
  double GetScaleX() const override { return m_scaleX; }
  double GetScaleY() const override { return m_scaleY; }
  void SetOrigin(int32_t x, int32_t y) override;
  int32_t GetOriginX() const override { return m_originX; }
  int32_t GetOriginY() const override { return m_originY; }
  bool IsMirrored() const override;
  void SetMirrored(bool mirrored) override;

 private:
  platform::DeviceContext* m_context;
  platform::DeviceContext* m_reference;
  platform::WindowHandle m_window = platform::kNoWindow;
  CColor m_foreground;
  CColor m_background;
  int32_t m_opaque = 0;
  CBrush m_brush;
  CPen m_pen;
  double m_scaleX = 1.0;
  double m_scaleY = 1.0;
  int32_t m_originX = 0;
  int32_t m_originY = 0;
  // The drawing context's resolution, and the one conversions use (the
  // reference's).
  uint32_t m_contextResolutionX = 96;
  uint32_t m_contextResolutionY = 96;
  double m_resolutionX = 96;
  double m_resolutionY = 96;
};

class CWin32Image : public IImage {
 public:
  // A white picture at that resolution (pixels per inch); throws
  // sgutil::CResourceException when it cannot be made.
  CWin32Image(const CSize& size, uint32_t pixelsPerInchX, uint32_t pixelsPerInchY);
  ~CWin32Image() override;
  CWin32Image(const CWin32Image&) = delete;
  CWin32Image& operator=(const CWin32Image&) = delete;

  int32_t GetWidth() const override { return m_width; }
  int32_t GetHeight() const override { return m_height; }
  IGraphics& GetGraphics() const override { return *m_graphics; }
  platform::DeviceContext* GetHDC() const { return m_context.get(); }

 private:
  int32_t m_width;
  int32_t m_height;
  std::unique_ptr<platform::DeviceContext> m_context;
  sgutil::TMngPointer<IGraphics> m_graphics;
};

// The drawing (and the reference) context of CWin32Graphics; throw
// sgutil::CException (source "win32graphics") for graphics of another kind.
platform::DeviceContext* GetGraphicsHDC(const IGraphics& graphics);
platform::DeviceContext* GetGraphicsReferenceHDC(const IGraphics& graphics);

// The platform's colour of a kind: 0 window text, 1 button shadow, 2 button
// face; stock black for any other kind.
CColor GetSystemColor(int32_t kind);

}  // namespace sggui::win32
