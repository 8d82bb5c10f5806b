// The research area view's Extract All, printing and Look Up over documents
// shown in its navigation browsers: which kinds an extraction asks for, the
// wizard's choices kept, nothing found told, the progress (wait cursor or
// dialog over a disabled main window), an extraction that outlives the
// browser's document or the view; print, preview and page setup with and
// without an active browser, a preview that prints what it showed after the
// group changed, the selection printed to the PDF file printer; and the
// look-up text and what the chosen targets open.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/researchareaview/researchareaview.h"
#include "app/shell/applicationids.h"
#include "app/shell/printcontextprovider.h"
#include "app/tests/facadefixture.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/separator.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/win32composite.h"
#include "contentproviderfakes.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "guiwindow/testdisplay.h"
#include "pdfcheck/pdfcheck.h"
#include "platform/graphics/printer.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "sgappshare/applicationprinter.h"
#include "surfacecheck/surfacecheck.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureapputil/views/ilocationsupplier.h"

namespace researchareaviewprint_test {
namespace {

using sgutil::TMngPointer;
using Item = ureappframework::CExtractEditorInput::ItemPointer;

// The reading windows' session: a process knows the sessions of the first
// unit it installs only.
constexpr char16_t kSessionName[] = u"ReadingWindowsTest";
constexpr int32_t kReferences = CResearchAreaView::kReferencesGroup;
constexpr int32_t kTopics = CResearchAreaView::kTopicsGroup;

// The first entry is a heading and the other four are verses. Tests search for phrases that stand
// in one paragraph alone, "face of the deep" against "face of the waters" for example, so a
// changed text must keep them distinct. The vector is static, which keeps the returned reference
// valid.
const std::vector<std::u16string>& Verses() {
  static const std::vector<std::u16string> verses{
      u"The First Book of Moses called Genesis",
      u"In the beginning God created the heaven and the earth.",
      u"And the earth was without form and void and darkness was upon the face of the deep.",
      u"And the Spirit of God moved upon the face of the waters.",
      u"And God said Let there be light and there was light."};
  return verses;
}

// Where each paragraph of the document starts, in bytes, and its end.
std::vector<int32_t> Starts(const std::vector<std::u16string>& paragraphs) {
  // Positions count bytes: two for each 16-bit code, plus two for the code that ends a paragraph.
  // The heading of Verses() has 38 characters, so the first verse starts at 2 * 39 = 78; that
  // verse has 54, so the next one starts at 78 + 110 = 188. The result has one entry more than
  // there are paragraphs, the last being the end of the text.
  std::vector<int32_t> starts{0};
  for (const std::u16string& paragraph : paragraphs) {
    starts.push_back(starts.back() + static_cast<int32_t>(2 * (paragraph.size() + 1)));
  }
  return starts;
}

// The text a print model shows, as Unicode.
std::u16string TextOf(fenk::IBrowserModel& model) {
  fenk::IBrowserDocument* document = model.GetBrowserDocument();
  if (document == nullptr) return {};
  // GetTextLength counts bytes while ReadText takes and returns a number of codes, hence the
  // division by two. The second resize drops whatever was not filled, so no zero codes reach the
  // conversion.
  std::u16string codes(document->GetTextLength() / 2, u'\0');
  codes.resize(document->ReadText(codes.data(), static_cast<uint32_t>(codes.size()), 0));
  return fenk::FENKToWString(codes, 0, -1);
}

// The printing service's side: what it was asked, the text of the model
// the job's context gave, and what the preview and page setup answer.
class CRecordingPrinting : public fenkappshare::IFENKDocumentPrinting {
 public:
  // Lives in the test view, not in the service, because a new service may be made for each command
  // while the record has to add up over the whole test. Print, PrintDirect and PrintPreview add
  // one entry to each of the three vectors; PageSetup adds to `calls` alone, so the indexes match
  // only while no page setup was recorded.
  struct SState {
    std::vector<std::string> calls;
    std::vector<std::u16string> printed;
    std::vector<std::pair<int32_t, int32_t>> selections;
    bool answer = false;
    fenkappshare::CPrintPageSetup changedTo;
    // Runs inside the preview before it asks for the context.
    std::function<void()> whilePreviewing;
  };
  explicit CRecordingPrinting(SState& state) : m_state(state) {}

  void Print(IContextProvider& provider, const fenkappshare::CPrintPageSetup& setup,
             const fenkappshare::CPrintTexts&, uint32_t start, uint32_t end) override {
    // The positions arrive unsigned here and signed in PrintPreview; the casts let the three
    // commands share one list of pairs.
    Record("Print", provider, setup, static_cast<int32_t>(start), static_cast<int32_t>(end));
  }
  void PrintDirect(IContextProvider& provider, const fenkappshare::CPrintPageSetup& setup,
                   const fenkappshare::CPrintTexts&, uint32_t start, uint32_t end) override {
    Record("PrintDirect", provider, setup, static_cast<int32_t>(start), static_cast<int32_t>(end));
  }
  bool PageSetup(fenkappshare::CPrintPageSetup& setup, const fenkappshare::CPrintTexts&) override {
    m_state.calls.push_back("PageSetup");
    // The caller's setup is overwritten only for a true answer, which plays a dialog closed with
    // OK; after false it stays as it was passed in.
    if (m_state.answer) setup = m_state.changedTo;
    return m_state.answer;
  }
  bool PrintPreview(int32_t, IContextProvider& provider, const fenkappshare::CPrintPageSetup& setup,
                    const fenkappshare::CPrintTexts&, const sggui::CRect&, uint32_t, int32_t start,
                    int32_t end, int32_t, int32_t, int32_t, int32_t,
                    fenkappshare::CPrintPageSetup& changed) override {
    // Has to run before Record, which asks the provider for its context: this is how a test
    // changes the view between the opening of the preview and the moment the document is fetched.
    if (m_state.whilePreviewing) m_state.whilePreviewing();
    Record("PrintPreview", provider, setup, start, end);
    if (m_state.answer) changed = m_state.changedTo;
    return m_state.answer;
  }

