/*
 * Shows one multimedia item, a document file or a web address in a workbench editor, with tool
 * bar, context menu, status text and synchronization. Init chooses between item and address and
 * refuses other input; CreatePartControl then builds the viewer, the actions and the tool bar,
 * loads the content and attaches the editor to the parent composite, and Dispose detaches it
 * again. Messages that reach the parent find their editor through a number kept in a map. Item
 * headers are read afresh by ReadItem where they are needed, and a failed read while loading sets
 * m_restricted, which switches the item's commands off. Text size travels through the preferences,
 * whose change notice updates viewer and check marks.
 */
#include "researchbrowserplugin/editors/researchhtmlbrowsereditor.h"

#include <algorithm>
#include <array>
#include <map>

#include "appframework/actions/actionfactory.h"
#include "appframework/actions/groupmarker.h"
#include "appframework/actions/separator.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/parts/partinitexception.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/widgets/componentorientation.h"
#include "appframework/widgets/locale.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/workbenchpage.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "platform/files/filesystem.h"
#include "platform/system/utf.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "platform/windows/winevent.h"
#include "researchbrowserplugin/editors/dailytexthome.h"
#include "researchbrowserplugin/editors/editortoolbar.h"
#include "researchbrowserplugin/editors/menuentry.h"
#include "researchbrowserplugin/editors/viewereditorframe.h"
#include "researchbrowserplugin/navigationlocations.h"
#include "researchbrowserplugin/pdfopenaddress.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"
#include "sgctls/controls/popupmenu.h"
#include "sggui/igraphics.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/filesystem.h"
#include "ure/collections/ilibrary.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ureappframework/browser/rangeselection.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/synchronization/synchronizationevent.h"
#include "ureformats/multimedia/multimediadata.h"

namespace researchbrowserplugin {

namespace {

// Goes into the exceptions thrown here together with __LINE__, so that a report names the place.
constexpr char16_t kSourceFile[] = u"researchhtmlbrowsereditor";
// The preference key PreferenceChange listens for; changes to other keys leave the editor as it
// is.
constexpr char16_t kRelativeTextSize[] = u"RelativeTextSize";
constexpr uint32_t kNavigationFlags = 4;
constexpr int32_t kVkBack = 0x08;
constexpr uint32_t kWsExClientEdge = 0x00000200;
constexpr uint32_t kWsGroup = 0x00020000;
constexpr uint32_t kWsTabStop = 0x00010000;
// The position in this list is the text-size number: SetGlobalActionHandlers registers
// m_textSizeActions[1] under the id at position 1, LargerTextSizeAction. Reordering the ids
// without the numbers would make a menu entry set another size than it names.
constexpr const char16_t* kTextSizeIds[CResearchHTMLBrowserEditor::kTextSizeCount] = {
    u"LargestTextSizeAction", u"LargerTextSizeAction", u"MediumTextSizeAction",
    u"SmallerTextSizeAction", u"SmallestTextSizeAction"};

constexpr char16_t kToolBarResource[] = u"sg_ui_researchBrowserPlugin_htmlViewerToolbar";
constexpr char16_t kToolBarImages[] = u"sg_ui_researchBrowserPlugin_htmlViewerToolbar24";

// The editors behind the hook data of their parents.
std::map<uint32_t, CResearchHTMLBrowserEditor*>& HookedEditors() {
  // Built at the first call, so it does not depend on the order in which static objects of the
  // program are set up. The pointers are not owned; Dispose takes an editor's entry out before the
  // editor goes.
  static std::map<uint32_t, CResearchHTMLBrowserEditor*> editors;
  return editors;
}
// Starts at 1 because 0 in m_hookContext means that no hook is set. The first editor gets 1, the
// second 2, and closing the first does not give its 1 to the next one, so a late message with an
// old number cannot land in a newer editor.
uint32_t g_nextHookContext = 1;

// The id under which the window's factory of the id knows it; the id itself
// without such a factory.
std::u16string GlobalId(const char16_t* id) {
  const appframework::CActionFactory* factory = appframework::CActionFactory::Find(id);
  return factory != nullptr ? factory->GetId() : std::u16string(id);
}

}  // namespace

// --- commands ---

class CResearchHTMLBrowserEditor::CCopyAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  // Worked out at each call from the editor and its viewer, so the several copies of this command
  // in tool bar, menu and global handlers agree without anyone updating them.
  bool IsEnabled() const override {
    return !m_editor->IsRestricted() && m_editor->GetViewer().IsCopyEnabled();
  }
  void Run() override { m_editor->Copy(); }
};

class CResearchHTMLBrowserEditor::CSelectAllAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  bool IsEnabled() const override {
    return !m_editor->IsRestricted() && m_editor->GetViewer().IsSelectAllEnabled();
  }
  void Run() override { m_editor->SelectAll(); }
};

// Printing with the prompt: the context menu and the global print handler use this one, while the
// tool bar uses CPrintDirectAction, which prints without asking.
class CResearchHTMLBrowserEditor::CPrintAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  bool IsEnabled() const override { return !m_editor->IsRestricted(); }
  void Run() override { m_editor->Print(true); }
};

class CResearchHTMLBrowserEditor::CPrintDirectAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  bool IsEnabled() const override { return !m_editor->IsRestricted(); }
  void Run() override { m_editor->Print(false); }
};

// Has no IsEnabled of its own: UpdateActions sets its state through SetEnabled. The false it
// passes marks the event as asked for by the user, in contrast to the automatic one
// CreatePartControl sends.
class CResearchHTMLBrowserEditor::CSynchronizeAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override { m_editor->Synchronize(false); }
};

// Links are not followed from this editor.
class CResearchHTMLBrowserEditor::COpenLinkAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  bool IsEnabled() const override { return false; }
};

