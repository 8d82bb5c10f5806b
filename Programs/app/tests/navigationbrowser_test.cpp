// The research area's navigation browser: following links of navigation
// documents inside the pane (notification 2150, after the event), kind-5
// links of other documents in an editor (and nowhere without their
// record), the editor place of the selection, its context menu, the
// kill-focus notification; and the references and topics documents the
// view composes into its browsers, on the test display too.

#include "app/documents/navigationbrowser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/controls/applicationdisplaysettings.h"
#include "app/researchareaview/researchareaview.h"
#include "app/tests/facadefixture.h"
#include "app/tests/sampleunitsession.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/tests/commandfakes.h"
#include "appframework/widgets/display.h"
#include "compositefixtures/compositefixtures.h"
#include "contentproviderfakes.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/controller/ibrowsercontroller.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenksystem/conversionsystem.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/conversiontables.h"
#include "guiwindow/testdisplay.h"
#include "libraryviewfakes.h"
#include "platform/windows/menu.h"
#include "platform/windows/message.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "queryfakes/queryfakes.h"
#include "sggui/listeners.h"
#include "sgutil/resources/applicationresources.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/multimedia/contentdata.h"
#include "ure/ureexceptions.h"
#include "ureappframework/content/ureappframeworkpluginpreferencesutil.h"
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"
#include "ureapputil/views/ilocationsupplier.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace navigationbrowser_test {

using sgutil::TMngPointer;

// What reached the composite: notifications (code, id, and for 2150 the
// record) and commands.
struct SHeard {
  std::vector<std::pair<int32_t, uintptr_t>> notifications;
  std::vector<CNavigationBrowser::SOpenDocumentNotification> documents;
  std::vector<uint32_t> commands;
};
SHeard* g_heard = nullptr;

bool Hear(uint32_t, platform::WindowHandle, uint32_t message, platform::WParam wParam,
          platform::LParam lParam, platform::LResult* result) {
  if (g_heard == nullptr) return false;
  if (message == platform::kWmNotify && lParam != 0) {
    const auto& header = *reinterpret_cast<const sgctls::controls::NmHdr*>(lParam);
    g_heard->notifications.emplace_back(header.code, header.idFrom);
    if (header.code == CNavigationBrowser::kOpenDocumentCode) {
      g_heard->documents.push_back(
          *reinterpret_cast<const CNavigationBrowser::SOpenDocumentNotification*>(lParam));
    }
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message == platform::kWmCommand)
    g_heard->commands.push_back(static_cast<uint32_t>(wParam) & 0xFFFF);
  return false;
}

// A document index with one footnote (its record's target given) and, at
// 20, an internal link to [40, 46) when asked for.
class CLinkIndex : public compositefixtures::CMemoryIndex {
 public:
  CLinkIndex() : CMemoryIndex(Data()) {}
  int32_t footnoteTarget = 40;
  bool rangeLink = true;
  bool HasRangeLinks() override { return true; }
  bool HasFootnotes() override { return true; }
  bool HasReferenceFootnotes() override { return true; }
  bool HasQuestionTexts() override { return false; }
  void GetFootnotesAnchoredIn(int32_t start, int32_t end,
                              std::vector<CElementInfo>& notes) override {
    if (start <= 4 && 4 < end) notes.emplace_back(0, 0, footnoteTarget, 4, 2, 8, 2, 1, 1);
  }
  // A reference footnote at 12 into document 40 at [16, 22).
  void GetReferenceFootnotesAnchoredIn(int32_t start, int32_t end,
                                       std::vector<CElementInfo>& notes) override {
    if (start <= 12 && 12 < end) notes.emplace_back(0, 0, 40, 12, 2, 16, 6, 1, 1);
  }
  void GetRangeLinksAt(int32_t position, std::vector<CElementInfo>& links) override {
    if (rangeLink && position >= 20 && position < 26)
      links.emplace_back(0, 0, 0, 20, 6, 40, 6, 0, 0);
  }

 private:
  static compositefixtures::SIndexData Data() {
    compositefixtures::SIndexData data;
    data.documentId = 30;
    return data;
  }
};

// The library's librarian places documents 30 (the shown one) and 40 and
// gives their classes.
class CPlacingLibrary : public ureapputil_viewfakes::CFakeViewLibrary {
 public:
  CPlacingLibrary()
      : CFakeViewLibrary({}, {}),
        librarian([](const fenk::CFENKString&) { return queryfakes::SLibrarianAnswer{}; }) {
    librarian.documents[30] = ure::CDocumentReference(3, 2, 1);
    librarian.documents[40] = ure::CDocumentReference(4, 2, 1);
  }
  ure::ILibrarian* GetLibrarian() override { return &librarian; }
  uint32_t GetThemeCount() override { return 0; }
  uint32_t GetViewCount() override { return 0; }
  // The groups control looks for publications with references.
  uint32_t GetEntryCount() override { return 0; }
  fenk::CFENKString GetInformationSymbol() override { return u"LIB"; }
  void GetSymbol(std::u16string& symbol) override { symbol = u"COLL"; }
  // The placed documents' publications are not installed.
  void GetPublication(TMngPointer<ure::IPublication>&, uint32_t) override {
    throw ure::CPublicationNotAvailableException(u"placing", __LINE__);
  }
  queryfakes::CScriptedLibrarian librarian;
};

class CPlacingObjects : public ureappframework::content_fakes::CObjects {
 public:
  CPlacingObjects() { library.Reset(placing); }
  CPlacingLibrary* placing = new CPlacingLibrary;
};