 private:
  void Record(const char* call, IContextProvider& provider,
              const fenkappshare::CPrintPageSetup& setup, int32_t start, int32_t end) {
    m_state.calls.push_back(call);
    TMngPointer<fenk::IBrowserModel> model;
    TMngPointer<fenk::IDocumentStyleInfo> styles;
    TMngPointer<fenk::IFontScriptMap> fonts;
    fenk::CFENKString title;
    double band = 0;
    double size = 0;
    // Calls back into the view's provider as a real print job would. The smart pointers keep the
    // model for the length of this call, and the text is copied out at once, so the record stays
    // readable after the document has gone.
    provider.GetPrintContext(setup, model, styles, fonts, title, band, size);
    // A provider that hands out no model is recorded as "(none)", which keeps `printed` in step
    // with `calls` and cannot be mistaken for an empty document.
    m_state.printed.push_back(model != nullptr ? TextOf(*model) : u"(none)");
    m_state.selections.emplace_back(start, end);
  }

  SState& m_state;
};

// Collects nothing of its own: records the kinds it was asked for, runs
// the steps through the progress, and hands back the items it was given.
struct SExtraction {
  // The order in each array is Bible citations, publication references, questions, footnotes, the
  // same as the parameters of Extract. One array is added for each extraction.
  std::vector<std::array<bool, 4>> kinds;
  std::vector<Item> found;
  bool cancelled = false;
  // Three steps stay below the length at which the progress opens a dialog. Tests that want the
  // dialog raise this above 100; `meanwhile` needs at least two steps to run at all.
  int32_t steps = 3;
  // Runs between the first and the second step (the messages a dialog
  // lets run), with the progress.
  std::function<void(sgctls::IProgressListener&)> meanwhile;
  // The text of the document read after the steps.
  std::vector<std::u16string> read;
};

class CFakeItemProvider : public ureappframework::CExtractDialog::IExtractItemProvider {
 public:
  CFakeItemProvider(SExtraction& extraction, fenk::IDocument& document,
                    sgctls::IProgressListener& progress)
      : m_extraction(extraction), m_document(document), m_progress(progress) {}
  // Goes through the whole protocol of a collection: Begin, a position for each step, End, then
  // the result. When `meanwhile` throws, End and the reading of the document are skipped, so
  // whoever owns the progress must clean up while the exception passes.
  bool Extract(platform::WindowHandle, bool bible, bool references, bool questions, bool footnotes,
               uint16_t&, std::vector<Item>& items) override {
    m_extraction.kinds.push_back({bible, references, questions, footnotes});
    items.clear();
    m_progress.Begin(m_extraction.steps);
    for (int32_t step = 0; step < m_extraction.steps; ++step) {
      m_progress.SetPosition(step);
      if (step == 1 && m_extraction.meanwhile) m_extraction.meanwhile(m_progress);
      // A cancelled progress ends the steps early but does not by itself make the call return
      // false; that is decided by `cancelled` below.
      if (m_progress.IsCancelled()) break;
    }
    m_progress.End();
    // Reads the document after `meanwhile` had its chance to close the browser or the view. The
    // reference held here owns nothing, so this works only if the caller keeps the document alive
    // until Extract returns.
    std::u16string codes(m_document.GetTextLength() / 2, u'\0');
    codes.resize(m_document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()), 0));
    m_extraction.read.push_back(fenk::FENKToWString(codes, 0, -1));
    // On false the list stays empty, as cleared above. A caller that ignored the return value
    // would therefore take a cancelled collection for one that found nothing.
    if (m_extraction.cancelled) return false;
    items = m_extraction.found;
    return true;
  }

 private:
  SExtraction& m_extraction;
  fenk::IDocument& m_document;
  sgctls::IProgressListener& m_progress;
};

// The look-up dialog's answer.
class CFakeLookupDialog : public ureappframework::ILookupDialog {
 public:
  // The owner, title and text are noted before the answer is looked at, so a test can set `ok` to
  // false and still check what the dialog was asked. `chosen` is left untouched in that case.
  bool Show(platform::WindowHandle owner, const TMngPointer<ureapputil::IResearchObjectsProvider>&,
            const std::u16string& title, const std::u16string&, const std::u16string&,
            const std::u16string& text, bool, ureappframework::SLookupSelection& chosen) override {
    owners.push_back(owner);
    titles.push_back(title);
    texts.push_back(text);
    if (!ok) return false;
    chosen = selection;
    return true;
  }
  bool ok = true;
  ureappframework::SLookupSelection selection;
  std::vector<platform::WindowHandle> owners;
  std::vector<std::u16string> titles;
  std::vector<std::u16string> texts;
};

// The research editors' open handler, opening nothing: the inputs it
// would post.
class CRecordingOpenHandler : public ureappframework::CResearchDocumentEditorOpenHandler {
 public:
  // The base class gets placeholder names and no window, since OpenEditor is replaced and opens
  // nothing. The list belongs to the test view, so entries from several handlers gather in one
  // place; a handler must not be used after that view is destroyed.
  explicit CRecordingOpenHandler(std::vector<TMngPointer<appframework::IEditorInput>>& opened)
      : CResearchDocumentEditorOpenHandler(u"editor", u"images", u"html", {}, false,
                                           platform::kNoWindow),
        m_opened(opened) {}
  void OpenEditor(const TMngPointer<appframework::IEditorInput>& input,
                  const std::u16string&) override {
    m_opened.push_back(input);
  }

