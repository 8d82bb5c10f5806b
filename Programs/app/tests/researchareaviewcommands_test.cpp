// The research area view's commands: the actions it registers under the
// application's global ids and what each runs, their states by focus,
// selection, group and default printer, the search of a browser's
// selection posted after the event (and dropped once the view is gone),
// and the text commands: copy with and without caption, Select All, the
// system's copy setting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/applicationdisplaysettings.h"
#include "app/controls/stringtextselection.h"
#include "app/researchareaview/researchareaview.h"
#include "app/tests/facadefixture.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/viewpartactionbars.h"
#include "appframework/tests/commandfakes.h"
#include "appframework/widgets/display.h"
#include "compositefixtures/compositefixtures.h"
#include "contentproviderfakes.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenksystem/sessionunit.h"
#include "libraryviewfakes.h"
#include "platform/system/registry.h"
#include "platform/system/utf.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "queryfakes/queryfakes.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditorfind.h"
#include "sgutil/registry/profile.h"
#include "sgutil/resources/applicationresources.h"
#include "ureapputil/views/ilocationsupplier.h"

namespace researchareaviewcommands_test {

using sgutil::TMngPointer;
using Command = CResearchAreaView::ECommand;

// A top-level window with the view's composite in it.
struct SWindow {
  SWindow() {
    top = platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, 0, 0, 420, 560,
                                   platform::kNoWindow, 0, 0, nullptr);
    composite.Create(top, sggui::CRect{0, 0, 420, 560}, false, false,
                     platform::kWsChild | platform::kWsVisible, 0, 0, false);
  }
  ~SWindow() {
    if (platform::IsWindow(composite.GetHWND())) platform::DestroyWindow(composite.GetHWND());
    platform::DestroyWindow(top);
  }
  platform::WindowHandle top = platform::kNoWindow;
  appframework::ext::win32::CWin32Composite composite;
};

// The view with the commands of other parts of it recorded in place of
// running them.
class CCommandsView : public CResearchAreaView {
 public:
  ~CCommandsView() override { Dispose(); }
  std::vector<std::string> calls;
  struct SSearched {
    fenk::IBrowserDocument* document;
    int32_t start, end, group;
  };
  std::vector<SSearched> searched;

  void Print() override { calls.push_back("Print"); }
  void PrintDirect() override { calls.push_back("PrintDirect"); }
  void PrintPreview() override { calls.push_back("PrintPreview"); }
  void PageSetup() override { calls.push_back("PageSetup"); }
  void SearchDocumentSelection(fenk::IBrowserDocument& document,
                               const TMngPointer<ure::IDocumentIndex>&, int32_t start, int32_t end,
                               int32_t group) override {
    searched.push_back({&document, start, end, group});
  }

 protected:
  std::unique_ptr<ureapputil::ILocationSupplier> MakeLocationSupplier(ure::ILibrary&) override {
    return std::make_unique<ureapputil::CDummyLocationSupplier>();
  }
  TMngPointer<sgmmutil::CWaveOutDevice> GetWaveOutDevice() override { return {}; }
};

// The default printer as the display settings report it, for one test.
class CPrinterKnown {
 public:
  explicit CPrinterKnown(bool known) : m_was(Settings().IsDefaultPrinterAvailable()) { Set(known); }
  ~CPrinterKnown() {
    Set(m_was);
    Settings().SetPrinterProbe({});
  }
  void Set(bool known) {
    Settings().SetPrinterProbe([known] { return known; });
    Settings().CheckDefaultPrinter();
  }

 private:
  static CApplicationDisplaySettings& Settings() {
    return CApplicationDisplaySettings::GetInstance();
  }
  bool m_was;
};

// A library without theme or entries whose librarian places nothing.
class CPlainLibrary : public ureapputil_viewfakes::CFakeViewLibrary {
 public:
  CPlainLibrary()
      : CFakeViewLibrary({}, {}),
        librarian([](const fenk::CFENKString&) { return queryfakes::SLibrarianAnswer{}; }) {}
  ure::ILibrarian* GetLibrarian() override { return &librarian; }
  uint32_t GetThemeCount() override { return 0; }
  uint32_t GetViewCount() override { return 0; }
  uint32_t GetEntryCount() override { return 0; }
  fenk::CFENKString GetInformationSymbol() override { return u"LIB"; }
  void GetSymbol(std::u16string& symbol) override { symbol = u"COLL"; }
  queryfakes::CScriptedLibrarian librarian;
};

class CPlainObjects : public ureappframework::content_fakes::CObjects {
 public:
  CPlainObjects() { library.Reset(new CPlainLibrary); }
};

std::u16string Fenk(const std::u16string& text) { return fenk::WStringToFENK(text, 0, 1); }

// The clipboard's Unicode text, without its terminator.
std::u16string ClipboardText() {
  EXPECT_TRUE(platform::OpenClipboard(platform::kNoWindow));
  const auto block = platform::GetClipboardData(platform::kCfUnicodeText);
  platform::CloseClipboard();
  if (!block.has_value()) return {};
  std::u16string text(block->size() / 2, u'\0');
  std::memcpy(text.data(), block->data(), text.size() * 2);
  return text.substr(0, text.find(u'\0'));
}

void PutClipboardText(const std::u16string& text) {
  std::vector<uint8_t> units((text.size() + 1) * 2, 0);
  std::memcpy(units.data(), text.data(), text.size() * 2);
  ASSERT_TRUE(platform::OpenClipboard(platform::kNoWindow));
  platform::EmptyClipboard();
  platform::SetClipboardData(platform::kCfUnicodeText, units);
  platform::CloseClipboard();
}

