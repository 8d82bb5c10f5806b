#pragma once
// CResearchImageViewerEditor: the workbench editor that shows one picture
// of the library's multimedia data (a CMultimediaEditorInput) in a zoomable
// picture window with hot spots. Around it: zoom in and out, actual size,
// fit to width, back, forward and home on an optional tool-bar strip, a
// context menu, publication of the shown item to the other windows and
// running instances, and a spoken description for the screen reader. The
// picture's region named by the input is framed in the search colour.
//
// Lifecycle: constructed (no window) -> Init (site, input; throws
// appframework::CPartInitException for an input that names no picture the
// research objects have) -> CreatePartControl (parent composite) ->
// events -> Dispose. Dispose undoes every registration the editor made:
// on its own page, on the parent composite (listeners, user data, message
// hook), on the preference node and on the speaking-request list.
// User-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/nativewindow/mfcmenumanager.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/ipartlistener.h"
#include "appframework/parts/iselectionprovider.h"
#include "appframework/parts/nativewindow/mfcabstracteditorpart.h"
#include "appframework/preferences/ipreferences.h"
#include "appframework/workbench/navigationlocation.h"
#include "sgctls/accessibility/accessibleobject.h"
#include "sgctls/accessibility/itexttospeechlistener.h"
#include "sgctls/accessibility/texttospeech.h"
#include "sgctls/controls/rebar.h"
#include "sgctls/sgtoolbar.h"
#include "sggui/listeners.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureappframework/browserwindows/researchimageviewer.h"
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"

namespace sgmmutil {
class CWaveOutDevice;
}
namespace ureappshare {
class CSynchronizer;
}
namespace ureappframework {
class CMultimediaEditorInput;
class CResearchDocumentEditorOpenHandler;
namespace accessibility {
class CSpeakableItemsReader;
}
}  // namespace ureappframework

