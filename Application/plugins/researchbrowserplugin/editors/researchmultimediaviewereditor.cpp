/*
 * Plays a list of the library's multimedia items in a player window that sits inside a frame on
 * the editor's parent. Init checks the input and keeps its research objects provider;
 * CreatePartControl then builds frame, player and commands, and LoadPlaylist turns the input's
 * entries into player items through that provider, so Init has to come first. Commands, Backspace
 * keys and page events end in calls on the shared m_player, which is null before CreatePartControl
 * and after Dispose, so the operations check for that. Dispose takes back the registrations with
 * the page, the site and the speaking-request list before or while the windows go.
 */
#include "researchbrowserplugin/editors/researchmultimediaviewereditor.h"

#include <algorithm>
#include <ctime>

#include "appframework/actions/actionfactory.h"
#include "appframework/actions/imagedescriptor.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/parts/partinitexception.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/workbenchpage.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "researchbrowserplugin/editors/dailytexthome.h"
#include "researchbrowserplugin/editors/viewereditorframe.h"
#include "researchbrowserplugin/navigationlocations.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"
#include "sgctls/accessibility/screenreader.h"
#include "sgctls/controls/control.h"
#include "sgutil/core/exception.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/references/multimedialink.h"
#include "ureappframework/accessibility/plaintextspeakableitemiterator.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureformats/multimedia/multimediadata.h"

namespace researchbrowserplugin {

namespace {

constexpr char16_t kMultimediaSourceFile[] = u"researchmultimediaviewereditor";
// The player's styles: child, visible, group, tab stop; client edge.
constexpr uint32_t kPlayerStyle = 0x50030000;
constexpr uint32_t kPlayerClientEdge = 0x200;

}  // namespace

// The player: Backspace goes back in the history, Shift+Backspace forward,
// in the player and in its playlist alike.
class CResearchMultimediaViewerEditor::CPartSpecificMultimediaViewer
    : public urectls::CMultimediaViewer {
 public:
  explicit CPartSpecificMultimediaViewer(CResearchMultimediaViewerEditor* editor)
      : urectls::CMultimediaViewer(true), m_editor(editor) {}

 protected:
  // Backspace counts as handled even when there is no history action or it is disabled, so it does
  // not reach the base class. The fromTree flag is passed on for other keys and makes no
  // difference to Backspace.
  bool KeyDown(int32_t key, bool fromTree) override {
    if (key != static_cast<int32_t>(sgctls::controls::kVkBack))
      return urectls::CMultimediaViewer::KeyDown(key, fromTree);
    // GetKeyState sets the high bit while a key is down, which makes the signed result negative.
    const bool shift = platform::GetKeyState(platform::kVkShift) < 0;
    const sgutil::TMngPointer<appframework::IAction> action =
        shift ? m_editor->m_forwardAction : m_editor->m_backAction;
    // Both history actions stay null when CreateActions found no workbench window or the factory
    // did not know their ids.
    if (action != nullptr && action->IsEnabled()) action->Run();
    return true;
  }

 private:
  CResearchMultimediaViewerEditor* m_editor;
};

// A command of the editor: runs one of its operations.
class CResearchMultimediaViewerEditor::CEditorAction : public appframework::CAction {
 public:
  using Operation = void (CResearchMultimediaViewerEditor::*)();
  CEditorAction(CResearchMultimediaViewerEditor* editor, Operation operation)
      : m_editor(editor), m_operation(operation) {}
  void Run() override {
    // A null operation is allowed and makes a command that does nothing when run; the synchronize
    // command is made that way.
    if (m_operation != nullptr) (m_editor->*m_operation)();
  }

