#pragma once
// CAccessibleBrowserPart: the workbench editor built for listening. It
// shows one research document in an embedded research document browser
// and has its own reader for announcements; the browser's readers read the
// document. Only one voice speaks at a time: a reading asked of the
// browser stops the part's reader, the part's reading stops the screen
// reader (with descriptive audio on), and the screen reader about to speak
// stops both. The caret follows the reading; the first activation after
// SetFocus announces the document ("<title>, <spoken citation>") and, with
// automatic reading on, reads from the selection. Enter (with document
// navigation on) starts reading from the cursor or stops every reading.
//
// Preferences are the accessibility plug-in's; positions that come from
// providers, inputs and saved state are clamped into the text.
//
// Lifecycle: constructed -> Init (site, input; throws
// appframework::CPartInitException for an input no content provider takes)
// -> CreatePartControl (parent) -> events -> Dispose, which undoes every
// registration. User-interface thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/nativewindow/defaultprintermanager.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/ipartlistener.h"
#include "appframework/parts/iselectionprovider.h"
#include "appframework/parts/nativewindow/mfcabstracteditorpart.h"
#include "appframework/preferences/ipreferences.h"
#include "appframework/workbench/navigationlocation.h"
#include "fenkappshare/fenkdocumentprinting.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbrowser/model/browsermodel.h"
#include "researchaccplugin/fenktextitemproperties.h"
#include "sgctls/accessibility/itexttospeechlistener.h"
#include "sgctls/accessibility/texttospeech.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/controls/rebar.h"
#include "sgctls/sgtoolbar.h"
#include "sggui/listeners.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/accessibility/iaccessiblebrowserview.h"
#include "ureappframework/accessibility/speakableitemsreader.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureappframework/browser/scriptbasedfontpreferencemanager.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"

namespace fenkapputil {
class CDocumentStyleInfoAdapter;
}
namespace ureappshare {
class CSynchronizer;
}
namespace ureappframework::accessibility {
class IFENKDocumentTextToSpeechPreprocessor;
class IFENKTextToSpeechPreprocessor;
}  // namespace ureappframework::accessibility

