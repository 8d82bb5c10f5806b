/*
 * Implements an editor that shows either one multimedia item or a URL in an embedded viewer. Init
 * picks the mode from the input and refuses what cannot be shown; CreatePartControl then builds
 * the viewer window, the actions and the content, in that order, and registers the listeners that
 * Dispose removes. Item mode reads the item's header afresh through ReadItem for loading,
 * synchronizing and updating commands, and a failed read while loading marks the editor
 * restricted, which switches its commands off. A text size command only writes a preference; the
 * editor changes its viewer when the preference change comes back.
 */
#include "researchbrowserplugin/win32/researchhtmlbrowsereditor.h"

#include <algorithm>

#include "appframework/actions/actionfactory.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/win32/statuslinemanager.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/parts/partinitexception.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/win32/win32composite.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/workbenchpage.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "platform/filesystem.h"
#include "platform/screen.h"
#include "platform/systemmetrics.h"
#include "platform/utf.h"
#include "platform/window.h"
#include "researchbrowserplugin/navigationlocations.h"
#include "researchbrowserplugin/pdfopenaddress.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"
#include "researchbrowserplugin/win32/viewereditorframe.h"
#include "sggui/igraphics.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/filesystem.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ureappframework/browser/rangeselection.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/synchronization/synchronizationevent.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ure/collections/ilibrary.h"