 private:
  // A plain pointer that does not keep the editor alive, so the action must not be run once the
  // editor is gone.
  CResearchMultimediaViewerEditor* m_editor;
  Operation m_operation;
};

// Stops the editor's own reading when speech is requested elsewhere. Its address is what gets
// registered with the screen reader, so the object has to stay in place until Dispose has removed
// it.
class CResearchMultimediaViewerEditor::CSpeakingRequestListener
    : public sgctls::accessibility::ISpeakingRequestListener {
 public:
  explicit CSpeakingRequestListener(CResearchMultimediaViewerEditor& editor) : m_editor(editor) {}
  void SpeakingRequested() override { m_editor.StopReading(); }

 private:
  CResearchMultimediaViewerEditor& m_editor;
};

CResearchMultimediaViewerEditor::CResearchMultimediaViewerEditor(
    sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice)
    : m_makeVoice(std::move(makeVoice)),
      m_speakingRequestListener(std::make_unique<CSpeakingRequestListener>(*this)) {
  // The editor has several base classes, so the pointer is converted to the speech listener base
  // before the reader takes it.
  auto* speech = static_cast<sgctls::accessibility::ITextToSpeechListener*>(this);
  // An empty factory selects the reader's constructor without one, which leaves the choice of
  // voice to the reader.
  m_reader = m_makeVoice
                 ? std::make_unique<ureappframework::accessibility::CSpeakableItemsReader>(
                       speech, m_makeVoice)
                 : std::make_unique<ureappframework::accessibility::CSpeakableItemsReader>(speech);
}

// Dispose runs here only if the owner has not called it. The reader was given this editor as its
// listener, so it is destroyed explicitly while the editor's other members still exist.
CResearchMultimediaViewerEditor::~CResearchMultimediaViewerEditor() {
  if (!m_disposed) Dispose();
  m_reader.reset();
}

// Site, input and selection provider are set before the input is checked. After a throw the editor
// is therefore still the site's selection provider until Dispose, called directly or by the
// destructor, takes that back.
void CResearchMultimediaViewerEditor::Init(
    const sgutil::TMngPointer<appframework::IEditorSite>& site,
    const sgutil::TMngPointer<appframework::IEditorInput>& input) {
  SetSite(site);
  SetInput(input);
  if (site != nullptr) site->SetSelectionProvider(this);
  // GetAdapter answers an untyped pointer, so the cast must name exactly the class that was asked
  // for.
  auto* list = input != nullptr
                   ? static_cast<ureappframework::CMultipleMultimediaEditorInput*>(
                         input->GetAdapter(typeid(ureappframework::CMultipleMultimediaEditorInput)))
                   : nullptr;
  // Reached both for a null input and for one that does not adapt to a multimedia list. Past this
  // point input is known not to be null.
  if (list == nullptr) {
    throw appframework::CPartInitException(
        u"Invalid editor input for CResearchMultimediaViewerEditor", kMultimediaSourceFile,
        __LINE__);
  }
  // The title image is optional: without a descriptor or an image the part keeps the one it has.
  if (const sgutil::TMngPointer<appframework::CImageDescriptor> image = input->GetImageDescriptor();
      image != nullptr) {
    if (const sgutil::TMngPointer<appframework::CImage> title = image->CreateImage();
        title != nullptr) {
      SetTitleImage(title);
    }
  }
  m_provider = list->GetResearchObjectsProvider();
}

void CResearchMultimediaViewerEditor::CreatePartControl(
    appframework::ext::win32::CWin32Composite* parent) {
  // Without a parent there is nothing to put the frame on, so this fails before anything has been
  // created.
  if (parent == nullptr) throw sgutil::CException(kMultimediaSourceFile, __LINE__);
  SetControl(parent);
  m_frame = std::make_unique<CViewerEditorFrame>(parent);
  m_player = std::make_unique<CPartSpecificMultimediaViewer>(this);
  // On failure the player is dropped again, so the null checks elsewhere hold; the frame stays
  // until Dispose.
  if (!m_player->Create(m_frame->GetWindow(), kPlayerStyle, 0)) {
    m_player.reset();
    throw sgutil::CException(kMultimediaSourceFile, __LINE__);
  }
  // The edge is added to the extended styles the window already has. Writing the flag alone would
  // clear the others.
  platform::SetWindowLongPtr(
      m_player->GetHandle(), platform::kGwlExStyle,
      platform::GetWindowLongPtr(m_player->GetHandle(), platform::kGwlExStyle) | kPlayerClientEdge);
  m_frame->SetContent(m_player->GetHandle());
  // The actions come before the playlist because LoadPlaylist ends in UpdateActions, which skips
  // actions that do not exist yet.
  CreateActions();
  LoadPlaylist();
  // The name is set before the location is marked below, since CreateNavigationLocation takes its
  // text from the part name.
  if (const auto input = GetEditorInput(); input != nullptr) SetPartName(input->GetName());

  const sgutil::TMngPointer<appframework::IWorkbenchPartSite> site = GetSite();
  if (site != nullptr) {
    // The navigation history is reached through the concrete page class, so a page of another
    // class gets no history entry but still gets the part listener.
    if (auto* page = dynamic_cast<appframework::internal::CWorkbenchPage*>(site->GetPage());
        page != nullptr) {
      page->GetNavigationHistory().MarkLocation(this);
    }
    // The page the editor lies on, whichever window is active now.
    if (site->GetPage() != nullptr) {
      // The page is remembered so that Dispose removes the listener from the same page it was
      // added to.
      m_partListenerPage = site->GetPage();
      m_partListenerPage->AddPartListener(static_cast<appframework::IPartListener*>(this));
    }
  }
  UpdateActions();
  sgctls::accessibility::CWin32ScreenReaderImpl::AddSpeakingRequestListener(
      m_speakingRequestListener.get());
  // Dispose reads this flag, so a part whose control was never completed does not try to remove a
  // listener it never added.
  m_speakingRequestListening = true;
}

// Back and forward are made by the factory for the workbench window, so they stay null without
// one. The other commands are bound to this editor and are made in either case.
void CResearchMultimediaViewerEditor::CreateActions() {
  const sgutil::TMngPointer<appframework::IWorkbenchPartSite> site = GetSite();
  appframework::IWorkbenchWindow* window = site != nullptr ? site->GetWorkbenchWindow() : nullptr;
  if (window != nullptr) {
    if (auto* back = appframework::CActionFactory::Find(u"backwardHistory"); back != nullptr) {
      m_backAction = back->Create(window);
    }
    if (auto* forward = appframework::CActionFactory::Find(u"forwardHistory"); forward != nullptr) {
      m_forwardAction = forward->Create(window);
    }
  }
  const auto make = [this](CEditorAction::Operation operation) {
    return sgutil::TMngPointer<appframework::IAction>(new CEditorAction(this, operation));
  };
  m_homeAction = make(&CResearchMultimediaViewerEditor::Home);
  m_playPauseAction = make(&CResearchMultimediaViewerEditor::PlayPause);
  m_stopAction = make(&CResearchMultimediaViewerEditor::Stop);
  m_previousAction = make(&CResearchMultimediaViewerEditor::Previous);
  m_nextAction = make(&CResearchMultimediaViewerEditor::Next);
  m_playlistAction = make(&CResearchMultimediaViewerEditor::TogglePlaylist);
  m_synchronizeAction = make(nullptr);
  m_stopReadingAction = make(&CResearchMultimediaViewerEditor::StopReading);
  m_describeFocusItemAction = make(&CResearchMultimediaViewerEditor::DescribeFocusItem);
  m_describeSelectionAction = make(&CResearchMultimediaViewerEditor::DescribeSelection);
}

// Hooks the editor's commands to the global ids of the action bars. It must run after
// CreateActions, or null handlers would be registered. Back, forward and home are not among them.
void CResearchMultimediaViewerEditor::SetGlobalActionHandlers() {
  const sgutil::TMngPointer<appframework::IEditorSite> site = GetEditorSite();
  const sgutil::TMngPointer<appframework::IActionBars2> bars =
      site != nullptr ? site->GetActionBars() : sgutil::TMngPointer<appframework::IActionBars2>();
  if (bars == nullptr) return;
  bars->SetGlobalActionHandler(kPlayPauseId, m_playPauseAction);
  bars->SetGlobalActionHandler(kStopId, m_stopAction);
  bars->SetGlobalActionHandler(kPreviousId, m_previousAction);
  bars->SetGlobalActionHandler(kNextId, m_nextAction);
  bars->SetGlobalActionHandler(kPlaylistId, m_playlistAction);
  bars->SetGlobalActionHandler(kSynchronizeId, m_synchronizeAction);
  bars->SetGlobalActionHandler(kStopReadingId, m_stopReadingAction);
  bars->SetGlobalActionHandler(kDescribeFocusItemId, m_describeFocusItemAction);
  bars->SetGlobalActionHandler(kDescribeSelectionId, m_describeSelectionAction);
  // Called once, after the whole set is in place, rather than after each handler.
  bars->UpdateActionBars();
}

// Resolves each entry to its manager, reads the item's header, builds the link that goes with it
// and adds both to the player. An entry that fails is skipped; if at least one was added, playing
// starts at once.
void CResearchMultimediaViewerEditor::LoadPlaylist() {
  auto* list = GetEditorInput() != nullptr
                   ? static_cast<ureappframework::CMultipleMultimediaEditorInput*>(
                         GetEditorInput()->GetAdapter(
                             typeid(ureappframework::CMultipleMultimediaEditorInput)))
                   : nullptr;
  if (list == nullptr || m_player == nullptr) return;
  const std::vector<ureappframework::CMultipleMultimediaEditorInput::SEntry> entries =
      list->GetEntries();
  // Kept across loop passes so that neighbouring entries can share it.
  sgutil::TMngPointer<ure::IMultimediaManager> manager;
  int32_t added = 0;
  // A configuration made to be named in links: copied links carry its id,
  // so that another instance opens them in the same configuration.
  bool carriesConfiguration = false;
  try {
    const sgutil::TMngPointer<ure::IResearchConfiguration> configuration =
        m_provider != nullptr ? m_provider->GetResearchConfiguration()
                              : sgutil::TMngPointer<ure::IResearchConfiguration>();
    carriesConfiguration = configuration != nullptr && configuration->GetCreationFlag();
  } catch (const sgutil::CException&) {
    carriesConfiguration = false;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    // Neighbours of one set share one look-up.
    if (i == 0 || entry.collection != entries[i - 1].collection ||
        entry.manager != entries[i - 1].manager) {
      // Cleared first, so that a failed look-up cannot leave the previous set's manager in use for
      // this entry.
      manager.Reset();
      try {
        if (m_provider != nullptr) {
          manager = m_provider->FindMultimediaManager(
              fenk::CFENKString(entry.collection.begin(), entry.collection.end()),
              fenk::CFENKString(entry.manager.begin(), entry.manager.end()));
        }
      } catch (const sgutil::CException&) {
        manager.Reset();
      }
    }
    // A set that is not installed, or a record that cannot be read (a
    // stale entry of a list), leaves out that item only.
    if (manager == nullptr || entry.item < 0) continue;
    try {
      const sgutil::TMngPointer<ure::IMultimediaData> data = manager->GetData();
      if (data == nullptr) continue;
      uint32_t storage = 0;
      uint8_t major = 0;
      uint8_t minor = 0;
      uint8_t third = 0;
      std::u16string title;
      std::u16string second;
      uint32_t id = 0;
      const auto item = static_cast<uint32_t>(entry.item);
      // Of the values filled in here only the id is used afterwards, for the link.
      data->GetItemHeader(item, storage, major, minor, third, title, second, id);
      // The size is not used. The call matters because an exception from it leaves the item out
      // before it reaches the player.
      data->GetItemTaggedDataSize(item);
      ure::CMultimediaLink link;
      link.SetMultimediaIndex(entry.item);
      link.SetMultimediaId(static_cast<int32_t>(id));
      link.SetCollection(entry.collection);
      link.SetMultimediaSymbol(entry.manager);
      link.SetLanguage(data->GetLanguage());
      // The provider cannot be null here, because carriesConfiguration only becomes true when the
      // provider delivered a configuration.
      if (carriesConfiguration)
        link.SetResearchConfigurationId(m_provider->GetResearchConfigurationId());
      // A negative answer means the player did not take the item, so it is not counted.
      if (m_player->AddItem(manager, item, link, entry.media) >= 0) ++added;
    } catch (const sgutil::CException&) {
      continue;
    }
  }
  if (added > 0) {
    auto& preferences = CResearchBrowserPluginPreferencesUtil::GetInstance();
    m_player->SetShowDocumentPanes(preferences.IsShowPDFToolbar());
    int32_t kind = 0;
    // With a preferred kind, playing starts at the first item of that kind; otherwise it starts at
    // the top of the list.
    if (preferences.GetPreferredMultimedia(kind)) {
      m_player->PlayFirstOfType(static_cast<uint8_t>(kind), true);
    } else {
      m_player->PlayItemAt(0, true);
    }
    // The playlist is hidden only for a single entry with exactly one medium, and only if the
    // preference does not ask for it. The input's entries are counted, not the added items: with
    // two entries of which one was skipped, the list stays visible. The size test comes first and
    // also guards front().
    if (entries.size() == 1 && !preferences.IsShowMultimediaPlaylist() &&
        entries.front().media.size() == 1) {
      // Kept in step with the player, so that the next TogglePlaylist shows the list instead of
      // hiding it again.
      m_playlistShown = false;
      m_player->ShowPlaylist(false);
    }
  }
  UpdateActions();
}

// Sets fixed states that do not depend on what the player is doing. The null checks allow a call
// before CreateActions has run.
void CResearchMultimediaViewerEditor::UpdateActions() {
  if (m_stopReadingAction != nullptr) m_stopReadingAction->SetEnabled(true);
  if (m_synchronizeAction != nullptr) m_synchronizeAction->SetEnabled(false);
  if (m_stopAction != nullptr) m_stopAction->SetEnabled(true);
  if (m_playPauseAction != nullptr) m_playPauseAction->SetEnabled(true);
}

void CResearchMultimediaViewerEditor::PlayPause() {
  if (m_player == nullptr) return;
  const int32_t selected = m_player->GetSelectedIndex();
  const int32_t current = m_player->GetCurrentIndex();
  // Another item than the current one is selected, so the command switches instead of pausing.
  // With current 1 and selected 3, item 1 stops and item 3 starts. With current 1 and no selection
  // (-1), the two also differ, and item 0 starts.
  if (current != -1 && selected != current) {
    m_player->Stop();
    m_player->PlayItemAt(selected == -1 ? 0 : selected, true);
  } else if (PlayerPlaying()) {
    m_player->TogglePlayPause();
  } else {
    // Nothing is playing here: either there is no current item, or the selected one is the current
    // one and is not running. Without a selection the first item is started.
    m_player->PlayItemAt(selected == -1 ? 0 : selected, true);
  }
  UpdateActions();
}

void CResearchMultimediaViewerEditor::Previous() {
  if (!PlayerPlaying()) return;
  m_player->PlayPrevious();
  UpdateActions();
}

void CResearchMultimediaViewerEditor::Next() {
  if (!PlayerPlaying()) return;
  m_player->PlayNext();
  UpdateActions();
}

// Tests for a missing player first, so callers that get true may use m_player without a check of
// their own.
bool CResearchMultimediaViewerEditor::PlayerPlaying() const {
  return m_player != nullptr && m_player->IsStarted() && m_player->IsPlaying();
}

void CResearchMultimediaViewerEditor::Stop() {
  if (m_player != nullptr) m_player->Stop();
  UpdateActions();
}

// The flag flips even when there is no player; the window follows only if one exists.
void CResearchMultimediaViewerEditor::TogglePlaylist() {
  m_playlistShown = !m_playlistShown;
  if (m_player != nullptr) m_player->ShowPlaylist(m_playlistShown);
}

void CResearchMultimediaViewerEditor::Describe() {
  m_reader->Read(ureappframework::accessibility::CSpeakableItemsReader::IteratorPointer(
      new ureappframework::accessibility::CPlainTextSpeakableItemIterator(
          u", Publication, , Document, ")));
}

void CResearchMultimediaViewerEditor::DescribeFocusItem() { Describe(); }

void CResearchMultimediaViewerEditor::DescribeSelection() { Describe(); }

// The reader lives from the constructor to the destructor, so this works before the part control
// exists and after Dispose.
void CResearchMultimediaViewerEditor::StopReading() { m_reader->Stop(); }

void CResearchMultimediaViewerEditor::Home() { OpenTodaysDailyText(GetSite().Get(), m_provider); }

void CResearchMultimediaViewerEditor::SetFocus() {
  if (m_player != nullptr) platform::SetFocus(m_player->GetHandle());
}

// Only the frame is resized here; before CreatePartControl and after Dispose the call has no
// effect.
void CResearchMultimediaViewerEditor::Size(const sggui::CSize& size) {
  if (m_frame != nullptr) m_frame->Resize(size.cx, size.cy);
}

urectls::CMultimediaViewer* CResearchMultimediaViewerEditor::GetPlayer() const {
  return m_player.get();
}

platform::WindowHandle CResearchMultimediaViewerEditor::GetFrameWindow() const {
  return m_frame != nullptr ? m_frame->GetWindow() : platform::kNoWindow;
}

// The page reports other parts to its listeners as well, so anything but this editor is ignored.
void CResearchMultimediaViewerEditor::PartDeactivated(appframework::IWorkbenchPart* part) {
  if (part != static_cast<appframework::IWorkbenchPart*>(this)) return;
  StopReading();
  // The command is a toggle and could start a player that is paused. It is therefore sent only
  // when both tests say that something is playing.
  if (PlayerPlaying() && !m_player->IsNotPlaying()) m_player->TogglePlayPause();
}

// The answer is an untyped pointer that the caller casts back to the class it asked for, so each
// base is converted explicitly before it is returned. For the player the answer is null while
// there is none.
void* CResearchMultimediaViewerEditor::GetAdapter(const std::type_info& type) {
  if (type == typeid(CResearchMultimediaViewerEditor)) return this;
  if (type == typeid(ureappframework::IResearchSynchronizationSource)) {
    return static_cast<ureappframework::IResearchSynchronizationSource*>(this);
  }
  if (type == typeid(urectls::CMultimediaViewer))
    return static_cast<urectls::CMultimediaViewer*>(m_player.get());
  return CMFCAbstractEditorPart::GetAdapter(type);
}

sgutil::TMngPointer<appframework::INavigationLocation>
CResearchMultimediaViewerEditor::CreateEmptyNavigationLocation() {
  return sgutil::TMngPointer<appframework::INavigationLocation>(
      new CMultimediaViewerNavigationLocation(this, u""));
}

sgutil::TMngPointer<appframework::INavigationLocation>
CResearchMultimediaViewerEditor::CreateNavigationLocation() {
  return sgutil::TMngPointer<appframework::INavigationLocation>(
      new CMultimediaViewerNavigationLocation(this, MenuSafeText(GetPartName())));
}

// A listener is kept once, however often it is added. The list does not own it, so it has to be
// removed before it is destroyed.
void CResearchMultimediaViewerEditor::AddSelectionChangedListener(
    appframework::ISelectionChangedListener* listener) {
  if (std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener) ==
      m_selectionListeners.end()) {
    m_selectionListeners.push_back(listener);
  }
}

