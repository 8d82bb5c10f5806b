#pragma once
// CResearchVideoViewerEditor: the workbench editor that plays one video
// item of the library's multimedia data, named by a multimedia editor
// input. Playback starts as the part control is made and ends with
// Dispose. The editor offers play/pause, stop, home, stop reading and the
// two spoken descriptions as handlers of the global actions (set by
// SetGlobalActionHandlers), Back and Forward of the workbench on Backspace
// and Shift+Backspace in the video, and a navigation location of its own
// (CVideoViewerNavigationLocation, which never merges). It has no tool bar;
// the tool-bar strip stays reserved while "ToolbarVisible" is on. It
// publishes nothing to other windows.
//
// Lifecycle: constructed (no window) -> Init (site, input; throws
// appframework::CPartInitException for an input that is no multimedia
// item, or whose multimedia set the research objects do not hold) ->
// CreatePartControl (parent composite; throws sgutil::CException when the
// video window cannot be made) -> events -> Dispose, which undoes every
// registration, on the editor's own page and parent. An item that cannot
// be opened plays nothing, and play/pause then does nothing.
// User-interface thread only; the player's end of playback arrives there.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/parts/ipartlistener.h"
#include "appframework/parts/iselectionprovider.h"
#include "appframework/parts/nativewindow/mfcabstracteditorpart.h"
#include "appframework/workbench/navigationlocation.h"
#include "sgctls/accessibility/itexttospeechlistener.h"
#include "sgmms/ivideoplayer.h"
#include "sgutil/core/mngpointer.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ureappframework/accessibility/speakableitemsreader.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "urectls/videoviewer.h"

namespace ureappframework {
class CMultimediaEditorInput;
}