 private:
  std::vector<TMngPointer<appframework::IEditorInput>>& m_opened;
};

// The real view with its outward steps replaced: printing, collecting items, the wizard, warnings,
// opening editors and the look-up dialog. Each override either records into a public member or
// answers from one, so a test sets the members, runs a command of the view and reads them back.
class CTestView : public CResearchAreaView {
 public:
  // Disposing here lets the view's clean-up still reach the overrides and recorders of this class;
  // once the base destructor runs, virtual calls no longer arrive here and the members are gone. A
  // test may have called Dispose already, so a second call must do no harm.
  ~CTestView() override { Dispose(); }

  CRecordingPrinting::SState printing;
  // Set to false, the view gets its own printing service instead of the recorder. It is read when
  // the service is made, so it has to be set before the command under test.
  bool recordPrinting = true;
  SExtraction extraction;
  bool shift = false;
  int wizards = 0;
  // The wizard's part: by default it is cancelled untouched.
  std::function<intptr_t(ureappframework::CExtractDialog&)> wizard;
  std::vector<std::u16string> warnings;
  std::vector<TMngPointer<appframework::IEditorInput>> posted;
  CFakeLookupDialog lookup;
  std::vector<TMngPointer<appframework::IEditorInput>> opened;

 protected:
  std::unique_ptr<ureapputil::ILocationSupplier> MakeLocationSupplier(ure::ILibrary&) override {
    return std::make_unique<ureapputil::CDummyLocationSupplier>();
  }
  std::unique_ptr<fenkappshare::IFENKDocumentPrinting> MakeDocumentPrinting(
      platform::WindowHandle parent) override {
    if (!recordPrinting) return CResearchAreaView::MakeDocumentPrinting(parent);
    return std::make_unique<CRecordingPrinting>(printing);
  }
  std::unique_ptr<ureappframework::CExtractDialog::IExtractItemProvider> MakeExtractItemProvider(
      ureapputil::IResearchObjectsProvider&, fenk::IDocument& document, ure::IDocumentIndex&,
      uint32_t, uint32_t, sgctls::IProgressListener& progress) override {
    return std::make_unique<CFakeItemProvider>(extraction, document, progress);
  }
  intptr_t RunExtractWizard(ureappframework::CExtractDialog& dialog,
                            platform::WindowHandle) override {
    ++wizards;
    // Without a function the wizard is left by Cancel and no extraction runs. The function gets
    // the real dialog object and can call RunExtraction on it, as the user's choice would.
    return wizard ? wizard(dialog) : sgctls::controls::kIdCancel;
  }
  bool IsShiftHeld() override { return shift; }
  void ShowWarning(const std::u16string& message) override { warnings.push_back(message); }
  void PostOpenEditor(const TMngPointer<appframework::IEditorInput>& input) override {
    posted.push_back(input);
  }
  ureappframework::ILookupDialog& GetLookupDialog() override { return lookup; }
  TMngPointer<ureappframework::IResearchDocumentOpenHandler> MakeResultOpenHandler() override {
    return TMngPointer<ureappframework::IResearchDocumentOpenHandler>(
        new CRecordingOpenHandler(opened));
  }

 public:
  // The open handler the view makes for its results.
  TMngPointer<ureappframework::IResearchDocumentOpenHandler> MakeViewsOwnOpenHandler() {
    // The qualified call goes past the override above, which would return the recording handler.
    return CResearchAreaView::MakeResultOpenHandler();
  }
};

// Puts the view into a composite inside a real top-level window, so tests can watch that window
// being disabled during an extraction and named as the owner of a dialog. Tests fill a browser
// with Show, mark text with Select and then run commands on the view.
class ResearchAreaViewPrint : public apptest::FacadeTest {
 protected:
  ResearchAreaViewPrint() {
    top = platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, 0, 0, 640, 600,
                                   platform::kNoWindow, 0, 0, nullptr);
    composite.Create(top, sggui::CRect{0, 0, 640, 600}, false, false,
                     platform::kWsChild | platform::kWsVisible, 0, 0, false);
    // No library: the view's lists stay empty, its browsers show what the
    // tests give them.
    objects->library = {};
    view = std::make_unique<CTestView>();
    view->SetResearchObjects(objects);
    view->CreatePartControl(&composite);
    view->Size(sggui::CSize(640, 600));
  }
  ~ResearchAreaViewPrint() override {
    // The view goes first, while the windows it was built in still exist; then the child
    // composite, if its window is still there, and last the top window that holds it.
    view.reset();
    if (platform::IsWindow(composite.GetHWND())) platform::DestroyWindow(composite.GetHWND());
    platform::DestroyWindow(top);
  }

  // The paragraphs as a document with an index in the group's browser,
  // which the view then shows.
  void Show(int32_t group, const std::vector<std::u16string>& paragraphs) {
    // Builds a document in memory with an index that carries an id of its own for each group, so
    // two groups shown in one test do not share a document id.
    CNavigationBrowser::SContent content;
    content.document.Reset(new printfixture::CTextDocument(paragraphs));
    content.links = printfixture::NoLinks();
    content.decider = session.Decider(0);
    compositefixtures::SIndexData data;
    data.documentId = 40 + group;
    content.index.Reset(new compositefixtures::CMemoryIndex(data));
    content.researchObjects = objects;
    view->GetNavigationBrowser(group).SetDocument(content, {}, false,
                                                  ure::CDocumentTextReference());
    view->ShowResultGroup(group);
    // An ASSERT leaves only this helper, not the test that called it; the test runs on, with the
    // failure already reported.
    ASSERT_EQ(view->GetActiveBrowser(), &view->GetNavigationBrowser(group));
  }
  void Select(int32_t group, int32_t anchor, int32_t caret) {
    // Both values are byte positions as given by Starts. The caret may lie before the anchor,
    // which makes a selection drawn backwards. A document must have been shown in the group, since
    // the browser's view is used without a check.
    view->GetNavigationBrowser(group).GetView()->SetSelection(anchor, caret, false, false);
  }
  fenk::IBrowserDocument& DocumentOf(int32_t group) {
    // The reference points into the browser's model and does not keep the document alive; after
    // CloseDocument it must not be used. Needs a call of Show for the group first.
    return *view->GetNavigationBrowser(group).GetBrowserModel()->GetBrowserDocument();
  }
  TMngPointer<ure::IDocumentIndex> IndexOf(int32_t group) {
    return view->GetNavigationBrowser(group).GetIndex();
  }
  static Item MakeItem(int32_t kind) {
    // The kind is the one field set. Tests recognise an item by its address or count the items, so
    // the rest does not matter to them.
    Item item(new ureappframework::CExtractEditorInput::ExtractItem());
    item->kind = kind;
    return item;
  }

  printfixture::CPrintSession session{kSessionName};
  TMngPointer<ureappframework::content_fakes::CObjects> objects{
      new ureappframework::content_fakes::CObjects};
  platform::WindowHandle top = platform::kNoWindow;
  appframework::ext::win32::CWin32Composite composite;
  std::unique_ptr<CTestView> view;
};

