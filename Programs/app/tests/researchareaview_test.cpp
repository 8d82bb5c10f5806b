// The research area view on a composite of its own: the layout of its
// children (also in a view too small for them), a part creation that fails
// at each child, saved state read back within its ranges, runners that
// outlive the view, a document opened from the publication list, and the
// lists of new publications after the library.

#include "app/researchareaview/researchareaview.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/navigation/collectionsviewsupplier.h"
#include "appframework/nativewindow/profilememento.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/ieditorinput.h"
#include "appframework/tests/preferencefixture.h"
#include "appframework/widgets/display.h"
#include "contentproviderfakes.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "libraryviewfakes.h"
#include "navigationfakes.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "sgutil/core/exception.h"
#include "surfacecheck/surfacecheck.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureapputil/views/ilocationsupplier.h"

namespace {

using Record = CPublicationNavigationListCtrl::SNavigationDocument;
using ureapputil_viewfakes::CFakeItemInfo;
using ureapputil_viewfakes::CFakeLibraryView;
using ureapputil_viewfakes::CFakeProvider;
using ureapputil_viewfakes::CFakeViewLibrary;

// Child creation that fails for one id; a groups control of a given
// height; editors opened only recorded.
class CTestView : public CResearchAreaView {
 public:
  int32_t failId = 0;
  int32_t groupsHeight = -1;
  std::vector<std::pair<std::u16string, ure::CDocumentTextReference>> opened;

  // As the workbench does before it lets a view go, also when a test
  // ends early.
  ~CTestView() override { Dispose(); }

 protected:
  bool ChildCreated(int32_t id, bool created) override { return created && id != failId; }
  int32_t GetGroupsHeight() override {
    return groupsHeight >= 0 ? groupsHeight : CResearchAreaView::GetGroupsHeight();
  }
  // The range column needs the text services of a session, which these
  // tests do not open.
  std::unique_ptr<ureapputil::ILocationSupplier> MakeLocationSupplier(ure::ILibrary&) override {
    return std::make_unique<ureapputil::CDummyLocationSupplier>();
  }
  void OpenEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input) override {
    auto* document =
        dynamic_cast<ureappframework::IResearchDocumentReferenceEditorInput*>(input.Get());
    ASSERT_NE(document, nullptr);
    opened.emplace_back(GetDocumentEditorId(), document->GetDocumentReference());
  }
};

class CMapMemento : public appframework::IMemento {
 public:
  std::map<std::u16string, int32_t> integers;
  sgutil::TMngPointer<appframework::IMemento> CreateChild(const std::u16string&) override {
    return {};
  }
  sgutil::TMngPointer<appframework::IMemento> GetChild(const std::u16string&) override {
    return {};
  }
  std::vector<sgutil::TMngPointer<appframework::IMemento>> GetChildren(
      const std::u16string&) override {
    return {};
  }
  bool GetFloat(const std::u16string&, float&) override { return false; }
  bool GetInteger(const std::u16string& key, int32_t& value) override {
    const auto found = integers.find(key);
    if (found == integers.end()) return false;
    value = found->second;
    return true;
  }
  bool GetString(const std::u16string&, std::u16string&) override { return false; }
  void PutFloat(const std::u16string&, float) override {}
  void PutInteger(const std::u16string& key, int32_t value) override { integers[key] = value; }
  void PutString(const std::u16string&, const std::u16string&) override {}
};