// Records the editors it opens.
class CEditorHandler : public ureappframework::IResearchDocumentOpenHandler {
 public:
  struct SOpened {
    ure::CDocumentTextReference reference;
    int32_t start;
    int32_t end;
  };
  bool IsAccessibleMode() override { return false; }
  void OpenDocumentReference(const ObjectsPointer&, const ure::CDocumentTextReference& reference,
                             int32_t start, int32_t end, bool) override {
    opened.push_back({reference, start, end});
  }
  void OpenDocumentReference(const ObjectsPointer&,
                             const ure::CDocumentTextReference& reference) override {
    opened.push_back({reference, -2, -2});
  }
  void OpenMultimedia(const ObjectsPointer&, const std::u16string&, const std::u16string&, int32_t,
                      int32_t) override {}
  void OpenImageMapLink(const ObjectsPointer&, const ureapputil::CMultimediaMapLinkInfo&,
                        const ManagerPointer&) override {}
  void PlayAudioItem(const ManagerPointer&, int32_t) override {}
  void OpenMultipleTargets(const ObjectsPointer&, const std::u16string&) override {}
  void OpenUrlInput(const ObjectsPointer&, const std::u16string&, const std::u16string&) override {}
  void OpenUrlInput(const std::u16string&, const std::u16string&) override {}
  void ReportCitationNotAvailable(const TMngPointer<ure::ILibrary>&,
                                  const ure::CPublicationCitationInfo&) override {}
  void ReportPublicationNotAvailable(uint16_t, const std::u16string&) override {}
  std::vector<SOpened> opened;
};

// Shows its menu nowhere: keeps the items' ids and answers a command.
class CMenuBrowser : public CNavigationBrowser {
 public:
  uint32_t answer = 0;
  std::vector<std::vector<std::pair<uint32_t, bool>>> menus;

 protected:
  uint32_t TrackContextMenu(platform::MenuHandle popup, platform::Point) override {
    std::vector<std::pair<uint32_t, bool>> items;
    for (int32_t i = 0; i < platform::GetMenuItemCount(popup); ++i) {
      items.emplace_back(platform::GetMenuItemID(popup, i),
                         (platform::GetMenuState(popup, i) & platform::kMfGrayed) == 0);
    }
    menus.push_back(items);
    return answer;
  }
};

class NavigationBrowser : public ::testing::Test {
 protected:
  NavigationBrowser() : session(fenksystem::kTestSessionName), map(new fenk::CFontScriptMap()) {
    fenk::CFontInfo font;
    for (int32_t variant = 0; variant < 4; ++variant) {
      font.SetFontByName(u"DejaVu Sans", variant);
      map->SetFontInfo(9, variant, font);
    }
    g_heard = &heard;
    top = platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, 0, 0, 500, 400,
                                   platform::kNoWindow, 0, 0, nullptr);
    composite.Create(top, sggui::CRect{0, 0, 480, 380}, false, false,
                     platform::kWsChild | platform::kWsVisible, 0, 0, false);
    composite.SetMessageHook(&Hear);
    EXPECT_TRUE(
        browser.Create(composite.GetHWND(), 2011, platform::kWsChild | platform::kWsVisible, 0));
    platform::MoveWindow(browser.GetHandle(), 0, 0, 460, 360, true);
  }
  ~NavigationBrowser() override {
    browser.CloseDocument();
    browser.DestroyControl();
    composite.SetMessageHook(nullptr);
    g_heard = nullptr;
    if (platform::IsWindow(composite.GetHWND())) platform::DestroyWindow(composite.GetHWND());
    platform::DestroyWindow(top);
  }
  void Show(bool publicationDocument, const ure::CDocumentTextReference& current = {}) {
    CNavigationBrowser::SContent content;
    content.document.Reset(
        new printfixture::CTextDocument({u"Follow these links to the targets they name here."}));
    content.links = printfixture::NoLinks();
    content.styles = TMngPointer<fenk::IDocumentStyleInfo>(new printfixture::CStyleSource(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, map)}));
    content.decider = TMngPointer<fenk::IFontInfoDecider>(
        new fenk::CFontInfoDecider(TMngPointer<fenk::IFontScriptMap>(map), 0));
    content.index = index;
    content.researchObjects = objects;
    browser.SetDocument(content, handler, publicationDocument, current);
  }
  // A generated document in the focused browser, ready for its menu.
  void ShowForMenu() {
    platform::SetFocus(browser.GetHandle());
    Show(false);
    browser.SetOpenLinkOnSelection(true);
  }
  void Dispatch() { appframework::CDisplay::GetDefault()->DispatchPending(); }

  printfixture::CPrintSession session;
  TMngPointer<fenk::CFontScriptMap> map;
  SHeard heard;
  platform::WindowHandle top = platform::kNoWindow;
  appframework::ext::win32::CWin32Composite composite;
  CMenuBrowser browser;
  TMngPointer<CLinkIndex> index{new CLinkIndex};
  CPlacingObjects* placing = new CPlacingObjects;
  TMngPointer<ureapputil::IResearchObjectsProvider> objects{placing};
  TMngPointer<CEditorHandler> handler{new CEditorHandler};
};

TEST_F(NavigationBrowser, AFootnoteToANavigationDocumentReloadsThePaneAfterTheEvent) {
  placing->placing->librarian.classifications[4] = CNavigationBrowser::kNavigationDocumentClass;
  Show(false);
  browser.LinkSelected(fenk::CTextLink(4, 6, 1, 0));
  // Not during the link's event: the view reloads this browser.
  EXPECT_TRUE(heard.documents.empty());
  Dispatch();
  ASSERT_EQ(heard.documents.size(), 1u);
  EXPECT_EQ(heard.documents[0].idFrom, 2011u);
  EXPECT_EQ(heard.documents[0].document, 4);
  EXPECT_EQ(heard.documents[0].publication, 2);
  EXPECT_EQ(heard.documents[0].collection, 1u);
  EXPECT_TRUE(handler->opened.empty());
}

