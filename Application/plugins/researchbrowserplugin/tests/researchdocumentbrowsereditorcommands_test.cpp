// The document editor's command table: the global commands it answers and
// their order, Select All, Find and Find Next, the browser's keys, the
// Multimedia command's matching of places, the library's pictures in the
// text, and saved readings.

#include "researchbrowserplugin/editors/researchdocumentbrowsereditorcommands.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/widgets/display.h"
#include "compositefixtures/compositefixtures.h"
#include "fenkappframework/fenklocale.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkctls/fenktooltip.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "librarywriter/contentblockwriter.h"
#include "librarywriter/picturewriter.h"
#include "platform/files/filesystem.h"
#include "platform/graphics/printer.h"
#include "platform/processes/thread.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/browsercontentproviderfactory.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditorfind.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditormultimedia.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "researchbrowserplugin/tests/picturefakes.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "sgctls/controls/popupmenu.h"
#include "sgutil/core/exception.h"
#include "speechfakes/fakevoice.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"
#include "ureappframework/tests/contentproviderfakes.h"
#include "urectls/imageadornment.h"
#include "urectls/multimediabrowsermodeladapter.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"

namespace researchbrowserplugin {
namespace {

using editorfakes::CFakeProvider;
using sgctls::accessibility::testkit::CFakeVoice;
using sgctls::accessibility::testkit::SFakeEngine;

// A find dialog that answers as the test says and remembers the notices.
class CFakeFindDialog : public IEditorFindDialog {
 public:
  // Keeps what the editor passed in for the test to check, then gives the prepared answer. Only
  // the answer 1 copies the accepted text into the pattern and the text; with another answer both
  // stay as they were, so an earlier search text outlives a refused dialog.
  int32_t DoModal(const std::u16string& dialogTemplate, int32_t comboBoxId,
                  const fenk::CFENKString& initial, uint16_t, platform::WindowHandle) override {
    shownTemplate = dialogTemplate;
    shownComboBox = comboBoxId;
    shownInitial = initial;
    if (answer == 1) pattern = text = accepted;
    return answer;
  }
  fenk::CFENKString GetSearchPattern() override { return pattern; }
  fenk::CFENKString GetSearchText() override { return text; }
  // The message is collected instead of shown, so a search that finds nothing does not stop the
  // test at a window waiting for a click.
  void ShowNothingFound(platform::WindowHandle, const std::u16string& message) override {
    notices.push_back(message);
  }

  // Anything but 1 is a refusal, so a test that sets nothing gets a cancelled dialog.
  int32_t answer = 2;
  // What the user would type: set before the command runs, and copied by DoModal into the two
  // fields the editor reads back.
  fenk::CFENKString accepted;
  // A test may also write the pattern and the text directly, which changes what Find Next looks
  // for without a dialog being run.
  fenk::CFENKString pattern;
  fenk::CFENKString text;
  std::u16string shownTemplate;
  int32_t shownComboBox = 0;
  fenk::CFENKString shownInitial;
  std::vector<std::u16string> notices;
};

// The editor on a fake site with a fake voice and a fake find dialog. A test calls Open with its
// content, drives the editor through Run or its own methods, and reads the result from Selection,
// the host's bars and the dialog.
class EditorCommandTable : public plugintest::PluginTest {
 protected:
  // The dialog is registered by its address outside this object, so the destructor has to take it
  // back before the member dies.
  EditorCommandTable() : session(fenksystem::kTestSessionName) { SetEditorFindDialog(&dialog); }
  // The editor is disposed before it is destroyed, and the provider maker and the dialog are
  // dropped after it, as they are set outside the fixture and would otherwise reach into the next
  // test. A test that has already reset its editor leaves null here.
  ~EditorCommandTable() override {
    if (editor != nullptr) editor->Dispose();
    editor.reset();
    SetExtractProviderMaker({});
    SetEditorFindDialog(nullptr);
  }

  // Callers hand in a document fresh from new and keep no pointer of their own to it; the counted
  // pointer made here goes to the provider.
  static sgutil::TMngPointer<CFakeProvider> Provider(fenk::IDocument* document) {
    return sgutil::TMngPointer<CFakeProvider>(
        new CFakeProvider(sgutil::TMngPointer<fenk::IDocument>(document)));
  }
  static sgutil::TMngPointer<CFakeProvider> Provider(
      const std::vector<std::u16string>& paragraphs) {
    return Provider(new printfixture::CTextDocument(paragraphs));
  }
  // A document of the text's codes as they stand, in one style.
  static sgutil::TMngPointer<CFakeProvider> Codes(const std::u16string& codes) {
    return Provider(new compositefixtures::CMemoryDocument(codes, 27));
  }

  // Puts the given provider behind the editor's input and builds the editor up to its browser. The
  // maker is set first, so it is in place whenever the editor asks for its content. Tests that
  // call this in a loop dispose and reset the editor themselves, since the assignment below
  // destroys an older editor without disposing it.
  void Open(const sgutil::TMngPointer<CFakeProvider>& provider, bool fakeVoice = true) {
    SetExtractProviderMaker([provider](appframework::IWorkbenchPartSite*,
                                       appframework::IEditorInput*,
                                       appframework::IProgressMonitor&) {
      // The maker ignores the site, the input and the monitor: whatever input is opened, the
      // content is the test's provider, which the lambda keeps alive.
      return provider.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
    });
    input.Reset(new ureappframework::CExtractEditorInput({}, {}, false));
    // The lambda shares the fixture's engine with the voice it makes, so a test can still change
    // how the engine answers after the editor is open. With fakeVoice false the editor makes its
    // own, real voice.
    editor = fakeVoice ? std::make_unique<CResearchDocumentBrowserEditor>(
                             [engine = engine] { return std::make_unique<CFakeVoice>(engine); })
                       : std::make_unique<CResearchDocumentBrowserEditor>();
    // Site and input come before the control: the browser and its view, which the tests use, are
    // asked for after both calls.
    editor->Init(host.Site(), input);
    editor->CreatePartControl(&host.composite);
  }

  // Returns anchor and caret, not start and end: a range of 3 to 12 whose caret was moved to the
  // front reads as {12, 3}.
  std::pair<int32_t, int32_t> Selection() {
    // No test expects -2, so an end that GetSelection left unwritten stands out in a failure.
    int32_t anchor = -2;
    int32_t caret = -2;
    editor->GetBrowserView()->GetSelection(anchor, caret);
    return {anchor, caret};
  }

  // Runs a command by its global id, without an event and without asking whether it is enabled.
  // The assertion ends only this helper: after a missing command the test itself goes on.
  void Run(const char16_t* globalId) {
    appframework::IAction* command = editor->GetCommand(globalId);
    // A narrow stream cannot print the 16-bit id, so the message copies it character by character,
    // which is enough for these plain ASCII ids.
    ASSERT_NE(command, nullptr) << std::string(
        globalId, globalId + std::char_traits<char16_t>::length(globalId));
    command->Run();
  }

