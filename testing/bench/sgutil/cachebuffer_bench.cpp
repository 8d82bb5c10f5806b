// Random inserts and deletes on a 64 MiB file through the cache stream
// buffer: arguments are the block size, the page count and the number of
// edits (5,000 against 10,000 shows how the cost grows with the edits). The
// edits are timed alone; BM_CacheEditsAndFlush adds the flush that rewrites
// the file. The file is made afresh (untimed) for every iteration.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/system/utf.h"
#include "sgutil/streams/cachestreambuffer.h"
#include "sgutil/streams/filestreambuffer.h"

namespace {

constexpr uint32_t kFileBytes = 64 << 20;

// The file edited by the benchmarks, removed at exit.
class CBenchFile {
 public:
  CBenchFile() {
    char pattern[] = "/tmp/sgcache-bench-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    m_path = pattern;
    m_bytes.resize(kFileBytes);
    for (uint32_t i = 0; i < kFileBytes; ++i) m_bytes[i] = static_cast<char>(i * 2654435761u >> 24);
  }
  ~CBenchFile() { unlink(m_path.c_str()); }

  // Puts the original 64 MiB back.
  void Reset() const {
    const int fd = open(m_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) std::abort();
    if (write(fd, m_bytes.data(), m_bytes.size()) != static_cast<ssize_t>(m_bytes.size())) {
      std::abort();
    }
    close(fd);
  }
  std::u16string Path() const { return platform::FromUtf8(m_path); }

 private:
  std::string m_path;
  std::vector<char> m_bytes;
};

const CBenchFile& BenchFile() {
  static const CBenchFile file;
  return file;
}

// Half inserts, half deletes, of 1 to 300 bytes at random positions.
void Edit(sgutil::CCacheStreamBuffer& cache, int64_t edits, std::mt19937& random) {
  const std::string bytes(300, 'e');
  for (int64_t i = 0; i < edits; ++i) {
    const uint32_t length = cache.GetLength();
    const uint32_t count = 1 + random() % 300;
    const uint32_t position = random() % (length - count);
    cache.Seek(static_cast<int32_t>(position), sgutil::kSeekFromBegin);
    if (i % 2 == 0) {
      cache.InsertBytes(bytes.data(), count);
    } else {
      cache.DeleteBytes(count);
    }
  }
}

std::unique_ptr<sgutil::CCacheStreamBuffer> OpenCache(const benchmark::State& state) {
  sgutil::TMngPointer<sgutil::IStreamBuffer> file(new sgutil::CFileStreamBuffer(
      BenchFile().Path(), sgutil::kFileStreamRead | sgutil::kFileStreamWrite));
  return std::make_unique<sgutil::CCacheStreamBuffer>(file, static_cast<uint32_t>(state.range(0)),
                                                      static_cast<uint32_t>(state.range(1)));
}

void BM_CacheRandomEdits(benchmark::State& state) {
  std::mt19937 random(1);
  for (auto _ : state) {
    state.PauseTiming();
    BenchFile().Reset();
    auto cache = OpenCache(state);
    state.ResumeTiming();
    Edit(*cache, state.range(2), random);
    state.PauseTiming();
    cache.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(2));
}
BENCHMARK(BM_CacheRandomEdits)
    ->ArgNames({"block", "pages", "edits"})
    ->Args({4096, 2, 5000})
    ->Args({4096, 2, 10000})
    ->Args({4096, 64, 10000})
    ->Args({65536, 16, 10000})
    ->Unit(benchmark::kMillisecond);

void BM_CacheEditsAndFlush(benchmark::State& state) {
  std::mt19937 random(1);
  for (auto _ : state) {
    state.PauseTiming();
    BenchFile().Reset();
    auto cache = OpenCache(state);
    state.ResumeTiming();
    Edit(*cache, state.range(2), random);
    cache->Flush();
    state.PauseTiming();
    cache.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(2));
}
BENCHMARK(BM_CacheEditsAndFlush)
    ->ArgNames({"block", "pages", "edits"})
    ->Args({4096, 2, 10000})
    ->Args({65536, 16, 10000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
