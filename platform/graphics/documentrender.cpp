/*
 * Opens PDF documents through a loaded backend module and has PDF pages and SVG pictures drawn by
 * a helper process. Load parses the bytes once and keeps both the parsed document, which answers
 * for destinations, and a copy of the bytes. RenderPage sends that copy to the helper, so drawing
 * does not touch the parsed document.
 */
#include "platform/graphics/documentrender.h"

#include "platform/internal/backendmodule.h"
#include "platform/internal/documentbackends.h"
#include "platform/internal/renderprocess.h"

namespace platform {

namespace {

const internal::DocumentBackends* PdfSvgBackends() {
  return internal::LoadBackend<internal::DocumentBackends>(internal::kDocumentsModule,
                                                           internal::kDocumentsEntry);
}

}  // namespace

struct PdfDocument::Data {
  std::unique_ptr<internal::PdfBackend> document;
  // What the helper reads the document from for each page.
  std::vector<uint8_t> bytes;
  // Read once: pages are drawn from any thread.
  int32_t pages = 0;
};

PdfDocument::PdfDocument(std::unique_ptr<Data> data) : m_data(std::move(data)) {}
// Defined here, where Data is complete, because the unique_ptr must be able to delete it.
PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::Load(std::span<const uint8_t> bytes) {
  const internal::DocumentBackends* backends = PdfSvgBackends();
  if (backends == nullptr) return nullptr;
  auto data = std::make_unique<Data>();
  data->document = backends->loadPdf(bytes);
  if (data->document == nullptr) return nullptr;
  // The span belongs to the caller and may end after Load, so later pages need a copy of their
  // own.
  data->bytes.assign(bytes.begin(), bytes.end());
  data->pages = data->document->GetPageCount();
  return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(data)));
}

int32_t PdfDocument::GetPageCount() const { return m_data->pages; }

std::map<std::string, int32_t> PdfDocument::GetNamedDestinations() const {
  return m_data->document->GetNamedDestinations();
}

std::optional<Image> PdfDocument::RenderPage(int32_t page, int32_t width, int32_t height,
                                             std::stop_token stop,
                                             const RenderBudget& budget) const {
  // Pages count from 1: a document of 3 pages takes 1 to 3, and 0 or 4 starts no helper.
  if (page < 1 || page > GetPageCount()) return std::nullopt;
  return internal::RenderInHelper({internal::ERenderKind::kPdf, page, width, height, m_data->bytes},
                                  budget, std::move(stop));
}

std::optional<Image> RenderSvg(std::span<const uint8_t> bytes, int32_t width, int32_t height,
                               std::stop_token stop, const RenderBudget& budget) {
  return internal::RenderInHelper({internal::ERenderKind::kSvg, 1, width, height, bytes}, budget,
                                  std::move(stop));
}

}  // namespace platform