  // Members are destroyed in reverse order, so the session outlasts the editor and the host. A
  // member the editor uses belongs above the editor.
  printfixture::CPrintSession session;
  // Shared by each fake voice that Open lets the editor make; tests steer the speech through it.
  std::shared_ptr<SFakeEngine> engine = std::make_shared<SFakeEngine>();
  CFakeFindDialog dialog;
  editorfakes::CEditorHost host;
  sgutil::TMngPointer<appframework::IEditorInput> input;
  std::unique_ptr<CResearchDocumentBrowserEditor> editor;
};

// --- the global commands ---

TEST_F(EditorCommandTable, ActivationSetsTheHandlersInTheTablesOrderAndDisposeTakesThemBack) {
  Open(Provider({u"In the beginning was the word."}));
  // An id that is not in the table below. If setting the handlers did not clear the bars first,
  // "paste" would lead the list and the comparison would fail.
  host.bars->SetGlobalActionHandler(
      u"paste", sgutil::TMngPointer<appframework::IAction>(new appframework::CAction()));
  editor->SetGlobalActionHandlers();
  // Compared as a sequence of exact strings, so a new, renamed or moved command has to be entered
  // here at its place.
  const std::vector<std::u16string> expected = {u"copy",
                                                u"CopyWithCaption",
                                                u"selectAll",
                                                u"sg.ui.ureappframework.reverseSelectionEndpoint",
                                                u"Synchronize",
                                                u"sg.ui.ureappframework.synchronizeLink",
                                                u"sg.ui.ureappframework.multimedia",
                                                u"sg.ui.ureappframework.singleColumn",
                                                u"sg.ui.ureappframework.multipleColumns",
                                                u"sg.ui.ureappframework.toggleColumns",
                                                u"find",
                                                u"sg.ui.ureappframework.findNext",
                                                u"sg.ui.ureappframework.findPrevious",
                                                u"LargestTextSizeAction",
                                                u"LargerTextSizeAction",
                                                u"MediumTextSizeAction",
                                                u"SmallerTextSizeAction",
                                                u"SmallestTextSizeAction",
                                                u"sg.ui.ureappframework.openLinkSource",
                                                u"sg.ui.ureappframework.openLink",
                                                u"print",
                                                u"PrintPreview",
                                                u"sg.ui.ureappframework.pageSetup",
                                                u"sg.ui.ureappframework.dragAsResearchHyperlink",
                                                u"CopySourceFenk",
                                                u"CopySourceFenkWith Caption",
                                                u"CopyFenk",
                                                u"CopyFenkWithCaption",
                                                u"CopyRtf",
                                                u"CopyRtfWithCaption",
                                                u"SourceCopyRtf",
                                                u"CopySourceRtfWithCaption",
                                                u"CopyUnicode",
                                                u"CopyUnicodeWithCaption",
                                                u"SourceCopyUnicode",
                                                u"CopySourceUnicodeWithCaption",
                                                u"CopyAsResearchHyperlink",
                                                u"CopyAsStandardReference",
                                                u"CopyAsRtfStandardReferenceLink",
                                                u"ReadFromCursor",
                                                u"ReadLink",
                                                u"ReadLinksInParagraph",
                                                u"ReadSelection",
                                                u"ReadSelectionToAudioFile",
                                                u"RewindToPreviousItem",
                                                u"SkipToNextItem",
                                                u"StopReading"};
  std::vector<std::u16string> ids;
  for (const auto& [id, handler] : host.bars->handlers) {
    ids.push_back(id);
    // The same object is demanded, not an equal one: what the bars run must be the command whose
    // state GetCommand shows.
    EXPECT_EQ(handler.Get(), editor->GetCommand(id)) << std::string(id.begin(), id.end());
  }
  EXPECT_EQ(ids, expected) << "the other part's handlers are cleared first";
  // One update for the whole table, not one for each of its handlers.
  EXPECT_EQ(host.bars->updates, 1);

  // The find commands stand for the global ones under their ids.
  EXPECT_EQ(editor->GetCommand(u"sg.ui.ureappframework.findNext")->GetActionDefinitionId(),
            u"sg.ui.ureappframework.findNext");
  EXPECT_EQ(editor->GetCommand(u"sg.ui.ureappframework.findPrevious")->GetId(),
            u"sg.ui.ureappframework.findPrevious");

  // Another editor's handlers stay when this one goes; its own do not.
  const int clears = host.bars->clears;
  editor->Dispose();
  // Measured as a difference, because setting the handlers has already cleared the bars once.
  EXPECT_EQ(host.bars->clears, clears + 1);
  EXPECT_TRUE(host.bars->handlers.empty());
  // Leaves the fixture's destructor no editor to dispose again.
  editor.reset();
}

TEST_F(EditorCommandTable, CommandsFollowTheSelectionAndTheContent) {
  Open(Provider({u"In the beginning was the word, and the word was light."}));
  // A sample of the commands that need a range: plain copying, two of the copying formats and the
  // reversal of the ends.
  const std::vector<const char16_t*> withSelection = {
      u"copy", u"CopyRtf", u"CopySourceUnicodeWithCaption",
      u"sg.ui.ureappframework.reverseSelectionEndpoint"};
  // An empty range, a filled one and an empty one again. The last shows that the commands go grey
  // again, and that an empty range away from the start counts as empty too.
  for (const auto& [start, end] : {std::pair{0, 0}, std::pair{3, 12}, std::pair{5, 5}}) {
    SCOPED_TRACE(start);
    editor->GetBrowserView()->SetSelection(start, end, false, false);
    for (const char16_t* id : withSelection)
      EXPECT_EQ(editor->GetCommand(id)->IsEnabled(), start != end);
  }
  // Content without an index cannot be referenced or synchronized.
  for (const char16_t* id :
       {u"Synchronize", u"CopyAsResearchHyperlink", u"CopyAsStandardReference",
        u"CopyAsRtfStandardReferenceLink", u"sg.ui.ureappframework.synchronizeLink",
        u"sg.ui.ureappframework.multimedia", u"sg.ui.ureappframework.openLinkSource"}) {
    // The fake provider here gives the editor neither an index nor a library, so the commands that
    // need a place in a publication stay disabled whatever is selected.
    EXPECT_FALSE(editor->GetCommand(id)->IsEnabled())
        << std::string(id, id + std::char_traits<char16_t>::length(id));
  }
  // Reversing the ends keeps the range and moves the caret to the other end.
  editor->GetBrowserView()->SetSelection(3, 12, false, false);
  // The range was set with the anchor at 3 and the caret at 12, so after the run the pair reads
  // {12, 3}; a second run would bring back {3, 12}.
  Run(u"sg.ui.ureappframework.reverseSelectionEndpoint");
  EXPECT_EQ(Selection(), (std::pair{12, 3}));
  // Dragging as a research link is switched by each run.
  appframework::IAction* drag =
      editor->GetCommand(u"sg.ui.ureappframework.dragAsResearchHyperlink");
  // Off at first, then one run on and one run off: the state is kept by the command and read back
  // through IsChecked.
  EXPECT_FALSE(drag->IsChecked());
  drag->Run();
  EXPECT_TRUE(drag->IsChecked());
  drag->Run();
  EXPECT_FALSE(drag->IsChecked());
}

// For each document the view is first asked what it makes of the range the test expects, then
// Select All has to arrive at the same selection.
TEST_F(EditorCommandTable, SelectAllSelectsTheTextWithoutAFinalEndCode) {
  // Positions count bytes of the 16-bit text.
  const std::u16string word(editorfakes::Fenk(u"Light").c_str());
  // Two bytes for a 16-bit code. "Light" has five codes, so its end is at 10; with the end code
  // behind it the document has 12 bytes, but Select All still ends at 10.
  const auto bytes = [](const std::u16string& codes) {
    return static_cast<int32_t>(2 * codes.size());
  };
  struct Case {
    const char* name;
    std::u16string codes;
    // Where the text ends in bytes, with a final end code not counted.
    int32_t end;
  };
  // The empty document and the one holding just the end code are the edges: both have nothing to
  // select, and taking one code off an empty text must not lead below 0.
  const std::vector<Case> cases = {
      {"an empty document", u"", 0},
      {"a document", word, bytes(word)},
      {"a document ending in the end code", word + u"\xFB6A", bytes(word)},
      {"only the end code", u"\xFB6A", 0},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    Open(Codes(each.codes));
    // The view keeps the caret off the place behind a last code that ends
    // no paragraph: what it makes of the whole range is the expectation.
    editor->GetBrowserView()->SetSelection(0, each.end, false, false);
    const std::pair<int32_t, int32_t> whole = Selection();
    // Back to an empty selection at the start, so the range found afterwards comes from the
    // command and not from the call above.
    editor->GetBrowserView()->SetSelection(0, 0, false, false);
    Run(u"selectAll");
    EXPECT_EQ(Selection(), whole);
    // The view may shorten the range but not lengthen it. Without this check a view that let the
    // end code in would give the same wrong answer to both sides of the comparison above.
    EXPECT_LE(whole.second, each.end);
    // Disposed here because the next round's Open replaces the editor, and the fixture's
    // destructor sees only the last one.
    editor->Dispose();
    editor.reset();
  }
}

TEST_F(EditorCommandTable, ToggleColumnsTwiceReturnsAndStoresBothTimes) {
  // Stored before the editor opens, so the first toggle leads from one column to several whatever
  // the default is.
  Put(u"MultipleColumns", false);
  Open(Provider({u"In the beginning."}));
  for (const bool expected : {true, false}) {
    Run(u"sg.ui.ureappframework.toggleColumns");
    EXPECT_EQ(editor->GetBrowser()->IsMultiColumn(), expected);
    // The fallback passed in is the opposite of what is expected, so a value that was not stored
    // fails the check instead of passing by luck.
    EXPECT_EQ(Instance()->GetBoolean(u"MultipleColumns", !expected), expected);
    // Each of the two commands is enabled just when it would change something: single column while
    // there are several, and the other way round.
    EXPECT_EQ(editor->GetCommand(u"sg.ui.ureappframework.singleColumn")->IsEnabled(), expected);
    EXPECT_EQ(editor->GetCommand(u"sg.ui.ureappframework.multipleColumns")->IsEnabled(), !expected);
  }
}

// --- find ---

TEST_F(EditorCommandTable, FindAcceptsTheSelectionsTextAndFindNextMovesOnUntilNothingIsLeft) {
  // Built from codes instead of paragraphs, so the byte positions in this test can be counted from
  // the text.
  Open(Codes(std::u16string(
      editorfakes::Fenk(u"Let there be light: and there was light. God saw the light.").c_str())));
  // Before any text was accepted, Find Next does nothing and says nothing.
  // (Positions count bytes: "there" is codes 4 to 9.)
  editor->GetBrowserView()->SetSelection(8, 18, false, false);
  Run(u"sg.ui.ureappframework.findNext");
  EXPECT_EQ(Selection(), (std::pair{8, 18}));
  EXPECT_TRUE(dialog.notices.empty());

  // A cancelled dialog searches nothing.
  Run(u"find");
  EXPECT_EQ(dialog.shownTemplate, u"sg.ui.researchBrowserPlugin.findDialog");
  EXPECT_EQ(dialog.shownComboBox, 1146);
  // The dialog receives the selected text in the document's own coding; it is turned into Unicode
  // for the comparison.
  EXPECT_EQ(fenk::FENKToUnicode(dialog.shownInitial, 0, 1), u"there");
  EXPECT_EQ(Selection(), (std::pair{8, 18}));

  // From here the dialog accepts. Find Next reads the accepted text from the same dialog object
  // without showing it again.
  dialog.answer = 1;
  dialog.accepted = editorfakes::Fenk(u"light");
  Run(u"find");
  // The text holds "light" three times, all behind the selected "there". Find takes the first and
  // two runs of Find Next take the others, so none of them has to wrap around.
  std::vector<std::pair<int32_t, int32_t>> found = {Selection()};
  for (int i = 0; i < 2; ++i) {
    Run(u"sg.ui.ureappframework.findNext");
    found.push_back(Selection());
  }
  ASSERT_EQ(found.size(), 3u);
  EXPECT_LT(found[0].first, found[1].first);
  EXPECT_LT(found[1].first, found[2].first);
  // Five codes of two bytes make 10. The absolute value leaves open which end of a hit carries the
  // caret.
  for (const auto& [start, end] : found) EXPECT_EQ(std::abs(end - start), 10);
  // Backwards from the last goes to the one before.
  Run(u"sg.ui.ureappframework.findPrevious");
  // Compares the lower ends, as a search backwards may leave anchor and caret the other way round
  // from a search forwards.
  EXPECT_EQ(std::min(Selection().first, Selection().second),
            std::min(found[1].first, found[1].second));
  EXPECT_TRUE(dialog.notices.empty());

  // A text nowhere in the document: the user is told, the selection stays.
  dialog.pattern = dialog.text = editorfakes::Fenk(u"darkness");
  // A selection that is no earlier hit, so it is plain that the failed search did not move it.
  editor->GetBrowserView()->SetSelection(2, 6, false, false);
  Run(u"sg.ui.ureappframework.findNext");
  EXPECT_EQ(Selection(), (std::pair{2, 6}));
  // Exactly one notice, counted from the start of the test: the successful searches before it told
  // the user nothing.
  ASSERT_EQ(dialog.notices.size(), 1u);
  EXPECT_NE(dialog.notices[0].find(u"darkness"), std::u16string::npos);
}

// --- keys of the browser ---

TEST_F(EditorCommandTable,
       BackspaceWithoutHistoryAndEnterWithoutVoiceNavigationAreLeftOrDoNothing) {
  Open(Provider({u"In the beginning."}));
  // Backspace is taken whether or not there is a place to go back to.
  EXPECT_TRUE(editor->HandleBrowserKey(0x08, false));
  EXPECT_TRUE(editor->HandleBrowserKey(0x08, true));
  // Enter is the browser's own without document navigation by voice.
  Put(u"AccessibilityDocumentNavigationEnabled", false);
  // False hands the key back to the browser. 0x0D is Enter; 0x41, the letter A, shows that an
  // ordinary key is passed on as well.
  EXPECT_FALSE(editor->HandleBrowserKey(0x0D, false));
  EXPECT_FALSE(editor->HandleBrowserKey(0x41, false));
  // With it, Enter typed in the browser starts reading from the cursor and
  // a second Enter stops.
  Put(u"AccessibilityDocumentNavigationEnabled", true);
  // The key goes to the browser's window this time, so the way from the window to HandleBrowserKey
  // is tested too. SendMessage returns after the message is handled, and the reading state can be
  // checked at once.
  const platform::WindowHandle browser = editor->GetBrowser()->GetHookedWindow();
  platform::SendMessage(browser, platform::kWmKeyDown, 0x0D, 0);
  EXPECT_TRUE(editor->IsReading());
  platform::SendMessage(browser, platform::kWmKeyDown, 0x0D, 0);
  EXPECT_FALSE(editor->IsReading());
}

// --- the Multimedia command ---

ure::CMultimediaIndexEntry Reference(uint32_t kind, uint16_t number, uint8_t endNumber) {
  // The second number goes into subNumber, which each kind reads in its own way: the verse for
  // kind 1, as in 3:5, and the end of a range for kinds 3 and 4, where 0 means a single number.
  ure::CMultimediaIndexEntry entry;
  entry.kind = kind;
  entry.number = number;
  entry.subNumber = endNumber;
  return entry;
}

// A table of one reference against one place for each row. The place fields a row does not set
// keep their defaults, which is how a place without a page or a paragraph number is made.
TEST(EditorMultimedia, ReferencesMatchThePlaceByTheirKind) {
  using multimedia::SPlace;
  // A range of verses in book 1. A last chapter and verse of -1 stand for a place that is one
  // verse and no range.
  const auto verses = [](int32_t chapter, int32_t verse, int32_t lastChapter, int32_t lastVerse) {
    SPlace place;
    place.book = 1;
    place.chapter = chapter;
    place.verse = verse;
    place.lastChapter = lastChapter;
    place.lastVerse = lastVerse;
    return place;
  };
  // The rows count paragraphs from 1 as the references do, while a place counts from 0. So 6 to 8
  // becomes 5 to 7, and a reference to 4 to 6 still shares the sixth paragraph with it.
  const auto paragraphs = [](int32_t first, int32_t last) {
    SPlace place;
    place.firstParagraph = first - 1;
    place.lastParagraph = last - 1;
    return place;
  };
  SPlace page;
  page.page = 12;
  SPlace numbered;
  numbered.paragraphExtra = 5;
  SPlace outsideBible = verses(3, 5, 3, 9);
  // The verses alone would match 3:5; without a book the reference must still fail.
  outsideBible.book = -1;
  struct Case {
    const char* name;
    ure::CMultimediaIndexEntry reference;
    SPlace place;
    bool matches;
  };
  // In the first row chapter 3 lies strictly between 2 and 4, so verse 5 counts although it is
  // below the range's first verse 10. The verse bounds matter only in the first and the last
  // chapter. The rows of kinds 5, 6 and 8 use numbers that would fit their place, so it is the
  // kind that refuses them.
  const Case cases[] = {
      {"verse 3:5 in 2:10-4:1 (middle chapter)", Reference(1, 3, 5), verses(2, 10, 4, 1), true},
      {"verse 3:5 in 3:5-3:9", Reference(1, 3, 5), verses(3, 5, 3, 9), true},
      {"verse 3:5 not in 3:6-3:9", Reference(1, 3, 5), verses(3, 6, 3, 9), false},
      {"verse 3:5 at 3:5 alone", Reference(1, 3, 5), verses(3, 5, -1, -1), true},
      {"verse 3:5 not outside a Bible", Reference(1, 3, 5), outsideBible, false},
      {"chapter 3 in 2-4", Reference(0, 3, 0), verses(2, 1, 4, 1), true},
      {"chapter 5 not in 2-4", Reference(0, 5, 0), verses(2, 1, 4, 1), false},
      {"page 12", Reference(2, 12, 0), page, true},
      {"page 13", Reference(2, 13, 0), page, false},
      {"numbered paragraph 5", Reference(3, 5, 0), numbered, true},
      {"numbered paragraphs 4-6 hold 5", Reference(3, 4, 6), numbered, true},
      {"numbered paragraph without one", Reference(3, 5, 0), SPlace{}, false},
      {"paragraphs 4-6 meet 6-8", Reference(4, 4, 6), paragraphs(6, 8), true},
      {"paragraphs 4-6 do not meet 7-8", Reference(4, 4, 6), paragraphs(7, 8), false},
      {"paragraph 7 within 6-8", Reference(4, 7, 0), paragraphs(6, 8), true},
      {"paragraph 9 past 6-8", Reference(4, 9, 0), paragraphs(6, 8), false},
      {"kind 7 always", Reference(7, 0, 0), SPlace{}, true},
      {"kind 5 never", Reference(5, 3, 5), verses(3, 5, 3, 9), false},
      {"kind 6 never", Reference(6, 12, 0), page, false},
      {"kind 8 never", Reference(8, 4, 6), paragraphs(4, 6), false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    EXPECT_EQ(multimedia::Matches(each.reference, each.place), each.matches);
  }
}

TEST(EditorMultimedia, MatchingReferencesAreGroupedByItemWithEachMediaIdOnce) {
  multimedia::SPlace place;
  place.page = 4;
  // Builds on Reference and adds the item and the media id, which matching ignores and grouping
  // needs.
  const auto reference = [](uint32_t kind, uint16_t number, uint32_t item, uint32_t media) {
    ure::CMultimediaIndexEntry entry = Reference(kind, number, 0);
    entry.itemIndex = item;
    entry.value = media;
    return entry;
  };
  // Six references seen from page 4. The second repeats the first, the third is on page 5, the
  // fourth has the kind that fits any place, the fifth adds media 101 to item 10, and the sixth
  // has a kind that does not match.
  const std::vector<ure::CMultimediaIndexEntry> references = {
      reference(2, 4, 10, 100), reference(2, 4, 10, 100), reference(2, 5, 11, 110),
      reference(7, 0, 12, 120), reference(2, 4, 10, 101), reference(5, 4, 13, 130)};
  using SEntry = ureappframework::CMultipleMultimediaEditorInput::SEntry;
  // Item 10 comes first with media 100 and 101, then item 12 with 120. The groups follow the first
  // appearance of their item, and 101 joins its group although item 12 was read in between.
  EXPECT_EQ(multimedia::GroupMatches(references, place, u"Pictures", u"PIC"),
            (std::vector<SEntry>{{u"Pictures", u"PIC", 10, {100, 101}},
                                 {u"Pictures", u"PIC", 12, {120}}}));
}

TEST_F(EditorCommandTable, TheMultimediaCommandOnContentThatNamesNoPlaceOpensNothing) {
  Open(Provider({u"A file of its own."}));
  appframework::IAction* command = editor->GetCommand(u"sg.ui.ureappframework.multimedia");
  ASSERT_NE(command, nullptr);
  // The provider offers no research objects, so there are no media sets that the command could
  // ask.
  EXPECT_FALSE(command->IsEnabled());
  // Run without an event: nothing is read from one and nothing opens.
  command->Run();
  // Work queued for later runs here, so an opening that the command had only posted would still
  // happen inside the test.
  EXPECT_TRUE(appframework::CDisplay::GetDefault()->DispatchPending());
}

// An index of records by key, a manager with or without one, and a
// configuration with one multimedia collection of such managers.
class CMediaIndex : public ure::IMultimediaIndex {
 public:
  // Filled by the tests. The key is the id that GetEntries is asked for: a book's number or a
  // document's id.
  std::map<uint32_t, std::vector<ure::CMultimediaIndexEntry>> records;
  uint16_t GetLanguage() override { return 0; }
  // Appends to the caller's list and returns the number added, not the size of the list, so
  // entries gathered for an earlier id stay. An unknown id adds nothing and gives 0.
  uint32_t GetEntries(uint32_t id, std::vector<ure::CMultimediaIndexEntry>& entries) override {
    const auto found = records.find(id);
    if (found == records.end()) return 0;
    entries.insert(entries.end(), found->second.begin(), found->second.end());
    return static_cast<uint32_t>(found->second.size());
  }
  uint32_t GetRecordCount() override { return static_cast<uint32_t>(records.size()); }
  // Walking through the ids ends before it begins: these tests reach the records by their id.
  bool GetFirstId(uint32_t&) override { return false; }
  bool GetNextId(uint32_t, uint32_t&) override { return false; }
};

// Like the library's managers, one whose data file is missing refuses to
// hand out its index.
class CMediaManager : public ure::IMultimediaManager {
 public:
  // Null for a manager without an index; HasIndex follows from this.
  sgutil::TMngPointer<CMediaIndex> index;
  // Set by the test and independent of the data pointer below, so a set with an index but no data
  // file can be made.
  bool hasData = true;
  int32_t GetKind() override { return 0; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t& year) override { year = 0; }
  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetSymbol() override { return editorfakes::Fenk(u"PIC"); }
  bool HasData() override { return hasData; }
  bool HasIndex() override { return index != nullptr; }
  // HasIndex still says true when the data is missing. A caller that asks only that runs into this
  // exception.
  sgutil::TMngPointer<ure::IMultimediaIndex> GetIndex() override {
    if (!hasData) throw sgutil::CException(u"no multimedia data", u"test", 1);
    return index;
  }
  bool HasDictionary() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return {}; }
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override { return data; }
  // Stays null unless a test needs real pictures.
  sgutil::TMngPointer<ure::IMultimediaData> data;
};

class CMediaCollection : public ure::IMultimediaManagerCollection {
 public:
  // Filled by the test; the order here is the order in which the sets are met by index.
  std::vector<sgutil::TMngPointer<ure::IMultimediaManager>> managers;
  // Title and symbol differ on purpose in this test data, so a result shows which of the two was
  // used.
  fenk::CFENKString GetTitle() override { return editorfakes::Fenk(u"Pictures"); }
  fenk::CFENKString GetSymbol() override { return editorfakes::Fenk(u"PICTURES"); }
  uint32_t GetCount() override { return static_cast<uint32_t>(managers.size()); }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(uint32_t index) override {
    // An index outside the list throws instead of giving a null manager.
    return managers.at(index);
  }
  // From here on the answers are fixed: no set is found by name, added or removed, and no
  // restriction keeps one out.
  bool FindMultimediaManager(const fenk::CFENKString&, uint32_t&) override { return false; }
  void GetRestriction(uint32_t, fenk::CFENKString&, uint16_t&, fenk::CFENKString&,
                      int32_t&) override {}
  bool IsForLibrary(uint32_t, const fenk::CFENKString&) override { return true; }
  bool MatchesRestriction(uint32_t, const fenk::CFENKString&, uint16_t, const fenk::CFENKString&,
                          int32_t) override {
    return true;
  }
  bool IsLibraryEntry(uint32_t, const fenk::CFENKString&) override { return true; }
  bool IsPublicationEntry(uint32_t, const fenk::CFENKString&, uint16_t, const fenk::CFENKString&,
                          int32_t) override {
    return false;
  }
  bool AddMultimediaManager(const sgutil::TMngPointer<ure::IMultimediaManager>&) override {
    return false;
  }
  bool AddMultimediaManager(const fenk::CFENKString&,
                            const sgutil::TMngPointer<ure::IMultimediaManager>&) override {
    return false;
  }
  bool AddMultimediaManager(const fenk::CFENKString&, uint16_t, const fenk::CFENKString&, int32_t,
                            const sgutil::TMngPointer<ure::IMultimediaManager>&) override {
    return false;
  }
  bool RemoveLibraryMultimediaManagers(const fenk::CFENKString&) override { return false; }
  bool RemovePublicationMultimediaManagers(const fenk::CFENKString&, uint16_t,
                                           const fenk::CFENKString&, int32_t) override {
    return false;
  }
  void RemoveAllLibraryMultimediaManagers() override {}
  void RemoveAllPublicationMultimediaManagers() override {}
};

class CMediaConfiguration : public compositefixtures::CFakeResearchConfiguration {
 public:
  // Made with the configuration, so a test can fill its list of managers directly.
  sgutil::TMngPointer<CMediaCollection> media{new CMediaCollection};
  // Every collection is the one above: the library's own list and the one
  // registered for it can hold the same sets.
  uint32_t collections = 1;
  uint32_t GetMultimediaCollectionCount() override { return collections; }
  // The index is not looked at: with collections at 2 both calls give the same object, which is
  // how one set comes to be held twice.
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaCollection(
      uint32_t) override {
    return media;
  }
};

// A content over a document of the library's whose objects know the
// multimedia sets; it names no place for other windows.
class CMediaContent : public CFakeProvider {
 public:
  using CFakeProvider::CFakeProvider;
  bool HasResearchObjectsProvider() override { return true; }
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetResearchObjectsProvider() override {
    return objects;
  }
  // Has to agree with the key 7 under which the test's index holds the document's record.
  int32_t GetDocumentId() override { return 7; }
  // Without a configuration at first; the test puts its own in before the content is opened.
  sgutil::TMngPointer<ureappframework::content_fakes::CObjects> objects{
      new ureappframework::content_fakes::CObjects};
};

// First the gathering alone, for several books and one document, then the editor's command over
// the same configuration.
TEST_F(EditorCommandTable, MultimediaReferencesAreLookedUpUnderTheBookAndTheDocument) {
  auto configuration = sgutil::TMngPointer<CMediaConfiguration>(new CMediaConfiguration);
  // Kind 7 fits any place, so an entry appears in the result as soon as its record is looked up.
  // What is tested is thus the choice of the keys.
  const auto always = [](uint32_t item) {
    ure::CMultimediaIndexEntry entry = Reference(7, 0, 0);
    entry.itemIndex = item;
    entry.value = item * 10;
    return entry;
  };
  sgutil::TMngPointer<CMediaManager> indexed(new CMediaManager);
  indexed->index.Reset(new CMediaIndex);
  // Key 7 is the document, 1 and 66 are the first and the last book, and 0 and 67 lie just outside
  // the books. Each record has an item of its own, so the items found tell which records were
  // read.
  indexed->index->records = {
      {7, {always(1)}}, {1, {always(2)}}, {66, {always(3)}}, {0, {always(4)}}, {67, {always(5)}}};
  // An index without its data file (a set half removed) adds nothing.
  sgutil::TMngPointer<CMediaManager> withoutData(new CMediaManager);
  withoutData->index.Reset(new CMediaIndex);
  // Item 9 is in no expected list: if this set's records got through, or its refusal ended the
  // gathering, the comparison would fail.
  withoutData->index->records = {{7, {always(9)}}, {1, {always(9)}}};
  withoutData->hasData = false;
  // The usable set stands last, so the one without an index and the one without data both have to
  // be passed over to reach it.
  configuration->media->managers = {sgutil::TMngPointer<ure::IMultimediaManager>(new CMediaManager),
                                    withoutData.DynamicCast<ure::IMultimediaManager>(),
                                    indexed.DynamicCast<ure::IMultimediaManager>()};
  struct Case {
    int32_t book;
    std::vector<int32_t> items;
  };
  // Book 1 gives items 2 and 1: its own record first, then the document's. For 0, 67 and -1 only
  // the document's record counts, although the index does hold records under 0 and 67.
  for (const auto& [collections, each] :
       {std::pair{1u, Case{1, {2, 1}}}, std::pair{1u, Case{66, {3, 1}}},
        std::pair{1u, Case{0, {1}}}, std::pair{1u, Case{67, {1}}}, std::pair{1u, Case{-1, {1}}},
        // A set two collections hold is listed once.
        std::pair{2u, Case{1, {2, 1}}}}) {
    SCOPED_TRACE(each.book);
    configuration->collections = collections;
    multimedia::SPlace place;
    place.book = each.book;
    place.documentId = 7;
    std::vector<int32_t> items;
    for (const auto& entry : multimedia::Gather(*configuration, place)) {
      // The symbols, as the viewer finds the set by them again.
      const fenk::CFENKString collection = editorfakes::Fenk(u"PICTURES");
      const fenk::CFENKString manager = editorfakes::Fenk(u"PIC");
      EXPECT_EQ(entry.collection, std::u16string(collection.begin(), collection.end()));
      EXPECT_EQ(entry.manager, std::u16string(manager.begin(), manager.end()));
      items.push_back(entry.item);
    }
    EXPECT_EQ(items, each.items);
  }

  // The command is enabled by the document's references; content that
  // names no place still opens nothing when it runs.
  auto content =
      sgutil::TMngPointer<CMediaContent>(new CMediaContent(sgutil::TMngPointer<fenk::IDocument>(
          new printfixture::CTextDocument({u"A file of its own."}))));
  // The content and the test share the configuration, so the change made to the index further down
  // reaches the editor opened after it.
  content->objects->configuration = configuration;
  Open(content);
  appframework::IAction* command = editor->GetCommand(u"sg.ui.ureappframework.multimedia");
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->IsEnabled());
  command->Run();
  EXPECT_TRUE(appframework::CDisplay::GetDefault()->DispatchPending());
  editor->Dispose();
  editor.reset();
  // What is left stands under book numbers, and this content names no book, so nothing enables the
  // command in the editor opened next.
  indexed->index->records.erase(7);
  Open(content);
  EXPECT_FALSE(editor->GetCommand(u"sg.ui.ureappframework.multimedia")->IsEnabled());
}

// The library's pictures in the text. A picture whose map has one region,
// linking to another item at the same place, shows as itself while the
// user keeps linked pictures (the default) and as the linked item when
// actual sizes are preferred.
class CPictureParagraphIndex : public compositefixtures::CMemoryIndex {
 public:
  // The base is built from Data before this object is complete, which is why Data is static.
  CPictureParagraphIndex() : CMemoryIndex(Data()) {}
  uint16_t GetLanguage() override { return 0; }
  bool HasVerses() override { return false; }
  bool HasQuestionTexts() override { return false; }
  bool HasReferenceFootnotes() override { return false; }
  bool HasIndexReferences() override { return false; }
  uint32_t GetParagraphCount() override { return 1; }
  // The single paragraph repeats the range given in Data, 0 to 40; both have to be changed
  // together. Any other index throws.
  void GetParagraph(CTextRange& paragraph, uint32_t index) override {
    if (index != 0) throw std::out_of_range("paragraph");
    paragraph = CTextRange(0, 0, 40, 1);
  }