// A top-level window with the view's parent composite in it.
struct Fixture {
  // The publication lists convert their titles with the text services of
  // a session, which a test must not expect another test to have left open.
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  Fixture() {
    // The view reads its preferences when it is made: the test product
    // must be there whatever ran before in this process.
    appframework::preferencetest::RegisterTestProduct();
    top = platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, 0, 0, 400, 600,
                                   platform::kNoWindow, 0, 0, nullptr);
    composite.Create(top, sggui::CRect{0, 0, 300, 500}, false, false,
                     platform::kWsChild | platform::kWsVisible, 0, 0, false);
  }
  ~Fixture() {
    if (platform::IsWindow(composite.GetHWND())) platform::DestroyWindow(composite.GetHWND());
    platform::DestroyWindow(top);
  }
  // The child's rectangle in the composite's client coordinates.
  platform::Rect RectOf(platform::WindowHandle child) const {
    platform::Rect rect{};
    platform::GetWindowRect(child, rect);
    platform::Point corner{rect.left, rect.top};
    platform::ScreenToClient(composite.GetHWND(), corner);
    return {corner.x, corner.y, corner.x + rect.right - rect.left,
            corner.y + rect.bottom - rect.top};
  }
  // What a user's actions send the composite.
  void SendMessages() {
    const platform::WindowHandle window = composite.GetHWND();
    platform::MoveWindow(window, 0, 0, 250, 90, true);
    Record record;
    record.hdr.code = CPublicationNavigationListCtrl::kOpenDocumentCode;
    record.hdr.idFrom = CResearchAreaView::kPublicationListId;
    record.publication = 0;
    record.document = 1;
    platform::SendMessage(window, platform::kWmNotify, CResearchAreaView::kPublicationListId,
                          reinterpret_cast<platform::LParam>(&record));
    record.hdr.code = sgctls::controls::kNmKillFocus;
    platform::SendMessage(window, platform::kWmNotify, 0,
                          reinterpret_cast<platform::LParam>(&record));
    platform::SendMessage(window, platform::kWmCommand, 30022, 0);
    platform::PostMessage(window, platform::kWmKeyDown, sgctls::controls::kVkBack, 0);
    appframework::CDisplay::GetDefault()->DispatchPending();
  }

  platform::WindowHandle top = platform::kNoWindow;
  appframework::ext::win32::CWin32Composite composite;
};

// Publication lists of the research configuration; the library's
// configuration holds one of new publications and one other.
class CNamedList : public navigationfakes::CFakeList {
 public:
  CNamedList(uint32_t id, std::u16string symbol, std::vector<navigationfakes::SEntry> entries)
      : CFakeList(id, symbol, std::move(entries)), m_symbol(std::move(symbol)) {}
  void GetSymbol(std::u16string& symbol) override { symbol = m_symbol; }

 private:
  std::u16string m_symbol;
};

class CNewPublicationsConfiguration : public compositefixtures::CFakeResearchConfiguration {
 public:
  std::vector<uint32_t> lists;
  uint32_t GetPublicationCollectionCount() override { return static_cast<uint32_t>(lists.size()); }
  uint32_t GetPublicationCollectionID(uint32_t index) override { return lists.at(index); }
};

// A library whose own view has two sections.
class CViewLibrary : public CFakeViewLibrary {
 public:
  CViewLibrary() : CFakeViewLibrary({}, {}) {
    m_view.Reset(new CFakeLibraryView(this));
    m_view->Add(-1, new CFakeItemInfo(0));
    m_view->Add(-1, new CFakeItemInfo(0));
    m_view->Done();
  }
  uint32_t GetViewCount() override { return 1; }
  // No publications of its own (the groups control looks for references).
  uint32_t GetEntryCount() override { return 0; }
  sgutil::TMngPointer<ure::ILibraryView> GetView(uint32_t) override {
    return m_view.DynamicCast<ure::ILibraryView>();
  }

 private:
  sgutil::TMngPointer<CFakeLibraryView> m_view;
};

class CListsObjects : public ureappframework::content_fakes::CObjects {
 public:
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override {
    return viewLibrary.DynamicCast<ure::ILibrary>();
  }
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> GetCollectionObjectsProvider(
      uint32_t) override {
    return provider.DynamicCast<ure::IPublicationCollectionObjectsProvider>();
  }
  sgutil::TMngPointer<CViewLibrary> viewLibrary{new CViewLibrary};
  sgutil::TMngPointer<CFakeProvider> provider{new CFakeProvider};

  CListsObjects() {
    lists->collections[1] = collection;
    lists->currentLibrary = 1;
    lists->libraries = {1};
    lists->collections[21] = sgutil::TMngPointer<ure::IPublicationCollection>(
        new CNamedList(21, u"otherpubs", {{u"Anders"}}));
    lists->collections[22] = sgutil::TMngPointer<ure::IPublicationCollection>(
        new CNamedList(22, u"newpubs", {{u"Neu A", 2020, 2}, {u"Neu B", 2021, 1}}));
    lists->lists = {21, 22};
  }
  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return lists;
  }
  sgutil::TMngPointer<CNewPublicationsConfiguration> lists{new CNewPublicationsConfiguration};
};

