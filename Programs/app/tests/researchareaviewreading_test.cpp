// Reading aloud from the research area view: the names of saved readings
// (the counter, long titles, separators) and what is said once one is
// saved; the search bar's text spelled with "<" and "&" as typed; Stop and
// the screen reader's request to speak silencing the view and its five
// browsers; the Bible-citations browser describing its selection with the
// citation it stands in; the status text's fallback; a real reading
// written as a WAV file when the synthesizer has voice data; the view's
// listeners: the interface font of a settings change, the deactivation of
// its part or frame stopping the reading, nothing reaching a view that is
// gone; a ranked row selected described after its notification; a result
// revealed in the active editor, read and published there; and a result
// of a generated document shown with the caret at its start.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/readaloud/audiofilename.h"
#include "app/researchareaview/researchareaview.h"
#include "app/tests/facadefixture.h"
#include "appframework/nativewindow/shell.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/viewpartactionbars.h"
#include "appframework/tests/commandfakes.h"
#include "appframework/tests/partfakes.h"
#include "appframework/widgets/display.h"
#include "compositefixtures/compositefixtures.h"
#include "contentproviderfakes.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenksystem/sessionunit.h"
#include "libraryviewfakes.h"
#include "platform/files/filesystem.h"
#include "platform/graphics/font.h"
#include "platform/media/speech.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "searchoccurrencefakes.h"
#include "sgctls/accessibility/screenreader.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"
#include "speechfakes/fakevoice.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappframework/accessibility/iaccessiblebrowserview.h"
#include "ureappframework/accessibility/plaintextspeakableitemiterator.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "ureapputil/views/ilocationsupplier.h"

namespace researchareaviewreading_test {
namespace {

using sgutil::TMngPointer;

// --- names of saved readings ---------------------------------------------------

TEST(ReadingAudioFileNames, TitlesBecomeNamesWithinTheFileSystemsLimits) {
  // The expected base comes without an extension or counter; those are added by MakeNumberedName
  // and MakeDocumentFileName, so the limit tested here must leave room for both.
  struct Row {
    const char* what;
    std::u16string title;
    std::u16string base;
  };
  // The test strings are counted in UTF-8 bytes, not in UTF-16 units: this character is one unit
  // but two bytes, and the pair below is two units but four bytes. A cut made by counting units
  // would pass the plain x row and fail the rows that use these.
  const std::u16string two = u"\u00e9";       // 2 bytes
  const std::u16string pair = u"\U0001D11E";  // 4 bytes, two units
  // The control-character string is built with an explicit length of 6, because a bare literal
  // would end at its NUL; NUL, tab and DEL each become a dot. In the cutting rows 199 + 2 and 197
  // + 4 both make 201 bytes, one too many, so the whole character goes and 199 or 197 bytes
  // remain. 196 + 4 is exactly 200 and stays.
  const std::vector<Row> rows = {
      {"separators and reserved characters", u"a/b\\c:d*e?f\"g<h>i|j", u"a.b.c.d.e.f.g.h.i.j"},
      {"control characters", std::u16string(u"a\0b\tc\x7F", 6), u"a.b.c."},
      {"odd spaces plain, zero-width spaces gone", u"a\u00a0b\u2003c\u200bd", u"a b cd"},
      {"an ordinary title stays", u"Das Wort Gottes", u"Das Wort Gottes"},
      {"cut at 200 bytes", std::u16string(300, u'x'), std::u16string(200, u'x')},
      {"a two-byte character is not split", std::u16string(199, u'x') + two,
       std::u16string(199, u'x')},
      {"nor a surrogate pair", std::u16string(197, u'x') + pair, std::u16string(197, u'x')},
      {"a pair that fits stays", std::u16string(196, u'x') + pair,
       std::u16string(196, u'x') + pair},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(audiofilename::MakeBaseName(row.title), row.base);
  }
  // The longest base with the largest counter still fits.
  const std::u16string longest = audiofilename::MakeNumberedName(
      audiofilename::MakeBaseName(std::u16string(300, u'\u4e00')), 4294967295u, u".wav");
  // U+4E00 takes three bytes in UTF-8, so a base cut at 200 bytes holds at most 66 of them, 198
  // bytes. The rest of the name is the largest 32-bit counter with its ten digits and the
  // extension, and the sum is measured in bytes because the limit is one of bytes.
  EXPECT_LE(platform::ToUtf8(longest).size(), audiofilename::kMaxFileNameBytes);
}

// MakeDocumentFileName looks at what is in the folder and creates nothing itself, so the test has
// to put something under a name before the next call can find it taken. The counter starts at 2,
// as the first file carries no number.
TEST(ReadingAudioFileNames, ATakenNameGetsTheNextCounterAndTheConfirmationNamesFileAndFolder) {
  testenvironment::CTemporaryFolder folder;
  const std::u16string root = folder.Windows();
  const std::u16string first = audiofilename::MakeDocumentFileName(root, u".wav", {}, u"T");
  EXPECT_EQ(sgutil::CPath::GetShellFileTitle(first), u"T.wav");
  // The stream is a temporary, so the file is written and closed by the end of this statement and
  // exists when the next name is asked for.
  std::ofstream(platform::ToNativePath(first)).put('x');
  const std::u16string second = audiofilename::MakeDocumentFileName(root, u".wav", {}, u"T");
  EXPECT_EQ(sgutil::CPath::GetShellFileTitle(second), u"T (2).wav");
  // A folder of that name is passed over as a file is.
  sgutil::CreateDirectoryPath(second);
  EXPECT_EQ(sgutil::CPath::GetShellFileTitle(
                audiofilename::MakeDocumentFileName(root, u".wav", {}, u"T")),
            u"T (3).wav");

  struct Row {
    std::u16string path;
    std::u16string said;
  };
  // Both kinds of separator count, even mixed in one path: in the first row the backslash comes
  // last, so the file is what follows it and the folder is Musik. A path without a folder gets the
  // shorter sentence, and an empty path the sentence without any name.
  const std::vector<Row> rows = {
      {u"/home/u/Musik\\T (2).wav", u"Die Audiodatei T (2).wav wurde im Ordner Musik gespeichert."},
      {u"/tmp/a/b/T.wav", u"Die Audiodatei T.wav wurde im Ordner b gespeichert."},
      {u"T.wav", u"Die Audiodatei T.wav wurde gespeichert."},
      // A name holding a placeholder is said as it stands.
      {u"/x/%2.wav", u"Die Audiodatei %2.wav wurde im Ordner x gespeichert."},
      {u"", u"Die Audiodatei wurde gespeichert."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::ToUtf8(row.path));
    EXPECT_EQ(CResearchAreaView::MakeAudioFileSavedText(row.path), row.said);
  }
}

TEST(ReadingSpelledSearchText, LessThanAndAmpersandAreSpelledAsTyped) {
  // The text goes into markup, so typed characters that would read as markup have to be escaped.
  // The second call shows that an entity typed by the user is text too: its ampersand becomes
  // &amp;, giving &amp;lt;, and is not taken as an already escaped "<".
  EXPECT_EQ(CResearchAreaView::MakeSpelledSearchText(u"a<b&c"),
            u"Suchtext: <tts:spell>a&lt;b&amp;c</tts:spell>");
  EXPECT_EQ(CResearchAreaView::MakeSpelledSearchText(u"&lt;>"),
            u"Suchtext: <tts:spell>&amp;lt;&gt;</tts:spell>");
}

// --- the view -------------------------------------------------------------------

using Engine = sgctls::accessibility::testkit::SFakeEngine;

// Records what the view asks of its browsers and of the screen reader; its
// own reader speaks through a fake voice. A saved reading writes a few
// bytes unless the real writing is asked for.
class CReadingView : public CResearchAreaView {
 public:
  // Disposing here, and not leaving it to the base class's destructor, matters for the overrides
  // below: during the base destructor virtual calls no longer reach this class, and the members
  // the overrides record into are already destroyed.
  ~CReadingView() override { Dispose(); }
  // Shared with the voices the factory makes, so a test can keep a copy and look at the requests
  // after the view is deleted.
  std::shared_ptr<Engine> engine = std::make_shared<Engine>();
  // Group numbers in the order of the calls; the tests compare the order as well as the set.
  std::vector<int32_t> stopped;
  int screenReaderStops = 0;
  int focusDescriptions = 0;
  // The group number and the opening text that is to be said before the selection.
  std::vector<std::pair<int32_t, std::u16string>> described;
  // Paths are entered before the outcome is decided, so a failed save is listed as well as a
  // successful one.
  std::vector<std::u16string> written;
  // Looked at before the failing flag: with both set, the base class writes the file.
  bool realWriting = false;
  // A failing save: how many bytes it leaves in the file before it gives
  // up (the real writer puts its 44-byte header first, then sound).
  bool failing = false;
  size_t failedBytes = 0;
  // The interface font handed out; null: the display settings' own. With
  // fontFails no font can be made.
  std::shared_ptr<const platform::Font> uiFont;
  bool fontFails = false;