class CResearchHTMLBrowserEditor::CHomeAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override { m_editor->Home(); }
};

void CResearchHTMLBrowserEditor::CTextSizeAction::Run() {
  // Writes the preference and touches neither the viewer nor the check marks. Both follow in
  // PreferenceChange, so an editor that listens picks up the new size the same way whether the
  // choice was made in it or elsewhere.
  CResearchBrowserPluginPreferencesUtil::GetInstance().SetRelativeTextSize(m_size);
}

// Backspace goes back in the history and Shift+Backspace forward. The key counts as handled even
// where the action is null or disabled, so at the end of the history it does not fall through to
// other handling.
bool CResearchHTMLBrowserEditor::CPartSpecificHTMLViewer::OnKeyDown(int32_t key) {
  if (key != kVkBack) return false;
  // The high bit of the key state tells that the key is down; the low bit is only its toggle state
  // and must not count.
  const bool shift = (platform::GetKeyState(platform::kVkShift) & 0x8000) != 0;
  const sgutil::TMngPointer<appframework::IAction> action =
      shift ? m_editor.m_forwardAction : m_editor.m_backAction;
  if (action != nullptr && action->IsEnabled()) action->Run();
  return true;
}

platform::LResult CResearchHTMLBrowserEditor::CPartSpecificHTMLViewer::WindowProc(
    uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  // The cast compares the low 32 bits as a signed number: the client object's id is -4, which a
  // 64-bit lParam may carry as 0xFFFFFFFC without the sign. Requests for other objects of the
  // window go on to the base class.
  if (message == sgctls::accessibility::kWmGetObject &&
      static_cast<int32_t>(lParam) == platform::kObjIdClient) {
    // The viewer keeps the object for as long as it lives.
    return reinterpret_cast<platform::LResult>(
        static_cast<sgctls::accessibility::IAccessibleObject*>(&m_accessible));
  }
  if (message == platform::kWmContextMenu) {
    // The two halves are read as signed 16-bit numbers. A click at x = -200 arrives as 0xFF38 and
    // becomes -200 again, and the keyboard's 0xFFFFFFFF becomes (-1, -1), the value
    // ShowContextMenu tests for.
    const auto packed = static_cast<uint32_t>(lParam);
    const platform::Point at{static_cast<int16_t>(packed & 0xFFFF),
                             static_cast<int16_t>(packed >> 16)};
    m_editor.ShowContextMenu(at);
    // The viewer's own menu, if any, never shows.
    return 0;
  }
  return CResearchHTMLViewer::WindowProc(message, wParam, lParam);
}

std::shared_ptr<sgctls::accessibility::IAccessibleObject>
CResearchHTMLBrowserEditor::CPartSpecificHTMLViewer::CAccessibleObject::Standard() const {
  // Made anew for the viewer's present window handle at each request, so no object for an older
  // handle is kept. The getters below pass their question on to it and answer E_FAIL when none can
  // be made.
  return sgctls::accessibility::CreateStdAccessibleObject(m_viewer.GetHandle());
}

sgctls::accessibility::HRESULT
CResearchHTMLBrowserEditor::CPartSpecificHTMLViewer::CAccessibleObject::GetName(
    int32_t childId, std::u16string& name) {
  // Cleared before anything can fail, so a caller that overlooks the result code does not read a
  // name left over from an earlier call. The other getters reset their output for the same reason.
  name.clear();
  const auto standard = Standard();
  return standard != nullptr ? standard->GetName(childId, name) : sgctls::accessibility::E_FAIL;
}

sgctls::accessibility::HRESULT
CResearchHTMLBrowserEditor::CPartSpecificHTMLViewer::CAccessibleObject::GetDescription(
    int32_t childId, std::u16string& description) {
  description.clear();
  const auto standard = Standard();
  return standard != nullptr ? standard->GetDescription(childId, description)
                             : sgctls::accessibility::E_FAIL;
}

sgctls::accessibility::HRESULT
CResearchHTMLBrowserEditor::CPartSpecificHTMLViewer::CAccessibleObject::GetRole(int32_t childId,
                                                                                int32_t& role) {
  role = 0;
  const auto standard = Standard();
  return standard != nullptr ? standard->GetRole(childId, role) : sgctls::accessibility::E_FAIL;
}

sgctls::accessibility::HRESULT
CResearchHTMLBrowserEditor::CPartSpecificHTMLViewer::CAccessibleObject::GetState(int32_t childId,
                                                                                 uint32_t& state) {
  state = 0;
  const auto standard = Standard();
  return standard != nullptr ? standard->GetState(childId, state) : sgctls::accessibility::E_FAIL;
}

sgctls::accessibility::HRESULT
CResearchHTMLBrowserEditor::CPartSpecificHTMLViewer::CAccessibleObject::GetKeyboardShortcut(
    int32_t childId, std::u16string& shortcut) {
  shortcut.clear();
  const auto standard = Standard();
  return standard != nullptr ? standard->GetKeyboardShortcut(childId, shortcut)
                             : sgctls::accessibility::E_FAIL;
}

// --- life ---

CResearchHTMLBrowserEditor::CResearchHTMLBrowserEditor() : m_view(*this) {}

// Cleans up when the owner did not: a parent still held or a preference listener still registered
// means Dispose has not run since the control was made. Dispose clears both, so a disposed editor
// is not disposed a second time here. Without this the hook map and the preference node would keep
// pointers to a dead editor.
CResearchHTMLBrowserEditor::~CResearchHTMLBrowserEditor() {
  if (m_parent != nullptr || m_listening) Dispose();
}

