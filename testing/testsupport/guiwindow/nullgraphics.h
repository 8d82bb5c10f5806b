/*
 * Satisfies the whole graphics interface with fixed answers, so that code taking an
 * sggui::IGraphics can be handed an object with no platform surface behind it. Setters discard
 * their arguments and getters never reflect an earlier call, so the order of calls does not
 * matter. The three members exist because some getters return references, which need an object to
 * refer to.
 */
#pragma once
// CNullGraphics: an sggui::IGraphics that draws nothing and answers zero,
// false or empty, standing for graphics of another implementation than the
// platform's.

#include <cstdint>

#include "sggui/igraphics.h"
#include "sggui/iimage.h"

namespace testsupport {

class CNullGraphics : public sggui::IGraphics {
 public:
  // Releases nothing, so the object answers the same afterwards.
  void Dispose() override {}
  // The rectangle passed in is left as the caller had it; just the result says that there are no
  // bounds.
  bool GetClipBounds(sggui::CRect&) const override { return false; }
  void SetClip(const sggui::CRect&) override {}
  void ResetClip() override {}
  bool HasClip() const override { return false; }
  // Refers to the same member as GetBackground, so the two colours compare equal whatever was set.
  // The reference is valid as long as this object lives.
  const sggui::CColor& GetForeground() const override { return m_color; }
  void SetForeground(const sggui::CColor&) override {}
  const sggui::CColor& GetBackground() const override { return m_color; }
  void SetBackground(const sggui::CColor&) override {}
  int32_t IsOpaque() const override { return 0; }
  void SetOpaque(int32_t) override {}
  const sggui::CBrush& GetBrush() const override { return m_brush; }
  void SetBrush(const sggui::CBrush&) override {}
  const sggui::CPen& GetPen() const override { return m_pen; }
  void SetPen(const sggui::CPen&) override {}
  void DrawLine(const sggui::CPoint&, const sggui::CPoint&) override {}
  void DrawLine(int32_t, int32_t, int32_t, int32_t) override {}
  void DrawRectangle(const sggui::CRect&) override {}
  void FillRectangle(const sggui::CRect&) override {}
  void FillSolidRectangle(const sggui::CRect&, const sggui::CColor&) override {}
  void FillGradient(const sggui::CRect&) override {}
  void InvertRectangle(const sggui::CRect&) override {}
  // The pointer is empty whatever size is asked for, so a caller has to test it before drawing
  // into the image.
  sgutil::TMngPointer<sggui::IImage> CreateImage(const sggui::CSize&) override { return {}; }
  void DrawImage(const sggui::CRect&, const sggui::IImage&, const sggui::CPoint&,
                 int32_t) override {}
  bool ScrollArea(int32_t, int32_t, const sggui::CRect&, const sggui::CRect&) override {
    return false;
  }
  void SetReferenceGraphics(const sggui::IGraphics&) override {}
  // The conversions do not round-trip: 96 pixels become 0 points, and those become 0 pixels. Code
  // under test must not divide by these results.
  double PixelsToPointsX(int32_t) const override { return 0; }
  double PixelsToPointsY(int32_t) const override { return 0; }
  int32_t PointsToPixelsX(double) const override { return 0; }
  int32_t PointsToPixelsY(double) const override { return 0; }
  double PixelsToTwipsX(int32_t) const override { return 0; }
  double PixelsToTwipsY(int32_t) const override { return 0; }
  int32_t TwipsToPixelsX(double) const override { return 0; }
  int32_t TwipsToPixelsY(double) const override { return 0; }
  double SnapPointsX(double) const override { return 0; }
  double SnapPointsY(double) const override { return 0; }
  void Scale(double, double) override {}
  // Zero, not the neutral factor 1, and still zero after Scale(2, 2).
  double GetScaleX() const override { return 0; }
  double GetScaleY() const override { return 0; }
  void SetOrigin(int32_t, int32_t) override {}
  // Stays 0 after SetOrigin(5, 7), so code that saves and restores the origin restores 0.
  int32_t GetOriginX() const override { return 0; }
  int32_t GetOriginY() const override { return 0; }
  bool IsMirrored() const override { return false; }
  void SetMirrored(bool) override {}

 private:
  // Default-constructed and never written by the setters; they live here so that the returned
  // references do not dangle.
  sggui::CColor m_color;
  sggui::CBrush m_brush;
  sggui::CPen m_pen;
};

}  // namespace testsupport
