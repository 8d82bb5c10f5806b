// Sequential reads of an 8 MiB file (in the page cache) in chunks of the
// given size: through a file stream, and with plain read() on a descriptor
// of the same file. FileStreamReadRatio times both in turn and reports the
// stream's time over read()'s as "ratio".

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system/utf.h"
#include "sgutil/streams/filestream.h"

namespace filestream_bench {

// A multiple of every chunk size used below, so all reads are full: 131,072 reads of 64 bytes,
// 2,048 of 4,096 or 128 of 65,536.
constexpr uint32_t kFileBytes = 8 << 20;

// The file read by every benchmark, made once and removed at exit.
class CBenchFile {
 public:
  CBenchFile() {
    // mkstemp replaces the X characters in place, so this must be a writable array, and the path
    // is copied from it only after the call.
    char pattern[] = "/tmp/sgfilestream-bench-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    m_path = pattern;
    std::vector<char> bytes(kFileBytes);
    // The multiplication comes before the shift and wraps at 32 bits, so each byte is the top byte
    // of the product: 0 for i = 0 and 0x9E for i = 1.
    for (uint32_t i = 0; i < kFileBytes; ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 24);
    // A short write counts as failure too, because the benchmarks report their throughput from the
    // full kFileBytes.
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    close(fd);
  }
  ~CBenchFile() { unlink(m_path.c_str()); }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// The file is created on the first call. Each benchmark makes that call before its timing loop, so
// writing the file is not measured.
const CBenchFile& BenchFile() {
  static const CBenchFile file;
  return file;
}

// Rewinds, then reads until the stream returns 0. The chunk must not be empty, or the first read
// would already look like the end. Returning the total gives the caller a value to pass to
// DoNotOptimize.
uint64_t ReadAllWithStream(sgutil::TFileStream<char>& stream, std::vector<char>& chunk) {
  stream.SeekToBegin();
  uint64_t total = 0;
  while (const uint32_t read = stream.Read(chunk.data(), static_cast<uint32_t>(chunk.size()))) {
    total += read;
  }
  return total;
}

uint64_t ReadAllWithRead(int fd, std::vector<char>& chunk) {
  // The descriptor is left at the end of the file by the previous pass. Without this seek, later
  // passes would read nothing.
  lseek(fd, 0, SEEK_SET);
  uint64_t total = 0;
  ssize_t read = 0;
  while ((read = ::read(fd, chunk.data(), chunk.size())) > 0) total += static_cast<uint64_t>(read);
  return total;
}

void BM_FileStreamRead(benchmark::State& state) {
  sgutil::TFileStream<char> stream(platform::FromUtf8(BenchFile().Path()), sgutil::kFileStreamRead);
  std::vector<char> chunk(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ReadAllWithStream(stream, chunk));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileBytes);
}
BENCHMARK(BM_FileStreamRead)->Arg(64)->Arg(4096)->Arg(65536);

void BM_PosixRead(benchmark::State& state) {
  const int fd = open(BenchFile().Path().c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<char> chunk(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ReadAllWithRead(fd, chunk));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileBytes);
  close(fd);
}
BENCHMARK(BM_PosixRead)->Arg(64)->Arg(4096)->Arg(65536);

// Reads the file both ways within each iteration, so both sides run under much the same
// conditions. The time the library reports covers the two together; the ratio comes from the
// separate clock readings taken here.
void BM_FileStreamReadRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  sgutil::TFileStream<char> stream(platform::FromUtf8(BenchFile().Path()), sgutil::kFileStreamRead);
  const int fd = open(BenchFile().Path().c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<char> chunk(static_cast<std::size_t>(state.range(0)));
  Clock::duration streamTime{};
  Clock::duration readTime{};
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(ReadAllWithStream(stream, chunk));
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(ReadAllWithRead(fd, chunk));
    const auto end = Clock::now();
    streamTime += middle - start;
    readTime += end - middle;
  }
  close(fd);
  // Above 1 the stream is slower: 30 ms against 20 ms gives 1.5. The zero check avoids a division
  // by zero if the clock saw no time pass.
  state.counters["ratio"] = readTime.count() == 0 ? 0.0
                                                  : static_cast<double>(streamTime.count()) /
                                                        static_cast<double>(readTime.count());
}
BENCHMARK(BM_FileStreamReadRatio)->Arg(64)->Arg(4096)->Arg(65536);

}  // namespace filestream_bench