class ResearchAreaViewCommands : public apptest::FacadeTest {
 protected:
  ResearchAreaViewCommands() : map(new fenk::CFontScriptMap()) {
    // The view reads its preferences when it is made.
    appframework::preferencetest::RegisterTestProduct();
    fenk::CFontInfo font;
    for (int32_t variant = 0; variant < 4; ++variant) {
      font.SetFontByName(u"DejaVu Sans", variant);
      map->SetFontInfo(9, variant, font);
    }
  }
  ~ResearchAreaViewCommands() override { platform::SetKeyDown(platform::kVkShift, false); }

  // Shows the document in the group's browser, as plain content.
  void Show(CResearchAreaView& view, int32_t group, fenk::IDocument* document,
            TMngPointer<fenk::ITextLinkProvider> links = printfixture::NoLinks()) {
    CNavigationBrowser::SSimpleContent content;
    content.document.Reset(document);
    content.links = std::move(links);
    content.styles = TMngPointer<fenk::IDocumentStyleInfo>(new printfixture::CStyleSource(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, map)}));
    content.decider = TMngPointer<fenk::IFontInfoDecider>(
        new fenk::CFontInfoDecider(TMngPointer<fenk::IFontScriptMap>(map), 0));
    view.GetNavigationBrowser(group).SetPlainContent(content);
  }
  static bool Enabled(CResearchAreaView& view, Command command) {
    return view.GetCommandAction(command)->IsEnabled();
  }

  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  TMngPointer<fenk::CFontScriptMap> map;
};

TEST_F(ResearchAreaViewCommands,
       EachActionRunsItsOperationAndHandlesItsGlobalCommandWhileTheViewIsActive) {
  appframework::commandfakes::CCommandPage page;
  TMngPointer<appframework::internal::CViewPartActionBars> bars(
      new appframework::internal::CViewPartActionBars(nullptr, {}, 1, {}, {}));
  const TMngPointer<appframework::IViewSite> site(new appframework::commandfakes::CCommandViewSite(
      &page, bars.DynamicCast<appframework::IActionBars>()));
  SWindow window;
  CCommandsView view;
  EXPECT_EQ(view.GetCommandAction(CResearchAreaView::kCopyCommand), nullptr);
  view.Init(site, nullptr);
  view.CreatePartControl(&window.composite);

  struct SRow {
    const char16_t* id;
    Command command;
  };
  const std::vector<SRow> rows = {
      {u"copy", CResearchAreaView::kCopyCommand},
      {u"CopyWithCaption", CResearchAreaView::kCopyWithCaptionCommand},
      {u"selectAll", CResearchAreaView::kSelectAllCommand},
      {u"find", CResearchAreaView::kFindCommand},
      {u"print", CResearchAreaView::kPrintCommand},
      {u"PrintPreview", CResearchAreaView::kPrintPreviewCommand},
      {u"sg.ui.ureappframework.pageSetup", CResearchAreaView::kPageSetupCommand},
      {u"SorrelgateLibrary.search", CResearchAreaView::kSearchCommand},
      {u"LargestTextSizeAction", CResearchAreaView::kLargestTextSizeCommand},
      {u"LargerTextSizeAction", CResearchAreaView::kLargerTextSizeCommand},
      {u"MediumTextSizeAction", CResearchAreaView::kMediumTextSizeCommand},
      {u"SmallerTextSizeAction", CResearchAreaView::kSmallerTextSizeCommand},
      {u"SmallestTextSizeAction", CResearchAreaView::kSmallestTextSizeCommand},
      {u"ReadFromCursor", CResearchAreaView::kReadFromCursorCommand},
      {u"ReadLink", CResearchAreaView::kReadLinkCommand},
      {u"OpenAndReadLink", CResearchAreaView::kOpenAndReadLinkCommand},
      {u"ReadLinksInParagraph", CResearchAreaView::kReadLinksInParagraphCommand},
      {u"ReadSelection", CResearchAreaView::kReadSelectionCommand},
      {u"ReadSelectionToAudioFile", CResearchAreaView::kReadSelectionToAudioFileCommand},
      {u"SkipToNextItem", CResearchAreaView::kSkipToNextItemCommand},
      {u"RewindToPreviousItem", CResearchAreaView::kRewindToPreviousItemCommand},
      {u"StopReading", CResearchAreaView::kStopReadingCommand},
      {u"DescribeFocusItem", CResearchAreaView::kDescribeFocusItemCommand},
      {u"DescribeSelection", CResearchAreaView::kDescribeSelectionCommand}};
  std::vector<appframework::IAction*> distinct;
  for (const SRow& row : rows) {
    SCOPED_TRACE(std::string(row.id, row.id + std::char_traits<char16_t>::length(row.id)));
    const auto action = view.GetCommandAction(row.command);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(bars->GetGlobalActionHandler(row.id).Get(), action.Get());
    EXPECT_EQ(std::find(distinct.begin(), distinct.end(), action.Get()), distinct.end());
    distinct.push_back(action.Get());
  }
  // Print Direct has no global command: only the browsers' tool bar has it.
  const auto direct = view.GetCommandAction(CResearchAreaView::kPrintDirectCommand);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(std::find(distinct.begin(), distinct.end(), direct.Get()), distinct.end());
  EXPECT_EQ(view.GetCommandAction(CResearchAreaView::kCommandCount), nullptr);

  // The print family reaches the view's own operations, in table order.
  for (const Command command :
       {CResearchAreaView::kPrintCommand, CResearchAreaView::kPrintDirectCommand,
        CResearchAreaView::kPrintPreviewCommand, CResearchAreaView::kPageSetupCommand}) {
    view.GetCommandAction(command)->Run();
  }
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{"Print", "PrintDirect", "PrintPreview", "PageSetup"}));
  // The application's text-size commands set the view's text size.
  const std::pair<const char16_t*, int32_t> sizes[] = {{u"SmallestTextSizeAction", 4},
                                                       {u"LargestTextSizeAction", 0},
                                                       {u"SmallerTextSizeAction", 3},
                                                       {u"LargerTextSizeAction", 1},
                                                       {u"MediumTextSizeAction", 2}};
  for (const auto& [id, size] : sizes) {
    bars->GetGlobalActionHandler(id)->Run();
    EXPECT_EQ(view.GetNavigationTextSize(), size);
  }
  // A second creation keeps the actions the site holds.
  view.CreateActions();
  EXPECT_EQ(bars->GetGlobalActionHandler(u"copy").Get(),
            view.GetCommandAction(CResearchAreaView::kCopyCommand).Get());
  view.Dispose();
}

