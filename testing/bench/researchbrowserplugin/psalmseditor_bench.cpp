// The King James Version's Psalms opened in the research document editor,
// with its tool bar and status line, until the editor's windows have painted
// all they show first (goal: 250 ms), beside the same book opened as the
// program opens a document: through the workbench page's open-editor path
// into the main window of a workbench, to its first paint (goal: 250 ms), in
// the same run. Each iteration opens the book anew in a main window that
// stays; the library stays open, as it does in the program.
//
// The library is built from the exporter's text (SG_KJV_TEXT, or the
// installed module through mod2imp), Psalms alone, by the sample library's
// builder; the windows need a display (SG_TEST_DISPLAY, as the tests).
// Without either the benchmarks are skipped with a message.

#include <benchmark/benchmark.h>
#include <stdio.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/dynamicinstantiator.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/tests/preferencefixture.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "samplelibrary/exportedmodulereader.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/registrysandbox.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/references/documenttextreference.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/tests/workbencheditors.h"
#include "ureapputil/caches/cachedresearchobjectsprovider.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"

namespace {

constexpr uint32_t kPsalms = 19;

sgutil::CSession* Session() {
  return sgutil::CSessionManager::GetInstance().GetSession(fenksystem::kTestSessionName);
}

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
        "no King James text: set SG_KJV_TEXT to the exporter's text or install the module and "
        "mod2imp";
  }
  return text;
}