// Shift+Enter follows the link at the caret inside the pane: a footnote's
// navigation document goes to the view after the key's event.
TEST_F(NavigationBrowser, ShiftEnterAtAFootnoteSendsItsDocumentToTheView) {
  placing->placing->librarian.classifications[4] = CNavigationBrowser::kNavigationDocumentClass;
  Show(false);
  platform::SetFocus(browser.GetHandle());
  browser.GetView()->SetSelection(4, 4, false, false);
  platform::SetKeyDown(platform::kVkShift, true);
  platform::PostMessage(browser.GetHandle(), platform::kWmKeyDown, 0x0D, 1);
  Dispatch();
  Dispatch();
  platform::SetKeyDown(platform::kVkShift, false);
  ASSERT_EQ(heard.documents.size(), 1u);
  EXPECT_EQ(heard.documents[0].document, 4);
  EXPECT_EQ(heard.documents[0].publication, 2);
}

// Shift+Enter on a reference footnote of a result document follows it like
// a footnote: into the pane for a navigation document, at the note's target.
TEST_F(NavigationBrowser, ShiftEnterAtAReferenceFootnoteSendsItsDocumentToTheView) {
  placing->placing->librarian.classifications[4] = CNavigationBrowser::kNavigationDocumentClass;
  Show(false);
  platform::SetFocus(browser.GetHandle());
  browser.GetView()->SetSelection(12, 12, false, false);
  platform::SetKeyDown(platform::kVkShift, true);
  platform::PostMessage(browser.GetHandle(), platform::kWmKeyDown, 0x0D, 1);
  Dispatch();
  Dispatch();
  platform::SetKeyDown(platform::kVkShift, false);
  ASSERT_EQ(heard.documents.size(), 1u);
  EXPECT_EQ(heard.documents[0].document, 4);
  EXPECT_EQ(heard.documents[0].publication, 2);
  EXPECT_EQ(heard.documents[0].textStart, 16);
}

// A picture's link to a navigation document reloads the pane, after the
// event; a link to another class, or of another kind, is left to the
// browser's own handling.
TEST_F(NavigationBrowser, AnImageLinkToANavigationDocumentReloadsThePane) {
  placing->placing->librarian.classifications[4] = CNavigationBrowser::kNavigationDocumentClass;
  Show(false);
  ure::CContentLinkTarget target;
  target.kind = ureapputil::CMultimediaMapLinkInfo::kPublicationCitation;
  target.number32 = 40;
  const ureapputil::CMultimediaMapLinkInfo link(0, target);
  browser.LinkSelected(7, link);
  EXPECT_TRUE(heard.documents.empty());
  Dispatch();
  ASSERT_EQ(heard.documents.size(), 1u);
  EXPECT_EQ(heard.documents[0].document, 4);
  EXPECT_EQ(heard.documents[0].publication, 2);

  placing->placing->librarian.classifications[4] = 0;
  EXPECT_FALSE(browser.OpenImageLinkTarget(link));
  target.number32 = 99;
  EXPECT_FALSE(browser.OpenImageLinkTarget(ureapputil::CMultimediaMapLinkInfo(0, target)));
  target.kind = ureapputil::CMultimediaMapLinkInfo::kMultimediaItem;
  target.number32 = 40;
  EXPECT_FALSE(browser.OpenImageLinkTarget(ureapputil::CMultimediaMapLinkInfo(0, target)));
  Dispatch();
  EXPECT_EQ(heard.documents.size(), 1u);
}

TEST_F(NavigationBrowser, AKindFiveLinkOpensItsRecordsRangeInAnEditorAndNothingWithoutARecord) {
  Show(false);
  browser.LinkSelected(fenk::CTextLink(20, 26, 5, 0));
  ASSERT_EQ(handler->opened.size(), 1u);
  EXPECT_EQ(handler->opened[0].reference.GetDocument(), 3);
  EXPECT_EQ(handler->opened[0].reference.GetPublication(), 2);
  EXPECT_EQ(handler->opened[0].start, 40);
  EXPECT_EQ(handler->opened[0].end, 46);

  index->rangeLink = false;
  browser.LinkSelected(fenk::CTextLink(20, 26, 5, 0));
  Dispatch();
  EXPECT_EQ(handler->opened.size(), 1u);
  EXPECT_TRUE(heard.documents.empty());
}

TEST_F(NavigationBrowser, TheEditorPlaceIsTheSelectionsStartAndAnEmptyReferenceMovesNothing) {
  const ure::CDocumentTextReference current(3, 2, 1, 0, 0);
  Show(true, current);
  browser.GetView()->SetSelection(14, 8, false, false);
  EXPECT_EQ(browser.MoveCurrentDocumentToEditor(), 0);
  browser.GetView()->SetSelection(-1, -1, false, false);
  EXPECT_EQ(browser.OpenInEditor(current), 0);
  ASSERT_EQ(handler->opened.size(), 2u);
  EXPECT_EQ(handler->opened[0].reference.GetTextStart(), 8);
  EXPECT_EQ(handler->opened[0].reference.GetDocument(), 3);
  // No end is no place: the document's start, never position -1.
  EXPECT_EQ(handler->opened[1].reference.GetTextStart(), 0);

  CNavigationBrowser::SSimpleContent plain;
  plain.document.Reset(new printfixture::CTextDocument({u"Plain."}));
  plain.decider = TMngPointer<fenk::IFontInfoDecider>(
      new fenk::CFontInfoDecider(TMngPointer<fenk::IFontScriptMap>(map), 0));
  browser.SetPlainContent(plain);
  EXPECT_FALSE(browser.IsPublicationDocumentShown());
  EXPECT_EQ(browser.MoveCurrentDocumentToEditor(), -1);
  EXPECT_EQ(handler->opened.size(), 2u);
}

// An action that counts its runs.
class CCountedAction : public appframework::CAction {
 public:
  explicit CCountedAction(bool enabled) { SetEnabled(enabled); }
  void Run() override { ++runs; }
  int runs = 0;
};

