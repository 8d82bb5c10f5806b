// A book of the King James Version opened in the accessible browser until
// its first spoken item reaches the voice (goal: 300 ms): the part made,
// its control built in the main window, focused and activated with
// descriptive audio and automatic reading on. Beside it, in the same run,
// the same book shown in the research document editor (the plain research
// document browser) to its first paint. Each iteration opens the book anew
// in a main window that stays; the library stays open, as in the program.
//
// The book is the exporter's Gospel of John (SG_KJV_TEXT, or the installed
// module through mod2imp), built into a library by the sample library's
// builder; the voice is a recording one, so that the synthesizer's own
// time is not measured. The windows need a display (SG_TEST_DISPLAY).
// Without either the benchmarks are skipped with a message.

#include <benchmark/benchmark.h>
#include <stdio.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/tests/preferencefixture.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/display.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "researchaccplugin/browserpart/accessiblebrowserpart.h"
#include "researchaccplugin/researchaccessibilityplugin.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "samplelibrary/exportedmodulereader.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "speechfakes/fakevoice.h"
#include "testenvironment/registrysandbox.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/references/documenttextreference.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/ureappframeworkpreferencekeys.h"
#include "ureapputil/caches/cachedresearchobjectsprovider.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"

namespace {

// Times two ways of showing the same book, each from the making of its object to its first result.
// One shared setup, made on first use, registers the plug-ins, sets the preferences, builds the
// library and opens it, and also keeps the display and the main window. A step that fails leaves
// its reason in the setup, and both benchmarks look there before they ask for the window or an
// input. An iteration then makes its part or editor, gives it site and input, builds and sizes its
// control, and stops the clock before disposing it.
constexpr uint32_t kJohn = 43;

// Looks the session up by the name that m_session is constructed with; the setup calls it only
// after that member exists.
sgutil::CSession* Session() {
  return sgutil::CSessionManager::GetInstance().GetSession(fenksystem::kTestSessionName);
}

// A path in SG_KJV_TEXT takes precedence: if it is set but the file does not open, mod2imp is not
// tried and the result is empty. The reason is written only for an empty result.
std::string KingJamesExport(std::string& why) {
  std::string text;
  if (const char* path = getenv("SG_KJV_TEXT"); path != nullptr && *path != '\0') {
    if (FILE* in = fopen(path, "rb")) {
      char block[65536];
      for (size_t n; (n = fread(block, 1, sizeof block, in)) > 0;) text.append(block, n);
      fclose(in);
    }
  } else if (FILE* out = popen("mod2imp engKJV2006eb -s 2>/dev/null", "r")) {
    char block[65536];
    for (size_t n; (n = fread(block, 1, sizeof block, out)) > 0;) text.append(block, n);
    // A failing exit status discards what was read, so that a partial export is not taken for the
    // whole text.
    if (pclose(out) != 0) text.clear();
  }
  if (text.empty()) why = "no King James text: set SG_KJV_TEXT or install the module and mod2imp";
  return text;
}

// Holds what the two benchmarks share. The constructor returns at the first step that fails,
// leaving the later members empty, so Skip() must be empty before Input() is of use.
class CJohnSetup {
 public:
  CJohnSetup() : m_session(fenksystem::kTestSessionName) {
    appframework::preferencetest::RegisterTestProduct();
    researchbrowserplugin::RegisterResearchBrowserPlugin();
    researchaccplugin::RegisterResearchAccessibilityPlugin();
    for (const char16_t* node : {researchbrowserplugin::kPluginId, researchaccplugin::kPluginId}) {
      appframework::IEclipsePreferences* defaults = appframework::CDefaultScope().GetNode(node);
      // This compares pointers, not text, which works because the entries of the list are the
      // constants themselves.
      ureappframework::preferencekeys::PutFixedDefaults(
          node == researchaccplugin::kPluginId
              ? ureappframework::preferencekeys::ENode::kAccessibility
              : ureappframework::preferencekeys::ENode::kResearchBrowser,
          *defaults);
      // These follow PutFixedDefaults, so they win where both set the same key.
      defaults->Put(u"BrowserTextFont", u"DejaVu Sans");
      defaults->Put(u"ToolTipTextFont", u"DejaVu Sans");
      defaults->PutBoolean(u"ToolbarVisible", true);
    }
    appframework::IEclipsePreferences* accessibility =
        appframework::CInstanceScope().GetNode(researchaccplugin::kPluginId);
    // The benchmark sends no command to read; it expects activation alone to bring speech, which
    // is why automatic reading is switched on before any part is made.
    accessibility->PutBoolean(u"DescriptiveAudio", true);
    accessibility->PutBoolean(u"ReadingAutomaticallyEnabled", true);
    accessibility->PutBoolean(u"SynchAutomatic", false);
    std::string text = KingJamesExport(m_skip);
    if (text.empty()) return;
    ure::internal::UnloadParseKeys();
    // The result is kept so that the destructor releases the codec services only if they were
    // started.
    m_codecs = sgcodec::InitializeCodecServices(u"", Session());
    m_research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
    std::istringstream in(text);
    samplelibrary::CExportedModuleReader reader(in);
    std::vector<samplelibrary::SVerse> john;
    // The reader goes through the whole export, and only verses of book 43, John when Genesis is
    // counted as 1, are kept.
    for (samplelibrary::SVerse verse; reader.Next(verse);) {
      if (verse.book == kJohn) john.push_back(verse);
    }
    // The builder receives the address of this list, so the list has to live until the files are
    // made.
    samplelibrary::CVerseList verses(std::move(john));
    samplelibrary::SLibraryContext context;
    context.session = Session();
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
    context.toCodes = [](const std::u16string& codes, uint16_t language) {
      return fenk::ConvertWStringToFENK(Session(), codes, language, 0);
    };
    context.languageSymbol = ure::GetLanguageSymbol(0);
    // The built files are stored before the configuration is opened below, which has to find the
    // library among them.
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
    // The library was built with a single publication, so the first reference is the King James
    // text.
    const std::vector<ure::CPublicationReference> bibles = m_objects->GetBibleReferences();
    if (bibles.empty()) {
      m_skip = "the library holds no Bible";
      return;
    }
    m_john = ure::CDocumentTextReference(0, bibles.front().GetPublication(),
                                         bibles.front().GetCollection(), -1, -1);
  }
  ~CJohnSetup() {
    // The windows go first, then the objects, the configuration and the data under them, and the
    // codec services last. The resets are explicit because members would otherwise be destroyed
    // only after this body, when the codec services are already released.
    m_host.reset();
    m_objects.Reset();
    m_configuration.Reset();
    m_research.reset();
    if (m_codecs) sgcodec::ReleaseCodecServices(Session());
    ure::internal::UnloadParseKeys();
  }