TEST_F(ResearchAreaViewCommands, TheStatesFollowFocusSelectionGroupAndTheDefaultPrinter) {
  SWindow window;
  CCommandsView view;
  view.CreatePartControl(&window.composite);
  view.Size(sggui::CSize(420, 560));
  sgctls::CSGHistoryCombo& combo = view.GetSearchBar().GetCombo();
  combo.TypeText(u"liebe");

  enum EFocus { kBrowser, kSearchBar, kList };
  struct SRow {
    const char* name;
    int32_t group;
    bool selection;
    EFocus focus;
    bool printer;
    // Copy, Select All, Find, Print, text sizes, Read Selection.
    bool copy, selectAll, find, print, sizes, readSelection;
  };
  const std::vector<SRow> rows = {
      {"references with a selection", 2, true, kBrowser, true, true, true, true, true, true, true},
      {"no default printer", 2, true, kBrowser, false, true, true, true, false, true, true},
      {"no selection", 2, false, kBrowser, true, false, true, true, true, true, false},
      {"search results read no selection", 0, true, kBrowser, true, true, true, true, true, true,
       false},
      {"all publications read no selection", 4, true, kBrowser, true, true, true, true, true, true,
       false},
      {"the search bar's selection", 2, false, kSearchBar, true, true, true, false, true, true,
       false},
      {"the publication list", 4, false, kList, true, false, false, false, false, false, false},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    const CPrinterKnown printer(row.printer);
    CNavigationBrowser& browser = view.GetNavigationBrowser(row.group);
    if (row.focus != kList) {
      Show(view, row.group, new printfixture::CTextDocument({u"Love is patient and kind."}));
      if (row.group == CResearchAreaView::kAllPublications)
        platform::ShowWindow(browser.GetHandle(), platform::kSwShow);
    } else {
      view.GetNavigationBrowser(4).CloseDocument();
      platform::ShowWindow(view.GetNavigationBrowser(4).GetHandle(), platform::kSwHide);
    }
    view.ShowResultGroup(row.group);
    if (row.focus != kList) browser.GetView()->SetSelection(0, row.selection ? 8 : 0, false, false);
    if (row.focus == kBrowser) platform::SetFocus(browser.GetHandle());
    if (row.focus == kSearchBar) platform::SetFocus(combo.GetHandle());
    if (row.focus == kList) platform::SetFocus(view.GetPublicationList().GetListCtrl().GetHandle());
    view.UpdateActionStates();

    EXPECT_EQ(Enabled(view, CResearchAreaView::kCopyCommand), row.copy);
    EXPECT_EQ(Enabled(view, CResearchAreaView::kCopyWithCaptionCommand), row.copy);
    EXPECT_EQ(Enabled(view, CResearchAreaView::kSelectAllCommand), row.selectAll);
    EXPECT_EQ(Enabled(view, CResearchAreaView::kFindCommand), row.find);
    for (const Command command :
         {CResearchAreaView::kPrintCommand, CResearchAreaView::kPrintDirectCommand,
          CResearchAreaView::kPrintPreviewCommand, CResearchAreaView::kPageSetupCommand}) {
      EXPECT_EQ(Enabled(view, command), row.print) << command;
    }
    for (int32_t size = CResearchAreaView::kLargestTextSizeCommand;
         size <= CResearchAreaView::kSmallestTextSizeCommand; ++size) {
      EXPECT_EQ(Enabled(view, static_cast<Command>(size)), row.sizes) << size;
      // The size in use is the checked one.
      EXPECT_EQ(view.GetCommandAction(static_cast<Command>(size))->IsChecked(),
                size - CResearchAreaView::kLargestTextSizeCommand == view.GetNavigationTextSize());
    }
    // The document's tool bar in use shows Copy and Print Direct by the
    // same rules.
    if (row.focus != kList) {
      CPublicationNavigationToolBar& bar = view.GetBrowserToolBar();
      const auto buttonEnabled = [&bar](uint32_t command) {
        const int32_t index = bar.CommandToIndex(command);
        return index >= 0 && (bar.GetButton(index).state & sgctls::kTbStateEnabled) != 0;
      };
      EXPECT_EQ(buttonEnabled(57634), row.copy);
      EXPECT_EQ(buttonEnabled(57608), row.print);
    }
    EXPECT_EQ(Enabled(view, CResearchAreaView::kReadSelectionCommand), row.readSelection);
    EXPECT_EQ(Enabled(view, CResearchAreaView::kReadSelectionToAudioFileCommand),
              row.readSelection);
    // The link readings need a browser in use.
    EXPECT_EQ(Enabled(view, CResearchAreaView::kReadLinkCommand), row.focus != kList);
    for (const Command command :
         {CResearchAreaView::kReadFromCursorCommand, CResearchAreaView::kStopReadingCommand,
          CResearchAreaView::kDescribeFocusItemCommand,
          CResearchAreaView::kDescribeSelectionCommand}) {
      EXPECT_TRUE(Enabled(view, command)) << command;
    }
  }
  view.Dispose();
}

