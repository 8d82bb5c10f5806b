// The compressed double-array trie beside the system's marisa library on the
// same keys: building a trie of 200,000 keys, and LongestMatch lookups per
// second over texts that start with a key. Each benchmark times both in the
// same run and reports the ratio (marisa's time over the trie's: above 1
// means the trie is faster). BM_BuildCompressed at 100,000 and 200,000 keys
// shows how building grows with n.

#include <benchmark/benchmark.h>
#include <marisa.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "sgutil/doublearray/compresseddoublearray.h"
#include "sgutil/doublearray/memorydoublearrayhelper.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/stream.h"

namespace {

using Clock = std::chrono::steady_clock;

// Word-like keys: letters drawn with a skewed frequency, 2 to 16 long, so
// that they share prefixes the way words of a text table do. Sorted, unique.
std::vector<std::string> MakeKeys(std::size_t count) {
  std::mt19937 random(31337);
  std::set<std::string> keys;
  while (keys.size() < count) {
    std::string key(2 + random() % 15, 'a');
    for (char& c : key) {
      const uint32_t r = random() % 1000;
      c = static_cast<char>('a' + (r * r) / 38462);  // 0 to 25, low letters more often
    }
    keys.insert(key);
  }
  return {keys.begin(), keys.end()};
}

// Texts to look up: a key followed by a few more letters.
std::vector<std::string> MakeQueries(const std::vector<std::string>& keys, std::size_t count) {
  std::mt19937 random(4242);
  std::vector<std::string> queries;
  queries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    queries.push_back(keys[random() % keys.size()] + "qxz"[random() % 3] + "ab");
  }
  return queries;
}

std::string BuildBlock(const std::vector<std::string>& keys) {
  sgutil::CCompressedDoubleArray builder;
  builder.Build(keys);
  std::string block;
  sgutil::TBasicStringStreamBuffer<char> buffer(block);
  sgutil::TStream<char> stream(&buffer);
  builder.WriteBlock(stream);
  return block;
}

void FillKeyset(const std::vector<std::string>& keys, marisa::Keyset& keyset) {
  for (const std::string& key : keys) keyset.push_back(key.data(), key.size());
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_BuildCompressed(benchmark::State& state) {
  const std::vector<std::string> keys = MakeKeys(static_cast<std::size_t>(state.range(0)));
  uint32_t cells = 0;
  for (auto _ : state) {
    sgutil::CCompressedDoubleArray builder;
    builder.Build(keys);
    cells = (builder.GetStoredSize() - 532) / 5;
    benchmark::DoNotOptimize(cells);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
  state.counters["cells/key"] = double(cells) / double(keys.size());
}
BENCHMARK(BM_BuildCompressed)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_BuildBesideMarisa(benchmark::State& state) {
  const std::vector<std::string> keys = MakeKeys(200'000);
  Clock::duration trieTime{};
  Clock::duration marisaTime{};
  for (auto _ : state) {
    const auto start = Clock::now();
    std::string block = BuildBlock(keys);
    const auto middle = Clock::now();
    marisa::Keyset keyset;
    FillKeyset(keys, keyset);
    marisa::Trie trie;
    trie.build(keyset);
    const auto end = Clock::now();
    benchmark::DoNotOptimize(block.data());
    benchmark::DoNotOptimize(trie.size());
    trieTime += middle - start;
    marisaTime += end - middle;
  }
  const double n = double(state.iterations());
  state.counters["trie_ms"] = 1000 * Seconds(trieTime) / n;
  state.counters["marisa_ms"] = 1000 * Seconds(marisaTime) / n;
  state.counters["ratio"] = Seconds(marisaTime) / Seconds(trieTime);
}
BENCHMARK(BM_BuildBesideMarisa)->Unit(benchmark::kMillisecond);

void BM_LongestMatchBesideMarisa(benchmark::State& state) {
  const std::vector<std::string> keys = MakeKeys(200'000);
  const std::vector<std::string> queries = MakeQueries(keys, 100'000);
  const std::string block = BuildBlock(keys);
  const sgutil::CCompressedMemoryDoubleArray trie(block.data(),
                                                  static_cast<uint32_t>(block.size()));
  marisa::Keyset keyset;
  FillKeyset(keys, keyset);
  marisa::Trie marisaTrie;
  marisaTrie.build(keyset);
  marisa::Agent agent;

  Clock::duration trieTime{};
  Clock::duration marisaTime{};
  uint64_t trieSum = 0;
  uint64_t marisaSum = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (const std::string& query : queries) {
      uint32_t value = 0;
      trieSum += trie.LongestMatch(query.data(), static_cast<uint32_t>(query.size()), value);
    }
    const auto middle = Clock::now();
    for (const std::string& query : queries) {
      agent.set_query(query.data(), query.size());
      std::size_t longest = 0;
      while (marisaTrie.common_prefix_search(agent)) longest = agent.key().length();
      marisaSum += longest;
    }
    const auto end = Clock::now();
    trieTime += middle - start;
    marisaTime += end - middle;
  }
  if (trieSum != marisaSum) state.SkipWithError("the tries disagree on the match lengths");
  const double lookups = double(state.iterations()) * double(queries.size());
  state.counters["trie_lookups/s"] = lookups / Seconds(trieTime);
  state.counters["marisa_lookups/s"] = lookups / Seconds(marisaTime);
  state.counters["ratio"] = Seconds(marisaTime) / Seconds(trieTime);
}
BENCHMARK(BM_LongestMatchBesideMarisa)->Unit(benchmark::kMillisecond);

}  // namespace
