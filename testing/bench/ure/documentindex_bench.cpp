// The document index's position queries over a segment of 4,000 paragraphs
// in 250 blocks: FindParagraph at random positions (goal: under 2 µs per
// query in a release build), beside FindPage over 400 pages and
// GetWordTokenRange of a word in a paragraph's third sentence.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "librarywriter/indexsegment/indexsegmentwriter.h"
#include "ure/tests/indexsegmentfixture.h"

namespace {

using librarywriter::indexsegment::CIndexSegmentWriter;
using librarywriter::indexsegment::CParagraphAreaWriter;
using librarywriter::indexsegment::CParagraphBody;
using librarywriter::indexsegment::SPage;

// Times three lookups against one shared index segment. Document() builds the segment in memory on
// its first call, with paragraphs and pages laid over the same text length, and draws the probe
// positions from that length. Each benchmark fetches it before its timed loop, so the building is
// not measured.
constexpr uint32_t kParagraphs = 4000;

struct SDocument {
  ure::tests::COpenedSegment index;
  std::vector<int32_t> probes;
};

SDocument& Document() {
  static SDocument document = [] {
    // The fixed seed repeats the same lengths and probes on every run. Probes are drawn after the
    // lengths, so a change to the paragraph loop moves them too.
    std::mt19937 random(5);
    CParagraphAreaWriter area;
    uint32_t length = 0;
    for (uint32_t i = 0; i < kParagraphs; ++i) {
      // Even, from 40 to 838 bytes, so the total stays at or below 3,352,000 and the probes fit
      // int32_t.
      const uint32_t bytes = 2 * (20 + static_cast<uint32_t>(random() % 400));
      area.AddParagraph(bytes, CParagraphBody().Plain(12).Lead(3, 20).List({{4, true}, {6, false}}),
                        i + 1);
      length += bytes;
    }
    area.SetNumbers(1, kParagraphs, true);
    area.AddDivision(0, kParagraphs);
    std::vector<SPage> pages;
    // Rounded down to even, with the last page taking the rest: a length of 1,756,600 gives 4391,
    // then 4390, and a last page of 4,990.
    const uint32_t pageLength = (length / 400) & ~1u;
    for (uint32_t g = 0; g < 400; ++g) {
      pages.push_back({g + 1, g * pageLength, g == 399 ? length - g * pageLength : pageLength});
    }
    CIndexSegmentWriter segment;
    segment.AddArea(1, area.Build());
    segment.AddArea(2, librarywriter::indexsegment::WritePages(pages));
    SDocument made{ure::tests::OpenIndexSegment(segment.Build()), {}};
    for (int i = 0; i < 4096; ++i) made.probes.push_back(static_cast<int32_t>(random() % length));
    return made;
  }();
  return document;
}

void BM_FindParagraph(benchmark::State& state) {
  SDocument& document = Document();
  ure::IDocumentIndex::CTextRange paragraph;
  size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the counter only because there are exactly 4096 probes, a power of two;
    // change both together.
    document.index->FindParagraph(paragraph, document.probes[i++ & 4095]);
    benchmark::DoNotOptimize(paragraph);
  }
}
BENCHMARK(BM_FindParagraph);

void BM_FindPage(benchmark::State& state) {
  SDocument& document = Document();
  ure::IDocumentIndex::CTextRange page;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(document.index->FindPage(document.probes[i++ & 4095], page, false));
  }
}
BENCHMARK(BM_FindPage);

void BM_GetWordTokenRange(benchmark::State& state) {
  SDocument& document = Document();
  ure::IDocumentIndex::CWordPosition word;
  word.sentence = 2;
  word.word = 5;
  uint32_t offset = 0;
  uint32_t count = 0;
  uint32_t i = 0;
  for (auto _ : state) {
    word.paragraph = i++ % kParagraphs;
    document.index->GetWordTokenRange(word, offset, count);
    benchmark::DoNotOptimize(offset);
  }
}
BENCHMARK(BM_GetWordTokenRange);

}  // namespace