  using CResearchAreaView::ReadFirstResultAloud;
  using CResearchAreaView::RevealInActiveEditor;

  // The texts the view's reader handed to its voice.
  std::vector<std::u16string> Spoken() const {
    // Requests without text are left out, so a test comparing this list sees spoken words and not
    // other traffic to the engine.
    std::vector<std::u16string> texts;
    for (const auto& request : engine->requests) {
      if (!request.text.empty()) texts.push_back(request.text);
    }
    return texts;
  }

 protected:
  // The lambda captures a copy of the shared pointer and not the view, so a voice made from it
  // stays valid whatever becomes of the view. Each voice made reports to the same engine.
  sgctls::accessibility::CTextToSpeech::VoiceFactory GetReaderVoiceFactory() override {
    return [engine = engine] {
      return std::make_unique<sgctls::accessibility::testkit::CFakeVoice>(engine);
    };
  }
  // Recorded and then passed on, so the browser is really stopped. The three overrides that follow
  // merely record, which keeps a real screen reader out of the tests and the browser's description
  // out of the view's own voice.
  void StopBrowserReading(int32_t group) override {
    stopped.push_back(group);
    CResearchAreaView::StopBrowserReading(group);
  }
  void StopScreenReaderSpeech() override { ++screenReaderStops; }
  void DescribeFocusWindow() override { ++focusDescriptions; }
  void DescribeBrowserSelection(int32_t group, const std::u16string& opening) override {
    described.emplace_back(group, opening);
  }
  // The order of the checks sets what a save does: the path is noted first, then the real writer
  // is used if asked for, then a failure is played, and otherwise a small file is left and success
  // reported.
  bool RunReadSelectionToAudioFile(CNavigationBrowser& browser,
                                   const std::u16string& path) override {
    written.push_back(path);
    if (realWriting) return CResearchAreaView::RunReadSelectionToAudioFile(browser, path);
    if (failing) {
      // The stream closes at the end of the statement, so the caller finds the file at its full
      // length when it gets the false. With failedBytes at 0 the file is still created, but empty.
      std::ofstream(platform::ToNativePath(path), std::ios::binary)
          << std::string(failedBytes, 'R');
      return false;
    }
    // Four bytes are enough for these tests: what counts is that the file exists, so that the next
    // save of the same title finds the name taken.
    std::ofstream(platform::ToNativePath(path)).write("RIFF", 4);
    return true;
  }
  std::unique_ptr<ureapputil::ILocationSupplier> MakeLocationSupplier(ure::ILibrary&) override {
    return std::make_unique<ureapputil::CDummyLocationSupplier>();
  }
  // An empty pointer here and from the next function: the view has to manage without library
  // styles and without a wave device in these tests.
  TMngPointer<fenk::IDocumentStyleInfo> GetLibraryDocumentStyles() override { return {}; }
  TMngPointer<sgmmutil::CWaveOutDevice> GetWaveOutDevice() override { return {}; }
  // The failure flag outranks a font that was set. Since the members are read at each call, a test
  // changes the font by assigning uiFont and then sending the settings message.
  std::shared_ptr<const platform::Font> CreateUIFont() override {
    if (fontFails) return nullptr;
    return uiFont != nullptr ? uiFont : CResearchAreaView::CreateUIFont();
  }
};

// The height is negated as in the Win32 font convention, where a negative value asks for the
// height of the characters and a positive one for that of the whole cell.
std::shared_ptr<const platform::Font> PixelFont(int32_t pixels) {
  platform::LogFont request;
  request.faceName = u"DejaVu Sans";
  request.height = -pixels;
  return platform::Font::Create(request, 96);
}

// A document whose properties carry a title.
class CTitledDocument : public printfixture::CTextDocument {
 public:
  CTitledDocument(const std::vector<std::u16string>& paragraphs, const std::u16string& title)
      : CTextDocument(paragraphs),
        m_titled(fenk::UnicodeToFENK(title, 0, 1), {}, {}, {}, {}, {}, {}, {}, false, 0, {}) {}
  // Points at a member, so the properties live as long as the document and must not be deleted by
  // the caller.
  fenk::IDocumentProperties* GetProperties() override { return &m_titled; }