void CResearchMultimediaViewerEditor::RemoveSelectionChangedListener(
    appframework::ISelectionChangedListener* listener) {
  const auto found = std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener);
  if (found != m_selectionListeners.end()) m_selectionListeners.erase(found);
}

// The editor offers no selection of its own; each call answers a new empty one, never null.
sgutil::TMngPointer<appframework::ISelection> CResearchMultimediaViewerEditor::GetSelection() {
  return sgutil::TMngPointer<appframework::ISelection>(new CEmptyViewerSelection());
}

// May be called more than once, as the destructor relies on. The flag is set first, so a call that
// comes back in during the teardown returns at once. Listeners are removed before the player goes,
// so their events do not meet a half-dismantled editor.
void CResearchMultimediaViewerEditor::Dispose() {
  if (m_disposed) return;
  m_disposed = true;
  if (m_speakingRequestListening) {
    sgctls::accessibility::CWin32ScreenReaderImpl::RemoveSpeakingRequestListener(
        m_speakingRequestListener.get());
    m_speakingRequestListening = false;
  }
  if (m_partListenerPage != nullptr) {
    m_partListenerPage->RemovePartListener(static_cast<appframework::IPartListener*>(this));
    m_partListenerPage = nullptr;
  }
  if (m_player != nullptr) {
    m_player->Stop();
    // The window may already be gone, for instance destroyed together with its parent, so the
    // handle is tested first.
    if (platform::IsWindow(m_player->GetHandle())) platform::DestroyWindow(m_player->GetHandle());
  }
  // The frame takes its window, layout and painting with it.
  m_frame.reset();
  m_player.reset();
  // The provider is cleared only if it is still this editor; one that another part has set since
  // is left alone.
  if (const auto site = GetSite(); site != nullptr && site->GetSelectionProvider() == this) {
    site->SetSelectionProvider(nullptr);
  }
  CMFCAbstractEditorPart::Dispose();
}

}  // namespace researchbrowserplugin
