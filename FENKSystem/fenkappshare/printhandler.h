#pragma once
// CPrintHandler: a FENK document in one or more columns per page, with a
// footer band holding the title and the page number, for the print loop,
// the print dialog's page count and the preview. Two adaptors restrict
// what is printed: CBrowserDocumentAdaptor limits the document to a range,
// CBrowserModelAdaptor gives it the adornments of the view's model without
// passing changes back. Lengths are tenths of a point (723 an inch);
// positions byte offsets (two bytes a code).

#include <cstdint>
#include <memory>
#include <vector>

#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/layout/lineformatter.h"
#include "fenkbrowser/layout/paragraphlayout.h"
#include "fenkbrowser/layout/viewportlayout.h"
#include "fenkbrowser/layout/visibleobjectlist.h"
#include "fenkbrowser/model/browsermodel.h"
#include "sgappshare/printhandler.h"
#include "sggui/igraphics.h"
#include "sgutil/core/mngpointer.h"

namespace fenkappshare {

// The document limited to a range: a equal to b is the whole document; b
// 0 runs to the document's end. Boundaries never leave the range.
class CBrowserDocumentAdaptor : public fenk::IBrowserDocument {
 public:
  CBrowserDocumentAdaptor(fenk::IBrowserDocument& document, uint32_t a, uint32_t b);
  fenk::IDocumentProperties* GetProperties() override { return m_document.GetProperties(); }
  void SetProperties(const fenk::IDocumentProperties&) override {}
  uint32_t GetTextLength() override { return m_end; }
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override;
  uint32_t ReadBytes(void* buffer, uint32_t count, uint32_t position) override {
    return m_document.ReadBytes(buffer, count, position);
  }
  bool GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                            char16_t& lastCode) override {
    return m_document.GetPreviousCharacter(position, start, end, lastCode);
  }
  bool GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                        char16_t& lastCode) override {
    return m_document.GetNextCharacter(position, start, end, lastCode);
  }
  int GetParagraphStyle(uint32_t position) override {
    return m_document.GetParagraphStyle(position);
  }
  uint32_t GetBlockStart(uint32_t position) override {
    return Low(m_document.GetBlockStart(position));
  }
  uint32_t GetBlockEnd(uint32_t position) override {
    return High(m_document.GetBlockEnd(position));
  }
  uint32_t GetParagraphStart(uint32_t position) override {
    return Low(m_document.GetParagraphStart(position));
  }
  uint32_t GetParagraphEnd(uint32_t position) override {
    return High(m_document.GetParagraphEnd(position));
  }
  uint32_t GetSentenceStart(uint32_t position) override {
    return Low(m_document.GetSentenceStart(position));
  }
  uint32_t GetSentenceEnd(uint32_t position) override {
    return High(m_document.GetSentenceEnd(position));
  }
  uint32_t GetPageStart(uint32_t position) override {
    return Low(m_document.GetPageStart(position));
  }
  uint32_t GetPageEnd(uint32_t position) override { return High(m_document.GetPageEnd(position)); }
  uint32_t GetStartPosition() override { return m_start; }
  uint32_t GetEndPosition() override { return m_end; }

 private:
  uint32_t Low(uint32_t position) const { return position < m_start ? m_start : position; }
  uint32_t High(uint32_t position) const { return position > m_end ? m_end : position; }

  fenk::IBrowserDocument& m_document;
  uint32_t m_start;
  uint32_t m_end;
};

// The range adaptor with the adornments of the view's model (not owned).
class CBrowserModelAdaptor : public fenk::CForwardingBrowserModel {
 public:
  CBrowserModelAdaptor(fenk::IBrowserDocument& document, fenk::IBrowserModel& model)
      : CForwardingBrowserModel(sgutil::TMngPointer<fenk::IBrowserModel>(&model, [](void*) {})),
        m_document(document) {}
  fenk::IBrowserDocument* GetBrowserDocument() override { return &m_document; }

 private:
  fenk::IBrowserDocument& m_document;
};

// The body text's font size (style 27) in the styles, the gap the callers
// give between text columns; 120 when the styles have none.
double BodyTextFontSize(fenk::IDocumentStyleInfo* styleInfo);