// Once a child has told the view anything, a selection made in a browser
// (by keys or mouse, which nobody reports) moves the commands along.
TEST_F(ResearchAreaViewCommands, ABrowsersSelectionMovesTheCommandsWithoutBeingReported) {
  SWindow window;
  CCommandsView view;
  view.CreatePartControl(&window.composite);
  view.Size(sggui::CSize(420, 560));
  CNavigationBrowser& browser = view.GetNavigationBrowser(2);
  Show(view, 2, new printfixture::CTextDocument({u"Love is patient and kind."}));
  view.ShowResultGroup(2);
  platform::SetFocus(browser.GetHandle());
  // The browser's own notice that it lost the focus, as any child sends.
  sgctls::controls::NmHdr header{};
  header.from = browser.GetHandle();
  header.idFrom = 2011;
  header.code = sgctls::controls::kNmKillFocus;
  platform::SendMessage(window.composite.GetHWND(), platform::kWmNotify, 2011,
                        reinterpret_cast<platform::LParam>(&header));
  const auto copy = view.GetCommandAction(CResearchAreaView::kCopyCommand);
  const auto read = view.GetCommandAction(CResearchAreaView::kReadSelectionCommand);
  EXPECT_FALSE(copy->IsEnabled());
  browser.GetView()->SetSelection(0, 8, false, false);
  EXPECT_TRUE(copy->IsEnabled());
  EXPECT_TRUE(read->IsEnabled());
  browser.GetView()->SetSelection(8, 8, false, false);
  EXPECT_FALSE(copy->IsEnabled());
  // A view gone no longer hears the browser.
  view.Dispose();
  browser.GetView()->SetSelection(0, 8, false, false);
  EXPECT_FALSE(copy->IsEnabled());
}

// A link chosen: recorded.
class CHeardLinks : public fenk::ITextLinkEventListener {
 public:
  void LinkEntered(const fenk::CTextLink&, const sggui::CPoint&) override {}
  void LinkExited(const fenk::CTextLink&, const sggui::CPoint&) override {}
  void LinkSelected(const fenk::CTextLink& link) override { heard.push_back(link); }
  void LinkMouseMoved(const fenk::CTextLink&, const sggui::CPoint&) override {}
  void LinkMouseDown(const fenk::CTextLink&, const sggui::CPoint&) override {}
  std::vector<fenk::CTextLink> heard;
};

// "Next" in a generated document puts the caret at each item in turn, no
// text selected, and selects the item's link there as a click would: the
// link's listeners hear it. An item without a link selects nothing.
TEST_F(ResearchAreaViewCommands, NextInAGeneratedDocumentSelectsTheLinkAtEachItem) {
  SWindow window;
  CCommandsView view;
  view.CreatePartControl(&window.composite);
  view.Size(sggui::CSize(420, 560));
  // "Love is patient and kind.": items at "Love", "patient" and "kind";
  // links over "Love" and "kind".
  const fenk::CTextLink love(0, 8, 3, 0);
  const fenk::CTextLink kind(40, 48, 3, 0);
  Show(view, 2, new printfixture::CTextDocument({u"Love is patient and kind."}),
       TMngPointer<fenk::ITextLinkProvider>(new printfixture::CFakeLinkProvider({love, kind})));
  view.ShowResultGroup(2);
  view.SetGeneratedItemStarts(2, {0, 16, 40});
  CNavigationBrowser& browser = view.GetNavigationBrowser(2);
  CHeardLinks listener;
  browser.GetController()->AddListenerFor(3, &listener);
  // The caret in the first item names it the current one.
  browser.GetView()->SetSelection(2, 2, false, false);
  view.GetStatusText();
  ASSERT_EQ(view.GetResultCursor(), 0);

  struct SStep {
    int32_t caret;
    std::vector<uint32_t> heardStarts;
  };
  const SStep steps[] = {{0, {0}}, {16, {0}}, {40, {0, 40}}};
  for (const SStep& step : steps) {
    SCOPED_TRACE(step.caret);
    view.GoToNextOrPreviousItem(true);
    int32_t anchor = -1;
    int32_t caret = -1;
    browser.GetView()->GetSelection(anchor, caret);
    EXPECT_EQ(anchor, step.caret);
    EXPECT_EQ(caret, step.caret);
    std::vector<uint32_t> starts;
    for (const fenk::CTextLink& link : listener.heard) starts.push_back(link.GetStart());
    EXPECT_EQ(starts, step.heardStarts);
  }
  browser.GetController()->RemoveListenerFor(3, &listener);
  view.Dispose();
}

// The Search command searches the active browser's selection after the
// event; one that waits while the view goes does nothing.
TEST_F(ResearchAreaViewCommands, TheSearchOfTheSelectionRunsAfterTheEventAndNotOnceTheViewIsGone) {
  SWindow window;
  auto view = std::make_unique<CCommandsView>();
  view->CreatePartControl(&window.composite);
  view->Size(sggui::CSize(420, 560));
  Show(*view, 1, new printfixture::CTextDocument({u"Love is patient and kind."}));
  view->ShowResultGroup(1);
  view->GetNavigationBrowser(1).GetView()->SetSelection(16, 2, false, false);
  view->UpdateActionStates();
  const auto search = view->GetCommandAction(CResearchAreaView::kSearchCommand);
  ASSERT_TRUE(search->IsEnabled());
  search->Run();
  EXPECT_TRUE(view->searched.empty());
  appframework::CDisplay::GetDefault()->DispatchPending();
  ASSERT_EQ(view->searched.size(), 1u);
  EXPECT_EQ(view->searched[0].start, 2);
  EXPECT_EQ(view->searched[0].end, 16);
  EXPECT_EQ(view->searched[0].document,
            view->GetNavigationBrowser(1).GetModel()->GetBrowserDocument());

  search->Run();
  view->Dispose();
  view.reset();
  appframework::CDisplay::GetDefault()->DispatchPending();
}

