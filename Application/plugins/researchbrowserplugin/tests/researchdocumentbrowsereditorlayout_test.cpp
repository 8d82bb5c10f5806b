// The document editor's window: the tool-bar strip over the browser, the
// layout that follows the window, the first scroll to the content's start
// position, and the tool bar's commands reached through the composite.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appframework/nativewindow/defaultprintermanager.h"
#include "fenksystem/sessionunit.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/message.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/browsercontentproviderfactory.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditorcommands.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "researchbrowserplugin/tests/pluginfixture.h"

namespace researchbrowserplugin {
namespace {

using editorfakes::CFakeProvider;

// A content that names the position the view starts at.
class CStartingProvider : public CFakeProvider {
 public:
  using CFakeProvider::CFakeProvider;
  // The value comes from a field, so a test can reuse one provider and change the start between
  // openings; it has to be set before Open, which lays the view out.
  int32_t GetStartPosition() override { return start; }
  int32_t start = -1;
};

// A window's rectangle in its parent's client coordinates.
platform::Rect PlaceOf(platform::WindowHandle window) {
  // GetWindowRect answers in screen coordinates. Both corners are then mapped from the screen,
  // named by kNoWindow, to the parent, so a test compares plain client rectangles wherever the
  // host window happens to stand.
  platform::Rect rect{};
  platform::GetWindowRect(window, rect);
  platform::Point corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  platform::MapWindowPoints(platform::kNoWindow, platform::GetParent(window), corners, 2);
  return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Takes the first child and walks its siblings. Windows nested deeper are not counted, so what
// lies inside a child leaves the number as it is.
int Children(platform::WindowHandle window) {
  int count = 0;
  for (platform::WindowHandle child = platform::GetWindow(window, platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    ++count;
  }
  return count;
}

// Shared set-up for the layout tests. A test stores its settings with Put, calls Open, then looks
// at the windows or sends messages through Hook. A test that opens several editors disposes and
// resets one before opening the next.
class EditorLayout : public plugintest::PluginTest {
 protected:
  EditorLayout() : session(fenksystem::kTestSessionName) {}
  ~EditorLayout() override {
    // The editor is disposed while the host and the session still exist. Tests that end with their
    // own reset leave it null here. Clearing the maker afterwards drops the reference to the
    // provider that its lambda holds.
    if (editor != nullptr) editor->Dispose();
    editor.reset();
    SetExtractProviderMaker({});
  }

  // Builds a document of numbered paragraphs, counted from 0. Three are enough for tests of
  // windows and commands; the scrolling test takes 60 so that the end lies well below the first
  // window.
  sgutil::TMngPointer<CStartingProvider> Provider(int paragraphs) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < paragraphs; ++i) {
      texts.push_back(editorfakes::Text(
          {u"Paragraph ", CFakeProvider::Number(i),
           u" of the text, long enough to wrap once or twice in the window of the "
           u"editor, so that the document runs past what one window shows."}));
    }
    sgutil::TMngPointer<CStartingProvider> provider(new CStartingProvider(
        sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(texts))));
    // The single style takes its fonts from the session's map, so the provider depends on the
    // session member for its fonts.
    provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
        printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
    return provider;
  }

  // The maker must be in place before Init and CreatePartControl, because the editor gets its
  // content through it. The lambda captures the counted pointer by value, which keeps the provider
  // alive after the caller's variable is gone, and hands out the same provider whenever it is
  // asked.
  void Open(const sgutil::TMngPointer<CStartingProvider>& provider) {
    SetExtractProviderMaker([provider](appframework::IWorkbenchPartSite*,
                                       appframework::IEditorInput*,
                                       appframework::IProgressMonitor&) {
      return provider.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
    });
    input.Reset(new ureappframework::CExtractEditorInput({}, {}, false));
    // Assigning here would destroy an earlier editor without Dispose, which is why the loops in
    // the tests dispose and reset first.
    editor = std::make_unique<CResearchDocumentBrowserEditor>();
    editor->Init(host.Site(), input);
    editor->CreatePartControl(&host.composite);
  }

