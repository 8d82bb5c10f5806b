// Decoding of stored UTF-8 text: markup documents and text files go through
// Utf8ToUtf16 byte by byte, so its cost per byte bounds how fast they load.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "sgutil/text/stringutil.h"
#include "sgutil/text/utfconvert.h"

namespace {

// Text of the given size: plain ASCII, or a mix of one- to four-byte forms.
std::string MakeText(std::size_t size, bool mixed) {
  static const char* const kMixedPieces[] = {"word ", "\xC3\xA9t\xC3\xA9 ", "\xE2\x82\xAC ",
                                             "\xF0\x9F\x98\x80 "};
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) {
    text += mixed ? kMixedPieces[i % 4] : "word ";
  }
  return text;
}

void BM_Utf8ToUtf16(benchmark::State& state) {
  const std::string text = MakeText(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(sgutil::Utf8ToUtf16(std::string_view(text)));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Utf8ToUtf16)->ArgsProduct({{64 << 10, 128 << 10}, {0, 1}});

// A text without mark: shape test, then strict decoding.
void BM_DecodeTextBytesGuessed(benchmark::State& state) {
  const std::string text = MakeText(static_cast<std::size_t>(state.range(0)), true);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (auto _ : state) benchmark::DoNotOptimize(sgutil::DecodeTextBytes(bytes, text.size(), 1252));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeTextBytesGuessed)->Arg(64 << 10)->Arg(128 << 10);

}  // namespace
