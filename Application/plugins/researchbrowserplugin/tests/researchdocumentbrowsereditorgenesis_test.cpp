// Genesis of a library built like the sample library, opened in the
// document editor on the test display: the tool-bar strip over the text,
// the place in the main window's status line.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/tests/workbenchfixture.h"
#include "appframework/workbench/workbenchpage.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/display.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditorfind.h"
#include "researchbrowserplugin/editors/researchhtmlbrowsereditor.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "researchbrowserplugin/tests/kjvlibrary.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/files/fileurl.h"
#include "sgutil/sessions/sessionmanager.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/researchdataaccess.h"
#include "testenvironment/temporaryfolder.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/references/documenttextreference.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureapputil/caches/cachedresearchobjectsprovider.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"

namespace researchbrowserplugin {
namespace {

// Builds a small library of thirteen Genesis verses and opens it in the document editor on the
// test display, checking the layout, the tool bar, the link handler, the columns button, and Find
// followed by Backspace. The fixture prepares codecs and research data in the test session;
// Genesis() opens the library on first use and returns an editor input, empty on failure, which
// each test asserts before going on. Most tests then drive an editor in a fake host; the last one
// runs a whole workbench, since going back needs a page with a history. Settings are put before
// the editor that depends on them is created.
sgutil::CSession* Session() {
  return sgutil::CSessionManager::GetInstance().GetSession(fenksystem::kTestSessionName);
}

// Pixels of the rectangle darker than a light grey.
int DarkPixels(const platform::Image& image, uint32_t left, uint32_t top, uint32_t right,
               uint32_t bottom) {
  // Right and bottom are exclusive and cut to the picture. Strong colours count as well: pure red
  // sums to 255, below the limit of 384, while pure yellow with 510 does not.
  int dark = 0;
  for (uint32_t y = top; y < bottom && y < image.height; ++y) {
    for (uint32_t x = left; x < right && x < image.width; ++x) {
      const uint32_t pixel = image.At(x, y);
      if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 128) ++dark;
    }
  }
  return dark;
}

// What the server shows of the window once it and its children painted.
// The focused browser's caret is on the screen but not in the window's own
// picture, so the two are not waited on to agree.
platform::Image Shown(platform::WindowHandle window) {
  // Painting happens while messages are pumped, so the wait has to run the message loop. The
  // display is synchronized before the read so that the picture holds what was just painted.
  testsupport::PumpUntil([&] { return testsupport::HasPaintedAll(window); });
  platform::SyncDisplay();
  return platform::ReadDisplayedWindow(window);
}

// Holds what a library needs while it is open. The parts depend on each other in the order
// session, codecs, research data, configuration, objects, and they are taken down the other way
// round.
class DocumentEditorGenesis : public plugintest::PluginTest {
 protected:
  // The parse keys are unloaded first because they are not tied to a session: UnloadParseKeys
  // takes none, so keys from an earlier test could otherwise still be loaded when this library is
  // opened.
  DocumentEditorGenesis() : session(fenksystem::kTestSessionName) {
    ure::internal::UnloadParseKeys();
    codecs = sgcodec::InitializeCodecServices(u"", Session());
    research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
  }
  // The objects provider was made from the configuration, and the configuration reads the research
  // data, so each is let go before the thing it rests on. The session itself is a member and goes
  // after this body has run.
  ~DocumentEditorGenesis() override {
    objects.Reset();
    configuration.Reset();
    research.reset();
    // Released only if the constructor's initialization succeeded, so that the two calls stay
    // paired.
    if (codecs) sgcodec::ReleaseCodecServices(Session());
    ure::internal::UnloadParseKeys();
  }

