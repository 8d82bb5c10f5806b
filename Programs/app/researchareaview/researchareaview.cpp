#include "app/researchareaview/researchareaview.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <typeinfo>

#include "app/controls/applicationdisplaysettings.h"
#include "app/controls/stringtextselection.h"
#include "app/navigation/collectionsviewsupplier.h"
#include "appframework/dialogs/messagebox.h"
#include "appframework/nativewindow/mfcmenumanager.h"
#include "appframework/nativewindow/profilememento.h"
#include "appframework/nativewindow/shell.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/parts/viewsite.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/workbenchpage.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbrowser/model/textlink.h"
#include "platform/graphics/font.h"
#include "platform/media/beep.h"
#include "platform/processes/thread.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/dialog.h"
#include "sggui/igraphics.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "sgutil/threads/thread.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollection.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/library/ilibrarian.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/content/ureappframeworkpluginpreferencesutil.h"
#include "ureapputil/views/librarycategoryview.h"
#include "ureapputil/views/librarypublicationsview.h"
#include "ureapputil/views/libraryviewsupplier.h"
#include "ureapputil/views/locationsupplier.h"
#include "urectls/iconresources.h"
#include "uresearch/booleanstrategy.h"

namespace {

constexpr char16_t kSourceFile[] = u"researchareaview";
constexpr char16_t kPartName[] = u"Research Area";
constexpr char16_t kSearchScopeKey[] = u"SearchScope";
constexpr char16_t kTextSizeKey[] = u"NavBrowserTextSize";
// Child, visible, group, tab stop; the same hidden.
constexpr uint32_t kShownChild = 0x50030000;
constexpr uint32_t kHiddenChild = 0x40030000;
constexpr uint32_t kWsExControlParent = 0x00010000;
constexpr uint32_t kWsExClientEdge = 0x00000200;
constexpr int32_t kBrowserIds[5] = {2009, 2010, 2011, 2012, 2013};
// The icons of the publication list's rows, in image-list order.
constexpr uint16_t kRowIcons[CPublicationNavigationListCtrl::kRowImageCount] = {
    1415, 1436, 1433, 1476, 1447, 1421, 1481, 1446, 1427, 1445, 1443, 1414,
    1432, 1475, 1471, 1418, 1431, 1441, 1463, 1477, 1428, 1469, 1470};
constexpr int32_t kProgressBarId = 1149;
constexpr int32_t kProgressTextId = 1001;
// Commands of the list's context menu and the window's menus.
constexpr uint32_t kUpOneLevelCommand = 30021;
constexpr uint32_t kTopLevelCommand = 30022;
constexpr uint32_t kNextDocumentCommand = 30058;
constexpr uint32_t kPreviousDocumentCommand = 30059;
constexpr uint32_t kWinIniChange = 0x001A;

std::u16string Text(uint16_t id, const char16_t* fallback) {
  return sgutil::LoadApplicationString(id).value_or(std::u16string(fallback));
}

// The views whose composites call CompositeWindowProc, by hook data.
std::map<uint32_t, CResearchAreaView*>& HookedViews() {
  static std::map<uint32_t, CResearchAreaView*> views;
  return views;
}
uint32_t g_nextHookData = 1;

// The key adapters of the thread's views, and the one get-message hook
// through which they see the keys.
std::vector<CResearchAreaView::CCompositeWndAdapter*>& Adapters() {
  static std::vector<CResearchAreaView::CCompositeWndAdapter*> adapters;
  return adapters;
}
platform::HookHandle g_keyHook{};

platform::LResult KeyHook(int32_t code, platform::WParam wParam, platform::LParam lParam) {
  if (code == platform::kHcAction && (wParam & platform::kPmRemove) != 0 && lParam != 0) {
    auto* message = reinterpret_cast<platform::Message*>(lParam);
    // An adapter may go while a view handles the key: walk a copy and ask
    // only those still there.
    const std::vector<CResearchAreaView::CCompositeWndAdapter*> adapters = Adapters();
    for (CResearchAreaView::CCompositeWndAdapter* adapter : adapters) {
      if (std::find(Adapters().begin(), Adapters().end(), adapter) == Adapters().end()) continue;
      if (adapter->PreTranslateMessage(*message)) {
        message->message = platform::kWmNull;
        break;
      }
    }
  }
  return platform::CallNextHookEx(g_keyHook, code, wParam, lParam);
}

sgctls::controls::SDialogTemplate ProgressTemplate() {
  using sgctls::controls::EDialogItemKind;
  sgctls::controls::SDialogTemplate result;
  result.title = Text(32113, u"Bitte warten...");
  result.width = 260;
  result.height = 100;
  result.items = {
      {EDialogItemKind::kStaticText, kProgressTextId, {10, 8, 250, 26}, u""},
      {EDialogItemKind::kProgressBar, kProgressBarId, {10, 32, 250, 50}, u""},
      {EDialogItemKind::kButton, sgctls::controls::kIdCancel, {95, 62, 165, 88}, u"Abbrechen"}};
  return result;
}

}  // namespace

// Gives the focus to the child that last had it, once the messages waiting
// now are handled; nothing once the view is gone.
class CResearchAreaView::CSetFocusRunner : public sgutil::CThread {
 public:
  CSetFocusRunner(const std::shared_ptr<CResearchAreaView*>& view, bool force)
      : sgutil::CThread(1), m_view(view), m_force(force) {}
  uint32_t Run() override {
    const std::shared_ptr<CResearchAreaView*> alive = m_view.lock();
    if (alive == nullptr || *alive == nullptr) return 0;
    CResearchAreaView& view = **alive;
    const platform::WindowHandle composite = view.CompositeWindow();
    if (composite == platform::kNoWindow || !platform::IsWindow(composite)) return 0;
    if (!m_force) {
      const platform::WindowHandle focus = platform::GetFocus();
      if (focus != platform::kNoWindow && focus != composite &&
          focus != platform::GetParent(composite)) {
        return 0;
      }
    }
    view.FocusChild(view.m_lastFocusedChild);
    return 0;
  }

 private:
  std::weak_ptr<CResearchAreaView*> m_view;
  bool m_force;
};

// Passes the chosen links of the result browsers to the view.
class CResearchAreaView::CResultLinkListener : public fenk::ITextLinkEventListener {
 public:
  explicit CResultLinkListener(CResearchAreaView& view) : m_view(view) {}
  void LinkEntered(const fenk::CTextLink&, const sggui::CPoint&) override {}
  void LinkExited(const fenk::CTextLink&, const sggui::CPoint&) override {}
  void LinkSelected(const fenk::CTextLink& link) override { m_view.ResultLinkSelected(link); }
  void LinkMouseMoved(const fenk::CTextLink&, const sggui::CPoint&) override {}
  void LinkMouseDown(const fenk::CTextLink&, const sggui::CPoint&) override {}

