// The first query of a library opened as the program opens it: the King
// James Version built by the sample library's builder (from SG_KJV_TEXT or
// the installed module's exporter; skipped without either) in a sandboxed
// sample unit, opened through the research configuration and the cached
// research objects, its view taken as the research area takes it. Timed:
// the typed query ("faith love") parsed by the query utility with the
// strategy's parser and counted per item of the view by a new occurrence
// supplier, as the research area runs its first search (goal: 2 ms). With
// the parser made when the library is taken, as the research area makes
// it, beside the same first query that makes the parser itself.

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkunit/fenkunit.h"
#include "samplelibrary/exportedmodulereader.h"
#include "samplelibrary/librarybuilder.h"
#include "sampleunit/sampleunit.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/researchdataaccess.h"
#include "testing/bench/fixediterations.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ure/library/ilibrarian.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ure/views/ilibraryview.h"
#include "ureapputil/caches/cachedresearchobjectsprovider.h"
#include "ureapputil/query/researchqueryparseutility.h"
#include "ureapputil/views/librarycategoryview.h"
#include "ureapputil/views/librarypublicationsview.h"
#include "ureapputil/views/libraryviewoccurrencesupplier.h"
#include "ureformats/publication/languagesymbol.h"
#include "uresearch/booleanstrategy.h"

namespace {

constexpr char16_t kFirstQuerySession[] = u"FirstQueryBench";
// The research area's scope of a search: a paragraph (a verse).
constexpr int32_t kParagraphScope = 3;

std::string KjvText(std::string& why) {
  if (const char* path = getenv("SG_KJV_TEXT"); path != nullptr && *path != '\0') {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (text.str().empty()) why = std::string("SG_KJV_TEXT names no text: ") + path;
    return text.str();
  }
  std::string text;
  if (FILE* out = popen("mod2imp engKJV2006eb -s 2>/dev/null", "r")) {
    char block[65536];
    size_t read = 0;
    while ((read = fread(block, 1, sizeof block, out)) > 0) text.append(block, read);
    if (pclose(out) != 0) text.clear();
  }
  if (text.empty()) {
    why =
        "the King James module (sword-text-kjv) or its exporter (mod2imp) is not installed; "
        "set SG_KJV_TEXT to the exporter's text";
  }
  return text;
}

class CNeverCancelled final : public ure::ISearchCancelledCallback {
 public:
  bool IsCancelled() override { return false; }
};

// The sandboxed unit and the library's files in its research folder, made
// once.
class CKjvResearchFolder {
 public:
  CKjvResearchFolder() {
    const std::string text = KjvText(m_skipReason);
    if (text.empty()) return;
    fenkunit::InstallSampleUnit(m_unit, kFirstQuerySession);
    fenk::InitializeFENKSystem();
    m_holder.Open(kFirstQuerySession);
    sgcodec::InitializeCodecServices(u"", Session());
    m_research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
    std::istringstream in(text);
    samplelibrary::CExportedModuleReader reader(in);
    samplelibrary::SLibraryContext context;
    sgutil::CSession* session = Session();
    context.session = session;
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
    context.toCodes = [session](const std::u16string& codes, uint16_t language) {
      return fenk::ConvertWStringToFENK(session, codes, language, 0);
    };
    context.languageSymbol = ure::GetLanguageSymbol(0);
    for (const auto& [name, bytes] :
         samplelibrary::LibraryFiles({{"KJV", "King James Version", &reader}}, context)) {
      m_research->Put("RESEARCH", name, bytes);
    }
    m_query = fenk::ConvertWStringToFENK(session, u"faith love", 0, 0);
  }

  const std::string& SkipReason() const { return m_skipReason; }
  sgutil::CSession* Session() {
    return sgutil::CSessionManager::GetInstance().GetSession(kFirstQuerySession);
  }
  const fenk::CFENKString& Query() const { return m_query; }

 private:
  std::string m_skipReason;
  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research;
  fenk::CFENKString m_query;
};

CKjvResearchFolder& Folder() {
  static auto* folder = new CKjvResearchFolder;
  return *folder;
}

// The library as the program holds it once it is open: the configuration,
// the cached research objects, the library, its view and the research
// area's strategy.
struct SOpenLibrary {
  explicit SOpenLibrary(sgutil::CSession* session) {
    sgutil::TMngPointer<ure::IResearchConfiguration> configuration(
        new ure::CResearchConfiguration(session, true, false));
    configuration->Open(
        sgutil::TMngPointer<ure::ICollectionIDProvider>(new ure::CCollectionIDProvider()));
    objects.Reset(new ureapputil::CCachedResearchObjectsProvider(configuration, u"bench"));
    library = objects->GetLibrary();
    if (library->GetViewCount() > 0) view = library->GetView(0);
    if (view.Get() == nullptr) {
      if (library->GetGroupCount() > 0) {
        view.Reset(new ureapputil::CLibraryCategoryView(library.Get(), false, false));
      } else {
        view.Reset(new ureapputil::CLibraryPublicationsView(library.Get(), false));
      }
    }
    strategy.Reset(new ure::CBooleanStrategy());
  }

  // The first search as the research area runs it: the query parsed with
  // the strategy's parser, then counted per item of the view.
  bool Search(const fenk::CFENKString& query) {
    CNeverCancelled cancel;
    ure::IConditionClauseParser& parser =
        library->GetLibrarian()->GetConditionClauseParser(*strategy);
    sgutil::TMngPointer<ure::IQueryCondition> parsed;
    int32_t errorStart = -1;
    int32_t errorEnd = -1;
    if (!ureapputil::CResearchQueryParseUtility::ParseQuery(query, parser, cancel, parsed,
                                                            errorStart, errorEnd)) {
      return false;
    }
    ureapputil::CLibraryViewOccurrenceSupplier supplier(
        library, view, objects->GetCollectionObjectsProvider(objects->GetLibraryId()));
    return supplier.RunSearch(strategy, kParagraphScope, parsed,
                              sgutil::TMngPointer<ure::ISearchCancelledCallback>()) &&
           supplier.GetTotalOccurrenceCount() > 0;
  }

  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects;
  sgutil::TMngPointer<ure::ILibrary> library;
  sgutil::TMngPointer<ure::ILibraryView> view;
  sgutil::TMngPointer<ure::ISearchStrategy> strategy;
};

// Each run opens the library anew (untimed); `parserAhead` makes the
// parser then, as the research area does when it takes the library.
void FirstQuery(benchmark::State& state, bool parserAhead) {
  CKjvResearchFolder& folder = Folder();
  if (!folder.SkipReason().empty()) {
    state.SkipWithError(folder.SkipReason().c_str());
    return;
  }
  std::chrono::duration<double, std::milli> total{0};
  bool found = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<SOpenLibrary>(folder.Session());
    if (parserAhead) open->library->GetLibrarian()->GetConditionClauseParser(*open->strategy);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    found = open->Search(folder.Query()) && found;
    total += std::chrono::steady_clock::now() - start;
    state.PauseTiming();
    open.reset();
    state.ResumeTiming();
  }
  if (!found) state.SkipWithError("the query found nothing");
  state.counters["first_ms"] = total.count() / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(FirstQuery, parser_made_when_the_library_opens, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(20));
BENCHMARK_CAPTURE(FirstQuery, parser_made_by_the_first_query, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(20));

}  // namespace