TEST(ResearchAreaView, AFortyPixelGroupsControlPutsTheContentAt110AndASmallViewGetsNoNegativePane) {
  Fixture f;
  CTestView view;
  view.groupsHeight = 40;
  view.CreatePartControl(&f.composite);
  EXPECT_EQ(view.GetPartName(), u"Research Area");

  view.Size(sggui::CSize(300, 500));
  const platform::WindowHandle list = view.GetPublicationList().GetHandle();
  EXPECT_EQ(f.RectOf(list).top, 110);
  EXPECT_EQ(f.RectOf(list).bottom, 500);
  EXPECT_EQ(f.RectOf(view.GetGroupsCtrl().GetHandle()).top, 34);
  EXPECT_EQ(f.RectOf(view.GetGroupsCtrl().GetHandle()).bottom, 74);
  EXPECT_TRUE(platform::IsWindowVisible(list));

  // 100 pixels leave no room below the strip: empty panes, the list hidden.
  view.Size(sggui::CSize(300, 100));
  for (const platform::WindowHandle child : view.GetChildWindows()) {
    const platform::Rect rect = f.RectOf(child);
    EXPECT_GE(rect.bottom - rect.top, 0);
    EXPECT_GE(rect.right - rect.left, 0);
  }
  EXPECT_EQ(f.RectOf(list).bottom - f.RectOf(list).top, 0);
  EXPECT_FALSE(platform::IsWindowVisible(list));

  view.Size(sggui::CSize(300, 400));
  EXPECT_TRUE(platform::IsWindowVisible(list));
  view.Dispose();
}

TEST(ResearchAreaView, ACreationFailingAtAnyChildLeavesTheCompositeAsItWas) {
  const std::vector<int32_t> ids{2006, 2003, 59396, 2015, 2016, 2017, 2002, 2005,
                                 2008, 2009, 2010,  2011, 2012, 2013, 2014};
  for (const int32_t id : ids) {
    SCOPED_TRACE(id);
    Fixture f;
    auto view = std::make_unique<CTestView>();
    view->failId = id;
    try {
      view->CreatePartControl(&f.composite);
      ADD_FAILURE() << "no exception";
    } catch (const sgutil::CException& failure) {
      EXPECT_EQ(failure.GetSourceFile(), u"researchareaview");
    }
    EXPECT_EQ(f.composite.GetMessageHook(), nullptr);
    view->Dispose();
    view.reset();
    // The composite lives on without the view: its messages reach nothing
    // of it.
    f.SendMessages();
  }
}

TEST(ResearchAreaView, SavedValuesOutsideTheirRangesReadAsTheDefaults) {
  struct Row {
    int32_t scope, size, wantScope, wantSize;
  };
  for (const Row row :
       {Row{-5, 9, 3, 2}, Row{1, 0, 1, 0}, Row{4, 4, 4, 4}, Row{2, -1, 3, 2}, Row{3, 5, 3, 2}}) {
    SCOPED_TRACE(row.scope);
    CMapMemento memento;
    memento.integers[u"SearchScope"] = row.scope;
    memento.integers[u"NavBrowserTextSize"] = row.size;
    CTestView view;
    view.Init(sgutil::TMngPointer<appframework::IViewSite>(), &memento);
    EXPECT_EQ(view.GetSearchScope(), row.wantScope);
    EXPECT_EQ(view.GetNavigationTextSize(), row.wantSize);
    CMapMemento saved;
    view.SaveState(&saved);
    EXPECT_EQ(saved.integers[u"SearchScope"], row.wantScope);
    EXPECT_EQ(saved.integers[u"NavBrowserTextSize"], row.wantSize);
  }
}

TEST(ResearchAreaView, FocusRunnersQueuedBeforeTheViewWentDoNothing) {
  Fixture f;
  auto view = std::make_unique<CTestView>();
  view->CreatePartControl(&f.composite);
  view->PostFocusRunner();
  view->SetFocus();
  view->Dispose();
  view.reset();
  appframework::CDisplay::GetDefault()->DispatchPending();
  EXPECT_EQ(f.composite.GetMessageHook(), nullptr);
  f.SendMessages();
}