// The menu's entries are bound to actions by position: the link commands
// follow the link, the window's commands the handlers of the active part
// of the browser's page (a view whose bars handle Copy and Select All,
// Print disabled, nothing for Copy with Caption); the application's level
// and result commands are disabled without a research area on the
// workbench's page.
TEST_F(NavigationBrowser, TheContextMenuHasTheItemsOfTheShownDocumentsKind) {
  using Items = std::vector<std::pair<uint32_t, bool>>;
  appframework::commandfakes::CCommandPage page;
  const TMngPointer<appframework::commandfakes::CCommandView> part(
      new appframework::commandfakes::CCommandView(&page));
  const TMngPointer<CCountedAction> copy(new CCountedAction(true));
  part->Bars().SetGlobalActionHandler(u"copy", copy.DynamicCast<appframework::IAction>());
  part->Bars().SetGlobalActionHandler(u"selectAll",
                                      TMngPointer<appframework::IAction>(new CCountedAction(true)));
  part->Bars().SetGlobalActionHandler(
      u"print", TMngPointer<appframework::IAction>(new CCountedAction(false)));
  page.ActivatePart(part.DynamicCast<appframework::IWorkbenchPart>());
  browser.SetWorkbenchPage(&page);

  ShowForMenu();
  browser.answer = 30058;
  browser.ShowContextMenu(sggui::CPoint(10, 10), nullptr);
  // A generated document: no levels and nothing to move; the results to
  // step through at the end; nothing to open without a link.
  const Items generated = {{30053, false}, {30054, false}, {0, true},     {57634, true},
                           {32788, false}, {57642, true},  {0, true},     {57607, false},
                           {0, true},      {30059, false}, {30058, false}};
  ASSERT_EQ(browser.menus.size(), 1u);
  EXPECT_EQ(browser.menus[0], generated);
  // The next item goes to the parent; nothing runs in the browser.
  Dispatch();
  EXPECT_EQ(heard.commands, std::vector<uint32_t>{30058});
  EXPECT_TRUE(handler->opened.empty());
  // Copy runs the active part's handler; the menu's actions leave the page
  // when it closes.
  browser.answer = 57634;
  browser.ShowContextMenu(sggui::CPoint(10, 10), nullptr);
  EXPECT_EQ(copy->runs, 1);
  EXPECT_EQ(page.ListenerCount(), 0u);

  const ure::CDocumentTextReference current(3, 2, 1, 0, 0);
  Show(true, current);
  browser.SetOpenLinkOnSelection(true);
  browser.GetView()->SetSelection(12, 6, false, false);
  browser.answer = 30052;
  const fenk::CTextLink own(0, 4, 100, 0);
  browser.ShowContextMenu(sggui::CPoint(10, 10), &own);
  const Items publication = {{30053, true},  {30054, false}, {0, true},     {30021, false},
                             {30022, false}, {0, true},      {30052, true}, {0, true},
                             {57634, true},  {32788, false}, {57642, true}, {0, true},
                             {57607, false}};
  ASSERT_EQ(browser.menus.size(), 3u);
  EXPECT_EQ(browser.menus[2], publication);
  // Move opens the shown document in an editor at the selection's start.
  ASSERT_EQ(handler->opened.size(), 1u);
  EXPECT_EQ(handler->opened[0].reference.GetDocument(), 3);
  EXPECT_EQ(handler->opened[0].reference.GetTextStart(), 6);

  // Without a page the window's commands are disabled.
  browser.SetWorkbenchPage(nullptr);
  browser.answer = 57634;
  browser.ShowContextMenu(sggui::CPoint(10, 10), nullptr);
  ASSERT_EQ(browser.menus.size(), 4u);
  EXPECT_EQ(browser.menus[3][8], std::make_pair(57634u, false));
  EXPECT_EQ(copy->runs, 1);

  // Without the open-on-selection switch there is no menu.
  browser.SetOpenLinkOnSelection(false);
  browser.ShowContextMenu(sggui::CPoint(10, 10), nullptr);
  EXPECT_EQ(browser.menus.size(), 4u);
}

// A handler that fails.
class CFailingAction : public appframework::CAction {
 public:
  void Run() override { throw std::runtime_error("copy failed"); }
};

// A window command that fails passes its failure on; the menu's actions
// leave the page all the same (it keeps its listeners by address and
// would tell them of the next active part after they are gone).
TEST_F(NavigationBrowser, AFailingMenuCommandLeavesNoListenerOnThePage) {
  appframework::commandfakes::CCommandPage page;
  const TMngPointer<appframework::commandfakes::CCommandView> part(
      new appframework::commandfakes::CCommandView(&page));
  part->Bars().SetGlobalActionHandler(u"copy",
                                      TMngPointer<appframework::IAction>(new CFailingAction));
  page.ActivatePart(part.DynamicCast<appframework::IWorkbenchPart>());
  browser.SetWorkbenchPage(&page);
  ShowForMenu();
  browser.answer = 57634;
  EXPECT_THROW(browser.ShowContextMenu(sggui::CPoint(10, 10), nullptr), std::runtime_error);
  ASSERT_EQ(browser.menus.size(), 1u);
  EXPECT_EQ(page.ListenerCount(), 0u);
}

// Counts the focus the canvas tells its window listeners it gained.
class CFocusHeard : public sggui::IWindowListener {
 public:
  void LostFocus() override {}
  void GainedFocus() override { ++gained; }
  void Size(const sggui::CSize&) override {}
  void Move(const sggui::CPoint&) override {}
  void Closed() override {}
  int gained = 0;
};

// The menu takes the focus events while it shows: dismissed, it gives the
// browser its gained focus back; a chosen command does not.
TEST_F(NavigationBrowser, ADismissedMenuGivesTheBrowserItsFocusBack) {
  CFocusHeard focus;
  ShowForMenu();
  browser.GetCanvas()->AddWindowListener(&focus);
  for (const auto& [answer, gained] :
       {std::pair{0u, 1}, std::pair{57634u, 1}, std::pair{30058u, 1}, std::pair{0u, 2}}) {
    browser.answer = answer;
    browser.ShowContextMenu(sggui::CPoint(10, 10), nullptr);
    EXPECT_EQ(focus.gained, gained) << answer;
  }
  browser.GetCanvas()->RemoveWindowListener(&focus);
  EXPECT_EQ(browser.menus.size(), 4u);
}

