// The King James Version's Psalms opened in a research browser window (the
// stand-in document editor, its content chosen by the input's provider)
// until the window and its children have painted all they show first
// (goal: 200 ms), beside reading the same book through the object model
// alone (the document, its index and its whole text), in the same run. Each
// iteration opens the book anew; the library stays open, as it does in the
// program.
//
// The library is built from the exporter's text (SG_KJV_TEXT, or the
// installed module through mod2imp), Psalms alone, by the sample library's
// builder; the window needs a display (SG_TEST_DISPLAY, as the tests).
// Without either the benchmarks are skipped with a message.

#include <benchmark/benchmark.h>
#include <stdio.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "contentproviderfakes.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "guiwindow/testdisplay.h"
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
#include "ureappframework/browser/researchbrowsereditor.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureformats/internal/languagesymbol.h"

namespace {

using namespace ureappframework;

constexpr uint32_t kPsalms = 19;

// The library's Bible answers for its documents.
class CPsalmsObjects : public content_fakes::CObjects {
 public:
  CPsalmsObjects(const sgutil::TMngPointer<ure::CLibrary>& library,
                 const sgutil::TMngPointer<ure::IBiblePublication>& bible)
      : m_bible(bible) {
    this->library = library.DynamicCast<ure::ILibrary>();
    configuration->collections[1] = library.DynamicCast<ure::IPublicationCollection>();
  }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(
      const ure::CDocumentReference& reference) override {
    return m_bible->GetDocumentIndex(static_cast<uint32_t>(reference.GetDocument()));
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(
      const ure::CDocumentReference& reference) override {
    return m_bible->GetDocument(static_cast<uint32_t>(reference.GetDocument()));
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return m_bible; }

 private:
  sgutil::TMngPointer<ure::IBiblePublication> m_bible;
};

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

// The session, the library and the display, made once for the run.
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
    context.languageSymbol = ure::internal::GetLanguageSymbol(0);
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
    m_objects = sgutil::TMngPointer<CPsalmsObjects>(new CPsalmsObjects(m_library, m_bible));
    m_fonts = sgutil::TMngPointer<fenk::CFontScriptMap>(new fenk::CFontScriptMap());
    fenk::CFontInfo font;
    for (int32_t variant = 0; variant < 4; ++variant) {
      font.SetFontByName(u"DejaVu Sans", variant);
      for (const uint32_t script : {9u, 26u, 7u, 8u}) m_fonts->SetFontInfo(script, variant, font);
    }
  }
  ~CPsalmsSetup() {
    m_objects.Reset();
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
  bool OpenDisplay() {
    if (!m_display.IsNamed()) {
      m_skip = "no display: set SG_TEST_DISPLAY";
      return false;
    }
    if (!m_displayOpen && !m_display.Open()) {
      m_skip = "the display " + m_display.GetName() + " does not open";
      return false;
    }
    m_displayOpen = true;
    return true;
  }

  sgutil::TMngPointer<ure::IBiblePublication> m_bible;
  sgutil::TMngPointer<CPsalmsObjects> m_objects;
  sgutil::TMngPointer<fenk::CFontScriptMap> m_fonts;

 private:
  std::string m_skip;
  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  bool m_codecs = false;
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research;
  sgutil::TMngPointer<ure::CLibrary> m_library;
  testsupport::CTestDisplay m_display;
  bool m_displayOpen = false;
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

// The window made, filled from its provider and painted; closing it is
// not timed.
void BM_PsalmsWindowToFirstPaint(benchmark::State& state) {
  CPsalmsSetup& setup = Setup();
  if (!setup.Skip().empty() || !setup.OpenDisplay()) {
    state.SkipWithError(setup.Skip().c_str());
    return;
  }
  const ure::CDocumentTextReference psalms(0, 0, 1, -1, -1);
  int64_t painted = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    auto editor = std::make_unique<CResearchBrowserEditor>(
        sgutil::TMngPointer<appframework::IEditorInput>(
            new CResearchDocumentReferenceEditorInput(setup.m_objects, psalms)),
        nullptr, setup.m_fonts, CResearchBrowserEditor::SPlacement{40, 40, 720, 480});
    // The window asks to be painted from the start, or what follows
    // measures nothing.
    if (testsupport::HasPaintedAll(editor->GetFrame())) ++painted;
    if (!testsupport::PumpUntil([&] { return testsupport::HasPaintedAll(editor->GetFrame()); })) {
      state.SkipWithError("the window did not paint");
      return;
    }
    platform::SyncDisplay();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    editor.reset();
    testsupport::PumpUntil([] { return true; });
  }
  state.counters["paintedBeforeAnyPaint"] = static_cast<double>(painted);
}
BENCHMARK(BM_PsalmsWindowToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
