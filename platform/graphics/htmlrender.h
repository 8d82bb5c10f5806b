#pragma once
// HTML pages laid out and drawn by litehtml on cairo: text in the system's
// sans-serif faces, backgrounds, borders and list markers; pictures are
// left out. A click on a link reports the link's address; the page itself
// follows nothing. Pages come from library data: text that is not HTML
// lays out as text. Any thread; one page object per thread at a time, but
// Stop may come from any thread while another uses the page.

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "platform/graphics/documentrender.h"
#include "platform/graphics/image.h"

namespace platform {

class HtmlPage {
 public:
  // The UTF-8 text of the page; nothing for a page nested too deeply to
  // lay out in reasonable time.
  static std::unique_ptr<HtmlPage> Load(std::string_view html);
  ~HtmlPage();
  HtmlPage(const HtmlPage&) = delete;
  HtmlPage& operator=(const HtmlPage&) = delete;

  // Lays the page out for the width (pixels); its height.
  int32_t Layout(int32_t width);
  // The page from the top offset on, on white; width × height capped as
  // every picture is.
  Image Render(int32_t width, int32_t height, int32_t top);
  // A click at the point of the laid-out page (pixels from its top left):
  // the address of the link clicked, nothing elsewhere.
  std::optional<std::string> Click(int32_t x, int32_t y);
  // Ends a layout or drawing under way on another thread soon, and every
  // later one at once: the page then lays out to height 0 and draws as
  // nothing. For a page that is being given up.
  void Stop();

 private:
  struct Data;
  explicit HtmlPage(std::unique_ptr<Data> data);
  std::unique_ptr<Data> m_data;
};

// The page of the UTF-8 text laid out for the width and drawn from its top,
// width × height, as Load, Layout and Render give it, but by a helper
// process within the budget (documentrender.h): nothing for a page
// refused, over the budget or stopped. The drawing waits for its helper.
std::optional<Image> RenderHtmlWithin(std::string_view html, int32_t width, int32_t height,
                                      std::stop_token stop = {}, const RenderBudget& budget = {});

}  // namespace platform