  platform::WindowHandle Browser() const { return editor->GetBrowser()->GetHookedWindow(); }

  // What the composite's hook answers for a message; nothing when it
  // leaves the message to the composite.
  std::optional<platform::LResult> Hook(uint32_t message, platform::WParam wParam,
                                        platform::LParam lParam) {
    appframework::ext::win32::CWin32Composite* composite = editor->GetComposite();
    // The value -7 marks a result nobody wrote. A hook that takes a message but forgets its answer
    // then shows up as -7 and not as a believable 0.
    platform::LResult result = -7;
    if (!composite->GetMessageHook()(composite->GetHookData(), composite->GetHWND(), message,
                                     wParam, lParam, &result)) {
      return std::nullopt;
    }
    return result;
  }

  // Members are destroyed in reverse order: editor, input, host, session. The editor therefore
  // never outlives the window it was created in or the session behind its document.
  printfixture::CPrintSession session;
  editorfakes::CEditorHost host;
  sgutil::TMngPointer<appframework::IEditorInput> input;
  std::unique_ptr<CResearchDocumentBrowserEditor> editor;
};

// The re-bar's place; empty without one.
platform::Rect ReBarPlace(const CResearchDocumentBrowserEditor& editor) {
  // The empty rectangle for a missing re-bar equals the {} in the case tables, so one comparison
  // covers both kinds of editor.
  return editor.GetReBar() != nullptr ? PlaceOf(editor.GetReBar()->GetHandle()) : platform::Rect{};
}

TEST_F(EditorLayout, TheBrowserSitsBelowTheStripOrFourPixelsDownAndFollowsTheWindow) {
  struct Case {
    bool toolBar;
    int32_t browserTop;
    platform::Rect reBar;
    int buttons;
    int children;  // of the composite
  };
  // With the tool bar the strip is 30 high and the browser starts 4 below it, at 34; without it
  // only the 4 remain. At 600 by 400 the browser is thus 366 or 396 high. The re-bar begins one
  // pixel in from the left and still ends at 600.
  for (const Case& each : {Case{true, 34, {1, 0, 600, 30}, 12, 2}, Case{false, 4, {}, 0, 1}}) {
    SCOPED_TRACE(each.toolBar ? "with tool bar" : "without tool bar");
    Put(u"ToolbarVisible", each.toolBar);
    Open(Provider(3));
    editor->Size(sggui::CSize(600, 400));
    EXPECT_EQ(PlaceOf(Browser()), (platform::Rect{0, each.browserTop, 600, 400}));
    EXPECT_EQ(PlaceOf(editor->GetComposite()->GetHWND()), (platform::Rect{0, 0, 600, 400}));
    EXPECT_EQ(ReBarPlace(*editor), each.reBar);
    EXPECT_EQ(Children(editor->GetComposite()->GetHWND()), each.children);
    // A missing tool bar counts as 0 buttons. The manager is compared with the same number, so its
    // items and the buttons of the control must agree one for one, separators included.
    EXPECT_EQ(editor->GetToolBar() != nullptr ? editor->GetToolBar()->GetButtonCount() : 0,
              each.buttons);
    EXPECT_EQ(editor->GetToolBarManager() != nullptr
                  ? editor->GetToolBarManager()->GetItems().size()
                  : 0u,
              static_cast<size_t>(each.buttons));

    // The window grows and shrinks: the browser follows.
    editor->Size(sggui::CSize(320, 200));
    EXPECT_EQ(PlaceOf(Browser()), (platform::Rect{0, each.browserTop, 320, 200}));
    // The parent's own size changes reach the editor.
    platform::MoveWindow(host.composite.GetHWND(), 0, 0, 410, 290, true);
    EXPECT_EQ(PlaceOf(Browser()), (platform::Rect{0, each.browserTop, 410, 290}));
    // The host is shared by both cases, so its size is put back before the next editor is created
    // in it.
    platform::MoveWindow(host.composite.GetHWND(), 0, 0, 640, 480, true);
    editor->Dispose();
    editor.reset();
  }
}

TEST_F(EditorLayout, TheLayoutAsksForTheHintsAndPlacesAgainOnlyWhenTheSizeChangedOrItIsFlushed) {
  Put(u"ToolbarVisible", false);
  Open(Provider(3));
  editor->Size(sggui::CSize(600, 400));
  appframework::ext::win32::CWin32Composite& composite = *editor->GetComposite();
  const sgutil::TMngPointer<appframework::CLayout> layout = composite.GetLayout();
  // A hint of -1 means no wish and comes back as 0, while other hints come back unchanged: (300,
  // -1) gives (300, 0). The flush flag makes no difference to these answers.
  EXPECT_EQ(layout->ComputeSize(composite, -1, -1, false), sggui::CSize(0, 0));
  EXPECT_EQ(layout->ComputeSize(composite, 300, -1, true), sggui::CSize(300, 0));
  EXPECT_EQ(layout->ComputeSize(composite, -1, 20, false), sggui::CSize(0, 20));

  // Moved by someone else: the same size leaves it there, a flush places it.
  platform::MoveWindow(Browser(), 7, 9, 100, 100, false);
  layout->Layout(composite, false);
  EXPECT_EQ(PlaceOf(Browser()), (platform::Rect{7, 9, 107, 109}));
  layout->Layout(composite, true);
  EXPECT_EQ(PlaceOf(Browser()), (platform::Rect{0, 4, 600, 400}));
}

TEST_F(EditorLayout, ASmallParentGivesNoWindowANegativeSize) {
  struct Case {
    bool toolBar;
    platform::Rect browser;
    platform::Rect reBar;
  };
  // In a parent 10 high, a browser starting at 34 would have a height of 10 - 34 = -24; it gets 0,
  // so top and bottom are both 34 while the width stays 10. Without the strip, 10 - 4 leaves 6.
  // The re-bar keeps its full 30 and runs past the parent's edge.
  for (const Case& each :
       {Case{true, {0, 34, 10, 34}, {1, 0, 10, 30}}, Case{false, {0, 4, 10, 10}, {}}}) {
    SCOPED_TRACE(each.toolBar ? "with tool bar" : "without tool bar");
    Put(u"ToolbarVisible", each.toolBar);
    Open(Provider(3));
    editor->Size(sggui::CSize(10, 10));
    // The browser starts below the strip and ends where the parent does:
    // it is empty, not of a negative height.
    EXPECT_EQ(PlaceOf(Browser()), each.browser);
    EXPECT_EQ(ReBarPlace(*editor), each.reBar);
    // Even a parent reported with a negative size.
    editor->Size(sggui::CSize(-5, -5));
    // For a negative parent just the extents are checked, not where the empty window lies.
    const platform::Rect squeezed = PlaceOf(Browser());
    EXPECT_EQ(squeezed.right - squeezed.left, 0);
    EXPECT_EQ(squeezed.bottom - squeezed.top, 0);
    editor->Dispose();
    editor.reset();
  }
}

TEST_F(EditorLayout, TheFirstLayoutShowsTheStartPositionAndOneBeyondTheEndShowsTheEnd) {
  Put(u"ToolbarVisible", false);
  auto provider = Provider(60);
  const auto length = static_cast<int32_t>(provider->GetDocument()->GetTextLength());
  struct Case {
    int32_t start;
    int32_t shown;  // a position the window must show
  };
  // Starts beyond the text are held to its end and negative ones to 0. 0x7FFFFFF0 is 15 below the
  // largest int32_t, so adding even a small span to it before limiting it would overflow.
  for (const Case& each : {Case{length + 1000, length}, Case{0x7FFFFFF0, length},
                           Case{length / 2, length / 2}, Case{-40, 0}}) {
    SCOPED_TRACE(each.start);
    provider->start = each.start;
    Open(provider);
    // The part control lays the browser out in the host's 640 x 480.
    fenk::IBrowserView* view = editor->GetBrowserView();
    // The visible range must contain the wanted position; where in the window it stands is left
    // open. The third check rules out a window that shows the whole text at once, since the first
    // position may be above 0 only when a scroll was needed.
    EXPECT_LE(view->GetFirstVisiblePosition(), each.shown);
    EXPECT_GE(view->GetLastVisiblePosition(), each.shown);
    EXPECT_EQ(view->GetFirstVisiblePosition() > 0, each.shown > 0);
    // Later layouts only move the window.
    const int32_t first = view->GetFirstVisiblePosition();
    // Scrolls back to the top by hand. If the next layout applied the start position again, the
    // view would jump away from 0 in the cases that start further down.
    view->ShowPosition(0, 1, true);
    editor->Size(sggui::CSize(520, 300));
    EXPECT_EQ(view->GetFirstVisiblePosition(), 0) << "was " << first;
    editor->Dispose();
    editor.reset();
  }
}

TEST_F(EditorLayout, ToolBarCommandsRunTheirActionsOnlyWhenEnabledAndAreHandledEitherWay) {
  Put(u"ToolbarVisible", true);
  Put(u"MultipleColumns", false);
  Open(Provider(3));
  editor->Size(sggui::CSize(600, 400));
  // Packs the parameter as WM_COMMAND carries it: the id in the low 16 bits, the source in the
  // high 16, where 0 is a menu and 1 an accelerator. For id 33033 and code 1 that is 65536 + 33033
  // = 98569.
  const auto command = [](uint32_t id, uint32_t code) {
    return static_cast<platform::WParam>(code << 16 | id);
  };
  constexpr uint32_t kColumns = 33033;

  // The columns toggle, from a menu and from an accelerator: the mode turns
  // over each time and is stored each time.
  EXPECT_EQ(Hook(platform::kWmCommand, command(kColumns, 0), 0), 0);
  EXPECT_TRUE(editor->GetBrowser()->IsMultiColumn());
  // The default passed in is the opposite of the expected value, here and after the second toggle,
  // so a setting that was never stored fails the check.
  EXPECT_TRUE(Instance()->GetBoolean(u"MultipleColumns", false));
  EXPECT_EQ(Hook(platform::kWmCommand, command(kColumns, 1), 0), 0);
  EXPECT_FALSE(editor->GetBrowser()->IsMultiColumn());
  EXPECT_FALSE(Instance()->GetBoolean(u"MultipleColumns", true));

  // A disabled command is taken, and does not run.
  editor->GetToggleColumnsAction()->SetEnabled(false);
  // The answer 0 says the message was taken. The mode was false before, so an action that ran in
  // spite of being disabled would have turned it to true.
  EXPECT_EQ(Hook(platform::kWmCommand, command(kColumns, 1), 0), 0);
  EXPECT_FALSE(editor->GetBrowser()->IsMultiColumn());

  // Not a menu or accelerator, no button, or the text-size button (a
  // separator item): left alone.
  EXPECT_EQ(Hook(platform::kWmCommand, command(kColumns, 2), 0), std::nullopt);
  EXPECT_EQ(Hook(platform::kWmCommand, command(4711, 0), 0), std::nullopt);
  EXPECT_EQ(Hook(platform::kWmCommand, command(32795, 0), 0), std::nullopt);
  EXPECT_EQ(Hook(platform::kWmSize, 0, 0), std::nullopt);
}

TEST_F(EditorLayout, DropDownArrowsOfTheHistoryButtonsGoToTheFrameAndOthersAreLeftAlone) {
  Put(u"ToolbarVisible", true);
  Open(Provider(3));
  struct Case {
    uintptr_t control;
    uint32_t command;
    bool handled;
  };
  // Both the control's id and the command decide: 32786 is taken from control 0xE800 but not from
  // 0xE801, and two other commands of the right control are left alone.
  for (const Case& each :
       {Case{0xE800, 32786, true}, Case{0xE800, 32785, true}, Case{0xE800, 32796, false},
        Case{0xE800, 57634, false}, Case{0xE801, 32786, false}}) {
    SCOPED_TRACE(each.command);
    sgctls::NmToolBar notice;
    notice.header.from = editor->GetToolBar()->GetHandle();
    notice.header.idFrom = each.control;
    notice.header.code = sgctls::kTbnDropDown;
    notice.command = each.command;
    // As with WM_NOTIFY, wParam repeats the control's id and lParam is the address of the notice.
    // The notice may live on the stack because the hook is called directly and returns before it
    // goes away.
    EXPECT_EQ(Hook(platform::kWmNotify, each.control, reinterpret_cast<platform::LParam>(&notice))
                  .has_value(),
              each.handled);
  }
  // The frame draws and measures the menus' items.
  EXPECT_TRUE(Hook(platform::kWmDrawItem, 0, 0).has_value());
  EXPECT_TRUE(Hook(platform::kWmMeasureItem, 0, 0).has_value());
}

TEST_F(EditorLayout, CopyFollowsTheSelectionAndSynchronizeNeedsADocumentThatCanBeReferenced) {
  Put(u"ToolbarVisible", true);
  struct Case {
    int32_t selectionEnd;
    bool copy;
  };
  for (const Case& each : {Case{0, false}, Case{40, true}}) {
    SCOPED_TRACE(each.selectionEnd);
    auto provider = Provider(3);
    // The selection is set before Open, so the button must be right from the start, without a
    // later selection change to correct it.
    provider->selectionEnd = each.selectionEnd;
    Open(provider);
    sgctls::CSGToolBar& toolBar = *editor->GetToolBar();
    // Button states are looked up by index, not by command id, hence the step through
    // CommandToIndex. The lambda refers to this editor's tool bar and must not be called after the
    // editor is reset.
    const auto enabled = [&toolBar](uint32_t command) {
      return (toolBar.GetButtonState(toolBar.CommandToIndex(command)) & sgctls::kTbStateEnabled) !=
             0;
    };
    EXPECT_EQ(enabled(57634), each.copy) << "copy";
    // Content without a document index is no document of the library.
    EXPECT_FALSE(enabled(32796)) << "synchronize";
    EXPECT_TRUE(enabled(33033)) << "columns";
    editor->Dispose();
    editor.reset();
  }
}

TEST_F(EditorLayout, TheToolBarFollowsLaterSelectionsAndTextSizeChanges) {
  Put(u"ToolbarVisible", true);
  Put(u"RelativeTextSize", 2);
  Open(Provider(3));
  sgctls::CSGToolBar& toolBar = *editor->GetToolBar();
  const auto enabled = [&toolBar](uint32_t command) {
    return (toolBar.GetButtonState(toolBar.CommandToIndex(command)) & sgctls::kTbStateEnabled) != 0;
  };
  fenk::IBrowserView& view = *editor->GetBrowserView();
  EXPECT_FALSE(enabled(57634));
  view.SetSelection(0, 40, false, false);
  EXPECT_TRUE(enabled(57634)) << "a selection made after opening";
  // The selection collapses at 7, not at 0, so copy has to depend on start and end being equal and
  // not on the end being zero.
  view.SetSelection(7, 7, false, false);
  EXPECT_FALSE(enabled(57634)) << "the selection collapsed";

  // A command changed without a selection change shows once the text size
  // changes.
  editor->GetToggleColumnsAction()->SetEnabled(false);
  // Changing the action alone does not reach the button yet. Storing a text size of 3 in place of
  // 2 makes the open editor refresh its buttons, and the columns button then shows the disabled
  // state.
  EXPECT_TRUE(enabled(33033));
  Put(u"RelativeTextSize", 3);
  EXPECT_FALSE(enabled(33033));
}

// The clipboard's Unicode text; empty when it holds none.
std::u16string ClipboardText() {
  std::u16string text;
  // A clipboard that cannot be opened also gives an empty string, so a caller that must tell the
  // cases apart has to expect some text.
  if (!platform::OpenClipboard(platform::kNoWindow)) return text;
  if (const auto block = platform::GetClipboardData(platform::kCfUnicodeText); block.has_value()) {
    // The block's size is in bytes and a unit takes two, so an odd last byte is dropped. The block
    // may be longer than its text, so the string is cut at the first zero; without one, find
    // returns npos and substr keeps it all.
    text.assign(block->size() / 2, u'\0');
    std::memcpy(text.data(), block->data(), text.size() * 2);
    text = text.substr(0, text.find(u'\0'));
  }
  platform::CloseClipboard();
  return text;
}

void PutClipboardText(const std::u16string& text) {
  // One extra unit, already zero, ends the text: the 7 units of "earlier" take 16 bytes.
  std::vector<uint8_t> units((text.size() + 1) * 2, 0);
  std::memcpy(units.data(), text.data(), text.size() * 2);
  // A failed ASSERT leaves just this function, which must return void for it; the calling test
  // goes on.
  ASSERT_TRUE(platform::OpenClipboard(platform::kNoWindow));
  platform::EmptyClipboard();
  platform::SetClipboardData(platform::kCfUnicodeText, units);
  platform::CloseClipboard();
}

TEST_F(EditorLayout, AnExtractGoesOnTheClipboardAsItOpensOnlyWhenAskedFor) {
  Put(u"ToolbarVisible", false);
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy);
    Put(u"CopyToClipboardWhenOpening", copy);
    // A known text goes in before each opening, so an untouched clipboard can be told from one
    // that was emptied or filled by the previous case.
    PutClipboardText(u"earlier");
    Open(Provider(3));
    const std::u16string text = ClipboardText();
    if (copy) {
      EXPECT_NE(text.find(u"Paragraph 1 of the text"), std::u16string::npos)
          << std::string(text.begin(), text.end());
    } else {
      EXPECT_EQ(text, u"earlier");
    }
    editor->Dispose();
    editor.reset();
  }
}