 private:
  fenk::CDocumentProperties m_titled;
};

class ResearchAreaViewReading : public apptest::FacadeTest {
 protected:
  // The view's windows need a parent chain, so a top window and a composite of the same size come
  // first. Accessibility is switched on because DescribeSelection says nothing while it is off;
  // tests that want automatic reading switch that on separately.
  ResearchAreaViewReading() {
    top = platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, 0, 0, 420, 560,
                                   platform::kNoWindow, 0, 0, nullptr);
    composite.Create(top, sggui::CRect{0, 0, 420, 560}, false, false,
                     platform::kWsChild | platform::kWsVisible, 0, 0, false);
    facade.SetAccessibilityEnabled(true);
  }
  ~ResearchAreaViewReading() override {
    // The view goes first, while the composite that holds its controls still exists; the windows
    // follow from the inside out. Resetting is harmless where a test has already deleted the view,
    // and the composite's window is destroyed only if it is still there.
    view.reset();
    if (platform::IsWindow(composite.GetHWND())) platform::DestroyWindow(composite.GetHWND());
    platform::DestroyWindow(top);
  }
  // Left to the tests and not done in the constructor, because some of them set the font, the
  // facade's settings or the view's site before the controls are made.
  void Create() { view->CreatePartControl(&composite); }
  // The all-publications browser shows the document, all of it selected,
  // in place of the publication list.
  void ShowTitledDocument(const std::u16string& title) {
    CNavigationBrowser::SSimpleContent content;
    content.document.Reset(new CTitledDocument({u"In the beginning was the Word."}, title));
    content.links = printfixture::NoLinks();
    content.styles = TMngPointer<fenk::IDocumentStyleInfo>(
        new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
            printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
    content.decider = session.Decider(0);
    CNavigationBrowser& browser = view->GetNavigationBrowser(CResearchAreaView::kAllPublications);
    // The content must be in place before the selection is set, as the selection's end is taken
    // from the new document's text length.
    browser.SetPlainContent(content);
    browser.GetView()->SetSelection(0, static_cast<int32_t>(browser.GetDocument()->GetTextLength()),
                                    false, false);
    // Exchanging which window is visible is what makes this browser the active one, and the
    // assertion below checks it. A failed assertion leaves this helper but not the calling test,
    // which goes on to its next statement.
    platform::ShowWindow(view->GetPublicationList().GetHandle(), platform::kSwHide);
    platform::ShowWindow(browser.GetHandle(), platform::kSwShow);
    ASSERT_EQ(view->GetActiveBrowser(), &browser);
  }

  // Two paragraphs in the group's browser: the second starts at 62 (31
  // codes of two bytes), the text ends at 116.
  CNavigationBrowser& LoadTwoParagraphs(int32_t group) {
    // The first paragraph has 30 characters and one closing code, which makes the 31 codes; tests
    // rely on 62 both as a start of a result and as the start of the range read aloud.
    CNavigationBrowser::SSimpleContent content;
    content.document.Reset(new printfixture::CTextDocument(
        {u"In the beginning was the Word.", u"And the Word was with God."}));
    content.links = printfixture::NoLinks();
    content.styles = TMngPointer<fenk::IDocumentStyleInfo>(
        new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
            printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
    content.decider = session.Decider(0);
    CNavigationBrowser& browser = view->GetNavigationBrowser(group);
    browser.SetPlainContent(content);
    // The second paragraph adds 26 characters and a closing code, 27 codes or 54 bytes: 62 + 54 =
    // 116. A non-fatal check is used because the fatal ones need a function returning void.
    EXPECT_EQ(browser.GetDocument()->GetTextLength(), 116u);
    return browser;
  }

  // Members are destroyed in reverse order, so the session, whose font map and decider go into the
  // browsers' contents, outlasts the view declared last.
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  platform::WindowHandle top = platform::kNoWindow;
  appframework::ext::win32::CWin32Composite composite;
  // Held by pointer so that a test can delete the view in the middle and check that nothing still
  // queued or registered reaches it.
  std::unique_ptr<CReadingView> view = std::make_unique<CReadingView>();
};

TEST_F(ResearchAreaViewReading, DescribeSelectionSpellsTheSearchTextAsTyped) {
  Create();
  view->GetSearchBar().GetCombo().SetText(u"a<b&c");
  // The focus decides what DescribeSelection speaks about; without this step the search box's text
  // would not be the subject.
  platform::SetFocus(view->GetSearchBar().GetCombo().GetHandle());
  view->DescribeSelection();
  // The voice gets the spell element in its own markup.
  EXPECT_EQ(view->Spoken(),
            (std::vector<std::u16string>{u"Suchtext: <spell>a&lt;b&amp;c</spell>"}));
  // With accessibility off nothing is said.
  facade.SetAccessibilityEnabled(false);
  // The count stays at the one text spoken before, which shows that the setting is looked at when
  // the description is asked for and not just when the view is made.
  view->DescribeSelection();
  EXPECT_EQ(view->Spoken().size(), 1u);
}

TEST_F(ResearchAreaViewReading,
       ARowSelectedInTheListIsDescribedAfterItsNotificationAndNeverByAGoneView) {
  facade.SetReadingAutomaticallyEnabled(true);
  Create();
  const platform::WindowHandle combo = view->GetSearchBar().GetCombo().GetHandle();
  view->GetSearchBar().GetCombo().SetText(u"x");
  // Plays the list's part: a notification with the list's handle, id and code goes to the
  // composite, the way a child control reports to its parent. The list needs no rows for this.
  // SendMessage returns after the handling is done, so anything spoken inside the notification
  // would already be in the engine's requests.
  const auto selectRow = [&] {
    CPublicationNavigationListCtrl::SNavigationDocument record;
    record.hdr.from = view->GetPublicationList().GetHandle();
    record.hdr.idFrom = CResearchAreaView::kPublicationListId;
    record.hdr.code = CPublicationNavigationListCtrl::kSelectionChangedCode;
    platform::SetFocus(view->GetPublicationList().GetListCtrl().GetHandle());
    platform::SendMessage(composite.GetHWND(), platform::kWmNotify, record.hdr.idFrom,
                          reinterpret_cast<platform::LParam>(&record));
  };
  selectRow();
  // Not inside the notification: the description follows it, of whatever
  // has the focus then.
  EXPECT_TRUE(view->Spoken().empty());
  // Moving the focus before the queue runs tells the two moments apart: the search text is spoken,
  // so the focus is looked up when the queued description runs and not when the row was selected.
  platform::SetFocus(combo);
  appframework::CDisplay::GetDefault()->DispatchPending();
  EXPECT_EQ(view->Spoken(), (std::vector<std::u16string>{u"Suchtext: <spell>x</spell>"}));

  // Posted again, and the view gone before the queue runs: nothing.
  const std::shared_ptr<Engine> engine = view->engine;
  // Marks where the earlier requests end. The engine is reached through the copy taken above,
  // since the view it belongs to is about to go.
  const size_t requests = engine->requests.size();
  selectRow();
  view.reset();
  appframework::CDisplay::GetDefault()->DispatchPending();
  // Taking the view down may still send the engine requests without text; what must not come is a
  // request with words.
  for (size_t i = requests; i < engine->requests.size(); ++i)
    EXPECT_TRUE(engine->requests[i].text.empty());
}

TEST_F(ResearchAreaViewReading,
       TheFindBarShownInThePublicationListIsDescribedOnlyWhenReadingAutomatically) {
  Create();
  CPublicationNavigationListCtrl& list = view->GetPublicationList();
  for (const bool automatic : {false, true}) {
    SCOPED_TRACE(automatic ? "reading automatically" : "not reading automatically");
    facade.SetReadingAutomaticallyEnabled(automatic);
    // The bar is hidden first so that showing it is a real change in both passes. The counter is
    // cleared after the hiding and the focus change, so it counts what the showing alone brings
    // about.
    list.ShowFindBar(false, false);
    platform::SetFocus(list.GetListCtrl().GetHandle());
    view->focusDescriptions = 0;
    list.ShowFindBar(true, false);
    ASSERT_TRUE(list.IsFindBarVisible());
    // The screen reader says what has the focus in the shown bar.
    EXPECT_EQ(view->focusDescriptions, automatic ? 1 : 0);
  }
}

TEST_F(ResearchAreaViewReading,
       StopSilencesTheViewAndItsBrowsersAndTheScreenReaderOnlyOnTheCommand) {
  Create();
  // Started directly on the reader, without a browser or list behind it, so the test depends on
  // nothing but the reader's own state.
  view->GetReader().Read(ureappframework::accessibility::CSpeakableItemsReader::IteratorPointer(
      new ureappframework::accessibility::CPlainTextSpeakableItemIterator(u"one")));
  ASSERT_TRUE(view->GetReader().IsReading());
  view->screenReaderStops = 0;
  view->StopReading();
  EXPECT_FALSE(view->GetReader().IsReading());
  // The view goes through the groups in a fixed order, which the other tests on stopping expect
  // too; a change of order there has to be made in each of them.
  EXPECT_EQ(view->stopped, (std::vector<int32_t>{2, 1, 3, 0, 4}));
  EXPECT_EQ(view->screenReaderStops, 1);

  // The screen reader about to speak: the view and the browsers fall
  // silent, the screen reader speaks on.
  auto screenEngine = std::make_shared<Engine>();
  // The factory is static and thus outlives this test. It must be set before the screen reader
  // starts, and is taken away at the end, after the screen reader has stopped, so that later tests
  // do not inherit it.
  sgctls::accessibility::CWin32ScreenReaderImpl::SetVoiceFactory([screenEngine] {
    return std::make_unique<sgctls::accessibility::testkit::CFakeVoice>(screenEngine);
  });
  ASSERT_TRUE(sgctls::accessibility::StartScreenReader());
  view->stopped.clear();
  view->GetReader().Read(ureappframework::accessibility::CSpeakableItemsReader::IteratorPointer(
      new ureappframework::accessibility::CPlainTextSpeakableItemIterator(u"two")));
  ASSERT_TRUE(view->GetReader().IsReading());
  // Cleared after the new reading has begun, as the calls that start it may themselves be counted.
  // The zero expected below then speaks for the screen reader's request alone.
  view->screenReaderStops = 0;
  // Gives the screen reader something to say: focusing the button and asking for the focused
  // control makes the request that the view is to react to.
  sgctls::controls::CButton button;
  ASSERT_TRUE(button.CreateControl(0, platform::kWsChild | platform::kWsVisible,
                                   platform::Rect{0, 0, 80, 20}, composite.GetHWND(), 77,
                                   u"Weiter"));
  platform::SetFocus(button.GetHandle());
  sgctls::accessibility::ReadFocusedControl();
  // The screen reader's engine tells of the request from the message loop.
  appframework::CDisplay::GetDefault()->DispatchPending();
  ASSERT_FALSE(screenEngine->requests.empty());
  EXPECT_FALSE(view->GetReader().IsReading());
  EXPECT_EQ(view->stopped, (std::vector<int32_t>{2, 1, 3, 0, 4}));
  EXPECT_EQ(view->screenReaderStops, 0);
  // Disposed, the view hears the screen reader no more.
  view->Dispose();
  // Cleared after disposing, because disposing may stop the browsers itself; what is recorded from
  // here on could only come from a listener left behind.
  view->stopped.clear();
  sgctls::accessibility::ReadFocusedControl();
  appframework::CDisplay::GetDefault()->DispatchPending();
  EXPECT_TRUE(view->stopped.empty());
  sgctls::accessibility::StopScreenReader();
  sgctls::accessibility::CWin32ScreenReaderImpl::SetVoiceFactory(nullptr);
}

TEST_F(ResearchAreaViewReading, AChangedSpeakingRateReachesTheReaderUntilTheViewIsDisposed) {
  Create();
  facade.SetSpeakingRate(3);
  // The change reaches the engine without any text being read. After disposal the setting moves on
  // to -2 while the engine keeps 3, which shows that the view no longer listens; the object itself
  // still exists at that point.
  EXPECT_EQ(view->engine->rate, 3);
  view->Dispose();
  facade.SetSpeakingRate(-2);
  EXPECT_EQ(view->engine->rate, 3);
}

TEST_F(ResearchAreaViewReading, TwoSavesOfOneDocumentGiveTheCounterAndAreConfirmedByFileAndFolder) {
  testenvironment::CTemporaryFolder folder;
  const std::u16string root = folder.Windows();
  facade.SetAccessibilityAudioFilesOutputFolder(root);
  facade.SetReadingAutomaticallyEnabled(true);
  Create();
  ShowTitledDocument(u"T");
  // The fake writer leaves a file at the first call, so the second call meets T.wav in the folder
  // and goes on to T (2).wav. Without that file both saves would get the same name.
  view->ReadSelectionToAudioFile();
  view->ReadSelectionToAudioFile();
  ASSERT_EQ(view->written.size(), 2u);
  EXPECT_EQ(sgutil::CPath::GetShellFileTitle(view->written[0]), u"T.wav");
  EXPECT_EQ(sgutil::CPath::GetShellFileTitle(view->written[1]), u"T (2).wav");
  EXPECT_TRUE(sgutil::FileExists(view->written[1]));
  // The folder's name is taken from its path at run time, as a temporary folder has no name the
  // test could write down.
  const std::u16string folderName = sgutil::CPath::GetShellFileTitle(folder.Windows());
  ASSERT_FALSE(view->Spoken().empty());
  EXPECT_EQ(view->Spoken().back(),
            u"Die Audiodatei T (2).wav wurde im Ordner " + folderName + u" gespeichert.");
}

TEST_F(ResearchAreaViewReading, ALongTitleStillWritesAFileNamedWithinTheLimit) {
  testenvironment::CTemporaryFolder folder;
  facade.SetAccessibilityAudioFilesOutputFolder(folder.Windows());
  facade.SetReadingAutomaticallyEnabled(true);
  Create();
  // Each of these characters takes two bytes in UTF-8, so 300 of them make 600 bytes and the cut
  // at 200 leaves 100 characters, the name expected below.
  ShowTitledDocument(std::u16string(300, u'\u00e4'));
  view->ReadSelectionToAudioFile();
  ASSERT_EQ(view->written.size(), 1u);
  const std::u16string name = sgutil::CPath::GetShellFileTitle(view->written[0]);
  EXPECT_EQ(name, std::u16string(100, u'\u00e4') + u".wav");
  EXPECT_TRUE(sgutil::FileExists(view->written[0]));
  const std::u16string folderName = sgutil::CPath::GetShellFileTitle(folder.Windows());
  ASSERT_FALSE(view->Spoken().empty());
  EXPECT_EQ(view->Spoken().back(),
            u"Die Audiodatei " + name + u" wurde im Ordner " + folderName + u" gespeichert.");
}

TEST_F(ResearchAreaViewReading, AFailedSaveLeavesNoFileWithoutSoundAndIsNotConfirmed) {
  testenvironment::CTemporaryFolder folder;
  facade.SetAccessibilityAudioFilesOutputFolder(folder.Windows());
  facade.SetReadingAutomaticallyEnabled(true);
  Create();
  ShowTitledDocument(u"T");
  struct Row {
    const char* what;
    size_t bytes;
    bool kept;
  };
  // The dividing line is the 44-byte header: a file that holds no more than that is removed after
  // a failed save, while one with sound behind it is kept, although the save still counts as
  // failed.
  const std::vector<Row> rows = {
      {"nothing written", 0, false},
      {"the header alone", 44, false},
      {"the header and some sound", 44 + 2048, true},
  };
  view->failing = true;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // With the list cleared, its single entry belongs to the present row.
    view->written.clear();
    view->failedBytes = row.bytes;
    view->ReadSelectionToAudioFile();
    ASSERT_EQ(view->written.size(), 1u);
    EXPECT_EQ(sgutil::FileExists(view->written[0]), row.kept);
    // Frees the name again, so the next save in this folder would start from T.wav and not from a
    // counter.
    if (row.kept) sgutil::DeleteFilePath(view->written[0]);
  }
  // Checked after the loop, so it covers the three failures together, including the one whose file
  // was kept.
  EXPECT_TRUE(view->Spoken().empty());
}

// A library whose own view has two sections, which the publication list
// shows.
class CSectionLibrary : public ureapputil_viewfakes::CFakeViewLibrary {
 public:
  // Two top-level entries, with -1 as the parent, give the publication list the two rows the test
  // counts. Done follows the last Add and closes the building of the view.
  CSectionLibrary() : CFakeViewLibrary({}, {}) {
    m_view.Reset(new ureapputil_viewfakes::CFakeLibraryView(this));
    m_view->Add(-1, new ureapputil_viewfakes::CFakeItemInfo(0));
    m_view->Add(-1, new ureapputil_viewfakes::CFakeItemInfo(0));
    m_view->Done();
  }
  uint32_t GetViewCount() override { return 1; }
  uint32_t GetEntryCount() override { return 0; }
  // The index is not looked at, as the library reports a single view; repeated calls hand out the
  // same object.
  TMngPointer<ure::ILibraryView> GetView(uint32_t) override {
    return m_view.DynamicCast<ure::ILibraryView>();
  }

