// Reading packed fields of mixed widths (1 to 32 bits), the way the index
// readers decode a block: fields per second, through the memory stream over
// 100 million fields and through the buffer stream over 10 million.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/bitpackedstream.h"
#include "sgutil/streams/membitpackedstream.h"

namespace {

// The twelve widths add up to 132 bits, 11 per field on average. The streams take their length in
// bits as a uint32_t, so this average limits a run to about 390 million fields; 100 million need
// about 1.1 billion bits.
constexpr uint32_t kWidths[] = {3, 7, 12, 1, 17, 5, 32, 9, 24, 2, 14, 6};
constexpr std::size_t kWidthCount = sizeof kWidths / sizeof kWidths[0];

// Walks the widths in the same cycle as ReadFields, so a stream of this length ends exactly at the
// last field read.
uint64_t BitsOf(std::size_t fields) {
  uint64_t bits = 0;
  for (std::size_t i = 0; i < fields; ++i) bits += kWidths[i % kWidthCount];
  return bits;
}

// Pseudo-random bytes: what the fields hold does not change the work.
std::string MakeBytes(uint64_t bits) {
  // Rounds up to whole bytes: 23 bits become (23 + 7) / 8 = 3 bytes.
  std::string bytes((bits + 7) / 8, '\0');
  // The xorshift steps below would stay at zero forever if they started from zero, so the seed
  // must be non-zero.
  uint32_t state = 2463534242u;
  for (char& c : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    c = static_cast<char>(state);
  }
  return bytes;
}

// Rewinds the stream and restarts the width cycle together, so every pass reads the same fields.
// Adding each value to sum, which the callers hand to DoNotOptimize, keeps the reads from being
// optimised away.
void ReadFields(sgutil::IBitPackedStream& stream, std::size_t fields, uint64_t& sum) {
  stream.Seek(0, sgutil::kSeekFromBegin);
  std::size_t w = 0;
  for (std::size_t i = 0; i < fields; ++i) {
    uint32_t value;
    stream.Read(value, kWidths[w]);
    sum += value;
    if (++w == kWidthCount) w = 0;
  }
}

void BM_MemBitPackedRead(benchmark::State& state) {
  const auto fields = static_cast<std::size_t>(state.range(0));
  const uint64_t bits = BitsOf(fields);
  const std::string bytes = MakeBytes(bits);
  sgutil::CMemBitPackedStream stream(bytes.data(), static_cast<uint32_t>(bits), 0);
  uint64_t sum = 0;
  for (auto _ : state) ReadFields(stream, fields, sum);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fields));
  // This kind of counter is multiplied by the iteration count by the library, so it takes the
  // fields of a single pass, unlike SetItemsProcessed above, which needs the total.
  state.counters["fields/s"] =
      benchmark::Counter(double(fields), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MemBitPackedRead)->Arg(100'000'000)->Unit(benchmark::kMillisecond);

void BM_BufferBitPackedRead(benchmark::State& state) {
  const auto fields = static_cast<std::size_t>(state.range(0));
  const uint64_t bits = BitsOf(fields);
  std::string bytes = MakeBytes(bits);
  sgutil::TBasicStringStreamBuffer<char> buffer(bytes);
  sgutil::CBitPackedStream stream(&buffer, static_cast<uint32_t>(bits), 0);
  uint64_t sum = 0;
  for (auto _ : state) ReadFields(stream, fields, sum);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fields));
  state.counters["fields/s"] =
      benchmark::Counter(double(fields), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BufferBitPackedRead)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