 private:
  CResearchAreaView& m_view;
};

fenk::ITextLinkEventListener* CResearchAreaView::ResultLinkListener() {
  if (m_resultLinkListener == nullptr)
    m_resultLinkListener = std::make_unique<CResultLinkListener>(*this);
  return m_resultLinkListener.get();
}

CResearchAreaView::CResearchAreaView()
    : m_adapter(this), m_alive(std::make_shared<CResearchAreaView*>(this)) {}

CResearchAreaView::~CResearchAreaView() {
  *m_alive = nullptr;
  StopHearingBrowserLinks();
  // The ranked search and its rows go before the list that reads them.
  m_mostOccurrenceList.SetSupplier(nullptr);
  m_adapter.Detach();
  if (m_hookData != 0) HookedViews().erase(m_hookData);
}

std::vector<platform::WindowHandle> CResearchAreaView::GetChildWindows() const {
  std::vector<platform::WindowHandle> windows{m_searchBar.GetHandle(),
                                              m_groups.GetHandle(),
                                              m_mostOccurrenceToolBar.GetHandle(),
                                              m_listToolBar.GetHandle(),
                                              m_browserToolBar.GetHandle(),
                                              m_reBar.GetHandle(),
                                              m_publicationList.GetHandle(),
                                              m_searchList.GetHandle(),
                                              m_mostOccurrenceList.GetHandle()};
  for (const CNavigationBrowser& browser : m_browsers) windows.push_back(browser.GetHandle());
  windows.push_back(m_resultTabs.GetHandle());
  return windows;
}

bool CResearchAreaView::ChildCreated(int32_t, bool created) { return created; }

void CResearchAreaView::Check(int32_t id, bool created, int line) {
  if (!ChildCreated(id, created)) {
    throw sgutil::CException(u"A window of the research area cannot be created.", kSourceFile,
                             line);
  }
}

int32_t CResearchAreaView::ReadCitationFormatFlags() {
  return static_cast<int32_t>(ureappframework::CUREAppFrameworkPluginPreferencesUtil::GetInstance()
                                  .GetCitationFormatFlags());
}

void CResearchAreaView::CreatePartControl(appframework::ext::win32::CWin32Composite* parent) {
  if (parent == nullptr)
    throw sgutil::CException(u"The research area has no window.", kSourceFile, __LINE__);
  // How the result documents lay Bible citations out and copy them.
  m_citationFormatFlags = ReadCitationFormatFlags();
  // The tool bars take their commands' actions as they are made.
  CreateActions();
  m_composite = parent;
  m_adapter.Attach(parent->GetHWND());
  try {
    CreateChildren(parent->GetHWND());
  } catch (...) {
    // The view is discarded after a failed creation: nothing of it may stay
    // behind on the composite, which lives on.
    UndoCreation();
    throw;
  }
  SetControl(parent);
  parent->AddPaintListener(this);
  if (const auto site = GetSite(); site.Get() != nullptr) {
    site->SetSelectionProvider(this);
    // The browsers' menus run the window's commands of this page.
    for (CNavigationBrowser& browser : m_browsers) browser.SetWorkbenchPage(site->GetPage());
  }
  m_hookData = g_nextHookData++;
  HookedViews()[m_hookData] = this;
  parent->SetHookData(m_hookData);
  parent->SetMessageHook(&CResearchAreaView::CompositeWindowProc);
  m_listening = true;
  ListenToShell();
  ApplyUIFont();
  SetPartName(kPartName);
  StartReadingAloud();
  RegisterActionHandlers();
  if (m_researchObjects.Get() != nullptr) BindResearchObjects();
  ShowGroupPanes(kAllPublications);
  const platform::Rect client = [&] {
    platform::Rect rect{};
    platform::GetClientRect(parent->GetHWND(), rect);
    return rect;
  }();
  if (client.right > client.left || client.bottom > client.top) {
    Size(sggui::CSize(client.right - client.left, client.bottom - client.top));
  }
  CommandsFollowChange();
}

void CResearchAreaView::CreateChildren(platform::WindowHandle parent) {
  Check(kSearchBarId, m_searchBar.Create(parent, kSearchBarId, kShownChild, kWsExControlParent),
        __LINE__);
  m_searchBar.SetMenuHost(
      [this](const sgutil::TMngPointer<appframework::ext::win32::CMFCMenuManager>& menu,
             platform::Point screen) { ShowSearchBarMenu(menu, screen); });
  Check(kGroupsId, m_groups.Create(0, kShownChild, platform::Rect{}, parent, kGroupsId), __LINE__);
  m_groups.RebuildGroups();
  CreateNavigationToolBars();

  CPublicationNavigationListCtrl::SCreateArgs list;
  list.style = kShownChild;
  list.parent = parent;
  list.id = kPublicationListId;
  std::vector<platform::Image> images;
  for (const uint16_t icon : kRowIcons) {
    if (const auto image = urectls::LoadSharedIcon(icon); image != nullptr)
      images.push_back(*image);
  }
  // All or nothing: the images are chosen by position.
  if (images.size() == CPublicationNavigationListCtrl::kRowImageCount)
    list.rowImages = std::move(images);
  list.progressTemplate = ProgressTemplate();
  list.progressId = kProgressBarId;
  list.progressMessageId = kProgressTextId;
  Check(kPublicationListId, m_publicationList.Create(list), __LINE__);
  list.style = kHiddenChild;
  list.id = kSearchListId;
  Check(kSearchListId, m_searchList.Create(list), __LINE__);
  CreateResultLists(parent);
  for (int32_t i = 0; i < 5; ++i) {
    Check(kBrowserIds[i],
          m_browsers[i].Create(parent, kBrowserIds[i], kHiddenChild, kWsExClientEdge), __LINE__);
    // The browser's window comes up shown whatever the style says; the
    // panes show a browser only once it has a document.
    platform::ShowWindow(m_browsers[i].GetHandle(), platform::kSwHide);
  }
  Check(kResultTabsId, m_resultTabs.Create(kHiddenChild, platform::Rect{}, parent, kResultTabsId),
        __LINE__);
  // The tabs' pictures are shared resources that live as long as the
  // program.
  const auto tabIcon = [](uint16_t id) { return urectls::LoadSharedIcon(id); };
  static const std::shared_ptr<const platform::Image> mostIcon = tabIcon(1442);
  static const std::shared_ptr<const platform::Image> categorizedIcon = tabIcon(1426);
  m_resultTabs.AddTab({Text(32097, u"Häufigste Ergebnisse"), 0, 0, mostIcon.get()});
  m_resultTabs.AddTab({Text(32136, u"Kategorisierte Ergebnisse"), 0, 0, categorizedIcon.get()});
}