// --- printing ---

TEST_F(ResearchAreaViewPrint, PrintingNeedsAnActiveBrowserAndPageSetupDoesNot) {
  // The publication list is shown: no browser is in use.
  ASSERT_EQ(view->GetActiveBrowser(), nullptr);
  // With no active browser there is no document to print, so the three commands must return before
  // they reach the printing service, and the context is null rather than empty.
  view->Print();
  view->PrintDirect();
  view->PrintPreview();
  EXPECT_TRUE(view->printing.calls.empty());
  EXPECT_EQ(view->MakePrintContext(), nullptr);

  // Page setup concerns the stored settings and not a document, so it has to reach the service
  // without a browser. The true answer makes the view store what the service handed back.
  view->printing.answer = true;
  view->printing.changedTo.paperSize = 9;
  view->printing.changedTo.columns = 2;
  view->PageSetup();
  EXPECT_EQ(view->printing.calls, std::vector<std::string>{"PageSetup"});
  EXPECT_EQ(ReadPrintPageSettings().paperSize, 9);
  EXPECT_EQ(ReadPrintPageSettings().columns, 2);
  // A page setup left with Cancel stores nothing.
  view->printing.changedTo.paperSize = 11;
  view->printing.answer = false;
  view->PageSetup();
  EXPECT_EQ(ReadPrintPageSettings().paperSize, 9);
}

TEST_F(ResearchAreaViewPrint, EachCommandPrintsTheActiveBrowsersDocumentWithItsSelection) {
  Show(kReferences, Verses());
  const std::vector<int32_t> starts = Starts(Verses());
  // Anchor 356 and caret 78: a selection drawn from the start of the third verse back to the start
  // of the first. The recorded pair must be (356, 78), in that order, so the view passes the ends
  // on without sorting them.
  Select(kReferences, starts[3], starts[1]);
  view->Print();
  view->PrintDirect();
  view->PrintPreview();
  EXPECT_EQ(view->printing.calls,
            (std::vector<std::string>{"Print", "PrintDirect", "PrintPreview"}));
  // The print context carries the whole document, and the selection travels beside it as
  // positions. The name of the call with the same index tells which command failed.
  for (size_t i = 0; i < view->printing.printed.size(); ++i) {
    SCOPED_TRACE(view->printing.calls[i]);
    EXPECT_NE(view->printing.printed[i].find(u"In the beginning"), std::u16string::npos);
    EXPECT_EQ(view->printing.selections[i], std::make_pair(starts[3], starts[1]));
  }
}

TEST_F(ResearchAreaViewPrint, APreviewStoresThePageSetupOnlyWhenItChangedIt) {
  Show(kReferences, Verses());
  fenkappshare::CPrintPageSetup stored;
  stored.paperSize = 9;
  stored.leftMargin = 723;
  stored.columns = 1;
  WritePrintPageSettings(stored);
  // A false answer stands for a preview in which the setup was not changed; the values written
  // above have to survive it.
  view->printing.answer = false;
  view->printing.changedTo.paperSize = 5;
  view->PrintPreview();
  EXPECT_EQ(ReadPrintPageSettings().paperSize, 9);
  EXPECT_EQ(ReadPrintPageSettings().leftMargin, 723);

  view->printing.answer = true;
  // The half shows that margins keep their fraction on the way through the stored settings.
  view->printing.changedTo.leftMargin = 361.5;
  view->PrintPreview();
  EXPECT_EQ(ReadPrintPageSettings().paperSize, 5);
  EXPECT_EQ(ReadPrintPageSettings().leftMargin, 361.5);
}

