#pragma once
// What the paragraph and viewport layout tests share: the sample unit's
// session, body text in DejaVu Sans Mono (one advance a code) on a 96-dpi
// memory surface, a document of FENK paragraphs with a model over it, and
// a formatter for that document.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbrowser/layout/lineformatter.h"
#include "fenkbrowser/layout/paragraphlayout.h"
#include "fenkbrowser/layout/viewportlayout.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenksystem/sessionunit.h"
#include "platform/graphics/devicecontext.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "sggui/nativewindow/win32graphics.h"

namespace fenk::layouttest {

constexpr char16_t kParagraphEnd = 0xFB68;

class LayoutFixture : public ::testing::Test {
 protected:
  LayoutFixture() : session(fenksystem::kTestSessionName), map(new CFontScriptMap()) {
    CFontInfo mono;
    for (uint32_t variant = 0; variant < 4; ++variant) {
      mono.SetFontByName(u"DejaVu Sans Mono", static_cast<int32_t>(variant));
      for (const uint32_t script : {9u, 26u, 7u, 8u}) map->SetFontInfo(script, variant, mono);
    }
    decider = sgutil::TMngPointer<IFontInfoDecider>(
        new CFontInfoDecider(sgutil::TMngPointer<IFontScriptMap>(map), 0));
    styles = std::make_unique<printfixture::CStyleSource>(
        std::vector<CDocumentStyle>{printfixture::MakeStyle(27, {}, map)});
    const std::u16string a = Codes(u"a");
    CFENKPreparedText text;
    text.Prepare(graphics, 100, a.data(), 1, 0, false, decider, CFENKPreparedText::kUnlimitedWidth,
                 2, nullptr, nullptr, nullptr, 3, nullptr, 0);
    advance = text.GetUsedWidth();
  }

  static std::u16string Codes(const std::u16string& text) { return WStringToFENK(text, 0, 0); }
  // Paragraphs of Unicode text, each ended by a paragraph end.
  static std::u16string Paragraphs(const std::vector<std::u16string>& texts) {
    std::u16string codes;
    for (const std::u16string& text : texts) codes += Codes(text) + kParagraphEnd;
    return codes;
  }
  static uint32_t Position(const std::u16string& codes, size_t paragraph) {
    size_t at = 0;
    for (size_t i = 0; i < paragraph; ++i) at = codes.find(kParagraphEnd, at) + 1;
    return static_cast<uint32_t>(2 * at);
  }

  // The document of the codes with a model and a formatter over it.
  void Open(const std::u16string& codes) {
    formatter.reset();
    model.reset();
    document = sgutil::TMngPointer<printfixture::CTextDocument>(
        printfixture::CTextDocument::FromCodes(codes));
    model = std::make_unique<CBrowserModel>(sgutil::TMngPointer<IBrowserDocument>(document),
                                            printfixture::NoLinks());
    formatter = std::make_unique<CLineFormatter>(
        *document, *styles, CLineFormatter::kNone, CLineFormatter::kNone, decider,
        sgutil::TMngPointer<ITextPresentation>(),
        sgutil::TMngPointer<CFENKPreparedText::IAttributeChange>(), CLineFormatter::kNone);
  }
  // A graphic of the size (tenths of a point) anchored at the position.
  CGraphicAdornmentEntry Graphic(uint32_t position, uint32_t kind, uint32_t alignment, double width,
                                 double height, int32_t id = 1) {
    CGraphicAdornmentEntry entry;
    entry.Adornment =
        sgutil::TMngPointer<IGraphicAdornment>(new printfixture::CFakeAdornment(width, height));
    entry.Id = id;
    entry.Position = entry.TextPosition = position;
    entry.Kind = kind;
    entry.Alignment = alignment;
    return entry;
  }
  double Layout(CVisibleObjectList& list, uint32_t position, double width) {
    return LayoutParagraph(graphics, *formatter, *model, cache, list, position, width);
  }
  double Px(int32_t pixels) const { return graphics.PixelsToPointsX(pixels); }
  double PxY(int32_t pixels) const { return graphics.PixelsToPointsY(pixels); }
  // The width a line was formatted at: what the formatter left for its text.
  static double FormattedWidth(const CFormattedLine& line) {
    return line.GetPreparedText()->GetAvailableWidth() + line.GetIndent();
  }

  printfixture::CPrintSession session;
  sgutil::TMngPointer<CFontScriptMap> map;
  sgutil::TMngPointer<IFontInfoDecider> decider;
  std::unique_ptr<printfixture::CStyleSource> styles;
  platform::DeviceContext context{10, 10};
  sggui::win32::CWin32Graphics graphics{&context};
  double advance = 0;
  sgutil::TMngPointer<printfixture::CTextDocument> document;
  std::unique_ptr<CBrowserModel> model;
  std::unique_ptr<CLineFormatter> formatter;
  CParagraphLayoutCache cache;
};

}  // namespace fenk::layouttest
