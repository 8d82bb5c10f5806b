// The image assistant's hit test over a map of 200 polygons, per pointer
// position and per mouse move (which tests the hot region and then the
// map), beside pixman's point test over the same regions in the same
// order: pixman_region32_contains_point on each until one holds the point.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "urectls/tests/imagemapfuzzing.h"

namespace {

// The picture is exactly the grid of the map: 20 columns of 40 make 800, and 10 rows of 60 make
// 600. Every test point thus falls into some cell.
constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

// Corners of the outer cells can lie left of or above the picture: a centre at 20 with radius 24
// reaches -4. Clamping stores 0, where a bare cast would wrap to 65532.
uint16_t U16(int64_t value) { return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 65535)); }

// 200 hexagons and triangles, 20 columns by 10 rows of 40 × 60 cells,
// each poking a little into its neighbours.
std::string PolygonMap() {
  std::string list;
  // Numbers are written low byte first, and put32 writes its low half first, so the count 200
  // becomes the bytes C8 00 00 00.
  const auto put16 = [&](uint32_t v) { list += char(v & 0xFF), list += char(v >> 8); };
  const auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  put32(200);
  // A fixed seed gives the same polygons on every run, so that timings can be compared.
  std::mt19937 random(200);
  for (int i = 0; i < 200; ++i) {
    // The index runs along the rows: polygon 47 is in column 7 of row 2, with its centre at (300,
    // 150).
    const int32_t cx = (i % 20) * 40 + 20;
    const int32_t cy = (i / 20) * 60 + 30;
    put16(0);  // title
    put16(0);  // tool tip
    list += char(2);
    const int corners = i % 2 == 0 ? 6 : 3;
    // The count is of coordinates, two per corner: 12 for a hexagon and 6 for a triangle.
    put16(uint32_t(corners * 2));
    for (int k = 0; k < corners; ++k) {
      // Each corner is turned by 0 to 0.99 radians. That is less than the 1.047 between the
      // corners of a hexagon, so the corners keep their order around the centre.
      const double angle = 6.2831853 * k / corners + (random() % 100) / 100.0;
      // The radii 24 and 34 exceed half a cell, 20 and 30, so neighbours can overlap by up to 4
      // pixels. A point may then lie in two polygons, and the order of testing decides which one
      // is found.
      put16(U16(cx + std::lround(24 * std::cos(angle))));
      put16(U16(cy + std::lround(34 * std::sin(angle))));
    }
    list += char(0);
    put32(uint32_t(i));
  }
  return list;
}

struct SFixture {
  SFixture() {
    urectls::fuzzing::EnsureImageMapFuzzSession();
    mediawriters::SBmp bmp;
    bmp.width = kWidth;
    bmp.height = kHeight;
    bmp.values.assign(size_t(kWidth) * kHeight, 0x808080);
    data = std::make_unique<CData>(PolygonMap(), mediawriters::WriteBmp(bmp));
    picture.Reset(new urectls::CImageAdornment(data.get(), 0, false, {}, true));
    mapper = std::make_unique<CMapper>(picture);
    assistant = std::make_unique<urectls::CImageAssistant>(mapper.get(), nullptr);
    assistant->SetGraphic(1);
    // The 4,096 points are a power of two, so the benchmarks can wrap their index with the mask
    // 4095.
    std::mt19937 random(5);
    for (int i = 0; i < 4096; ++i)
      points.emplace_back(int32_t(random() % kWidth), int32_t(random() % kHeight));
    // The pixman regions are made from the rectangles of the picture's own link regions, in link
    // order. Both sides thus test the same areas, and index k means the same polygon in both.
    for (int32_t i = 0; i < picture->GetLinkCount(); ++i) {
      const std::optional<platform::Region> region = picture->GetLinkRegion(i);
      std::vector<pixman_box32_t> boxes;
      for (const platform::Rect& r : region->GetRects())
        boxes.push_back({r.left, r.top, r.right, r.bottom});
      pixman_region32_t& target = pixman.emplace_back();
      pixman_region32_init_rects(&target, boxes.data(), int(boxes.size()));
    }
  }
  ~SFixture() {
    for (pixman_region32_t& region : pixman) pixman_region32_fini(&region);
  }

