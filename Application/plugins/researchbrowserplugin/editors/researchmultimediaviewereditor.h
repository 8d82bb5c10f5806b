#pragma once
// CResearchMultimediaViewerEditor: the workbench editor that plays a list
// of multimedia items (audio, video, pictures, documents) named by a
// multiple-multimedia editor input, in a player with a playlist. It starts
// the first item of the preferred media kind ("PreferredMultimedia"), or
// the first item, as its part control is made; a single item with a single
// sub-entry opens without the playlist unless "ShowMultimediaPlaylist" is
// on. Items whose multimedia set the research objects do not hold, or
// whose record cannot be read, are left out of the playlist; the others
// play.
//
// The editor offers play/pause, stop, previous, next, the playlist, home,
// stop reading and the two spoken descriptions as handlers of the global
// actions (SetGlobalActionHandlers), Back and Forward of the workbench on
// Backspace and Shift+Backspace in the player, and navigation locations of
// its own (CMultimediaViewerNavigationLocation, which never merges). It has
// no tool bar; the tool-bar strip stays reserved while "ToolbarVisible" is
// on, and it publishes nothing to other windows.
//
// Lifecycle: constructed (no window) -> Init (site, input; throws
// appframework::CPartInitException for an input that is no multimedia
// list) -> CreatePartControl (parent composite; throws sgutil::CException
// when the player cannot be made) -> events -> Dispose, which undoes every
// registration, on the editor's own page and parent. User-interface thread
// only.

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
#include "sgutil/core/mngpointer.h"
#include "ureappframework/accessibility/speakableitemsreader.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "urectls/multimediaviewer.h"