 private:
  TMngPointer<ureapputil_viewfakes::CFakeLibraryView> m_view;
};

class CSectionObjects : public ureappframework::content_fakes::CObjects {
 public:
  // The base class has a member called library as well, which the Bible test fills. The one
  // declared here hides it, so this override is needed to hand out the section library.
  TMngPointer<ure::ILibrary> GetLibrary() override { return library.DynamicCast<ure::ILibrary>(); }
  TMngPointer<CSectionLibrary> library{new CSectionLibrary};
};

TEST_F(ResearchAreaViewReading, ANewLibraryStopsAReadingOfThePublicationListsRows) {
  Create();
  // Makes fresh objects at each call, so the second SetResearchObjects brings a library that
  // differs from the first, as a real change of library would.
  const auto objects = [] {
    return TMngPointer<CSectionObjects>(new CSectionObjects)
        .DynamicCast<ureapputil::IResearchObjectsProvider>();
  };
  view->SetResearchObjects(objects());
  CPublicationNavigationListCtrl& list = view->GetPublicationList();
  ASSERT_EQ(list.GetListCtrl().GetItemCount(), 2);
  // The reading starts from whatever has the focus, so the list control must have it before
  // ReadFromCursor.
  platform::SetFocus(list.GetListCtrl().GetHandle());
  view->ReadFromCursor();
  ASSERT_TRUE(view->GetReader().IsReading());
  const size_t spoken = view->Spoken().size();
  // The old library's rows go with it; the reading must not read on in
  // them.
  view->SetResearchObjects(objects());
  EXPECT_FALSE(view->GetReader().IsReading());
  // Plays the synthesizer finishing what it still had in hand, since the end of a stream is the
  // moment at which a reader would go on to the next row. The loop runs over a copy of the list
  // because starting and ending streams may change it. Only after the queue has run is the number
  // of texts compared.
  for (const uint32_t stream : std::vector<uint32_t>(view->engine->outstanding)) {
    view->engine->Start(stream);
    view->engine->End(stream);
  }
  appframework::CDisplay::GetDefault()->DispatchPending();
  EXPECT_EQ(view->Spoken().size(), spoken);
}

// The research objects with a Bible whose walk is scripted.
// The library answers what the view asks when it binds one, and places
// the Bible book's document.
class CBibleLibrary : public ureapputil_viewfakes::CFakeViewLibrary {
 public:
  CBibleLibrary() : CFakeViewLibrary({}, {}) {}
  uint32_t GetThemeCount() override { return 0; }
  uint32_t GetViewCount() override { return 0; }
  uint32_t GetEntryCount() override { return 0; }
  fenk::CFENKString GetInformationSymbol() override { return u"LIB"; }
  void GetSymbol(std::u16string& symbol) override { symbol = u"COLL"; }
  // Knows one document, number 501 in language 0, the number the test gives to the walk's book;
  // any other request is refused and leaves the reference untouched.
  bool FindDocument(uint16_t language, uint32_t documentId,
                    ure::CDocumentReference& reference) override {
    if (language != 0 || documentId != 501) return false;
    reference = ure::CDocumentReference(501, 0);
    return true;
  }
};

class CBibleObjects : public ureappframework::content_fakes::CObjects {
 public:
  TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return bible; }
  TMngPointer<compositefixtures::CFakeBibleWalk> bible{new compositefixtures::CFakeBibleWalk};
};

TEST_F(ResearchAreaViewReading,
       TheCitationsBrowserDescribesItsSelectionAfterTheCitationItStandsIn) {
  TMngPointer<CBibleObjects> objects(new CBibleObjects);
  auto library = TMngPointer<CBibleLibrary>(new CBibleLibrary);
  objects->library = library;
  auto& walk = *objects->bible;
  // One book, numbered 1, to match the first number of the two citations below.
  walk.books = {1};
  walk.symbol = u"BI";
  // Four verses of ten codes: a number sign, the digit and eight letters. At two bytes a code a
  // verse takes 20 bytes, so the first starts at 0 and the third at 40, and these are the numbers
  // in the script below.
  std::u16string book;
  for (int v = 0; v < 4; ++v)
    book += u"#" + std::u16string(1, static_cast<char16_t>(u'1' + v)) + u"abcdefgh";
  walk.documents[0].Reset(new compositefixtures::CMemoryDocument(book));
  walk.documentIds[0] = 501;
  // The same document object is entered in the collection under number 501, so that the walk and a
  // lookup by number arrive at one text.
  objects->collection->Add(0, 501, 0, walk.documents[0]);
  const fenk::CBibleCitation first(1, 1, 1);
  const fenk::CBibleCitation second(1, 1, 3);
  walk.script = {{first, {{{0, 0, 20, 0, 4}}}}, {second, {{{0, 40, 20, 0, 4}}}}};
  Create();
  view->SetResearchObjects(objects);
  // Before any citations document, the status text is the group's label.
  view->ShowResultGroup(1);
  EXPECT_EQ(view->GetStatusText(), view->GetGroupsCtrl().GetSelectedLabel());
  EXPECT_FALSE(view->GetStatusText().empty());

  view->BuildBibleCitationsDocument(fenk::UnicodeToFENK(u"1Mo 1:1; 1:3", 0, 1), {first, second});
  // One start for each citation, in the order they were given, counted in the generated document
  // and not in the Bible's text.
  const std::vector<uint32_t> starts = view->GetCitationItemPositions();
  ASSERT_EQ(starts.size(), 2u);
  view->ShowResultGroup(1);
  CNavigationBrowser& browser = view->GetNavigationBrowser(1);
  ASSERT_NE(browser.GetDocument(), nullptr);
  // The selection in the second citation.
  const int32_t at = static_cast<int32_t>(starts[1]) + 2;
  // The anchor lies behind the caret, a selection made backwards; both ends are past the second
  // start, so the selection belongs to the second citation whichever end is used.
  browser.GetView()->SetSelection(at + 4, at, false, false);
  platform::SetFocus(browser.GetHandle());
  view->DescribeSelection();
  ASSERT_EQ(view->described.size(), 1u);
  EXPECT_EQ(view->described[0].first, 1);
  EXPECT_EQ(view->described[0].second, u"Bibelstellen: 2 von 2");
  // The cursor counts from 0 and the tool bar from 1, so the second citation is 1 here and "2" in
  // the edit field.
  EXPECT_EQ(view->GetResultCursor(), 1);
  EXPECT_EQ(view->GetBrowserToolBar().GetEdit().GetText(), u"2");
}

// The synthesizer's own writing: a WAV file of 22,050 Hz mono samples.
TEST_F(ResearchAreaViewReading, ARealReadingIsWrittenAsAMonoWaveFile) {
  if (platform::SpeechVoice::Create() == nullptr)
    GTEST_SKIP() << "the speech synthesizer has no voice data";
  testenvironment::CTemporaryFolder folder;
  facade.SetAccessibilityAudioFilesOutputFolder(folder.Windows());
  Create();
  ShowTitledDocument(u"Word");
  // From here the fake steps aside and the base class's writer makes the file.
  view->realWriting = true;
  view->ReadSelectionToAudioFile();
  ASSERT_EQ(view->written.size(), 1u);
  std::ifstream file(platform::ToNativePath(view->written[0]), std::ios::binary);
  ASSERT_TRUE(file.good());
  // The extra parentheses around the first iterator keep this from being read as the declaration
  // of a function.
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  // Must be a fatal check: the fields read below lie within the first 44 bytes, and the accessors
  // do not test the length.
  ASSERT_GT(bytes.size(), 44u);
  // WAV numbers are stored with the low byte first. The rate 22,050 is 0x5622, so its bytes are
  // 0x22 and 0x56, and 0x22 | (0x56 << 8) gives it back.
  const auto u16 = [&](size_t at) {
    return static_cast<uint32_t>(bytes[at] | (bytes[at + 1] << 8));
  };
  const auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "WAVE");
  EXPECT_EQ(u16(22), 1u);      // channels
  EXPECT_EQ(u32(24), 22050u);  // samples per second
  EXPECT_GT(bytes.size() - 44, 0u);
}