  class CData : public urectls::fuzzing::CImageMapFuzzData {
   public:
    CData(std::string map, std::string media)
        : CImageMapFuzzData(0, std::move(map)), m_media(std::move(media)) {}
    uint32_t GetItemDataSize(uint32_t) override { return uint32_t(m_media.size()); }
    // A read past the end is cut short: with 100 bytes, offset 90 and count 20 it copies 10. An
    // offset at or beyond the end gives 0.
    uint32_t ReadItemData(uint32_t, uint32_t offset, uint32_t count, void* buffer) override {
      if (offset > m_media.size()) return 0;
      const uint32_t n = std::min<uint32_t>(count, uint32_t(m_media.size()) - offset);
      std::copy_n(m_media.data() + offset, n, static_cast<char*>(buffer));
      return n;
    }

   private:
    std::string m_media;
  };
  class CMapper : public urectls::CImageAssistant::IGraphicIDToGraphicMapper {
   public:
    explicit CMapper(sgutil::TMngPointer<urectls::CImageAdornment> picture)
        : m_picture(std::move(picture)) {}
    sgutil::TMngPointer<fenk::IGraphicAdornment> GetGraphic(int32_t) override { return m_picture; }
    // The position is ignored: every question gets the one picture, and both pairs of outputs get
    // 800 and 600.
    sgutil::TMngPointer<urectls::CImageAdornment> GetGraphicAtPosition(int32_t, uint32_t& mx,
                                                                       uint32_t& my, uint32_t& dx,
                                                                       uint32_t& dy) override {
      mx = dx = kWidth;
      my = dy = kHeight;
      return m_picture;
    }

   private:
    sgutil::TMngPointer<urectls::CImageAdornment> m_picture;
  };

  // Each of these four is built on the one before it, partly through raw pointers. Members are
  // destroyed in reverse order, so the assistant goes first and the data last; keep this order.
  std::unique_ptr<CData> data;
  sgutil::TMngPointer<urectls::CImageAdornment> picture;
  std::unique_ptr<CMapper> mapper;
  std::unique_ptr<urectls::CImageAssistant> assistant;
  std::vector<sggui::CPoint> points;
  std::vector<pixman_region32_t> pixman;
};

SFixture& Fixture() {
  static SFixture fixture;
  return fixture;
}

void BM_RegionAt(benchmark::State& state) {
  SFixture& f = Fixture();
  if (f.picture->GetLinkCount() != 200) state.SkipWithError("the map did not load");
  size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    // The mask starts again at the first point after the last one. A negative result counts as a
    // miss in the hit share.
    const int32_t region = f.assistant->RegionAt({0, 0}, f.points[i++ & 4095]);
    hits += region >= 0;
    benchmark::DoNotOptimize(region);
  }
  state.counters["hit_share"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RegionAt);

// Successive points are unrelated, so the region that was hot after one move seldom holds the next
// point, and the map has to be searched as well.
void BM_MouseMove(benchmark::State& state) {
  SFixture& f = Fixture();
  size_t i = 0;
  for (auto _ : state) f.assistant->GraphicMouseMoved(1, {0, 0}, f.points[i++ & 4095]);
}
BENCHMARK(BM_MouseMove);

void BM_PixmanContainsPoint(benchmark::State& state) {
  SFixture& f = Fixture();
  size_t i = 0;
  for (auto _ : state) {
    const sggui::CPoint& p = f.points[i++ & 4095];
    int32_t found = -1;
    // A hit in polygon k costs k + 1 tests, and a miss costs all 200.
    for (size_t k = 0; k < f.pixman.size(); ++k) {
      if (pixman_region32_contains_point(&f.pixman[k], p.x, p.y, nullptr)) {
        found = int32_t(k);
        break;
      }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_PixmanContainsPoint);

}  // namespace
