#pragma once
// Fixtures of the browser's model and layout tests: a style source, a
// graphics that records what is drawn on a 96-dpi memory surface, a graphic
// adornment of a fixed size that records its drawing, and a link provider
// over a list of links.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "fenkbase/styles/documentstyle.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/model/graphicadornment.h"
#include "fenkbrowser/model/textlink.h"
#include "platform/graphics/devicecontext.h"
#include "sggui/color.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sggui/rect.h"

namespace printfixture {

// Lengths of a style, tenths of a point.
struct SStyleLengths {
  int32_t size = 100;
  int32_t firstLineIndent = 0;
  int32_t leftIndent = 0;
  int32_t rightIndent = 0;
  int32_t lineSpacing = 0;
  int32_t spaceAfter = 0;
  int32_t spaceBefore = 0;
  int32_t spaceBeforeSameStyle = 0;
};

// A style of the number with the lengths, left-aligned, in the colour,
// every script of the map's fonts.
fenk::CDocumentStyle MakeStyle(int32_t number, const SStyleLengths& lengths,
                               const sgutil::TMngPointer<fenk::CFontScriptMap>& map,
                               const sggui::CColor& color = sggui::CColor());

// The styles given, by their numbers.
class CStyleSource : public fenk::CDocumentStyleInfoImpl {
 public:
  explicit CStyleSource(std::vector<fenk::CDocumentStyle> styles) : m_styles(std::move(styles)) {}

 protected:
  void LoadStyles(std::vector<fenk::CDocumentStyle>& styles, std::vector<int32_t>& map) override;

 private:
  std::vector<fenk::CDocumentStyle> m_styles;
};

// Graphics on a white memory surface at 96 dpi that records the lines it
// draws (in surface coordinates), the pens and the origins it is given.
class CRecordingGraphics : public sggui::win32::CWin32Graphics {
 public:
  struct SLine {
    int32_t x1, y1, x2, y2;
    sggui::CPen pen;
  };

  CRecordingGraphics(int32_t width, int32_t height);
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void SetOrigin(int32_t x, int32_t y) override;

  const std::vector<SLine>& Lines() const { return m_lines; }
  const std::vector<sggui::CPoint>& Origins() const { return m_origins; }
  const platform::Image& Surface() const { return m_surface->surface; }

 private:
  explicit CRecordingGraphics(std::unique_ptr<platform::DeviceContext> surface);
  std::unique_ptr<platform::DeviceContext> m_surface;
  std::vector<SLine> m_lines;
  std::vector<sggui::CPoint> m_origins;
};

// A graphic of a fixed natural size (tenths of a point) that fills its
// rectangle with its colour and records each drawing.
class CFakeAdornment : public fenk::IGraphicAdornment {
 public:
  struct SDrawing {
    sggui::CRect rect;
    int32_t state;
    int32_t graphicId;
  };

  CFakeAdornment(double width, double height, const sggui::CColor& color = sggui::CColor())
      : m_width(width), m_height(height), m_color(color) {}
  void GetExtent(fenk::CAdornmentExtent& size, const sggui::IGraphics&) override {
    size = {m_width, m_height};
  }
  void Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t state,
            int32_t graphicId) override;
  int32_t GetPartCount() override { return 0; }
  void GetPart(sgutil::TMngPointer<fenk::IGraphicAdornment>& part, int32_t) override { part = {}; }
  int32_t GetPartId(int32_t) override { return 0; }
  void GetPartBounds(sggui::CRect& bounds, int32_t) override { bounds = {}; }
  int32_t GetPartAt(const sggui::CPoint&) override { return -1; }
  int32_t FindPart(int32_t) override { return -1; }

  const std::vector<SDrawing>& Drawings() const { return m_drawings; }

 private:
  double m_width;
  double m_height;
  sggui::CColor m_color;
  std::vector<SDrawing> m_drawings;
};

// The links given; MarkLink flags the equal link.
class CFakeLinkProvider : public fenk::ITextLinkProvider {
 public:
  explicit CFakeLinkProvider(std::vector<fenk::CTextLink> links) : m_links(std::move(links)) {}
  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<fenk::CTextLink>& links) override;
  void MarkLink(const fenk::CTextLink& link) override;

 private:
  std::vector<fenk::CTextLink> m_links;
};

}  // namespace printfixture
