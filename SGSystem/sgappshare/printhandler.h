#pragma once
// IPrintHandler: what the print loop, the page count of the print dialog
// and the preview ask of a printable document. Paper sizes and margins are
// doubles in tenths of a point (723 an inch), margins measured from the
// paper's edges, in the order top, left, bottom, right.

#include <cstdint>

#include "sggui/igraphics.h"

namespace sgappshare {

class IPrintHandler {
 public:
  virtual ~IPrintHandler() = default;
  // Lays the document out for the paper without drawing; the caller sets
  // pageCount to 0 first.
  virtual void CountPages(sggui::IGraphics& graphics, int32_t& pageCount, double paperWidth,
                          double paperHeight, double top, double left, double bottom,
                          double right) = 0;
  // Prepares printing: the number of pages and the page that holds the
  // document's current position (the print loop does not read it).
  virtual void BeginPrinting(sggui::IGraphics& graphics, int32_t& pageCount, int32_t& currentPage,
                             double paperWidth, double paperHeight, double top, double left,
                             double bottom, double right, int32_t duplex, int32_t shortEdge) = 0;
  // Draws the page (1-based).
  virtual void PrintPage(sggui::IGraphics& graphics, int32_t page) = 0;
  // Releases what BeginPrinting prepared.
  virtual void EndPrinting() = 0;
  // How far the preview scrolls for one line, in tenths of a point.
  virtual double GetLineHeight() = 0;

 protected:
  IPrintHandler() = default;
};

}  // namespace sgappshare
