#pragma once
// The layout printing relies on, in its least form: every object is one
// line of a paragraph, broken at the region's width in prepared text, and
// every line has the same height, the paragraph style's font size and a
// fifth of it between lines. The browser's paragraph layout (graphics,
// indents, spacing) replaces it.
//
// Lengths are tenths of a point (723 an inch); positions byte offsets.

#include <cstdint>

#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/layout/visibleobjectlist.h"
#include "fenkbrowser/model/browsermodel.h"
#include "sggui/igraphics.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

// What a layout is made for: the model, the styles, the range and the
// fonts. The font-to-script map is made when none is given.
class CLayoutContext {
 public:
  CLayoutContext(IBrowserModel& model, IDocumentStyleInfo* styleInfo, uint32_t start, uint32_t end,
                 const sgutil::TMngPointer<IFontInfoDecider>& decider,
                 const sgutil::TMngPointer<IFontScriptMap>& map, const sgutil::TMngPointer<IDocumentStyleInfo>& extraStyles,
                 int32_t flags);
  IBrowserModel& GetModel() const { return m_model; }
  const sgutil::TMngPointer<IFontInfoDecider>& GetDecider() const { return m_decider; }
  uint16_t GetLanguage() const { return m_language; }
  bool IsRightToLeft() const { return m_rightToLeft; }
  // The font size of the paragraph style at the position (120 when the
  // styles have none).
  double GetFontSize(uint32_t position) const;

 private:
  IBrowserModel& m_model;
  IDocumentStyleInfo* m_styleInfo;
  sgutil::TMngPointer<IFontInfoDecider> m_decider;
  sgutil::TMngPointer<IFontScriptMap> m_map;
  uint16_t m_language = 0xFFFF;
  bool m_rightToLeft = false;
};

struct SLayoutResult {
  int32_t firstIndex = 0;
  int32_t firstLine = 0;
  int32_t lastIndex = -1;
  int32_t lastLine = 0;
};

// Fills the list with the objects from the start that fit the region's
// height whole; lastIndex -1 when not even the first fits (the list then
// holds that first object alone).
void LayOutVisibleObjects(SLayoutResult& result, const sggui::IGraphics& graphics, const CLayoutContext& context,
                          IBrowserModel& model, CVisibleObjectList& list, uint32_t start, uint32_t end,
                          double regionWidth, double regionHeight);
// Spreads the height the objects leave in the region between them, whole
// device pixels, at least one per gap, to every object but the last.
void JustifyVertically(const sggui::IGraphics& graphics, CVisibleObjectList& list, const SLayoutResult& result,
                       double regionHeight);

}  // namespace fenk