  const std::string& Skip() const { return m_skip; }
  // Opens the display at the first call that gets this far; later calls find m_displayOpen set and
  // do not open it again. A failure is stored in m_skip, so the next benchmark stops at its check
  // of Skip() without another attempt.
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
  // Makes the main window on the first call, which must follow a successful OpenDisplay. It then
  // stays for both benchmarks, so that its making is in no iteration's time.
  researchbrowserplugin::editorfakes::CEditorHost& Host() {
    if (m_host == nullptr) {
      m_host = std::make_unique<researchbrowserplugin::editorfakes::CEditorHost>();
      auto* statusLine =
          dynamic_cast<appframework::CStatusLineManager*>(m_host->bars->statusLine.Get());
      statusLine->CreateControl(m_host->shell.GetHandle());
      // The status line takes the 30 pixels below the composite's 450. The parts are sized to the
      // same 640 by 450, so they fill the composite exactly.
      platform::MoveWindow(statusLine->GetControl()->GetHandle(), 0, 450, 640, 30, true);
      platform::MoveWindow(m_host->composite.GetHWND(), 0, 0, 640, 450, true);
    }
    return *m_host;
  }
  // Each call makes a new input around the one provider, so whatever the provider has cached
  // carries over from iteration to iteration.
  sgutil::TMngPointer<appframework::IEditorInput> Input() const {
    return sgutil::TMngPointer<appframework::IEditorInput>(
        new ureappframework::CResearchDocumentReferenceEditorInput(m_objects, m_john));
  }

