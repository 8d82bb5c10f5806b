#pragma once
// Graphics anchored at text positions of a browser model: pictures, rules,
// icons, markers. The layout asks a graphic for its natural size and places
// it; the view draws it into the rectangle it got and hit-tests its parts.
// Sizes are tenths of a point (723 an inch); rectangles and points are
// device pixels. Adornments are held through sgutil::TMngPointer.

#include <cstdint>

#include "sggui/rect.h"
#include "sgutil/core/mngpointer.h"

namespace sggui {
class IGraphics;
}

namespace fenk {

// The look a graphic is drawn in.
enum EDrawingState : int32_t {
  kDrawPressed = 0,
  kDrawNormal = 1,
  kDrawHovered = 2,
};

// A graphic's natural size, tenths of a point.
struct CAdornmentExtent {
  double width = 0;
  double height = 0;
};

class IGraphicAdornment {
 public:
  virtual ~IGraphicAdornment() = default;
  // The natural size, measured with the graphics' unit conversions.
  virtual void GetExtent(CAdornmentExtent& size, const sggui::IGraphics& graphics) = 0;
  // Draws into the rectangle in the state; graphicId is the id the view
  // treats as hovered or pressed, so that a graphic of parts shows the
  // state on the part it concerns.
  virtual void Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t state,
                    int32_t graphicId) = 0;
  // The separately selectable parts; 0 for a simple graphic, whose answers
  // to the part operations below carry no meaning.
  virtual int32_t GetPartCount() = 0;
  virtual void GetPart(sgutil::TMngPointer<IGraphicAdornment>& part, int32_t number) = 0;
  virtual int32_t GetPartId(int32_t number) = 0;
  // Relative to the graphic's origin.
  virtual void GetPartBounds(sggui::CRect& bounds, int32_t number) = 0;
  // The part at a point relative to the origin, -1 when none.
  virtual int32_t GetPartAt(const sggui::CPoint& point) = 0;
  // The part with the graphic id, -1 when none.
  virtual int32_t FindPart(int32_t graphicId) = 0;
};

// The engraved horizontal rule the layout puts in for rule paragraphs: 24
// pixels high, as wide as the layout makes it, two lines in the button
// shadow and face colours.
class CHRAdornment : public IGraphicAdornment {
 public:
  void GetExtent(CAdornmentExtent& size, const sggui::IGraphics& graphics) override;
  void Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t state,
            int32_t graphicId) override;
  int32_t GetPartCount() override { return 0; }
  void GetPart(sgutil::TMngPointer<IGraphicAdornment>& part, int32_t) override { part = {}; }
  int32_t GetPartId(int32_t) override { return 0; }
  void GetPartBounds(sggui::CRect& bounds, int32_t) override { bounds = sggui::CRect(); }
  int32_t GetPartAt(const sggui::CPoint&) override { return 0; }
  int32_t FindPart(int32_t) override { return 0; }
};

}  // namespace fenk
