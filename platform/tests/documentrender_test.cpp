#include "platform/graphics/documentrender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/htmlrender.h"

namespace platform {
namespace documentrender_test {

std::vector<uint8_t> Seed(const char* folder, const char* name) {
  std::ifstream in(std::filesystem::path(SG_FUZZ_CORPUS) / folder / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string Nested(const std::string& open, const std::string& close, int times,
                   const std::string& inside) {
  std::string text;
  for (int i = 0; i < times; ++i) text += open;
  text += inside;
  for (int i = 0; i < times; ++i) text += close;
  return text;
}

// Documents whose drawing the libraries cannot cut short (a page of forms
// each drawing the one below ten times, an image of ten billion pixels,
// groups of a picture each using the one below ten times) are drawn apart
// and given up at the budget; the small ones beside them are drawn, scaled
// to fit.
TEST(BoundedRenderTest, DocumentsOverTheBudgetGiveNothingAndOthersAreDrawn) {
  const auto pdfPage = [](const std::vector<uint8_t>& bytes) -> std::optional<Image> {
    const std::unique_ptr<PdfDocument> document = PdfDocument::Load(bytes);
    if (document == nullptr) return std::nullopt;
    return document->RenderPage(1, 100, 100);
  };
  EXPECT_EQ(pdfPage(Seed("pdfpage", "forms-drawn-tenfold.pdf")), std::nullopt);
  EXPECT_EQ(pdfPage(Seed("pdfpage", "image-of-billions.pdf")), std::nullopt);
  const std::optional<Image> page = pdfPage(Seed("pdfpage", "small-page.pdf"));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->width, 100u);
  EXPECT_EQ(page->At(50, 50) & 0xFFFFFF, 0x00FF00u);

  EXPECT_EQ(RenderSvg(Seed("svgpicture", "uses-tenfold.svg"), 100, 100), std::nullopt);
  const std::optional<Image> circle = RenderSvg(Seed("svgpicture", "circle.svg"), 100, 80);
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->At(50, 40) & 0xFFFFFF, 0x2050C0u);
  EXPECT_EQ(circle->At(2, 2) & 0xFFFFFF, 0xFFFFFFu);
}

// An HTML page is drawn apart as Load, Layout and Render draw it here; a
// page whose layout takes longer than the budget is given up (four tables
// around forty nested lists take a large part of a second in any build).
TEST(BoundedRenderTest, HtmlPagesAreDrawnApartAsHereAndStoppedAtTheBudget) {
  const std::string html = "<body style='margin:0;background:#00ff00'><p>Text</p></body>";
  const std::optional<Image> apart = RenderHtmlWithin(html, 120, 40);
  ASSERT_TRUE(apart);
  const std::unique_ptr<HtmlPage> page = HtmlPage::Load(html);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(apart->pixels, page->Render(120, 40, 0).pixels);
  EXPECT_EQ(RenderHtmlWithin("<p>deep" + Nested("<div>", "", 5000, ""), 120, 40), std::nullopt)
      << "refused";

  const std::string slow =
      Nested("<table><tr><td>", "</td></tr></table>", 4, Nested("<ul><li>", "</li></ul>", 40, "x"));
  EXPECT_EQ(RenderHtmlWithin(slow, 120, 40, {}, RenderBudget{std::chrono::milliseconds(50)}),
            std::nullopt);
}

// The memory budget holds whatever the library asks for: with next to none
// even a small picture gives nothing; a stop given ends the drawing.
TEST(BoundedRenderTest, TheMemoryBudgetAndAStopEndTheDrawing) {
  const std::vector<uint8_t> circle = Seed("svgpicture", "circle.svg");
  EXPECT_EQ(RenderSvg(circle, 100, 80, {}, RenderBudget{std::chrono::seconds(30), 1 << 20}),
            std::nullopt);
  EXPECT_TRUE(RenderSvg(circle, 100, 80));

  // Stopped from another thread while the helper works on a page that
  // would take far longer than this test.
  std::stop_source stop;
  std::optional<Image> stopped;
  std::thread drawing([&] {
    const std::unique_ptr<PdfDocument> document =
        PdfDocument::Load(Seed("pdfpage", "forms-drawn-tenfold.pdf"));
    ASSERT_NE(document, nullptr);
    stopped =
        document->RenderPage(1, 100, 100, stop.get_token(), RenderBudget{std::chrono::minutes(30)});
  });
  stop.request_stop();
  drawing.join();
  EXPECT_EQ(stopped, std::nullopt);
}

}  // namespace documentrender_test
}  // namespace platform
