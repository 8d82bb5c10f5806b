#pragma once
// The calls of the documents module (libsgdocuments.so): PDF pages and SVG
// pictures through poppler and librsvg, HTML pages through litehtml. The
// fronts in documentrender.h and htmlrender.h load it on first use
// (backendmodule.h); their contracts hold for these calls.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/graphics/image.h"

namespace platform::internal {

class PdfBackend {
 public:
  virtual ~PdfBackend() = default;
  virtual int32_t GetPageCount() const = 0;
  virtual std::map<std::string, int32_t> GetNamedDestinations() const = 0;
  virtual std::optional<Image> RenderPage(int32_t page, int32_t width, int32_t height) const = 0;
};

class HtmlBackend {
 public:
  virtual ~HtmlBackend() = default;
  virtual int32_t Layout(int32_t width) = 0;
  virtual Image Render(int32_t width, int32_t height, int32_t top) = 0;
  virtual std::optional<std::string> Click(int32_t x, int32_t y) = 0;
  // Any thread.
  virtual void Stop() = 0;
};

struct DocumentBackends {
  std::unique_ptr<PdfBackend> (*loadPdf)(std::span<const uint8_t> bytes);
  std::optional<Image> (*renderSvg)(std::span<const uint8_t> bytes, int32_t width, int32_t height);
  std::unique_ptr<HtmlBackend> (*loadHtml)(std::string_view html);
};

inline constexpr const char* kDocumentsModule = "libsgdocuments.so";
inline constexpr const char* kDocumentsEntry = "SgDocumentBackends";

// The module's own definitions (modules/).
std::unique_ptr<PdfBackend> LoadPopplerDocument(std::span<const uint8_t> bytes);
std::optional<Image> RenderRsvgPicture(std::span<const uint8_t> bytes, int32_t width,
                                       int32_t height);
std::unique_ptr<HtmlBackend> LoadLitehtmlPage(std::string_view html);

}  // namespace platform::internal