// --- the view's listeners --------------------------------------------------------

TEST_F(ResearchAreaViewReading, ASettingsChangeGivesTheControlsTheNewInterfaceFont) {
  // Set before the controls are made, so that they start out with the small font and the growth
  // can be measured.
  view->uiFont = PixelFont(12);
  Create();
  sgctls::CSGVirtualListCtrl& rows = view->GetPublicationList().GetListCtrl();
  const int32_t small = rows.GetRowHeight();
  EXPECT_EQ(view->GetSearchBar().GetCombo().GetFont(), view->uiFont);

  // The composite hears of the change: every control takes the new font,
  // the lists' rows grow with it.
  const std::shared_ptr<const platform::Font> large = PixelFont(40);
  view->uiFont = large;
  platform::SendMessage(composite.GetHWND(), platform::kWmSettingChange, 0, 0);
  EXPECT_EQ(view->GetUIFont(), large);
  // The font grows by 28 pixels; asking for at least 20 leaves room for rounding and for row
  // padding that does not grow with it.
  EXPECT_GE(rows.GetRowHeight(), small + 20);
  EXPECT_EQ(view->GetSearchList().GetListCtrl().GetRowHeight(), rows.GetRowHeight());
  EXPECT_EQ(view->GetSearchBar().GetCombo().GetFont(), large);
  EXPECT_EQ(view->GetMostOccurrenceList().GetFont(), large);

  // A font that cannot be made leaves the controls as they were; so does
  // a change after the view was disposed.
  view->fontFails = true;
  platform::SendMessage(composite.GetHWND(), platform::kWmSettingChange, 0, 0);
  EXPECT_EQ(view->GetSearchBar().GetCombo().GetFont(), large);
  // A usable font, different from the present one, is offered again, so that if the controls keep
  // the large one the reason is the disposal and not a failing font.
  view->fontFails = false;
  view->uiFont = PixelFont(12);
  view->Dispose();
  platform::SendMessage(composite.GetHWND(), platform::kWmSettingChange, 0, 0);
  EXPECT_EQ(view->GetSearchBar().GetCombo().GetFont(), large);
}