TEST_F(NavigationBrowser, LosingTheFocusTellsTheParentWithTheBrowsersId) {
  platform::SendMessage(browser.GetHandle(), 0x0008, 0, 0);
  ASSERT_FALSE(heard.notifications.empty());
  EXPECT_EQ(heard.notifications.back(),
            std::make_pair(sgctls::controls::kNmKillFocus, uintptr_t{2011}));
}

// --- the view's documents ------------------------------------------------------

// The view over the placing library, its editors only recorded.
class CDocumentsView : public CResearchAreaView {
 public:
  ~CDocumentsView() override { Dispose(); }
  TMngPointer<CEditorHandler> handler{new CEditorHandler};
  void SetWrongPart(int32_t start, int32_t end) {
    m_parseErrorStart = start;
    m_parseErrorEnd = end;
  }

 protected:
  std::unique_ptr<ureapputil::ILocationSupplier> MakeLocationSupplier(ure::ILibrary&) override {
    return std::make_unique<ureapputil::CDummyLocationSupplier>();
  }
  TMngPointer<ureappframework::IResearchDocumentOpenHandler> MakeResultOpenHandler() override {
    return handler;
  }
  TMngPointer<sgmmutil::CWaveOutDevice> GetWaveOutDevice() override { return {}; }
};

// Multimedia of one audio item.
class CAudioData : public ure::IMultimediaData {
 public:
  uint16_t GetLanguage() override { return 0; }
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override {
    storageKind = 0;
    majorType = static_cast<uint8_t>(index == 0 ? 0 : 1);
    minorType = 0;
    thirdType = 0;
    // Titles are FENK text.
    firstText = fenk::WStringToFENK(index == 0 ? u"Hymne" : u"Bilder vom Meer", 0, 1);
    secondText.clear();
    id = index;
  }
  std::u16string GetItemLocation(uint32_t) override { return {}; }
  uint32_t GetItemDataSize(uint32_t) override { return 0; }
  uint32_t GetItemTaggedDataSize(uint32_t) override { return 0; }
  uint32_t ReadItemData(uint32_t, uint32_t, uint32_t, void*) override { return 0; }
  uint32_t ReadItemTaggedData(uint32_t, uint32_t, uint32_t, void*) override { return 0; }
  uint32_t GetItemCount() override { return 2; }
  bool GetFirstItem(uint32_t& index) override {
    index = 0;
    return true;
  }
  bool GetNextItem(uint32_t index, uint32_t& next) override {
    next = index + 1;
    return next < 2;
  }
  int32_t FindItemById(uint32_t id) override { return static_cast<int32_t>(id); }
};

class CAudioManager : public ure::IMultimediaManager {
 public:
  int32_t GetKind() override { return 0; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t&) override {}
  fenk::CFENKString GetTitle() override { return u"Medien"; }
  fenk::CFENKString GetSymbol() override { return u"mm"; }
  bool HasData() override { return true; }
  bool HasIndex() override { return false; }
  TMngPointer<ure::IMultimediaIndex> GetIndex() override { return {}; }
  bool HasDictionary() override { return false; }
  TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return {}; }
  TMngPointer<ure::IMultimediaData> GetData() override {
    return TMngPointer<ure::IMultimediaData>(new CAudioData);
  }
};

class CMediaPlacingObjects : public CPlacingObjects {
 public:
  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override {
    ureapputil::CMultimediaManagerInfo info;
    info.manager.Reset(new CAudioManager);
    return {info};
  }
};

ureapputil::CLookupItemList Topics() {
  ureapputil::CLookupItemList topics;
  for (const char16_t* heading : {u"Musik", u"Meer"}) {
    ureapputil::CLookupItem item;
    item.keyText = fenk::WStringToFENK(heading, 0, 1);
    item.displayText = item.keyText;
    item.hits = {ureapputil::CLookupHit::Multimedia(0, heading[1] == u'u' ? 0 : 1, -1, -1)};
    topics.push_back(item);
  }
  return topics;
}

// A top-level window with the view's composite in it, the view made on it.
struct SViewFixture {
  SViewFixture() {
    top = platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, 0, 0, 420, 560,
                                   platform::kNoWindow, 0, 0, nullptr);
    composite.Create(top, sggui::CRect{0, 0, 420, 560}, false, false,
                     platform::kWsChild | platform::kWsVisible, 0, 0, false);
  }
  ~SViewFixture() {
    if (platform::IsWindow(composite.GetHWND())) platform::DestroyWindow(composite.GetHWND());
    platform::DestroyWindow(top);
  }
  platform::WindowHandle top = platform::kNoWindow;
  appframework::ext::win32::CWin32Composite composite;
};

// The browser's fonts: DejaVu Sans for every script the tests write.
void UseTestFonts() {
  CApplicationDisplaySettings::GetInstance().ForgetFontDecisions();
  CApplicationDisplaySettings::GetInstance().SetFontMapBuilder(
      [](CApplicationDisplaySettings::EFontDecision, bool, const std::u16string&) {
        TMngPointer<fenk::CFontScriptMap> map(new fenk::CFontScriptMap());
        fenk::CFontInfo font;
        for (int32_t variant = 0; variant < 4; ++variant) {
          font.SetFontByName(u"DejaVu Sans", variant);
          for (const uint32_t script : {9u, 26u}) map->SetFontInfo(script, variant, font);
        }
        return map.DynamicCast<fenk::IFontScriptMap>();
      });
}
void ForgetTestFonts() {
  CApplicationDisplaySettings::GetInstance().SetFontMapBuilder({});
  CApplicationDisplaySettings::GetInstance().ForgetFontDecisions();
}