void CResearchAreaView::UndoCreation() {
  m_adapter.Detach();
  m_resultTabs.DestroyControl();
  for (int32_t i = 4; i >= 0; --i) m_browsers[i].DestroyControl();
  for (sgctls::controls::CControl* child : std::initializer_list<sgctls::controls::CControl*>{
           &m_mostOccurrenceList, &m_searchList, &m_publicationList, &m_reBar, &m_browserToolBar,
           &m_listToolBar, &m_mostOccurrenceToolBar, &m_groups, &m_searchBar}) {
    child->DestroyControl();
  }
  m_composite = nullptr;
}

platform::WindowHandle CResearchAreaView::CompositeWindow() const {
  return m_composite != nullptr && m_listening ? m_composite->GetHWND() : platform::kNoWindow;
}

void CResearchAreaView::Dispose() {
  *m_alive = nullptr;
  m_adapter.Detach();
  m_browserSelectionWatch.Forget();
  if (m_listening && m_composite != nullptr) {
    m_composite->RemovePaintListener(this);
    if (m_composite->GetMessageHook() == &CResearchAreaView::CompositeWindowProc &&
        m_composite->GetHookData() == m_hookData) {
      m_composite->SetMessageHook(nullptr);
    }
  }
  if (m_hookData != 0) HookedViews().erase(m_hookData);
  m_hookData = 0;
  StopListeningToShell();
  if (m_partListenerPage != nullptr) {
    m_partListenerPage->RemovePartListener(static_cast<appframework::IPartListener*>(this));
    m_partListenerPage = nullptr;
  }
  // Nothing the view started speaks on for a view that is gone.
  if (m_reader != nullptr) m_reader->Stop();
  StopReadingAloud();
  if (const auto site = GetSite(); site.Get() != nullptr && site->GetSelectionProvider() == this) {
    site->SetSelectionProvider(nullptr);
  }
  m_listening = false;
  StopHearingBrowserLinks();
  for (CNavigationBrowser& browser : m_browsers) browser.SetWorkbenchPage(nullptr);
  DisposeNavigationToolBars();
  CMFCAbstractViewPart::Dispose();
}

void CResearchAreaView::Init(const sgutil::TMngPointer<appframework::IViewSite>& site,
                             appframework::IMemento* memento) {
  CMFCAbstractViewPart::Init(site, memento);
  if (memento == nullptr) return;
  // The saved state is stored data: a value outside its range takes the
  // default.
  int32_t scope = 0;
  if (memento->GetInteger(kSearchScopeKey, scope)) SetSearchScope(scope);
  int32_t size = 0;
  if (memento->GetInteger(kTextSizeKey, size))
    m_navigationTextSize = size >= 0 && size <= 4 ? size : 2;
}

void CResearchAreaView::SaveState(appframework::IMemento* memento) {
  if (memento == nullptr) return;
  memento->PutInteger(kSearchScopeKey, m_searchScope);
  memento->PutInteger(kTextSizeKey, m_navigationTextSize);
}

void CResearchAreaView::SetSearchScope(int32_t scope) {
  m_searchScope = scope == 1 || scope == 3 || scope == 4 ? scope : 3;
  // The editor's menu shows the scope's checks.
  UpdateActiveEditorMenu();
}

void* CResearchAreaView::GetAdapter(const std::type_info& type) {
  if (type == typeid(CResearchAreaView)) return this;
  if (type == typeid(ureapputil::IResearchObjectsProvider)) return m_researchObjects.Get();
  return CMFCAbstractViewPart::GetAdapter(type);
}

void CResearchAreaView::SetResearchObjects(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider) {
  m_researchObjects = provider;
  if (m_listening) BindResearchObjects();
}

void CResearchAreaView::BindResearchObjects() {
  // A reading of the lists reads rows of the suppliers let go here.
  if (m_reader != nullptr) m_reader->Stop();
  // A new library: the last search's rows belong to the old one.
  m_occurrenceSupplier.Reset();
  m_viewFilter.Reset();
  m_viewFilterBuilt = false;
  m_structure = SDocumentStructure();
  m_libraryView.Reset();
  m_libraryViewSupplier.Reset();
  m_collectionsSupplier.Reset();
  m_newPublications.clear();
  sgutil::TMngPointer<ure::ILibrary> library;
  if (m_researchObjects.Get() != nullptr) {
    try {
      library = m_researchObjects->GetLibrary();
    } catch (const sgutil::CException& failure) {
      std::fprintf(stderr, "The research area cannot open the library: %s\n",
                   platform::ToUtf8(failure.GetMessage()).c_str());
    }
  }
  m_searchBar.SetLibrary(library);
  m_mostOccurrenceList.SetResearchObjects(m_researchObjects);
  if (library.Get() == nullptr) {
    m_publicationList.SetSources(m_researchObjects, {});
    m_mostOccurrenceToolBar.SetLibrary({}, {});
    return;
  }
  m_groups.SetResearchObjects(m_researchObjects);
  // The library's own view when it configures one; else by its categories
  // when it has them; else its publications in a row.
  if (library->GetViewCount() > 0) m_libraryView = library->GetView(0);
  if (m_libraryView.Get() == nullptr) {
    if (library->GetGroupCount() > 0) {
      m_libraryView.Reset(new ureapputil::CLibraryCategoryView(library.Get(), false, false));
    } else {
      m_libraryView.Reset(new ureapputil::CLibraryPublicationsView(library.Get(), false));
    }
  }
  // The most-occurrence tool bar offers the categories of this view.
  m_mostOccurrenceToolBar.SetLibrary(library, m_libraryView);
  m_libraryViewSupplier.Reset(new ureapputil::CLibraryViewSupplier(
      library, m_libraryView,
      m_researchObjects->GetCollectionObjectsProvider(m_researchObjects->GetLibraryId()),
      MakeLocationSupplier(*library)));
  // The lists of new publications: folders after the library's rows.
  const std::u16string newPublications = Text(32035, u"newpubs");
  if (const auto configuration = m_researchObjects->GetResearchConfiguration();
      configuration.Get() != nullptr) {
    try {
      const uint32_t count = configuration->GetPublicationCollectionCount();
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t id = configuration->GetPublicationCollectionID(i);
        const auto collection = configuration->GetCollection(id);
        if (collection.Get() == nullptr) continue;
        std::u16string symbol;
        std::u16string title;
        collection->GetSymbol(symbol);
        collection->GetTitle(title);
        if (symbol == newPublications || title == newPublications)
          m_newPublications.push_back(collection);
      }
    } catch (const sgutil::CException& failure) {
      // The library is still shown without them.
      std::fprintf(stderr, "The lists of new publications cannot be read: %s\n",
                   platform::ToUtf8(failure.GetMessage()).c_str());
    }
  }
  const uint16_t language = library->GetLanguage();
  m_collectionsSupplier.Reset(new CCollectionsViewSupplier(
      m_libraryViewSupplier, m_newPublications,
      std::shared_ptr<ureapputil::ILocationSupplier>(MakeLocationSupplier(*library)),
      [language](const std::u16string& title) {
        // Without the text tables of a session the characters stand as
        // they are.
        try {
          return fenk::WStringToFENK(title, language, 1);
        } catch (const sgutil::CException&) {
          return fenk::CFENKString(title);
        }
      }));
  m_publicationList.SetSources(
      m_researchObjects, m_collectionsSupplier.DynamicCast<ureapputil::ILibraryViewSupplier>());
  ShowGroupPanes(kAllPublications);
  PrepareQueryParser(*library);
  if (m_sized) LayoutChildren();
}

