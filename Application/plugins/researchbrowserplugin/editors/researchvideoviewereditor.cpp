/*
 * Plays one video of a multimedia set in a workbench editor and keeps the play, stop and
 * read-aloud commands in step with it. Init accepts the input only if its set can be found;
 * CreatePartControl then builds the frame, the video window and the actions, in that order, and
 * starts the item. Commands, keys and the player's end-of-playback call all meet in two flags,
 * m_running and m_paused: playing sets the first, paused the second, stopped or finished neither.
 * A change of these flags by a command or by the player ends in UpdateActions. Dispose takes back
 * the registrations before it destroys the windows, and the speech reader outlives it until the
 * destructor.
 */
#include "researchbrowserplugin/editors/researchvideoviewereditor.h"

#include <algorithm>
#include <ctime>

#include "appframework/actions/actionfactory.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/parts/partinitexception.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/workbenchpage.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "researchbrowserplugin/editors/dailytexthome.h"
#include "researchbrowserplugin/editors/viewereditorframe.h"
#include "researchbrowserplugin/navigationlocations.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"
#include "sgctls/accessibility/screenreader.h"
#include "sgctls/controls/control.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ureappframework/accessibility/plaintextspeakableitemiterator.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureformats/multimedia/multimediadata.h"

namespace researchbrowserplugin {

namespace {

constexpr char16_t kVideoSourceFile[] = u"researchvideoviewereditor";
// The video window's styles: child, visible, tab stop, group; client edge.
constexpr uint32_t kVideoWindowStyle = 0x50030000;
// An extended style, so it is kept apart from the ordinary style word above and ORed into the
// window once that exists. The ordinary word adds up as 0x40000000 child + 0x10000000 visible +
// 0x20000 group + 0x10000 tab stop = 0x50030000.
constexpr uint32_t kVideoClientEdge = 0x200;

// A FENK text as the interface shows it; the codes as they stand when the
// session cannot convert them.
std::u16string VideoCaptionText(const std::u16string& fenkText, int32_t language) {
  // Only the library's own exception falls back to the raw codes; anything else, such as a failed
  // allocation, still reaches the caller.
  try {
    return fenkappframework::ToCaptionFontText(fenk::CFENKString(fenkText.begin(), fenkText.end()),
                                               language, 0);
  } catch (const sgutil::CException&) {
    return fenkText;
  }
}

}  // namespace

// A failed lookup and a set that is not held both come back as null, so callers need a single
// test. Init turns that null into a refusal to open; PlayVideo turns it into an editor with
// nothing loaded.
sgutil::TMngPointer<ure::IMultimediaManager> FindInputManager(
    ureappframework::CMultimediaEditorInput& input) {
  try {
    return input.FindManager();
  } catch (const sgutil::CException&) {
    // Research objects that cannot answer hold no set for the input.
    return {};
  }
}

// The video window: Backspace goes back in the history, Shift+Backspace
// forward.
class CResearchVideoViewerEditor::CPartSpecificVideoViewer : public urectls::CVideoViewer {
 public:
  explicit CPartSpecificVideoViewer(CResearchVideoViewerEditor* editor) : m_editor(editor) {}

 protected:
  // Backspace is consumed here even when the action is missing or disabled, so the base window
  // never sees that key. Every other message goes on to the base unchanged.
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == platform::kWmKeyDown &&
        wParam == static_cast<platform::WParam>(sgctls::controls::kVkBack)) {
      // GetKeyState sets the top bit of its 16-bit result while the key is down, which makes the
      // value negative; the low toggle bit alone, a result of 1, does not count as held.
      const bool shift = platform::GetKeyState(platform::kVkShift) < 0;
      const sgutil::TMngPointer<appframework::IAction> action =
          shift ? m_editor->m_forwardAction : m_editor->m_backAction;
      // The action is null when the editor had no workbench window as CreateActions ran, or when
      // the factory did not know the id.
      if (action != nullptr && action->IsEnabled()) action->Run();
      return 0;
    }
    return urectls::CVideoViewer::WindowProc(message, wParam, lParam);
  }

 private:
  CResearchVideoViewerEditor* m_editor;
};

