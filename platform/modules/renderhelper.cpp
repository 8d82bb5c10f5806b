// sgrenderhelper: draws one PDF page, SVG picture or HTML page for the
// program (internal/renderprocess.h has the arguments and the wire format).
// It runs apart from the program so that a document whose drawing the
// libraries cannot cut short costs the program nothing but the wait: it
// holds itself to the budget's processor time and address space, and the
// program ends it when it goes over either.

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/internal/documentbackends.h"
#include "platform/internal/renderprocess.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SG_RENDER_HELPER_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(SG_RENDER_HELPER_SANITIZED)
#define SG_RENDER_HELPER_SANITIZED 1
#endif

namespace {

using platform::internal::ERenderKind;
using platform::internal::SRenderHelperCall;

#ifndef SG_RENDER_HELPER_SANITIZED
// The address space the process takes now: its libraries, stacks and heap.
uint64_t AddressSpaceNow() {
  std::ifstream in("/proc/self/statm");
  uint64_t pages = 0;
  in >> pages;
  return pages * uint64_t(sysconf(_SC_PAGESIZE));
}
#endif

void HoldToBudget(const SRenderHelperCall& call) {
  // Processor time in whole seconds: the program ends the helper at the
  // budget itself, this is for a program that is gone.
  const rlim_t seconds = rlim_t((call.budget.time.count() + 999) / 1000);
  const rlimit cpu{seconds, seconds + 1};
  setrlimit(RLIMIT_CPU, &cpu);
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  // One heap for every thread: each further one reserves 64 MiB of
  // address space that the limit below would count.
  mallopt(M_ARENA_MAX, 1);
#ifndef SG_RENDER_HELPER_SANITIZED
  // A sanitized build reserves terabytes of shadow address space; there
  // the program's watch of the helper's resident memory holds it.
  const rlim_t space = rlim_t(AddressSpaceNow() + platform::internal::RenderMemoryLimit(call));
  const rlimit memory{space, space};
  setrlimit(RLIMIT_AS, &memory);
#endif
}

std::vector<uint8_t> ReadDocument() {
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t step = read(0, chunk, sizeof chunk);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + step);
  }
  return bytes;
}

std::optional<platform::Image> Draw(const SRenderHelperCall& call,
                                    const std::vector<uint8_t>& document) {
  switch (call.kind) {
    case ERenderKind::kPdf: {
      const auto pdf = platform::internal::LoadPopplerDocument(document);
      if (pdf == nullptr) return std::nullopt;
      return pdf->RenderPage(call.page, call.width, call.height);
    }
    case ERenderKind::kSvg:
      return platform::internal::RenderRsvgPicture(document, call.width, call.height);
    case ERenderKind::kHtml: {
      const auto page = platform::internal::LoadLitehtmlPage(
          std::string_view(reinterpret_cast<const char*>(document.data()), document.size()));
      if (page == nullptr) return std::nullopt;
      page->Layout(call.width);
      platform::Image image = page->Render(call.width, call.height, 0);
      if (image.width == 0) return std::nullopt;
      return image;
    }
  }
  return std::nullopt;
}

bool WriteAll(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t step = write(1, bytes, size);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) return false;
    bytes += step;
    size -= size_t(step);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<SRenderHelperCall> call =
      platform::internal::ParseRenderHelperArguments(argc, argv);
  if (!call) {
    std::fprintf(stderr, "%s: this helper is started by the program to draw a document\n", argv[0]);
    return 2;
  }
  HoldToBudget(*call);
  const std::vector<uint8_t> document = ReadDocument();
  std::optional<platform::Image> image;
  try {
    image = Draw(*call, document);
  } catch (...) {
    // Out of memory within the budget.
    image.reset();
  }
  if (!image || image->width == 0 || image->height == 0) _exit(1);
  const uint32_t size[2] = {image->width, image->height};
  const bool sent =
      WriteAll(size, sizeof size) && WriteAll(image->pixels.data(), image->pixels.size() * 4);
  // No clean-up of the libraries: the process ends here.
  _exit(sent ? 0 : 1);
}