class NavigationResultDocuments : public apptest::FacadeTest {
 protected:
  NavigationResultDocuments() { UseTestFonts(); }
  ~NavigationResultDocuments() override { ForgetTestFonts(); }
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
};

// The view on its window over the media library.
struct SShownView {
  SShownView() {
    view.CreatePartControl(&window.composite);
    view.SetResearchObjects(
        TMngPointer<ureapputil::IResearchObjectsProvider>(new CMediaPlacingObjects));
  }
  SViewFixture window;
  CDocumentsView view;
};

fenk::CFENKString Read(fenk::IDocument& document) {
  fenk::CFENKString text(document.GetTextLength() / 2, u'\0');
  text.resize(document.ReadText(text.data(), static_cast<uint32_t>(text.size()), 0));
  return text;
}

TEST_F(NavigationResultDocuments,
       TheReferencesDocumentCopiesWithItsOwnCaptionAndTheTopicsDocumentLinksItsHits) {
  SShownView shown;
  CDocumentsView& view = shown.view;
  const fenk::CFENKString query = fenk::WStringToFENK(u"liebe", 0, 1);
  view.SetCurrentQuery(query);

  const ureapputil::CPublicationCitationItemList none;
  view.BuildReferencesDocument({}, none);
  CNavigationBrowser& references = view.GetNavigationBrowser(CResearchAreaView::kReferencesGroup);
  ASSERT_NE(references.GetDocument(), nullptr);
  EXPECT_NE(Read(*references.GetDocument()).find(query), fenk::CFENKString::npos);
  // Copy With Caption in this browser names this document.
  ASSERT_NE(view.GetReferencesCaptionSupplier(), nullptr);
  const fenk::CFENKString caption = view.GetReferencesCaptionSupplier()->GetCaption(0, 4);
  ureapputil::CResearchCaptionSupplier expected(
      TMngPointer<ureapputil::IDocumentDescriptionSupplier>(
          new ureapputil::CCaptionedDocumentDescriptionSupplier(
              fenk::WStringToFENK(u"Quellenangaben", 0, 1), fenk::WStringToFENK(u"*** ", 0, 1),
              fenk::WStringToFENK(u" ***", 0, 1))),
      5);
  EXPECT_EQ(caption, expected.GetCaption(0, 4));
  EXPECT_EQ(view.GetReferencesCursor(), -1);
  EXPECT_FALSE(references.IsPublicationDocumentShown());

  const ureapputil::CLookupItemList topics = Topics();
  for (int composition = 0; composition < 3; ++composition) view.BuildTopicsDocument(query, topics);
  CNavigationBrowser& browser = view.GetNavigationBrowser(CResearchAreaView::kTopicsGroup);
  ASSERT_NE(browser.GetDocument(), nullptr);
  const fenk::CFENKString text = Read(*browser.GetDocument());
  EXPECT_NE(text.find(fenk::WStringToFENK(u"Hymne", 0, 1)), fenk::CFENKString::npos);
  EXPECT_NE(text.find(fenk::WStringToFENK(u"Bilder vom Meer", 0, 1)), fenk::CFENKString::npos);
  ASSERT_EQ(view.GetTopicEntryPositions().size(), 2u);
  EXPECT_EQ(view.GetTopicsCursor(), 0);
  EXPECT_TRUE(browser.IsOpenLinkOnSelection());
  view.Dispose();
}

// The listeners of a browser's links of a kind other than the browser
// itself and the provider of the shown document: the view's.
std::vector<fenk::ITextLinkEventListener*> OtherListeners(CNavigationBrowser& browser,
                                                          int32_t kind) {
  std::vector<fenk::ITextLinkEventListener*> all;
  browser.GetController()->GetListenersFor(kind, all);
  std::vector<fenk::ITextLinkEventListener*> others;
  for (fenk::ITextLinkEventListener* listener : all) {
    if (listener != static_cast<fenk::ITextLinkEventListener*>(&browser) &&
        dynamic_cast<CTopicsDataFieldProvider*>(listener) == nullptr) {
      others.push_back(listener);
    }
  }
  return others;
}

// The references and topics documents are titled and read-only like the
// other results; the view hears the links chosen in them (once, however
// often they are composed), so that stepping goes on from the chosen
// item; and their citations are laid out and copied as the preferences say.
TEST_F(NavigationResultDocuments, ReferencesAndTopicsAreTitledResultsWhoseChosenLinksTheViewHears) {
  SShownView shown;
  CDocumentsView& view = shown.view;
  const auto preferred = ureappframework::CUREAppFrameworkPluginPreferencesUtil::GetInstance()
                             .GetCitationFormatFlags();
  EXPECT_NE(preferred, 0u);
  EXPECT_EQ(static_cast<uint32_t>(view.GetCitationFormatFlags()), preferred);
  const fenk::CFENKString query = fenk::WStringToFENK(u"Musik", 0, 1);
  view.SetCurrentQuery(query);

  view.ShowResultGroup(CResearchAreaView::kReferencesGroup);
  const ureapputil::CPublicationCitationItemList none;
  for (int composition = 0; composition < 3; ++composition) view.BuildReferencesDocument({}, none);
  view.ShowResultGroup(CResearchAreaView::kTopicsGroup);
  const ureapputil::CLookupItemList topics = Topics();
  for (int composition = 0; composition < 3; ++composition) view.BuildTopicsDocument(query, topics);

  struct SCase {
    int32_t group;
    const char16_t* title;
    std::vector<int32_t> kinds;
  };
  const SCase cases[] = {
      {CResearchAreaView::kReferencesGroup, u"Quellenangaben", {2, 0, 3}},
      {CResearchAreaView::kTopicsGroup, u"Nachschlagewerke", {2, 0, 3, 100, 101, 102}}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.group);
    CNavigationBrowser& browser = view.GetNavigationBrowser(c.group);
    ASSERT_NE(browser.GetDocument(), nullptr);
    const fenk::IDocumentProperties* properties = browser.GetDocument()->GetProperties();
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->GetTitle(), fenk::WStringToFENK(c.title, 0, 1));
    EXPECT_TRUE(properties->IsReadOnly());
    for (const int32_t kind : c.kinds)
      EXPECT_EQ(OtherListeners(browser, kind).size(), 1u) << "kind " << kind;
  }

  // Choosing the second topic's link makes it the topics' shown item.
  const std::vector<CTopicsDataFieldProvider::SEntryPosition> entries =
      view.GetTopicEntryPositions();
  ASSERT_EQ(entries.size(), 2u);
  view.SetGeneratedItemStarts(CResearchAreaView::kTopicsGroup,
                              {entries[0].position, entries[1].position});
  CNavigationBrowser& browser = view.GetNavigationBrowser(CResearchAreaView::kTopicsGroup);
  const auto position = static_cast<uint32_t>(entries[1].position);
  for (fenk::ITextLinkEventListener* listener :
       OtherListeners(browser, CTopicsDataFieldProvider::kCollectionLink)) {
    listener->LinkSelected(
        fenk::CTextLink(position, position + 4, CTopicsDataFieldProvider::kCollectionLink, 0));
  }
  EXPECT_EQ(view.GetShownGeneratedItem(CResearchAreaView::kTopicsGroup), 1);
  view.Dispose();
}