 private:
  static compositefixtures::SIndexData Data() {
    compositefixtures::SIndexData data;
    // The same id that the content below gives and under which the picture records are stored.
    data.documentId = 7;
    data.paragraphs = {{0, 40, 1}};
    return data;
  }
};

class CPictureLibrary : public ureappframework::content_fakes::CLanguageLibrary {
 public:
  // The way to the pictures in the text: the content gives the library, and the library gives the
  // manager set by the test.
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() override { return manager; }
  sgutil::TMngPointer<ure::IMultimediaManager> manager;
};

class CPictureContent : public CFakeProvider {
 public:
  using CFakeProvider::CFakeProvider;
  // Library and index are both needed: the one holds the pictures, the other tells which paragraph
  // a reference means.
  bool HasLibrary() override { return true; }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return library; }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() override { return index; }
  int32_t GetDocumentId() override { return 7; }
  sgutil::TMngPointer<CPictureLibrary> library{new CPictureLibrary};
  sgutil::TMngPointer<ure::IDocumentIndex> index{new CPictureParagraphIndex};
};

TEST_F(EditorCommandTable, APictureLinkingOnceElsewhereShowsAsItselfUnlessActualSizesArePreferred) {
  sgutil::TMngPointer<picturefakes::CPictureData> data(new picturefakes::CPictureData);
  // One region of 20 by 20 at the picture's corner whose target is item number 1, the second
  // picture below.
  const std::string map = librarywriter::ContentBlock(
      1, {{0, librarywriter::ItemList({librarywriter::MultipleLinkItem(
                  u"Chart", u"", 1, {0, 0, 20, 20}, librarywriter::NumberTarget(1))})}});
  // Item 0 is the chart with the map; item 1 is the detail it links to, with no map of its own.
  data->items = {{librarywriter::GreyGridJpeg(40, 30), map, u"Chart", 100},
                 {librarywriter::GreyGridJpeg(30, 20), "", u"Detail", 101}};
  sgutil::TMngPointer<CMediaManager> manager(new CMediaManager);
  manager->data = data;
  manager->index.Reset(new CMediaIndex);
  // Kind 4 with number 1 and no end means the first paragraph. Both items get the same place,
  // which is the condition for showing one in place of the other.
  const auto atParagraphOne = [](uint32_t item) {
    ure::CMultimediaIndexEntry entry = Reference(4, 1, 0);
    entry.itemIndex = item;
    // Shown in the text, not only listed.
    entry.marker = 0;
    return entry;
  };
  manager->index->records[7] = {atParagraphOne(0), atParagraphOne(1)};
  auto content = sgutil::TMngPointer<CPictureContent>(
      new CPictureContent(sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(
          {u"In the beginning God created the heaven and the earth."}))));
  content->library->manager = manager;

  struct Case {
    std::optional<bool> preferActualSize;
    int32_t shownItem;
  };
  // The default first: nothing stored yet.
  for (const Case& each : {Case{std::nullopt, 0}, Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(each.preferActualSize.has_value()
                     ? (*each.preferActualSize ? "actual size" : "kept")
                     : "default");
    // Stored before the editor opens. The round without a value has to come first, as nothing
    // removes the preference once it is written.
    if (each.preferActualSize.has_value()) Put(u"PreferActualSizeImages", *each.preferActualSize);
    Open(content);
    urectls::CMultimediaBrowserModelAdapter* model = editor->GetBrowser()->GetMultimediaModel();
    ASSERT_NE(model, nullptr);
    // The other item's entry at the picture's place is taken into it.
    ASSERT_EQ(model->GetGraphicCount(), 1);
    EXPECT_EQ(model->GetGraphicRecord(0).itemId, each.shownItem);
    // The chart keeps its region; the item it links to has none.
    ASSERT_NE(model->GetImageAdornment(0), nullptr);
    // The count follows the item shown: one region for the chart, none for the detail.
    EXPECT_EQ(model->GetImageAdornment(0)->GetLinkCount(), each.shownItem == 0 ? 1 : 0);
    editor->Dispose();
    editor.reset();
  }
}