  // The King James Version's Genesis 1:1-10 and 2:1-3 as the library's
  // only Bible.
  bool OpenLibrary() {
    // Each entry is book number, book name, chapter, verse and text. The find test needs "light"
    // at least twice: it stands twice in 1:3, twice in 1:4 and once in 1:5. The layout test needs
    // enough text for its count of dark pixels. Keep both in mind when changing the verses.
    samplelibrary::CVerseList kjv({
        {1, "Genesis", 1, 1, "In the beginning God created the heaven and the earth."},
        {1, "Genesis", 1, 2,
         "And the earth was without form, and void; and darkness was upon the face of the deep. "
         "And the Spirit of "
         "God moved upon the face of the waters."},
        {1, "Genesis", 1, 3, "And God said, Let there be light: and there was light."},
        {1, "Genesis", 1, 4,
         "And God saw the light, that it was good: and God divided the light from the darkness."},
        {1, "Genesis", 1, 5,
         "And God called the light Day, and the darkness he called Night. And the evening and the "
         "morning were the "
         "first day."},
        {1, "Genesis", 1, 6,
         "And God said, Let there be a firmament in the midst of the waters, and let it divide the "
         "waters from the "
         "waters."},
        {1, "Genesis", 1, 7,
         "And God made the firmament, and divided the waters which were under the firmament from "
         "the waters which "
         "were above the firmament: and it was so."},
        {1, "Genesis", 1, 8,
         "And God called the firmament Heaven. And the evening and the morning were the second "
         "day."},
        {1, "Genesis", 1, 9,
         "And God said, Let the waters under the heaven be gathered together unto one place, and "
         "let the dry land "
         "appear: and it was so."},
        {1, "Genesis", 1, 10,
         "And God called the dry land Earth; and the gathering together of the waters called he "
         "Seas: and God saw "
         "that it was good."},
        {1, "Genesis", 2, 1,
         "Thus the heavens and the earth were finished, and all the host of them."},
        {1, "Genesis", 2, 2,
         "And on the seventh day God ended his work which he had made; and he rested on the "
         "seventh day from all his "
         "work which he had made."},
        {1, "Genesis", 2, 3,
         "And God blessed the seventh day, and sanctified it: because that in it he had rested "
         "from all his work "
         "which God created and made."},
    });
    // The library has to be in the research data before the configuration opens, since Open looks
    // for it there.
    plugintest::PutKingJamesLibrary(*research, Session(), kjv);
    configuration = sgutil::TMngPointer<ure::IResearchConfiguration>(
        new ure::CResearchConfiguration(Session(), true, false));
    // A false result goes through Genesis() as an empty input, so the test stops at its ASSERT_NE
    // and not somewhere inside the editor.
    return configuration->Open(
        sgutil::TMngPointer<ure::ICollectionIDProvider>(new ure::CCollectionIDProvider()));
  }

  // Genesis from its start (or the range given), in the library's Bible;
  // empty when the library does not open.
  sgutil::TMngPointer<appframework::IEditorInput> Genesis(int32_t start = -1, int32_t length = -1) {
    // The first call opens the library; later calls in the same test share the provider. After a
    // failed opening objects is still null, so another call would try again.
    if (objects == nullptr) {
      if (!OpenLibrary()) return {};
      objects.Reset(new ureapputil::CCachedResearchObjectsProvider(configuration, u"Test"));
    }
    // A library that opens but lists no Bible gives the same empty input as one that does not
    // open. Taking publication and collection from the list keeps their ids out of the tests.
    const std::vector<ure::CPublicationReference> bibles = objects->GetBibleReferences();
    if (bibles.empty()) return {};
    return sgutil::TMngPointer<appframework::IEditorInput>(
        new ureappframework::CResearchDocumentReferenceEditorInput(
            objects, ure::CDocumentTextReference(0, bibles.front().GetPublication(),
                                                 bibles.front().GetCollection(), start, length)));
  }

  // Declared first, so it is built before the other members and destroyed after them. The
  // constructor's body already looks this session up by name through Session().
  printfixture::CPrintSession session;
  bool codecs = false;
  std::unique_ptr<testenvironment::CResearchDataAccess> research;
  sgutil::TMngPointer<ure::IResearchConfiguration> configuration;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects;
};

// The system colour as the display's pixels give it.
uint32_t Colour(int32_t index) {
  // PixelsOf compares whole values, so the system colour has to be brought into the channel order
  // of the picture, with red in the high byte and blue in the low one.
  return sggui::CColor::FromPlatformColor(platform::GetSysColor(index)).GetValue();
}

// Pixels of the rectangle in the colour.
int PixelsOf(const platform::Image& image, uint32_t colour, uint32_t left, uint32_t top,
             uint32_t right, uint32_t bottom) {
  // The match is exact once the pixel's top byte is masked off, and each match adds one. A band of
  // 640 by 4 pixels wholly in the colour gives 2560. A blended shade does not count.
  int count = 0;
  for (uint32_t y = top; y < bottom && y < image.height; ++y) {
    for (uint32_t x = left; x < right && x < image.width; ++x)
      count += (image.At(x, y) & 0xFFFFFF) == colour;
  }
  return count;
}

// One host and one input serve two rounds, with the tool bar and without it, each with a new
// editor. The same places are measured in both, so the rounds differ only in the numbers of their
// Case.
TEST_F(DocumentEditorGenesis, GenesisShowsBelowTheToolBarWithItsPlaceInTheStatusLine) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  const sgutil::TMngPointer<appframework::IEditorInput> input = Genesis();
  ASSERT_NE(input, nullptr);