// Select All covers the document but its end code; a document too short
// to hold one is not read before its start.
TEST_F(ResearchAreaViewCommands, SelectAllLeavesOutTheEndCodeAndSelectsNothingInAnEmptyDocument) {
  SWindow window;
  CCommandsView view;
  view.CreatePartControl(&window.composite);
  view.Size(sggui::CSize(420, 560));
  struct SRow {
    std::u16string codes;
    int32_t end;
  };
  const std::u16string text = Fenk(u"Love");
  for (const SRow& row : {SRow{text + u'\uFB6A', 8}, SRow{u"\uFB6A", 0}, SRow{u"", 0}}) {
    SCOPED_TRACE(row.codes.size());
    Show(view, 3, printfixture::CTextDocument::FromCodes(row.codes));
    view.ShowResultGroup(3);
    platform::SetFocus(view.GetNavigationBrowser(3).GetHandle());
    view.SelectAll();
    int32_t anchor = -1;
    int32_t caret = -1;
    if (view.GetNavigationBrowser(3).IsDocumentOpen())
      view.GetNavigationBrowser(3).GetView()->GetSelection(anchor, caret);
    if (row.end == 0) {
      EXPECT_EQ(anchor, caret);
    } else {
      EXPECT_EQ(anchor, 0);
      EXPECT_EQ(caret, row.end);
    }
  }
  view.Dispose();
}

// The find dialog the user answers: OK with a text, the notices kept.
class CAnsweringFindDialog : public researchbrowserplugin::IEditorFindDialog {
 public:
  CAnsweringFindDialog() { researchbrowserplugin::SetEditorFindDialog(this); }
  ~CAnsweringFindDialog() override { researchbrowserplugin::SetEditorFindDialog(nullptr); }
  int32_t DoModal(const std::u16string& dialogTemplate, int32_t comboBoxId,
                  const fenk::CFENKString& initial, uint16_t, platform::WindowHandle) override {
    shown.push_back({dialogTemplate, comboBoxId, initial});
    text = answer;
    return 1;
  }
  fenk::CFENKString GetSearchPattern() override { return {}; }
  fenk::CFENKString GetSearchText() override { return text; }
  void ShowNothingFound(platform::WindowHandle, const std::u16string& message) override {
    notices.push_back(message);
  }

  struct SShown {
    std::u16string dialogTemplate;
    int32_t comboBoxId;
    fenk::CFENKString initial;
  };
  std::vector<SShown> shown;
  fenk::CFENKString answer;
  fenk::CFENKString text;
  std::vector<std::u16string> notices;
};

// Find offers the browser's selection and searches on from it; a text not
// there is reported, nothing moves. Without the focus in the browser there
// is nothing to find in.
TEST_F(ResearchAreaViewCommands,
       FindSearchesTheActiveBrowserFromItsSelectionAndReportsATextNotThere) {
  SWindow window;
  CCommandsView view;
  view.CreatePartControl(&window.composite);
  view.Size(sggui::CSize(420, 560));
  // A document the search can step through character by character.
  Show(view, 2,
       new compositefixtures::CMemoryDocument(Fenk(u"Love is patient, love is kind."), 27));
  view.ShowResultGroup(2);
  CNavigationBrowser& browser = view.GetNavigationBrowser(2);
  CAnsweringFindDialog dialog;
  platform::SetFocus(view.GetSearchBar().GetCombo().GetHandle());
  EXPECT_FALSE(view.CanFind());
  view.Find();
  EXPECT_TRUE(dialog.shown.empty());

  platform::SetFocus(browser.GetHandle());
  ASSERT_TRUE(view.CanFind());
  browser.GetView()->SetSelection(0, 8, false, false);
  dialog.answer = Fenk(u"love");
  view.Find();
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0].dialogTemplate, u"sg.ui.researchBrowserPlugin.findDialog");
  EXPECT_EQ(dialog.shown[0].comboBoxId, 1146);
  EXPECT_EQ(dialog.shown[0].initial, Fenk(u"Love"));
  int32_t anchor = 0;
  int32_t caret = 0;
  // The second "love", after the selection.
  browser.GetView()->GetSelection(anchor, caret);
  EXPECT_EQ(std::min(anchor, caret), 34);
  EXPECT_EQ(std::max(anchor, caret), 42);

  dialog.answer = Fenk(u"hope");
  view.Find();
  browser.GetView()->GetSelection(anchor, caret);
  EXPECT_EQ(std::min(anchor, caret), 34);
  ASSERT_EQ(dialog.notices.size(), 1u);
  EXPECT_EQ(dialog.notices[0], u"\"hope\" kann nicht gefunden werden");
  view.Dispose();
}