// Counts the pointer's entering and leaving a kind of link.
class CLinkHover : public fenk::ITextLinkEventListener {
 public:
  void LinkEntered(const fenk::CTextLink&, const sggui::CPoint&) override { ++entered; }
  void LinkExited(const fenk::CTextLink&, const sggui::CPoint&) override { ++exited; }
  void LinkSelected(const fenk::CTextLink&) override {}
  void LinkMouseMoved(const fenk::CTextLink&, const sggui::CPoint&) override {}
  void LinkMouseDown(const fenk::CTextLink&, const sggui::CPoint&) override {}
  int entered = 0;
  int exited = 0;
};

// A browser closes its document only when it goes itself, after the view,
// and then tells the listeners of the link under the pointer that the
// pointer left it: by then none of them may be the view's.
TEST_F(NavigationResultDocuments,
       AViewGoneWhileALinkIsUnderThePointerLeavesNoListenerOnTheBrowser) {
  SViewFixture f;
  CLinkHover hover;
  {
    CDocumentsView view;
    view.SetResearchObjects(
        TMngPointer<ureapputil::IResearchObjectsProvider>(new CMediaPlacingObjects));
    view.CreatePartControl(&f.composite);
    // The search-results document of a query with a wrong part: its link
    // opens the word list.
    view.SetCurrentQuery(fenk::WStringToFENK(u"liebe AND (", 0, 1));
    view.SetWrongPart(10, 11);
    view.BuildSearchResultsDocument();
    CNavigationBrowser& browser = view.GetNavigationBrowser(0);
    ASSERT_NE(browser.GetController(), nullptr);
    std::vector<fenk::CTextLink> links;
    browser.GetModel()->GetTextLinkProvider()->GetLinksOverlappingRange(0, 10000, links);
    ASSERT_FALSE(links.empty());
    browser.GetController()->AddListenerFor(links[0].GetKind(), &hover);
    platform::ShowWindow(browser.GetHandle(), platform::kSwShow);
    platform::MoveWindow(browser.GetHandle(), 0, 0, 400, 500, true);
    const sggui::CRect at =
        browser.GetView()->GetCaretRect(static_cast<int32_t>(links[0].GetStart()) + 2);
    platform::SendMessage(browser.GetHandle(), platform::kWmMouseMove, 0,
                          sgctls::controls::LParamFromPoint({at.x + 1, at.y + at.height / 2}));
    ASSERT_EQ(hover.entered, 1);
  }
  EXPECT_EQ(hover.exited, 1);
}

// The link colours come from the preferences' defaults.
class ResultDocumentsDisplay : public apptest::FacadeTest {};

TEST_F(ResultDocumentsDisplay, TheTopicsDocumentWithItsIconsAndLinkColours) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  {
    printfixture::CPrintSession session(fenksystem::kTestSessionName);
    UseTestFonts();
    SViewFixture f;
    CDocumentsView view;
    view.SetResearchObjects(
        TMngPointer<ureapputil::IResearchObjectsProvider>(new CMediaPlacingObjects));
    view.CreatePartControl(&f.composite);
    const fenk::CFENKString query = fenk::WStringToFENK(u"Musik", 0, 1);
    view.SetCurrentQuery(query);
    const ureapputil::CLookupItemList topics = Topics();
    view.BuildTopicsDocument(query, topics);
    CNavigationBrowser& browser = view.GetNavigationBrowser(CResearchAreaView::kTopicsGroup);
    ASSERT_NE(browser.GetDocument(), nullptr);
    // The multimedia titles are the provider's links, drawn in the link
    // colours.
    std::vector<fenk::CTextLink> links;
    browser.GetModel()->GetTextLinkProvider()->GetLinksOverlappingRange(0, 10000, links);
    std::vector<int32_t> kinds;
    for (const fenk::CTextLink& link : links) kinds.push_back(link.GetKind());
    EXPECT_EQ(kinds, (std::vector<int32_t>{CTopicsDataFieldProvider::kAudioLink,
                                           CTopicsDataFieldProvider::kCollectionLink}));
    platform::ShowWindow(view.GetPublicationList().GetHandle(), platform::kSwHide);
    platform::ShowWindow(browser.GetHandle(), platform::kSwShow);
    appframework::CDisplay::GetDefault()->DispatchPending();
    const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(f.top);
    testsupport::SaveSurface("researcharea-topics-document", shown);
    EXPECT_EQ(shown.width, 420u);
    EXPECT_TRUE(platform::IsWindowVisible(browser.GetHandle()));
    view.Dispose();
    ForgetTestFonts();
  }
}