// The preview asks for the context while it shows; a group switched
// meanwhile must not change what it prints.
TEST_F(ResearchAreaViewPrint, APreviewPrintsTheDocumentItShowedAfterTheGroupChanged) {
  // The order matters: the group shown last is the active one, so the preview starts on the verses
  // while the other group already has a document to switch to.
  Show(kTopics, {u"Topics of another group"});
  Show(kReferences, Verses());
  view->printing.whilePreviewing = [this] { view->ShowResultGroup(kTopics); };
  view->PrintPreview();
  ASSERT_EQ(view->printing.printed.size(), 1u);
  EXPECT_EQ(view->GetCurrentGroup(), kTopics);
  EXPECT_NE(view->printing.printed[0].find(u"In the beginning"), std::u16string::npos);
  EXPECT_EQ(view->printing.printed[0].find(u"another group"), std::u16string::npos);
  // And the document it showed outlives the browser's own copy.
  view->printing.whilePreviewing = [this] { view->GetNavigationBrowser(kTopics).CloseDocument(); };
  // The topics group is current since the first preview, so now its document is printed. The
  // browser lets go of it before the context is asked for, so the context must hold a reference of
  // its own, taken when the preview began.
  view->PrintPreview();
  ASSERT_EQ(view->printing.printed.size(), 2u);
  EXPECT_NE(view->printing.printed[1].find(u"another group"), std::u16string::npos);
}

bool Installed(const char* tool) {
  // The shell's own `command -v` finds a program on the path without running it, and exit status 0
  // means found. Its output is thrown away to keep the test log readable.
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(ResearchAreaViewPrint, PrintDirectWritesTheSelectedVersesToTheFilePrinter) {
  // Uses the real printing service, so a display is opened first; without a named one the test is
  // skipped rather than failed.
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  BrowserStore()->SetValue(u"PrinterTextFont", std::u16string(u"DejaVu Sans"));
  fenkappshare::CPrintPageSetup setup;
  setup.paperSize = 9;
  setup.topMargin = setup.leftMargin = setup.bottomMargin = setup.rightMargin = 723;
  WritePrintPageSettings(setup);
  // The process id in the name keeps test programs running side by side from writing to one file.
  // A leftover is removed first, because an old file would satisfy the check for existence.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("sg-area-print-" + std::to_string(::getpid()) + ".pdf"))
                               .string();
  std::filesystem::remove(path);
  platform::PrinterSettings file;
  file.outputFile = path;
  sgappshare::CApplicationPrinter::SetSettings(file);
  view->recordPrinting = false;
  Show(kReferences, Verses());
  const std::vector<int32_t> starts = Starts(Verses());
  // Three verses, the heading and the last verse left out.
  Select(kReferences, starts[1], starts[4]);
  view->PrintDirect();
  // The printer settings are shared by the whole process. They are reset before the first ASSERT
  // after printing, since a failure there would leave the test and later tests would go on
  // printing to this file.
  sgappshare::CApplicationPrinter::SetSettings({});
  ASSERT_TRUE(std::filesystem::exists(path));
  // Without the tool the test still proves that a file was written, but not what it contains.
  if (Installed("pdftotext")) {
    std::string text = pdfcheck::Text(path);
    // A verse may be broken into lines anywhere on the page; with the breaks turned into spaces a
    // phrase is found wherever the line ended.
    for (char& c : text) {
      if (c == '\n') c = ' ';
    }
    EXPECT_NE(text.find("In the beginning God created"), std::string::npos) << text;
    EXPECT_NE(text.find("face of the deep"), std::string::npos) << text;
    EXPECT_NE(text.find("face of the waters"), std::string::npos) << text;
    EXPECT_EQ(text.find("Let there be light"), std::string::npos) << text;
  }
  std::filesystem::remove(path);
}

// --- Extract All ---

TEST_F(ResearchAreaViewPrint, TheRangeAndShiftChooseTheKindsAndOnlyASelectionShowsTheWizard) {
  // The stored kinds alternate between off and on, so a row that uses them gives {false, true,
  // false, true}. Neither "everything" nor a mix-up of two neighbouring kinds could pass for that.
  FacadeTest::facade.SetExtractBibleCitation(false);
  FacadeTest::facade.SetExtractPubReference(true);
  FacadeTest::facade.SetExtractQuestion(false);
  FacadeTest::facade.SetExtractFootnote(true);
  FacadeTest::facade.SetExtractShowParagraphNumber(true);
  Show(kReferences, Verses());
  view->extraction.found = {MakeItem(1)};
  struct SRow {
    // The range as ExtractAll receives it. Equal ends mean a caret without a selection; the row 40
    // to 10 has its end before its start and must still count as a selection.
    int32_t start, end;
    bool shift;
    std::array<bool, 4> kinds;
    int wizards;
    bool grouped;
  };
  const std::vector<SRow> rows = {
      // The caret alone: every kind, never the wizard, without numbers.
      {20, 20, false, {true, true, true, true}, 0, false},
      {20, 20, true, {true, true, true, true}, 0, false},
      // A selection with Shift: the stored kinds and numbers.
      {40, 10, true, {false, true, false, true}, 0, true},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.start) + (row.shift ? " shift" : ""));
    // The recorders add up over the life of the view, so each row starts from empty ones;
    // otherwise the checks for exactly one entry would fail from the second row on.
    view->extraction.kinds.clear();
    view->posted.clear();
    view->wizards = 0;
    view->shift = row.shift;
    view->ExtractAll(DocumentOf(kReferences), IndexOf(kReferences), row.start, row.end);
    ASSERT_EQ(view->extraction.kinds.size(), 1u);
    EXPECT_EQ(view->extraction.kinds[0], row.kinds);
    EXPECT_EQ(view->wizards, row.wizards);
    ASSERT_EQ(view->posted.size(), 1u);
    auto* input = dynamic_cast<ureappframework::CExtractEditorInput*>(view->posted[0].Get());
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(input->GetItems().size(), 1u);
    // The addresses are compared: the editor input must carry the very item the collection
    // returned.
    EXPECT_EQ(input->GetItems()[0].Get(), view->extraction.found[0].Get());
    // Whether the input is grouped follows the paragraph number setting, which is stored as true.
    // The caret rows expect false all the same, so that setting counts for a selection only.
    EXPECT_EQ(input->IsGrouped(), row.grouped);
  }
  EXPECT_TRUE(view->warnings.empty());
}