// Sorts the input by asking it for adapters: a multimedia item first, then a URL. Site, input and
// title image are set only after the input has been accepted, so a refusal, which is a thrown
// CPartInitException, leaves the editor without them.
void CResearchHTMLBrowserEditor::Init(
    const sgutil::TMngPointer<appframework::IEditorSite>& site,
    const sgutil::TMngPointer<appframework::IEditorInput>& input) {
  const auto refuse = [] {
    throw appframework::CPartInitException(u"Invalid editor input for CResearchHTMLBrowserEditor",
                                           kSourceFile, __LINE__);
  };
  // The refusal throws, so the code below can use the input without another test.
  if (input == nullptr) refuse();
  if (auto* item = static_cast<ureappframework::CMultimediaEditorInput*>(
          input->GetAdapter(typeid(ureappframework::CMultimediaEditorInput)))) {
    // An item whose manager or data is gone cannot be shown: the editor is
    // refused rather than opened empty.
    m_provider = item->GetResearchObjectsProvider();
    const sgutil::TMngPointer<ure::IMultimediaManager> manager = item->FindManager();
    m_data = manager != nullptr && manager->HasData() ? manager->GetData()
                                                      : sgutil::TMngPointer<ure::IMultimediaData>();
    // The test for a negative number comes before the cast to unsigned: -1 would turn into
    // 4294967295. With 5 items the numbers 0 to 4 pass and 5 is refused.
    if (m_data == nullptr || item->GetItem() < 0 ||
        uint32_t(item->GetItem()) >= m_data->GetItemCount()) {
      // What was taken over from the input is let go before the throw, so a refused editor keeps
      // neither the provider nor the data alive.
      m_provider.Reset();
      m_data.Reset();
      refuse();
    }
    m_item = static_cast<uint32_t>(item->GetItem());
    // Selects a map record within the item; LoadContent takes -1 as no record. It is not checked
    // here because the number of records is known only once the item's tagged data has been read.
    m_mapIndex = item->GetSecondItem();
  } else if (auto* url = static_cast<ureappframework::CURLEditorInput*>(
                 input->GetAdapter(typeid(ureappframework::CURLEditorInput)))) {
    m_provider = url->GetResearchObjectsProvider();
    m_url = url->GetUrl();
    m_urlTitle = url->GetName();
    // A URL input with an empty address would leave the editor in item
    // mode without an item.
    if (m_url.empty()) refuse();
  } else {
    refuse();
  }
  SetSite(site);
  SetInput(input);
  if (const sgutil::TMngPointer<appframework::CImageDescriptor> image = input->GetImageDescriptor();
      image != nullptr) {
    if (const sgutil::TMngPointer<appframework::CImage> title = image->CreateImage();
        title != nullptr) {
      SetTitleImage(title);
    }
  }
}

// Builds the window side in a fixed order. The actions come before the tool bar, which lists them;
// the content is loaded before the text size and the action states are set, as loading may set
// m_restricted; and the first layout waits until m_size has been read from the parent.
void CResearchHTMLBrowserEditor::CreatePartControl(
    appframework::ext::win32::CWin32Composite* parent) {
  if (parent == nullptr ||
      !m_view.Create(platform::kWsChild | platform::kWsVisible | kWsGroup | kWsTabStop,
                     parent->GetHWND(), 0)) {
    throw sgutil::CException(kSourceFile, __LINE__);
  }
  // Taken only after the viewer window exists, so a failed creation throws with m_parent still
  // null and leaves the destructor nothing to undo on the composite.
  m_parent = parent;
  // Adds the sunken edge to the extended style bits already there; writing the edge alone would
  // drop the others.
  platform::SetWindowLongPtr(
      m_view.GetHandle(), platform::kGwlExStyle,
      platform::GetWindowLongPtr(m_view.GetHandle(), platform::kGwlExStyle) | kWsExClientEdge);
  CreateActions();
  m_hasToolBar = CResearchBrowserPluginPreferencesUtil::GetInstance().IsToolbarVisible();
  if (m_hasToolBar) CreateToolBar();
  LoadContent();
  SetPartName(GetEditorInput() != nullptr ? GetEditorInput()->GetName() : std::u16string());
  // The editor follows the parent's size, paints its strips and routes the
  // tool bar's messages that reach the parent.
  SetControl(parent);
  parent->AddPaintListener(this);
  // The hook is a plain function and gets back just this number. The map entry is made before the
  // hook is set, so that the first message through it already finds the editor.
  m_hookContext = g_nextHookContext++;
  HookedEditors()[m_hookContext] = this;
  parent->SetHookData(m_hookContext);
  parent->SetMessageHook(&CResearchHTMLBrowserEditor::HandleCompositeMessage);
  // The parent may have had its size long before this editor became its control, so the size is
  // read once here; later changes come through Size.
  platform::Rect client{};
  platform::GetClientRect(parent->GetHWND(), client);
  m_size = sggui::CSize(client.right - client.left, client.bottom - client.top);
  LayOut();
  // An automatic synchronization for the newly opened item, held back while the manager is
  // suspended. Synchronize itself does not ask the manager, so the user's command is not held back
  // by it.
  if (!ureappframework::CSynchronizationManager::GetInstance().IsSuspended()) Synchronize(true);
  UpdateStatusLine();
  // m_listening records that the listener was really added: without a node there is nothing for
  // Dispose to remove.
  if (auto* node = appframework::CInstanceScope().GetNode(kPluginId); node != nullptr) {
    node->AddPreferenceChangeListener(this);
    m_listening = true;
  }
  if (!m_restricted || IsUrlMode())
    m_view.SetTextSize(CResearchBrowserPluginPreferencesUtil::GetInstance().GetRelativeTextSize());
  if (GetSite() != nullptr) {
    // Just the internal page class offers the navigation history, so another kind of page is
    // passed over. The part name has been set by now, which CreateNavigationLocation puts into the
    // location.
    if (auto* page = dynamic_cast<appframework::internal::CWorkbenchPage*>(GetSite()->GetPage());
        page != nullptr) {
      page->GetNavigationHistory().MarkLocation(this);
    }
  }
  // Comes last because it needs the actions, the tool bar manager and the outcome of LoadContent
  // in m_restricted.
  UpdateActions();
}