// --- a Bible citation followed inside the pane -------------------------------

// Hebrews 10 (more text than the pane holds) and the first two verses of
// Hebrews 11.
std::vector<samplelibrary::SVerse> HebrewsTenAndEleven() {
  std::vector<samplelibrary::SVerse> verses;
  for (uint32_t verse = 1; verse < 39; ++verse) {
    verses.push_back({58, "Hebrews", 10, verse,
                      "For the law having a shadow of good things to come, and not the very image "
                      "of the things."});
  }
  verses.push_back({58, "Hebrews", 10, 39, "But we are not of them who draw back unto perdition."});
  verses.push_back({58, "Hebrews", 11, 1, "Now faith is the substance of things hoped for."});
  verses.push_back({58, "Hebrews", 11, 2, "For by it the elders obtained a good report."});
  return verses;
}

// Over a library the sample tools built: the Bible-citations document of
// "Heb 11:1", the caret on its heading and Shift+Enter show Hebrews among
// all publications with the verse selected and at the pane's top, also
// when the unit has no style file for the library's documents.
class NavigationBibleCitations : public apptest::FacadeTest {
 protected:
  NavigationBibleCitations() { UseTestFonts(); }
  ~NavigationBibleCitations() override { ForgetTestFonts(); }
  apptest::CSampleUnitSession m_sample;
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research =
      std::make_unique<testenvironment::CResearchDataAccess>(apptest::CSampleUnitSession::Get());
  samplelibrary::CVerseList m_verses{HebrewsTenAndEleven()};
};

TEST_F(NavigationBibleCitations, ShiftEnterOnTheHeadingShowsTheVerseAmongAllPublications) {
  const TMngPointer<ureapputil::IResearchObjectsProvider> objects =
      apptest::OpenVerseLibrary(m_sample, *m_research, m_verses);
  ASSERT_NE(objects.Get(), nullptr);
  SViewFixture window;
  CDocumentsView view;
  view.CreatePartControl(&window.composite);
  view.SetResearchObjects(objects);
  const uint16_t language = objects->GetLibrary()->GetLanguage();
  view.BuildBibleCitationsDocument(fenk::WStringToFENK(u"Heb 11:1", language, 1),
                                   {fenk::CBibleCitation(58, 11, 1)});
  view.ShowResultGroup(1);
  CNavigationBrowser& citations = view.GetNavigationBrowser(1);
  ASSERT_NE(citations.GetDocument(), nullptr);
  ASSERT_EQ(view.GetCitationItemPositions().size(), 1u);
  const auto heading = static_cast<int32_t>(view.GetCitationItemPositions()[0]);

  platform::SetFocus(citations.GetHandle());
  citations.GetView()->SetSelection(heading, heading, false, false);
  platform::SetKeyDown(platform::kVkShift, true);
  platform::PostMessage(citations.GetHandle(), platform::kWmKeyDown, 0x0D, 1);
  appframework::CDisplay::GetDefault()->DispatchPending();
  appframework::CDisplay::GetDefault()->DispatchPending();
  platform::SetKeyDown(platform::kVkShift, false);

  CNavigationBrowser& all = view.GetNavigationBrowser(CResearchAreaView::kAllPublications);
  ASSERT_TRUE(all.IsDocumentOpen()) << "the pane was not asked to show the verse";
  EXPECT_TRUE(all.IsPublicationDocumentShown());
  EXPECT_EQ(view.GetCurrentGroup(), CResearchAreaView::kAllPublications);
  EXPECT_TRUE(platform::IsWindowVisible(all.GetHandle()));
  EXPECT_FALSE(platform::IsWindowVisible(citations.GetHandle()));
  // The verse is painted dark red, as text colour only.
  fenk::IBrowserModel* model = all.GetModel();
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->GetTextAdornmentCount(), 1);
  sggui::CColorPair colors;
  uint32_t range[2] = {0, 0};
  model->GetTextAdornment(0, colors, range);
  EXPECT_TRUE(colors.HasForeground());
  EXPECT_FALSE(colors.HasBackground());
  EXPECT_EQ(colors.GetForeground(), sggui::CColor(128, 0, 0));
  const auto start = static_cast<int32_t>(range[0]);
  ASSERT_GT(range[1], range[0]);
  const ure::CDocumentTextReference& shown = all.GetCurrentDocumentReference();
  EXPECT_EQ(start, shown.GetTextStart());
  EXPECT_EQ(static_cast<int32_t>(range[1] - range[0]), shown.GetTextLength());
  fenk::CFENKString codes(static_cast<size_t>(range[1] - range[0]) / 2, u'\0');
  codes.resize(
      all.GetDocument()->ReadText(codes.data(), static_cast<uint32_t>(codes.size()), range[0]));
  const std::u16string verse =
      fenk::ConvertFENKToWString(apptest::CSampleUnitSession::Get(), codes, language, 0);
  EXPECT_NE(verse.find(u"Now faith is the substance"), std::u16string::npos)
      << platform::ToUtf8(verse);
  EXPECT_EQ(verse.find(u"elders"), std::u16string::npos) << platform::ToUtf8(verse);
  // The caret is at the verse's start, nothing is selected, and the verse
  // opens the pane.
  int32_t anchor = -1;
  int32_t caret = -1;
  all.GetView()->GetSelection(anchor, caret);
  EXPECT_EQ(caret, start);
  EXPECT_EQ(anchor, start);
  EXPECT_EQ(all.GetView()->GetFirstVisiblePosition(), start);
  // The same document again at a bare position: the colour went with the
  // previous showing.
  view.ShowNavigationDocument(ure::CDocumentTextReference(shown, start, 0));
  ASSERT_NE(all.GetModel(), nullptr);
  EXPECT_EQ(all.GetModel()->GetTextAdornmentCount(), 0);
  view.Dispose();
}

}  // namespace navigationbrowser_test