// Leaves the reader reading and forgets what was stopped before.
void StartReading(CReadingView& reading) {
  reading.GetReader().Read(ureappframework::accessibility::CSpeakableItemsReader::IteratorPointer(
      new ureappframework::accessibility::CPlainTextSpeakableItemIterator(u"one")));
  ASSERT_TRUE(reading.GetReader().IsReading());
  // Cleared after the start, because beginning a reading may itself stop the browsers. The check
  // above ends this helper and not its caller.
  reading.stopped.clear();
}

TEST_F(ResearchAreaViewReading, PartOrFrameDeactivatedStopsTheReadingAndAViewGoneHearsNothing) {
  facade.SetReadingAutomaticallyEnabled(true);
  // A shell of its own is needed here, as the view attaches its listener to the shell around its
  // composite; the fixture's plain top window is none. Shell, frame and page are declared before
  // the view and so outlast it.
  appframework::CShell shell;
  ASSERT_TRUE(shell.Create(u"Quillan", platform::kWsPopup, {0, 0, 420, 560}, platform::kNoWindow));
  appframework::ext::win32::CWin32Composite frame;
  frame.Create(shell.GetHandle(), sggui::CRect{0, 0, 420, 560}, false, false,
               platform::kWsChild | platform::kWsVisible, 0, 0, false);
  appframework::commandfakes::CCommandPage page;
  const TMngPointer<appframework::IViewSite> site(new appframework::commandfakes::CCommandViewSite(
      &page, TMngPointer<appframework::IActionBars>(
                 new appframework::internal::CViewPartActionBars(nullptr, {}, 1, {}, {}))));
  auto reading = std::make_unique<CReadingView>();
  // Init comes before CreatePartControl because it brings the site, and through it the page whose
  // part changes the view listens to.
  reading->Init(site, nullptr);
  reading->CreatePartControl(&frame);
  EXPECT_EQ(shell.GetShellListener(), static_cast<appframework::IShellListener*>(reading.get()));
  // The page tells the view of its parts from the view's first focus on.
  EXPECT_EQ(page.ListenerCount(), 0u);
  // Two calls with one listener afterwards: registering at the focus must not repeat itself, or
  // each change of part would be handled twice.
  reading->SetFocus();
  reading->SetFocus();
  EXPECT_EQ(page.ListenerCount(), 1u);

  // The deleter does nothing, since the view belongs to the unique pointer; an ordinary owning
  // pointer would delete it a second time.
  const TMngPointer<appframework::IWorkbenchPart> part(reading.get(), [](void*) {});
  const TMngPointer<appframework::IWorkbenchPart> other(
      new appframework::partfakes::CFakeEditorPart(u"other"));
  // Activated by its own focus the view says nothing; activated otherwise
  // it describes the focus for automatic reading.
  page.ActivatePart(part);
  EXPECT_EQ(reading->focusDescriptions, 0);

  struct Row {
    const char* what;
    std::function<void()> deactivate;
  };
  // Two different routes to the same result: the first comes through the page's part listener, the
  // second through the shell's listener on the window message.
  const std::vector<Row> rows = {
      {"another part activated", [&] { page.ActivatePart(other); }},
      {"the frame deactivated",
       [&] { platform::SendMessage(shell.GetHandle(), platform::kWmActivate, 0, 0); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StartReading(*reading);
    reading->screenReaderStops = 0;
    row.deactivate();
    EXPECT_FALSE(reading->GetReader().IsReading());
    EXPECT_EQ(reading->stopped, (std::vector<int32_t>{2, 1, 3, 0, 4}));
    // The screen reader is not the view's to silence.
    EXPECT_EQ(reading->screenReaderStops, 0);
  }
  // The counter was not cleared after the earlier activation, which left it at 0, so the expected
  // 1 is this activation alone. Between the two, another part was active, and the view did not
  // take the focus itself.
  page.ActivatePart(part);
  EXPECT_EQ(reading->focusDescriptions, 1);

  // Disposed and deleted with the reader's events, a focus runner and a
  // deactivation of the frame still waiting: nothing reaches it.
  const std::shared_ptr<Engine> engine = reading->engine;
  StartReading(*reading);
  // Starting the streams puts the engine's events on their way. They are deliberately not
  // dispatched here, so that they are still waiting when the view is deleted.
  for (const uint32_t stream : std::vector<uint32_t>(engine->outstanding)) engine->Start(stream);
  reading->SetFocus();
  // Posted and not sent: a sent message would be handled at once, while this one has to wait until
  // after the view is gone.
  platform::PostMessage(shell.GetHandle(), platform::kWmActivate, 0, 0);
  reading->Dispose();
  // Both registrations must be undone by Dispose already. If the page or the shell kept its
  // pointer, the activation and the messages that follow would call into a deleted object.
  EXPECT_EQ(page.ListenerCount(), 0u);
  EXPECT_EQ(shell.GetShellListener(), nullptr);
  reading.reset();
  page.ActivatePart(TMngPointer<appframework::IWorkbenchPart>(
      new appframework::partfakes::CFakeEditorPart(u"third")));
  appframework::CDisplay::GetDefault()->DispatchPending();
  platform::SendMessage(shell.GetHandle(), platform::kWmActivate, 0, 0);
}

TEST_F(ResearchAreaViewReading,
       ARankedRowSelectedIsDescribedAfterItsNotificationWhenTheFocusIsInTheList) {
  facade.SetReadingAutomaticallyEnabled(true);
  Create();
  view->GetSearchBar().GetCombo().SetText(u"x");
  // Type 1 together with group 0 brings up the ranked list; the test of the first result uses type
  // 0 with the same group and gets the search list instead.
  view->SetResultSearchType(1);
  view->SetSearchFoundHits(true);
  view->ShowResultGroup(0);
  CResearchAreaMostOccurrenceCtrl& list = view->GetMostOccurrenceList();
  // The focus is set before the notification, because whether a description follows depends on the
  // focus at that moment; what is then described depends on the focus when the queue runs. A hit
  // is given as its position and its length.
  const auto select = [&](platform::WindowHandle focus) {
    platform::SetFocus(focus);
    CResearchAreaMostOccurrenceCtrl::SOpenInAllPublications record;
    record.hdr.from = list.GetHandle();
    record.hdr.idFrom = static_cast<uintptr_t>(CResearchAreaView::kMostOccurrenceListId);
    record.hdr.code = CResearchAreaMostOccurrenceCtrl::kSelectedCode;
    record.publication = 0;
    record.documentNumber = 1;
    record.hits = {{20, 3}};
    platform::SendMessage(composite.GetHWND(), platform::kWmNotify, record.hdr.idFrom,
                          reinterpret_cast<platform::LParam>(&record));
  };
  // The focus elsewhere: no description follows.
  select(view->GetSearchBar().GetCombo().GetHandle());
  appframework::CDisplay::GetDefault()->DispatchPending();
  EXPECT_TRUE(view->Spoken().empty());
  // In the list: described once the notification is done (of whatever
  // has the focus then).
  select(list.GetHandle());
  EXPECT_EQ(view->GetCurrentGroup(), 0);
  EXPECT_EQ(view->GetSelectedHits(), (CResearchAreaView::Hits{{20, 3}}));
  EXPECT_TRUE(view->Spoken().empty());
  // The focus leaves the list between the notification and the queue, and the search text is
  // spoken: the condition was met earlier and is not looked at again.
  platform::SetFocus(view->GetSearchBar().GetCombo().GetHandle());
  appframework::CDisplay::GetDefault()->DispatchPending();
  EXPECT_EQ(view->Spoken(), (std::vector<std::u16string>{u"Suchtext: <spell>x</spell>"}));
}

// After a search the shown list's first row is said with the list's
// announcement, and only that row.
TEST_F(ResearchAreaViewReading, TheFirstResultOfASearchIsSaidWithItsListsAnnouncement) {
  Create();
  const sgutil::TMngPointer<occurrencefakes::CFakeOccurrences> occurrences(
      new occurrencefakes::CFakeOccurrences);
  // One section on the top level with one publication of two documents. The hits are keyed by
  // publication and document: three in the first and one in the second, which add up to the count
  // of 4 the announcement must end with.
  const int32_t section = occurrences->tree.AddSection(-1, u"Bibeln");
  occurrences->tree.AddPublication(section, 0, u"Bibel", 0, {{u"A", u"1-2"}, {u"B", u"3-4"}});
  occurrences->hits[{0, 0}] = {{10, 12}, {10, 13}, {40, 45}};
  occurrences->hits[{0, 1}] = {{5, 6}};
  view->GetSearchList().SetOccurrenceSupplier(
      {}, occurrences.DynamicCast<ureapputil::ILibraryViewOccurrenceSupplier>());
  view->SetResultSearchType(0);
  view->SetSearchFoundHits(true);
  view->ShowResultGroup(0);
  // Marking the row may already make the view speak, so the number of texts is taken after it and
  // the one new text is counted from there.
  view->GetSearchList().MarkRow(0);
  const size_t before = view->Spoken().size();
  view->ReadFirstResultAloud();
  const std::vector<std::u16string> spoken = view->Spoken();
  ASSERT_EQ(spoken.size(), before + 1);
  const std::u16string& said = spoken.back();
  // A search from the back limited to position 0 tests for a beginning. The middle of the text is
  // left open, and the ten characters compared below are the length of ", count: 4".
  EXPECT_EQ(said.rfind(u"results: categorized occurrences. item 1 of 1, section: ", 0), 0u)
      << platform::ToUtf8(said);
  EXPECT_EQ(said.substr(said.size() - 10), u", count: 4") << platform::ToUtf8(said);
}

// An editor showing a browser of the view's document: it records what it
// is asked to read and to publish.
class CRevealEditor : public appframework::partfakes::CFakeEditorPart,
                      public ureappframework::accessibility::IAccessibleBrowserView,
                      public ureappframework::IResearchSynchronizationSource {
 public:
  // Both targets at -1 stand for a range read without a marked hit, so one list can hold the calls
  // of both reading functions. The comparison below lets whole lists be compared.
  struct SRead {
    int32_t start;
    int32_t end;
    int32_t firstTarget;
    int32_t lastTarget;
    std::u16string prelude;
    bool operator==(const SRead&) const = default;
  };
  explicit CRevealEditor(CNavigationBrowser& browser)
      : CFakeEditorPart(u"editor"), m_browser(browser) {}
  // The result is a bare void pointer, so the caller gets no adjustment between base classes. The
  // cast to the interface must therefore be made here: with several bases the address of the
  // object and that of the interface can differ.
  void* GetAdapter(const std::type_info& type) override {
    if (type == typeid(fenk::IBrowserView)) return m_browser.GetView();
    if (type == typeid(fenk::IBrowserModel)) return m_browser.GetBrowserModel().Get();
    if (type == typeid(ureappframework::IResearchSynchronizationSource)) {
      return static_cast<ureappframework::IResearchSynchronizationSource*>(this);
    }
    return nullptr;
  }
  void ReadRange(int32_t start, int32_t end, const fenk::CFENKString& prelude) override {
    reads.push_back({start, end, -1, -1, fenk::FENKToUnicode(prelude, 0, 1)});
  }
  void ReadRangeWithTargets(int32_t start, int32_t end, int32_t firstTarget, int32_t lastTarget,
                            const fenk::CFENKString& prelude) override {
    reads.push_back({start, end, firstTarget, lastTarget, fenk::FENKToUnicode(prelude, 0, 1)});
  }
  bool IsReading() override { return false; }
  void StopReading() override {}
  void Synchronize(int32_t kind) override { synchronized.push_back(kind); }

  std::vector<SRead> reads;
  std::vector<int32_t> synchronized;

 private:
  CNavigationBrowser& m_browser;
};

class CRevealPage : public appframework::commandfakes::CCommandPage {
 public:
  // Notes the request and does not change the active part; ActivatePart, called by the test, is
  // what does that.
  void Activate(appframework::IWorkbenchPart* part) override { activated.push_back(part); }
  std::vector<appframework::IWorkbenchPart*> activated;
};

TEST_F(ResearchAreaViewReading, ARevealedResultIsShownReadAndPublishedByTheActiveEditor) {
  CRevealPage page;
  view->Init(
      TMngPointer<appframework::IViewSite>(new appframework::commandfakes::CCommandViewSite(
          &page, TMngPointer<appframework::IActionBars>(
                     new appframework::internal::CViewPartActionBars(nullptr, {}, 1, {}, {})))),
      nullptr);
  Create();
  // The editor wraps one of the view's own browsers, so the test can watch the caret in the same
  // browser that the view is told is the editor's.
  CNavigationBrowser& shown = LoadTwoParagraphs(2);
  // The test keeps the plain pointer to look at the records; ownership goes to the smart pointer
  // handed to the page.
  auto* editor = new CRevealEditor(shown);
  page.ActivatePart(
      TMngPointer<appframework::IWorkbenchPart>(static_cast<appframework::IEditorPart*>(editor)));

  // The hits of a ranked row: the second, at 70, is revealed as result 2.
  view->SetResultSearchType(1);
  view->SetSearchFoundHits(true);
  view->ShowResultGroup(0);
  CResearchAreaMostOccurrenceCtrl::SOpenInAllPublications record;
  record.hdr.from = view->GetMostOccurrenceList().GetHandle();
  record.hdr.idFrom = static_cast<uintptr_t>(CResearchAreaView::kMostOccurrenceListId);
  record.hdr.code = CResearchAreaMostOccurrenceCtrl::kSelectedCode;
  record.publication = 0;
  record.documentNumber = 1;
  // The second hit covers 70 to 75, since 70 + 5 = 75, and lies in the second paragraph, which
  // runs from 62 to 116. These four numbers come back in the reading row.
  record.hits = {{20, 3}, {70, 5}};
  platform::SendMessage(composite.GetHWND(), platform::kWmNotify, record.hdr.idFrom,
                        reinterpret_cast<platform::LParam>(&record));

  using SRead = CRevealEditor::SRead;
  struct Row {
    const char* what;
    bool reading;
    bool synchronizing;
    bool suspended;
    std::vector<SRead> reads;
    std::vector<int32_t> synchronized;
  };
  const std::vector<Row> rows = {
      {"neither reading nor publishing", false, false, false, {}, {}},
      {"reading from the hit's sentence, the hit marked",
       true,
       false,
       false,
       {{62, 116, 70, 75, u"Hit: 2"}},
       {}},
      {"publishing the place", false, true, false, {}, {1}},
      {"publishing held back while start-up suspends it", false, true, true, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    facade.SetReadingAutomaticallyEnabled(row.reading);
    facade.SetSynchAutomatic(row.synchronizing);
    // The manager is a single shared instance, so a suspension would carry over into the next row
    // and into later tests; the other rows and the end of the loop resume it.
    if (row.suspended) {
      ureappframework::CSynchronizationManager::GetInstance().Suspend();
    } else {
      ureappframework::CSynchronizationManager::GetInstance().Resume();
    }
    editor->reads.clear();
    editor->synchronized.clear();
    page.activated.clear();
    // Puts the selection somewhere else first, so that finding both ends at 70 afterwards proves a
    // move and a selection without extent.
    shown.GetView()->SetSelection(0, 4, false, false);
    view->RevealInActiveEditor(1, 2, 70);
    int32_t anchor = -1;
    int32_t caret = -1;
    shown.GetView()->GetSelection(anchor, caret);
    EXPECT_EQ(anchor, 70);
    EXPECT_EQ(caret, 70);
    // The editor is activated once in each row, whether or not anything is read or published.
    EXPECT_EQ(page.activated, (std::vector<appframework::IWorkbenchPart*>{editor}));
    EXPECT_EQ(editor->reads, row.reads);
    EXPECT_EQ(editor->synchronized, row.synchronized);
  }
  ureappframework::CSynchronizationManager::GetInstance().Resume();

  // Among all publications the unit is the page, and nothing is marked.
  view->ShowResultGroup(CResearchAreaView::kAllPublications);
  facade.SetReadingAutomaticallyEnabled(true);
  editor->reads.clear();
  // Position 10 lies in the first paragraph, yet the range read is the entire text, 0 to 116. The
  // prelude names a page instead of a hit, and both targets stay at -1.
  view->RevealInActiveEditor(0, 1, 10);
  EXPECT_EQ(editor->reads, (std::vector<SRead>{{0, 116, -1, -1, u"Page: 1"}}));
  // The view goes before the page its site names.
  view.reset();
}

TEST_F(ResearchAreaViewReading, AResultOfAGeneratedDocumentIsShownWithTheCaretAtItsStart) {
  Create();
  view->ShowResultGroup(CResearchAreaView::kReferencesGroup);
  CNavigationBrowser& browser = LoadTwoParagraphs(CResearchAreaView::kReferencesGroup);
  // Two results that start where the two paragraphs start. A position belongs to the last start at
  // or before it, so the selection from 0 to 4 set next falls to the first result.
  view->SetGeneratedItemStarts(CResearchAreaView::kReferencesGroup, {0, 62});
  browser.GetView()->SetSelection(0, 4, false, false);
  // The selection names result 1: the tool bar counts from it.
  view->GetStatusText();
  ASSERT_EQ(view->GetBrowserToolBar().GetEdit().GetText(), u"1");
  // Result 2 typed into the tool bar.
  CPublicationNavigationToolBar::SNumberEntered record;
  record.hdr.from = view->GetBrowserToolBar().GetHandle();
  record.hdr.idFrom = static_cast<uintptr_t>(CResearchAreaView::kBrowserToolBarId);
  record.hdr.code = CPublicationNavigationToolBar::kNumberEnteredCode;
  // The typed number counts from 1: 2 means the second start, at 62, and leaves the cursor, which
  // counts from 0, at 1.
  record.number = 2;
  platform::SendMessage(composite.GetHWND(), platform::kWmNotify, record.hdr.idFrom,
                        reinterpret_cast<platform::LParam>(&record));
  int32_t anchor = -1;
  int32_t caret = -1;
  browser.GetView()->GetSelection(anchor, caret);
  EXPECT_EQ(anchor, 62);
  EXPECT_EQ(caret, 62);
  EXPECT_EQ(view->GetResultCursor(), 1);
  EXPECT_EQ(view->GetBrowserToolBar().GetEdit().GetText(), u"2");
}

}  // namespace
}  // namespace researchareaviewreading_test