// --- reading aloud ---

// The reading switches are the user's accessibility settings, kept in the
// accessibility plug-in's node, not in this plug-in's; the chapter numbers
// are always read.
TEST_F(EditorCommandTable, TheReadingSwitchesAreTheAccessibilitySettings) {
  Open(Provider({u"Let there be light: and there was light."}));
  const auto options = editor->MakeReadingOptions();
  // All the switches are off as long as nothing is stored, while the chapter numbers are on
  // without any switch.
  EXPECT_FALSE(options.paragraphNumbers || options.verseNumbers || options.footnotes ||
               options.questions || options.bibleCitations || options.marginals);
  EXPECT_TRUE(options.chapterNumbers);
  appframework::IEclipsePreferences* accessibility =
      appframework::CInstanceScope().GetNode(u"sg.ui.researchAccPlugin");
  for (const char16_t* key : {u"ReadingParagraphNumbersEnabled", u"ReadingVerseNumbersEnabled",
                              u"ReadingFootnotesEnabled", u"ReadingQuestionsEnabled",
                              u"ReadingBibleCitationsEnabled", u"ReadingMarginalsEnabled"}) {
    accessibility->PutBoolean(key, true);
  }
  // The same keys in this plug-in's own node change nothing.
  Put(u"ReadingVerseNumbersEnabled", false);
  // Asked for anew, as the options above are a copy that later changes do not reach.
  const auto on = editor->MakeReadingOptions();
  EXPECT_TRUE(on.paragraphNumbers && on.verseNumbers && on.footnotes && on.questions &&
              on.bibleCitations && on.marginals);
}

