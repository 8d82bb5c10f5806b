#pragma once
// Viewport layout: fills a visible-object list paragraph after paragraph,
// down from a top position or up to a bottom position, reusing what the
// list holds where it can, and reports the lines that fill the height.
// Around it the measurements views, controllers and printing need: the
// height between two lines, the line at a y, the line that ends a page
// going down or up, the text position under a point, the spreading of a
// printed page's spare height, and the cache of the paragraphs that carry
// graphics.
//
// Lengths are tenths of a point, positions byte offsets; a size is (width,
// height). byLine lets a page end inside an object of several lines;
// includeCrossing counts the line cut by the edge as visible. The drivers
// keep no state; positions outside the browser document's window, and
// documents whose paragraphs do not move on, end them early. Index errors
// throw CVisibleObjectListInvalidIndexException.

#include <cstdint>

#include "fenkbrowser/layout/lineformatter.h"
#include "fenkbrowser/layout/paragraphlayout.h"
#include "fenkbrowser/layout/visibleobjectlist.h"
#include "fenkbrowser/model/browsermodel.h"

namespace sggui {
class IGraphics;
}

namespace fenk {

// A pair of lengths: (x or width, y or height).
struct CRealPoint {
  double x = 0;
  double y = 0;
};

// The lines that fill a height; {-1, -1} when none.
struct CVisibleRange {
  CLineLocation LastLocation;
  CLineLocation FirstLocation;
};

// Down from position P, appending to the list, until the height is filled
// or endLimit is reached; lines of P's paragraph above P do not count.
CVisibleRange LayOutDown(const sggui::IGraphics& graphics, CLineFormatter& formatter,
                         IBrowserModel& model, const CParagraphLayoutCache& cache,
                         CVisibleObjectList& list, uint32_t position, uint32_t endLimit,
                         const CRealPoint& size, bool byLine, bool includeCrossing);
// LayOutDown that keeps the list's objects and lays out only what it lacks.
CVisibleRange LayOutDownReusing(const sggui::IGraphics& graphics, CLineFormatter& formatter,
                                IBrowserModel& model, const CParagraphLayoutCache& cache,
                                CVisibleObjectList& list, uint32_t position, uint32_t endLimit,
                                const CRealPoint& size, bool byLine, bool includeCrossing);
// Up from the text before position P, prepending to the list, until the
// height is filled or stopPosition is reached; a P at or before the
// window's start gives an empty range.
CVisibleRange LayOutUp(const sggui::IGraphics& graphics, CLineFormatter& formatter,
                       IBrowserModel& model, const CParagraphLayoutCache& cache,
                       CVisibleObjectList& list, uint32_t stopPosition, uint32_t position,
                       const CRealPoint& size, bool byLine, bool includeCrossing);
CVisibleRange LayOutUpReusing(const sggui::IGraphics& graphics, CLineFormatter& formatter,
                              IBrowserModel& model, const CParagraphLayoutCache& cache,
                              CVisibleObjectList& list, uint32_t stopPosition, uint32_t position,
                              const CRealPoint& size, bool byLine, bool includeCrossing);
// Lays out, at the width, every paragraph of the model's window that
// carries graphics and adds it to the cache. Costs a few searches per
// graphic, whatever the number of paragraphs.
void BuildParagraphLayoutCache(const sggui::IGraphics& graphics, CLineFormatter& formatter,
                               IBrowserModel& model, double width, CParagraphLayoutCache& cache);

// The height of the lines from..to, both included.
double GetHeightBetween(const sggui::IGraphics& graphics, const CLineLocation& from,
                        const CLineLocation& to, CVisibleObjectList& list);
// The line of from..to at y (from from's top) and y's offset from the top
// of that line's object; false when y lies outside.
bool FindLocationAtY(const sggui::IGraphics& graphics, CVisibleObjectList& list,
                     const CLineLocation& from, const CLineLocation& to, double y,
                     CLineLocation& location, double& offset);
// The line where the size's height is reached going down from from (at
// most to); {-1, -1} when not even from fits.
CLineLocation FindLocationBelow(const sggui::IGraphics& graphics, const CLineLocation& from,
                                const CLineLocation& to, CVisibleObjectList& list,
                                const CRealPoint& size, bool byLine, bool includeCrossing);
// The line where the size's height is reached going up from to (at most to
// from); {-1, -1} when not even to fits.
CLineLocation FindLocationAbove(const sggui::IGraphics& graphics, const CLineLocation& from,
                                const CLineLocation& to, CVisibleObjectList& list,
                                const CRealPoint& size, bool byLine, bool includeCrossing);
// Spreads the whole pixels by which the range's objects fall short of the
// target height over every object of the range but the last.
void SpreadExtraHeight(const sggui::IGraphics& graphics, CVisibleObjectList& list,
                       const CVisibleRange& range, double target);
// The text position under (x, y) from the object's top left; an object
// without text answers its start, a point beside the text kNoPosition.
uint32_t GetPositionAtPoint(const sggui::IGraphics& graphics, CVisibleObject& object, double x,
                            double y);
// The text position at x (from the object's left) on the line of the
// object, whether or not x lies on the text.
uint32_t GetPositionAtX(const CVisibleObject& object, int32_t lineIndex, double x);

}  // namespace fenk