// What the application asks the view: the groups control's choice, and its
// text as a selection.
TEST_F(ResearchAreaViewCommands, TheGroupsControlAnswersTheGroupAndTheSearchBarTheSelection) {
  SWindow window;
  CCommandsView view;
  view.CreatePartControl(&window.composite);
  view.Size(sggui::CSize(420, 560));
  EXPECT_EQ(view.GetSelectedGroupKey(), CResearchAreaView::kAllPublications);
  EXPECT_TRUE(view.SelectGroupByKey(0));
  EXPECT_EQ(view.GetSelectedGroupKey(), 0);
  EXPECT_EQ(view.GetCurrentGroup(), 0);
  // Without a library there is no topics group.
  EXPECT_FALSE(view.SelectGroupByKey(CResearchAreaView::kTopicsGroup));
  EXPECT_EQ(view.GetSelectedGroupKey(), 0);

  view.GetSearchBar().GetCombo().TypeText(u"Glaube");
  const auto text = CResearchAreaView::AsTextSelection(view.GetSelection());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), u"Glaube");
  EXPECT_EQ(text->GetLength(), 6);
  EXPECT_EQ(text->GetOffset(), 0);
  EXPECT_EQ(text->GetStartLine(), -1);
  class CNoText : public appframework::ISelection {
   public:
    bool IsEmpty() const override { return false; }
  };
  EXPECT_EQ(CResearchAreaView::AsTextSelection(TMngPointer<appframework::ISelection>(new CNoText)),
            nullptr);
  EXPECT_EQ(CResearchAreaView::AsTextSelection({}), nullptr);
  EXPECT_TRUE(CStringTextSelection(u"").IsEmpty());
  view.Dispose();
}

// Copies from the research area: the search bar's selection first; the
// browser's text, with Shift or as Copy With Caption after the caption of
// the document shown, which the references document gives itself.
class ResearchAreaViewCopy : public apptest::FacadeTest {
 protected:
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
};

// The library's query parser is made when the view takes the library, so
// that the user's first query does not wait for it; a librarian that
// offers none leaves the view showing the library.
TEST_F(ResearchAreaViewCopy, TheQueryParserIsMadeWhenTheLibraryIsTaken) {
  class CCountingLibrarian : public queryfakes::CScriptedLibrarian {
   public:
    using CScriptedLibrarian::CScriptedLibrarian;
    ure::IConditionClauseParser& GetConditionClauseParser(ure::ISearchStrategy& strategy) override {
      ++asked;
      return CScriptedLibrarian::GetConditionClauseParser(strategy);
    }
    int asked = 0;
  };
  class CCountingLibrary : public CPlainLibrary {
   public:
    ure::ILibrarian* GetLibrarian() override { return &counting; }
    CCountingLibrarian counting{
        [](const fenk::CFENKString&) { return queryfakes::SLibrarianAnswer{}; }};
  };
  class CCountingObjects : public ureappframework::content_fakes::CObjects {
   public:
    CCountingObjects() { library.Reset(made = new CCountingLibrary); }
    CCountingLibrary* made;
  };
  SWindow window;
  CCommandsView view;
  view.CreatePartControl(&window.composite);
  view.Size(sggui::CSize(420, 560));
  auto* objects = new CCountingObjects;
  view.SetResearchObjects(TMngPointer<ureapputil::IResearchObjectsProvider>(objects));
  EXPECT_EQ(objects->made->counting.asked, 1);
  EXPECT_NE(view.GetPublicationList().GetHandle(), platform::kNoWindow);
}

TEST_F(ResearchAreaViewCopy, CopyWithCaptionPutsTheShownDocumentsCaptionBeforeTheText) {
  SWindow window;
  CCommandsView view;
  view.CreatePartControl(&window.composite);
  view.Size(sggui::CSize(420, 560));
  view.SetResearchObjects(TMngPointer<ureapputil::IResearchObjectsProvider>(new CPlainObjects));
  const fenk::CFENKString query = Fenk(u"liebe");
  view.SetCurrentQuery(query);
  view.BuildReferencesDocument({}, ureapputil::CPublicationCitationItemList());
  CNavigationBrowser& browser = view.GetNavigationBrowser(CResearchAreaView::kReferencesGroup);
  ASSERT_NE(browser.GetDocument(), nullptr);
  view.ShowResultGroup(CResearchAreaView::kReferencesGroup);
  platform::SetFocus(browser.GetHandle());
  view.SelectAll();
  int32_t anchor = 0;
  int32_t caret = 0;
  browser.GetView()->GetSelection(anchor, caret);
  ASSERT_LT(anchor, caret);

  const std::u16string title = sgutil::LoadApplicationString(32126).value_or(u"");
  ASSERT_FALSE(title.empty());
  const std::u16string caption = u"*** " + title + u" ***";
  PutClipboardText(u"earlier");
  view.CopyWithCaption();
  const std::u16string captioned = ClipboardText();
  EXPECT_EQ(captioned.rfind(caption, 0), 0u) << platform::ToUtf8(captioned);
  EXPECT_NE(captioned.find(u"liebe"), std::u16string::npos) << platform::ToUtf8(captioned);

  // Copy gives the text alone; with Shift held it is Copy With Caption.
  view.Copy();
  const std::u16string plain = ClipboardText();
  EXPECT_EQ(plain.find(u"***"), std::u16string::npos) << platform::ToUtf8(plain);
  EXPECT_NE(plain.find(u"liebe"), std::u16string::npos) << platform::ToUtf8(plain);
  platform::SetKeyDown(platform::kVkShift, true);
  view.GetCommandAction(CResearchAreaView::kCopyCommand)->Run();
  platform::SetKeyDown(platform::kVkShift, false);
  EXPECT_EQ(ClipboardText(), captioned);

  // The search bar's selection goes before the browser's: the bar's field
  // puts its selected text on the clipboard, the browser's is not copied.
  sgctls::CSGHistoryCombo& combo = view.GetSearchBar().GetCombo();
  combo.TypeText(u"Glaube");
  platform::SetFocus(combo.GetHandle());
  combo.SetEditSel(1, 4);
  view.UpdateActionStates();
  EXPECT_TRUE(view.GetCommandAction(CResearchAreaView::kCopyCommand)->IsEnabled());
  PutClipboardText(u"earlier");
  view.GetCommandAction(CResearchAreaView::kCopyCommand)->Run();
  EXPECT_EQ(ClipboardText(), u"lau");
  combo.SetEditSel(0, -1);
  view.Copy();
  EXPECT_EQ(ClipboardText(), u"Glaube");

  // Nothing selected copies nothing.
  PutClipboardText(u"earlier");
  platform::SetFocus(browser.GetHandle());
  browser.GetView()->SetSelection(4, 4, false, false);
  view.Copy();
  view.CopyWithCaption();
  EXPECT_EQ(ClipboardText(), u"earlier");
  view.Dispose();
}

