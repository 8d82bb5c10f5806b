// Filling and copying a 1920 × 1080 surface with the device context's raster
// operations beside pixman doing the same work on the same pixels: a solid
// fill (PATCOPY beside pixman_fill), a copy (SRCCOPY beside pixman_blt) and
// an exclusive or of source and destination (SRCINVERT beside pixman's
// compositing with PIXMAN_OP_XOR, the nearest it has: a Porter-Duff
// operator, which on opaque pixels costs a blend per pixel).

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/devicecontext.h"

namespace rasterops_bench {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr int64_t kBytes = int64_t{kWidth} * kHeight * 4;

void Fill(benchmark::State& state) {
  platform::DeviceContext target(kWidth, kHeight);
  uint32_t color = 0;
  for (auto _ : state) {
    target.FillRect({0, 0, kWidth, kHeight}, {platform::kBsSolid, ++color & 0xFFFFFF, 0});
    benchmark::DoNotOptimize(target.surface.pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(Fill);

void PixmanFill(benchmark::State& state) {
  std::vector<uint32_t> pixels(size_t{kWidth} * kHeight);
  uint32_t color = 0;
  for (auto _ : state) {
    pixman_fill(pixels.data(), kWidth, 32, 0, 0, kWidth, kHeight,
                0xFF000000 | (++color & 0xFFFFFF));
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(PixmanFill);

void Blit(benchmark::State& state, uint32_t rop) {
  platform::DeviceContext source(kWidth, kHeight);
  platform::DeviceContext target(kWidth, kHeight);
  for (size_t i = 0; i < source.surface.pixels.size(); ++i)
    source.surface.pixels[i] = 0xFF000000 | uint32_t(i * 2654435761u);
  for (auto _ : state) {
    target.BitBlt(0, 0, kWidth, kHeight, &source, 0, 0, rop);
    benchmark::DoNotOptimize(target.surface.pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK_CAPTURE(Blit, SrcCopy, platform::kSrcCopy);
BENCHMARK_CAPTURE(Blit, SrcInvert, platform::kSrcInvert);

void PixmanBlt(benchmark::State& state) {
  std::vector<uint32_t> source(size_t{kWidth} * kHeight);
  std::vector<uint32_t> target(source.size());
  for (size_t i = 0; i < source.size(); ++i) source[i] = 0xFF000000 | uint32_t(i * 2654435761u);
  for (auto _ : state) {
    pixman_blt(source.data(), target.data(), kWidth, kWidth, 32, 32, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(PixmanBlt);

void PixmanComposite(benchmark::State& state, pixman_op_t op) {
  std::vector<uint32_t> source(size_t{kWidth} * kHeight);
  std::vector<uint32_t> target(source.size(), 0xFFFFFFFF);
  for (size_t i = 0; i < source.size(); ++i) source[i] = 0xFF000000 | uint32_t(i * 2654435761u);
  pixman_image_t* from =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, source.data(), kWidth * 4);
  pixman_image_t* to =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, target.data(), kWidth * 4);
  for (auto _ : state) {
    pixman_image_composite32(op, from, nullptr, to, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::DoNotOptimize(target.data());
  }
  pixman_image_unref(from);
  pixman_image_unref(to);
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK_CAPTURE(PixmanComposite, Src, PIXMAN_OP_SRC);
BENCHMARK_CAPTURE(PixmanComposite, Xor, PIXMAN_OP_XOR);

}  // namespace rasterops_bench