namespace researchbrowserplugin {

class CViewerEditorFrame;

class CResearchVideoViewerEditor : public appframework::ext::win32::CMFCAbstractEditorPart,
                                   public appframework::INavigationLocationProvider,
                                   public appframework::IPartListener,
                                   public ureappframework::IResearchSynchronizationSource,
                                   public sgctls::accessibility::ITextToSpeechListener,
                                   public appframework::ISelectionProvider,
                                   public sgmms::IVideoPlayerListener {
 public:
  class CPartSpecificVideoViewer;

  // Global action ids of the handlers.
  static constexpr char16_t kPlayPauseId[] = u"sg.ui.ureappframework.playPause";
  static constexpr char16_t kStopId[] = u"sg.ui.ureappframework.stop";
  static constexpr char16_t kSynchronizeId[] = u"Synchronize";
  static constexpr char16_t kStopReadingId[] = u"StopReading";
  static constexpr char16_t kDescribeFocusItemId[] = u"DescribeFocusItem";
  static constexpr char16_t kDescribeSelectionId[] = u"DescribeSelection";

  // Voices come from makeVoice instead of the synthesizer (tests).
  explicit CResearchVideoViewerEditor(
      sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice = {});
  ~CResearchVideoViewerEditor() override;
  CResearchVideoViewerEditor(const CResearchVideoViewerEditor&) = delete;
  CResearchVideoViewerEditor& operator=(const CResearchVideoViewerEditor&) = delete;

  // --- the workbench part ---
  void Init(const sgutil::TMngPointer<appframework::IEditorSite>& site,
            const sgutil::TMngPointer<appframework::IEditorInput>& input) override;
  void CreatePartControl(appframework::ext::win32::CWin32Composite* parent) override;
  void SetFocus() override;
  void Dispose() override;
  // This editor for its class and as the synchronization source; otherwise
  // the base's answer.
  void* GetAdapter(const std::type_info& type) override;
  void DoSave(const sgutil::TMngPointer<appframework::IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }
  // The parent's new client size.
  void Size(const sggui::CSize& size) override;

  // --- appframework::INavigationLocationProvider ---
  // Locations with the empty text, or with the part name whose "&" are
  // doubled for the history's menus.
  sgutil::TMngPointer<appframework::INavigationLocation> CreateEmptyNavigationLocation() override;
  sgutil::TMngPointer<appframework::INavigationLocation> CreateNavigationLocation() override;

  // --- appframework::IPartListener: deactivation stops reading aloud ---
  void PartActivated(appframework::IWorkbenchPart*) override {}
  void PartBroughtToTop(appframework::IWorkbenchPart*) override {}
  void PartClosed(appframework::IWorkbenchPart*) override {}
  void PartDeactivated(appframework::IWorkbenchPart* part) override;
  void PartOpened(appframework::IWorkbenchPart*) override {}

  // A video publishes nothing.
  void Synchronize(int32_t /*kind*/) override {}

  // --- sgctls::accessibility::ITextToSpeechListener of the reader ---
  void SpeakingStarted() override { UpdateActions(); }
  void SpeakingEnded() override { UpdateActions(); }
  void SpeakingPaused() override { UpdateActions(); }
  void SpeakingResumed() override { UpdateActions(); }
  void TextRangeReached(int32_t, int32_t) override {}
  void SpeakRequested() override {}
  void BookmarkReached(int32_t, const std::u16string&) override {}

  // --- appframework::ISelectionProvider: an empty selection ---
  void AddSelectionChangedListener(appframework::ISelectionChangedListener* listener) override;
  sgutil::TMngPointer<appframework::ISelection> GetSelection() override;
  void RemoveSelectionChangedListener(appframework::ISelectionChangedListener* listener) override;
  void SetSelection(const sgutil::TMngPointer<appframework::ISelection>&) override {}

  // The player reached the end of the item.
  void OnPlaybackFinished() override;

  // --- the editor's operations ---
  // The action handlers on the site's action bars, then their update.
  void SetGlobalActionHandlers();
  // Opens the input's item and starts it.
  void PlayVideo();
  // Pauses while playing; goes on with a paused item; otherwise opens the
  // item that played again and starts it. Nothing when no item was ever
  // opened.
  void PlayPause();
  // Stops only while playing.
  void StopPlayback();
  // True while the video runs (not paused, not stopped, not at its end).
  bool IsPlaying() const;
  void UpdateActions();
  void DescribeFocusItem();
  void DescribeSelection();
  // Opens today's daily text in the document editor.
  void Home();
  void StopReading();

  // What the editor owns, for its commands and tests; null before the
  // part control.
  urectls::CVideoViewer* GetVideoViewer() const;
  appframework::IAction* GetPlayPauseAction() const { return m_playPauseAction.Get(); }
  appframework::IAction* GetStopAction() const { return m_stopAction.Get(); }
  appframework::IAction* GetSynchronizeAction() const { return m_synchronizeAction.Get(); }
  appframework::IAction* GetBackAction() const { return m_backAction.Get(); }
  appframework::IAction* GetForwardAction() const { return m_forwardAction.Get(); }
  platform::WindowHandle GetFrameWindow() const;
  ureappframework::accessibility::CSpeakableItemsReader& GetReader() { return *m_reader; }

 private:
  class CEditorAction;
  class CPlayPauseAction;
  class CStopAction;
  class CStopReadingAction;
  class CSynchronizeAction;
  class CDescribeFocusItemAction;
  class CDescribeSelectionAction;
  class CHomeAction;
  class CSpeakingRequestListener;

  void CreateActions();
  // Opens the item of the data in the video window and starts it; whether
  // it plays.
  bool OpenAndStart(const sgutil::TMngPointer<ure::IMultimediaManager>& manager, int32_t item);
  void Describe();

  sgctls::accessibility::CTextToSpeech::VoiceFactory m_makeVoice;
  std::unique_ptr<CSpeakingRequestListener> m_speakingRequestListener;
  std::unique_ptr<CViewerEditorFrame> m_frame;
  std::unique_ptr<CPartSpecificVideoViewer> m_viewer;
  sgutil::TMngPointer<appframework::IAction> m_forwardAction;
  sgutil::TMngPointer<appframework::IAction> m_backAction;
  sgutil::TMngPointer<appframework::IAction> m_homeAction;
  sgutil::TMngPointer<appframework::IAction> m_synchronizeAction;
  sgutil::TMngPointer<appframework::IAction> m_playPauseAction;
  sgutil::TMngPointer<appframework::IAction> m_stopAction;
  sgutil::TMngPointer<appframework::IAction> m_stopReadingAction;
  sgutil::TMngPointer<appframework::IAction> m_describeFocusItemAction;
  sgutil::TMngPointer<appframework::IAction> m_describeSelectionAction;
  std::unique_ptr<ureappframework::accessibility::CSpeakableItemsReader> m_reader;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
  std::vector<appframework::ISelectionChangedListener*> m_selectionListeners;
  // The manager and item that opened last; empty and -1 before one did.
  sgutil::TMngPointer<ure::IMultimediaManager> m_manager;
  int32_t m_itemIndex = -1;
  // The player the editor listens to, and whether it runs.
  sgmms::IVideoPlayer* m_listenedPlayer = nullptr;
  bool m_running = false;
  // Paused by PlayPause, still open where it stopped.
  bool m_paused = false;
  appframework::IWorkbenchPage* m_partListenerPage = nullptr;
  bool m_speakingRequestListening = false;
  bool m_disposed = false;
};

// The multimedia set an item input names, through the input's research
// objects; empty when they do not hold it.
sgutil::TMngPointer<ure::IMultimediaManager> FindInputManager(
    ureappframework::CMultimediaEditorInput& input);

}  // namespace researchbrowserplugin
