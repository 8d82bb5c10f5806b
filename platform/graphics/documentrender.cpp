#include "platform/graphics/documentrender.h"

#include "platform/internal/backendmodule.h"
#include "platform/internal/documentbackends.h"

namespace platform {

namespace {

const internal::DocumentBackends* PdfSvgBackends() {
  return internal::LoadBackend<internal::DocumentBackends>(internal::kDocumentsModule,
                                                           internal::kDocumentsEntry);
}

}  // namespace

struct PdfDocument::Data {
  std::unique_ptr<internal::PdfBackend> document;
};

PdfDocument::PdfDocument(std::unique_ptr<Data> data) : m_data(std::move(data)) {}
PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::Load(std::span<const uint8_t> bytes) {
  const internal::DocumentBackends* backends = PdfSvgBackends();
  if (backends == nullptr) return nullptr;
  auto data = std::make_unique<Data>();
  data->document = backends->loadPdf(bytes);
  if (data->document == nullptr) return nullptr;
  return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(data)));
}

int32_t PdfDocument::GetPageCount() const { return m_data->document->GetPageCount(); }

std::map<std::string, int32_t> PdfDocument::GetNamedDestinations() const {
  return m_data->document->GetNamedDestinations();
}

std::optional<Image> PdfDocument::RenderPage(int32_t page, int32_t width, int32_t height) const {
  return m_data->document->RenderPage(page, width, height);
}

std::optional<Image> RenderSvg(std::span<const uint8_t> bytes, int32_t width, int32_t height) {
  const internal::DocumentBackends* backends = PdfSvgBackends();
  if (backends == nullptr) return std::nullopt;
  return backends->renderSvg(bytes, width, height);
}

}  // namespace platform