void CResearchAreaView::PrepareQueryParser(ure::ILibrary& library) {
  // Making the library's query parser costs a few milliseconds; made now,
  // while the library opens, the user's first query does not wait for it.
  // The strategy keeps it for every later query on this library.
  if (m_strategy.Get() == nullptr) m_strategy.Reset(new ure::CBooleanStrategy());
  try {
    ure::ILibrarian* librarian = library.GetLibrarian();
    if (librarian != nullptr) librarian->GetConditionClauseParser(*m_strategy);
  } catch (const sgutil::CException&) {
    // A library that cannot be searched says so at its first query.
  } catch (const std::exception&) {
    // A librarian that offers no parser: the same.
  }
}

std::unique_ptr<ureapputil::ILocationSupplier> CResearchAreaView::MakeLocationSupplier(
    ure::ILibrary& library) {
  return std::make_unique<ureapputil::CLocationSupplier>(&library);
}

// --- layout and painting ----------------------------------------------------

int32_t CResearchAreaView::GetGroupsHeight() {
  // Before the control has painted, room for one row and its margins.
  const int32_t height = m_groups.GetPreferredHeight();
  return height > 0 ? height : CPublicationGroupsCtrl::kRowHeight + 8;
}

void CResearchAreaView::FitGroupsControl() {
  if (!m_sized || m_groups.GetHandle() == platform::kNoWindow) return;
  // Groups shown or hidden change the control's height, and what lies
  // below it moves with it.
  platform::Rect now{};
  if (platform::GetWindowRect(m_groups.GetHandle(), now) &&
      now.bottom - now.top == GetGroupsHeight())
    return;
  LayoutChildren();
}

void CResearchAreaView::Size(const sggui::CSize& size) {
  m_clientWidth = size.cx;
  m_clientHeight = size.cy;
  m_sized = true;
  LayoutChildren();
}

void CResearchAreaView::Place(platform::WindowHandle window, int32_t x, int32_t y, int32_t width,
                              int32_t height, bool onlyChanged) {
  if (window == platform::kNoWindow) return;
  width = std::max(0, width);
  height = std::max(0, height);
  if (onlyChanged) {
    platform::Rect now{};
    if (platform::GetWindowRect(window, now)) {
      platform::Point corner{now.left, now.top};
      platform::ScreenToClient(platform::GetParent(window), corner);
      if (corner.x == x && corner.y == y && now.right - now.left == width &&
          now.bottom - now.top == height)
        return;
    }
  }
  platform::MoveWindow(window, x, y, width, height, true);
}

void CResearchAreaView::LayoutChildren() {
  if (!m_listening) return;
  const int32_t width = m_clientWidth;
  const int32_t gap = m_spacing.x;
  const int32_t bottomMargin = m_spacing.width;
  const int32_t searchBarHeight = m_searchBar.GetIdealHeight();
  // The separator beside the bar is as high as the bar: drawn again.
  if (searchBarHeight != m_searchBarHeight && m_composite != nullptr) m_composite->Invalidate();
  m_searchBarHeight = searchBarHeight;
  Place(m_searchBar.GetHandle(), 0, 0, width - m_separatorWidth, searchBarHeight, false);
  const int32_t groupsHeight = GetGroupsHeight();
  Place(m_groups.GetHandle(), 0, searchBarHeight + gap, width, groupsHeight, false);
  const int32_t reBarTop = searchBarHeight + gap + groupsHeight + gap;
  Place(m_reBar.GetHandle(), 0, reBarTop, width, kReBarHeight, false);
  // Too small a view gets empty panes rather than negative ones.
  const int32_t top = reBarTop + kReBarHeight + gap;
  const int32_t content = std::max(0, m_clientHeight - bottomMargin - top);
  Place(m_publicationList.GetHandle(), 0, top, width, content, false);
  for (int32_t i = 1; i < 5; ++i) Place(m_browsers[i].GetHandle(), 0, top, width, content, false);
  const int32_t tabHeight = std::min(m_resultTabs.GetPreferredHeight(), content);
  Place(m_resultTabs.GetHandle(), 0, top + content - tabHeight, width, tabHeight, false);
  const int32_t above = content - tabHeight;
  Place(m_searchList.GetHandle(), 0, top, width, above, true);
  Place(m_mostOccurrenceList.GetHandle(), 0, top, width, above, true);
  Place(m_browsers[0].GetHandle(), 0, top, width, above, true);
  ShowGroupPanes(m_currentGroup);
}

void CResearchAreaView::Paint(sggui::IGraphics& graphics) {
  graphics.FillSolidRectangle(
      sggui::CRect(0, 0, m_clientWidth, m_clientHeight),
      sggui::CColor::FromPlatformColor(platform::GetSysColor(platform::kColorBtnFace)));
  graphics.SetForeground(
      sggui::CColor::FromPlatformColor(platform::GetSysColor(platform::kColorBtnShadow)));
  graphics.DrawLine(m_clientWidth - 1, 0, m_clientWidth - 1, m_searchBar.GetIdealHeight() - 1);
  m_separatorWidth = 1;
}