TEST(ResearchAreaView, TheFocusGoesToTheChildThatLastHadIt) {
  Fixture f;
  CTestView view;
  view.CreatePartControl(&f.composite);
  view.Size(sggui::CSize(300, 500));
  const platform::WindowHandle rows = view.GetPublicationList().GetListCtrl().GetHandle();
  view.FocusPublicationList();
  EXPECT_EQ(platform::GetFocus(), rows);
  view.ActivateAndFocusSearchBar();
  EXPECT_NE(platform::GetFocus(), rows);
  // The list's rows report the lost focus under the list's own id.
  EXPECT_EQ(view.GetLastFocusedChild(), CResearchAreaView::kPublicationListId);

  // The list lost the focus last: the window's focus request returns it
  // there once the waiting messages are handled.
  Record record;
  record.hdr.code = sgctls::controls::kNmKillFocus;
  record.hdr.idFrom = CResearchAreaView::kPublicationListId;
  platform::SendMessage(f.composite.GetHWND(), platform::kWmNotify,
                        CResearchAreaView::kPublicationListId,
                        reinterpret_cast<platform::LParam>(&record));
  view.PostFocusRunner();
  EXPECT_NE(platform::GetFocus(), rows);
  appframework::CDisplay::GetDefault()->DispatchPending();
  EXPECT_EQ(platform::GetFocus(), rows);
}

TEST(ResearchAreaView, ADocumentOpenedFromThePublicationListOpensInTheWindowsEditor) {
  Fixture f;
  CTestView view;
  view.CreatePartControl(&f.composite);
  view.SetResearchObjects(
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CListsObjects));
  view.SetDocumentEditorId(u"sg.test.documentEditor");

  Record record;
  record.hdr.code = CPublicationNavigationListCtrl::kOpenDocumentCode;
  record.hdr.idFrom = CResearchAreaView::kPublicationListId;
  record.publication = 3;
  record.document = 7;
  platform::SendMessage(f.composite.GetHWND(), platform::kWmNotify,
                        CResearchAreaView::kPublicationListId,
                        reinterpret_cast<platform::LParam>(&record));
  ASSERT_EQ(view.opened.size(), 1u);
  EXPECT_EQ(view.opened[0].first, u"sg.test.documentEditor");
  EXPECT_EQ(view.opened[0].second.GetPublication(), 3);
  EXPECT_EQ(view.opened[0].second.GetDocument(), 7);
  // The default collection is the library's.
  EXPECT_EQ(view.opened[0].second.GetCollection(), 1u);
  EXPECT_EQ(view.GetCurrentListDocument().GetDocument(), 7);

  // Opened directly, it goes to the all-publications pane, not an editor.
  record.openDirectly = 1;
  platform::SendMessage(f.composite.GetHWND(), platform::kWmNotify,
                        CResearchAreaView::kPublicationListId,
                        reinterpret_cast<platform::LParam>(&record));
  EXPECT_EQ(view.opened.size(), 1u);

  // A lost focus is remembered, and not taken from the composite.
  record.hdr.code = sgctls::controls::kNmKillFocus;
  record.hdr.idFrom = CResearchAreaView::kGroupsId;
  platform::SendMessage(f.composite.GetHWND(), platform::kWmNotify, CResearchAreaView::kGroupsId,
                        reinterpret_cast<platform::LParam>(&record));
  EXPECT_EQ(view.GetLastFocusedChild(), CResearchAreaView::kGroupsId);
  view.Dispose();
}

// The view over the objects' lists. The objects may come before the
// control, as the window hands them over.
void CreateOverLists(Fixture& f, CTestView& view,
                     const sgutil::TMngPointer<CListsObjects>& objects) {
  view.SetResearchObjects(objects.DynamicCast<ureapputil::IResearchObjectsProvider>());
  view.CreatePartControl(&f.composite);
  view.Size(sggui::CSize(300, 500));
}

