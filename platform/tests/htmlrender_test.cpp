#include "platform/graphics/htmlrender.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace htmlrender_test
}  // namespace platform
