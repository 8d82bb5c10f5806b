// The research document browser's publication-index links over a Bible
// book of 150 chapters: a range asked again (cached), ranges never asked
// before (each a miss), and the base link provider's query of the same
// ranges, in one run. Goals: 2 us cached, 1 ms missed.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "biblebookfixture.h"
#include "ure/collections/ilibrary.h"
#include "ureapputil/text/linkprovider.h"

namespace publication_index_links_bench {
namespace {

using ureappframework::bible_fixture::CBookIndex;
using ureappframework::bible_fixture::CFakeVerseCitations;
using ureappframework::bible_fixture::MakeBook;

struct SBench {
  SBench() : book(MakeBook(150, 30)) {
    document.Reset(printfixture::CTextDocument::FromCodes(book.codes));
    index.Reset(new CBookIndex(book));
    citations->citeAll = true;
    base.Reset(new ureapputil::CLinkProvider({}, document, 0, document->GetTextLength(), index));
    provider = std::make_unique<ureappframework::CPublicationIndexTextLinkProvider>(
        citations, base, index, document, 19);
    // One screen of lines at 60 ranges of 80 bytes, over the whole book.
    const uint32_t length = document->GetTextLength();
    for (uint32_t start = 0; start + 80 < length && ranges.size() < 4000; start += length / 4000) {
      ranges.emplace_back(start, start + 80);
    }
  }
  ureappframework::bible_fixture::SBook book;
  sgutil::TMngPointer<fenk::IDocument> document;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  sgutil::TMngPointer<CFakeVerseCitations> citations{new CFakeVerseCitations()};
  sgutil::TMngPointer<fenk::ITextLinkProvider> base;
  std::unique_ptr<ureappframework::CPublicationIndexTextLinkProvider> provider;
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
};

SBench& Bench() {
  static SBench bench;
  return bench;
}

void BM_PublicationIndexLinksCached(benchmark::State& state) {
  SBench& bench = Bench();
  std::vector<fenk::CTextLink> links;
  const auto range = bench.ranges[bench.ranges.size() / 2];
  bench.provider->GetLinksOverlappingRange(range.first, range.second, links);
  for (auto _ : state) {
    // The provider appends: each query starts from an empty list, as the
    // view's do.
    links.clear();
    bench.provider->GetLinksOverlappingRange(range.first, range.second, links);
    benchmark::DoNotOptimize(links.data());
  }
}
BENCHMARK(BM_PublicationIndexLinksCached);

// 4000 ranges in turn through a cache of 2000: every query is a miss.
void BM_PublicationIndexLinksMissed(benchmark::State& state) {
  SBench& bench = Bench();
  std::vector<fenk::CTextLink> links;
  size_t next = 0;
  for (auto _ : state) {
    const auto range = bench.ranges[next];
    next = (next + 1) % bench.ranges.size();
    links.clear();
    bench.provider->GetLinksOverlappingRange(range.first, range.second, links);
    benchmark::DoNotOptimize(links.data());
  }
}
BENCHMARK(BM_PublicationIndexLinksMissed);

void BM_BaseLinkProvider(benchmark::State& state) {
  SBench& bench = Bench();
  std::vector<fenk::CTextLink> links;
  size_t next = 0;
  for (auto _ : state) {
    const auto range = bench.ranges[next];
    next = (next + 1) % bench.ranges.size();
    links.clear();
    bench.base->GetLinksOverlappingRange(range.first, range.second, links);
    benchmark::DoNotOptimize(links.data());
  }
}
BENCHMARK(BM_BaseLinkProvider);

}  // namespace
}  // namespace publication_index_links_bench