// The system's copy setting: the machine's value, replaced by the user's;
// read once and kept.
TEST_F(ResearchAreaViewCopy, TheCopySettingIsTheUsersOverTheMachinesAndIsReadOnce) {
  struct SForget {
    SForget() { CResearchAreaView::ForgetCopySettings(); }
    ~SForget() { CResearchAreaView::ForgetCopySettings(); }
  } forget;
  constexpr char16_t kKey[] = u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\Copy";
  constexpr char16_t kValue[] = u"Include Visible FENK Markup";
  const auto set = [&](int compartment, int64_t value) {
    sgutil::CProfile profile(compartment, kKey, 7);
    if (value < 0) {
      if (profile.ValueExists(kValue)) profile.Delete(kValue);
    } else {
      profile.SetNumberValue(kValue, static_cast<uint32_t>(value));
    }
  };
  struct SRow {
    int64_t machine;  // -1: no value
    int64_t user;
    bool on;
  };
  for (const SRow& row : {SRow{-1, -1, false}, SRow{-1, 1, true}, SRow{7, -1, true},
                          SRow{1, 0, false}, SRow{0, 1, true}}) {
    SCOPED_TRACE(std::to_string(row.machine) + " " + std::to_string(row.user));
    CResearchAreaView::ForgetCopySettings();
    set(platform::kRegistryMachine, row.machine);
    set(platform::kRegistryUser, row.user);
    EXPECT_EQ(CResearchAreaView::IncludeVisibleMarkupInCopies(), row.on);
    set(platform::kRegistryUser, row.on ? 0 : 1);
    EXPECT_EQ(CResearchAreaView::IncludeVisibleMarkupInCopies(), row.on);
  }
}

// Going up from a library document: a result group's browser shows the
// group's own document again, the all-publications browser gives way to
// the publication list; a ranked row shown among all publications brings
// that group to the front; the number field of the tool bar on the strip
// takes the focus.
class CLevelsView : public CCommandsView {
 public:
  // The publications the research objects hold.
  std::vector<int32_t> held{0};

 protected:
  bool HoldsPublication(const ure::CDocumentReference& reference) override {
    return std::find(held.begin(), held.end(), reference.GetPublication()) != held.end();
  }
};

class ResearchAreaViewLevels : public ResearchAreaViewCommands {
 protected:
  ResearchAreaViewLevels() {
    view.SetResearchObjects(objects.DynamicCast<ureapputil::IResearchObjectsProvider>());
    view.CreatePartControl(&window.composite);
    view.Size(sggui::CSize(420, 560));
  }
  ~ResearchAreaViewLevels() override { view.Dispose(); }

  // A library document in the group's browser, as a link followed there
  // leaves it.
  void ShowLibraryDocument(int32_t group) {
    CNavigationBrowser::SContent content;
    content.document.Reset(
        new printfixture::CTextDocument({u"Faith is the substance of things hoped for."}));
    content.links = printfixture::NoLinks();
    content.decider = TMngPointer<fenk::IFontInfoDecider>(
        new fenk::CFontInfoDecider(TMngPointer<fenk::IFontScriptMap>(map), 0));
    content.index.Reset(new compositefixtures::CMemoryIndex({}));
    view.GetNavigationBrowser(group).SetDocument(content, {}, true,
                                                 ure::CDocumentTextReference(0, 0, 1, -1, -1));
  }
  bool Visible(platform::WindowHandle window) { return platform::IsWindowVisible(window); }
  platform::WindowHandle Browser(int32_t group) {
    return view.GetNavigationBrowser(group).GetHandle();
  }
  platform::WindowHandle ListRows() { return view.GetPublicationList().GetListCtrl().GetHandle(); }
  void Notify(const void* record, uintptr_t id) {
    platform::SendMessage(window.composite.GetHWND(), platform::kWmNotify, id,
                          reinterpret_cast<platform::LParam>(record));
  }

  SWindow window;
  TMngPointer<CPlainObjects> objects{new CPlainObjects};
  CLevelsView view;
};

TEST_F(ResearchAreaViewLevels, ALibraryDocumentInAResultGroupGoesBackToTheGroupsDocument) {
  Show(view, CResearchAreaView::kReferencesGroup, new printfixture::CTextDocument({u"References"}));
  view.ShowResultGroup(CResearchAreaView::kReferencesGroup);
  // The group's own document is its top.
  EXPECT_FALSE(view.CanGoToTopLevel());
  EXPECT_FALSE(view.GoTopLevel());
  EXPECT_FALSE(view.GoUpOneLevel());
  // Up one level and the top-level command both leave a library document.
  for (const bool command : {false, true}) {
    SCOPED_TRACE(command);
    ShowLibraryDocument(CResearchAreaView::kReferencesGroup);
    ASSERT_TRUE(view.CanGoToTopLevel());
    if (command) {
      platform::SendMessage(window.composite.GetHWND(), platform::kWmCommand, 30022, 0);
    } else {
      EXPECT_TRUE(view.GoUpOneLevel());
    }
    EXPECT_FALSE(view.GetNavigationBrowser(CResearchAreaView::kReferencesGroup)
                     .IsPublicationDocumentShown());
    // The group's own document, built again, and not an empty browser.
    EXPECT_TRUE(view.GetNavigationBrowser(CResearchAreaView::kReferencesGroup).IsDocumentOpen());
    EXPECT_FALSE(view.CanGoToTopLevel());
    EXPECT_EQ(view.GetCurrentGroup(), CResearchAreaView::kReferencesGroup);
    EXPECT_FALSE(view.HasSelectedResult());
  }
}