TEST_F(EditorLayout, WithoutToolBarCommandsAreLeftToTheWindowAndTheColumnModeStillWorks) {
  Put(u"ToolbarVisible", false);
  Put(u"MultipleColumns", true);
  Open(Provider(3));
  EXPECT_TRUE(editor->GetBrowser()->IsMultiColumn());
  // This is the same menu command that the hook takes when there is a tool bar. Without one it is
  // left alone, yet the action itself exists and can be run directly.
  EXPECT_EQ(Hook(platform::kWmCommand, 33033, 0), std::nullopt);
  editor->GetToggleColumnsAction()->Run();
  EXPECT_FALSE(editor->GetBrowser()->IsMultiColumn());
  EXPECT_FALSE(Instance()->GetBoolean(u"MultipleColumns", true));
}

// The commands reach the operations of the editor they belong to, the
// overridden ones included.
class CRecordingEditor : public CResearchDocumentBrowserEditor {
 public:
  // The overrides note their name and do nothing else, so no command in the test touches the
  // clipboard or prints.
  void Copy() override { calls.push_back("Copy"); }
  void CopyRTF() override { calls.push_back("CopyRTF"); }
  void CopySourceUnicodeWithCaption() override { calls.push_back("CopySourceUnicodeWithCaption"); }
  void PrintDirect() override { calls.push_back("PrintDirect"); }
  void PrintPreview() override { calls.push_back("PrintPreview"); }
  void SelectAll() override { calls.push_back("SelectAll"); }
  void Find() override { calls.push_back("Find"); }
  std::vector<std::string> calls;
};