// Back and forward come from the window's action factories and stay null without a window or
// factory, so their users have to test them. The remaining actions belong to the editor and are
// made in any case. Copy, select all and print are not kept here but made on demand by the Make
// functions.
void CResearchHTMLBrowserEditor::CreateActions() {
  appframework::IWorkbenchWindow* window =
      GetSite() != nullptr ? GetSite()->GetWorkbenchWindow() : nullptr;
  if (window != nullptr) {
    if (auto* forward = appframework::CActionFactory::Find(u"forwardHistory"); forward != nullptr) {
      m_forwardAction = forward->Create(window);
    }
    if (auto* back = appframework::CActionFactory::Find(u"backwardHistory"); back != nullptr) {
      m_backAction = back->Create(window);
    }
  }
  m_homeAction.Reset(new CHomeAction(this));
  for (int32_t size = 0; size < kTextSizeCount; ++size)
    m_textSizeActions[size].Reset(new CTextSizeAction(size));
  m_synchronizeAction.Reset(new CSynchronizeAction(this));
  m_openLinkAction.Reset(new COpenLinkAction(this));
}

// Expects CreateActions to have run, since the list takes the action pointers as they are at this
// moment. A back or forward action that is null here goes in like the empty entries. The order of
// the entries is the order of the buttons, so adding a button means adding an entry at the same
// position.
void CResearchHTMLBrowserEditor::CreateToolBar() {
  SEditorToolBar bars = CreateEditorToolBar(
      m_parent->GetHWND(), SEditorToolBarSettings{kToolBarResource, kToolBarImages}, nullptr,
      kSourceFile, __LINE__);
  m_reBar = std::move(bars.reBar);
  m_toolBar = std::move(bars.toolBar);
  // One item per button; the text-size button's is a separator, so that it
  // runs no action through the manager.
  const sgutil::TMngPointer<appframework::IAction> items[] = {m_backAction,
                                                              m_forwardAction,
                                                              m_homeAction,
                                                              {},
                                                              MakeCopyAction(),
                                                              {},
                                                              MakePrintDirectAction(),
                                                              {},
                                                              {},
                                                              {},
                                                              m_synchronizeAction};
  // The manager works on a plain pointer to the tool bar that m_toolBar owns, which is why Dispose
  // ends the manager before it releases the bar.
  m_toolBarManager = MakeEditorToolBarManager(m_toolBar.get(), items);
}

void CResearchHTMLBrowserEditor::Home() {
  const sgutil::TMngPointer<appframework::IWorkbenchPartSite> site = GetSite();
  OpenTodaysDailyText(site.Get(), m_provider);
}

// Reads the header of m_item at each call and keeps no copy, so data that goes bad while the
// editor is open is noticed by the next caller. No data, as with a URL input, and a header that
// throws both give nullopt; a half-filled item is not handed out. Callers therefore test the
// result even though Init accepted the item.
std::optional<CResearchHTMLBrowserEditor::SItem> CResearchHTMLBrowserEditor::ReadItem() {
  if (m_data == nullptr) return std::nullopt;
  SItem item;
  uint8_t flag = 0;
  uint8_t secondFlag = 0;
  try {
    m_data->GetItemHeader(m_item, item.kind, flag, item.format, secondFlag, item.title,
                          item.caption, item.synchronizationId);
  } catch (const sgutil::CException&) {
    // Damaged data: the item shows nothing and offers nothing.
    return std::nullopt;
  }
  return item;
}

// Takes one of three ways: a URL is navigated to directly, items of kinds 2 and 3 are files opened
// through an address, and items of other kinds are drawn by the viewer from the data. An
// unreadable header sets m_restricted; a location that cannot be read or a missing file just
// leaves the viewer without content.
void CResearchHTMLBrowserEditor::LoadContent() {
  if (IsUrlMode()) {
    m_shownAddress = m_url;
    m_view.Navigate(m_url, m_urlTitle, m_url, kNavigationFlags);
    return;
  }
  const std::optional<SItem> item = ReadItem();
  if (!item) {
    // Refused at Init already; the data went bad since.
    m_restricted = true;
    return;
  }
  if (item->kind != 2 && item->kind != 3) {
    m_view.ShowMultimediaItem(m_data.Get(), m_item);
    return;
  }
  std::u16string reference;
  try {
    // The data keeps the location as FENK text.
    reference = fenk::FENKToWString(m_data->GetItemLocation(m_item), 0xFFFF, 0);
  } catch (const sgutil::CException&) {
    return;
  }
  const std::optional<std::u16string> path = FilePathOfReference(reference);
  if (!path || !sgutil::FileExists(*path)) return;
  std::optional<SPdfMapRecord> record;
  // Just kind 3 with a chosen record looks into the tagged data. If any of this fails, record
  // stays empty and the file is opened without it.
  if (item->kind == 3 && m_mapIndex != -1) {
    std::vector<char> block;
    try {
      // The first resize makes room for the announced size, the second cuts the block to what was
      // really read. With 100 bytes announced and 80 read, the block ends at 80, so the parser
      // does not take the 20 zero bytes behind them for data.
      block.resize(m_data->GetItemTaggedDataSize(m_item));
      block.resize(
          m_data->ReadItemTaggedData(m_item, 0, static_cast<uint32_t>(block.size()), block.data()));
    } catch (const sgutil::CException&) {
      block.clear();
    }
    const std::vector<SPdfMapRecord> records =
        ReadPdfMapRecords(block.data(), static_cast<uint32_t>(block.size()));
    // The lower bound guards the cast: -1 is excluded above, but another negative number would
    // become a huge index. With 3 records, 2 is the last number accepted, and 3 opens the file
    // without a record.
    if (m_mapIndex >= 0 && static_cast<size_t>(m_mapIndex) < records.size())
      record = records[m_mapIndex];
  }
  // The viewer opens the address's path as it stands: the native one.
  m_shownAddress = PdfOpenAddress(
      platform::FromUtf8(platform::ResolvePath(*path)),
      CResearchBrowserPluginPreferencesUtil::GetInstance().IsShowPDFToolbar(), record);
  m_view.Navigate(m_shownAddress, item->title, item->caption, kNavigationFlags);
}