namespace researchbrowserplugin {

namespace {

constexpr char16_t kSourceFile[] = u"researchhtmlbrowsereditor";
// The preference key that PreferenceChange reacts to; changes to other keys are ignored.
constexpr char16_t kRelativeTextSize[] = u"RelativeTextSize";
constexpr uint32_t kNavigationFlags = 4;
// The Windows virtual key code of Backspace, which the viewer turns into history navigation.
constexpr int32_t kVkBack = 0x08;
// The Windows extended style for a sunken edge, added to the viewer's window after it is created.
constexpr uint32_t kWsExClientEdge = 0x00000200;
constexpr uint32_t kWsGroup = 0x00020000;
constexpr uint32_t kWsTabStop = 0x00010000;
// The order matters: entry i is registered with text size action i, whose Run stores i as the
// preference. Index 0 is therefore the largest size and index 4 the smallest, and swapping two
// names would make their menu commands set each other's size.
constexpr const char16_t* kTextSizeIds[CResearchHTMLBrowserEditor::kTextSizeCount] = {
    u"LargestTextSizeAction", u"LargerTextSizeAction", u"MediumTextSizeAction", u"SmallerTextSizeAction",
    u"SmallestTextSizeAction"};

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
  // Asks the viewer each time the state is queried, so the answer follows the viewer without a
  // call to UpdateActions.
  bool IsEnabled() const override { return !m_editor->IsRestricted() && m_editor->GetViewer().IsCopyEnabled(); }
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

// The prompting form of printing; it and the direct form share the editor's Print and differ only
// in the flag they pass.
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

// Unlike the copy and print commands this one does not compute its own enabled state:
// UpdateActions sets it, according to whether the item has a synchronization id. Passing false
// marks the request as made by the user rather than automatic.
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

// Stores the size and touches no editor. Each editor listening to the preference then updates its
// own viewer and check marks in PreferenceChange, so one command reaches all of those.
void CResearchHTMLBrowserEditor::CTextSizeAction::Run() {
  CResearchBrowserPluginPreferencesUtil::GetInstance().SetRelativeTextSize(m_size);
}

bool CResearchHTMLBrowserEditor::CPartSpecificHTMLViewer::OnKeyDown(int32_t key) {
  if (key != kVkBack) return false;
  // The high bit of the 16-bit key state is set while the key is held down; the low bit, which
  // tells of toggling, must be masked out.
  const bool shift = (platform::GetKeyState(platform::kVkShift) & 0x8000) != 0;
  const sgutil::TMngPointer<appframework::IAction> action = shift ? m_editor.m_forwardAction : m_editor.m_backAction;
  // Either action is null when the site had no window or the factory was not found. Backspace
  // still counts as handled then, and also when the history has nowhere to go, so true is returned
  // in every such case.
  if (action != nullptr && action->IsEnabled()) action->Run();
  return true;
}

// --- life ---

CResearchHTMLBrowserEditor::CResearchHTMLBrowserEditor() : m_view(*this) {}

CResearchHTMLBrowserEditor::~CResearchHTMLBrowserEditor() {
  // Dispose clears both members, so an editor already disposed is not taken down twice, while one
  // destroyed without it still removes its listeners.
  if (m_parent != nullptr || m_listening) Dispose();
}

void CResearchHTMLBrowserEditor::Init(const sgutil::TMngPointer<appframework::IEditorSite>& site,
                                      const sgutil::TMngPointer<appframework::IEditorInput>& input) {
  const auto refuse = [] {
    throw appframework::CPartInitException(u"Invalid editor input for CResearchHTMLBrowserEditor", kSourceFile,
                                           __LINE__);
  };
  if (input == nullptr) refuse();
  // The adapter comes back as an untyped pointer, so the cast must name exactly the type that was
  // asked for. The item input is tried first, and the URL input only when that gives null.
  if (auto* item = static_cast<ureappframework::CMultimediaEditorInput*>(
          input->GetAdapter(typeid(ureappframework::CMultimediaEditorInput)))) {
    // An item whose manager or data is gone cannot be shown: the editor is
    // refused rather than opened empty.
    m_provider = item->GetResearchObjectsProvider();
    // The manager may exist without data, so both are checked before GetData is called; either
    // lack leaves m_data null and leads to the refusal below.
    const sgutil::TMngPointer<ure::IMultimediaManager> manager = item->FindManager();
    m_data = manager != nullptr && manager->HasData() ? manager->GetData() : sgutil::TMngPointer<ure::IMultimediaData>();
    // The sign is tested before the cast to unsigned. With three items, 0 to 2 pass, while 3 and
    // -1 are refused. The short circuit also keeps a null m_data from being asked for its count.
    if (m_data == nullptr || item->GetItem() < 0 || uint32_t(item->GetItem()) >= m_data->GetItemCount()) {
      m_provider.Reset();
      m_data.Reset();
      refuse();
    }
    m_item = static_cast<uint32_t>(item->GetItem());
    // Position of a record in the item's PDF map; LoadContent takes -1 as "no record wanted". It
    // is not checked here, since the number of records is known only once the map has been read.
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
  // Reached only with an accepted input, because refuse throws. A refused editor therefore has
  // neither site nor input set.
  SetSite(site);
  SetInput(input);
  if (const sgutil::TMngPointer<appframework::CImageDescriptor> image = input->GetImageDescriptor(); image != nullptr) {
    if (const sgutil::TMngPointer<appframework::CImage> title = image->CreateImage(); title != nullptr) {
      SetTitleImage(title);
    }
  }
}

void CResearchHTMLBrowserEditor::CreatePartControl(appframework::ext::win32::CWin32Composite* parent) {
  // A failed creation throws before m_parent is set and any listener is added, so there is nothing
  // to detach from the parent afterwards.
  if (parent == nullptr ||
      !m_view.Create(platform::kWsChild | platform::kWsVisible | kWsGroup | kWsTabStop, parent->GetHWND(), 0)) {
    throw sgutil::CException(kSourceFile, __LINE__);
  }
  m_parent = parent;
  // The present extended style is read back and combined with the new bit, so styles the window
  // already has are kept.
  platform::SetWindowLongPtr(m_view.GetHandle(), platform::kGwlExStyle,
                             platform::GetWindowLongPtr(m_view.GetHandle(), platform::kGwlExStyle) | kWsExClientEdge);
  // Must come before UpdateActions, which uses the synchronize and text size actions without a
  // null check.
  CreateActions();
  // May set m_restricted, which the text size step and UpdateActions further down depend on.
  LoadContent();
  // The name must be set before the location is marked below, because CreateNavigationLocation
  // labels the history entry with it.
  SetPartName(GetEditorInput() != nullptr ? GetEditorInput()->GetName() : std::u16string());
  // The editor follows the parent's size and paints its strips.
  SetControl(parent);
  parent->AddPaintListener(this);
  platform::Rect client{};
  platform::GetClientRect(parent->GetHWND(), client);
  // Takes the size the parent has now, so that the first layout does not wait for a call to Size.
  m_size = sggui::CSize(client.right - client.left, client.bottom - client.top);
  LayOut();
  // Announces the opened item as an automatic event, unless synchronization is suspended. In URL
  // mode, or for an item without an id, Synchronize returns without sending anything.
  if (!ureappframework::CSynchronizationManager::GetInstance().IsSuspended()) Synchronize(true);
  UpdateStatusLine();
  // m_listening is set only when the node exists and the listener was really added; Dispose relies
  // on it to know whether there is one to remove.
  if (auto* node = appframework::CInstanceScope().GetNode(kPluginId); node != nullptr) {
    node->AddPreferenceChangeListener(this);
    m_listening = true;
  }
  // m_restricted counts in item mode only: a URL gets the preferred size whatever the flag says.
  if (!m_restricted || IsUrlMode()) m_view.SetTextSize(CResearchBrowserPluginPreferencesUtil::GetInstance().GetRelativeTextSize());
  if (GetSite() != nullptr) {
    if (auto* page = dynamic_cast<appframework::internal::CWorkbenchPage*>(GetSite()->GetPage()); page != nullptr) {
      // Enters the newly opened editor in the page's history, so that back and forward can return
      // to it.
      page->GetNavigationHistory().MarkLocation(this);
    }
  }
  UpdateActions();
}

void CResearchHTMLBrowserEditor::CreateActions() {
  appframework::IWorkbenchWindow* window = GetSite() != nullptr ? GetSite()->GetWorkbenchWindow() : nullptr;
  if (window != nullptr) {
    // The history commands are optional: without a window or a factory the members stay null, and
    // the Backspace handler checks for that.
    if (auto* forward = appframework::CActionFactory::Find(u"forwardHistory"); forward != nullptr) {
      m_forwardAction = forward->Create(window);
    }
    if (auto* back = appframework::CActionFactory::Find(u"backwardHistory"); back != nullptr) {
      m_backAction = back->Create(window);
    }
  }
  for (int32_t size = 0; size < kTextSizeCount; ++size) m_textSizeActions[size].Reset(new CTextSizeAction(size));
  m_synchronizeAction.Reset(new CSynchronizeAction(this));
  m_openLinkAction.Reset(new COpenLinkAction(this));
}

// Reads the header anew on each call instead of keeping it, so callers notice data that has gone
// bad since Init. An empty result means that there is no data or that the read threw. The two
// flags are read because the call delivers them, but they are not passed on.
std::optional<CResearchHTMLBrowserEditor::SItem> CResearchHTMLBrowserEditor::ReadItem() {
  if (m_data == nullptr) return std::nullopt;
  SItem item;
  uint8_t flag = 0;
  uint8_t secondFlag = 0;
  try {
    m_data->GetItemHeader(m_item, item.kind, flag, item.format, secondFlag, item.title, item.caption,
                          item.synchronizationId);
  } catch (const sgutil::CException&) {
    // Damaged data: the item shows nothing and offers nothing.
    return std::nullopt;
  }
  return item;
}

void CResearchHTMLBrowserEditor::LoadContent() {
  if (IsUrlMode()) {
    // The URL is passed both as the address and as the third argument, where an item passes its
    // caption.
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
  // Kinds 2 and 3 are opened as files through an address; every other kind is drawn by the viewer
  // straight from the data and leaves m_shownAddress unchanged.
  if (item->kind != 2 && item->kind != 3) {
    m_view.ShowMultimediaItem(m_data.Get(), m_item);
    return;
  }
  std::u16string reference;
  try {
    reference = m_data->GetItemLocation(m_item);
  } catch (const sgutil::CException&) {
    // Unlike a bad header, an unreadable location does not restrict the editor; it just ends the
    // loading without navigating.
    return;
  }
  const std::optional<std::u16string> path = FilePathOfReference(reference);
  // A reference that yields no path, or one whose file does not exist, leaves the viewer without a
  // new page rather than sending it to a bad address.
  if (!path || !sgutil::FileExists(*path)) return;
  std::optional<SPdfMapRecord> record;
  // Only kind 3 with a map index has a record to look up; otherwise record stays empty and the
  // address is built without one.
  if (item->kind == 3 && m_mapIndex != -1) {
    std::vector<char> block;
    try {
      block.resize(m_data->GetItemTaggedDataSize(m_item));
      // The first resize makes room for the announced size, and this one cuts the block to what
      // was really read. If 100 bytes are announced and 80 arrive, the block ends at 80 and the
      // parser sees no filler zeros.
      block.resize(m_data->ReadItemTaggedData(m_item, 0, static_cast<uint32_t>(block.size()), block.data()));
    } catch (const sgutil::CException&) {
      // A failed read drops any partial block. The document is still opened, only without a map
      // record.
      block.clear();
    }
    const std::vector<SPdfMapRecord> records = ReadPdfMapRecords(block.data(), static_cast<uint32_t>(block.size()));
    // An index outside the map is ignored rather than treated as an error: with three records,
    // index 3 leaves record empty and the document opens without it. The sign test must come
    // first, as a negative index would turn into a huge size_t.
    if (m_mapIndex >= 0 && static_cast<size_t>(m_mapIndex) < records.size()) record = records[m_mapIndex];
  }
  // The viewer opens the address's path as it stands: the native one.
  m_shownAddress = PdfOpenAddress(platform::FromUtf8(platform::ResolvePath(*path)),
                                  CResearchBrowserPluginPreferencesUtil::GetInstance().IsShowPDFToolbar(), record);
  m_view.Navigate(m_shownAddress, item->title, item->caption, kNavigationFlags);
}

void CResearchHTMLBrowserEditor::SetFocus() {
  UpdateStatusLine();
  if (m_view.GetHandle() != platform::kNoWindow) platform::SetFocus(m_view.GetHandle());
}

void CResearchHTMLBrowserEditor::Dispose() {
  // The composite belongs to the workbench and outlives the editor: every
  // listener put on it goes, so that later sizes and paints reach nobody.
  if (m_parent != nullptr) {
    // The listener is removed and the control cleared while m_parent is still valid; resetting the
    // pointer last also makes a second call skip this block.
    m_parent->RemovePaintListener(this);
    SetControl(nullptr);
    m_parent = nullptr;
  }
  if (m_listening) {
    if (auto* node = appframework::CInstanceScope().GetNode(kPluginId); node != nullptr) {
      node->RemovePreferenceChangeListener(this);
    }
    // Cleared even when the node is no longer found, since there is then nothing to remove the
    // listener from.
    m_listening = false;
  }
  // The viewer's window goes before the base class is disposed, while the editor its key handler
  // refers to is still whole.
  if (m_view.GetHandle() != platform::kNoWindow) platform::DestroyWindow(m_view.GetHandle());
  CMFCAbstractEditorPart::Dispose();
}

void* CResearchHTMLBrowserEditor::GetAdapter(const std::type_info& type) {
  if (type == typeid(CResearchHTMLBrowserEditor)) return this;
  if (type == typeid(ureappframework::IResearchSynchronizationSource)) {
    // The result travels as void*, so the cast to the interface must happen here: with several
    // base classes the interface may lie at another address than the object itself.
    return static_cast<ureappframework::IResearchSynchronizationSource*>(this);
  }
  return CMFCAbstractEditorPart::GetAdapter(type);
}

sgutil::TMngPointer<appframework::INavigationLocation> CResearchHTMLBrowserEditor::CreateEmptyNavigationLocation() {
  // This editor has no separate empty location; both calls return the same kind of entry, naming
  // the editor by its part name.
  return CreateNavigationLocation();
}

sgutil::TMngPointer<appframework::INavigationLocation> CResearchHTMLBrowserEditor::CreateNavigationLocation() {
  return sgutil::TMngPointer<appframework::INavigationLocation>(
      new CHTMLBrowserNavigationLocation(this, MenuSafeText(GetPartName())));
}

// --- layout ---

void CResearchHTMLBrowserEditor::Size(const sggui::CSize& size) {
  m_size = size;
  LayOut();
}

void CResearchHTMLBrowserEditor::LayOut() {
  // Sizes can arrive before the viewer exists or after it is gone; m_size is stored by then, but
  // there is no window to move.
  if (m_view.GetHandle() == platform::kNoWindow) return;
  // A squeezed pane never gives the viewer a negative size.
  const int32_t width = std::max(m_size.cx, 0);
  // A strip of kMargin is left free above and below, and Paint fills both. When the pane is lower
  // than the two strips together, the subtraction is negative and the height becomes 0.
  const int32_t height = std::max(m_size.cy - 2 * kMargin, 0);
  platform::MoveWindow(m_view.GetHandle(), 0, kMargin, width, height, true);
}

void CResearchHTMLBrowserEditor::Paint(sggui::IGraphics& graphics) {
  const sggui::CColor face = SystemColour(platform::kColorBtnFace);
  graphics.FillSolidRectangle(sggui::CRect(0, 0, m_size.cx, kMargin), face);
  // The lower strip begins exactly where the viewer ends: its top kMargin plus its height
  // m_size.cy - 2 * kMargin gives m_size.cy - kMargin.
  graphics.FillSolidRectangle(sggui::CRect(0, m_size.cy - kMargin, m_size.cx, kMargin), face);
}

// --- commands ---

void CResearchHTMLBrowserEditor::Copy() {
  if (m_restricted || !m_view.IsCopyEnabled()) return;
}

void CResearchHTMLBrowserEditor::SelectAll() {
  if (m_restricted || !m_view.IsSelectAllEnabled()) return;
}

void CResearchHTMLBrowserEditor::Print(bool prompt) {
  // Tested here as well as in the print actions, so a direct call on a restricted editor prints
  // nothing either.
  if (m_restricted) return;
  if (prompt) {
    m_view.Print();
  } else {
    m_view.PrintWithoutPrompt();
  }
}

void CResearchHTMLBrowserEditor::SetPrinterChooser(ureappframework::CResearchHTMLViewer::PrinterChooser chooser) {
  m_view.SetPrinterChooser(std::move(chooser));
}

appframework::CAction* CResearchHTMLBrowserEditor::GetTextSizeAction(int32_t size) const {
  // Sizes outside 0 to kTextSizeCount - 1 give null instead of reading past the array. The editor
  // keeps the action; the caller gets a plain pointer to it.
  return size >= 0 && size < kTextSizeCount ? m_textSizeActions[size].Get() : nullptr;
}

sgutil::TMngPointer<appframework::IAction> CResearchHTMLBrowserEditor::MakeCopyAction() {
  // Each call makes a new action. That works because this kind computes its enabled state when
  // asked, whereas actions whose state UpdateActions sets have to be kept as members.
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

void CResearchHTMLBrowserEditor::SetGlobalActionHandlers() {
  const sgutil::TMngPointer<appframework::IEditorSite> site = GetEditorSite();
  const sgutil::TMngPointer<appframework::IActionBars2> bars =
      site != nullptr ? site->GetActionBars() : sgutil::TMngPointer<appframework::IActionBars2>();
  if (bars == nullptr) return;
  // The first three ids go through GlobalId, because the window may know these commands under the
  // id of its factory. The ids further down are registered as written.
  bars->SetGlobalActionHandler(GlobalId(u"copy"), MakeCopyAction());
  bars->SetGlobalActionHandler(GlobalId(u"selectAll"), MakeSelectAllAction());
  bars->SetGlobalActionHandler(GlobalId(u"print"), MakePrintAction());
  // This and the other member actions are created in CreatePartControl, so the handlers have to be
  // set after it; earlier, null pointers would be registered.
  bars->SetGlobalActionHandler(u"Synchronize", m_synchronizeAction);
  for (int32_t size = 0; size < kTextSizeCount; ++size) {
    bars->SetGlobalActionHandler(kTextSizeIds[size], m_textSizeActions[size]);
  }
  bars->SetGlobalActionHandler(u"sg.ui.ureappframework.openLink", m_openLinkAction);
  // Called once after the last handler is set, so the bars refresh with the complete set.
  bars->UpdateActionBars();
}

void CResearchHTMLBrowserEditor::UpdateActions() {
  // This also protects the action pointers: the window is created before CreateActions runs, so
  // without a window there may be no actions yet.
  if (m_view.GetHandle() == platform::kNoWindow) return;
  if (!IsUrlMode()) {
    const std::optional<SItem> item = ReadItem();
    // A restricted item has no text to resize, so the sizes are both disabled and unchecked. The
    // early return keeps UpdateTextSizeChecks from checking the preferred size again.
    if (m_restricted) {
      for (const auto& action : m_textSizeActions) {
        action->SetEnabled(false);
        action->SetChecked(false);
      }
      m_synchronizeAction->SetEnabled(false);
      return;
    }
    // An id of 0 means that the item has no counterpart to synchronize with; Synchronize applies
    // the same test before sending.
    m_synchronizeAction->SetEnabled(item && item->synchronizationId != 0);
  } else {
    // A URL carries no synchronization id, so the command is off throughout URL mode, while the
    // text sizes still show their check mark.
    m_synchronizeAction->SetEnabled(false);
  }
  UpdateTextSizeChecks();
}

void CResearchHTMLBrowserEditor::UpdateTextSizeChecks() {
  const int32_t size = CResearchBrowserPluginPreferencesUtil::GetInstance().GetRelativeTextSize();
  // Each action is compared with the stored preference, so at most one is checked: with a
  // preference of 2 that is the medium size, and a value outside the range checks none.
  for (const auto& action : m_textSizeActions) action->SetChecked(action->GetSize() == size);
}

void CResearchHTMLBrowserEditor::PreferenceChange(
    const appframework::IEclipsePreferences::CPreferenceChangeEvent& event) {
  if (event.GetKey() != kRelativeTextSize) return;
  // The same condition as in CreatePartControl: a restricted item keeps its unchecked commands and
  // its viewer is left alone.
  if (!IsUrlMode() && m_restricted) return;
  UpdateTextSizeChecks();
  m_view.SetTextSize(CResearchBrowserPluginPreferencesUtil::GetInstance().GetRelativeTextSize());
}

void CResearchHTMLBrowserEditor::UpdateStatusLine() {
  // Only URL mode writes the viewer's location to the status line; an item leaves the line as it
  // is.
  if (!IsUrlMode()) return;
  const sgutil::TMngPointer<appframework::IEditorSite> site = GetEditorSite();
  const sgutil::TMngPointer<appframework::IActionBars2> bars =
      site != nullptr ? site->GetActionBars() : sgutil::TMngPointer<appframework::IActionBars2>();
  const sgutil::TMngPointer<appframework::IStatusLineManager> statusLine =
      bars != nullptr ? bars->GetStatusLineManager() : sgutil::TMngPointer<appframework::IStatusLineManager>();
  if (statusLine == nullptr) return;
  statusLine->SetMessage(m_view.GetLocation());
  statusLine->Update(false);
}

// --- synchronization ---

void CResearchHTMLBrowserEditor::Synchronize(int32_t automatic) {
  // Publishes the item only when it can be identified: a URL, a viewer not yet created, unreadable
  // data or an id of 0 all end the call silently.
  if (IsUrlMode() || m_view.GetHandle() == platform::kNoWindow) return;
  const std::optional<SItem> item = ReadItem();
  if (!item || item->synchronizationId == 0) return;
  platform::WindowHandle frame = platform::GetParent(m_view.GetHandle());
  // The shell is preferred as the window standing for this editor in the event; the viewer's
  // direct parent serves only when no shell is known.
  if (m_parent != nullptr && m_parent->GetShell() != platform::kNoWindow) frame = m_parent->GetShell();
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event(new ureapputil::CSynchronizationEvent(
      sgutil::TMngPointer<ureapputil::ISynchronizable>(new ureappshare::CWin32MessagePostingSynchronizable(frame))));
  event->SetItemId(static_cast<int32_t>(item->synchronizationId));
  event->SetTitle(fenk::CFENKString(item->title.begin(), item->title.end()));
  if (m_provider != nullptr) {
    // The language is optional: without a provider or a library the event goes out with its
    // language not set here.
    if (const sgutil::TMngPointer<ure::ILibrary> library = m_provider->GetLibrary(); library != nullptr) {
      event->SetLanguage(library->GetLanguage());
    }
  }
  // Tells receivers whether the editor acted by itself on opening or the user asked for it. The
  // event then goes to m_synchronizer if one is set, otherwise to the shared instance.
  event->SetAutomatic(automatic != 0);
  (m_synchronizer != nullptr ? *m_synchronizer : ureappshare::CSynchronizer::GetInstance()).Synchronize(event);
}

// --- selection ---

void CResearchHTMLBrowserEditor::AddSelectionChangedListener(appframework::ISelectionChangedListener* listener) {
  // A listener is kept once however often it is added, so a single removal is enough.
  if (std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener) == m_selectionListeners.end()) {
    m_selectionListeners.push_back(listener);
  }
}

void CResearchHTMLBrowserEditor::RemoveSelectionChangedListener(appframework::ISelectionChangedListener* listener) {
  const auto found = std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener);
  // Removing a listener that was not added does nothing.
  if (found != m_selectionListeners.end()) m_selectionListeners.erase(found);
}

sgutil::TMngPointer<appframework::ISelection> CResearchHTMLBrowserEditor::GetSelection() {
  // The selection is the same fixed range of -1 to -1 on each call; it does not reflect what is
  // marked in the viewer.
  return sgutil::TMngPointer<appframework::ISelection>(new ureappframework::CRangeSelection(-1, -1));
}

}  // namespace researchbrowserplugin
