// The King James Version's Psalms read through the object model alone: the
// document, its index and its whole text. The same book opened in the
// document editor to its first paint is measured beside the editor
// (testing/bench/researchbrowserplugin/psalmseditor_bench.cpp). The library
// stays open, as it does in the program.
//
// The library is built from the exporter's text (SG_KJV_TEXT, or the
// installed module through mod2imp), Psalms alone, by the sample library's
// builder. Without it the benchmark is skipped with a message.

#include <benchmark/benchmark.h>
#include <stdio.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "samplelibrary/exportedmodulereader.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sampleunit/sampleunit.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/library.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"
#include "ureformats/publication/languagesymbol.h"

namespace {

constexpr uint32_t kPsalms = 19;

std::string PsalmsExport(std::string& why) {
  std::string text;
  if (const char* path = getenv("SG_KJV_TEXT"); path != nullptr && *path != '\0') {
    FILE* in = fopen(path, "rb");
    if (in != nullptr) {
      char block[65536];
      for (size_t n; (n = fread(block, 1, sizeof block, in)) > 0;) text.append(block, n);
      fclose(in);
    }
  } else if (FILE* out = popen("mod2imp engKJV2006eb -s 2>/dev/null", "r")) {
    char block[65536];
    for (size_t n; (n = fread(block, 1, sizeof block, out)) > 0;) text.append(block, n);
    if (pclose(out) != 0) text.clear();
  }
  if (text.empty()) {
    why =
        "no King James text: set SG_KJV_TEXT to the exporter's text or install the module "
        "and mod2imp";
  }
  return text;
}

// The session and the library, made once for the run.
class CPsalmsSetup {
 public:
  CPsalmsSetup() {
    std::string text = PsalmsExport(m_skip);
    if (text.empty()) return;
    fenkunit::InstallSampleUnit(m_unit, fenksystem::kTestSessionName);
    fenk::InitializeFENKSystem();
    m_holder.Open(fenksystem::kTestSessionName);
    m_codecs = sgcodec::InitializeCodecServices(u"", Session());
    m_research = std::make_unique<testenvironment::CResearchDataAccess>(Session());

    std::istringstream in(text);
    samplelibrary::CExportedModuleReader reader(in);
    std::vector<samplelibrary::SVerse> psalms;
    for (samplelibrary::SVerse verse; reader.Next(verse);) {
      if (verse.book == kPsalms) psalms.push_back(verse);
    }
    samplelibrary::CVerseList verses(std::move(psalms));
    samplelibrary::SLibraryContext context;
    context.session = Session();
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
    context.toCodes = [](const std::u16string& codes, uint16_t language) {
      return fenk::ConvertWStringToFENK(Session(), codes, language, 0);
    };
    context.languageSymbol = ure::GetLanguageSymbol(0);
    for (const auto& [name, bytes] :
         samplelibrary::LibraryFiles({{"KJV", "King James Version", &verses}}, context)) {
      m_research->Put("RESEARCH", name, bytes);
    }
    m_library = sgutil::TMngPointer<ure::CLibrary>(new ure::CLibrary(
        Session(), m_research->Folder("RESEARCH") + u"\\Sample", u"Sample", 7, u"", u""));
    m_library->GetBiblePublication(m_bible, 0);
    if (m_bible == nullptr) {
      m_skip = "the library holds no Bible";
      return;
    }
  }
  ~CPsalmsSetup() {
    m_bible.Reset();
    m_library.Reset();
    m_research.reset();
    if (m_codecs) sgcodec::ReleaseCodecServices(Session());
  }

  static sgutil::CSession* Session() {
    return sgutil::CSessionManager::GetInstance().GetSession(fenksystem::kTestSessionName);
  }
  // Why the benchmarks cannot run; empty when they can.
  const std::string& Skip() const { return m_skip; }

  sgutil::TMngPointer<ure::IBiblePublication> m_bible;

 private:
  std::string m_skip;
  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  bool m_codecs = false;
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research;
  sgutil::TMngPointer<ure::CLibrary> m_library;
};

CPsalmsSetup& Setup() {
  static CPsalmsSetup setup;
  return setup;
}

// The book through the object model: its document and index, and every
// code of its text.
void BM_PsalmsThroughObjectModel(benchmark::State& state) {
  CPsalmsSetup& setup = Setup();
  if (!setup.Skip().empty()) {
    state.SkipWithError(setup.Skip().c_str());
    return;
  }
  std::u16string codes;
  for (auto _ : state) {
    const auto document = setup.m_bible->GetDocument(0);
    const auto index = setup.m_bible->GetDocumentIndex(0);
    codes.resize(document->GetTextLength() / 2);
    benchmark::DoNotOptimize(
        document->ReadText(codes.data(), static_cast<uint32_t>(codes.size()), 0));
    benchmark::DoNotOptimize(index.Get());
  }
  state.counters["codes"] = static_cast<double>(codes.size());
}
BENCHMARK(BM_PsalmsThroughObjectModel)->Unit(benchmark::kMillisecond);

}  // namespace