bool CResearchAreaView::IsVisible(const sgctls::controls::CControl& control) const {
  return control.GetHandle() != platform::kNoWindow &&
         platform::IsWindowVisible(control.GetHandle());
}

bool CResearchAreaView::IsVisible(const CNavigationBrowser& browser) const {
  return browser.GetHandle() != platform::kNoWindow &&
         platform::IsWindowVisible(browser.GetHandle());
}

CNavigationBrowser* CResearchAreaView::GetActiveBrowser() {
  if (m_currentGroup < 0 || m_currentGroup > kAllPublications) return nullptr;
  if (m_currentGroup == 0 && (IsVisible(m_searchList) || IsVisible(m_mostOccurrenceList)))
    return nullptr;
  if (m_currentGroup == kAllPublications && IsVisible(m_publicationList)) return nullptr;
  return &m_browsers[m_currentGroup];
}

void CResearchAreaView::FocusChild(int32_t id) {
  platform::WindowHandle target = m_searchBar.GetHandle();
  if (id == kPublicationListId && IsVisible(m_publicationList)) {
    target = m_publicationList.GetListCtrl().GetHandle();
  } else if (id == kGroupsId) {
    target = m_groups.GetHandle();
  }
  if (target != platform::kNoWindow) platform::SetFocus(target);
  UpdateActionStates();
}

void CResearchAreaView::SetFocus() {
  m_setFocus = true;
  if (!m_listening) return;
  // The page tells the view of activations from its first focus on.
  if (m_partListenerPage == nullptr) {
    if (const auto site = GetSite(); site.Get() != nullptr && site->GetPage() != nullptr) {
      m_partListenerPage = site->GetPage();
      m_partListenerPage->AddPartListener(static_cast<appframework::IPartListener*>(this));
    }
  }
  appframework::CDisplay::GetDefault()->RunLater(
      sgutil::TMngPointer<sgutil::CThread>(new CSetFocusRunner(m_alive, false)));
}

void CResearchAreaView::PostFocusRunner() {
  if (!m_listening) return;
  appframework::CDisplay::GetDefault()->RunLater(
      sgutil::TMngPointer<sgutil::CThread>(new CSetFocusRunner(m_alive, true)));
}

namespace {
void ActivateView(appframework::IWorkbenchPart* part) {
  const auto site = part->GetSite();
  if (site.Get() != nullptr && site->GetPage() != nullptr) site->GetPage()->Activate(part);
}
}  // namespace

void CResearchAreaView::ActivateAndFocusSearchBar() {
  if (!m_listening) return;
  ActivateView(this);
  FocusChild(kSearchBarId);
}

void CResearchAreaView::FocusPublicationList() {
  if (!m_listening) return;
  ActivateView(this);
  ShowResultGroup(kAllPublications);
  FocusChild(kPublicationListId);
}

// --- levels and documents ---------------------------------------------------

bool CResearchAreaView::GoUpOneLevel() { return GoUp(false); }

bool CResearchAreaView::GoTopLevel() { return GoUp(true); }

bool CResearchAreaView::CanGoToTopLevel() {
  if (!m_listening) return false;
  switch (m_currentGroup) {
    case 0:
      return IsVisible(m_searchList) && m_searchList.CanGoUp();
    case 1:
    case 2:
    case 3:
      // A library document followed from the group's own document.
      return m_browsers[m_currentGroup].IsPublicationDocumentShown();
    case kAllPublications:
      return IsAllPublicationsDocumentShown() || m_publicationList.CanGoUp();
    default:
      return false;
  }
}

bool CResearchAreaView::IsAllPublicationsDocumentShown() const {
  return IsVisible(m_browsers[kAllPublications]) && m_browsers[kAllPublications].IsDocumentOpen();
}

bool CResearchAreaView::GoUp(bool top) {
  if (!m_listening) return false;
  if (m_currentGroup == 0) return SearchListUp(top);
  if (m_currentGroup >= 1 && m_currentGroup < kAllPublications) {
    // Back to the group's own document, with no item chosen in it.
    CNavigationBrowser& browser = m_browsers[m_currentGroup];
    if (!browser.IsPublicationDocumentShown()) return false;
    browser.CloseDocument();
    BuildShownResultDocument(m_currentGroup);
    SetGroupCursor(-1);
    SetToolBarPosition(-1);
    UpdateStatusLine();
    UpdateActionStates();
    return true;
  }
  if (m_currentGroup != kAllPublications) return false;
  if (IsAllPublicationsDocumentShown()) {
    // The publication list again, with its selection, at the list's number.
    CNavigationBrowser& browser = m_browsers[kAllPublications];
    browser.CloseDocument();
    platform::ShowWindow(browser.GetHandle(), platform::kSwHide);
    ShowResultGroup(kAllPublications);
    m_lastFocusedChild = kPublicationListId;
    if (top && m_publicationList.CanGoUp()) m_publicationList.GoToTopLevel();
    UpdateActionStates();
    return true;
  }
  if (!m_publicationList.CanGoUp()) return false;
  if (!(top ? m_publicationList.GoToTopLevel() : m_publicationList.GoUpOneLevel())) return false;
  // The list left the document it counted in: nothing to step through
  // until a row is chosen again.
  if (m_publicationList.IsFindBarVisible()) m_publicationList.ShowFindBar(false, false);
  m_listCursor = -1;
  SetToolBarPosition(-1);
  UpdateStatusLine();
  UpdateActionStates();
  return true;
}

bool CResearchAreaView::SelectGroupByKey(int32_t group) {
  // The control tells the view of its choice, which shows the group.
  return m_groups.SelectGroupByKey(group);
}

void CResearchAreaView::OpenEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input) {
  const auto site = GetSite();
  auto* page = dynamic_cast<appframework::internal::CWorkbenchPage*>(
      site.Get() != nullptr ? site->GetPage() : nullptr);
  if (page == nullptr || m_editorId.empty()) return;
  try {
    page->OpenEditor(input, m_editorId, true);
  } catch (const sgutil::CException& failure) {
    std::fprintf(stderr, "The document cannot be opened: %s\n",
                 platform::ToUtf8(failure.GetMessage()).c_str());
    // The user chose it and waits for it: a document whose publication
    // cannot be read (a library moved away, a file damaged) is named.
    std::u16string name;
    try {
      name = input.Get() != nullptr ? input->GetName() : std::u16string();
    } catch (const sgutil::CException&) {
      name.clear();
    }
    std::u16string message =
        ureappframework::FrameworkBundleText(u"ERROR_PUBLICATIONCANNOTBEACCESSED");
    if (const size_t at = message.find(u"%s"); at != std::u16string::npos) {
      message.replace(
          at, 2,
          name.empty() ? ureappframework::FrameworkBundleText(u"ERROR_PUBLICATIONNOTAVAILABLETITLE")
                       : name);
    }
    appframework::OpenWarning(
        platform::kNoWindow,
        ureappframework::FrameworkBundleText(u"ERROR_PUBLICATIONCANNOTBEACCESSEDTITLE"), message);
  }
}