// The status line is shared with other editors, so it is refilled whenever this one gets the
// focus, even if its own content has not changed.
void CResearchHTMLBrowserEditor::SetFocus() {
  UpdateStatusLine();
  if (m_view.GetHandle() != platform::kNoWindow) platform::SetFocus(m_view.GetHandle());
}

// Takes down what CreatePartControl set up. The members are tested and then cleared, so a call
// after a failed or partial creation, or a second call, skips what is not there. The hook goes
// first, so that messages caused by the teardown no longer reach the editor.
void CResearchHTMLBrowserEditor::Dispose() {
  // The composite belongs to the workbench and outlives the editor: every
  // listener put on it goes, so that later sizes and paints reach nobody.
  if (m_hookContext != 0) {
    HookedEditors().erase(m_hookContext);
    // The hook is taken off only while the composite still carries this editor's number; a hook
    // set by someone else in the meantime stays.
    if (m_parent != nullptr && m_parent->GetHookData() == m_hookContext) {
      m_parent->SetMessageHook(nullptr);
      m_parent->SetHookData(0);
    }
    m_hookContext = 0;
  }
  if (m_parent != nullptr) {
    m_parent->RemovePaintListener(this);
    SetControl(nullptr);
    m_parent = nullptr;
  }
  if (m_toolBarManager != nullptr) {
    m_toolBarManager->Dispose();
    m_toolBarManager.Reset();
  }
  m_reBar.reset();
  m_toolBar.reset();
  if (m_listening) {
    if (auto* node = appframework::CInstanceScope().GetNode(kPluginId); node != nullptr) {
      node->RemovePreferenceChangeListener(this);
    }
    m_listening = false;
  }
  if (m_view.GetHandle() != platform::kNoWindow) platform::DestroyWindow(m_view.GetHandle());
  CMFCAbstractEditorPart::Dispose();
}

// The result is a void pointer that the caller casts back to the type it asked for. The cast to
// the interface has to happen here, because with several base classes the interface may lie at
// another address than the editor itself.
void* CResearchHTMLBrowserEditor::GetAdapter(const std::type_info& type) {
  if (type == typeid(CResearchHTMLBrowserEditor)) return this;
  if (type == typeid(ureappframework::IResearchSynchronizationSource)) {
    return static_cast<ureappframework::IResearchSynchronizationSource*>(this);
  }
  return CMFCAbstractEditorPart::GetAdapter(type);
}

sgutil::TMngPointer<appframework::INavigationLocation>
CResearchHTMLBrowserEditor::CreateEmptyNavigationLocation() {
  return CreateNavigationLocation();
}

sgutil::TMngPointer<appframework::INavigationLocation>
CResearchHTMLBrowserEditor::CreateNavigationLocation() {
  return sgutil::TMngPointer<appframework::INavigationLocation>(
      new CHTMLBrowserNavigationLocation(this, MenuSafeText(GetPartName())));
}

// --- layout ---

void CResearchHTMLBrowserEditor::Size(const sggui::CSize& size) {
  m_size = size;
  LayOut();
}

// Puts the tool bar strip at the top and the viewer below it, with kMargin left free above and
// below the viewer. The clamps keep the sizes at 0 or more: with a width of 5 and m_reBarLeft at
// 10 the bar gets width 0, not -5. Runs from Size and once from CreatePartControl.
void CResearchHTMLBrowserEditor::LayOut() {
  if (m_view.GetHandle() == platform::kNoWindow) return;
  // A squeezed pane never gives a window a negative size.
  const int32_t width = std::max(m_size.cx, 0);
  int32_t top = 0;
  if (m_hasToolBar && m_reBar != nullptr) {
    platform::MoveWindow(m_reBar->GetHandle(), m_reBarLeft, 0, std::max(width - m_reBarLeft, 0),
                         kEditorToolBarStripHeight, true);
    platform::InvalidateRect(m_toolBar->GetHandle(), nullptr, true);
    top = kEditorToolBarStripHeight;
  }
  const int32_t height = std::max(m_size.cy - 2 * kMargin - top, 0);
  platform::MoveWindow(m_view.GetHandle(), 0, top + kMargin, width, height, true);
}

// Paints what the child windows leave uncovered. With a tool bar the whole area is filled and a
// shadow line drawn at the left of the strip; without one, the two margin strips LayOut leaves
// above and below the viewer are enough.
void CResearchHTMLBrowserEditor::Paint(sggui::IGraphics& graphics) {
  const sggui::CColor face = SystemColour(platform::kColorBtnFace);
  if (m_hasToolBar) {
    graphics.FillSolidRectangle(sggui::CRect(0, 0, m_size.cx, m_size.cy), face);
    const sggui::CPen pen(platform::kPsSolid, SystemColour(platform::kColorBtnShadow), 1);
    graphics.SetPen(pen);
    graphics.DrawLine(0, 0, 0, kEditorToolBarStripHeight - 1);
    // Moves the bar to the right of the shadow line, which it would otherwise cover; LayOut uses
    // the value at its next run.
    m_reBarLeft = pen.GetWidth();
    if (m_toolBar != nullptr) platform::InvalidateRect(m_toolBar->GetHandle(), nullptr, true);
    return;
  }
  graphics.FillSolidRectangle(sggui::CRect(0, 0, m_size.cx, kMargin), face);
  graphics.FillSolidRectangle(sggui::CRect(0, m_size.cy - kMargin, m_size.cx, kMargin), face);
}