TEST(ResearchAreaView, TheListOfNewPublicationsIsAFolderAfterTheLibrary) {
  Fixture f;
  CTestView view;
  const sgutil::TMngPointer<CListsObjects> objects(new CListsObjects);
  CreateOverLists(f, view, objects);

  const auto& supplier = view.GetCollectionsViewSupplier();
  ASSERT_NE(supplier.Get(), nullptr);
  ASSERT_EQ(supplier->GetFolderIds().size(), 1u);
  CPublicationNavigationListCtrl& list = view.GetPublicationList();
  ASSERT_GE(list.GetItemCount(), 1);
  // The library's two sections, then the folder.
  ASSERT_EQ(list.GetItemCount(), 3);
  fenk::CFENKString title;
  ASSERT_TRUE(supplier->GetSectionRowTitle(2, title));
  // The list's own title, as the library's stored text.
  EXPECT_EQ(title, fenk::WStringToFENK(u"newpubs", objects->GetLibrary()->GetLanguage(), 1));
  EXPECT_EQ(supplier->GetRowKind(2), CPublicationNavigationListCtrl::kSectionRow);
  EXPECT_EQ(view.GetCurrentGroup(), CResearchAreaView::kAllPublications);

  // Backspace typed in the list and the top-level command leave the
  // folder; at the top level Backspace is the list's again.
  const platform::WindowHandle rows = list.GetListCtrl().GetHandle();
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey);
    list.EnterRow(2, true, true);
    ASSERT_TRUE(view.CanGoToTopLevel());
    if (byKey) {
      platform::PostMessage(rows, platform::kWmKeyDown, sgctls::controls::kVkBack, 0);
      appframework::CDisplay::GetDefault()->DispatchPending();
    } else {
      platform::SendMessage(f.composite.GetHWND(), platform::kWmCommand, 30022, 0);
    }
    EXPECT_FALSE(view.CanGoToTopLevel());
    EXPECT_EQ(list.GetItemCount(), 3);
  }
  // While the list's find bar shows, Backspace is the bar's.
  list.EnterRow(2, true, true);
  list.ShowFindBar(true, false);
  ASSERT_TRUE(list.IsFindBarVisible());
  platform::PostMessage(rows, platform::kWmKeyDown, sgctls::controls::kVkBack, 0);
  appframework::CDisplay::GetDefault()->DispatchPending();
  EXPECT_TRUE(view.CanGoToTopLevel());
  view.Dispose();
}

// The publication list going up a level leaves the document it counted
// pages in: the number goes, and "next" has nothing to step through.
TEST(ResearchAreaView, GoingUpInThePublicationListEndsTheCurrentItem) {
  Fixture f;
  CTestView view;
  CreateOverLists(f, view, sgutil::TMngPointer<CListsObjects>(new CListsObjects));
  CPublicationNavigationListCtrl& list = view.GetPublicationList();
  view.ShowInAllPublications(ure::CDocumentReference(3, 0), true);
  ASSERT_TRUE(view.HasSelectedResult());
  EXPECT_EQ(view.GetListToolBar().GetEdit().GetText(), u"1");
  list.EnterRow(2, true, true);
  ASSERT_TRUE(view.GoUpOneLevel());
  EXPECT_FALSE(view.HasSelectedResult());
  EXPECT_EQ(view.GetListToolBar().GetEdit().GetText(), u"");
  const size_t opened = view.opened.size();
  view.GoToNextOrPreviousItem(true);
  EXPECT_EQ(view.opened.size(), opened);
  view.Dispose();
}

// The same on the display, whose windows cannot be negative in size: a
// view too small for its rows raises no error, and once large enough again
// shows the library list below the groups.
TEST(ResearchAreaViewDisplay, AViewTooSmallForItsRowsOnTheDisplay) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  {
    Fixture f;
    CTestView view;
    view.SetResearchObjects(
        sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CListsObjects));
    view.CreatePartControl(&f.composite);
    for (const int32_t height : {100, 60, 0, 500}) {
      SCOPED_TRACE(height);
      platform::MoveWindow(f.composite.GetHWND(), 0, 0, 300, height, true);
      appframework::CDisplay::GetDefault()->DispatchPending();
      for (const platform::WindowHandle child : view.GetChildWindows()) {
        const platform::Rect rect = f.RectOf(child);
        EXPECT_GE(rect.bottom - rect.top, 0);
      }
    }
    const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(f.top);
    testsupport::SaveSurface("researcharea-view", shown);
    ASSERT_EQ(shown.height, 600u);
    EXPECT_TRUE(platform::IsWindowVisible(view.GetPublicationList().GetHandle()));
    view.Dispose();
  }
}

}  // namespace
