#include "platform/graphics/htmlrender.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace htmlrender_test {

std::string Repeat(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

TEST(HtmlPageTest, PagesNestedTooDeeplyAreRefusedAtOnceAndCommonPagesLoad) {
  for (const char* element : {"div", "b", "span"}) {
    SCOPED_TRACE(element);
    EXPECT_EQ(HtmlPage::Load(Repeat(std::string("<") + element + ">", 200'000) + "deep"), nullptr);
  }
  // Unclosed list items and paragraphs, empty elements and script text do
  // not count as nesting.
  const std::string flat = "<html><body><ul>" + Repeat("<li>item<br><img src=x>", 3000) + "</ul>" +
                           Repeat("<p>text", 3000) + "<script>" + Repeat("a<b;", 3000) +
                           "</script>" + Repeat("<div class='a>b'>x</div>", 3000) +
                           "</body></html>";
  const std::unique_ptr<HtmlPage> page = HtmlPage::Load(flat);
  ASSERT_NE(page, nullptr);
  EXPECT_GT(page->Layout(400), 0);
  const std::unique_ptr<HtmlPage> nested =
      HtmlPage::Load(Repeat("<div>", 100) + "x" + Repeat("</div>", 100));
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->Render(200, 50, 0).width, 200u);
}

// Depth is what the HTML parser makes of the page, however the text spells
// it: none of these ways of writing 600 nested elements slips past.
TEST(HtmlPageTest, NestingIsCountedAsTheParserBuildsTheTree) {
  const struct {
    const char* name;
    std::string html;
  } rows[] = {
      {"self-closing", Repeat("<div/>", 600) + "x"},
      {"end tags closing nothing", Repeat("<div></span>", 600) + "x"},
      {"empty comment", "<!-->" + Repeat("<div>", 600) + "x-->"},
      {"raw-text end in capitals", "<script>a</SCRIPT>" + Repeat("<div>", 600) + "x</script>"},
      {"stray quote", "<div \">" + Repeat("<div>", 600) + "x"},
      {"list items in lists", Repeat("<ul><li>", 300) + "x"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(HtmlPage::Load(row.html), nullptr);
  }
  // The same elements shallow enough load.
  for (const std::string& html :
       {Repeat("<div/>", 300) + "x", "<!-->" + Repeat("<div>", 300) + "x-->",
        "<script>a</SCRIPT>" + Repeat("<div>", 300) + "x"}) {
    EXPECT_NE(HtmlPage::Load(html), nullptr) << html.substr(0, 40);
  }
}

// Every table nested in a cell doubles the layout's work: a few levels are
// laid out, deeper nesting is refused before any layout.
TEST(HtmlPageTest, TablesNestOnlyAFewLevels) {
  const auto nested = [](int levels) {
    return Repeat("<table><tr><td>", levels) + "x" + Repeat("</td></tr></table>", levels);
  };
  const std::unique_ptr<HtmlPage> three = HtmlPage::Load(nested(3));
  ASSERT_NE(three, nullptr);
  EXPECT_GT(three->Layout(300), 0);
  // Unclosed tables nest as well.
  for (const std::string& html :
       {nested(8), Repeat("<table><tr><td>", 8) + "x", Repeat("<table><td>", 40)}) {
    EXPECT_EQ(HtmlPage::Load(html), nullptr) << html.substr(0, 60);
  }
}

// Cells span as browsers let them: colspan 1 to 1000, rowspan 0 to 65534,
// a value that is no number as 1. A span of millions, which would cost
// litehtml a grid cell per spanned column, draws as the largest span.
TEST(HtmlPageTest, CellSpansAreClampedAsBrowsersClampThem) {
  const auto table = [](const std::string& span) {
    return "<body style='margin:0'><table cellspacing=0><tr><td " + span +
           " style='background:#00ff00'>x</td><td style='background:#0000ff'>y</td></tr>"
           "<tr><td>a</td><td>b</td><td>c</td></tr></table>";
  };
  const auto picture = [](const std::string& html) {
    const std::unique_ptr<HtmlPage> page = HtmlPage::Load(html);
    EXPECT_NE(page, nullptr) << html;
    return page != nullptr ? page->Render(200, 60, 0).pixels : std::vector<uint32_t>{};
  };
  const struct {
    const char* span;
    const char* as;
  } rows[] = {
      {"colspan=10000000", "colspan=1000"},
      {"colspan='2147483647'", "colspan=1000"},
      {"colspan=99999999999999999999", "colspan=1000"},
      {"colspan=0", "colspan=1"},
      {"colspan=-3", "colspan=1"},
      {"colspan=abc", "colspan=1"},
      {"colspan", "colspan=1"},
      {"colspan=' +2x'", "colspan=2"},
      {"colspan=&#50;", "colspan=2"},
      {"rowspan=99999999", "rowspan=65534"},
      {"rowspan=x", "rowspan=1"},
      {"colspan=5000000 rowspan=5000000", "colspan=1000 rowspan=65534"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.span);
    const std::vector<uint32_t> shown = picture(table(row.span));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown, picture(table(row.as)));
  }
  // Spans count: a span of two differs from one.
  EXPECT_NE(picture(table("colspan=2")), picture(table("colspan=1")));
}

// Layout work grows about sixfold with every table around an element: what
// a page's elements stand for by their tables is bounded, not only how deep
// they nest. The same elements in fewer tables load.
TEST(HtmlPageTest, PagesStandingForTooMuchTableWorkAreRefused) {
  const auto inTables = [](int tables, const std::string& inside) {
    return Repeat("<table><tr><td>", tables) + inside + Repeat("</td></tr></table>", tables);
  };
  const std::string chain = inTables(4, "x");
  const std::string items = "<ul>" + Repeat("<li>item</li>", 200) + "</ul>";
  const struct {
    const char* name;
    std::string refused;
    std::string loaded;
  } rows[] = {
      {"many four-deep chains", Repeat(chain, 200), Repeat(chain, 10)},
      {"a long list four tables deep", inTables(4, items), inTables(1, items)},
      {"wide spans in many rows",
       "<table>" + Repeat("<tr><td colspan=1000>x</td></tr>", 1000) + "</table>",
       "<table>" + Repeat("<tr><td colspan=2>x</td></tr>", 1000) + "</table>"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(HtmlPage::Load(row.refused), nullptr);
    const std::unique_ptr<HtmlPage> page = HtmlPage::Load(row.loaded);
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->Layout(300), 0);
  }
}

// The style parser throws a standard range error for a cut-off media rule;
// such a page is no page, and the caller goes on.
TEST(HtmlPageTest, PagesTheLibraryThrowsOnAreNoPage) {
  EXPECT_EQ(HtmlPage::Load("<style>@media({"), nullptr);
  for (const char* html : {"<style>@media(", "<p style='x'><style>@media ({", "<style>@media{(}"}) {
    SCOPED_TRACE(html);
    const std::unique_ptr<HtmlPage> page = HtmlPage::Load(html);
    EXPECT_GE(page != nullptr ? page->Layout(100) : 0, 0);
  }
}

// A page given up stops drawing, whichever thread says so: its layout
// and drawing, at a new width or at the old one, come back empty.
TEST(HtmlPageTest, AStoppedPageLaysOutAndDrawsNothing) {
  const std::unique_ptr<HtmlPage> page =
      HtmlPage::Load("<p>first</p><table><tr><td>cell</td></tr></table>");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Render(200, 50, 0).width, 200u);
  std::thread([&page] { page->Stop(); }).join();
  EXPECT_EQ(page->Render(200, 50, 0).width, 0u);
  EXPECT_EQ(page->Layout(300), 0);
  EXPECT_EQ(page->Render(300, 50, 0).width, 0u);
}

}  // namespace htmlrender_test
}  // namespace platform
