#pragma once
// CResearchDocumentBrowserEditor: the workbench editor in which research
// documents are read. It shows one editor input through the content
// provider made for it at Init (a library document, a daily text, an
// extract, generated documents or a FENK file given by path) in an embedded
// research document browser, answers the workbench's part, adapter,
// selection-provider and part-listener questions, shows four status texts
// (two document descriptions, two location descriptions) in its workbench
// window's status line, and follows the preferences of
// "sg.ui.researchBrowserPlugin". It publishes the place of its selection to
// the other windows and running instances through the synchronizer and
// marks the place it published; it only sends, never follows.
//
// Lifecycle: constructed (no window) -> Init (site, input; throws
// appframework::CPartInitException for an input no content provider takes)
// -> CreatePartControl (parent composite) -> events -> Dispose. Every
// listener registration is undone by Dispose.
//
// The font-to-script maps of the browser text and its tool tips are made on
// first use and dropped when their preferences change; they are made again
// by a job the default display runs later on the user-interface thread.
// The job holds only a weak handle to its editor: a job that runs after
// Dispose (or after the editor is gone) does nothing.
//
// Positions that come from inputs, providers and other parts are clamped
// into the document's text before they reach the view. User-interface
// thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/mfcmenumanager.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/ipartlistener.h"
#include "appframework/parts/iselectionprovider.h"
#include "appframework/parts/nativewindow/mfcabstracteditorpart.h"
#include "appframework/preferences/ipreferences.h"
#include "appframework/workbench/navigationlocation.h"
#include "fenkappshare/fenkdocumentprinting.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbrowser/fonts/fontinfodeciderfactory.h"
#include "fenkbrowser/model/browsermodel.h"
#include "sgctls/accessibility/itexttospeechlistener.h"
#include "sgctls/accessibility/texttospeech.h"
#include "sgctls/controls/rebar.h"
#include "sgctls/sgtoolbar.h"
#include "sggui/idataflavor.h"
#include "sggui/listeners.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/threads/thread.h"
#include "ureappframework/accessibility/iaccessiblebrowserview.h"
#include "ureappframework/accessibility/texttospeechpreprocessors.h"
#include "ureappframework/browser/captioneddataproviders.h"
#include "ureappframework/browser/imenuadjuster.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureappframework/browser/scriptbasedfontpreferencemanager.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"
#include "ureappshare/synchronizationeventbuilders.h"

namespace fenkapputil {
class CDocumentStyleInfoAdapter;
}

namespace appframework::internal {
class CNavigationHistory;
}

namespace ureappshare {
class CSynchronizer;
}

namespace sgmmutil {
class CWaveOutDevice;
}

namespace ureappframework {
class CResearchDocumentEditorOpenHandler;
}

namespace ureapputil {
class CSynchronizationEvent;
}