namespace researchaccplugin {

class CLinkStyleInfo;
class CImageLinkStyleInfo;

class CAccessibleBrowserPart
    : public appframework::ext::win32::CMFCAbstractEditorPart,
      public appframework::IEclipsePreferences::IPreferenceChangeListener,
      public fenk::ISelectionChangedListener,
      public appframework::INavigationLocationProvider,
      public appframework::IPartListener,
      public ureappframework::IResearchSynchronizationSource,
      public sgctls::accessibility::ITextToSpeechListener,
      public ureappframework::CResearchDocumentBrowser::IViewScrolledListener,
      public ureappframework::accessibility::IAccessibleBrowserView,
      public fenkappshare::IFENKDocumentPrinting::IContextProvider,
      public ureappframework::IResearchBrowserModel,
      public ureappframework::IResearchAnnotationModelListener,
      public appframework::ISelectionProvider,
      public sggui::IPaintListener,
      public ureappframework::CScriptBasedFontPreferenceManager::IScriptBasedFontProvider {
 public:
  // Every command calls one operation of the part, its browser or the
  // preferences.
  class CPartAction : public appframework::CAction {
   public:
    explicit CPartAction(CAccessibleBrowserPart* part) : m_part(part) {}

   protected:
    CAccessibleBrowserPart* m_part;
  };
  // Sets the relative text size (0 largest to 4 smallest); checked while
  // the preference holds its level.
  class CTextSizeAction : public appframework::CAction {
   public:
    explicit CTextSizeAction(int32_t level) : m_level(level) {}
    int32_t GetLevel() const { return m_level; }
    void Run() override;

   private:
    int32_t m_level;
  };
  // Enabled while a default printer exists, following every change.
  class CPrintActionBase
      : public CPartAction,
        public appframework::ext::CDefaultPrinterManager::IDefaultPrinterChangeListener {
   public:
    explicit CPrintActionBase(CAccessibleBrowserPart* part);
    ~CPrintActionBase() override;
    void DefaultPrinterChanged() override;
  };
  class CReadFromCursorAction;
  class CStopAction;
  class CPrintDirectAction;

  static constexpr int32_t kTextSizeCount = 5;
  // The strip above the browser that holds the tool bar, and the gaps.
  static constexpr int32_t kToolBarStripHeight = 30;
  static constexpr int32_t kBrowserGap = 4;
  static constexpr int32_t kToolBarId = 0xE800;
  static constexpr int32_t kReBarId = 0xE804;
  // The text-size menu's commands, largest to smallest.
  static constexpr uint32_t kFirstTextSizeCommand = 32802;

  // Voices come from makeVoice instead of the synthesizer (tests); empty:
  // the synthesizer's.
  explicit CAccessibleBrowserPart(
      sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice = {});
  ~CAccessibleBrowserPart() override;
  CAccessibleBrowserPart(const CAccessibleBrowserPart&) = delete;
  CAccessibleBrowserPart& operator=(const CAccessibleBrowserPart&) = delete;

  // --- the workbench part ---
  void Init(const sgutil::TMngPointer<appframework::IEditorSite>& site,
            const sgutil::TMngPointer<appframework::IEditorInput>& input) override;
  // Throws sgutil::CException when the browser window cannot be made.
  void CreatePartControl(appframework::ext::win32::CWin32Composite* parent) override;
  // Focus to the browser; the next activation announces.
  void SetFocus() override;
  void Dispose() override;
  void* GetAdapter(const std::type_info& type) override;
  void DoSave(const sgutil::TMngPointer<appframework::IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }
  void Size(const sggui::CSize& size) override;
  // The strip behind the tool bar: the button face with a shadow line at
  // its left edge, where the re-bar then starts.
  void Paint(sggui::IGraphics& graphics) override;

  // --- preferences of the plug-in's instance node ---
  void PreferenceChange(
      const appframework::IEclipsePreferences::CPreferenceChangeEvent& event) override;

  // --- the browser view's selection and scrolling ---
  void SelectionChanged() override;
  void ViewScrolled() override;

  // --- appframework::IPartListener: activation announces, deactivation
  // stops every reading ---
  void PartActivated(appframework::IWorkbenchPart* part) override;
  void PartBroughtToTop(appframework::IWorkbenchPart*) override {}
  void PartClosed(appframework::IWorkbenchPart*) override {}
  void PartDeactivated(appframework::IWorkbenchPart* part) override;
  void PartOpened(appframework::IWorkbenchPart*) override {}

  // --- appframework::INavigationLocationProvider ---
  sgutil::TMngPointer<appframework::INavigationLocation> CreateEmptyNavigationLocation() override;
  sgutil::TMngPointer<appframework::INavigationLocation> CreateNavigationLocation() override;

  // --- ureappframework::IResearchSynchronizationSource ---
  // Publishes the selection's place to the other windows and marks it.
  void Synchronize(int32_t kind) override;

  // --- the part's own reader ---
  void SpeakingStarted() override { UpdateActionStates(); }
  void SpeakingEnded() override { UpdateActionStates(); }
  void SpeakingPaused() override { UpdateActionStates(); }
  void SpeakingResumed() override { UpdateActionStates(); }
  // The caret follows the unit read.
  void TextRangeReached(int32_t start, int32_t end) override;
  // With descriptive audio on, the screen reader stops.
  void SpeakRequested() override;
  void BookmarkReached(int32_t value, const std::u16string& name) override;

  // --- ureappframework::accessibility::IAccessibleBrowserView ---
  void ReadRange(int32_t start, int32_t end, const fenk::CFENKString& prelude) override;
  void ReadRangeWithTargets(int32_t start, int32_t end, int32_t firstTarget, int32_t lastTarget,
                            const fenk::CFENKString& prelude) override;
  bool IsReading() override;
  // The part's reader, then the browser's readings.
  void StopReading() override;

  // --- printing ---
  // The print model, styles in the printer font and size, the selection's
  // citation as title; the footer measures from the printer size in
  // floating point (12 points: 120.5 and 192.8 tenths).
  void GetPrintContext(const fenkappshare::CPrintPageSetup& settings,
                       sgutil::TMngPointer<fenk::IBrowserModel>& model,
                       sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleInfo,
                       sgutil::TMngPointer<fenk::IFontScriptMap>& map, fenk::CFENKString& title,
                       double& footerBandHeight, double& footerFontSize) override;

  // Through the FENK document-printing service over the frame of the
  // part's window, with the page setup of the plug-in's preferences; the
  // preview writes a changed setup back.
  virtual void Print();
  virtual void PrintDirect();
  virtual void PrintPreview();
  fenkappshare::CPrintPageSetup LoadPageSetup();
  void SavePageSetup(const fenkappshare::CPrintPageSetup& settings);

  // --- ureappframework::IResearchBrowserModel ---
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() override;
  void AnnotationModelChanged(ureappframework::IResearchAnnotationModel*) override {
    RefreshHighlights();
  }

  // --- appframework::ISelectionProvider (the listeners are kept, never told) ---
  void AddSelectionChangedListener(appframework::ISelectionChangedListener* listener) override;
  sgutil::TMngPointer<appframework::ISelection> GetSelection() override;
  void RemoveSelectionChangedListener(appframework::ISelectionChangedListener* listener) override;
  void SetSelection(const sgutil::TMngPointer<appframework::ISelection>& selection) override;

  // --- the part's operations ---
  fenk::IBrowserModel* GetBrowserModel();
  // Null before the part control exists.
  fenk::IBrowserView* GetBrowserView();
  void SelectAll();
  // The selection (smaller end first) in FENK, RTF, Unicode and code-page
  // text as printed; with Shift held, CopyWithCaption. Nothing without a
  // selection.
  virtual void Copy();
  // The same with the content's caption of the selection in front.
  virtual void CopyWithCaption();
  // The find dialog over the part's window; accepted, the search runs
  // forwards from the selection, and a search without hit is told.
  virtual void Find();
  void FindNext();
  // Today's daily text in this part's page, in an editor of this part's id.
  void OpenHome();
  // The spoken citation of the reading position, then the rest of the
  // sentence at the selection end from the word there.
  void DescribeSelection();
  // The start of the paragraph that holds the selection end; 0 without a
  // document.
  int32_t GetSelectionParagraphStart();
  // Synchronize is possible while the content has a document index and a
  // library, and start-up does not hold synchronization back.
  bool CanSynchronize();
  // Publishes the selection's place (kind 0 by the command, 1 automatic)
  // and, with highlight, marks it: an empty mark at the place for kind 1 or
  // without "SynchHighlight", else the event's range, the selection, or the
  // paragraph at the caret.
  void SynchronizeWithKind(int32_t kind, bool highlight);
  // Replaces the synchronization mark by one over [start, end] clamped into
  // the text; nothing without a document.
  void MarkSynchronizedRange(int32_t start, int32_t end);
  // The synchronizer published through instead of the process's (tests);
  // null restores it.
  void SetSynchronizer(ureappshare::CSynchronizer* synchronizer) { m_synchronizer = synchronizer; }
  // Saves the reading of the selection into a new file of the output
  // folder named after the part (".wav" spoken, ".txt" as text lines),
  // closing it on every way out, and tells the file's name on the status
  // line; a failure is told there as an error and leaves no file. The
  // file's path, empty on failure or without a selection.
  std::u16string SaveSelectionReading(bool audio);
  // The browser reads from the caret to the end; a second call while
  // anything reads stops every reading (the Enter key).
  void ToggleReadFromCursor();
  void ReadFromCursor();
  // The announcement: the part's name, ", " and the spoken citation of the
  // reading position.
  std::u16string MakeAnnouncement();
  // The part's reader speaks the announcement alone.
  void DescribeFocusItem();
  // Re-reads the highlight colours and marks the annotations: search hits
  // and citations first, the synchronized range over them.
  void RefreshHighlights();
  // Fonts and the scaled point size to the browser's style information:
  // with script-based fonts on, the map of the browser text item (made
  // once), else the map of the browser text face.
  void RefreshFonts();
  // A script's font preference changed: the map is made again and the
  // text laid out anew.
  void ScriptFontPreferenceChanged() override;
  const sgutil::TMngPointer<fenk::CFontScriptMap>& GetFontMap() const { return m_fontMap; }
  void UpdateActionStates();
  // Reading options from the preferences, fresh for each reading.
  ureappframework::CResearchDocumentBrowser::ReadingOptions GetReadingOptions();

  // What the part owns, for its commands and tests; null before Init or
  // the part control.
  ureappframework::IResearchBrowserContentProvider* GetContentProvider() const {
    return m_contentProvider.Get();
  }
  ureappframework::CResearchDocumentBrowser* GetBrowser() const;
  ureappframework::CResearchAnnotationModel& GetAnnotationModel() { return m_annotationModel; }
  ureappframework::accessibility::CSpeakableItemsReader& GetReader() { return *m_reader; }
  fenkapputil::CDocumentStyleInfoAdapter* GetStyleInfo() const { return m_styleInfo.Get(); }
  CTextSizeAction& GetTextSizeAction(int32_t level) {
    return *m_textSizeActions[static_cast<size_t>(level)];
  }
  appframework::IAction& GetSynchronizeAction() { return *m_synchronizeAction; }
  appframework::IAction& GetReadSelectionToAudioFileAction() { return *m_audioFileAction; }
  appframework::IAction& GetReadSelectionToTextFileAction() { return *m_textFileAction; }
  appframework::IAction& GetPrintAction() { return *m_printAction; }
  appframework::IAction& GetPrintDirectAction() { return *m_printDirectAction; }
  appframework::IAction& GetPrintPreviewAction() { return *m_printPreviewAction; }
  appframework::IAction& GetToolBarPrintDirectAction() { return *m_toolBarPrintDirectAction; }
  const std::u16string& GetSpokenCitation() const { return m_spokenCitation; }
  sgctls::CSGToolBar* GetToolBar() const { return m_toolBar.get(); }
  // The text-size menu under the tool bar's button (its rectangle in the
  // tool bar): its five entries with the current level checked, and what
  // choosing a command does (a level's action; anything else gives the
  // browser the focus back).
  std::vector<sgctls::controls::MenuEntry> GetTextSizeMenuEntries();
  void ChooseTextSize(uint32_t command);
  void ShowTextSizeMenu(const platform::Rect& button);
  appframework::CToolBarManager* GetToolBarManager() const { return m_toolBarManager.Get(); }
  // The parent's hook: a menu or accelerator command of a tool-bar button
  // runs the button's action.
  static bool HandleParentMessage(uint32_t hookData, platform::WindowHandle window,
                                  uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam, platform::LResult* result);
  // The citation of the reading position shown on the status line (plain
  // text).
  const std::u16string& GetStatusText() const { return m_statusText; }
  // The citation flag word captions are written with, read at creation and
  // whenever a citation preference changes.
  uint32_t GetCitationFormatFlags() const { return m_citationFormatFlags; }
  // The strip's left edge, where the re-bar starts.
  int32_t GetToolBarStripLeft() const { return m_toolBarStripLeft; }
  appframework::IAction& GetCopyAction() { return *m_copyAction; }
  appframework::IAction& GetCopyWithCaptionAction() { return *m_copyWithCaptionAction; }
  appframework::IAction& GetReadSelectionAction() { return *m_readSelectionAction; }

 private:
  class CPartSpecificBrowser;
  class CBrowserTextToSpeechListener;
  class CSpeakingRequestListener;

  uint16_t GetDocumentLanguage();
  int32_t GetTextLength();
  void MakeActions();
  // The re-bar with the tool bar and its manager in the parent, and the
  // parent's hook. Throws sgutil::CException when a bar cannot be made.
  void CreateToolBar();
  void DisposeToolBar();
  // The buttons follow their actions; buttons without one stay disabled.
  void UpdateToolBar();
  void ApplySpeechSettings();
  // The status line and the spoken citation of the reading position.
  void UpdatePositionStatus();
  void ShowStatusLine();
  // The place spoken in words (chapter and verse, page and paragraph);
  // empty when the content has no index or reference format to tell it.
  fenk::CFENKString MakeSpokenCitation(int32_t start, int32_t end);
  // The place as the publication writes it; empty when the content has no
  // index or reference format to tell it.
  std::u16string MakeVisualCitation(int32_t start, int32_t end, fenk::CFENKString& codes);
  // The citation parts of the place: chapter and verse for Bible text and
  // chaptered documents (no book range for a Bible book), else the
  // document; then pages, paragraphs and chapters.
  std::vector<uint32_t> GetCitationParts();
  // The preprocessors of the user-interface language, made once.
  void MakePreprocessors();
  // The spoken citation as the voice should say it.
  std::u16string PreprocessedSpokenCitation();
  // The tool tips' fonts and size from the preferences.
  void ApplyToolTipSettings();
  platform::WindowHandle GetPrintParent();
  void SelectClamped(int64_t start, int64_t end, bool scroll);
  // Activation's announcement and reading.
  void AnnounceAndRead();

  sgctls::accessibility::CTextToSpeech::VoiceFactory m_makeVoice;
  sgutil::TMngPointer<ureappframework::IResearchBrowserContentProvider> m_contentProvider;
  std::unique_ptr<CPartSpecificBrowser> m_browser;
  appframework::ext::win32::CWin32Composite* m_parent = nullptr;
  sgutil::TMngPointer<fenkapputil::CDocumentStyleInfoAdapter> m_styleInfo;
  sgutil::TMngPointer<CLinkStyleInfo> m_linkStyleInfo;
  sgutil::TMngPointer<CImageLinkStyleInfo> m_imageLinkStyleInfo;
  sgutil::TMngPointer<fenk::CFontScriptMap> m_fontMap;
  std::u16string m_fontName;
  // The map was made from the text items (script-based fonts).
  bool m_fontMapFromItems = false;
  CFENKTextItemProperties m_textItems;
  std::unique_ptr<ureappframework::CScriptBasedFontPreferenceManager> m_fontPreferenceManager;
  sgutil::TMngPointer<ureappframework::CResearchDocumentEditorOpenHandler> m_openHandler;
  ureappframework::CResearchAnnotationModel m_annotationModel;
  std::vector<appframework::ISelectionChangedListener*> m_selectionListeners;
  std::unique_ptr<ureappframework::accessibility::CSpeakableItemsReader> m_reader;
  std::unique_ptr<CBrowserTextToSpeechListener> m_browserSpeechListener;
  std::unique_ptr<CSpeakingRequestListener> m_speakingRequestListener;
  std::array<sgutil::TMngPointer<CTextSizeAction>, kTextSizeCount> m_textSizeActions;
  sgutil::TMngPointer<appframework::CAction> m_readFromCursorAction;
  sgutil::TMngPointer<appframework::CAction> m_stopAction;
  sgutil::TMngPointer<appframework::CAction> m_synchronizeAction;
  sgutil::TMngPointer<appframework::CAction> m_audioFileAction;
  sgutil::TMngPointer<appframework::CAction> m_textFileAction;
  sgutil::TMngPointer<appframework::CAction> m_describeFocusItemAction;
  // Kept by the part: the handlers the action bars hold besides.
  std::vector<sgutil::TMngPointer<appframework::CAction>> m_readingActions;
  sgutil::TMngPointer<CPrintActionBase> m_printAction;
  sgutil::TMngPointer<CPrintActionBase> m_printDirectAction;
  sgutil::TMngPointer<CPrintActionBase> m_printPreviewAction;
  sgutil::TMngPointer<CPrintActionBase> m_toolBarPrintDirectAction;
  appframework::IWorkbenchPage* m_partListenerPage = nullptr;
  std::unique_ptr<sgctls::controls::CReBar> m_reBar;
  std::unique_ptr<sgctls::CSGToolBar> m_toolBar;
  sgutil::TMngPointer<appframework::CToolBarManager> m_toolBarManager;
  sgutil::TMngPointer<appframework::IAction> m_backAction;
  sgutil::TMngPointer<appframework::IAction> m_forwardAction;
  sgutil::TMngPointer<appframework::CAction> m_homeAction;
  sgutil::TMngPointer<appframework::CAction> m_copyAction;
  sgutil::TMngPointer<appframework::CAction> m_copyWithCaptionAction;
  sgutil::TMngPointer<appframework::CAction> m_readSelectionAction;
  uint32_t m_hookData = 0;
  ureappshare::CSynchronizer* m_synchronizer = nullptr;
  // Made on first need, for the user-interface language.
  std::unique_ptr<ureappframework::accessibility::IFENKDocumentTextToSpeechPreprocessor>
      m_documentPreprocessor;
  std::unique_ptr<ureappframework::accessibility::IFENKTextToSpeechPreprocessor> m_textPreprocessor;
  uint32_t m_citationFormatFlags = 0;
  sggui::CSize m_clientSize;
  int32_t m_toolBarStripLeft = 1;
  bool m_paintListening = false;
  std::u16string m_statusText;
  // The same in the status line's font.
  std::u16string m_statusLineText;
  std::u16string m_spokenCitation;
  fenk::CFENKString m_spokenCitationCodes;
  bool m_listeningToPreferences = false;
  bool m_navigationPosition = false;
  bool m_focus = false;
  bool m_readOnActivation = false;
  bool m_disposed = false;
};

}  // namespace researchaccplugin