// --- the tool bar's messages and the menus ---

bool CResearchHTMLBrowserEditor::HandleCompositeMessage(uint32_t hookData,
                                                        platform::WindowHandle window,
                                                        uint32_t message, platform::WParam wParam,
                                                        platform::LParam lParam,
                                                        platform::LResult* result) {
  // A number no longer in the map belongs to a disposed editor. False leaves the message to the
  // composite's own handling, while true goes with an answer stored in result.
  const auto found = HookedEditors().find(hookData);
  if (found == HookedEditors().end()) return false;
  CResearchHTMLBrowserEditor& editor = *found->second;
  const platform::WindowHandle frame =
      editor.m_parent != nullptr ? editor.m_parent->GetShell() : window;
  // Menu messages are answered by the frame, which owns the menus. Where the frame is this same
  // window, nothing is sent: the message would come straight back into this hook and go round
  // without end.
  if (IsFrameMenuMessage(message)) {
    *result = frame != window ? platform::SendMessage(frame, message, wParam, lParam) : 0;
    return true;
  }
  // The arrows of the back and forward buttons open lists the frame provides, so the notice is
  // passed up; the text-size button's menu is built here. Drop-downs of other buttons are left
  // unhandled.
  if (const sgctls::NmToolBar* notice = ToolBarDropDown(message, lParam); notice != nullptr) {
    if (notice->command == kBackButton || notice->command == kForwardButton) {
      *result = frame != window ? platform::SendMessage(frame, message, wParam, lParam) : 0;
      return true;
    }
    if (notice->command == kTextSizeButton) {
      editor.ShowTextSizeMenu(notice->button);
      *result = 0;
      return true;
    }
    return false;
  }
  if (message == platform::kWmCommand && editor.m_hasToolBar) {
    return RunToolBarCommand(editor.m_toolBar.get(), editor.m_toolBarManager.Get(), wParam, result);
  }
  return false;
}

void CResearchHTMLBrowserEditor::ShowTextSizeMenu(const platform::Rect& button) {
  if (m_toolBar == nullptr || m_parent == nullptr) return;
  // The button's left bottom corner in the parent's coordinates; a
  // right-to-left locale mirrors it and aligns the menu's right edge there.
  platform::Point corner{button.left, button.bottom};
  // The corner goes through screen coordinates because the tool bar and the parent have different
  // origins. It has to be in the parent's coordinates for the mirroring below, which measures from
  // the parent's width.
  platform::ClientToScreen(m_toolBar->GetHandle(), corner);
  platform::ScreenToClient(m_parent->GetHWND(), corner);
  uint32_t flags = 0;
  const sgutil::TMngPointer<appframework::ext::CComponentOrientation> orientation =
      appframework::ext::CComponentOrientation::GetOrientation(
          appframework::ext::CLocale::GetDefault());
  if (orientation != nullptr && !orientation->IsLeftToRight()) {
    platform::Rect client{};
    platform::GetClientRect(m_parent->GetHWND(), client);
    // With a parent 800 wide and the corner at 120, the mirrored corner lies at 680, and the menu
    // extends to the left from there.
    corner.x = client.right - client.left - corner.x;
    flags |= sgctls::controls::kTpmRightAlign;
  }
  platform::ClientToScreen(m_parent->GetHWND(), corner);
  std::array<appframework::IAction*, kTextSizeCount> sizes{};
  // Plain pointers are enough: m_textSizeActions keeps the actions alive while the menu is
  // tracked.
  for (int32_t size = 0; size < kTextSizeCount; ++size) sizes[size] = m_textSizeActions[size].Get();
  // The frame owns the menu, as it owns the context menu.
  const platform::WindowHandle owner =
      m_parent->GetShell() != platform::kNoWindow ? m_parent->GetShell() : m_parent->GetHWND();
  // When no size was picked, the keyboard goes back to the viewer instead of staying with the tool
  // bar.
  if (!TrackTextSizeMenu(sizes, corner, flags, owner) &&
      m_view.GetHandle() != platform::kNoWindow) {
    platform::SetFocus(m_view.GetHandle());
  }
}

