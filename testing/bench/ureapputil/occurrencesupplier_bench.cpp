// Counting a word search per item of a library view: RunSearch over views
// of 10,000 and 20,000 items (sections of ten publications and 89 of
// their documents; 1,000 and 2,000 publications; goal: 200 ms beyond the
// evaluation at 20,000), beside the librarian's evaluation of the same
// query alone. The librarian is the test fake with prepared result
// tables, so the yardstick is the cost of handing over the library
// result; every document item asks for its own document result. The ratio
// n to 2n shows whether counting stays linear in the size of the view.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "libraryviewfakes.h"
#include "occurrencefakes.h"
#include "ureapputil/views/libraryviewoccurrencesupplier.h"

namespace {

using ureapputil_occurrencefakes::CSearchViewLibrary;
using ureapputil_viewfakes::CFakeItemInfo;
using ureapputil_viewfakes::CFakeLibraryView;
using ureapputil_viewfakes::CFakeProvider;

constexpr int32_t kItemsPerSection = 100;
constexpr int32_t kPublicationsPerSection = 10;
constexpr uint32_t kDocumentsPerPublication = 9;

struct SOccurrenceView {
  sgutil::TMngPointer<CSearchViewLibrary> library;
  sgutil::TMngPointer<CFakeLibraryView> view;
  sgutil::TMngPointer<CFakeProvider> provider;
};

// A view of `items` items; every publication has three hits in each of
// its first documents.
SOccurrenceView& ViewOf(int32_t items) {
  static std::map<int32_t, SOccurrenceView> views;
  SOccurrenceView& built = views[items];
  if (built.view != nullptr) return built;
  const int32_t sections = items / kItemsPerSection;
  const int32_t publications = sections * kPublicationsPerSection;
  built.library = sgutil::TMngPointer<CSearchViewLibrary>(new CSearchViewLibrary(
      std::vector<ureapputil_viewfakes::SFakeCard>(static_cast<size_t>(publications)), {}));
  built.view = sgutil::TMngPointer<CFakeLibraryView>(new CFakeLibraryView(built.library.Get()));
  built.provider = sgutil::TMngPointer<CFakeProvider>(new CFakeProvider);
  ureapputil_occurrencefakes::CFakeSearchLibrarian& librarian = built.library->librarian;
  for (int32_t s = 0; s < sections; ++s) {
    const int32_t section = built.view->Add(-1, new CFakeItemInfo(0));
    int32_t documents = kItemsPerSection - 1 - kPublicationsPerSection;
    for (int32_t p = 0; p < kPublicationsPerSection; ++p) {
      const int32_t publication = s * kPublicationsPerSection + p;
      built.view->Add(section, new CFakeItemInfo(0, publication));
      librarian.library.emplace_back(publication,
                                     3 * static_cast<int32_t>(kDocumentsPerPublication));
      for (uint32_t d = 0; d < kDocumentsPerPublication; ++d) {
        librarian.publications[publication].emplace_back(static_cast<int32_t>(d), 3);
        librarian.positions[{publication, static_cast<int32_t>(d)}] = {{1, 2}, {5, 6}, {9, 12}};
        if (documents-- > 0) {
          built.view->Add(section,
                          new CFakeItemInfo(0, -1, true,
                                            ure::CDocumentTextReference(static_cast<int32_t>(d),
                                                                        publication, -1, -1)));
        }
      }
      built.provider->publications[static_cast<uint32_t>(publication)] =
          sgutil::TMngPointer<ure::IPublication>(
              new ureapputil_viewfakes::CFakeTOCPublication(kDocumentsPerPublication, {}));
    }
  }
  built.view->Done();
  return built;
}

sgutil::TMngPointer<ure::ISearchStrategy> Strategy() {
  return sgutil::TMngPointer<ure::ISearchStrategy>(new ureapputil_occurrencefakes::CFakeStrategy);
}

sgutil::TMngPointer<ure::IQueryCondition> Query() {
  return sgutil::TMngPointer<ure::IQueryCondition>(new ureapputil_occurrencefakes::CFakeQuery);
}

void BM_RunSearchCountsTheView(benchmark::State& state) {
  SOccurrenceView& view = ViewOf(static_cast<int32_t>(state.range(0)));
  ureapputil::CLibraryViewOccurrenceSupplier supplier(
      view.library.DynamicCast<ure::ILibrary>(), view.view.DynamicCast<ure::ILibraryView>(),
      view.provider.DynamicCast<ure::IPublicationCollectionObjectsProvider>());
  const auto strategy = Strategy();
  const auto query = Query();
  for (auto _ : state) {
    benchmark::DoNotOptimize(supplier.RunSearch(strategy, 3, query, {}));
  }
  state.counters["total"] = supplier.GetTotalOccurrenceCount();
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RunSearchCountsTheView)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The yardstick: the librarian's evaluation of the query over the library.
void BM_LibrarianEvaluationAlone(benchmark::State& state) {
  SOccurrenceView& view = ViewOf(static_cast<int32_t>(state.range(0)));
  ure::CSearchSettings settings;
  settings.resultKind = 2;
  settings.condition = Query();
  ureapputil_occurrencefakes::CFakeStrategy strategy;
  for (auto _ : state) {
    sgutil::TMngPointer<ure::IResultSet> result;
    benchmark::DoNotOptimize(
        view.library->librarian.Evaluate(settings, strategy, settings.condition, result, nullptr));
  }
}
BENCHMARK(BM_LibrarianEvaluationAlone)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