// --- saved readings ---

class EditorSavedReadings : public EditorCommandTable {
 protected:
  // The notice is set for the whole class, not for one editor, and it writes into this fixture.
  // The destructor has to take it back.
  EditorSavedReadings() {
    CResearchDocumentBrowserEditor::SetReadingFailureNotice(
        [this](platform::WindowHandle, const std::u16string& message) {
          notices.push_back(message);
        });
  }
  // Runs before the base's destructor disposes the editor, so a notice given while the editor
  // closes no longer reaches the list, which is gone by then.
  ~EditorSavedReadings() override { CResearchDocumentBrowserEditor::SetReadingFailureNotice({}); }

  // Content whose name and title the editor joins with a space into a file name: "Gen" and
  // "Genesis 1" give "Gen Genesis 1.wav".
  sgutil::TMngPointer<CFakeProvider> Named(const std::u16string& name,
                                           const std::u16string& title) {
    auto provider = Provider({u"Let there be light: and there was light."});
    provider->documentFirst = editorfakes::Fenk(name);
    provider->documentSecond = editorfakes::Fenk(title);
    return provider;
  }
  // The editor works with paths in the platform's form; the standard file functions need the
  // native one.
  static std::string Utf8(const std::u16string& path) { return platform::ToNativePath(path); }