// The commands: each holds its editor and runs one of its operations.
class CResearchVideoViewerEditor::CEditorAction : public appframework::CAction {
 public:
  // The pointer does not own the editor, while the action itself is reference counted and may be
  // held by others: it must not run after the editor is destroyed.
  explicit CEditorAction(CResearchVideoViewerEditor* editor) : m_editor(editor) {}

 protected:
  CResearchVideoViewerEditor* m_editor;
};

class CResearchVideoViewerEditor::CPlayPauseAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override { m_editor->PlayPause(); }
};

class CResearchVideoViewerEditor::CStopAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override { m_editor->StopPlayback(); }
};

class CResearchVideoViewerEditor::CStopReadingAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  // Two voices may be talking: the editor's own reader and the screen reader. Each has to be
  // silenced separately.
  void Run() override {
    m_editor->StopReading();
    sgctls::accessibility::CWin32ScreenReaderImpl::StopSpeaking();
  }
};

class CResearchVideoViewerEditor::CSynchronizeAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  // Deliberately empty: the editor still registers a handler for the synchronize command, and
  // running it changes nothing.
  void Run() override {}
};

class CResearchVideoViewerEditor::CDescribeFocusItemAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override { m_editor->DescribeFocusItem(); }
};

class CResearchVideoViewerEditor::CDescribeSelectionAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override { m_editor->DescribeSelection(); }
};

class CResearchVideoViewerEditor::CHomeAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  void Run() override { m_editor->Home(); }
};

// Silences this editor's reader when speech is requested through the screen reader. It is
// registered by raw pointer, so Dispose must take it off the list before the editor frees it.
class CResearchVideoViewerEditor::CSpeakingRequestListener
    : public sgctls::accessibility::ISpeakingRequestListener {
 public:
  explicit CSpeakingRequestListener(CResearchVideoViewerEditor& editor) : m_editor(editor) {}
  void SpeakingRequested() override { m_editor.StopReading(); }

 private:
  CResearchVideoViewerEditor& m_editor;
};

CResearchVideoViewerEditor::CResearchVideoViewerEditor(
    sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice)
    : m_makeVoice(std::move(makeVoice)),
      m_speakingRequestListener(std::make_unique<CSpeakingRequestListener>(*this)) {
  // The reader is made here rather than with the window, so Describe and StopReading can use
  // m_reader without a null test at any time before destruction.
  auto* speech = static_cast<sgctls::accessibility::ITextToSpeechListener*>(this);
  // The member is tested, not the parameter: makeVoice has been moved from by now and its state
  // can no longer be relied on.
  m_reader = m_makeVoice
                 ? std::make_unique<ureappframework::accessibility::CSpeakableItemsReader>(
                       speech, m_makeVoice)
                 : std::make_unique<ureappframework::accessibility::CSpeakableItemsReader>(speech);
}

// A virtual call made in a destructor stays in this class, so this runs the Dispose below even if
// a further class derives from the editor.
CResearchVideoViewerEditor::~CResearchVideoViewerEditor() {
  if (!m_disposed) Dispose();
  // The reader tells the editor while it stops: it goes while the editor
  // is whole.
  m_reader.reset();
}

