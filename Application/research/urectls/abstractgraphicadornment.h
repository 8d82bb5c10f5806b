#pragma once
// CAbstractGraphicAdornment: the base of the research graphics shown in
// documents and viewers (pictures, media and document markers). It answers
// the part operations of a graphic as a graphic without parts, so that a
// subclass gives only its size and its drawing.

#include "fenkbrowser/model/graphicadornment.h"

namespace urectls {

class CAbstractGraphicAdornment : public fenk::IGraphicAdornment {
 public:
  int32_t GetPartCount() override { return 0; }
  void GetPart(sgutil::TMngPointer<fenk::IGraphicAdornment>& part, int32_t) override {
    part.Reset();
  }
  int32_t GetPartId(int32_t) override { return -1; }
  void GetPartBounds(sggui::CRect& bounds, int32_t) override { bounds = sggui::CRect(); }
  int32_t GetPartAt(const sggui::CPoint&) override { return -1; }
  int32_t FindPart(int32_t) override { return -1; }
};

}  // namespace urectls