  testenvironment::CTemporaryFolder folder;
  std::vector<std::u16string> notices;
};

TEST_F(EditorSavedReadings, EachReadingGetsANewFileAndAPlantedOneIsLeftAlone) {
  Put(u"AccessibilityAudioFilesOutputFolder", folder.Windows());
  Open(Named(u"Gen", u"Genesis 1"));
  const std::u16string first = editor->MakeAudioFilePath();
  // The counter goes up although nothing was read in between: asking for a path already takes the
  // name.
  const std::u16string second = editor->MakeAudioFilePath();
  EXPECT_EQ(std::filesystem::path(Utf8(first)).filename(), "Gen Genesis 1.wav");
  EXPECT_EQ(std::filesystem::path(Utf8(second)).filename(), "Gen Genesis 1 (2).wav");
  // A file another program put at the next name keeps what it holds.
  {
    // The block closes the stream, so the text is in the file before the next path is asked for.
    std::ofstream planted(folder.Native("Gen Genesis 1 (3).wav"));
    planted << "planted";
  }
  // A folder holds its name just as a file does, so 3 and 4 are both passed over and the next
  // reading is number 5.
  std::filesystem::create_directory(folder.Native("Gen Genesis 1 (4).wav"));
  const std::u16string fifth = editor->MakeAudioFilePath();
  EXPECT_EQ(std::filesystem::path(Utf8(fifth)).filename(), "Gen Genesis 1 (5).wav");
  std::ifstream planted(folder.Native("Gen Genesis 1 (3).wav"));
  std::string held;
  planted >> held;
  EXPECT_EQ(held, "planted");
}

TEST_F(EditorSavedReadings, NamesAreValidAndWithoutAFolderTheReadingsGoToTheMusicFolder) {
  const char* saved = getenv("XDG_MUSIC_DIR");
  // Copied because the text behind getenv's pointer may change with the setenv that follows. The
  // variable belongs to the whole process and is put back at the end.
  const std::string previous = saved != nullptr ? saved : "";
  setenv("XDG_MUSIC_DIR", folder.Native().c_str(), 1);
  Put(u"AccessibilityAudioFilesOutputFolder", std::u16string());
  struct Case {
    std::u16string name;
    std::u16string title;
    std::string file;
  };
  // An empty name leaves no leading space, two empty parts give "Reading", and the characters "/"
  // and ":" each become a dot. In the last case 243 characters and ".wav" make 247, which leaves 8
  // of the usual 255 for a counter such as " (2)".
  for (const Case& each : {Case{u"", u"Psalm 23", "Psalm 23.wav"}, Case{u"", u"", "Reading.wav"},
                           Case{u"a/b", u"c:d", "a.b c.d.wav"},
                           // Too long for a file name: cut so that a counter still fits.
                           Case{std::u16string(300, u'x'), u"T", std::string(243, 'x') + ".wav"}}) {
    SCOPED_TRACE(each.file);
    Open(Named(each.name, each.title));
    const std::filesystem::path path(Utf8(editor->MakeAudioFilePath()));
    // The parent is compared too: a slash left in the name would have led into a folder below.
    EXPECT_EQ(path.parent_path(), folder.Native());
    EXPECT_EQ(path.filename(), each.file);
    editor->Dispose();
    editor.reset();
  }
  // A variable that was not set before is removed, not left empty.
  if (saved != nullptr) {
    setenv("XDG_MUSIC_DIR", previous.c_str(), 1);
  } else {
    unsetenv("XDG_MUSIC_DIR");
  }
}

// A voice that never finishes an item writes no reading: no empty file is
// left behind for each try.
TEST_F(EditorSavedReadings, AReadingThatCannotBeWrittenLeavesNoFile) {
  Put(u"AccessibilityAudioFilesOutputFolder", folder.Windows());
  // With the engine set this way the voice does not report its item as done, so the writing has to
  // give up by itself.
  engine->finishesOnWait = false;
  Open(Named(u"N", u"T"));
  editor->GetBrowserView()->SetSelection(0, 12, false, false);
  // An empty path is the sign of failure. The second try would show a file left by the first, both
  // in the folder and in its name.
  EXPECT_TRUE(editor->ReadSelectionToAudioFile().empty());
  EXPECT_TRUE(editor->ReadSelectionToAudioFile().empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder.Native()));
  // The user is told each time, with the file that was not written.
  ASSERT_EQ(notices.size(), 2u);
  // No counter in the name: the first try had "N T.wav" to itself.
  EXPECT_NE(notices[0].find(folder.Windows("N T.wav")), std::u16string::npos);

  // No file can be made in a folder that is a file: told too.
  notices.clear();
  { std::ofstream(folder.Native("plain")) << "x"; }
  // The setting now names the file just written, so the failure comes when the path is made,
  // before any speech.
  Put(u"AccessibilityAudioFilesOutputFolder", folder.Windows("plain"));
  EXPECT_TRUE(editor->ReadSelectionToAudioFile().empty());
  EXPECT_EQ(notices.size(), 1u);
}