TEST_F(ResearchAreaViewPrint, TheWizardsChoicesAreKeptWhetherItFinishesOrIsCancelled) {
  FacadeTest::facade.SetExtractBibleCitation(true);
  FacadeTest::facade.SetExtractPubReference(false);
  FacadeTest::facade.SetExtractShowParagraphNumber(false);
  Show(kReferences, Verses());
  view->extraction.found = {MakeItem(1), MakeItem(2)};
  ureappframework::CExtractDialog::SOptions seen;
  // Bible citations, publication references and paragraph numbers are the opposite of what was
  // stored above, so a choice that was not kept shows up in the checks.
  ureappframework::CExtractDialog::SOptions chosen;
  chosen.bibleCitations = false;
  chosen.publicationReferences = true;
  chosen.questions = true;
  chosen.footnotes = false;
  chosen.showParagraphNumbers = true;
  // The wizard function captures this by reference; setting it to kIdFinish further down changes
  // how the same function ends on the second run.
  intptr_t answer = sgctls::controls::kIdCancel;
  view->wizard = [&](ureappframework::CExtractDialog& dialog) {
    seen = dialog.GetOptions();
    // The extraction runs before the wizard is left, also when it is then cancelled. Items are
    // found in both runs, so what is opened depends on the closing answer alone.
    dialog.RunExtraction(chosen);
    return answer;
  };
  view->ExtractAll(DocumentOf(kReferences), IndexOf(kReferences), 10, 60);
  EXPECT_EQ(view->wizards, 1);
  EXPECT_TRUE(seen.bibleCitations);
  EXPECT_FALSE(seen.publicationReferences);
  // Cancelled: nothing opens, nothing is told, the choices are kept.
  EXPECT_TRUE(view->posted.empty());
  EXPECT_TRUE(view->warnings.empty());
  EXPECT_FALSE(FacadeTest::facade.GetExtractBibleCitation());
  EXPECT_TRUE(FacadeTest::facade.GetExtractPubReference());
  EXPECT_TRUE(FacadeTest::facade.GetExtractQuestion());
  EXPECT_TRUE(FacadeTest::facade.GetExtractShowParagraphNumber());

  answer = ureappframework::CExtractDialog::kIdFinish;
  view->ExtractAll(DocumentOf(kReferences), IndexOf(kReferences), 10, 60);
  ASSERT_EQ(view->posted.size(), 1u);
  auto* input = dynamic_cast<ureappframework::CExtractEditorInput*>(view->posted[0].Get());
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetItems().size(), 2u);
  // Grouped because the wizard chose paragraph numbers; the value stored at the start of the test
  // was false.
  EXPECT_TRUE(input->IsGrouped());
}

TEST_F(ResearchAreaViewPrint, NothingExtractedIsToldAndACancelledCollectionEndsSilently) {
  Show(kReferences, Verses());
  // The collection succeeds with an empty list, since `found` was not filled. That is the case the
  // user is told about.
  view->ExtractAll(DocumentOf(kReferences), IndexOf(kReferences), 20, 20);
  EXPECT_EQ(view->warnings,
            std::vector<std::u16string>{
                u"Es konnte nichts aus dem ausgewählten Text herausgezogen werden."});
  EXPECT_TRUE(view->posted.empty());

  view->warnings.clear();
  // Now Extract returns false. The fake hands back an empty list here too, so the missing warning
  // proves that the view looks at the return value before it looks at the list.
  view->extraction.cancelled = true;
  view->extraction.found = {MakeItem(1)};
  view->ExtractAll(DocumentOf(kReferences), IndexOf(kReferences), 20, 20);
  EXPECT_TRUE(view->warnings.empty());
  EXPECT_TRUE(view->posted.empty());
}

// The extraction lets waiting messages run: a search that replaced the
// browser's document, or the view closed, must not pull the document from
// under it, and a closed view opens nothing afterwards.
TEST_F(ResearchAreaViewPrint, AnExtractionOutlivesTheBrowsersDocumentAndTheView) {
  Show(kReferences, Verses());
  view->extraction.found = {MakeItem(1)};
  // Runs between two steps of the collection and takes the document away from the browser while
  // the provider still reads it.
  view->extraction.meanwhile = [this](sgctls::IProgressListener&) {
    view->GetNavigationBrowser(kReferences).CloseDocument();
    view->ClearResults();
  };
  view->wizard = [](ureappframework::CExtractDialog& dialog) {
    return dialog.RunExtraction(dialog.GetOptions()) ? ureappframework::CExtractDialog::kIdFinish
                                                     : sgctls::controls::kIdCancel;
  };
  CResearchAreaView::CExtractAllAction action(view.get());
  EXPECT_EQ(action.GetId(), kCmdExtract);
  // Positions 40 and 2 make a selection, and Shift is not held, so the command goes through the
  // wizard function set above.
  Select(kReferences, 40, 2);
  action.Run();
  ASSERT_EQ(view->extraction.read.size(), 1u);
  EXPECT_NE(view->extraction.read[0].find(u"In the beginning"), std::u16string::npos);
  // The view was cleared but is still open, so the result is opened even though its document has
  // left the browser.
  EXPECT_EQ(view->posted.size(), 1u);

  Show(kReferences, Verses());
  // Disposes the view in the middle of its own command. The object itself remains until reset
  // below, so the recorders can still be read: the document was read a second time, but no second
  // editor was posted.
  view->extraction.meanwhile = [this](sgctls::IProgressListener&) { view->Dispose(); };
  CResearchAreaView::CExtractAllAction second(view.get());
  second.Run();
  EXPECT_EQ(view->extraction.read.size(), 2u);
  EXPECT_EQ(view->posted.size(), 1u);
  // Once the view has gone the menu's entry does nothing.
  view.reset();
  // The action was built from a plain pointer to the view, yet it must notice that the view is
  // gone and return without touching it. The check is that this call comes back.
  second.Run();
}

