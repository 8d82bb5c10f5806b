// SHA-1 of a 64 MB file, read in 1 MiB pieces as the file change notifier
// reads files, against `openssl dgst -sha1` on the same file: the counter
// "vs_openssl" is our time over openssl's best of three runs (program start
// included), so below 1 is faster. And the digest over memory alone, and of
// a stream over memory, beside OpenSSL's digest over the same memory.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/stream.h"
#include "sgutil/text/sha1digest.h"

namespace sha1_bench {

constexpr std::size_t kFileBytes = 64u << 20;
constexpr std::size_t kReadBytes = 1u << 20;

using Digest = std::array<uint8_t, sgutil::CSHA1Digest::kDigestSize>;

std::string Hex(const Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

std::vector<char> RandomBytes(std::size_t size) {
  std::mt19937_64 random(64);
  std::vector<char> bytes(size);
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    const uint64_t value = random();
    for (int j = 0; j < 8; ++j) bytes[i + j] = static_cast<char>(value >> (8 * j));
  }
  return bytes;
}

// The test file, written once per run and removed at exit, with openssl's
// time and digest for it.
class CTestFile {
 public:
  CTestFile()
      : m_path(std::filesystem::temp_directory_path() /
               ("sha1_bench_" + std::to_string(std::random_device()()))) {
    const std::vector<char> bytes = RandomBytes(kFileBytes);
    std::ofstream(m_path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    RunOpenssl();
  }
  ~CTestFile() { std::filesystem::remove(m_path); }

  const std::filesystem::path& Path() const { return m_path; }
  // 0 when openssl could not be run.
  double OpensslSeconds() const { return m_opensslSeconds; }
  const std::string& OpensslDigest() const { return m_opensslDigest; }

 private:
  // The best of three runs, so that one slow start of the program does not
  // decide the comparison.
  void RunOpenssl() {
    const std::string command = "openssl dgst -sha1 -r '" + m_path.string() + "' 2>/dev/null";
    for (int run = 0; run < 3; ++run) {
      const auto start = std::chrono::steady_clock::now();
      FILE* pipe = popen(command.c_str(), "r");
      if (pipe == nullptr) return;
      char output[256] = {};
      const std::size_t n = std::fread(output, 1, sizeof output - 1, pipe);
      const int status = pclose(pipe);
      const auto end = std::chrono::steady_clock::now();
      if (status != 0 || n < 40) return;
      m_opensslDigest.assign(output, 40);
      const double seconds = std::chrono::duration<double>(end - start).count();
      if (m_opensslSeconds == 0 || seconds < m_opensslSeconds) m_opensslSeconds = seconds;
    }
  }

  std::filesystem::path m_path;
  double m_opensslSeconds = 0;
  std::string m_opensslDigest;
};

const CTestFile& TestFile() {
  static const CTestFile file;
  return file;
}

Digest DigestFile(const std::filesystem::path& path, std::vector<char>& buffer) {
  sgutil::CSHA1Digest sha1;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file != nullptr) {
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file))
      sha1.Update(buffer.data(), n);
    std::fclose(file);
  }
  Digest digest;
  sha1.Final(digest);
  return digest;
}

void BM_SHA1File(benchmark::State& state) {
  const CTestFile& file = TestFile();
  std::vector<char> buffer(kReadBytes);
  Digest digest{};
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    digest = DigestFile(file.Path(), buffer);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
  if (file.OpensslSeconds() == 0) {
    state.SetLabel("openssl not run");
    return;
  }
  if (Hex(digest) != file.OpensslDigest()) {
    state.SkipWithError("digest differs from openssl's");
    return;
  }
  state.counters["openssl_ms"] = file.OpensslSeconds() * 1000;
  state.counters["vs_openssl"] =
      seconds / static_cast<double>(state.iterations()) / file.OpensslSeconds();
}
BENCHMARK(BM_SHA1File)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SHA1Memory(benchmark::State& state) {
  const std::vector<char> bytes = RandomBytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    sgutil::CSHA1Digest sha1;
    sha1.Update(bytes.data(), bytes.size());
    Digest digest;
    sha1.Final(digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SHA1Memory)->Arg(64)->Arg(4096)->Arg(kFileBytes)->Unit(benchmark::kMicrosecond);

// The yardstick: OpenSSL's SHA-1 over the same bytes.
void BM_OpensslSHA1Memory(benchmark::State& state) {
  const std::vector<char> bytes = RandomBytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    Digest digest;
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha1(), nullptr) != 1) {
      state.SkipWithError("EVP_Digest failed");
      return;
    }
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_OpensslSHA1Memory)->Arg(64)->Arg(4096)->Arg(kFileBytes)->Unit(benchmark::kMicrosecond);

void BM_SHA1DigestStream(benchmark::State& state) {
  const std::vector<char> bytes = RandomBytes(static_cast<std::size_t>(state.range(0)));
  std::string content(bytes.begin(), bytes.end());
  sgutil::TBasicStringStreamBuffer<char> buffer(content);
  sgutil::TStream<char> stream(&buffer);
  sgutil::CSHA1Digest sha1;
  for (auto _ : state) {
    stream.SeekToBegin();
    benchmark::DoNotOptimize(sha1.DigestStream(stream));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
}
BENCHMARK(BM_SHA1DigestStream)->Arg(4096)->Arg(kFileBytes)->Unit(benchmark::kMicrosecond);

}  // namespace sha1_bench
