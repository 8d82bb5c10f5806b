// The research area's search run of "faith AND love" (the query as the bar
// hands it over: word search counted over the library's view, citations,
// references, topics, the group counts) beside the engine alone (the query
// parsed and counted over the library at paragraph scope), on the library
// of the default FENK session: the sample library that scripts/run builds
// (tools/build_sample_library). Without such a session the benchmarks say
// so and skip.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "app/researchareaview/researchareaview.h"
#include "appframework/nativewindow/win32composite.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemsession.h"
#include "platform/system/utf.h"
#include "platform/windows/window.h"
#include "researcharea/researcharea.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/config/uresystem.h"
#include "ure/library/ilibrarian.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/search/iresultset.h"
#include "ureappshare/searchcancelledcallback.h"
#include "ureapputil/caches/cachedresearchobjectsprovider.h"
#include "ureapputil/query/researchqueryparseutility.h"
#include "uresearch/booleanstrategy.h"

namespace {

struct SSampleLibrary {
  SSampleLibrary() {
    try {
      session.OpenDefault();
      sgutil::CSession* handle = session.GetSession();
      if (!ure::InitializeResearchConfigurations(handle)) return;
      const auto configuration = ure::GetResearchConfiguration(
          handle, ure::GetDefaultResearchConfigurationId(handle), true);
      if (configuration.Get() == nullptr) return;
      objects.Reset(new ureapputil::CCachedResearchObjectsProvider(configuration, u"bench"));
      library = objects->GetLibrary();
      if (library.Get() == nullptr) return;
      query = fenk::WStringToFENK(u"faith AND love", library->GetLanguage(), 1);
      // The view's windows take their texts, menus and pictures from the
      // program's resources and its settings from a product.
      researcharea::PrepareResearchArea();
      top = platform::CreateWindowEx(0, u"Static", u"", 0, 0, 0, 400, 600, platform::kNoWindow, 0,
                                     0, nullptr);
      composite.Create(top, sggui::CRect{0, 0, 400, 600}, false, false, platform::kWsChild, 0, 0,
                       false);
      view.SetResearchObjects(objects);
      view.CreatePartControl(&composite);
    } catch (const sgutil::CException& failure) {
      std::fprintf(stderr, "no sample library: %s\n",
                   platform::ToUtf8(failure.GetMessage()).c_str());
      library.Reset();
    }
  }
  fenk::CFENKSystemSession session;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects;
  sgutil::TMngPointer<ure::ILibrary> library;
  fenk::CFENKString query;
  platform::WindowHandle top = platform::kNoWindow;
  appframework::ext::win32::CWin32Composite composite;
  CResearchAreaView view;
};

SSampleLibrary& Sample() {
  static SSampleLibrary* sample = new SSampleLibrary();
  return *sample;
}

void BM_SearchRun(benchmark::State& state) {
  SSampleLibrary& sample = Sample();
  if (sample.library.Get() == nullptr) {
    state.SkipWithError("no sample library in the default session");
    return;
  }
  int32_t count = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sample.view.RunSearch(sample.query, 1));
    for (const SResultGroup& group : sample.view.ResultGroups().GetGroups()) {
      if (group.key == 0) count = group.count;
    }
  }
  state.counters["hits"] = count;
}
BENCHMARK(BM_SearchRun)->Unit(benchmark::kMillisecond);

void BM_EngineAlone(benchmark::State& state) {
  SSampleLibrary& sample = Sample();
  if (sample.library.Get() == nullptr) {
    state.SkipWithError("no sample library in the default session");
    return;
  }
  ure::ILibrarian& librarian = *sample.library->GetLibrarian();
  int32_t total = 0;
  for (auto _ : state) {
    ure::CBooleanStrategy strategy;
    ureappshare::CSearchCancelledCallback cancel;
    sgutil::TMngPointer<ure::IQueryCondition> condition;
    int32_t start = -1, end = -1;
    if (!ureapputil::CResearchQueryParseUtility::ParseQuery(
            sample.query, librarian.GetConditionClauseParser(strategy), cancel, condition, start,
            end)) {
      state.SkipWithError("the query does not parse");
      return;
    }
    ure::CSearchSettings settings;
    settings.resultKind = 2;
    settings.scope = 3;
    settings.condition = condition;
    sgutil::TMngPointer<ure::IResultSet> rows;
    total = 0;
    if (librarian.Evaluate(settings, strategy, condition, rows, nullptr) && rows.Get() != nullptr) {
      for (rows->Rewind(); !rows->IsAtEnd(); rows->Next()) {
        int32_t hits = 0;
        rows->GetField(1, hits);
        total += hits;
      }
    }
  }
  state.counters["hits"] = total;
}
BENCHMARK(BM_EngineAlone)->Unit(benchmark::kMillisecond);

}  // namespace