// The editor may be closed while its reading is written (the progress
// dialog runs messages): the notice that follows touches no part of the
// closed editor's browser (the address sanitizer watches).
TEST_F(EditorSavedReadings, AReadingCutShortByClosingTheEditorIsToldWithoutItsBrowser) {
  Put(u"AccessibilityAudioFilesOutputFolder", folder.Windows());
  engine->finishesOnWait = true;
  // Three paragraphs give the speech more than one item, so there is something left to write when
  // the editor closes.
  auto provider =
      Provider({u"Let there be light.", u"And there was light.", u"And God saw the light."});
  provider->documentFirst = editorfakes::Fenk(u"N");
  provider->documentSecond = editorfakes::Fenk(u"T");
  Open(provider);
  // The whole text in bytes, the unit in which the selection counts.
  const auto length = static_cast<int32_t>(provider->GetDocument()->GetTextLength());
  editor->GetBrowserView()->SetSelection(0, length, false, false);
  // The editor closes in a message that the writing's progress runs (a
  // message left unrun finds no editor later).
  struct SClosing {
    // A plain pointer: it is good only while the test holds this object, which is why the message
    // below gets no more than a weak reference.
    CResearchDocumentBrowserEditor* editor = nullptr;
    bool closed = false;
  };
  // Disposing through this pointer leaves the fixture's editor set, so the fixture disposes the
  // same editor a second time at its end.
  const auto closing = std::make_shared<SClosing>(SClosing{editor.get(), false});
  class CClose : public sgutil::CThread {
   public:
    explicit CClose(std::weak_ptr<SClosing> closing) : CThread(1), m_closing(std::move(closing)) {}
    // Does nothing once the test has let go of the shared object; otherwise it disposes the editor
    // and notes that it did.
    uint32_t Run() override {
      if (const auto closing = m_closing.lock(); closing != nullptr && closing->editor != nullptr) {
        closing->editor->Dispose();
        closing->closed = true;
      }
      return 0;
    }

   private:
    std::weak_ptr<SClosing> m_closing;
  };
  // The flag is shared because std::function copies the lambda, and because a lambda that is not
  // mutable cannot change its own captures.
  engine->answer = [posted = std::make_shared<bool>(false),
                    weak = std::weak_ptr<SClosing>(closing)](const std::u16string&) {
    if (!*posted) {
      *posted = true;
      // Posted, not done on the spot: the voice is in the middle of speaking here, and the editor
      // is to close from the message loop that runs during the writing.
      appframework::CDisplay::GetDefault()->RunLater(
          sgutil::TMngPointer<sgutil::CThread>(new CClose(weak)));
    }
    return 0u;
  };
  EXPECT_TRUE(editor->ReadSelectionToAudioFile().empty());
  // Guards the test itself: without it a message that did not run would leave an ordinary failure
  // that proves nothing about closing.
  EXPECT_TRUE(closing->closed) << "the editor closed while its reading was written";
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(folder.Windows("N T.wav")), std::u16string::npos);
  // Back to a plain answer, so nothing is posted for an editor that is already disposed.
  engine->answer = [](const std::u16string&) { return 0u; };
}

// A reading that stops on an error (text the speech cannot get) is a
// failed write too: no empty file, and the user is told.
TEST_F(EditorSavedReadings, AReadingThatStopsOnAnErrorLeavesNoFileAndIsTold) {
  Put(u"AccessibilityAudioFilesOutputFolder", folder.Windows());
  engine->finishesOnWait = true;
  Open(Named(u"N", u"T"));
  editor->GetBrowserView()->SetSelection(0, 12, false, false);
  // The error rises from inside the speaking, a different way to fail from the voice that does not
  // finish.
  engine->answer = [](const std::u16string&) -> uint32_t {
    throw sgutil::CException(u"fake voice", __LINE__);
  };
  EXPECT_TRUE(editor->ReadSelectionToAudioFile().empty());
  // Restored before the checks and the fixture's cleanup, so no later request to the engine
  // throws.
  engine->answer = [](const std::u16string&) { return 0u; };
  EXPECT_TRUE(std::filesystem::is_empty(folder.Native()));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(folder.Windows("N T.wav")), std::u16string::npos);
}

TEST_F(EditorSavedReadings, TheSpeechPreprocessorsFollowTheUserInterfaceLanguageAndAreMadeOnce) {
  // The locale is one for the whole process, so the test keeps the earlier one and puts it back at
  // the end.
  const sgutil::TMngPointer<fenkappframework::CFENKLocale> previous =
      fenkappframework::CFENKLocale::GetInstance();
  namespace speech = ureappframework::accessibility;
  struct Case {
    int32_t language;
    bool english;
  };
  // Language 0 gets the English preprocessors, language 2 the neutral one for text.
  for (const Case& each : {Case{0, true}, Case{2, false}}) {
    SCOPED_TRACE(each.language);
    fenkappframework::CFENKLocale::SetInstance(sgutil::TMngPointer<fenkappframework::CFENKLocale>(
        new fenkappframework::CFENKLocale(each.language)));
    // Neither Init nor a control is needed: the preprocessors depend on the locale set just
    // before.
    CResearchDocumentBrowserEditor fresh(
        [engine = engine] { return std::make_unique<CFakeVoice>(engine); });
    fresh.CreateSpeechPreprocessors();
    EXPECT_EQ(dynamic_cast<speech::CEnglishDocumentTextToSpeechPreprocessor*>(
                  fresh.GetDocumentSpeechPreprocessor()) != nullptr,
              each.english);
    EXPECT_EQ(dynamic_cast<speech::CEnglishTextToSpeechPreprocessor*>(
                  fresh.GetTextSpeechPreprocessor()) != nullptr,
              each.english);
    EXPECT_EQ(dynamic_cast<speech::CLanguageNeutralTextToSpeechPreprocessor*>(
                  fresh.GetTextSpeechPreprocessor()) != nullptr,
              !each.english);
    // Made once: a later language keeps them.
    auto* made = fresh.GetDocumentSpeechPreprocessor();
    // Changes to the other of the two languages, so preprocessors made anew would be of another
    // kind and have another address.
    fenkappframework::CFENKLocale::SetInstance(sgutil::TMngPointer<fenkappframework::CFENKLocale>(
        new fenkappframework::CFENKLocale(each.english ? 2 : 0)));
    fresh.CreateSpeechPreprocessors();
    EXPECT_EQ(fresh.GetDocumentSpeechPreprocessor(), made);
  }
  fenkappframework::CFENKLocale::SetInstance(previous);
}

// The progress dialog's job: without a browser there is nothing to write.
TEST_F(EditorSavedReadings, ARunnerWithoutABrowserWritesNothing) {
  const std::u16string path = folder.Windows("none.wav");
  CReadSelectionToAudioFileRunner runner(nullptr, path);
  // Runs with an empty monitor. The missing browser has to be noticed before the file is created,
  // since no file may be there afterwards.
  runner.Run({});
  EXPECT_FALSE(runner.Succeeded());
  EXPECT_FALSE(std::filesystem::exists(Utf8(path)));
}

