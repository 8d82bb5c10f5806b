// Any bytes as a page of the document viewer: loaded, drawn within the
// viewer's budget (held to a second) at a width the first byte picks and,
// as the viewer does with a page drawn so, laid out, drawn and clicked
// here. A page either loads or is refused; nothing it holds may throw past
// the viewer or run for long.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/graphics/htmlrender.h"

// Fontconfig, under the page's fonts, keeps blocks of its process-wide
// configuration that the leak checker cannot see referenced.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t width = 20 + data[0] * 4;
  const std::string_view html(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::unique_ptr<platform::HtmlPage> page = platform::HtmlPage::Load(html);
  if (page == nullptr) return 0;
  const platform::RenderBudget budget{std::chrono::milliseconds(800)};
  const std::optional<platform::Image> drawn =
      platform::RenderHtmlWithin(html, width, 64, {}, budget);
  if (!drawn) return 0;
  if (drawn->width != uint32_t(width) || drawn->height != 64) __builtin_trap();
  const int32_t height = page->Layout(width);
  if (height < 0) __builtin_trap();
  const platform::Image shown = page->Render(width, 64, height / 2);
  if (shown.pixels.size() != size_t(shown.width) * shown.height) __builtin_trap();
  page->Click(width / 2, 10);
  return 0;
}
