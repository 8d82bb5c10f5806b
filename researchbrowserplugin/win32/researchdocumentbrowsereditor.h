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
#include <memory>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/ipartlistener.h"
#include "appframework/parts/iselectionprovider.h"
#include "appframework/parts/win32/mfcabstracteditorpart.h"
#include "appframework/preferences/ipreferences.h"
#include "appframework/workbench/navigationlocation.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbrowser/fonts/fontinfodeciderfactory.h"
#include "fenkbrowser/model/browsermodel.h"
#include "sgctls/accessibility/itexttospeechlistener.h"
#include "sgctls/accessibility/texttospeech.h"
#include "sggui/listeners.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/threads/thread.h"
#include "ureappframework/accessibility/iaccessiblebrowserview.h"
#include "ureappframework/browser/imenuadjuster.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureappframework/browser/scriptbasedfontpreferencemanager.h"
#include "ureappframework/win32/researchdocumentbrowser.h"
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

namespace ureapputil {
class CSynchronizationEvent;
}

namespace researchbrowserplugin {

class CLinkStyleInfo;
class CImageLinkStyleInfo;

class CResearchDocumentBrowserEditor : public appframework::ext::win32::CMFCAbstractEditorPart,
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
                                       public ureappframework::accessibility::IAccessibleBrowserView {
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
  explicit CResearchDocumentBrowserEditor(sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice = {});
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
  // The browser fills the parent's client area.
  void Size(const sggui::CSize& size) override;

  // --- appframework::IShowEditorInput ---
  // The shown input again (the same object) changes nothing. Another one
  // replaces the input and its annotations, selects its range (clamped into
  // the text) and tells kPropertyInput. The content provider stays.
  void ShowEditorInput(const sgutil::TMngPointer<appframework::IEditorInput>& input) override;

  // --- preferences of the plug-in's instance node ---
  void PreferenceChange(const appframework::IEclipsePreferences::CPreferenceChangeEvent& event) override;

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

  void AnnotationModelChanged(ureappframework::IResearchAnnotationModel*) override { RefreshAnnotations(); }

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
  void ShowStatusTexts(const fenk::CFENKString& documentFirst, const fenk::CFENKString& documentSecond,
                       const fenk::CFENKString& locationFirst, const fenk::CFENKString& locationSecond);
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
  bool IsScriptBasedFontsEnabled();
  // The browser text's map, made first when empty.
  sgutil::TMngPointer<fenk::CFontScriptMap> GetBrowserFontInfoDecider();
  // The tool tips' map, made first when empty and script-based fonts are
  // on; empty otherwise.
  sgutil::TMngPointer<fenk::CFontScriptMap> GetToolTipFontInfoDecider();

  // What the editor owns, for its commands and tests. Null or empty before
  // Init or the part control.
  ureappframework::IResearchBrowserContentProvider* GetContentProvider() const { return m_contentProvider.Get(); }
  ureappframework::CResearchDocumentBrowser* GetBrowser() const;
  ureappframework::CResearchAnnotationModel& GetAnnotationModel() { return m_annotationModel; }
  const std::array<fenk::CFENKString, 4>& GetStatusTexts() const { return m_statusTexts; }
  CTextSizeAction& GetTextSizeAction(int32_t size) { return *m_textSizeActions[static_cast<size_t>(size)]; }
  CLinkStyleInfo& GetLinkStyleInfo() { return *m_linkStyleInfo; }
  fenkapputil::CDocumentStyleInfoAdapter* GetBrowserStyleInfo() const { return m_browserStyleInfo.Get(); }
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
  sgutil::TMngPointer<ureapputil::CSynchronizationEvent> BuildSynchronizationEvent(bool automatic,
                                                                                     int32_t& rangeStart,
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

 private:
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

  sgctls::accessibility::CTextToSpeech::VoiceFactory m_makeVoice;
  // The cell the font-map jobs look their editor up through: cleared by
  // Dispose, so a job queued before does nothing.
  std::shared_ptr<CResearchDocumentBrowserEditor*> m_self;
  sgutil::TMngPointer<ureappframework::IResearchBrowserContentProvider> m_contentProvider;
  // Open the citation pop-up menus to other plug-ins' contributions; made
  // by Init for the site, handed to the browser with its content.
  std::unique_ptr<ureappframework::IMenuAdjuster> m_publicationMenuAdjuster;
  std::unique_ptr<ureappframework::IMenuAdjuster> m_bibleCitationMenuAdjuster;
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
  std::vector<std::unique_ptr<ureappframework::CScriptBasedFontPreferenceManager>> m_fontPreferenceManagers;
  std::array<sgutil::TMngPointer<CTextSizeAction>, kTextSizeCount> m_textSizeActions;
  std::unique_ptr<ureappframework::accessibility::CSpeakableItemsReader> m_reader;
  appframework::IWorkbenchPage* m_partListenerPage = nullptr;
  uint32_t m_citationFormatFlags = 0;
  bool m_listeningToPreferences = false;
  bool m_partControlCreated = false;
  bool m_disposed = false;
  // The client size the parent last reported.
  sggui::CSize m_clientSize{0, 0};
  // Hears the browser's reader: a reading there silences the editor's.
  std::unique_ptr<CBrowserTextToSpeechListener> m_browserSpeechListener;
  // Hears the screen reader: its speech silences the editor's readings.
  std::unique_ptr<CSpeakingRequestListener> m_speakingRequestListener;
  ureappshare::CSynchronizer* m_synchronizer = nullptr;
  ureappshare::FSentenceStart m_sentenceStart;
};

}  // namespace researchbrowserplugin