// The real voice writes the selection; a second save beside the first.
TEST_F(EditorSavedReadings, TwoSavesOfTheSelectionAreTwoValidWaveFiles) {
  // The shell's own lookup tells whether the tool that checks the files is installed; any result
  // but 0 means it is not.
  if (std::system("command -v soxi >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "soxi is missing";
  }
  Put(u"AccessibilityAudioFilesOutputFolder", folder.Windows());
  Open(Named(u"N", u"T"), false);
  editor->GetBrowserView()->SetSelection(0, 12, false, false);
  const std::u16string first = editor->ReadSelectionToAudioFile();
  // A machine without a working speech engine is no failure of the editor. Once the first save has
  // worked, though, the second has to work too.
  if (first.empty()) GTEST_SKIP() << "the speech engine cannot write here";
  const std::u16string second = editor->ReadSelectionToAudioFile();
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(std::filesystem::path(Utf8(first)).filename(), "N T.wav");
  EXPECT_EQ(std::filesystem::path(Utf8(second)).filename(), "N T (2).wav");
  for (const std::u16string& path : {first, second}) {
    // The second name holds spaces and brackets, so the shell needs the path in quotes.
    const std::string command = "soxi -t '" + Utf8(path) + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << Utf8(path);
    // 44 bytes is the size of a plain wave header, so a file of that size would hold no sound.
    EXPECT_GT(std::filesystem::file_size(Utf8(path)), 44u) << "more than a header";
  }
}

// --- the default printer ---

bool NoPrinter(platform::PrinterSettings&) { return false; }

// Stands for a printer that is there. The output path only fills in the settings; the test prints
// nothing.
bool FilePrinter(platform::PrinterSettings& settings) {
  settings.outputFile = "/tmp/unused.pdf";
  return true;
}

TEST_F(EditorCommandTable, PrintCommandsFollowTheDefaultPrinterUntilTheEditorGoes) {
  // The printers as the system's settings change tells them: the
  // provider's window drops its answer, asks again and tells the listeners.
  const auto printersChange = [] {
    platform::WindowHandle provider = platform::kNoWindow;
    // The callback captures nothing, so the place for the result travels as its parameter.
    // Returning false ends the search at the first window with the right title.
    platform::EnumThreadWindows(
        platform::CurrentThreadId(),
        [](platform::WindowHandle window, platform::LParam data) {
          if (platform::GetWindowText(window) != u"DefaultPrinterDataProviderMessageReceiver")
            return true;
          *reinterpret_cast<platform::WindowHandle*>(data) = window;
          return false;
        },
        reinterpret_cast<platform::LParam>(&provider));
    // Ends the lambda if the window is missing, before a message goes to no window.
    ASSERT_NE(provider, platform::kNoWindow);
    // Sent, not posted: when it returns, the listeners have been told and the commands can be
    // checked.
    platform::SendMessage(provider, platform::kWmSettingChange, 0, 0);
  };
  const appframework::ext::DefaultPrinterQuery previous =
      appframework::ext::SetDefaultPrinterQuery(&NoPrinter);
  // Asking once makes sure that the provider exists, with the window that printersChange looks
  // for.
  appframework::ext::GetDefaultPrinterData();
  // Drops an answer that may have been kept from before the query was replaced.
  printersChange();
  // Without a printer they are grey from the start.
  Open(Provider({u"In the beginning."}));
  const std::vector<const char16_t*> printing = {u"print", u"PrintPreview",
                                                 u"sg.ui.ureappframework.pageSetup"};
  for (const char16_t* id : printing) EXPECT_FALSE(editor->GetCommand(id)->IsEnabled());
  // A printer came.
  appframework::ext::SetDefaultPrinterQuery(&FilePrinter);
  // Replacing the query alone tells nobody; it takes the message for the commands to follow.
  printersChange();
  for (const char16_t* id : printing) EXPECT_TRUE(editor->GetCommand(id)->IsEnabled());
  // The printers changed: there is none now.
  appframework::ext::SetDefaultPrinterQuery(&NoPrinter);
  printersChange();
  for (const char16_t* id : printing) EXPECT_FALSE(editor->GetCommand(id)->IsEnabled());
  // A disposed editor hears no more (its commands may be gone).
  editor->Dispose();
  editor.reset();
  // With the editor gone, a listener it had left behind would now be called on a destroyed object.
  appframework::ext::CDefaultPrinterManager::GetInstance().NotifyListeners();
  // The query is set for the whole process, so the earlier one goes back for the tests after this.
  appframework::ext::SetDefaultPrinterQuery(previous);
}

// --- the context menu on a display ---

// What the context menu showed when it waited for input; then it goes.
struct SShownMenu {
  // Set by the test before it asks for a menu and cleared by the hook when one appears. If it is
  // still true afterwards, no menu was shown.
  bool wanted = false;
  platform::Image picture;
  platform::Rect place{};
  int entries = 0;
  bool copyEnabled = false;
};
// Global because the hook is a plain function and has no object to keep its findings in.
SShownMenu g_menu;

// Looks at the menu from inside its own loop: an open menu tells its owner by this message that it
// waits for input. The hook records the menu, asks it to close and returns false, so the message
// takes its usual way.
bool ShootTheContextMenu(uint32_t, platform::WindowHandle window, uint32_t message,
                         platform::WParam, platform::LParam lParam, platform::LResult*) {
  if (message != sgctls::controls::kWmEnterIdle || !g_menu.wanted) return false;
  // Cleared before the rest, so a further idle message of the same menu is not recorded again.
  g_menu.wanted = false;
  const auto popup = static_cast<platform::WindowHandle>(lParam);
  g_menu.picture = testsupport::ReadDisplayedWindowWhenPainted(popup);
  platform::GetWindowRect(popup, g_menu.place);
  // The menu window is asked for its menu handle, which the entry count and the state need.
  const auto menu = static_cast<platform::MenuHandle>(
      static_cast<uint32_t>(platform::SendMessage(popup, sgctls::controls::kMnGetHMenu, 0, 0)));
  if (menu != platform::kNoMenu) {
    g_menu.entries = platform::GetMenuItemCount(menu);
    // Entry 0 is the copy command; it counts as enabled when neither of the two flags is set.
    g_menu.copyEnabled =
        (platform::GetMenuState(menu, 0) & (platform::kMfGrayed | platform::kMfDisabled)) == 0;
  }
  // Posted, so Escape arrives after this hook has returned and is read by the menu's own loop.
  // Without it the menu would wait for a user and the test would hang.
  platform::PostMessage(window, platform::kWmKeyDown, sgctls::controls::kVkEscape, 0);
  return false;
}

TEST_F(EditorCommandTable, AKeyboardContextMenuOpensAtTheCaretAfterClosingTheTip) {
  testsupport::CTestDisplay display;
  // Without a display the test is skipped, not failed: it needs real windows, focus and painting.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  printfixture::CPrintSession shown(fenksystem::kTestSessionName);
  std::vector<std::u16string> paragraphs;
  for (int verse = 1; verse <= 12; ++verse) {
    paragraphs.push_back(
        editorfakes::Text({CFakeProvider::Number(verse),
                           u" And God said, Let there be light: and there was light."}));
  }
  auto provider = Provider(paragraphs);
  provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
      printfixture::MakeStyle(27, {}, shown.Map().DynamicCast<fenk::CFontScriptMap>())}));
  // A host of its own in place of the fixture's, whose windows were made before the test display
  // was opened.
  auto host = std::make_unique<editorfakes::CEditorHost>();
  host->shell.SetMessageHook(&ShootTheContextMenu);
  SetExtractProviderMaker([provider](appframework::IWorkbenchPartSite*, appframework::IEditorInput*,
                                     appframework::IProgressMonitor&) {
    return provider.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
  });
  const sgutil::TMngPointer<appframework::IEditorInput> opened(
      new ureappframework::CExtractEditorInput({}, {}, false));
  {
    CResearchDocumentBrowserEditor shownEditor(
        [engine = engine] { return std::make_unique<CFakeVoice>(engine); });
    shownEditor.Init(host->Site(), opened);
    shownEditor.CreatePartControl(&host->composite);
    // A fixed size, so the lines break and the caret stands at the same place in each run.
    shownEditor.Size(sggui::CSize(640, 480));
    const platform::WindowHandle browser = shownEditor.GetBrowser()->GetHookedWindow();
    platform::SetForegroundWindow(host->shell.GetHandle());
    // The window comes to the front some time after it is asked to, so messages are run until it
    // has; the focus set below depends on it.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return platform::GetForegroundWindow() == host->shell.GetHandle(); }));
    testsupport::ReadDisplayedWindowWhenPainted(host->shell.GetHandle());
    platform::SetFocus(browser);
    ASSERT_EQ(platform::GetFocus(), browser);
    // A selection in the third line; the caret at its end.
    shownEditor.GetBrowserView()->SetSelection(2 * 130, 2 * 140, true, false);

    // A tip showing over the text.
    fenkctls::CFENKToolTip* tip = shownEditor.GetBrowser()->GetToolTip();
    ASSERT_NE(tip, nullptr);
    platform::Point near{60, 60};
    // The tip takes screen coordinates, while the point was chosen inside the browser.
    platform::ClientToScreen(browser, near);
    tip->ShowTip(browser, editorfakes::Fenk(u"A tip"), 0, near, true);
    ASSERT_TRUE(tip->IsTipVisible());

    g_menu = {};
    g_menu.wanted = true;
    // Both halves of the position are -1, the sign for a menu asked for by the keyboard instead of
    // the mouse. The call returns only after the menu has closed, so the results are ready on the
    // next line.
    platform::SendMessage(browser, platform::kWmContextMenu, static_cast<platform::WParam>(browser),
                          static_cast<platform::LParam>(0xFFFFFFFFu));
    EXPECT_FALSE(g_menu.wanted) << "the menu was shown";
    EXPECT_FALSE(tip->IsTipVisible()) << "the tip went before the menu came";
    // The number of entries in the whole menu; a command added to it has to be counted here.
    EXPECT_EQ(g_menu.entries, 17);
    EXPECT_TRUE(g_menu.copyEnabled) << "copy follows the selection";
    std::cout << testsupport::SaveSurface("research-document-editor-context-menu", g_menu.picture)
              << "\n";
    // At the caret: the menu's corner is at the bottom of the caret.
    const sggui::CRect caret = shownEditor.GetBrowserView()->GetCaretRect(
        shownEditor.GetBrowserView()->GetSelectionCaret());
    // The menu hangs from the lower end of the caret, so the height is added before the point is
    // turned into screen coordinates.
    platform::Point corner{caret.x, caret.y + caret.height};
    platform::ClientToScreen(browser, corner);
    // Two pixels of play in each direction.
    EXPECT_NEAR(g_menu.place.left, corner.x, 2);
    EXPECT_NEAR(g_menu.place.top, corner.y, 2);
    EXPECT_EQ(platform::GetFocus(), browser) << "nothing chosen: the browser keeps the focus";
    EXPECT_EQ(host->site->GetContextMenuSelectionProvider(host->site->GetId()), nullptr)
        << "the site forgets the menu once it closed";

    // Without the focus nothing opens.
    platform::SetFocus(host->shell.GetHandle());
    g_menu = {};
    g_menu.wanted = true;
    // Called directly, as the window message is not what is tested here: the same keyboard
    // position, but the focus is on the shell.
    shownEditor.ShowContextMenu({-1, -1});
    // Still set, so the hook saw no menu waiting.
    EXPECT_TRUE(g_menu.wanted);
    g_menu.wanted = false;
    // As the workbench ends an editor: its site (which disposes the context
    // menus registered with it) first.
    host->site->Dispose();
    shownEditor.Dispose();
  }
  // The hook comes off before the shell goes, so it is not called while the windows are torn down.
  host->shell.SetMessageHook(nullptr);
  host.reset();
}

}  // namespace
}  // namespace researchbrowserplugin