TEST_F(ResearchAreaViewLevels, ARankedRowShownAmongAllPublicationsBringsThatGroupToTheFront) {
  objects->Add(3, -2, u"Faith and love");
  view.SetResultSearchType(1);
  view.SetSearchFoundHits(true);
  view.ShowResultGroup(0);
  // A document the research objects do not hold changes nothing: neither
  // a publication they lack nor a document missing from one they hold.
  for (const auto& [publication, document] : {std::pair{5, 3}, std::pair{0, 99}}) {
    SCOPED_TRACE(document);
    CNavigationBrowser::SOpenDocumentNotification missing;
    missing.idFrom = CResearchAreaView::kAllPublicationsBrowserId;
    missing.publication = publication;
    missing.document = document;
    Notify(&missing, missing.idFrom);
    EXPECT_EQ(view.GetCurrentGroup(), 0);
    EXPECT_EQ(view.GetNavigationUnit(), CResearchAreaView::kUnitHit);
    EXPECT_FALSE(view.GetNavigationBrowser(CResearchAreaView::kAllPublications).IsDocumentOpen());
  }

  CResearchAreaMostOccurrenceCtrl::SOpenInAllPublications row;
  row.hdr.from = view.GetMostOccurrenceList().GetHandle();
  row.hdr.idFrom = CResearchAreaView::kMostOccurrenceListId;
  row.hdr.code = CResearchAreaMostOccurrenceCtrl::kOpenInAllPublicationsCode;
  row.publication = 0;
  row.documentNumber = 3;
  row.hits = {{0, 5}};
  Notify(&row, row.hdr.idFrom);
  appframework::CDisplay::GetDefault()->DispatchPending();
  // The group selected and shown, the document in its browser with the
  // focus, the list behind it.
  EXPECT_EQ(view.GetCurrentGroup(), CResearchAreaView::kAllPublications);
  EXPECT_EQ(view.GetSelectedGroupKey(), CResearchAreaView::kAllPublications);
  ASSERT_TRUE(view.GetNavigationBrowser(CResearchAreaView::kAllPublications).IsDocumentOpen());
  EXPECT_TRUE(Visible(Browser(CResearchAreaView::kAllPublications)));
  EXPECT_FALSE(Visible(view.GetPublicationList().GetHandle()));
  EXPECT_FALSE(Visible(view.GetMostOccurrenceList().GetHandle()));
  EXPECT_EQ(platform::GetFocus(), Browser(CResearchAreaView::kAllPublications));
  EXPECT_EQ(view.GetNavigationUnit(), CResearchAreaView::kUnitLink);
  EXPECT_EQ(view.GetCurrentListDocument().GetDocument(), 3);
  EXPECT_TRUE(view.CanGoToTopLevel());
  view.ActivateAndFocusToolBar();
  EXPECT_EQ(platform::GetFocus(), view.GetBrowserToolBar().GetEdit().GetHandle());

  // All publications chosen again: the publication list, at its top.
  view.GetGroupsCtrl().SelectGroupByKey(CResearchAreaView::kAllPublications);
  EXPECT_FALSE(Visible(Browser(CResearchAreaView::kAllPublications)));
  EXPECT_FALSE(view.GetNavigationBrowser(CResearchAreaView::kAllPublications).IsDocumentOpen());
  EXPECT_TRUE(Visible(view.GetPublicationList().GetHandle()));
  EXPECT_EQ(platform::GetFocus(), ListRows());
  EXPECT_EQ(view.GetLastFocusedChild(), CResearchAreaView::kPublicationListId);
  EXPECT_EQ(view.GetNavigationUnit(), CResearchAreaView::kUnitPage);
  EXPECT_FALSE(view.CanGoToTopLevel());
  view.ActivateAndFocusToolBar();
  EXPECT_EQ(platform::GetFocus(), view.GetListToolBar().GetEdit().GetHandle());
}

// The number field that takes the focus is the one of the tool bar shown
// for the group's pane.
TEST_F(ResearchAreaViewLevels, TheToolBarOfTheShownPaneTakesTheFocus) {
  struct SRow {
    const char* name;
    int32_t group;
    bool hits;
    int32_t searchType;
    int32_t toolBar;
  };
  const SRow rows[] = {
      {"categorized hits", 0, true, 0, CResearchAreaView::kListToolBarId},
      {"ranked hits", 0, true, 1, CResearchAreaView::kMostOccurrenceToolBarId},
      {"no hits: the search-results document", 0, false, 1, CResearchAreaView::kBrowserToolBarId},
      {"Bible citations", 1, false, 0, CResearchAreaView::kBrowserToolBarId},
      {"topics", 3, true, 1, CResearchAreaView::kBrowserToolBarId},
      {"the publication list", 4, true, 1, CResearchAreaView::kListToolBarId},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    view.SetResultSearchType(row.searchType);
    view.SetSearchFoundHits(row.hits);
    view.ShowResultGroup(row.group);
    platform::SetFocus(view.GetSearchBar().GetCombo().GetHandle());
    view.ActivateAndFocusToolBar();
    CPublicationNavigationToolBar& expected =
        row.toolBar == CResearchAreaView::kListToolBarId      ? view.GetListToolBar()
        : row.toolBar == CResearchAreaView::kBrowserToolBarId ? view.GetBrowserToolBar()
                                                              : view.GetMostOccurrenceToolBar();
    EXPECT_EQ(platform::GetFocus(), expected.GetEdit().GetHandle());
  }
}

}  // namespace researchareaviewcommands_test