void CResearchAreaView::ShowSearchBarMenu(
    const sgutil::TMngPointer<appframework::ext::win32::CMFCMenuManager>& menu,
    platform::Point screen) {
  if (menu.Get() == nullptr) return;
  const sgutil::TMngPointer<appframework::IWorkbenchPartSite> site = GetSite();
  if (site.Get() != nullptr)
    site->RegisterContextMenu(CSearchBarCtrl::kContextMenuName, menu.Get(), this);
  // The menu goes when it closes: the site must not keep it.
  struct SForget {
    appframework::IWorkbenchPartSite* site;
    appframework::IMenuManager* menu;
    ~SForget() {
      if (site != nullptr) site->UnregisterContextMenu(menu);
    }
  } forget{site.Get(), menu.Get()};
  appframework::IWorkbenchWindow* window =
      site.Get() != nullptr ? site->GetWorkbenchWindow() : nullptr;
  appframework::ext::win32::CWin32Shell* shell = window != nullptr ? window->GetShell() : nullptr;
  if (shell != nullptr && shell->GetHandle() != platform::kNoWindow) {
    // The shell adds what extensions registered for the menu's name.
    shell->TrackContextMenu(menu.DynamicCast<appframework::CMenuManager>(), shell->GetHandle(),
                            screen, 0);
  } else {
    m_searchBar.TrackContextMenu(menu, screen);
  }
}

void CResearchAreaView::OpenListDocument(
    const CPublicationNavigationListCtrl::SNavigationDocument& record) {
  if (record.document < 0 || record.publication < 0) return;
  const uint32_t collection = record.collection != 0 || m_researchObjects.Get() == nullptr
                                  ? record.collection
                                  : m_researchObjects->GetLibraryId();
  const ure::CDocumentReference reference(record.document, record.publication, collection);
  // Opened directly, the document goes to the all-publications pane, which
  // shows no documents yet.
  if (record.openDirectly != 0) return;
  m_navigationUnit = 1;
  m_currentListDocument = reference;
  m_listCursor = 0;
  if (m_researchObjects.Get() == nullptr) return;
  OpenEditor(sgutil::TMngPointer<appframework::IEditorInput>(
      new ureappframework::CAnnotatedResearchDocumentReferenceEditorInput(
          m_researchObjects, ure::CDocumentTextReference(reference, 0, 0))));
}

// --- selection provider -----------------------------------------------------

void CResearchAreaView::AddSelectionChangedListener(
    appframework::ISelectionChangedListener* listener) {
  if (listener == nullptr) return;
  if (std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener) !=
      m_selectionListeners.end()) {
    return;
  }
  m_selectionListeners.push_back(listener);
}

void CResearchAreaView::RemoveSelectionChangedListener(
    appframework::ISelectionChangedListener* listener) {
  const auto found = std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener);
  if (found != m_selectionListeners.end()) m_selectionListeners.erase(found);
}

sgutil::TMngPointer<appframework::ISelection> CResearchAreaView::GetSelection() {
  return sgutil::TMngPointer<appframework::ISelection>(
      new CStringTextSelection(m_searchBar.GetSearchText()));
}

void CResearchAreaView::SetSelection(
    const sgutil::TMngPointer<appframework::ISelection>& selection) {
  if (selection.Get() == nullptr || selection->IsEmpty()) return;
  const auto* text = dynamic_cast<const appframework::ITextSelection*>(selection.Get());
  if (text == nullptr || text->GetText().empty()) return;
  SearchText(SelectionQuery(text->GetText()));
}

// --- the composite's messages -----------------------------------------------

bool CResearchAreaView::CompositeWindowProc(uint32_t hookData, platform::WindowHandle,
                                            uint32_t message, platform::WParam wParam,
                                            platform::LParam lParam, platform::LResult* result) {
  const auto found = HookedViews().find(hookData);
  if (found == HookedViews().end()) return false;
  CResearchAreaView& view = *found->second;
  platform::LResult answer = 0;
  bool handled = false;
  switch (message) {
    case kWinIniChange:
      // The controls get the new interface font; the composite goes on
      // with the message. The frame has looked for the default printer
      // again before it told its children: the print commands follow it.
      view.ApplyUIFont();
      view.UpdateActionStates();
      break;
    case platform::kWmCommand:
      handled = view.HandleCommand(wParam, answer);
      break;
    case platform::kWmNotify:
      handled = view.HandleNotify(lParam, answer);
      break;
    default:
      break;
  }
  if (handled && result != nullptr) *result = answer;
  // A notification the view acted on, or a child's lost focus, may have
  // moved the focus, the selection, the group or a document; the view may
  // also have gone meanwhile. (Drawing and tip notifications pass by.)
  const bool focusLost = message == platform::kWmNotify && lParam != 0 &&
                         reinterpret_cast<const sgctls::controls::NmHdr*>(lParam)->code ==
                             sgctls::controls::kNmKillFocus;
  if (message == platform::kWmNotify && (handled || focusLost) &&
      HookedViews().count(hookData) != 0) {
    view.CommandsFollowChange();
  }
  return handled;
}

bool CResearchAreaView::HandleCommand(platform::WParam wParam, platform::LResult& result) {
  // Menus (0) and accelerators (1); controls notify through WM_NOTIFY.
  const uint32_t source = static_cast<uint32_t>(wParam >> 16) & 0xFFFF;
  if (source > 1) return false;
  const uint32_t command = static_cast<uint32_t>(wParam) & 0xFFFF;
  if (RunToolBarCommand(command, result)) return true;
  switch (command) {
    case kUpOneLevelCommand:
      GoUpOneLevel();
      break;
    case kTopLevelCommand:
      GoTopLevel();
      break;
    case kNextDocumentCommand:
    case kPreviousDocumentCommand:
      GoToNextOrPreviousDocument(command == kNextDocumentCommand);
      break;
    default:
      return false;
  }
  result = 0;
  return true;
}