void CResearchHTMLBrowserEditor::ShowContextMenu(platform::Point screen) {
  const sgutil::TMngPointer<appframework::IWorkbenchPartSite> site = GetSite();
  appframework::IWorkbenchWindow* workbenchWindow =
      site != nullptr ? site->GetWorkbenchWindow() : nullptr;
  appframework::ext::win32::CWin32Shell* shell =
      workbenchWindow != nullptr ? workbenchWindow->GetShell() : nullptr;
  // Kept in a local variable because the chosen command may close the editor before
  // TrackContextMenu returns; the steps after the menu use this copy and not m_view.
  const platform::WindowHandle view = m_view.GetHandle();
  if (shell == nullptr || view == platform::kNoWindow) return;
  // Only (-1, -1) is the keyboard's request: a click on a screen left of
  // and above the primary one has negative coordinates too.
  if (screen.x == -1 && screen.y == -1) {
    platform::Rect client{};
    platform::GetClientRect(view, client);
    // The middle of the viewer: a client area of 600 by 400 gives (300, 200), which is then turned
    // into screen coordinates like those of a mouse click.
    screen = {(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    platform::ClientToScreen(view, screen);
  }
  // The commands live while the menu shows; the menu is not put in the
  // site's registry, which keeps managers until the site goes.
  const sgutil::TMngPointer<appframework::IAction> copy = MakeCopyAction();
  const sgutil::TMngPointer<appframework::IAction> selectAll = MakeSelectAllAction();
  const sgutil::TMngPointer<appframework::IAction> print = MakePrintAction();
  const sgutil::TMngPointer<appframework::CMenuManager> menu(
      new appframework::CMenuManager(u"", u"sg.ui.researchBrowserPlugin.htmlViewerContextMenu"));
  // The command is handed over as a plain pointer. The owning variables are declared before the
  // menu, so the menu is destroyed first and its entries do not outlive their commands.
  const auto entry = [&menu](const char16_t* text, const char16_t* id,
                             appframework::IAction* command) {
    menu->Add(sgutil::TMngPointer<appframework::IAction>(new CMenuEntry(text, id, command)));
  };
  entry(u"&Kopieren\tStrg+C", u"57634", copy.Get());
  entry(u"&Alles ausw\u00E4hlen\tStrg+A", u"57642", selectAll.Get());
  menu->Add(appframework::ContributionItemPtr(new appframework::CSeparator()));
  entry(u"&Drucken...\tStrg+P", u"57607", print.Get());
  menu->Add(appframework::ContributionItemPtr(new appframework::CSeparator()));
  entry(u"S&ynchronisieren\tStrg+Alt+S", u"32796", m_synchronizeAction.Get());
  menu->Add(appframework::ContributionItemPtr(new appframework::CGroupMarker(u"additions")));
  // The shell runs the chosen entry's command.
  const sgutil::TMngPointer<appframework::IAction> chosen =
      shell->TrackContextMenu(menu, shell->GetHandle(), screen, 0);
  // The viewer window may be gone after the command, so it is tested before it is touched. The
  // focus returns to it only when nothing was chosen; a chosen command may have moved the focus on
  // purpose, for instance to a window it opened.
  if (platform::IsWindow(view)) {
    platform::InvalidateRect(view, nullptr, true);
    if (chosen == nullptr) platform::SetFocus(view);
  }
}

// --- commands ---

void CResearchHTMLBrowserEditor::Copy() {
  if (m_restricted || !m_view.IsCopyEnabled()) return;
}

void CResearchHTMLBrowserEditor::SelectAll() {
  if (m_restricted || !m_view.IsSelectAllEnabled()) return;
}

// With prompt the viewer asks before printing, without it the job goes out directly. The
// restriction is tested again here, since a caller can reach this method without asking the
// action's IsEnabled.
void CResearchHTMLBrowserEditor::Print(bool prompt) {
  if (m_restricted) return;
  if (prompt) {
    m_view.Print();
  } else {
    m_view.PrintWithoutPrompt();
  }
}

void CResearchHTMLBrowserEditor::SetPrinterChooser(
    ureappframework::CResearchHTMLViewer::PrinterChooser chooser) {
  m_view.SetPrinterChooser(std::move(chooser));
}

// Null for a number outside 0 to kTextSizeCount - 1, and also before CreateActions has filled the
// list.
appframework::CAction* CResearchHTMLBrowserEditor::GetTextSizeAction(int32_t size) const {
  return size >= 0 && size < kTextSizeCount ? m_textSizeActions[size].Get() : nullptr;
}

// A new object at each call, as for the other Make functions. These commands hold no state beyond
// the editor they act on, so tool bar, menu and action bars can each have their own.
sgutil::TMngPointer<appframework::IAction> CResearchHTMLBrowserEditor::MakeCopyAction() {
  return sgutil::TMngPointer<appframework::IAction>(new CCopyAction(this));
}
sgutil::TMngPointer<appframework::IAction> CResearchHTMLBrowserEditor::MakeSelectAllAction() {
  return sgutil::TMngPointer<appframework::IAction>(new CSelectAllAction(this));
}
sgutil::TMngPointer<appframework::IAction> CResearchHTMLBrowserEditor::MakePrintAction() {
  return sgutil::TMngPointer<appframework::IAction>(new CPrintAction(this));
}
sgutil::TMngPointer<appframework::IAction> CResearchHTMLBrowserEditor::MakePrintDirectAction() {
  return sgutil::TMngPointer<appframework::IAction>(new CPrintDirectAction(this));
}

// Has to run after CreateActions, because the kept actions are registered as the pointers they are
// at that time. Copy, select all and print go under the ids of their factories; the other ids are
// used as written. The bars are updated once, after all handlers are in place.
void CResearchHTMLBrowserEditor::SetGlobalActionHandlers() {
  const sgutil::TMngPointer<appframework::IEditorSite> site = GetEditorSite();
  const sgutil::TMngPointer<appframework::IActionBars2> bars =
      site != nullptr ? site->GetActionBars() : sgutil::TMngPointer<appframework::IActionBars2>();
  if (bars == nullptr) return;
  bars->SetGlobalActionHandler(GlobalId(u"copy"), MakeCopyAction());
  bars->SetGlobalActionHandler(GlobalId(u"selectAll"), MakeSelectAllAction());
  bars->SetGlobalActionHandler(GlobalId(u"print"), MakePrintAction());
  bars->SetGlobalActionHandler(u"Synchronize", m_synchronizeAction);
  for (int32_t size = 0; size < kTextSizeCount; ++size) {
    bars->SetGlobalActionHandler(kTextSizeIds[size], m_textSizeActions[size]);
  }
  bars->SetGlobalActionHandler(u"sg.ui.ureappframework.openLink", m_openLinkAction);
  bars->UpdateActionBars();
}

// Sets the states that are stored in the actions, namely synchronize and the text sizes; copy,
// select all and print work out theirs when asked. A URL has no item to synchronize, and neither
// has an item whose synchronization id is 0.
void CResearchHTMLBrowserEditor::UpdateActions() {
  if (m_view.GetHandle() == platform::kNoWindow) return;
  if (!IsUrlMode()) {
    const std::optional<SItem> item = ReadItem();
    // A restricted editor loses the check marks as well as the commands, and returns before
    // UpdateTextSizeChecks would set a mark again. The tool bar is therefore updated here
    // separately.
    if (m_restricted) {
      for (const auto& action : m_textSizeActions) {
        action->SetEnabled(false);
        action->SetChecked(false);
      }
      m_synchronizeAction->SetEnabled(false);
      if (m_hasToolBar && m_toolBarManager != nullptr) m_toolBarManager->Update(true);
      return;
    }
    m_synchronizeAction->SetEnabled(item && item->synchronizationId != 0);
  } else {
    m_synchronizeAction->SetEnabled(false);
  }
  UpdateTextSizeChecks();
}

void CResearchHTMLBrowserEditor::UpdateTextSizeChecks() {
  const int32_t size = CResearchBrowserPluginPreferencesUtil::GetInstance().GetRelativeTextSize();
  // Clears the old mark and sets the new one in a single pass. A stored size that matches no
  // action leaves them all unchecked.
  for (const auto& action : m_textSizeActions) action->SetChecked(action->GetSize() == size);
  if (m_hasToolBar && m_toolBarManager != nullptr) m_toolBarManager->Update(true);
}

void CResearchHTMLBrowserEditor::PreferenceChange(
    const appframework::IEclipsePreferences::CPreferenceChangeEvent& event) {
  if (event.GetKey() != kRelativeTextSize) return;
  // The same condition under which CreatePartControl sets the first text size: a restricted item
  // is left alone, a URL follows the preference.
  if (!IsUrlMode() && m_restricted) return;
  UpdateTextSizeChecks();
  m_view.SetTextSize(CResearchBrowserPluginPreferencesUtil::GetInstance().GetRelativeTextSize());
}

// Sends a message in every case where there is a status line, even an empty one, as the text of
// another editor would otherwise stay. ReadItem returns an item only when m_data is set, so the
// language can be read from it without a test.
void CResearchHTMLBrowserEditor::UpdateStatusLine() {
  // The address shown, or the item's title: never the place of the editor
  // that had the status line before.
  std::u16string text;
  if (IsUrlMode()) {
    text = m_view.GetLocation();
  } else if (const std::optional<SItem> item = ReadItem()) {
    // The title is in the data's codes: the status line gets it as text in
    // the data's language.
    try {
      text = fenkappframework::ToStatusFontText(
          fenk::CFENKString(item->title.begin(), item->title.end()), m_data->GetLanguage(), 1);
    } catch (const sgutil::CException&) {
      // Codes no conversion knows: the status line is emptied all the same.
    }
  }
  const sgutil::TMngPointer<appframework::IEditorSite> site = GetEditorSite();
  const sgutil::TMngPointer<appframework::IActionBars2> bars =
      site != nullptr ? site->GetActionBars() : sgutil::TMngPointer<appframework::IActionBars2>();
  const sgutil::TMngPointer<appframework::IStatusLineManager> statusLine =
      bars != nullptr ? bars->GetStatusLineManager()
                      : sgutil::TMngPointer<appframework::IStatusLineManager>();
  if (statusLine == nullptr) return;
  statusLine->SetMessage(text);
  statusLine->Update(false);
}

// --- synchronization ---

void CResearchHTMLBrowserEditor::Synchronize(int32_t automatic) {
  if (IsUrlMode() || m_view.GetHandle() == platform::kNoWindow) return;
  const std::optional<SItem> item = ReadItem();
  if (!item || item->synchronizationId == 0) return;
  // The event carries the window of its sender. The shell is preferred, and the viewer's direct
  // parent stands in when there is no shell.
  platform::WindowHandle frame = platform::GetParent(m_view.GetHandle());
  if (m_parent != nullptr && m_parent->GetShell() != platform::kNoWindow)
    frame = m_parent->GetShell();
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event(
      new ureapputil::CSynchronizationEvent(sgutil::TMngPointer<ureapputil::ISynchronizable>(
          new ureappshare::CWin32MessagePostingSynchronizable(frame))));
  event->SetItemId(static_cast<int32_t>(item->synchronizationId));
  event->SetTitle(fenk::CFENKString(item->title.begin(), item->title.end()));
  if (m_provider != nullptr) {
    if (const sgutil::TMngPointer<ure::ILibrary> library = m_provider->GetLibrary();
        library != nullptr) {
      event->SetLanguage(library->GetLanguage());
    }
  }
  event->SetAutomatic(automatic != 0);
  (m_synchronizer != nullptr ? *m_synchronizer : ureappshare::CSynchronizer::GetInstance())
      .Synchronize(event);
}

// --- selection ---

void CResearchHTMLBrowserEditor::AddSelectionChangedListener(
    appframework::ISelectionChangedListener* listener) {
  // A listener is entered once however often it is added, so a single removal is enough to be rid
  // of it. The list holds plain pointers: a listener has to remove itself before it goes. Removing
  // one that is not in the list does nothing.
  if (std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener) ==
      m_selectionListeners.end()) {
    m_selectionListeners.push_back(listener);
  }
}

void CResearchHTMLBrowserEditor::RemoveSelectionChangedListener(
    appframework::ISelectionChangedListener* listener) {
  const auto found = std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener);
  if (found != m_selectionListeners.end()) m_selectionListeners.erase(found);
}

sgutil::TMngPointer<appframework::ISelection> CResearchHTMLBrowserEditor::GetSelection() {
  // The range from -1 to -1 stands for no place in a text: the editor does not report what is
  // selected inside the viewer. Callers get an object and not null.
  return sgutil::TMngPointer<appframework::ISelection>(
      new ureappframework::CRangeSelection(-1, -1));
}

}  // namespace researchbrowserplugin