void CResearchVideoViewerEditor::Init(
    const sgutil::TMngPointer<appframework::IEditorSite>& site,
    const sgutil::TMngPointer<appframework::IEditorInput>& input) {
  // GetAdapter answers with an untyped pointer, so the cast must name exactly the type that was
  // asked for. A null input and an input that is no multimedia input both end as null and are
  // refused below.
  auto* media = input != nullptr
                    ? static_cast<ureappframework::CMultimediaEditorInput*>(
                          input->GetAdapter(typeid(ureappframework::CMultimediaEditorInput)))
                    : nullptr;
  // An item of a set the research objects do not hold (a favorite or link
  // to a collection no longer installed) has nothing to play: the editor
  // is not opened for it.
  if (media == nullptr || FindInputManager(*media) == nullptr) {
    throw appframework::CPartInitException(u"Invalid editor input for CResearchVideoViewerEditor",
                                           kVideoSourceFile, __LINE__);
  }
  // The checks come first, so a refused input leaves the editor without site, input or selection
  // provider.
  SetSite(site);
  SetInput(input);
  if (site != nullptr) site->SetSelectionProvider(this);
  m_provider = media->GetResearchObjectsProvider();
}

void CResearchVideoViewerEditor::CreatePartControl(
    appframework::ext::win32::CWin32Composite* parent) {
  if (parent == nullptr) throw sgutil::CException(kVideoSourceFile, __LINE__);
  // The editor follows the parent's size.
  SetControl(parent);
  // The frame comes before the viewer because its window is the parent of the video window.
  m_frame = std::make_unique<CViewerEditorFrame>(parent);
  m_viewer = std::make_unique<CPartSpecificVideoViewer>(this);
  if (!m_viewer->Create(kVideoWindowStyle, m_frame->GetWindow(), 0)) {
    // Dropping the viewer keeps the rule the other methods rely on: a non-null m_viewer has a
    // window that was created.
    m_viewer.reset();
    throw sgutil::CException(kVideoSourceFile, __LINE__);
  }
  platform::SetWindowLongPtr(
      m_viewer->GetHandle(), platform::kGwlExStyle,
      platform::GetWindowLongPtr(m_viewer->GetHandle(), platform::kGwlExStyle) | kVideoClientEdge);
  m_frame->SetContent(m_viewer->GetHandle());
  // The actions must exist before PlayVideo, which finishes by setting their enabled state.
  CreateActions();
  PlayVideo();

  // This value stays when there is no provider, no library or an exception. It widens to 65535,
  // not -1, when it is passed on as a 32-bit language, the same value Describe passes.
  uint16_t language = 0xFFFF;
  try {
    if (m_provider != nullptr) {
      if (const sgutil::TMngPointer<ure::ILibrary> library = m_provider->GetLibrary();
          library != nullptr) {
        language = library->GetLanguage();
      }
    }
  } catch (const sgutil::CException&) {
    // Without a library the title shows without a language.
  }
  // The title is read from the viewer, so this has to follow PlayVideo. The name must in turn be
  // set before the history is asked to mark this editor, because CreateNavigationLocation takes
  // the part name as it stands when called.
  SetPartName(VideoCaptionText(m_viewer->GetTitle(), language));

  const sgutil::TMngPointer<appframework::IWorkbenchPartSite> site = GetSite();
  if (site != nullptr) {
    if (auto* page = dynamic_cast<appframework::internal::CWorkbenchPage*>(site->GetPage());
        page != nullptr) {
      page->GetNavigationHistory().MarkLocation(this);
    }
    // The page the editor lies on, whichever window is active now.
    if (site->GetPage() != nullptr) {
      // The page is remembered so that Dispose unregisters from the very page used here, without
      // asking the site again.
      m_partListenerPage = site->GetPage();
      m_partListenerPage->AddPartListener(static_cast<appframework::IPartListener*>(this));
    }
  }
  UpdateActions();
  sgctls::accessibility::CWin32ScreenReaderImpl::AddSpeakingRequestListener(
      m_speakingRequestListener.get());
  // Set only after the registration. If creating the viewer threw earlier, the flag is still false
  // and Dispose does not remove a listener that was never added.
  m_speakingRequestListening = true;
}