  auto host = std::make_unique<editorfakes::CEditorHost>();
  auto* statusLine = dynamic_cast<appframework::CStatusLineManager*>(host->bars->statusLine.Get());
  statusLine->CreateControl(host->shell.GetHandle());
  platform::MoveWindow(statusLine->GetControl()->GetHandle(), 0, 450, 640, 30, true);
  platform::MoveWindow(host->composite.GetHWND(), 0, 0, 640, 450, true);
  // What one round expects. With the strip the browser starts at row 34, which is 30 rows of strip
  // and a gap of 4; without it the gap alone is left, so it starts at row 4.
  struct Case {
    bool toolBar;
    const char* name;
    uint32_t top;      // of the browser
    int strokePixels;  // of the strip's left line (its last point is not drawn)
    int buttonPixels;  // dark ones in the strip's first half, at least
  };
  // The left line covers 29 of the strip's 30 rows. In the second round the minimum of 0 dark
  // pixels is met by any picture, so what shows that the strip is gone is the stroke count of 0
  // and the gap at the very top.
  for (const Case& each : {Case{true, "research-document-editor-genesis", 34, 29, 100},
                           Case{false, "research-document-editor-genesis-no-toolbar", 4, 0, 0}}) {
    SCOPED_TRACE(each.name);
    // Put before the editor is made, so that its controls are created under this round's setting.
    Put(u"ToolbarVisible", each.toolBar);
    CResearchDocumentBrowserEditor editor;
    editor.Init(host->Site(), input);
    editor.CreatePartControl(&host->composite);
    editor.Size(sggui::CSize(640, 450));
    const std::u16string message = host->bars->Message();
    // The exact wording depends on the library, so this asks only for the two tabs and, through
    // the size, for something besides them.
    EXPECT_NE(message.find(u"\t\t"), std::u16string::npos);
    EXPECT_GT(message.size(), 2u);

    const platform::Image shot = Shown(host->shell.GetHandle());
    std::cout << testsupport::SaveSurface(each.name, shot) << "\n";
    ASSERT_EQ(shot.width, 640u);
    // The strip's buttons (or the gap above the browser), the book's text
    // below, the status line's texts at the bottom.
    const int buttons = DarkPixels(shot, 0, 0, 320, 30);
    // Starts at row 40, below the browser's top in both rounds (34 and 4), and ends ahead of the
    // status line at 450.
    const int text = DarkPixels(shot, 0, 40, 640, 440);
    const int status = DarkPixels(shot, 0, 452, 640, 480);
    std::cout << "dark pixels: tool bar " << buttons << ", text " << text << ", status line "
              << status << "\n";
    EXPECT_GE(buttons, each.buttonPixels) << "the tool bar's images";
    EXPECT_GT(text, 2000) << "the book's text";
    EXPECT_GT(status, 50) << "the status line's texts";
    // A rectangle one pixel wide: column 0, rows 0 to 29.
    EXPECT_EQ(PixelsOf(shot, Colour(platform::kColorBtnShadow), 0, 0, 1, 30), each.strokePixels);
    // The four rows directly above the browser, 30 to 33 with the strip and 0 to 3 without. Every
    // one of the 640 * 4 pixels must be button face, so a browser placed one row too high fails.
    EXPECT_EQ(PixelsOf(shot, Colour(platform::kColorBtnFace), 0, each.top - 4, 640, each.top),
              640 * 4)
        << "the gap above the browser";
    // Takes this round's controls out of the composite before the next round creates its own
    // there.
    editor.Dispose();
  }
  statusLine->DestroyControl();
  host.reset();
}