namespace researchbrowserplugin {

class CViewerEditorFrame;

class CResearchMultimediaViewerEditor : public appframework::ext::win32::CMFCAbstractEditorPart,
                                        public appframework::INavigationLocationProvider,
                                        public appframework::IPartListener,
                                        public ureappframework::IResearchSynchronizationSource,
                                        public sgctls::accessibility::ITextToSpeechListener,
                                        public appframework::ISelectionProvider {
 public:
  class CPartSpecificMultimediaViewer;

  // Global action ids of the handlers.
  static constexpr char16_t kPlayPauseId[] = u"sg.ui.ureappframework.playPause";
  static constexpr char16_t kStopId[] = u"sg.ui.ureappframework.stop";
  static constexpr char16_t kPreviousId[] = u"sg.ui.ureappframework.previousMultimedia";
  static constexpr char16_t kNextId[] = u"sg.ui.ureappframework.nextMultimedia";
  static constexpr char16_t kPlaylistId[] = u"sg.ui.ureappframework.playlist";
  static constexpr char16_t kSynchronizeId[] = u"Synchronize";
  static constexpr char16_t kStopReadingId[] = u"StopReading";
  static constexpr char16_t kDescribeFocusItemId[] = u"DescribeFocusItem";
  static constexpr char16_t kDescribeSelectionId[] = u"DescribeSelection";

  // Voices come from makeVoice instead of the synthesizer (tests).
  explicit CResearchMultimediaViewerEditor(
      sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice = {});
  ~CResearchMultimediaViewerEditor() override;
  CResearchMultimediaViewerEditor(const CResearchMultimediaViewerEditor&) = delete;
  CResearchMultimediaViewerEditor& operator=(const CResearchMultimediaViewerEditor&) = delete;

  // --- the workbench part ---
  void Init(const sgutil::TMngPointer<appframework::IEditorSite>& site,
            const sgutil::TMngPointer<appframework::IEditorInput>& input) override;
  void CreatePartControl(appframework::ext::win32::CWin32Composite* parent) override;
  void SetFocus() override;
  void Dispose() override;
  // This editor for its class and as the synchronization source, the
  // player for urectls::CMultimediaViewer; otherwise the base's answer.
  void* GetAdapter(const std::type_info& type) override;
  void DoSave(const sgutil::TMngPointer<appframework::IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }
  void Size(const sggui::CSize& size) override;

  // --- appframework::INavigationLocationProvider ---
  // Locations with the empty text, or with the part name whose "&" are
  // doubled for the history's menus.
  sgutil::TMngPointer<appframework::INavigationLocation> CreateEmptyNavigationLocation() override;
  sgutil::TMngPointer<appframework::INavigationLocation> CreateNavigationLocation() override;

  // --- appframework::IPartListener: deactivation stops reading aloud and
  // pauses what plays ---
  void PartActivated(appframework::IWorkbenchPart*) override {}
  void PartBroughtToTop(appframework::IWorkbenchPart*) override {}
  void PartClosed(appframework::IWorkbenchPart*) override {}
  void PartDeactivated(appframework::IWorkbenchPart* part) override;
  void PartOpened(appframework::IWorkbenchPart*) override {}

  // The list publishes nothing.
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

  // --- the editor's operations ---
  void SetGlobalActionHandlers();
  // Fills the playlist from the input and starts an item.
  void LoadPlaylist();
  void UpdateActions();
  // Another item than the selected one plays: it stops and the selected
  // one starts. Otherwise pauses or goes on, or starts the selected item
  // (the first without a selection).
  void PlayPause();
  void Stop();
  // Only while something plays.
  void Previous();
  void Next();
  void TogglePlaylist();
  bool IsPlaylistShown() const { return m_playlistShown; }
  void DescribeFocusItem();
  void DescribeSelection();
  // Opens today's daily text in the document editor.
  void Home();
  void StopReading();

  // Null before the part control.
  urectls::CMultimediaViewer* GetPlayer() const;
  appframework::IAction* GetSynchronizeAction() const { return m_synchronizeAction.Get(); }
  appframework::IAction* GetBackAction() const { return m_backAction.Get(); }
  appframework::IAction* GetForwardAction() const { return m_forwardAction.Get(); }
  platform::WindowHandle GetFrameWindow() const;

 private:
  class CEditorAction;
  class CSpeakingRequestListener;

  void CreateActions();
  void Describe();
  // An entry plays or is paused. A stopped video's player still says it was
  // started: only an entry the player started since its last stop counts.
  bool PlayerPlaying() const;

  sgctls::accessibility::CTextToSpeech::VoiceFactory m_makeVoice;
  std::unique_ptr<CSpeakingRequestListener> m_speakingRequestListener;
  std::unique_ptr<CViewerEditorFrame> m_frame;
  std::unique_ptr<CPartSpecificMultimediaViewer> m_player;
  sgutil::TMngPointer<appframework::IAction> m_forwardAction;
  sgutil::TMngPointer<appframework::IAction> m_backAction;
  sgutil::TMngPointer<appframework::IAction> m_homeAction;
  sgutil::TMngPointer<appframework::IAction> m_playPauseAction;
  sgutil::TMngPointer<appframework::IAction> m_stopAction;
  sgutil::TMngPointer<appframework::IAction> m_previousAction;
  sgutil::TMngPointer<appframework::IAction> m_nextAction;
  sgutil::TMngPointer<appframework::IAction> m_playlistAction;
  sgutil::TMngPointer<appframework::IAction> m_synchronizeAction;
  sgutil::TMngPointer<appframework::IAction> m_stopReadingAction;
  sgutil::TMngPointer<appframework::IAction> m_describeFocusItemAction;
  sgutil::TMngPointer<appframework::IAction> m_describeSelectionAction;
  std::unique_ptr<ureappframework::accessibility::CSpeakableItemsReader> m_reader;
  bool m_playlistShown = true;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
  std::vector<appframework::ISelectionChangedListener*> m_selectionListeners;
  appframework::IWorkbenchPage* m_partListenerPage = nullptr;
  bool m_speakingRequestListening = false;
  bool m_disposed = false;
};

}  // namespace researchbrowserplugin