bool CResearchAreaView::HandleNotify(platform::LParam lParam, platform::LResult& result) {
  if (lParam == 0) return false;
  const auto& header = *reinterpret_cast<const sgctls::controls::NmHdr*>(lParam);
  result = 0;
  if (header.idFrom == static_cast<uintptr_t>(kSearchBarId) && HandleSearchBarNotify(header))
    return true;
  if (HandleResultNotify(lParam, result)) {
    if (header.idFrom == static_cast<uintptr_t>(kSearchListId) &&
        header.code == CPublicationNavigationListCtrl::kSelectionChangedCode) {
      PostDescribeSelectionRunner(m_searchList.GetHandle());
    }
    if (header.idFrom == static_cast<uintptr_t>(kMostOccurrenceListId) &&
        header.code == CResearchAreaMostOccurrenceCtrl::kSelectedCode) {
      PostDescribeSelectionRunner(m_mostOccurrenceList.GetHandle());
    }
    return true;
  }
  switch (header.code) {
    case sgctls::controls::kNmKillFocus:
      m_lastFocusedChild = static_cast<int32_t>(header.idFrom);
      return false;
    case CPublicationNavigationListCtrl::kFocusCode:
      return true;
    case sgctls::kTbnDropDown:
      if (header.idFrom != static_cast<uintptr_t>(kMostOccurrenceToolBarId) &&
          header.idFrom != static_cast<uintptr_t>(kListToolBarId) &&
          header.idFrom != static_cast<uintptr_t>(kBrowserToolBarId)) {
        return false;
      }
      return ShowTextSizeMenu(*reinterpret_cast<const sgctls::NmToolBar*>(lParam), result);
    case CPublicationNavigationListCtrl::kFindBarShownCode:
      // The publication list's find bar came up: with automatic reading on,
      // it is said where the user now types.
      if (header.idFrom == static_cast<uintptr_t>(kPublicationListId) && IsReadingAutomatically()) {
        DescribeSelection();
      }
      return true;
    case CPublicationNavigationListCtrl::kOpenDocumentCode:
      if (header.idFrom != static_cast<uintptr_t>(kPublicationListId)) return true;
      OpenListDocument(
          *reinterpret_cast<const CPublicationNavigationListCtrl::SNavigationDocument*>(lParam));
      return true;
    case CPublicationNavigationListCtrl::kSelectionChangedCode: {
      if (header.idFrom != static_cast<uintptr_t>(kPublicationListId) ||
          !IsVisible(m_publicationList))
        return true;
      const auto& record =
          *reinterpret_cast<const CPublicationNavigationListCtrl::SNavigationDocument*>(lParam);
      if (record.document >= 0 && record.publication >= 0) {
        m_currentListDocument =
            ure::CDocumentReference(record.document, record.publication, record.collection);
        m_listCursor = 0;
      } else {
        m_listCursor = -1;
      }
      PostDescribeSelectionRunner(m_publicationList.GetHandle());
      return true;
    }
    case CPublicationGroupsCtrl::kSelectedCode:
      if (header.idFrom != static_cast<uintptr_t>(kGroupsId)) return false;
      // The view chose the group itself and shows it.
      if (m_selectingGroup) return true;
      // A result group shows its pane. Choosing a list's group again while
      // the list (or the document shown among all publications) is below
      // its top level returns to the top.
      if (const int32_t key = reinterpret_cast<const CPublicationGroupsCtrl::SNotify*>(lParam)->key;
          key == kAllPublications && m_currentGroup == kAllPublications && CanGoToTopLevel()) {
        if (!IsAllPublicationsDocumentShown()) {
          ShowResultGroup(kAllPublications);
          FocusChild(kPublicationListId);
        }
        GoTopLevel();
      } else if (key == 0 && m_currentGroup == 0 && m_searchFoundHits && m_searchTypeInUse == 0 &&
                 CanGoToTopLevel()) {
        platform::SetFocus(m_searchList.GetListCtrl().GetHandle());
        GoTopLevel();
      } else {
        ShowResultGroup(key);
      }
      UpdateStatusLine();
      return true;
    case CPublicationGroupsCtrl::kHotMovedCode:
      // A key moved through the groups: with automatic reading on, the
      // group reached is said.
      if (header.idFrom == static_cast<uintptr_t>(kGroupsId) && IsReadingAutomatically())
        DescribeSelection();
      return true;
    case CSimpleTabCtrl::kSelectedCode:
      if (header.idFrom != static_cast<uintptr_t>(kResultTabsId)) return false;
      SwitchSearchResultTab();
      return true;
    case CNavigationBrowser::kOpenDocumentCode: {
      // A navigation browser asks for a navigation document in the pane.
      const auto& record =
          *reinterpret_cast<const CNavigationBrowser::SOpenDocumentNotification*>(lParam);
      // A document that the research objects do not hold changes nothing.
      const ure::CDocumentReference reference(record.document, record.publication,
                                              record.collection);
      if (record.document < 0 || !HoldsPublication(reference)) return true;
      // The document among all publications, the list moved to it and the
      // group brought to the front.
      ShowNavigationDocument(ure::CDocumentTextReference(record.document, record.publication,
                                                         record.collection, record.textStart,
                                                         record.textEnd));
      // A publication held without that document: the browser did not take
      // it, and nothing else moves either.
      if (const CNavigationBrowser& browser = m_browsers[kAllPublications];
          !browser.IsDocumentOpen() ||
          browser.GetCurrentDocumentReference().GetPublication() != record.publication ||
          browser.GetCurrentDocumentReference().GetDocument() != record.document) {
        return true;
      }
      ShowBand(2);
      SetNavigationUnit(kUnitLink, m_browserToolBar);
      ShowInAllPublications(reference, false);
      if (IsVisible(m_browsers[kAllPublications]))
        platform::SetFocus(m_browsers[kAllPublications].GetHandle());
      UpdateActionStates();
      return true;
    }
    default:
      return false;
  }
}

// --- keys -------------------------------------------------------------------

CResearchAreaView::CCompositeWndAdapter::CCompositeWndAdapter(CResearchAreaView* view)
    : m_view(view) {
  const auto first = [](uint16_t id) -> char16_t {
    const std::u16string text = sgutil::LoadApplicationString(id).value_or(std::u16string());
    return text.empty() ? u'\0' : text.front();
  };
  m_next[0] = first(32092);
  m_next[1] = first(32093);
  m_previous[0] = first(32090);
  m_previous[1] = first(32091);
}