// The library's first book has a document id (ids start at 1), so it can
// be published to other windows.
TEST_F(DocumentEditorGenesis, TheFirstBookCanBeSynchronized) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  const sgutil::TMngPointer<appframework::IEditorInput> input = Genesis();
  ASSERT_NE(input, nullptr);
  Put(u"ToolbarVisible", true);
  auto host = std::make_unique<editorfakes::CEditorHost>();
  {
    CResearchDocumentBrowserEditor editor;
    editor.Init(host->Site(), input);
    editor.CreatePartControl(&host->composite);
    EXPECT_EQ(editor.GetContentProvider()->GetDocumentId(), 1);
    sgctls::CSGToolBar& toolBar = *editor.GetToolBar();
    // Found by command number rather than by position, so the test holds when buttons are added or
    // moved. A negative index means there is no such button, and the ASSERT stops before its state
    // is asked for.
    const int32_t synchronize = toolBar.CommandToIndex(32796);
    ASSERT_GE(synchronize, 0);
    // The state is a set of bits; others may be set beside the enabled one.
    EXPECT_NE(toolBar.GetButtonState(synchronize) & sgctls::kTbStateEnabled, 0);
    editor.Dispose();
  }
  host.reset();
}

// Links followed in the book open their targets through the editor's
// handler (the program's end-to-end test clicks one).
TEST_F(DocumentEditorGenesis, TheBrowserOpensFollowedLinksThroughTheEditor) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  const sgutil::TMngPointer<appframework::IEditorInput> input = Genesis();
  ASSERT_NE(input, nullptr);
  auto host = std::make_unique<editorfakes::CEditorHost>();
  {
    CResearchDocumentBrowserEditor editor;
    editor.Init(host->Site(), input);
    editor.CreatePartControl(&host->composite);
    // The handler has to be there as soon as the controls are created, so no sizing or painting
    // comes first.
    EXPECT_NE(editor.GetBrowser()->GetOpenHandler(), nullptr);
    editor.Dispose();
  }
  host.reset();
}

// Sends a real pointer click through the display server and then looks for its effect in two
// places, the browser's layout and the stored setting.
TEST_F(DocumentEditorGenesis, AClickOnTheColumnsButtonTurnsTheBookIntoColumns) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  const sgutil::TMngPointer<appframework::IEditorInput> input = Genesis();
  ASSERT_NE(input, nullptr);
  Put(u"ToolbarVisible", true);
  // Starts from false, so that a true value at the end must come from the click.
  Put(u"MultipleColumns", false);
  auto host = std::make_unique<editorfakes::CEditorHost>();
  {
    CResearchDocumentBrowserEditor editor;
    editor.Init(host->Site(), input);
    editor.CreatePartControl(&host->composite);
    editor.Size(sggui::CSize(640, 480));
    // The picture is dropped; the call is made for its waiting. The tool bar must be on the screen
    // before a pointer event can reach it.
    Shown(host->shell.GetHandle());
    const int32_t columns = editor.GetToolBar()->CommandToIndex(33033);
    ASSERT_GE(columns, 0);
    const platform::Rect button = editor.GetToolBar()->GetItemRect(columns);
    // The middle of the button: edges at 24 and 48 would give 36. The rectangle is in the tool
    // bar's own coordinates, and ClientToScreen changes the point in place to the screen
    // coordinates the pointer needs.
    platform::Point centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    platform::ClientToScreen(editor.GetToolBar()->GetHandle(), centre);
    // The click as the user's pointer makes it: the tool bar's command goes
    // through the strip to the editor's composite.
    if (!platform::SynthesizePointerMove(centre.x, centre.y)) GTEST_SKIP() << "no input extension";
    // Press and release travel through the server as input events, so nothing has happened in the
    // editor when these calls return. The click is handled while PumpUntil below runs the message
    // loop.
    platform::SynthesizeButton(1, true);
    platform::SynthesizeButton(1, false);
    // Away again, off the windows, so that no tool tip covers them.
    platform::SynthesizePointerMove(1900, 1060);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return editor.GetBrowser()->IsMultiColumn(); }));
    // The fallback is false, so a setting that was not stored fails like one stored as false.
    EXPECT_TRUE(Instance()->GetBoolean(u"MultipleColumns", false));
    // Saved for a person to look at; the test measures nothing in this picture.
    std::cout << testsupport::SaveSurface("research-document-editor-genesis-columns",
                                          Shown(host->shell.GetHandle()))
              << "\n";
    editor.Dispose();
  }
  host.reset();
}