// Back and forward are made by the workbench's factory and need its window; without one they stay
// null. The others depend only on the editor and are made in any case.
void CResearchVideoViewerEditor::CreateActions() {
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
  m_homeAction.Reset(new CHomeAction(this));
  m_playPauseAction.Reset(new CPlayPauseAction(this));
  m_stopAction.Reset(new CStopAction(this));
  m_synchronizeAction.Reset(new CSynchronizeAction(this));
  m_stopReadingAction.Reset(new CStopReadingAction(this));
  m_describeFocusItemAction.Reset(new CDescribeFocusItemAction(this));
  m_describeSelectionAction.Reset(new CDescribeSelectionAction(this));
}

// Call this after CreatePartControl: before it the action members are null, and null is what would
// be registered. UpdateActionBars comes last so that it sees the whole set of handlers.
void CResearchVideoViewerEditor::SetGlobalActionHandlers() {
  const sgutil::TMngPointer<appframework::IEditorSite> site = GetEditorSite();
  const sgutil::TMngPointer<appframework::IActionBars2> bars =
      site != nullptr ? site->GetActionBars() : sgutil::TMngPointer<appframework::IActionBars2>();
  if (bars == nullptr) return;
  bars->SetGlobalActionHandler(kPlayPauseId, m_playPauseAction);
  bars->SetGlobalActionHandler(kStopId, m_stopAction);
  bars->SetGlobalActionHandler(kSynchronizeId, m_synchronizeAction);
  bars->SetGlobalActionHandler(kStopReadingId, m_stopReadingAction);
  bars->SetGlobalActionHandler(kDescribeFocusItemId, m_describeFocusItemAction);
  bars->SetGlobalActionHandler(kDescribeSelectionId, m_describeSelectionAction);
  bars->UpdateActionBars();
}

// --- playing ---

bool CResearchVideoViewerEditor::OpenAndStart(
    const sgutil::TMngPointer<ure::IMultimediaManager>& manager, int32_t item) {
  // The test for a negative item matters because of the unsigned cast below: the -1 that PlayVideo
  // stores for no item would become 4294967295. Up to the listener's removal a failure returns
  // with the playing state untouched.
  if (m_viewer == nullptr || manager == nullptr || item < 0) return false;
  sgutil::TMngPointer<ure::IMultimediaData> data;
  try {
    data = manager->GetData();
  } catch (const sgutil::CException&) {
    return false;
  }
  if (data == nullptr) return false;
  // The old player is let go before the load, since loading may replace it and a late finish call
  // from it would clear the flags of the new item.
  if (m_listenedPlayer != nullptr) {
    m_listenedPlayer->RemoveListener(this);
    m_listenedPlayer = nullptr;
  }
  m_running = false;
  m_paused = false;
  // From here a failure leaves both flags false, so the editor counts as stopped.
  if (!m_viewer->LoadItem(data.Get(), static_cast<uint32_t>(item), u"")) return false;
  const sgutil::TMngPointer<sgmms::IVideoPlayer>& player = m_viewer->GetPlayer();
  if (player == nullptr) return false;
  try {
    // The pointer is stored only after AddListener returned. If that throws, m_listenedPlayer
    // stays null and no later step tries to remove a listener that is not there; playback starts
    // all the same.
    player->AddListener(this);
    m_listenedPlayer = player.Get();
  } catch (const sgutil::CException&) {
    // Someone else hears the end: the editor learns of it on its next
    // command instead.
  }
  // Loading does not start the item; this first toggle does.
  m_viewer->TogglePause();
  m_running = true;
  return true;
}

// Manager and index are cleared first and stored again only when the item really started, so a
// non-null m_manager means that the input's item has opened once.
void CResearchVideoViewerEditor::PlayVideo() {
  if (m_viewer != nullptr) m_viewer->Close();
  m_running = false;
  m_manager.Reset();
  m_itemIndex = -1;
  auto* input = static_cast<ureappframework::CMultimediaEditorInput*>(
      GetEditorInput() != nullptr
          ? GetEditorInput()->GetAdapter(typeid(ureappframework::CMultimediaEditorInput))
          : nullptr);
  if (input != nullptr) {
    const sgutil::TMngPointer<ure::IMultimediaManager> manager = FindInputManager(*input);
    if (OpenAndStart(manager, input->GetItem())) {
      m_manager = manager;
      m_itemIndex = input->GetItem();
    }
  }
  UpdateActions();
}

