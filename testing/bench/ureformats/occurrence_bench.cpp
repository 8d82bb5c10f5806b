// The occurrence decoder over a list of 10 million occurrences: a full walk
// (goal: at most 0.5 s on one core in a release build) and 10,000 seeks to
// random positions, beside the floor of decoding the same positions from a
// plain LEB128 varint array, which keeps the same deltas without any record
// structure.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "librarywriter/decodablelist.h"
#include "librarywriter/occurrencelistencoder.h"
#include "ureformats/occurrences/occurrence.h"

namespace {

constexpr uint32_t kOccurrences = 10'000'000;
constexpr uint32_t kSeeks = 10'000;

void AppendVarint(std::string& out, uint32_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

uint32_t ReadVarint(const uint8_t*& p) {
  uint32_t value = 0;
  for (uint32_t shift = 0;; shift += 7) {
    const uint8_t byte = *p++;
    value |= uint32_t{byte & 0x7Fu} << shift;
    if (byte < 0x80) return value;
  }
}

// The list, the same positions as varints (publication and document deltas,
// the four hierarchical deltas, the two spans, per occurrence), and seek
// targets drawn from the positions.
struct SData {
  std::unique_ptr<librarywriter::CDecodableList> list;
  std::string varints;
  std::vector<ure::COccurrence> targets;
};

const SData& Data() {
  static const SData* const data = [] {
    auto* made = new SData;
    std::mt19937 random(42);
    std::vector<ure::COccurrence> all;
    all.reserve(kOccurrences);
    // Publications of 1 to 400 documents, documents of 1 to 600
    // occurrences: most are out of line, many inline.
    for (uint32_t publication = 0; all.size() < kOccurrences; publication += 1 + random() % 3) {
      const uint32_t documents = 1 + random() % 400;
      for (uint32_t document = 0, d = 0; d < documents && all.size() < kOccurrences; ++d) {
        document += 1 + random() % 4;
        const uint32_t count = 1 + random() % (random() % 4 == 0 ? 600 : 30);
        ure::COccurrence o{publication, document, 0, 0, 0, 0, 1, 0};
        for (uint32_t i = 0; i < count && all.size() < kOccurrences; ++i) {
          const uint32_t r = random() % 16;
          if (r == 0) {
            ++o.section;
            o.paragraph = o.sentence = 0;
            o.word = random() % 8;
          } else if (r < 3) {
            o.paragraph += 1 + random() % 2;
            o.sentence = 0;
            o.word = random() % 8;
          } else if (r < 7) {
            ++o.sentence;
            o.word = random() % 8;
          } else {
            o.word += 1 + random() % 40;
          }
          all.push_back(o);
        }
      }
    }
    librarywriter::COccurrenceListEncoder encoder(librarywriter::DefaultOccurrenceDescriptors());
    made->list = std::make_unique<librarywriter::CDecodableList>(encoder.GetDescriptors(),
                                                                 encoder.Encode(all));
    // Per occurrence: the publication delta and the document delta (both 0
    // within a document; a new publication's document counts from 0), then
    // the hierarchical deltas against counters that restart with each
    // document, and the spans.
    uint32_t publication = 0;
    uint32_t document = 0;
    ure::COccurrence last{};
    for (const ure::COccurrence& o : all) {
      uint32_t publicationDelta = 0;
      uint32_t documentDelta = 0;
      if (o.publication != publication || o.document != document) {
        publicationDelta = o.publication - publication;
        documentDelta = o.document - (publicationDelta != 0 ? 0 : document);
        publication = o.publication;
        document = o.document;
        last = {};
      }
      AppendVarint(made->varints, publicationDelta);
      AppendVarint(made->varints, documentDelta);
      uint32_t deltas[4] = {0, 0, 0, o.word - last.word};
      if (o.section != last.section) {
        deltas[0] = o.section - last.section, deltas[1] = o.paragraph, deltas[2] = o.sentence,
        deltas[3] = o.word;
      } else if (o.paragraph != last.paragraph) {
        deltas[1] = o.paragraph - last.paragraph, deltas[2] = o.sentence, deltas[3] = o.word;
      } else if (o.sentence != last.sentence) {
        deltas[2] = o.sentence - last.sentence, deltas[3] = o.word;
      }
      for (const uint32_t delta : deltas) AppendVarint(made->varints, delta);
      AppendVarint(made->varints, o.span1);
      AppendVarint(made->varints, o.span2);
      last = o;
    }
    for (uint32_t i = 0; i < kSeeks; ++i) made->targets.push_back(all[random() % all.size()]);
    // The positions take 320 MB; only the encoded forms stay.
    std::vector<ure::COccurrence>().swap(all);
    return made;
  }();
  return *data;
}

void BM_OccurrenceWalk(benchmark::State& state) {
  const SData& data = Data();
  for (auto _ : state) {
    auto decoder = data.list->MakeDecoder();
    ure::COccurrence o;
    uint64_t sum = 0;
    uint32_t count = 0;
    for (bool more = decoder->First(o); more; more = decoder->Next(o)) {
      sum += o.word;
      ++count;
    }
    benchmark::DoNotOptimize(sum);
    if (count != kOccurrences) state.SkipWithError("the walk lost occurrences");
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kOccurrences});
  state.counters["list_MB"] = static_cast<double>(data.list->GetList().size()) / 1e6;
}
BENCHMARK(BM_OccurrenceWalk)->Unit(benchmark::kMillisecond);

void BM_VarintWalkFloor(benchmark::State& state) {
  const SData& data = Data();
  for (auto _ : state) {
    const auto* p = reinterpret_cast<const uint8_t*>(data.varints.data());
    const auto* const end = p + data.varints.size();
    ure::COccurrence o{};
    uint64_t sum = 0;
    uint32_t count = 0;
    while (p < end) {
      const uint32_t publicationDelta = ReadVarint(p);
      const uint32_t documentDelta = ReadVarint(p);
      if (publicationDelta != 0) {
        o.publication += publicationDelta;
        o.document = 0;
      }
      if (publicationDelta != 0 || documentDelta != 0) {
        o.document += documentDelta;
        o.section = o.paragraph = o.sentence = o.word = 0;
      }
      const uint32_t s = ReadVarint(p);
      const uint32_t g = ReadVarint(p);
      const uint32_t t = ReadVarint(p);
      const uint32_t w = ReadVarint(p);
      if (s != 0) {
        o.section += s, o.paragraph = g, o.sentence = t, o.word = w;
      } else if (g != 0) {
        o.paragraph += g, o.sentence = t, o.word = w;
      } else if (t != 0) {
        o.sentence += t, o.word = w;
      } else {
        o.word += w;
      }
      o.span1 = ReadVarint(p);
      o.span2 = ReadVarint(p);
      sum += o.word;
      ++count;
    }
    benchmark::DoNotOptimize(sum);
    if (count != kOccurrences) state.SkipWithError("the floor lost occurrences");
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kOccurrences});
  state.counters["varints_MB"] = static_cast<double>(data.varints.size()) / 1e6;
}
BENCHMARK(BM_VarintWalkFloor)->Unit(benchmark::kMillisecond);

// 10,000 seeks to random occurrences on one decoder, so that about half of
// them go backwards and restart a level.
void BM_OccurrenceRandomSeeks(benchmark::State& state) {
  const SData& data = Data();
  auto decoder = data.list->MakeDecoder();
  for (auto _ : state) {
    uint32_t exactHits = 0;
    for (const ure::COccurrence& target : data.targets) {
      bool exact = false;
      ure::COccurrence out;
      decoder->Seek(target, false, exact, out);
      exactHits += exact ? 1 : 0;
    }
    if (exactHits != kSeeks) state.SkipWithError("a seek missed its occurrence");
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kSeeks});
}
BENCHMARK(BM_OccurrenceRandomSeeks)->Unit(benchmark::kMillisecond);

}  // namespace