// Printing is offered only while there is a default printer: a file printer
// stands in for one, and the printer provider asks again at once.
bool AFilePrinter(platform::PrinterSettings& settings) {
  // The path merely fills the settings; the print operations of the recording editor write no
  // file. Returning true reports that a printer was found.
  settings.outputFile = "/tmp/unused.pdf";
  return true;
}

void TellPrintersChanged() {
  // The result is dropped. The printer data is asked for first, before its receiver window is
  // searched for among the windows of this thread.
  appframework::ext::GetDefaultPrinterData();
  platform::WindowHandle provider = platform::kNoWindow;
  // The callback has no captures, so the address of the local travels in the LParam. Returning
  // true goes on to the next window, and false ends the search at the first matching title.
  platform::EnumThreadWindows(
      platform::CurrentThreadId(),
      [](platform::WindowHandle window, platform::LParam data) {
        if (platform::GetWindowText(window) != u"DefaultPrinterDataProviderMessageReceiver")
          return true;
        *reinterpret_cast<platform::WindowHandle*>(data) = window;
        return false;
      },
      reinterpret_cast<platform::LParam>(&provider));
  // SendMessage returns after the window has handled the message, so the printer state is up to
  // date when this function ends. With no such window nothing is sent.
  if (provider != platform::kNoWindow)
    platform::SendMessage(provider, platform::kWmSettingChange, 0, 0);
}