// The registry, session, library, display and main window, made once for
// the run.
class CPsalmsSetup {
 public:
  CPsalmsSetup() : m_session(fenksystem::kTestSessionName) {
    appframework::preferencetest::RegisterTestProduct();
    appframework::IEclipsePreferences* defaults =
        appframework::CDefaultScope().GetNode(researchbrowserplugin::kPluginId);
    defaults->PutInt(u"RelativeTextSize", 2);
    defaults->PutInt(u"BrowserFontPointSize", 10);
    defaults->PutInt(u"ToolTipFontPointSize", 9);
    defaults->Put(u"BrowserTextFont", u"DejaVu Sans");
    defaults->Put(u"ToolTipTextFont", u"DejaVu Sans");
    defaults->PutBoolean(u"ToolbarVisible", true);
    defaults->PutBoolean(u"ShowImages", true);
    std::string text = PsalmsExport(m_skip);
    if (text.empty()) return;
    ure::internal::UnloadParseKeys();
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
    m_configuration = sgutil::TMngPointer<ure::IResearchConfiguration>(
        new ure::CResearchConfiguration(Session(), true, false));
    if (!m_configuration->Open(
            sgutil::TMngPointer<ure::ICollectionIDProvider>(new ure::CCollectionIDProvider()))) {
      m_skip = "the research configuration does not open";
      return;
    }
    m_objects = sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(
        new ureapputil::CCachedResearchObjectsProvider(m_configuration, u"Bench"));
    const std::vector<ure::CPublicationReference> bibles = m_objects->GetBibleReferences();
    if (bibles.empty()) {
      m_skip = "the library holds no Bible";
      return;
    }
    m_psalms = ure::CDocumentTextReference(0, bibles.front().GetPublication(),
                                           bibles.front().GetCollection(), -1, -1);
  }
  ~CPsalmsSetup() {
    m_workbench.reset();
    m_host.reset();
    m_objects.Reset();
    m_configuration.Reset();
    m_research.reset();
    if (m_codecs) sgcodec::ReleaseCodecServices(Session());
    ure::internal::UnloadParseKeys();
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
  // The main window with its status line, made on first use.
  researchbrowserplugin::editorfakes::CEditorHost& Host() {
    if (m_host == nullptr) {
      m_host = std::make_unique<researchbrowserplugin::editorfakes::CEditorHost>();
      auto* statusLine =
          dynamic_cast<appframework::CStatusLineManager*>(m_host->bars->statusLine.Get());
      statusLine->CreateControl(m_host->shell.GetHandle());
      platform::MoveWindow(statusLine->GetControl()->GetHandle(), 0, 450, 640, 30, true);
      platform::MoveWindow(m_host->composite.GetHWND(), 0, 0, 640, 450, true);
    }
    return *m_host;
  }
  // A workbench with the document editor registered as the program
  // registers it, its main window at the host's size, made on first use.
  appframework::internal::CWorkbenchPage& Page() {
    if (m_workbench == nullptr) {
      auto* parts = appframework::ext::CWorkbenchPartExtensions::GetInstance();
      if (parts->GetName(researchbrowserplugin::kDocumentEditorId).empty()) {
        parts->RegisterPart(researchbrowserplugin::kDocumentEditorId,
                            researchbrowserplugin::kDocumentEditorName,
                            researchbrowserplugin::kPluginId,
                            appframework::ext::CWorkbenchPartExtensions::Instantiator(
                                new appframework::ext::TDynamicInstantiatorImpl<
                                    researchbrowserplugin::CResearchDocumentBrowserEditor,
                                    appframework::IWorkbenchPart>()));
      }
      m_workbench = std::make_unique<ureappframework::workbencheditors::CTestWorkbench>();
      platform::MoveWindow(ureappframework::workbencheditors::ActiveShell()->GetHandle(), 0, 0, 640,
                           480, true);
    }
    return *ureappframework::workbencheditors::ActivePage();
  }
  sgutil::TMngPointer<appframework::IEditorInput> Input() const {
    return sgutil::TMngPointer<appframework::IEditorInput>(
        new ureappframework::CResearchDocumentReferenceEditorInput(m_objects, m_psalms));
  }

 private:
  testenvironment::CRegistrySandbox m_sandbox;
  printfixture::CPrintSession m_session;
  std::string m_skip;
  bool m_codecs = false;
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research;
  sgutil::TMngPointer<ure::IResearchConfiguration> m_configuration;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_objects;
  ure::CDocumentTextReference m_psalms;
  testsupport::CTestDisplay m_display;
  bool m_displayOpen = false;
  std::unique_ptr<researchbrowserplugin::editorfakes::CEditorHost> m_host;
  std::unique_ptr<ureappframework::workbencheditors::CTestWorkbench> m_workbench;
};

CPsalmsSetup& Setup() {
  static CPsalmsSetup* const setup = new CPsalmsSetup();
  return *setup;
}

// The editor made, its part control built in the main window and painted;
// disposing it is not timed.
void BM_PsalmsInDocumentEditorToFirstPaint(benchmark::State& state) {
  CPsalmsSetup& setup = Setup();
  if (!setup.Skip().empty() || !setup.OpenDisplay()) {
    state.SkipWithError(setup.Skip().c_str());
    return;
  }
  researchbrowserplugin::editorfakes::CEditorHost& host = setup.Host();
  int64_t painted = 0;
  double codes = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    auto editor = std::make_unique<researchbrowserplugin::CResearchDocumentBrowserEditor>();
    editor->Init(host.Site(), setup.Input());
    editor->CreatePartControl(&host.composite);
    editor->Size(sggui::CSize(640, 450));
    // The windows ask to be painted from the start, or what follows
    // measures nothing.
    if (testsupport::HasPaintedAll(host.shell.GetHandle())) ++painted;
    if (!testsupport::PumpUntil(
            [&] { return testsupport::HasPaintedAll(host.shell.GetHandle()); })) {
      state.SkipWithError("the editor did not paint");
      return;
    }
    platform::SyncDisplay();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    codes = static_cast<double>(editor->GetContentProvider()->GetDocument()->GetTextLength() / 2);
    editor->Dispose();
    editor.reset();
    testsupport::PumpUntil([] { return true; });
  }
  state.counters["codes"] = codes;
  state.counters["paintedBeforeAnyPaint"] = static_cast<double>(painted);
}
BENCHMARK(BM_PsalmsInDocumentEditorToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// The book opened on the workbench's page, as the program opens a
// document, until the main window has painted all it shows first; closing
// the editor is not timed.
void BM_PsalmsOpenedOnWorkbenchPageToFirstPaint(benchmark::State& state) {
  CPsalmsSetup& setup = Setup();
  if (!setup.Skip().empty() || !setup.OpenDisplay()) {
    state.SkipWithError(setup.Skip().c_str());
    return;
  }
  appframework::internal::CWorkbenchPage& page = setup.Page();
  const platform::WindowHandle mainWindow =
      ureappframework::workbencheditors::ActiveShell()->GetHandle();
  int64_t painted = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const auto editor =
        page.OpenEditor(setup.Input(), researchbrowserplugin::kDocumentEditorId, true);
    if (editor == nullptr) {
      state.SkipWithError("the editor did not open");
      return;
    }
    if (testsupport::HasPaintedAll(mainWindow)) ++painted;
    if (!testsupport::PumpUntil([&] { return testsupport::HasPaintedAll(mainWindow); })) {
      state.SkipWithError("the main window did not paint");
      return;
    }
    platform::SyncDisplay();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    page.CloseAllEditors(false);
    testsupport::PumpUntil([] { return true; });
  }
  state.counters["paintedBeforeAnyPaint"] = static_cast<double>(painted);
}
BENCHMARK(BM_PsalmsOpenedOnWorkbenchPageToFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