 private:
  // Members are constructed in this order, so the sandbox and the session are in place before the
  // constructor's body registers plug-ins or writes preferences.
  testenvironment::CRegistrySandbox m_sandbox;
  printfixture::CPrintSession m_session;
  // Empty as long as nothing has failed; otherwise the message that the benchmarks report.
  std::string m_skip;
  bool m_codecs = false;
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research;
  sgutil::TMngPointer<ure::IResearchConfiguration> m_configuration;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_objects;
  ure::CDocumentTextReference m_john;
  testsupport::CTestDisplay m_display;
  bool m_displayOpen = false;
  // Null until Host() is first called.
  std::unique_ptr<researchbrowserplugin::editorfakes::CEditorHost> m_host;
};

// The object is made by the first benchmark that runs and is never deleted, so no windows or
// services are torn down among the destructors of other statics at exit.
CJohnSetup& Setup() {
  static CJohnSetup* const setup = new CJohnSetup();
  return *setup;
}

// Made, built, focused and activated until the voice has its first item;
// disposing it is not timed.
void BM_JohnInAccessibleBrowserToFirstSpokenItem(benchmark::State& state) {
  CJohnSetup& setup = Setup();
  // The order matters: the display is tried only if the setup succeeded, and Skip() is read again
  // afterwards because OpenDisplay may have just written the reason.
  if (!setup.Skip().empty() || !setup.OpenDisplay()) {
    state.SkipWithError(setup.Skip().c_str());
    return;
  }
  // Fetched before the loop, so that the first iteration does not pay for the main window.
  researchbrowserplugin::editorfakes::CEditorHost& host = setup.Host();
  for (auto _ : state) {
    // A new engine for each iteration starts with no requests, so speech from the part before
    // cannot count. It is shared with the voice, which lets the benchmark read the requests while
    // the part owns the voice.
    const auto engine = std::make_shared<sgctls::accessibility::testkit::SFakeEngine>();
    const auto begin = std::chrono::steady_clock::now();
    auto part = std::make_unique<researchaccplugin::CAccessibleBrowserPart>(
        [engine] { return std::make_unique<sgctls::accessibility::testkit::CFakeVoice>(engine); });
    part->Init(host.Site(), setup.Input());
    part->CreatePartControl(&host.composite);
    part->Size(sggui::CSize(640, 450));
    part->SetFocus();
    // The part is told that it is itself the one activated, after it has its control, size and
    // focus.
    part->PartActivated(part.get());
    bool spoken = false;
    // No messages are pumped before this look, so the speech has to be requested within the calls
    // above. Requests with empty text do not count as spoken.
    for (const auto& request : engine->requests) spoken = spoken || !request.text.empty();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    if (!spoken) {
      state.SkipWithError("nothing was spoken");
      return;
    }
    part->Dispose();
    part.reset();
    // The condition is true from the start, so this waits for no particular event.
    testsupport::PumpUntil([] { return true; });
  }
}
// With manual time only the span given to SetIterationTime counts, which leaves out the making of
// the engine and the disposal.
BENCHMARK(BM_JohnInAccessibleBrowserToFirstSpokenItem)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The research document editor made, built and painted; disposing it is not
// timed.
void BM_JohnInResearchDocumentEditorToFirstPaint(benchmark::State& state) {
  CJohnSetup& setup = Setup();
  if (!setup.Skip().empty() || !setup.OpenDisplay()) {
    state.SkipWithError(setup.Skip().c_str());
    return;
  }
  researchbrowserplugin::editorfakes::CEditorHost& host = setup.Host();
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    auto editor = std::make_unique<researchbrowserplugin::CResearchDocumentBrowserEditor>();
    editor->Init(host.Site(), setup.Input());
    editor->CreatePartControl(&host.composite);
    editor->Size(sggui::CSize(640, 450));
    // Painting arrives through the message queue, so unlike the speech it needs pumping. The
    // condition looks at the whole main window, not at the editor alone.
    if (!testsupport::PumpUntil(
            [&] { return testsupport::HasPaintedAll(host.shell.GetHandle()); })) {
      state.SkipWithError("the editor did not paint");
      return;
    }
    // The display is synchronized before the clock is read, so this wait is part of the measured
    // time.
    platform::SyncDisplay();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    // The editor is gone before the next iteration builds another in the same composite.
    editor->Dispose();
    editor.reset();
    testsupport::PumpUntil([] { return true; });
  }
}
BENCHMARK(BM_JohnInResearchDocumentEditorToFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