CResearchAreaView::CCompositeWndAdapter::~CCompositeWndAdapter() { Detach(); }

void CResearchAreaView::CCompositeWndAdapter::Attach(platform::WindowHandle composite) {
  Detach();
  m_composite = composite;
  Adapters().push_back(this);
  if (Adapters().size() == 1) {
    g_keyHook = platform::SetWindowsHookEx(platform::kWhGetMessage, &KeyHook, 0,
                                           platform::CurrentThreadId());
  }
}

void CResearchAreaView::CCompositeWndAdapter::Detach() {
  const auto found = std::find(Adapters().begin(), Adapters().end(), this);
  if (found == Adapters().end()) return;
  Adapters().erase(found);
  m_composite = platform::kNoWindow;
  if (Adapters().empty() && g_keyHook != platform::HookHandle{}) {
    platform::UnhookWindowsHookEx(g_keyHook);
    g_keyHook = platform::HookHandle{};
  }
}

bool CResearchAreaView::CCompositeWndAdapter::PreTranslateMessage(
    const platform::Message& message) {
  if (m_composite == platform::kNoWindow || !m_view->m_listening) return false;
  if (message.window != m_composite && !platform::IsChild(m_composite, message.window))
    return false;
  // The fields and browsers tell no one of a selection made with the keys
  // or the mouse: the commands look again once such input is done.
  if (message.message == platform::kWmKeyUp || message.message == platform::kWmLButtonUp) {
    m_view->UpdateActionStates();
    return false;
  }
  if (message.message == platform::kWmChar || message.message == platform::kWmSysChar ||
      message.message == platform::kWmSysKeyDown) {
    return StepByKey(message);
  }
  if (message.message != platform::kWmKeyDown ||
      message.wParam != static_cast<platform::WParam>(sgctls::controls::kVkBack)) {
    return false;
  }
  // Backspace edits the search bar's and the find bar's text; elsewhere it
  // goes up a level.
  const platform::WindowHandle focus = platform::GetFocus();
  const auto inside = [&](platform::WindowHandle window) {
    return window != platform::kNoWindow && (focus == window || platform::IsChild(window, focus));
  };
  if (inside(m_view->m_searchBar.GetHandle()) || inside(m_view->m_reBar.GetHandle()) ||
      m_view->m_publicationList.IsFindBarVisible()) {
    return false;
  }
  // Only the lists and the all-publications browser go up by this key.
  const int32_t group = m_view->m_currentGroup;
  if ((group != 0 && group != kAllPublications) || !m_view->CanGoToTopLevel()) return false;
  m_view->GoUpOneLevel();
  return true;
}

bool CResearchAreaView::CCompositeWndAdapter::StepByKey(const platform::Message& message) {
  // Where text is typed the keys are characters like any other.
  const platform::WindowHandle focus = platform::GetFocus();
  const auto inside = [&](platform::WindowHandle window) {
    return window != platform::kNoWindow && (focus == window || platform::IsChild(window, focus));
  };
  if (inside(m_view->m_searchBar.GetHandle()) || inside(m_view->m_reBar.GetHandle()) ||
      m_view->m_publicationList.IsFindBarVisible() || !m_view->m_hasCurrentItem) {
    return false;
  }
  const bool keyDown = message.message == platform::kWmSysKeyDown;
  const char16_t typed = keyDown
                             ? platform::MapVirtualKeyToChar(static_cast<uint32_t>(message.wParam))
                             : static_cast<char16_t>(message.wParam);
  const auto matches = [typed](const char16_t(&keys)[2]) {
    return typed != u'\0' && (typed == keys[0] || typed == keys[1]);
  };
  const bool next = matches(m_next);
  if (!next && !matches(m_previous)) return false;
  // With Alt down a key steps by documents.
  if (keyDown) {
    m_view->GoToNextOrPreviousDocument(next);
  } else {
    m_view->GoToNextOrPreviousItem(next);
  }
  return true;
}

// --- listeners: user-interface font, parts, shell -----------------------------

std::shared_ptr<const platform::Font> CResearchAreaView::CreateUIFont() {
  return CApplicationDisplaySettings::CreateUIFont();
}

void CResearchAreaView::ApplyUIFont() {
  if (!m_listening) return;
  std::shared_ptr<const platform::Font> font = CreateUIFont();
  if (font == nullptr) return;
  m_uiFont = std::move(font);
  m_searchBar.SetUIFont(m_uiFont);
  m_resultTabs.SetUIFont(m_uiFont);
  m_publicationList.GetListCtrl().SetFont(m_uiFont, true);
  m_searchList.GetListCtrl().SetFont(m_uiFont, true);
  m_mostOccurrenceList.SetControlFont(m_uiFont, true);
  if (m_sized) LayoutChildren();
}

void CResearchAreaView::PartActivated(appframework::IWorkbenchPart* part) {
  if (part != static_cast<appframework::IWorkbenchPart*>(this) || !m_listening) return;
  UpdateStatusLine();
  UpdateActionStates();
  if (m_setFocus) {
    m_setFocus = false;
  } else if (IsReadingAutomatically()) {
    DescribeFocusItem();
  }
}

void CResearchAreaView::PartDeactivated(appframework::IWorkbenchPart* part) {
  if (part != static_cast<appframework::IWorkbenchPart*>(this) || !m_listening) return;
  StopAllReading(false);
}

void CResearchAreaView::ShellDeactivated(appframework::CShell&) {
  if (m_listening) StopAllReading(false);
}

void CResearchAreaView::ListenToShell() {
  // The first shell up the composite's ancestors: the frame window.
  for (platform::WindowHandle window = CompositeWindow(); window != platform::kNoWindow;
       window = platform::GetParent(window)) {
    if (auto* shell =
            dynamic_cast<appframework::CShell*>(sgctls::controls::CControl::FromHandle(window));
        shell != nullptr) {
      shell->SetShellListener(this);
      m_shellWindow = window;
      return;
    }
  }
}

void CResearchAreaView::StopListeningToShell() {
  // Through the window, not a kept pointer: a frame destroyed first is no
  // longer found.
  const platform::WindowHandle window = m_shellWindow;
  m_shellWindow = platform::kNoWindow;
  if (window == platform::kNoWindow || !platform::IsWindow(window)) return;
  auto* shell = dynamic_cast<appframework::CShell*>(sgctls::controls::CControl::FromHandle(window));
  if (shell != nullptr &&
      shell->GetShellListener() == static_cast<appframework::IShellListener*>(this)) {
    shell->RemoveShellListener(this);
  }
}