// An index that fails while a long extraction reads it: the command ends
// as if cancelled, with the progress gone and the main window usable,
// rather than passing the failure on to the program's loop, which would
// end the program.
TEST_F(ResearchAreaViewPrint, AnIndexFailingDuringTheExtractionEndsItAndFreesTheWindow) {
  Show(kReferences, Verses());
  // More than 100 steps, so the progress has opened its dialog and disabled the main window by the
  // time the failure comes.
  view->extraction.steps = 250;
  view->extraction.found = {MakeItem(1)};
  bool enabled = true;
  view->extraction.meanwhile = [&](sgctls::IProgressListener&) {
    enabled = platform::IsWindowEnabled(top);
    // Leaves Extract before it can call End, so the window is freed only if the view tidies up its
    // progress while the exception passes.
    throw sgutil::CUnexpectedEndOfDataException(u"index", 1);
  };
  // The two ways past the wizard: a caret at 20, and a selection from 20 to 40 with Shift held.
  // The number is the end of the range; the start is 20 in both.
  const std::vector<std::pair<int32_t, bool>> runs = {{20, false}, {40, true}};
  for (const auto& [end, shift] : runs) {
    SCOPED_TRACE(end);
    // Set back for each run, or the false left by the first run would satisfy the check in the
    // second.
    enabled = true;
    view->shift = shift;
    EXPECT_NO_THROW(view->ExtractAll(DocumentOf(kReferences), IndexOf(kReferences), 20, end));
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(platform::IsWindowEnabled(top));
    EXPECT_TRUE(view->posted.empty());
    EXPECT_TRUE(view->warnings.empty());
  }
  // The view goes on extracting.
  view->extraction.meanwhile = nullptr;
  // Shift is still held from the last run, which makes no difference for a caret. The extraction
  // now completes, so nothing of the failed ones was left behind in the view.
  view->ExtractAll(DocumentOf(kReferences), IndexOf(kReferences), 20, 20);
  EXPECT_EQ(view->posted.size(), 1u);
}

TEST_F(ResearchAreaViewPrint, TheMenuAdjustersAddASeparatorAndExtractAll) {
  CResearchAreaView::CPublicationReferenceMenuAdjuster publications(view.get());
  CResearchAreaView::CBibleCitationMenuAdjuster citations(view.get());
  for (ureappframework::IMenuAdjuster* adjuster :
       std::vector<ureappframework::IMenuAdjuster*>{&publications, &citations}) {
    const TMngPointer<appframework::CMenuManager> menu(new appframework::CMenuManager());
    adjuster->AdjustMenu(menu);
    // False on both adjusters, and the count below is taken after this call, so preparing the menu
    // must not add the entries a second time.
    EXPECT_FALSE(adjuster->PrepareToShow(menu));
    const auto items = menu->GetItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(dynamic_cast<appframework::CSeparator*>(items[0].Get()), nullptr);
    auto* entry = dynamic_cast<appframework::CActionContributionItem*>(items[1].Get());
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(dynamic_cast<CResearchAreaView::CExtractAllAction*>(entry->GetAction().Get()),
              nullptr);
    EXPECT_FALSE(entry->GetAction()->GetText().empty());
  }
}

// --- progress ---

TEST_F(ResearchAreaViewPrint, ShortExtractionsShowTheWaitCursorLongOnesADialogOverADisabledWindow) {
  {
    CResearchAreaView::CProgressListener progress(top);
    // 100 steps are the longest extraction that makes do with the wait cursor; 101 below is the
    // first to open a dialog. The inner block ends this listener before the next one takes over
    // the same window.
    progress.Begin(100);
    EXPECT_EQ(progress.GetDialog(), nullptr);
    EXPECT_TRUE(progress.IsWaitCursorShown());
    EXPECT_FALSE(progress.IsCancelled());
    progress.SetPosition(50);
    progress.End();
  }
  CResearchAreaView::CProgressListener progress(top);
  progress.Begin(101);
  ASSERT_NE(progress.GetDialog(), nullptr);
  EXPECT_FALSE(progress.IsWaitCursorShown());
  EXPECT_FALSE(platform::IsWindowEnabled(top));
  progress.SetPosition(0);
  // Position 0 is shown as 1, but position 7 as 7: the number is raised to at least 1, not shifted
  // by one.
  EXPECT_EQ(progress.GetDialog()->GetTitle(), u"Herausgezogen wird... 1 von 101");
  progress.SetPosition(7);
  EXPECT_EQ(progress.GetDialog()->GetTitle(), u"Herausgezogen wird... 7 von 101");
  EXPECT_TRUE(progress.GetDialog()->GetMessage().empty());
  // End has to close the dialog and enable the window itself; the listener is still alive when
  // both are checked.
  progress.End();
  EXPECT_EQ(progress.GetDialog(), nullptr);
  EXPECT_TRUE(platform::IsWindowEnabled(top));
}

using ResearchAreaViewPrintDisplay = ResearchAreaViewPrint;