namespace researchbrowserplugin {

class CResearchImageViewerEditor
    : public appframework::ext::win32::CMFCAbstractEditorPart,
      public appframework::INavigationLocationProvider,
      public appframework::IPartListener,
      public ureappframework::IResearchSynchronizationSource,
      public sggui::IPaintListener,
      public sgctls::accessibility::ITextToSpeechListener,
      public appframework::ISelectionProvider,
      public appframework::IEclipsePreferences::IPreferenceChangeListener {
 public:
  class CPartSpecificImageViewer;
  class CEditorAction;

  // The zoom below which the picture does not get smaller.
  static constexpr float kMinimumZoom = 0.15f;
  static constexpr int32_t kToolBarStripHeight = 30;
  static constexpr int32_t kMargin = 4;
  static constexpr int32_t kToolBarId = 0xE800;
  static constexpr int32_t kReBarId = 59396;

  // Shows the editor's context menu at the screen point; tests put in
  // their own. Empty: the frame's menu.
  using ContextMenuShower =
      std::function<void(CResearchImageViewerEditor& editor, platform::Point screenPoint)>;
  static void SetContextMenuShower(ContextMenuShower shower);

  // Voices come from makeVoice instead of the synthesizer (tests).
  explicit CResearchImageViewerEditor(
      sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice = {});
  ~CResearchImageViewerEditor() override;
  CResearchImageViewerEditor(const CResearchImageViewerEditor&) = delete;
  CResearchImageViewerEditor& operator=(const CResearchImageViewerEditor&) = delete;

  // --- the workbench part ---
  void Init(const sgutil::TMngPointer<appframework::IEditorSite>& site,
            const sgutil::TMngPointer<appframework::IEditorInput>& input) override;
  // Throws sgutil::CException when a window cannot be made.
  void CreatePartControl(appframework::ext::win32::CWin32Composite* parent) override;
  void SetFocus() override;
  void Dispose() override;
  // The editor for its class and as synchronization source; else the
  // base's answer.
  void* GetAdapter(const std::type_info& type) override;
  void DoSave(const sgutil::TMngPointer<appframework::IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }
  // The parent's new client size: the strip and the picture follow it.
  void Size(const sggui::CSize& size) override;
  void Paint(sggui::IGraphics& graphics) override;

  // --- appframework::INavigationLocationProvider ---
  sgutil::TMngPointer<appframework::INavigationLocation> CreateEmptyNavigationLocation() override;
  // Its text is the part name with each "&" doubled (menus show it).
  sgutil::TMngPointer<appframework::INavigationLocation> CreateNavigationLocation() override;

  // --- appframework::IPartListener ---
  void PartActivated(appframework::IWorkbenchPart* part) override;
  void PartBroughtToTop(appframework::IWorkbenchPart*) override {}
  void PartClosed(appframework::IWorkbenchPart*) override {}
  void PartDeactivated(appframework::IWorkbenchPart* part) override;
  void PartOpened(appframework::IWorkbenchPart*) override {}

  // --- ureappframework::IResearchSynchronizationSource (non-zero: automatic) ---
  void Synchronize(int32_t kind) override { Synchronize(kind != 0); }

  // --- speech ---
  void SpeakingStarted() override { UpdateActions(); }
  void SpeakingEnded() override { UpdateActions(); }
  void SpeakingPaused() override { UpdateActions(); }
  void SpeakingResumed() override { UpdateActions(); }
  void TextRangeReached(int32_t, int32_t) override {}
  void SpeakRequested() override {}
  void BookmarkReached(int32_t, const std::u16string&) override {}

  // --- appframework::ISelectionProvider ---
  void AddSelectionChangedListener(appframework::ISelectionChangedListener* listener) override;
  // The text and link of the hot spot under the last context-menu request;
  // empty when none was hit.
  sgutil::TMngPointer<appframework::ISelection> GetSelection() override;
  void RemoveSelectionChangedListener(appframework::ISelectionChangedListener* listener) override;
  void SetSelection(const sgutil::TMngPointer<appframework::ISelection>&) override {}

  void PreferenceChange(
      const appframework::IEclipsePreferences::CPreferenceChangeEvent& event) override;

  // --- the editor's own operations ---
  // Null before the part control exists.
  CPartSpecificImageViewer* GetImageViewer() const { return m_viewer.get(); }
  // Shows the input's picture again at the zoom and scroll position.
  void ShowImage(float zoom, int32_t x, int32_t y, bool fitToWidth, bool updateActions);
  void SetGlobalActionHandlers();
  void UpdateActions();
  void UpdateStatusLine();
  void Synchronize(bool automatic);
  void SynchronizeIfAllowed();
  void ZoomIn();
  void ZoomOut();
  void ActualSize();
  void FitToWidth();
  bool CanZoomIn() const;
  bool CanZoomOut() const;
  bool CanShowActualSize() const;
  bool CanFitToWidth() const;
  void DescribeFocusItem();
  void DescribeSelection() { DescribeFocusItem(); }
  // The text DescribeFocusItem speaks.
  std::u16string GetDescription() const;
  void OpenLink();
  void Home();
  void StopReading();
  void RefreshRegionHighlight();
  // Publishes through this synchronizer instead of the process's one
  // (tests); null: the process's.
  void SetSynchronizationServices(ureappshare::CSynchronizer* synchronizer) {
    m_synchronizer = synchronizer;
  }

  // The editor's action for a global action id ("home" for the home
  // command); empty for other ids.
  sgutil::TMngPointer<appframework::IAction> GetAction(const std::u16string& globalId) const;
  sgctls::CSGToolBar* GetToolBar() const { return m_toolBar.get(); }
  sgctls::controls::CReBar* GetReBar() const { return m_reBar.get(); }
  appframework::CToolBarManager* GetToolBarManager() const { return m_toolBarManager.Get(); }
  ureappframework::accessibility::CSpeakableItemsReader& GetReader() { return *m_reader; }
  static bool HandleWindowMessage(uint32_t hookData, platform::WindowHandle window,
                                  uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam, platform::LResult* result);

 private:
  class CSpeakingRequestListener;

  ureappframework::CMultimediaEditorInput* MultimediaInput() const;
  // The current library's language; 0xFFFF without one.
  uint16_t LibraryLanguage() const;
  void SynchronizeByUser() { Synchronize(false); }
  bool HasRememberedLink() const;
  // A picture came up in the window (not only an item that failed to decode).
  bool ShowsPicture() const;
  void CreateActions();
  void CreateToolBar();
  void ShowContextMenu(platform::Point screenPoint);
  ureappshare::CSynchronizer& Synchronizer();

  sgctls::accessibility::CTextToSpeech::VoiceFactory m_makeVoice;
  std::unique_ptr<CSpeakingRequestListener> m_speakingRequestListener;
  appframework::ext::win32::CWin32Composite* m_parent = nullptr;
  int32_t m_toolBarLeft = 1;
  sggui::CSize m_size{0, 0};
  std::unique_ptr<sgctls::CSGToolBar> m_toolBar;
  std::unique_ptr<sgctls::controls::CReBar> m_reBar;
  sgutil::TMngPointer<appframework::CToolBarManager> m_toolBarManager;
  sgutil::TMngPointer<appframework::IAction> m_forwardAction;
  sgutil::TMngPointer<appframework::IAction> m_backAction;
  sgutil::TMngPointer<appframework::IAction> m_homeAction;
  sgutil::TMngPointer<appframework::IAction> m_actualSizeAction;
  sgutil::TMngPointer<appframework::IAction> m_fitWidthAction;
  sgutil::TMngPointer<appframework::IAction> m_zoomInAction;
  sgutil::TMngPointer<appframework::IAction> m_zoomOutAction;
  sgutil::TMngPointer<appframework::IAction> m_synchronizeAction;
  sgutil::TMngPointer<appframework::IAction> m_stopAction;
  sgutil::TMngPointer<appframework::IAction> m_describeFocusItemAction;
  sgutil::TMngPointer<appframework::IAction> m_describeSelectionAction;
  sgutil::TMngPointer<appframework::IAction> m_openLinkAction;
  std::unique_ptr<CPartSpecificImageViewer> m_viewer;
  std::unique_ptr<ureappframework::accessibility::CSpeakableItemsReader> m_reader;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
  sgutil::TMngPointer<ureappframework::CResearchDocumentEditorOpenHandler> m_openHandler;
  std::vector<appframework::ISelectionChangedListener*> m_selectionListeners;
  sgutil::TMngPointer<ure::IMultimediaManager> m_manager;
  int32_t m_item = 0;
  sgutil::TMngPointer<sgmmutil::CWaveOutDevice> m_audioPlayer;
  appframework::IWorkbenchPage* m_partListenerPage = nullptr;
  uint32_t m_hookContext = 0;
  bool m_listeningToPreferences = false;
  bool m_hasToolBar = false;
  bool m_disposed = false;
  ureappshare::CSynchronizer* m_synchronizer = nullptr;
  // Context menus registered with a site that does not forget them itself;
  // kept until the editor goes, as that site may still hold them.
  std::vector<sgutil::TMngPointer<appframework::ext::win32::CMFCMenuManager>> m_contextMenus;
};

// The editor's picture window: it remembers the hot spot under the last
// context-menu request and answers the screen reader with its name.
class CResearchImageViewerEditor::CPartSpecificImageViewer
    : public ureappframework::CResearchImageViewer {
 public:
  explicit CPartSpecificImageViewer(CResearchImageViewerEditor* editor)
      : m_editor(editor), m_accessible(*this) {}

  void SetAccessibleName(const std::u16string& name) { m_accessibleName = name; }
  const std::u16string& GetAccessibleName() const { return m_accessibleName; }
  // Copies the text of the remembered hot spot; false without one.
  bool GetLinkText(fenk::CFENKString& text) const;
  ureapputil::CMultimediaMapLinkInfo GetLink() const { return m_link; }
  bool HasLink() const { return m_hasLink; }

  // A context-menu request at a screen point; (-1, -1) is the keyboard's:
  // the pointer's place when it is over the window, else the window's
  // centre, where no hot spot is looked for. Answers the menu's point and
  // false when no menu is shown (a point outside the window).
  bool PrepareContextMenu(platform::Point screenPoint, platform::Point& menuPoint);
  void ContextMenu(const sggui::CPoint& point) override;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  // The window's client area to a screen reader: its name is the accessible
  // name (children have none); the rest is the standard object's.
  class CAccessibleObject final : public sgctls::accessibility::IAccessibleObject {
   public:
    explicit CAccessibleObject(CPartSpecificImageViewer& viewer) : m_viewer(viewer) {}
    sgctls::accessibility::HRESULT GetName(int32_t childId, std::u16string& name) override;
    sgctls::accessibility::HRESULT GetDescription(int32_t childId,
                                                  std::u16string& description) override;
    sgctls::accessibility::HRESULT GetRole(int32_t childId, int32_t& role) override;
    sgctls::accessibility::HRESULT GetState(int32_t childId, uint32_t& state) override;
    sgctls::accessibility::HRESULT GetKeyboardShortcut(int32_t childId,
                                                       std::u16string& shortcut) override;

   private:
    std::shared_ptr<sgctls::accessibility::IAccessibleObject> Standard() const;

    CPartSpecificImageViewer& m_viewer;
  };

  CResearchImageViewerEditor* m_editor;
  CAccessibleObject m_accessible;
  std::u16string m_accessibleName;
  bool m_hasLink = false;
  fenk::CFENKString m_linkText;
  ureapputil::CMultimediaMapLinkInfo m_link;
};

}  // namespace researchbrowserplugin
