#pragma once
// The layout of visible objects that printing relies on, in its least
// form: every object is one line of text of a paragraph, broken at the
// region's width in prepared text, and every object has the same height,
// the paragraph style's font size and a fifth of it between lines. The
// browser's full layout (graphics, indents, spacing) is not built yet.
//
// Lengths are tenths of a point (723 an inch); positions byte offsets.

#include <cstdint>
#include <memory>
#include <vector>

#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/layout/browsermodel.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "sggui/igraphics.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

// An index outside the list: "index=" n ", size=" m.
SG_DECLARE_EXCEPTION(CVisibleObjectListInvalidIndexException, sgutil::CLogicException);

// One line of text laid out.
class CVisibleObject {
 public:
  CVisibleObject(uint32_t start, uint32_t codes, uint32_t end, double height, const sggui::CColor& color,
                 CFENKPreparedText text)
      : m_start(start), m_codes(codes), m_end(end), m_height(height), m_color(color), m_text(std::move(text)) {}

  double GetHeight(const sggui::IGraphics& /*graphics*/) const { return m_height; }
  void SetHeight(double height) { m_height = height; }
  double GetWidth() const { return m_text.GetUsedWidth(); }
  uint32_t GetEndPosition() const { return m_end; }
  uint32_t GetTextLineCount() const { return 1; }
  uint32_t GetLineStart(uint32_t /*line*/) const { return m_start; }
  uint32_t GetLineLength(uint32_t /*line*/) const { return m_codes; }
  double GetLineY(uint32_t /*line*/) const { return 0; }
  double GetLineHeight(uint32_t /*line*/) const { return m_height; }
  const sggui::CColor& GetTextColor(uint32_t /*line*/) const { return m_color; }
  CFENKPreparedText& GetPreparedText(uint32_t /*line*/) { return m_text; }
  double GetTextX() const { return 0; }
  // Draws the line with its top at (x, y).
  void DrawLine(sggui::IGraphics& graphics, uint32_t line, double x, double y) const;

 private:
  uint32_t m_start;
  uint32_t m_codes;
  uint32_t m_end;
  double m_height;
  sggui::CColor m_color;
  CFENKPreparedText m_text;
};

class CVisibleObjectList {
 public:
  class IVisibleObjectProcessor {
   public:
    virtual ~IVisibleObjectProcessor() = default;
    // Whether to go on.
    virtual bool Process(CVisibleObject& object) = 0;
  };

  size_t GetSize() const { return m_objects.size(); }
  CVisibleObject& GetItem(int32_t index) const;
  void Add(std::shared_ptr<CVisibleObject> object) { m_objects.push_back(std::move(object)); }
  void Clear() { m_objects.clear(); }
  // Calls the processor for the objects from first to last until it
  // answers false; its last answer (true when none was visited).
  bool Visit(IVisibleObjectProcessor& processor, int32_t first, int32_t last) const;

 private:
  std::vector<std::shared_ptr<CVisibleObject>> m_objects;
};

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

// Whether the language is written from right to left (false for a
// language the system does not know).
bool IsRightToLeftLanguage(uint16_t language);

}  // namespace fenk