namespace researchbrowserplugin {

class CLinkStyleInfo;
class CImageLinkStyleInfo;

class CResearchDocumentBrowserEditor
    : public appframework::ext::win32::CMFCAbstractEditorPart,
      public appframework::IShowEditorInput,
      public appframework::IEclipsePreferences::IPreferenceChangeListener,
      public fenk::ISelectionChangedListener,
      public appframework::IPartListener,
      public ureappframework::CResearchDocumentBrowser::IViewScrolledListener,
      public ureappframework::IResearchAnnotationModelListener,
      public appframework::ISelectionProvider,
      public ureappframework::CScriptBasedFontPreferenceManager::IScriptBasedFontProvider,
      public sggui::IPaintListener,
      public appframework::INavigationLocationProvider,
      public ureappframework::IResearchSynchronizationSource,
      public ureappframework::IResearchBrowserModel,
      public sgctls::accessibility::ITextToSpeechListener,
      public ureappframework::accessibility::IAccessibleBrowserView,
      public fenkappshare::IFENKDocumentPrinting::IContextProvider {
 public:
  // Rebuilds the editor's empty font maps when the display runs it; does
  // nothing once the editor is disposed.
  class CFontScriptMapUpdater;
  // Sets the relative text size (0 largest to 4 smallest); checked while
  // the preference holds its size.
  class CTextSizeAction : public appframework::CAction {
   public:
    explicit CTextSizeAction(int32_t size) : m_size(size) {}
    int32_t GetSize() const { return m_size; }
    void Run() override;

   private:
    int32_t m_size;
  };

  static constexpr int32_t kTextSizeCount = 5;
  // The property told when the input changes.
  static constexpr uint32_t kPropertyInput = 0x102;

  // Voices come from makeVoice instead of the synthesizer (tests); empty:
  // the synthesizer's.
  explicit CResearchDocumentBrowserEditor(
      sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice = {});
  ~CResearchDocumentBrowserEditor() override;
  CResearchDocumentBrowserEditor(const CResearchDocumentBrowserEditor&) = delete;
  CResearchDocumentBrowserEditor& operator=(const CResearchDocumentBrowserEditor&) = delete;

  // --- the workbench part ---
  // Takes the site and input, becomes the site's selection provider, makes
  // the content provider and copies the input's annotations. Throws
  // appframework::CPartInitException "Invalid editor input for
  // CResearchDocumentBrowserEditor" when no provider takes the input; the
  // provider's own failures (a file that is no document) pass on.
  void Init(const sgutil::TMngPointer<appframework::IEditorSite>& site,
            const sgutil::TMngPointer<appframework::IEditorInput>& input) override;
  // Makes the browser window in the parent, fills it from the content
  // provider, selects the content's initial range and starts listening.
  // Throws sgutil::CException when the window cannot be made.
  void CreatePartControl(appframework::ext::win32::CWin32Composite* parent) override;
  void SetFocus() override;
  void Dispose() override;
  // This editor for its class; the browser's model and view; the annotation
  // model; the selection provider; the synchronization source; the research
  // model only while the content has a document index; otherwise the base's
  // answer.
  void* GetAdapter(const std::type_info& type) override;
  void DoSave(const sgutil::TMngPointer<appframework::IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }
  // The parent's new client size: the composite takes it and lays its
  // children out again.
  void Size(const sggui::CSize& size) override;

  // --- appframework::IShowEditorInput ---
  // The shown input again (the same object) changes nothing. Another one
  // replaces the input and its annotations, selects its range (clamped into
  // the text) and tells kPropertyInput. The content provider stays.
  void ShowEditorInput(const sgutil::TMngPointer<appframework::IEditorInput>& input) override;

  // --- preferences of the plug-in's instance node ---
  void PreferenceChange(
      const appframework::IEclipsePreferences::CPreferenceChangeEvent& event) override;

  // --- the browser view's selection and scrolling ---
  void SelectionChanged() override;
  void ViewScrolled() override { UpdateStatusTexts(false); }

  // --- appframework::IPartListener ---
  // Activation of this editor shows its status texts again; deactivation
  // stops reading aloud.
  void PartActivated(appframework::IWorkbenchPart* part) override;
  void PartBroughtToTop(appframework::IWorkbenchPart*) override {}
  void PartClosed(appframework::IWorkbenchPart*) override {}
  void PartDeactivated(appframework::IWorkbenchPart* part) override;
  void PartOpened(appframework::IWorkbenchPart*) override {}

  void AnnotationModelChanged(ureappframework::IResearchAnnotationModel*) override {
    RefreshAnnotations();
  }

  // --- appframework::ISelectionProvider ---
  // A listener already listed is not added again; listeners are told in
  // the order they were added.
  void AddSelectionChangedListener(appframework::ISelectionChangedListener* listener) override;
  // A ureappframework::CRangeSelection; both ends -1 without a browser.
  sgutil::TMngPointer<appframework::ISelection> GetSelection() override;
  void RemoveSelectionChangedListener(appframework::ISelectionChangedListener* listener) override;
  // An IRangeSelection whose start is not -1 is selected, clamped into the
  // text and ordered, without scrolling.
  void SetSelection(const sgutil::TMngPointer<appframework::ISelection>& selection) override;

  // --- per-script font preferences ---
  void ScriptFontPreferenceChanged() override;

  // --- the editor's own operations ---
  sgutil::TMngPointer<fenk::IBrowserModel> GetBrowserModel();
  // Null before the part control exists.
  fenk::IBrowserView* GetBrowserView();
  bool HasDocumentIndex();
  // Describes the selection (or the first visible position when the
  // selection lies outside the visible window) with the content's location
  // descriptions; shows them when the first one changed, or with force.
  void UpdateStatusTexts(bool force);
  // Stores the four texts and shows them as one message in the status
  // line of the editor's workbench window ("LocationLeftAligned" and the
  // reading direction of the document's script choose the arrangement).
  void ShowStatusTexts(const fenk::CFENKString& documentFirst,
                       const fenk::CFENKString& documentSecond,
                       const fenk::CFENKString& locationFirst,
                       const fenk::CFENKString& locationSecond);
  // The text-size commands' checks follow "RelativeTextSize".
  void UpdateTextSizeActions();
  // "SpeakingRate" to both readers; the speech-settings text
  // ("DocumentSpeechSettings", else "SpeechSettings") is spoken once when
  // there is one.
  void ApplySpeechSettings();
  // The font source, the browser font map and the point sizes to the
  // display and copy style information; nothing before the part control.
  void UpdateCopyStyleInfo();
  // Empty a map and queue a CFontScriptMapUpdater with the default display.
  void ResetBrowserFontDecider();
  void ResetToolTipFontDecider();
  // Builds the maps that are empty and hands them to the style information
  // and the browser; maps that exist are kept.
  void RecreateFontDeciders();
  void RefreshAnnotations();
  // The citation format word of the research framework's preferences.
  void UpdateCitationFormat();
  uint32_t GetCitationFormatFlags() const { return m_citationFormatFlags; }
  // What a drag of the selection carries; null before the part control.
  ureappframework::CResearchCaptionedDataProviderFactory* GetDragSource() const {
    return m_dragSource.Get();
  }
  // Selected text dragged out of the browser goes as a research link (on)
  // or as the text (off).
  void SetDragAsResearchHyperlink(bool on);
  bool IsScriptBasedFontsEnabled();
  // The browser text's map, made first when empty.
  sgutil::TMngPointer<fenk::CFontScriptMap> GetBrowserFontInfoDecider();
  // The tool tips' map, made first when empty and script-based fonts are
  // on; empty otherwise.
  sgutil::TMngPointer<fenk::CFontScriptMap> GetToolTipFontInfoDecider();

  // What the editor owns, for its commands and tests. Null or empty before
  // Init or the part control.
  ureappframework::IResearchBrowserContentProvider* GetContentProvider() const {
    return m_contentProvider.Get();
  }
  ureappframework::CResearchDocumentBrowser* GetBrowser() const;
  ureappframework::CResearchAnnotationModel& GetAnnotationModel() { return m_annotationModel; }
  const std::array<fenk::CFENKString, 4>& GetStatusTexts() const { return m_statusTexts; }
  CTextSizeAction& GetTextSizeAction(int32_t size) {
    return *m_textSizeActions[static_cast<size_t>(size)];
  }
  CLinkStyleInfo& GetLinkStyleInfo() { return *m_linkStyleInfo; }
  fenkapputil::CDocumentStyleInfoAdapter* GetBrowserStyleInfo() const {
    return m_browserStyleInfo.Get();
  }
  fenkapputil::CDocumentStyleInfoAdapter* GetCopyStyleInfo() const { return m_copyStyleInfo.Get(); }
  ureappframework::accessibility::CSpeakableItemsReader& GetReader() { return *m_reader; }

  // --- sggui::IPaintListener: the background of the tool-bar strip ---
  // With the tool bar the whole client area in the button face colour and
  // a shadow line down its left edge; without it the gap above the browser.
  void Paint(sggui::IGraphics& graphics) override;

  // --- appframework::INavigationLocationProvider ---
  // A CBrowserNavigationLocation: the empty one without text or place, the
  // present one with the part's title and, once the part control exists,
  // the selection.
  sgutil::TMngPointer<appframework::INavigationLocation> CreateEmptyNavigationLocation() override;
  sgutil::TMngPointer<appframework::INavigationLocation> CreateNavigationLocation() override;

  // --- ureappframework::IResearchBrowserModel ---
  // The content's index; empty without one (the editor then does not
  // answer this interface as an adapter).
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() override;

  // --- sgctls::accessibility::ITextToSpeechListener of the editor's reader ---
  void SpeakingStarted() override { UpdateSelectionActions(); }
  void SpeakingEnded() override { UpdateSelectionActions(); }
  void SpeakingPaused() override { UpdateSelectionActions(); }
  void SpeakingResumed() override { UpdateSelectionActions(); }
  void TextRangeReached(int32_t, int32_t) override {}
  // The screen reader, when it runs, stops speaking.
  void SpeakRequested() override;
  // The caret moves to the bookmark's position, scrolled into view.
  void BookmarkReached(int32_t value, const std::u16string& name) override;

  // --- ureappframework::accessibility::IAccessibleBrowserView ---
  void ReadRange(int32_t start, int32_t end, const fenk::CFENKString& prelude) override;
  void ReadRangeWithTargets(int32_t start, int32_t end, int32_t firstTarget, int32_t lastTarget,
                            const fenk::CFENKString& prelude) override;
  // Whether the editor's reader speaks or the browser reads.
  bool IsReading() override;
  // The editor's reader stops, then the browser's reading.
  void StopReading() override;
  // The commands that depend on the selection and on reading aloud follow
  // their state.
  void UpdateSelectionActions();

  // --- publishing the reading place to the other windows and instances ---
  // The source's operation: Synchronize (kind != 0, true).
  void Synchronize(int32_t kind) override { Synchronize(kind != 0, true); }
  // Publishes the selection's place through the synchronizer and, with
  // mark, marks the place published (the one synchronization annotation of
  // the editor). Content that does not support synchronization, content
  // whose collection is no library, and a place that names nothing publish
  // and mark nothing. The synchronizer's own failures are its own.
  void Synchronize(bool automatic, bool mark);
  // The event of the selection (automatic: of the citation or the
  // document's start at the caret) and the text range it describes; empty
  // (range unchanged) when none can be built.
  sgutil::TMngPointer<ureapputil::CSynchronizationEvent> BuildSynchronizationEvent(
      bool automatic, int32_t& rangeStart, int32_t& rangeEnd);
  // The automatic event of the place the reader is at, for the commands
  // that gather what belongs to it: as BuildSynchronizationEvent (true),
  // except that a caret still at the document's first stop in a document
  // opened at a cited passage stands for that passage.
  sgutil::TMngPointer<ureapputil::CSynchronizationEvent> BuildReadingPlaceEvent(int32_t& rangeStart,
                                                                                int32_t& rangeEnd);
  // Synchronize (true, false) unless start-up holds synchronization back.
  void SynchronizeIfAllowed();
  // Replaces the synchronization annotation by one over [start, end]
  // (clamped into the text); nothing without a document.
  void MarkSynchronizedRange(int32_t start, int32_t end);
  // Publishes the target of the first link over [position, position + 2);
  // whether an event was published.
  bool SynchronizeLinkAt(int32_t position, bool openFlag);
  // True when exactly one link lies over [position, position + 2) and it
  // names a place other windows can be synchronized to.
  bool IsSynchronizableLinkAt(int32_t position);
  // The synchronizer and sentence finder used instead of the process's
  // (tests); null and empty restore them.
  void SetSynchronizationServices(ureappshare::CSynchronizer* synchronizer,
                                  ureappshare::FSentenceStart sentenceStart = {});

  // --- copying (researchdocumentbrowsereditorcopy.cpp) ---
  // The range copies need a selection and leave the clipboard alone
  // without one. Every copy renders its flavours before it touches the
  // clipboard: a copy that fails keeps what the clipboard held. The seven
  // copies with a caption twin run the twin while Shift is held.
  virtual void Copy();
  virtual void CopyWithCaption();
  virtual void CopySourceFENK();
  virtual void CopySourceFENKWithCaption();
  virtual void CopyFENK();
  virtual void CopyFENKWithCaption();
  virtual void CopyRTF();
  virtual void CopySourceRTF();
  virtual void CopySourceRTFWithCaption();
  virtual void CopyRTFWithCaption();
  virtual void CopyUnicode();
  virtual void CopySourceUnicode();
  virtual void CopySourceUnicodeWithCaption();
  virtual void CopyUnicodeWithCaption();
  virtual void CopyResearchHyperLink();
  virtual void CopyStandardReference();
  virtual void CopyRtfStandardReferenceLink();
  // The research link ("rslink:?...") of the selection; empty without a
  // browser.
  std::u16string MakeResearchLink();
  // The standard reference of the selection; empty without a document
  // index or research objects.
  fenk::CFENKString MakeStandardReference();
  // Puts the whole document on the clipboard as a copy does; a document of
  // less than one code leaves the clipboard alone. For the part control,
  // when an extract opens with "CopyToClipboardWhenOpening".
  void CopyWholeDocumentWhenOpening();

  // --- printing (researchdocumentbrowsereditorprint.cpp) ---
  // Each run makes its own printing service (CFENKDocumentPrinting over the
  // frame window, or what SetDocumentPrintingMaker gives).
  virtual void Print();
  virtual void PrintDirect();
  // Saves the page settings only when the preview reports a change.
  virtual void PrintPreview();
  // Saves the page settings only when the dialog ends with OK.
  virtual void PageSetup();
  fenkappshare::CPrintPageSetup LoadPageSettings();
  void SavePageSettings(const fenkappshare::CPrintPageSetup& settings);
  fenkappshare::CPrintTexts MakePrintTexts();
  // The citation of the selection, or of the whole document without one;
  // the content's default caption without a library or document id.
  fenk::CFENKString MakePrintTitle();
  void GetPrintContext(const fenkappshare::CPrintPageSetup& settings,
                       sgutil::TMngPointer<fenk::IBrowserModel>& model,
                       sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleInfo,
                       sgutil::TMngPointer<fenk::IFontScriptMap>& map, fenk::CFENKString& title,
                       double& footerBandHeight, double& footerFontSize) override;
  // Makes the printing service of a run (tests); empty: the real one.
  using DocumentPrintingMaker = std::function<std::unique_ptr<fenkappshare::IFENKDocumentPrinting>(
      platform::WindowHandle parent)>;
  static void SetDocumentPrintingMaker(DocumentPrintingMaker maker);

  // --- the editor's window: composite, tool-bar strip and layout ---
  class CChildCompositeLayout;
  class CEditorAction;
  class CHomeAction;
  class CCopyAction;
  class CPrintDirectAction;
  class CSynchronizeAction;
  class CSingleColumnAction;
  class CMultipleColumnsAction;
  class CToggleColumnsAction;
  class CCopyWithCaptionAction;
  class CSelectAllAction;
  class CReverseSelectionEndpointAction;
  class CSynchronizeLinkAction;
  class CMultimediaAction;
  class CFindAction;
  class CFindNextAction;
  class CFindPreviousAction;
  class COpenLinkSourceAction;
  class COpenLinkAction;
  class CPrintAction;
  class CPrintPreviewAction;
  class CPageSetupAction;
  class CDragAsResearchHyperlinkAction;
  class CCopySourceFENKAction;
  class CCopySourceFENKWithCaptionAction;
  class CCopyFENKAction;
  class CCopyFENKWithCaptionAction;
  class CCopyRTFAction;
  class CCopyRTFWithCaptionAction;
  class CCopySourceRTFAction;
  class CCopySourceRTFWithCaptionAction;
  class CCopyUnicodeAction;
  class CCopyUnicodeWithCaptionAction;
  class CCopySourceUnicodeAction;
  class CCopySourceUnicodeWithCaptionAction;
  class CCopyResearchHyperLinkAction;
  class CCopyStandardReferenceAction;
  class CCopyRtfStandardReferenceLinkAction;
  class CReadFromCursorAction;
  class CReadLinkAction;
  class CReadLinksInParagraphAction;
  class CReadSelectionAction;
  class CReadSelectionToAudioFileAction;
  class CRewindToPreviousItemAction;
  class CSkipToNextItemAction;
  class CStopAction;

  // --- the command table (researchdocumentbrowsereditorcommands.cpp) ---
  // Clears the handlers of the site's action bars, makes each command that
  // answers a global command its handler (in the table's order) and
  // updates the bars. Nothing without a site or bars.
  void SetGlobalActionHandlers();
  // The command that answers the global id; null when none does or before
  // the part control.
  appframework::IAction* GetCommand(std::u16string_view globalId) const;
  // Selects the whole text without scrolling; a final 0xFB6A stays out.
  virtual void SelectAll();
  // Shows the find dialog over the editor with the selection as its text,
  // and searches forward when the user asks.
  virtual void Find();
  // Searches the shared find dialogs' pattern from the selection onwards
  // (or backwards); no pattern: nothing. Nothing found: the user is told
  // and the selection stays.
  void FindAgain(bool forward);
  // The browser's context menu at the point (client coordinates of the
  // browser window); (-1, -1) asks for it at the caret (keyboard). Only
  // while the browser opens links on selection and has the focus; a tip
  // showing is closed first.
  void ShowContextMenu(platform::Point point);
  // Backspace (back, with Shift forward) and Enter (reading from the
  // cursor, or stopping it, when document navigation by voice is on);
  // false for every other key, which the browser handles.
  bool HandleBrowserKey(uint32_t key, bool shift);
  // The reading switches of the accessibility preferences.
  ureappframework::CResearchDocumentBrowser::ReadingOptions MakeReadingOptions();
  // Speaks the selection into a new ".wav" file of the audio folder
  // (empty preference: the music folder) under a name of its own; the
  // path written. Empty when no file could be made or written, which the
  // user is told in a message box over the editor.
  std::u16string ReadSelectionToAudioFile();
  // Who tells the user that a reading was not saved (the message box when
  // empty); for tests.
  using ReadingFailureNotice =
      std::function<void(platform::WindowHandle parent, const std::u16string& message)>;
  static void SetReadingFailureNotice(ReadingFailureNotice notice);
  // Makes the speech preprocessors of the user-interface language once:
  // the English ones for English, the language-neutral ones for any other.
  void CreateSpeechPreprocessors();
  ureappframework::accessibility::IFENKTextToSpeechPreprocessor* GetTextSpeechPreprocessor() const {
    return m_textSpeechPreprocessor.get();
  }
  ureappframework::accessibility::IFENKDocumentTextToSpeechPreprocessor*
  GetDocumentSpeechPreprocessor() const {
    return m_documentSpeechPreprocessor.get();
  }
  // The path of the next saved reading, made there exclusively as an empty
  // file, so that nothing else takes or loses it; empty when none can be
  // made (the folder cannot be written).
  std::u16string MakeAudioFilePath();
  // The commands that follow the selection and the content.
  void UpdateCommandStates();
  // Height of the tool-bar strip and its control ids.
  static constexpr int32_t kToolBarStripHeight = 30;
  static constexpr int32_t kToolBarId = 0xE800;
  static constexpr int32_t kReBarId = 0xE804;
  // The composite's toolkit style.
  static constexpr uint32_t kCompositeStyle = 0xC0000;
  // Makes the tool bar's commands (those that exist so far, in their
  // order); the part control calls it once.
  void CreateActions();
  // The re-bar with the tool bar and its manager, in the composite's
  // window. Throws sgutil::CException when a bar cannot be made.
  void CreateToolBar();
  // One or several columns; the column commands, the toggle button and
  // "MultipleColumns" follow.
  void SetColumnMode(bool multiple);
  // The text-size pop-up under the tool bar's button (its rectangle in the
  // tool bar's coordinates); the chosen size is set.
  void ShowTextSizeMenu(const platform::Rect& button);
  // The composite's message hook: the frame's menu messages, the tool
  // bar's drop-down arrows and menu or accelerator commands that have a
  // button on the tool bar. True when handled, with the answer in result.
  static bool HandleCompositeMessage(uint32_t hookData, platform::WindowHandle window,
                                     uint32_t message, platform::WParam wParam,
                                     platform::LParam lParam, platform::LResult* result);
  // Null (empty) before the part control or without tool bar.
  appframework::ext::win32::CWin32Composite* GetComposite() const { return m_composite.Get(); }
  sgctls::controls::CReBar* GetReBar() const { return m_reBar.get(); }
  sgctls::CSGToolBar* GetToolBar() const { return m_toolBar.get(); }
  appframework::CToolBarManager* GetToolBarManager() const { return m_toolBarManager.Get(); }
  appframework::IAction* GetToggleColumnsAction() const;

 private:
  sgutil::TMngPointer<ureapputil::CSynchronizationEvent> BuildPlaceEvent(bool automatic,
                                                                         bool openedPassage,
                                                                         int32_t& rangeStart,
                                                                         int32_t& rangeEnd);
  class CPartSpecificBrowser;
  class CBrowserTextToSpeechListener;
  class CSpeakingRequestListener;

  // The editor's language: its document's (0 without one).
  uint16_t GetDocumentLanguage();
  int32_t GetTextLength();
  // The input's annotations, copied into the editor's model.
  void CopyInputAnnotations(appframework::IEditorInput* input);
  // Selects the input's range (clamped into the text), or collapses the
  // selection when the input names none.
  void ApplyInputPosition();
  // Selects [start, end] clamped into the text and ordered.
  void SelectClamped(int64_t start, int64_t end, bool scroll);
  // The navigation history of the editor's page; null on a page without one.
  appframework::internal::CNavigationHistory* NavigationHistory();
  // The synchronizer the editor publishes through.
  ureappshare::CSynchronizer& Synchronizer();

  // Copying: the ordered selection clamped into the text; false without a
  // browser or with an empty selection.
  bool GetCopyRange(int32_t& start, int32_t& end);
  // A range copy through the provider `make` builds over the document, the
  // copy style information and the ordered selection.
  void CopyRange(const std::function<sgutil::TMngPointer<sggui::IFlavoredDataProvider>(
                     fenk::IDocument& document, fenk::IDocumentStyleInfo& styles, uint32_t start,
                     uint32_t end)>& make);
  // The same over the whole captioned document of the selection.
  void CopyCaptioned(
      const std::function<sgutil::TMngPointer<sggui::IFlavoredDataProvider>(
          fenk::IDocument& document, fenk::IDocumentStyleInfo& styles, uint32_t end)>& make);
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetCopyStyles();
  // What a drag of the browser's selection carries: the copy, or with the
  // switch on, the selection's research link.
  sgutil::TMngPointer<ureappframework::CResearchCaptionedDataProviderFactory> MakeDragSource();
  // Printing: the window that parents the print dialogs.
  platform::WindowHandle GetPrintParent();

  sgctls::accessibility::CTextToSpeech::VoiceFactory m_makeVoice;
  // The cell the font-map jobs look their editor up through: cleared by
  // Dispose, so a job queued before does nothing.
  std::shared_ptr<CResearchDocumentBrowserEditor*> m_self;
  sgutil::TMngPointer<ureappframework::IResearchBrowserContentProvider> m_contentProvider;
  // Open the citation pop-up menus to other plug-ins' contributions; made
  // by Init for the site, handed to the browser with its content.
  std::unique_ptr<ureappframework::IMenuAdjuster> m_publicationMenuAdjuster;
  std::unique_ptr<ureappframework::IMenuAdjuster> m_bibleCitationMenuAdjuster;
  // Links followed in the document open through it; it plays sounds on the
  // wave-out device, which is empty on a machine without one.
  sgutil::TMngPointer<sgmmutil::CWaveOutDevice> m_waveOutDevice;
  sgutil::TMngPointer<ureappframework::CResearchDocumentEditorOpenHandler> m_openHandler;
  std::unique_ptr<CPartSpecificBrowser> m_browser;
  sgutil::TMngPointer<fenkapputil::CDocumentStyleInfoAdapter> m_browserStyleInfo;
  sgutil::TMngPointer<fenkapputil::CDocumentStyleInfoAdapter> m_copyStyleInfo;
  sgutil::TMngPointer<fenk::CFontScriptMap> m_browserFontDecider;
  sgutil::TMngPointer<fenk::CFontScriptMap> m_toolTipFontDecider;
  sgutil::TMngPointer<CLinkStyleInfo> m_linkStyleInfo;
  sgutil::TMngPointer<CImageLinkStyleInfo> m_imageLinkStyleInfo;
  std::array<fenk::CFENKString, 4> m_statusTexts;
  std::vector<appframework::ISelectionChangedListener*> m_selectionListeners;
  ureappframework::CResearchAnnotationModel m_annotationModel;
  std::vector<std::unique_ptr<ureappframework::CScriptBasedFontPreferenceManager>>
      m_fontPreferenceManagers;
  std::array<sgutil::TMngPointer<CTextSizeAction>, kTextSizeCount> m_textSizeActions;
  std::unique_ptr<ureappframework::accessibility::CSpeakableItemsReader> m_reader;
  appframework::IWorkbenchPage* m_partListenerPage = nullptr;
  uint32_t m_citationFormatFlags = 0;
  std::unique_ptr<ureappframework::accessibility::IFENKTextToSpeechPreprocessor>
      m_textSpeechPreprocessor;
  std::unique_ptr<ureappframework::accessibility::IFENKDocumentTextToSpeechPreprocessor>
      m_documentSpeechPreprocessor;
  sgutil::TMngPointer<ureappframework::CResearchCaptionedDataProviderFactory> m_dragSource;
  bool m_listeningToPreferences = false;
  bool m_partControlCreated = false;
  bool m_disposed = false;
  // Hears the browser's reader: a reading there silences the editor's.
  std::unique_ptr<CBrowserTextToSpeechListener> m_browserSpeechListener;
  // Hears the screen reader: its speech silences the editor's readings.
  std::unique_ptr<CSpeakingRequestListener> m_speakingRequestListener;
  ureappshare::CSynchronizer* m_synchronizer = nullptr;
  ureappshare::FSentenceStart m_sentenceStart;

  // --- the editor's window: composite, tool-bar strip and layout ---
  // Makes the editor's composite in the parent (the editor hears the
  // parent's size) and answers it: the browser is made in it.
  appframework::ext::win32::CWin32Composite* CreateComposite(
      appframework::ext::win32::CWin32Composite* parent);
  // The commands, the tool bar, the strip's painting, the message hook and
  // the column mode, once the browser holds its content.
  void CompletePartControl();
  // Places the re-bar and the browser in the composite's client area;
  // the first time, the view goes to the content's start position.
  void LayOutChildren(bool flushCache);
  // Before the browser is gone: the hook, the painter, the tool-bar
  // manager and the composite.
  void DisposeComposite();
  void ScrollToStartPosition(int32_t position);
  // The tool bar's commands that depend on the selection (copy) and on the
  // content (synchronize, only for a document that can be referenced)
  // follow them; the tool bar's buttons follow the commands.
  void UpdateToolBarCommands();
  // The commands that depend on the content, then those of the selection
  // and the text size.
  void UpdateContentActions();
  // The tool bar's buttons follow their commands; nothing without a tool bar.
  void UpdateToolBarButtons();

  sgutil::TMngPointer<appframework::ext::win32::CWin32Composite> m_composite;
  std::unique_ptr<sgctls::controls::CReBar> m_reBar;
  std::unique_ptr<sgctls::CSGToolBar> m_toolBar;
  sgutil::TMngPointer<appframework::CToolBarManager> m_toolBarManager;
  sggui::CSize m_clientSize{0, 0};
  std::array<int32_t, 4> m_margins{4, 0, 0, 0};
  int32_t m_reBarLeft = 1;
  int32_t m_lastLayoutWidth = 0;
  int32_t m_lastLayoutHeight = 0;
  uint32_t m_hookContext = 0;
  bool m_layoutDone = false;
  bool m_hasToolBar = false;
  sgutil::TMngPointer<appframework::IAction> m_backAction;
  sgutil::TMngPointer<appframework::IAction> m_forwardAction;
  sgutil::TMngPointer<appframework::IAction> m_homeAction;
  sgutil::TMngPointer<appframework::IAction> m_copyAction;
  sgutil::TMngPointer<appframework::IAction> m_synchronizeAction;
  sgutil::TMngPointer<appframework::IAction> m_singleColumnAction;
  sgutil::TMngPointer<appframework::IAction> m_multipleColumnsAction;
  sgutil::TMngPointer<appframework::IAction> m_toggleColumnsAction;
  sgutil::TMngPointer<appframework::IAction> m_printDirectAction;
  // Every command in the order it is made, with the global command it
  // answers (empty: none).
  struct SCommand {
    std::u16string globalId;
    sgutil::TMngPointer<appframework::IAction> action;
  };
  std::vector<SCommand> m_commands;
  // Enabled with a selection, and with content that can be referenced.
  std::vector<appframework::IAction*> m_selectionCommands;
  std::vector<appframework::IAction*> m_referenceCommands;
  sgutil::TMngPointer<appframework::IAction> m_synchronizeLinkAction;
  sgutil::TMngPointer<appframework::IAction> m_multimediaAction;
  // Listen to the default printer until Dispose.
  std::vector<CEditorAction*> m_printCommands;
  // Context menus shown over a site that cannot forget them: it holds them
  // by address until it goes. The editor's own site forgets each one as it
  // closes, and none is kept.
  std::vector<sgutil::TMngPointer<appframework::ext::win32::CMFCMenuManager>> m_contextMenus;
  // Makes the commands past the tool bar's, in the table's order.
  void CreateCommandTable();
  void ForgetDefaultPrinter();
};

}  // namespace researchbrowserplugin
