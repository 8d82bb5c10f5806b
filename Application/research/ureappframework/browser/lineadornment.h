#pragma once
// CLineAdornment: the etched horizontal rule between the parts of a
// composite research document (extracts, daily texts, topics). It is 24
// screen pixels high and as wide as the layout makes it; its two lines are
// 3 screen pixels thick on any device (a printer draws them as thick as
// they look on the screen), in the button shadow and face colours. No state,
// no parts.

#include "fenkbrowser/model/graphicadornment.h"

namespace ureappframework {

class CLineAdornment : public fenk::IGraphicAdornment {
 public:
  void GetExtent(fenk::CAdornmentExtent& size, const sggui::IGraphics& graphics) override;
  // The extent measured through a graphics context of the screen.
  void GetExtent(fenk::CAdornmentExtent& size);
  void Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t state,
            int32_t graphicId) override;
  int32_t GetPartCount() override { return 0; }
  void GetPart(sgutil::TMngPointer<fenk::IGraphicAdornment>& part, int32_t) override {
    part.Reset();
  }
  int32_t GetPartId(int32_t) override { return -1; }
  void GetPartBounds(sggui::CRect& bounds, int32_t) override { bounds = sggui::CRect(); }
  int32_t GetPartAt(const sggui::CPoint&) override { return -1; }
  int32_t FindPart(int32_t) override { return -1; }
};

}  // namespace ureappframework