void CResearchVideoViewerEditor::PlayPause() {
  // For example, three presses on a running video: the first pauses it (running false, paused
  // true), the second resumes it, the third pauses again. After a stop or a natural end both flags
  // are false, so a press loads the item anew through OpenAndStart.
  if (IsPlaying()) {
    m_viewer->TogglePause();
    m_running = false;
    m_paused = true;
  } else if (m_paused && m_viewer != nullptr && m_viewer->GetPlayer() != nullptr) {
    // The item is still open where it was paused: it goes on from there.
    m_viewer->TogglePause();
    m_running = true;
    m_paused = false;
  } else if (m_manager != nullptr) {
    // Only an item that opened once is opened again: after a failed open
    // there is nothing to play.
    OpenAndStart(m_manager, m_itemIndex);
  }
  UpdateActions();
}

void CResearchVideoViewerEditor::StopPlayback() {
  if (!IsPlaying()) return;
  // The manager and index are kept, which is what lets PlayPause open the same item again.
  m_viewer->Stop();
  m_running = false;
  m_paused = false;
  UpdateActions();
}

// The viewer's answer alone does not decide: m_running must agree, so a video paused or finished
// by the editor's own record is not playing, whatever the viewer reports.
bool CResearchVideoViewerEditor::IsPlaying() const {
  return m_viewer != nullptr && m_viewer->GetPlayer() != nullptr && m_viewer->IsPlaying() &&
         m_running;
}

// Called by the player that OpenAndStart registered with. The registration is left in place here;
// the next OpenAndStart or Dispose removes it.
void CResearchVideoViewerEditor::OnPlaybackFinished() {
  m_running = false;
  m_paused = false;
  UpdateActions();
}

// Stop follows IsPlaying, the same test StopPlayback makes, so it is disabled while paused. Each
// action is tested for null because this can run before CreateActions.
void CResearchVideoViewerEditor::UpdateActions() {
  if (m_stopReadingAction != nullptr) m_stopReadingAction->SetEnabled(true);
  if (m_stopAction != nullptr) m_stopAction->SetEnabled(IsPlaying());
  if (m_playPauseAction != nullptr) m_playPauseAction->SetEnabled(true);
}

// --- reading aloud and the daily text ---

void CResearchVideoViewerEditor::Describe() {
  // The title is appended to fixed words: a title of "Creation" is read as ", Publication, ,
  // Document, Creation". Without a viewer the fixed words are read alone.
  std::u16string text = u", Publication, , Document, ";
  if (m_viewer != nullptr) text += VideoCaptionText(m_viewer->GetTitle(), 0xFFFF);
  m_reader->Read(ureappframework::accessibility::CSpeakableItemsReader::IteratorPointer(
      new ureappframework::accessibility::CPlainTextSpeakableItemIterator(text)));
}

void CResearchVideoViewerEditor::DescribeFocusItem() { Describe(); }

void CResearchVideoViewerEditor::DescribeSelection() { Describe(); }

void CResearchVideoViewerEditor::StopReading() { m_reader->Stop(); }

// The temporary returned by GetSite lives until the end of this statement, so the raw pointer
// taken from it stays valid throughout the call.
void CResearchVideoViewerEditor::Home() { OpenTodaysDailyText(GetSite().Get(), m_provider); }

// --- the workbench's questions ---

void CResearchVideoViewerEditor::SetFocus() {
  if (m_viewer != nullptr) platform::SetFocus(m_viewer->GetHandle());
}

void CResearchVideoViewerEditor::Size(const sggui::CSize& size) {
  if (m_frame != nullptr) m_frame->Resize(size.cx, size.cy);
}

