/*
 * Puts an HTML engine from a backend module, loaded at run time, behind HtmlPage, whose methods
 * forward to the backend's page object in this process. RenderHtmlWithin makes no HtmlPage and
 * hands the text to a helper process instead.
 */
#include "platform/graphics/htmlrender.h"

#include "platform/internal/backendmodule.h"
#include "platform/internal/documentbackends.h"
#include "platform/internal/renderprocess.h"

namespace platform {

struct HtmlPage::Data {
  std::unique_ptr<internal::HtmlBackend> page;
};

HtmlPage::HtmlPage(std::unique_ptr<Data> data) : m_data(std::move(data)) {}
// Defaulted here, where Data is complete: unique_ptr cannot delete the type the header only
// declares.
HtmlPage::~HtmlPage() = default;

std::unique_ptr<HtmlPage> HtmlPage::Load(std::string_view html) {
  const auto* backends = internal::LoadBackend<internal::DocumentBackends>(
      internal::kDocumentsModule, internal::kDocumentsEntry);
  // Callers cannot tell a backend that failed to load from a refused page: both give null.
  if (backends == nullptr) return nullptr;
  auto data = std::make_unique<Data>();
  data->page = backends->loadHtml(html);
  // No HtmlPage exists without a backend page, so the methods below forward unchecked.
  if (data->page == nullptr) return nullptr;
  // std::make_unique cannot reach the private constructor.
  return std::unique_ptr<HtmlPage>(new HtmlPage(std::move(data)));
}

int32_t HtmlPage::Layout(int32_t width) { return m_data->page->Layout(width); }

Image HtmlPage::Render(int32_t width, int32_t height, int32_t top) {
  return m_data->page->Render(width, height, top);
}

std::optional<std::string> HtmlPage::Click(int32_t x, int32_t y) {
  return m_data->page->Click(x, y);
}

void HtmlPage::Stop() { m_data->page->Stop(); }

std::optional<Image> RenderHtmlWithin(std::string_view html, int32_t width, int32_t height,
                                      std::stop_token stop, const RenderBudget& budget) {
  // Views html's characters without copying them.
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(html.data()), html.size());
  return internal::RenderInHelper({internal::ERenderKind::kHtml, 1, width, height, bytes}, budget,
                                  std::move(stop));
}

}  // namespace platform
