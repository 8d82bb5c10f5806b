#pragma once
// IGraphics: the drawing context of a paint, a measurement or a print job.
// Colours, pen, brush, scale and origin are state of the object. Lengths in
// "points" are tenths of a typographic point on a scale of 723 per inch,
// twips 1440 per inch, each converted with the resolution of the reference
// context and rounded half away from zero. nativewindow/win32graphics.h
// gives the behaviour of each operation.

#include <cstdint>

#include "sggui/color.h"
#include "sggui/rect.h"
#include "sgutil/core/mngpointer.h"

namespace sggui {

class IImage;

class IGraphics {
 public:
  virtual ~IGraphics() = default;
  virtual void Dispose() = 0;
  virtual bool GetClipBounds(CRect& bounds) const = 0;
  virtual void SetClip(const CRect& clip) = 0;
  virtual void ResetClip() = 0;
  virtual bool HasClip() const = 0;
  virtual const CColor& GetForeground() const = 0;
  virtual void SetForeground(const CColor& color) = 0;
  virtual const CColor& GetBackground() const = 0;
  virtual void SetBackground(const CColor& color) = 0;
  virtual int32_t IsOpaque() const = 0;
  virtual void SetOpaque(int32_t opaque) = 0;
  virtual const CBrush& GetBrush() const = 0;
  virtual void SetBrush(const CBrush& brush) = 0;
  virtual const CPen& GetPen() const = 0;
  virtual void SetPen(const CPen& pen) = 0;
  virtual void DrawLine(const CPoint& from, const CPoint& to) = 0;
  virtual void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  virtual void DrawRectangle(const CRect& rect) = 0;
  virtual void FillRectangle(const CRect& rect) = 0;
  virtual void FillSolidRectangle(const CRect& rect, const CColor& color) = 0;
  virtual void FillGradient(const CRect& rect) = 0;
  virtual void InvertRectangle(const CRect& rect) = 0;
  virtual sgutil::TMngPointer<IImage> CreateImage(const CSize& size) = 0;
  virtual void DrawImage(const CRect& target, const IImage& image, const CPoint& source,
                         int32_t mode) = 0;
  virtual bool ScrollArea(int32_t dx, int32_t dy, const CRect& scroll, const CRect& clip) = 0;
  virtual void SetReferenceGraphics(const IGraphics& reference) = 0;
  virtual double PixelsToPointsX(int32_t pixels) const = 0;
  virtual double PixelsToPointsY(int32_t pixels) const = 0;
  virtual int32_t PointsToPixelsX(double points) const = 0;
  virtual int32_t PointsToPixelsY(double points) const = 0;
  virtual double PixelsToTwipsX(int32_t pixels) const = 0;
  virtual double PixelsToTwipsY(int32_t pixels) const = 0;
  virtual int32_t TwipsToPixelsX(double twips) const = 0;
  virtual int32_t TwipsToPixelsY(double twips) const = 0;
  virtual double SnapPointsX(double points) const = 0;
  virtual double SnapPointsY(double points) const = 0;
  virtual void Scale(double sx, double sy) = 0;
  virtual double GetScaleX() const = 0;
  virtual double GetScaleY() const = 0;
  virtual void SetOrigin(int32_t x, int32_t y) = 0;
  virtual int32_t GetOriginX() const = 0;
  virtual int32_t GetOriginY() const = 0;
  virtual bool IsMirrored() const = 0;
  virtual void SetMirrored(bool mirrored) = 0;

 protected:
  IGraphics() = default;
};

}  // namespace sggui
