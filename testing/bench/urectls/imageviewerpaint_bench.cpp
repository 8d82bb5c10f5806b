// Painting a 4000 × 3000 JPEG through the image viewer's back buffer at fit
// zoom, in a 1024 × 768 viewer (a full paint: the buffer is drawn and copied
// onto the window), beside cairo scaling the same decoded surface onto one
// of the window's size with the nearest-pixel filter, as the viewer samples.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "platform/graphics/image.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sampleunit/sampleunit.h"
#include "sgmms/sgmms.h"
#include "sgutil/sessions/sessionmanager.h"
#include "urectls/imageviewer.h"
#include "ureformats/multimedia/multimediadata.h"

namespace {

// The window has the picture's proportions: 1024 / 4000 and 768 / 3000 are both 0.256. At fit zoom
// the picture therefore covers the whole window, and both benchmarks fill the same number of
// pixels.
constexpr int32_t kWindowWidth = 1024;
constexpr int32_t kWindowHeight = 768;

// One JPEG item stored as a file.
class CFileItemData : public ure::IMultimediaData {
 public:
  uint16_t GetLanguage() override { return 0; }
  void GetItemHeader(uint32_t, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override {
    storageKind = 2;
    majorType = 1;
    minorType = 1;
    thirdType = 0;
    firstText = u"Picture";
    secondText.clear();
    id = 0;
  }
  std::u16string GetItemLocation(uint32_t) override { return {}; }
  // The sizes and reads below all give 0, because the item holds no bytes itself: the picture
  // exists only in the file whose path goes to SetImage.
  uint32_t GetItemDataSize(uint32_t) override { return 0; }
  uint32_t GetItemTaggedDataSize(uint32_t) override { return 0; }
  uint32_t ReadItemData(uint32_t, uint32_t, uint32_t, void*) override { return 0; }
  uint32_t ReadItemTaggedData(uint32_t, uint32_t, uint32_t, void*) override { return 0; }
  uint32_t GetItemCount() override { return 1; }
  // A walk over the items yields index 0 once; GetNextItem then ends it and leaves its output
  // untouched.
  bool GetFirstItem(uint32_t& index) override {
    index = 0;
    return true;
  }
  bool GetNextItem(uint32_t, uint32_t&) override { return false; }
  // Id 0 is the one that GetItemHeader reports, and it maps to index 0. Any other id gives -1.
  int32_t FindItemById(uint32_t id) override { return id == 0 ? 0 : -1; }
};

// The picture, written once: colour ramps under a checkerboard, encoded by
// cjpeg.
const std::string& PicturePath() {
  static const std::string path = [] {
    // The process id in the folder name keeps benchmarks that run at the same time from writing
    // over each other's files.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("sg-imageviewer-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string ppm = (folder / "in.ppm").string();
    const std::string jpg = (folder / "big.jpg").string();
    {
      // The stream lives in its own block so that it is flushed and closed before cjpeg reads the
      // file.
      std::ofstream out(ppm, std::ios::binary);
      out << "P6\n4000 3000\n255\n";
      for (int32_t y = 0; y < 3000; ++y) {
        for (int32_t x = 0; x < 4000; ++x) {
          // Three bytes per pixel: red grows with x from 0 to 254, green with y, and blue switches
          // between 40 and 200 in squares of 40 pixels. The whole file is about 36 MB.
          out.put(char(x * 255 / 4000));
          out.put(char(y * 255 / 3000));
          out.put(char((x / 40 + y / 40) % 2 ? 200 : 40));
        }
      }
    }
    const std::string encode = "cjpeg -quality 90 -outfile '" + jpg + "' '" + ppm + "'";
    // The status is also nonzero when the shell can't find cjpeg, so the benchmark stops here and
    // not later with an empty picture.
    if (std::system(encode.c_str()) != 0) std::abort();
    return jpg;
  }();
  return path;
}

struct SViewerSetup {
  // The multimedia services and the default session come first, then the sample unit and its
  // session, and only then the windows. The viewer has its final size before it is given the
  // picture.
  SViewerSetup() {
    sgutil::CSessionManager& sessions = sgutil::CSessionManager::GetInstance();
    sgutil::CSession* session = sessions.GetSession(u"imageviewer bench");
    if (!sgmms::InitializeMultimediaServices(u"", session)) std::abort();
    sessions.SetDefaultSession(session);
    fenkunit::InstallSampleUnit(unit, fenksystem::kTestSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(fenksystem::kTestSessionName);
    parent.CreateControl(0, platform::kWsPopup | platform::kWsVisible,
                         {0, 0, kWindowWidth, kWindowHeight}, platform::kNoWindow, 0);
    if (!viewer.Create(platform::kWsVisible, parent.GetHandle(), 1)) std::abort();
    platform::MoveWindow(viewer.GetHandle(), 0, 0, kWindowWidth, kWindowHeight, true);
    const std::string& path = PicturePath();
    // Each byte of the path is widened to one UTF-16 unit, so the temporary folder's path has to
    // be plain ASCII.
    viewer.SetImage(std::u16string(path.begin(), path.end()), &data, 0, {}, 1.0f, 0, 0, true, true,
                    true);
    // Without this check a picture that failed to load would go unnoticed, and the loop would time
    // the painting of an empty viewer.
    if (!viewer.HasImage()) std::abort();
  }
  fenkunit::CFENKUnit unit;
  fenk::CFENKSystemSession holder;
  CFileItemData data;
  sgctls::controls::CControl parent;
  urectls::CImageViewer viewer;
};

void BM_ImageViewerPaintAtFit(benchmark::State& state) {
  static SViewerSetup* const setup = new SViewerSetup;
  for (auto _ : state) {
    // The whole window is marked as needing paint, without erasing the background, and
    // UpdateWindow then paints at once. Without the first call there would be nothing left to
    // paint after the first iteration.
    platform::InvalidateRect(setup->viewer.GetHandle(), nullptr, false);
    platform::UpdateWindow(setup->viewer.GetHandle());
  }
  // Shows that the measured paint was at fit, which is 0.256 for these sizes.
  state.counters["zoom"] = setup->viewer.GetZoom();
}
BENCHMARK(BM_ImageViewerPaintAtFit)->Unit(benchmark::kMillisecond);

void BM_CairoScaleToWindow(benchmark::State& state) {
  // Decoded once and kept, since the library may call this function several times while it looks
  // for an iteration count.
  static const platform::Image decoded = [] {
    std::ifstream in(PicturePath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<platform::Image> image =
        platform::DecodeImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    if (!image) std::abort();
    return std::move(*image);
  }();
  // Cairo borrows these pixels and does not copy them, so the image must outlive the surface. The
  // cast only satisfies the signature, as the surface is used just as a source. The stride of
  // width times 4 means rows without padding.
  cairo_surface_t* source = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(decoded.pixels.data())),
      CAIRO_FORMAT_ARGB32, int(decoded.width), int(decoded.height), int(decoded.width * 4));
  cairo_surface_t* target =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWindowWidth, kWindowHeight);
  const double scale =
      std::min(double(kWindowWidth) / decoded.width, double(kWindowHeight) / decoded.height);
  for (auto _ : state) {
    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The scale has to be set before the source: cairo fixes a pattern to the coordinates in force
    // when it is set, so a later scale would leave the picture at full size.
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, source, 0, 0);
    // The filter belongs to the pattern that the line above created, so it is set anew for each
    // context. Cairo's default filter would smooth, which is more work than the viewer does.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Pending drawing is completed before the pixels are looked at, so it counts in this
    // iteration.
    cairo_surface_flush(target);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
  }
  cairo_surface_destroy(target);
  cairo_surface_destroy(source);
}
BENCHMARK(BM_CairoScaleToWindow)->Unit(benchmark::kMillisecond);

}  // namespace