// The find dialog as a reader fills it in: the text given, accepted.
class CAcceptingFindDialog : public IEditorFindDialog {
 public:
  // The text waits in m_text and reaches the getters through DoModal. Until then both return an
  // empty string.
  explicit CAcceptingFindDialog(const std::u16string& text) : m_text(editorfakes::Fenk(text)) {}
  // Answers at once with 1 and opens no window, so the find command runs through without anyone at
  // the keyboard. The title, the old pattern and the rest are ignored.
  int32_t DoModal(const std::u16string&, int32_t, const fenk::CFENKString&, uint16_t,
                  platform::WindowHandle) override {
    m_accepted = m_text;
    return 1;
  }
  fenk::CFENKString GetSearchPattern() override { return m_accepted; }
  fenk::CFENKString GetSearchText() override { return m_accepted; }
  // Counts instead of showing a message, which would hold up the test. The test expects the count
  // to stay at 0.
  void ShowNothingFound(platform::WindowHandle, const std::u16string&) override { ++nothingFound; }
  int nothingFound = 0;

 private:
  fenk::CFENKString m_text;
  fenk::CFENKString m_accepted;
};

// As a new reader would: from a page of notes Genesis is opened, Find
// "light" selects the word and Find Next the next one, and Backspace goes
// back to the page the reader came from.
TEST_F(DocumentEditorGenesis, FindLightThenBackspaceGoesBackToThePlaceBefore) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  const sgutil::TMngPointer<appframework::IEditorInput> genesis = Genesis();
  ASSERT_NE(genesis, nullptr);
  // Lives to the end of the test, after the workbench has shut down, so the notes page is still on
  // disk when Backspace loads it again.
  testenvironment::CTemporaryFolder folder;
  folder.Put("notes.html", "<html><body><h1>Notes</h1><p>Read Genesis 1.</p></body></html>");
  const sgutil::TMngPointer<appframework::IEditorInput> notes(new ureappframework::CURLEditorInput(
      u"file://" + sgutil::PathToFileUrl(folder.Windows("notes.html")), u"Notes"));
  Put(u"ToolbarVisible", true);
  appframework::workbenchtest::RegisterTestParts();
  auto* parts = appframework::ext::CWorkbenchPartExtensions::GetInstance();
  // The registry is a single instance that outlasts a test, so the editor is registered only if
  // its id has no name yet.
  if (parts->GetName(kDocumentEditorId).empty()) {
    parts->RegisterPart(
        kDocumentEditorId, kDocumentEditorName, kPluginId,
        appframework::ext::CWorkbenchPartExtensions::Instantiator(
            new appframework::ext::TDynamicInstantiatorImpl<CResearchDocumentBrowserEditor,
                                                            appframework::IWorkbenchPart>()));
  }
  // Needed for going back as well as for opening the notes, since the page may have to make this
  // editor a second time.
  if (parts->GetName(kHTMLEditorId).empty()) {
    parts->RegisterPart(
        kHTMLEditorId, kHTMLEditorName, kPluginId,
        appframework::ext::CWorkbenchPartExtensions::Instantiator(
            new appframework::ext::TDynamicInstantiatorImpl<CResearchHTMLBrowserEditor,
                                                            appframework::IWorkbenchPart>()));
  }
  CAcceptingFindDialog dialog(u"light");
  // Hands over the address of a local object. It is taken back on the last line, before the dialog
  // goes out of scope.
  SetEditorFindDialog(&dialog);
  sgutil::TMngPointer<appframework::workbenchtest::CRecordingAdvisor> advisor(
      new appframework::workbenchtest::CRecordingAdvisor());
  appframework::CPlatformUI::CreateWorkbench(appframework::CPlatformUI::GetDefaultDisplay(),
                                             advisor);
  {
    // The inner block ends the life of the window and editor pointers before the workbench is shut
    // down.
    const sgutil::TMngPointer<appframework::IWorkbenchWindow> window =
        appframework::CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
    auto* page =
        dynamic_cast<appframework::internal::CWorkbenchPage*>(window->GetActivePage().Get());
    ASSERT_NE(page, nullptr);
    const platform::WindowHandle shell = window->GetShell()->GetHandle();
    platform::MoveWindow(shell, 0, 0, 800, 600, true);

    // Opened before Genesis, which makes the notes the place that Backspace returns to.
    const auto first = page->OpenEditor(notes, kHTMLEditorId, true);
    ASSERT_NE(dynamic_cast<CResearchHTMLBrowserEditor*>(first.Get()), nullptr);
    const auto opened = page->OpenEditor(genesis, kDocumentEditorId, true);
    // The cast checks that the id led to the document editor and not to some other part.
    auto* shown = dynamic_cast<CResearchDocumentBrowserEditor*>(opened.Get());
    ASSERT_NE(shown, nullptr);
    // Puts the caret at the start of the text, so the search begins there and the comparison of
    // positions further down means something.
    shown->GetBrowserView()->SetSelection(0, 0, false, false);

    shown->GetCommand(u"find")->Run();
    // Reads the selected text back from the document itself. The caret may stand before the
    // anchor, hence min and max. With anchor 200 and caret 210 it starts at byte 200 and reads 10
    // / 2 = 5 codes, the length of "light".
    const auto selected = [shown] {
      int32_t anchor = 0;
      int32_t caret = 0;
      shown->GetBrowserView()->GetSelection(anchor, caret);
      // Positions count bytes, two to a code.
      const int32_t from = std::min(anchor, caret);
      fenk::CFENKString text(static_cast<size_t>(std::max(anchor, caret) - from) / 2, u'\0');
      // The length goes in as codes but the start as bytes. Resizing to the returned count drops
      // whatever could not be read.
      text.resize(shown->GetContentProvider()->GetDocument()->ReadText(
          text.data(), static_cast<uint32_t>(text.size()), static_cast<uint32_t>(from)));
      return std::make_pair(from, fenk::FENKToUnicode(text, 0, 1));
    };
    const auto found = selected();
    EXPECT_EQ(found.second, u"light");
    shown->GetCommand(u"sg.ui.ureappframework.findNext")->Run();
    const auto next = selected();
    EXPECT_EQ(next.second, u"light");
    // Strictly greater: finding the same word again, or starting over from the top, would fail.
    EXPECT_GT(next.first, found.first);
    EXPECT_EQ(dialog.nothingFound, 0);
    // Asks for a fresh painting of the whole window, so that the picture shows the new selection.
    platform::InvalidateRect(shell, nullptr, true);
    std::cout << testsupport::SaveSurface("research-document-editor-genesis-find-light",
                                          testsupport::ReadDisplayedWindowWhenPainted(shell))
              << "\n";

    // Backspace in the text: back to the page the reader came from.
    platform::SendMessage(shown->GetBrowser()->GetHookedWindow(), platform::kWmKeyDown, 0x08, 0);
    // (The page may have made the notes' editor again.)
    auto* back = dynamic_cast<CResearchHTMLBrowserEditor*>(page->GetActiveEditor().Get());
    // SendMessage returns once the key has been handled, so the active editor can be asked for
    // without pumping messages. From here on shown is not used, because its editor may have been
    // replaced.
    ASSERT_NE(back, nullptr);
    // Compares inputs rather than editor pointers, since an editor made again has a different
    // address but the same input.
    EXPECT_TRUE(back->GetEditorInput()->Equals(notes.Get()));
    platform::InvalidateRect(shell, nullptr, true);
    std::cout << testsupport::SaveSurface("research-document-editor-genesis-back",
                                          testsupport::ReadDisplayedWindowWhenPainted(shell))
              << "\n";
  }
  // Shut down with the advisor the workbench was created with, then the shared workbench state is
  // released so that a later test can create its own.
  appframework::CPlatformUI::Shutdown(advisor);
  appframework::CPlatformUI::ReleaseForNextTest();
  SetEditorFindDialog(nullptr);
}

}  // namespace
}  // namespace researchbrowserplugin