urectls::CVideoViewer* CResearchVideoViewerEditor::GetVideoViewer() const { return m_viewer.get(); }

platform::WindowHandle CResearchVideoViewerEditor::GetFrameWindow() const {
  return m_frame != nullptr ? m_frame->GetWindow() : platform::kNoWindow;
}

// The page reports the deactivation of its other parts as well, hence the comparison. Only the
// reading aloud stops; the video plays on.
void CResearchVideoViewerEditor::PartDeactivated(appframework::IWorkbenchPart* part) {
  if (part == static_cast<appframework::IWorkbenchPart*>(this)) StopReading();
}

void* CResearchVideoViewerEditor::GetAdapter(const std::type_info& type) {
  if (type == typeid(CResearchVideoViewerEditor)) return this;
  if (type == typeid(ureappframework::IResearchSynchronizationSource)) {
    // The caller gets an untyped pointer, and with several base classes this interface may lie at
    // another address than the object. The cast makes that adjustment before the type is lost.
    return static_cast<ureappframework::IResearchSynchronizationSource*>(this);
  }
  return CMFCAbstractEditorPart::GetAdapter(type);
}

sgutil::TMngPointer<appframework::INavigationLocation>
CResearchVideoViewerEditor::CreateEmptyNavigationLocation() {
  return sgutil::TMngPointer<appframework::INavigationLocation>(
      new CVideoViewerNavigationLocation(this, u""));
}

sgutil::TMngPointer<appframework::INavigationLocation>
CResearchVideoViewerEditor::CreateNavigationLocation() {
  return sgutil::TMngPointer<appframework::INavigationLocation>(
      new CVideoViewerNavigationLocation(this, MenuSafeText(GetPartName())));
}

void CResearchVideoViewerEditor::AddSelectionChangedListener(
    appframework::ISelectionChangedListener* listener) {
  // A listener is held once however often it is added, so one removal is enough. The pointers are
  // not owned: a listener must remove itself before it goes away.
  if (std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener) ==
      m_selectionListeners.end()) {
    m_selectionListeners.push_back(listener);
  }
}

void CResearchVideoViewerEditor::RemoveSelectionChangedListener(
    appframework::ISelectionChangedListener* listener) {
  const auto found = std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener);
  // Removing a listener that is not in the list does nothing.
  if (found != m_selectionListeners.end()) m_selectionListeners.erase(found);
}

sgutil::TMngPointer<appframework::ISelection> CResearchVideoViewerEditor::GetSelection() {
  return sgutil::TMngPointer<appframework::ISelection>(new CEmptyViewerSelection());
}

void CResearchVideoViewerEditor::Dispose() {
  if (m_disposed) return;
  // Set before any cleanup, so a call that comes back here from one of the steps below, or later
  // from the destructor, returns at once.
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
  // Unregistered before the viewer stops and closes, so stopping cannot call back into an editor
  // that is being taken down.
  if (m_listenedPlayer != nullptr) {
    m_listenedPlayer->RemoveListener(this);
    m_listenedPlayer = nullptr;
  }
  if (m_viewer != nullptr) {
    if (IsPlaying()) m_viewer->Stop();
    m_viewer->Close();
    // Closing may already have destroyed the window, so the handle is checked first. The window
    // goes before the frame, its parent, and before the viewer object that handles its messages.
    if (platform::IsWindow(m_viewer->GetHandle())) platform::DestroyWindow(m_viewer->GetHandle());
  }
  m_running = false;
  // The frame takes its window, layout and painting with it: nothing of
  // the parent reaches the editor after this.
  m_frame.reset();
  m_viewer.reset();
  // Another provider may have been set since Init; only the editor's own entry is cleared. This
  // comes before the base's Dispose because it still needs the site.
  if (const auto site = GetSite(); site != nullptr && site->GetSelectionProvider() == this) {
    site->SetSelectionProvider(nullptr);
  }
  CMFCAbstractEditorPart::Dispose();
}

}  // namespace researchbrowserplugin