class CPrintHandler : public sgappshare::IPrintHandler {
 public:
  // model may be null (the document prints without adornments); a count of
  // 0 codes prints the whole document.
  CPrintHandler(fenk::IBrowserModel* model, fenk::IBrowserDocument& document, uint32_t rangeStart,
                uint32_t count, uint32_t currentPosition, fenk::IDocumentStyleInfo* styleInfo,
                const sgutil::TMngPointer<fenk::IFontInfoDecider>& decider,
                const sgutil::TMngPointer<fenk::IFontScriptMap>& map,
                const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& extraStyles, uint32_t columns,
                double columnGap, bool pageNumbers, const fenk::CFENKString& title,
                int32_t lineBetweenColumns, double footerBandHeight, double footerFontSize);
  ~CPrintHandler() override;
  CPrintHandler(const CPrintHandler&) = delete;
  CPrintHandler& operator=(const CPrintHandler&) = delete;

  // Settings whose column width or content height is below one device
  // pixel count 0 pages and print nothing.
  void CountPages(sggui::IGraphics& graphics, int32_t& pageCount, double paperWidth,
                  double paperHeight, double top, double left, double bottom,
                  double right) override;
  void BeginPrinting(sggui::IGraphics& graphics, int32_t& pageCount, int32_t& currentPage,
                     double paperWidth, double paperHeight, double top, double left, double bottom,
                     double right, int32_t duplex, int32_t shortEdge) override;
  // Pages outside 1 to the page count draw nothing.
  void PrintPage(sggui::IGraphics& graphics, int32_t page) override;
  void EndPrinting() override { m_graphics = nullptr; }
  double GetLineHeight() override { return m_columnGap; }

  // The column starts BeginPrinting found.
  const std::vector<uint32_t>& GetPageStarts() const { return m_pageStarts; }

 private:
  struct Geometry {
    double contentWidth = 0;
    double contentHeight = 0;
    double columnWidth = 0;
  };
  Geometry ComputeGeometry(double top, double left, double bottom, double right) const;
  // Lays the paragraphs that carry graphics out at the column width, unless
  // the cache holds them for that width and device already.
  void PrepareLayout(const sggui::IGraphics& graphics, const Geometry& geometry);
  // Lays out the column that starts at the position into the list: the
  // objects that fill it, at least one.
  fenk::CVisibleRange LayOutColumn(const sggui::IGraphics& graphics, const Geometry& geometry,
                                   uint32_t start, fenk::CVisibleObjectList& list);
  bool IsUsable(const sggui::IGraphics& graphics, const Geometry& geometry) const;
  // Lays the columns out from the range start: the total height and the
  // column starts; false when a column made no progress.
  void Paginate(sggui::IGraphics& graphics, const Geometry& geometry, double& total,
                std::vector<uint32_t>* starts, bool dropTrailingEmpty);
  void DrawFooter(sggui::IGraphics& graphics, int32_t page, bool leftRightMirrored, double top,
                  double left, double bottom, double right, const Geometry& geometry);

  std::unique_ptr<CBrowserDocumentAdaptor> m_range;
  uint16_t m_language = 0xFFFF;
  bool m_rightToLeft = false;
  uint32_t m_rangeStart;
  uint32_t m_rangeEnd;
  uint32_t m_currentPosition;
  fenk::IDocumentStyleInfo* m_styleInfo;
  sgutil::TMngPointer<fenk::IFontInfoDecider> m_decider;
  sgutil::TMngPointer<fenk::IFontScriptMap> m_map;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_extraStyles;
  uint32_t m_columns;
  double m_columnGap;
  bool m_pageNumbers;
  fenk::CFENKString m_title;
  int32_t m_lineBetweenColumns;
  double m_paperWidth = 0;
  double m_paperHeight = 0;
  double m_top = 0;
  double m_left = 0;
  double m_bottom = 0;
  double m_right = 0;
  bool m_twoSided = false;
  bool m_shortEdge = false;
  bool m_footer;
  sggui::IGraphics* m_graphics = nullptr;
  std::vector<uint32_t> m_pageStarts;
  int32_t m_pageCount = 0;
  double m_footerBandHeight;
  double m_footerFontSize;
  std::unique_ptr<fenk::IBrowserModel> m_model;
  std::unique_ptr<fenk::IDocumentStyleInfo> m_styles;
  std::unique_ptr<fenk::CLineFormatter> m_formatter;
  fenk::CParagraphLayoutCache m_cache;
  // What the cache was laid out for: the column width and the device's
  // pixel size in layout units.
  double m_cacheWidth = -1;
  double m_cachePixelX = -1;
  double m_cachePixelY = -1;
};

}  // namespace fenkappshare