TEST_F(EditorLayout, CommandsCallTheEditorsOperations) {
  const appframework::ext::DefaultPrinterQuery previous =
      appframework::ext::SetDefaultPrinterQuery(&AFilePrinter);
  // The new query must be noticed before the editor is created and its print commands are tried.
  TellPrintersChanged();
  Put(u"ToolbarVisible", true);
  auto provider = Provider(3);
  // Repeats the steps of Open because that one creates the plain editor. This editor is a local,
  // which the fixture's destructor does not know, so the test disposes it itself.
  SetExtractProviderMaker([provider](appframework::IWorkbenchPartSite*, appframework::IEditorInput*,
                                     appframework::IProgressMonitor&) {
    return provider.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
  });
  input.Reset(new ureappframework::CExtractEditorInput({}, {}, false));
  auto recording = std::make_unique<CRecordingEditor>();
  recording->Init(host.Site(), input);
  recording->CreatePartControl(&host.composite);
  struct Row {
    const char16_t* id;
    const char* call;
  };
  for (const Row& row : {Row{u"copy", "Copy"}, Row{u"CopyRtf", "CopyRTF"},
                         Row{u"CopySourceUnicodeWithCaption", "CopySourceUnicodeWithCaption"},
                         Row{u"PrintPreview", "PrintPreview"}, Row{u"selectAll", "SelectAll"},
                         Row{u"find", "Find"}}) {
    SCOPED_TRACE(row.call);
    recording->calls.clear();
    ASSERT_NE(recording->GetCommand(row.id), nullptr);
    recording->GetCommand(row.id)->Run();
    // Comparing the whole list shows that the command called its operation exactly once and no
    // other recorded one.
    EXPECT_EQ(recording->calls, std::vector<std::string>{row.call});
  }
  // Direct printing has a button, not a global command.
  recording->calls.clear();
  appframework::ext::win32::CWin32Composite* composite = recording->GetComposite();
  platform::LResult result = 0;
  EXPECT_TRUE(composite->GetMessageHook()(composite->GetHookData(), composite->GetHWND(),
                                          platform::kWmCommand, 57608, 0, &result));
  EXPECT_EQ(recording->calls, std::vector<std::string>{"PrintDirect"});
  recording->Dispose();
  // The query is put back first and the provider told afterwards, so that it asks the earlier
  // query again and later tests do not find the file printer.
  appframework::ext::SetDefaultPrinterQuery(previous);
  TellPrintersChanged();
}

}  // namespace
}  // namespace researchbrowserplugin