// The alias gives this test a suite name of its own on the same fixture, so it can be picked or
// left out by a name filter.
TEST_F(ResearchAreaViewPrintDisplay, ALongExtractionShowsItsProgressOverTheDisabledWindow) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  Show(kReferences, Verses());
  view->extraction.steps = 250;
  view->extraction.found = {MakeItem(1)};
  std::u16string title;
  bool enabled = true;
  view->extraction.meanwhile = [&](sgctls::IProgressListener& listener) {
    // The provider knows the progress by its interface only; the cast reaches the view's listener
    // and through it the dialog. A failed ASSERT leaves just this function, and the empty title
    // then fails the comparison after the extraction.
    auto* progress = dynamic_cast<CResearchAreaView::CProgressListener*>(&listener);
    ASSERT_NE(progress, nullptr);
    ASSERT_NE(progress->GetDialog(), nullptr);
    title = progress->GetDialog()->GetTitle();
    enabled = platform::IsWindowEnabled(top);
    const platform::Image shown =
        testsupport::ReadDisplayedWindowWhenPainted(progress->GetDialog()->GetHandle());
    testsupport::SaveSurface("researcharea-extract-progress", shown);
    EXPECT_GT(shown.width, 0u);
  };
  view->ExtractAll(DocumentOf(kReferences), IndexOf(kReferences), 20, 20);
  // Taken at step 1 of 250, after its position was set, which the title shows as 1.
  EXPECT_EQ(title, u"Herausgezogen wird... 1 von 250");
  EXPECT_FALSE(enabled);
  EXPECT_TRUE(platform::IsWindowEnabled(top));
  EXPECT_EQ(view->posted.size(), 1u);
}

// --- Look Up ---

TEST_F(ResearchAreaViewPrint, LookUpTakesTheWordAtTheCaretOrTheSelectedText) {
  Show(kReferences, {u"in Jerusalem wohnen"});
  struct SRow {
    int32_t start, end;
    std::u16string text;
  };
  // Byte positions, two to a character: "in " takes 0 to 6 and "Jerusalem" 6 to 24. The caret at 8
  // stands behind the J and yields the whole word. A selection is taken in either direction and
  // exactly as marked: 0 to 14 gives seven characters, "in Jeru", without completing the word.
  const std::vector<SRow> rows = {
      {8, 8, u"Jerusalem"}, {6, 24, u"Jerusalem"}, {24, 6, u"Jerusalem"}, {0, 14, u"in Jeru"}};
  // The dialog is declined, so nothing opens, but the fake has noted the text by then.
  view->lookup.ok = false;
  for (const SRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.start) + "-" + std::to_string(row.end));
    view->lookup.texts.clear();
    view->Lookup(DocumentOf(kReferences), row.start, row.end);
    ASSERT_EQ(view->lookup.texts.size(), 1u);
    EXPECT_EQ(view->lookup.texts[0], row.text);
  }
  EXPECT_TRUE(view->opened.empty());
}

TEST_F(ResearchAreaViewPrint, TheLookUpDialogIsModalToTheViewsWindow) {
  // The view's own open handler shows the dialog owned by the window the
  // view is in, so that a second look-up cannot open over the first.
  const TMngPointer<ureappframework::IResearchDocumentOpenHandler> handler =
      view->MakeViewsOwnOpenHandler();
  auto* editors = dynamic_cast<ureappframework::CResearchDocumentEditorOpenHandler*>(handler.Get());
  ASSERT_NE(editors, nullptr);
  editors->SetLookupDialog(&view->lookup);
  // This handler is the real one, whose editors are not recorded; declining the dialog keeps it
  // from opening any.
  view->lookup.ok = false;
  editors->OpenMultipleTargets(objects, u"Jerusalem");
  // The owner must be the top window itself, not the composite inside it.
  EXPECT_EQ(view->lookup.owners, std::vector<platform::WindowHandle>{top});
}

TEST_F(ResearchAreaViewPrint, OneChosenDocumentOpensAsItselfAndSeveralAsOneEditor) {
  Show(kReferences, {u"in Jerusalem wohnen"});
  const ure::CDocumentTextReference first(3, 1, 1, 0, 0);
  const ure::CDocumentTextReference second(4, 1, 1, 0, 0);
  view->lookup.selection.kind = ureappframework::SLookupSelection::kDocuments;
  // Two references lead to a single input for several documents, so one editor opens and not two.
  view->lookup.selection.references = {first, second};
  view->Lookup(DocumentOf(kReferences), 8, 8);
  ASSERT_EQ(view->opened.size(), 1u);
  auto* several =
      dynamic_cast<ureappframework::CResearchMultipleDocumentEditorInput*>(view->opened[0].Get());
  ASSERT_NE(several, nullptr);

  view->opened.clear();
  view->lookup.selection.references = {second};
  view->Lookup(DocumentOf(kReferences), 8, 8);
  ASSERT_EQ(view->opened.size(), 1u);
  auto* one =
      dynamic_cast<ureappframework::IResearchDocumentReferenceEditorInput*>(view->opened[0].Get());
  ASSERT_NE(one, nullptr);
  // The first number of a reference is its document, so 4 shows that the chosen reference was
  // passed on and not the one from the earlier look-up.
  EXPECT_EQ(one->GetDocumentReference().GetDocument(), 4);

  view->opened.clear();
  // The selection from before is still set in the fake; with the dialog declined it must not be
  // opened again.
  view->lookup.ok = false;
  view->Lookup(DocumentOf(kReferences), 8, 8);
  EXPECT_TRUE(view->opened.empty());
}

}  // namespace
}  // namespace researchareaviewprint_test
