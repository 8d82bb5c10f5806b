#pragma once
// CResearchDocumentBrowser: the window in which the application shows a
// document of the library. A research browser window that knows the
// content it shows (document, index, research objects, the object that
// opens links), moves the caret to internal targets and marks them with a
// citation annotation in the active editor's model, opens other targets
// and image-map regions through its open handler, answers the word at the
// caret and keeps a standard tooltip of its own (tool 0, whose text it
// gives on request). A double click or Enter outside a link looks up the
// selection or the word there.
//
// The open handler is not owned; without one nothing opens. Targets come
// from the document index, a library file: a target outside the document
// is not followed. A pop-up menu runs a nested message loop in which the
// content may change or the browser go: what is used after it is copied
// before, and the choice is dropped unless the browser lives and shows the
// same content. User-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbrowser/ifenkkeylistener.h"
#include "fenkbrowser/nativewindow/fenkkeymapper.h"
#include "sgctls/accessibility/itexttospeechlistener.h"
#include "sgctls/controls/tooltipctrl.h"
#include "sgctls/dataproviderhandler.h"
#include "sgutil/core/mngpointer.h"
#include "ure/collections/ilibrary.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/accessibility/indexeddocumentspeakableitemiterator.h"
#include "ureappframework/accessibility/speakableitemsreader.h"
#include "ureappframework/accessibility/texttospeechpreprocessors.h"
#include "ureappframework/browser/compoundwordfunctor.h"
#include "ureappframework/browser/iresearchdocumentopenhandler.h"
#include "ureappframework/browser/textlinkproviders.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "urectls/urebrowserwnd.h"

namespace ure {
class CDocumentReference;
class IBiblePublication;
class ILibrary;
}  // namespace ure

namespace appframework {
class CMenuManager;
class IAction;
class IProgressMonitor;
}  // namespace appframework

namespace appframework::ext::win32 {
class CWin32Shell;
}

namespace urectls {
class CMultimediaAdornment;
}

namespace ureappframework {

class CBrowserSynchronizationSource;
class IMenuAdjuster;

// A place a link leads to: a range of this document (internal) or of the
// document of a global id in a language.
struct SLinkTarget {
  int32_t position = -1;
  int32_t length = 0;
  uint16_t language = 0;
  uint32_t documentId = 0;
  bool internal = false;
};

// Where the browser's pop-up menus are shown: the frame's shell. Answers
// the chosen item's index, -1 when the user cancelled.
class ITargetMenuShell {
 public:
  virtual ~ITargetMenuShell() = default;
  virtual int32_t TrackTargetMenu(const std::vector<std::u16string>& items,
                                  platform::Point screenPoint) = 0;
  // Shows the menu as it stands after its adjuster; answers the chosen
  // action, null when the user cancelled. By default the texts of its
  // action items go to the list form above.
  virtual sgutil::TMngPointer<appframework::IAction> TrackTargetActionMenu(
      const sgutil::TMngPointer<appframework::CMenuManager>& menu, platform::Point screenPoint);
};

class CResearchDocumentBrowser : public urectls::CUREBrowserWnd,
                                 public fenk::INonLinkEventListener,
                                 public fenk::IFENKKeyListener,
                                 public sgctls::accessibility::ITextToSpeechListener,
                                 public accessibility::ISpeakableItemsListener {
 public:
  // The content of a document without index (the navigation browser's).
  struct SSimpleContent {
    sgutil::TMngPointer<fenk::IDocument> document;
    sgutil::TMngPointer<fenk::ITextLinkProvider> links;
    sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles;
    sgutil::TMngPointer<fenk::ITextLinkStyleInfo> linkStyles;
    sgutil::TMngPointer<fenk::IFontInfoDecider> decider;
    sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo> characterInfo;
    // Empty: the on-screen presentation.
    sgutil::TMngPointer<fenk::ITextPresentation> presentation;
    int32_t initialPosition = 0;
    uint32_t start = 0;
    // 0: to the document's end.
    uint32_t end = 0;
    // What a drag of the selection carries (the content's copy); empty: the
    // selection cannot be dragged out.
    sgutil::TMngPointer<sggui::IFlavoredDataProviderFactory> dataSource;
  };
  // A document of the library with its index, research objects, multimedia
  // and open handler (not owned; may be null). With an index the browser
  // makes the document's links itself (from the index, and in Bible text
  // the publication-index links); `links` is then an extra provider whose
  // links follow them (may be empty).
  struct SContent : SSimpleContent {
    sgutil::TMngPointer<ure::IDocumentIndex> index;
    // The Bible book the document holds; 0 when it is no Bible text.
    int32_t bibleBook = 0;
    // Who cites the verses of a Bible text; empty: the library's index.
    sgutil::TMngPointer<IVerseCitations> verseCitations;
    bool showPictures = true;
    bool keepLinkedPictures = false;
    sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> researchObjects;
    sgutil::TMngPointer<ure::IMultimediaManager> firstSource;
    sgutil::TMngPointer<ure::IMultimediaManager> secondSource;
    sgutil::TMngPointer<urectls::IImageLinkStyleInfo> imageLinkStyle;
    int32_t documentId = -1;
    IResearchDocumentOpenHandler* openHandler = nullptr;
    // Adjust the target menus of publication and of Bible citations; not
    // owned, may be null.
    IMenuAdjuster* publicationMenuAdjuster = nullptr;
    IMenuAdjuster* bibleMenuAdjuster = nullptr;
    // The citation of the shown content and its publication's reference
    // format: the scroll tip completes and writes it (no format: no tip).
    ure::CPublicationCitationInfo citation;
    sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> referenceFormat;
  };

  // May take over the following of a text link, and the look-up of a click
  // outside links, before the browser does.
  class ILinkEventHook {
   public:
    virtual ~ILinkEventHook() = default;
    // True when the hook handled the link: the browser then does nothing more.
    virtual bool LinkSelected(const fenk::CTextLink& link) = 0;
    // Told of every click outside a link (after the browser chose, and
    // perhaps selected, the text to look up); true when the hook handled
    // it: nothing is looked up then.
    virtual bool NonLinkInvoked(uint32_t /*position*/, const sggui::CPoint& /*point*/) {
      return false;
    }
    // The open handler the browser then uses instead of its content's;
    // empty leaves the content's.
    virtual sgutil::TMngPointer<IResearchDocumentOpenHandler> GetOpenHandler() { return {}; }
    // Told of a selected graphic first; true when the hook handled it.
    virtual bool GraphicSelected(int32_t /*graphicId*/, const sggui::CPoint& /*point*/) {
      return false;
    }
  };
  // Opens a web address outside the program; false when it did not.
  using WebLinkOpener = std::function<bool(const std::u16string&)>;

  // Told when the view scrolled or a key was typed in it (the editor and
  // the accessible part follow the reading position so).
  class IViewScrolledListener {
   public:
    virtual ~IViewScrolledListener() = default;
    virtual void ViewScrolled() = 0;
  };

  static constexpr uint32_t kStandardToolId = 0;

  explicit CResearchDocumentBrowser(bool selectWholeWords);
  // Both readers speak through voices made by makeVoice in place of the
  // synthesizer's.
  CResearchDocumentBrowser(bool selectWholeWords,
                           sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice);
  ~CResearchDocumentBrowser() override;

  // The window and its standard tooltip; false when either cannot be made.
  bool Create(int32_t id, platform::WindowHandle parent,
              const sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>& toolTipDeciders,
              int32_t toolTipPointSize, bool useBrowserToolTipSettings, uint32_t style,
              uint32_t exStyle, const sggui::CRect& rect, const sggui::CRect& margins);
  using urectls::CUREBrowserWnd::Create;

  virtual void SetSimpleContent(const SSimpleContent& content);
  virtual void SetContent(const SContent& content);
  void CloseDocument() override;

  // The open handler: the link hook's when it gives one, else the
  // content's (a managed pointer that does not own it); empty when none.
  sgutil::TMngPointer<IResearchDocumentOpenHandler> GetOpenHandler();
  sgutil::TMngPointer<ure::IDocumentIndex> GetIndex() const { return m_index; }
  // The handler of the content's data source, given to the view as its
  // drag-gesture listener; it also copies that data to the clipboard.
  // Empty without a data source.
  sgutil::TMngPointer<sgctls::CDataProviderHandler> GetDataProviderHandler() const {
    return m_dataProviderHandler;
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument() const { return m_document; }
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetResearchObjectsProvider() const {
    return m_researchObjects;
  }
  // The library of the research objects the content was set with; empty
  // without (simple content).
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() const { return m_library; }
  // The model the window made for the shown document (the multimedia
  // model); empty once the document is closed, so that a closed document
  // is not kept alive here.
  sgutil::TMngPointer<fenk::IBrowserModel> GetBrowserModel() const { return m_browserModel; }
  sgutil::TMngPointer<fenk::IBrowserModel> MakeModel(
      const sgutil::TMngPointer<fenk::IDocument>& document,
      const sgutil::TMngPointer<fenk::ITextLinkProvider>& links, uint32_t start,
      uint32_t end) override;

  // Not owned; null removes it.
  void SetLinkEventHook(ILinkEventHook* hook) { m_linkEventHook = hook; }
  ILinkEventHook* GetLinkEventHook() const { return m_linkEventHook; }
  // The source that publishes where the reader is (Alt+S); not owned, null
  // removes it.
  void SetSynchronizationSource(CBrowserSynchronizationSource* source) {
    m_synchronizationSource = source;
  }
  // Replaces the desktop's opener of web links (tests); empty restores it.
  void SetWebLinkOpener(WebLinkOpener opener) { m_webLinkOpener = std::move(opener); }

  // The research objects' Bible, and the books it has (1 to the default
  // Bible's book count at most); the list is rebuilt when the Bible
  // changed.
  sgutil::TMngPointer<ure::IBiblePublication> GetAvailableBibleBooks(std::vector<int32_t>& books);
  // The last position the caret may take in the shown range; -1 without a
  // document or without any place for the caret.
  int32_t GetCaretLimit();

  // --- following text links ---
  // The browser's text-link listener: marks the link, lets the hook take
  // it, else opens its target by kind (Bible and publication citations,
  // footnotes, questions, internal references, text citations, kind-7
  // targets, web links; kind 4 reports the publication as not available),
  // then hides the tracked tip and suppresses the next link tip.
  void LinkSelected(const fenk::CTextLink& link) override;
  // The first link over [position, position + 2) to every listener of its
  // kind; false when there is none.
  bool OpenLinkAtSelection(int32_t position);
  // The same link to this browser alone.
  bool OpenAndReadLinkAtSelection(int32_t position);
  // One target: 0; none: -1; several: the one the user chooses from a
  // menu of publication symbols and verses, -1 when dismissed or when the
  // content changed while the menu was open.
  int32_t ChooseLinkTarget(const std::vector<IVerseCitations::SCitingDocument>& targets);
  // Moves the caret to the target of the internal reference at the link
  // (start and end set to it); false when the index has none or it lies
  // outside the document.
  virtual bool OpenInternalReferenceLink(const fenk::CTextLink& link, int32_t& start, int32_t& end);
  virtual bool OpenTextCitationLink(const fenk::CTextLink& link);
  // The Bible citation at the link (the one chosen from a menu when
  // several) opens with its verses marked, in the shown Bible when the
  // shown text is a Bible's, else in the research objects' preferred Bible.
  virtual bool OpenBibleCitationLink(const fenk::CTextLink& link);
  // The same without opening, for the citations `index` holds at the
  // position (the link there is `length` long): the reference names the
  // cited verses in the Bible's book (text length -1 when the last verse is
  // not found), and [start, end) covers them (end -1 then). False when
  // there is none or nothing is chosen (cancelled set when the user
  // dismissed the menu); the reference is then no target.
  // With showMenu false a menu is still shown when several citations stand
  // there, but without the content's adjuster.
  bool ResolveBibleCitationLink(int32_t position, int32_t length,
                                const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                                bool showMenu, int32_t& start, int32_t& end,
                                ure::CDocumentTextReference& reference, bool& cancelled);
  // The same for a caller that only wants the place, with research objects
  // of its own (the Bible is chosen through them).
  bool ResolveBibleCitationLinkAt(
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& openContext,
      const sgutil::TMngPointer<ure::IDocumentIndex>& index, int32_t position, bool showMenu,
      ure::CDocumentTextReference& reference, bool& cancelled);
  // The publication citations at the link: each place they resolve to is
  // one choice, labelled through its citation's card; the chosen one opens
  // with its range marked. A link none of whose citations is reachable
  // opens the first one's own place, found in the shown document's
  // collection.
  virtual bool OpenPublicationCitationLink(const fenk::CTextLink& link);
  // The same without opening: the place chosen, as the citation names it.
  bool ResolvePublicationCitationLink(int32_t position, bool showMenu,
                                      ure::CDocumentTextReference& reference, bool& cancelled);
  // The document a kind-7 link at the position leads to (chosen from a menu
  // when several cite it), at the citing place with length 0, without
  // opening it; cancelled when the user dismissed the menu.
  bool ResolvePublicationIndexLink(int32_t position, ure::CDocumentTextReference& reference,
                                   bool& cancelled);

  // Follows the first target. An internal one (unless the open handler is
  // in accessible mode) moves the caret there, marks it with a citation
  // annotation in the active editor's annotation model and answers false;
  // another opens through the open handler and answers true when it did.
  // An empty list, a target outside the document and a target no
  // collection resolves change nothing and answer false.
  virtual bool OpenTargets(const std::vector<SLinkTarget>& targets);

  // Of the index's text citations over [start, end): the only one, or the
  // one the user chooses from a menu (cancelled set when the menu was
  // dismissed or the content changed meanwhile), completed by the library's
  // librarian into the place it names. False when none is chosen or the
  // librarian cannot place it.
  bool ChooseTextCitationTarget(const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                                int32_t start, int32_t end, ure::CDocumentTextReference& reference,
                                bool& cancelled);
  // Where the target menus show: by default the shell of the frame the
  // browser sits in; a shell set here (tests) takes its place. Not owned;
  // null restores the frame's.
  void SetTargetMenuShell(ITargetMenuShell* shell) { m_menuShell = shell; }

  // The word around the caret as FENK text without trailing 64357 and
  // 64358; empty when there is none. Throws sgutil::CException when text
  // is selected.
  virtual fenk::CFENKString GetWordAtCaret();
  // The start of the compound word that holds the position; the position
  // unchanged at or past the end of the shown range and between words.
  int32_t WordStartAt(int32_t position);
  // The compound word, or the plain word (the language's opening marks
  // included), around the position as [start, end); false between words,
  // outside the shown range and for a lone paragraph or line end.
  virtual bool GetCompoundWordAt(int32_t position, int32_t& start, int32_t& end);
  virtual bool GetWordAt(int32_t position, int32_t& start, int32_t& end);
  // The word the functor finds around the position; true when it ends
  // behind the position.
  bool FindWordRange(int32_t position, int32_t& start, int32_t& end,
                     const CCompoundWordFunctor& functor);

  // The standard tooltip's text, handed over when it asks.
  void SetToolTipText(const std::u16string& text) { m_toolTipText = text; }
  sgctls::controls::CToolTipCtrl& GetStandardToolTip() { return m_standardToolTip; }
  void SetToolTipFontPointSize(int32_t size);
  void SetToolTipFontInfoDeciderFactory(
      const sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>& factory);
  void SetUseBrowserToolTipSettings(bool use) { m_useBrowserToolTipSettings = use; }
  int32_t GetToolTipFontPointSize() const { return m_toolTipPointSize; }
  bool IsBrowserToolTipSettingsUsed() const { return m_useBrowserToolTipSettings; }
  void SetStopReadingOnFocusLoss(bool stop) { m_stopReadingOnFocusLoss = stop; }
  // Whether selecting a link opens it (the research area view turns it off).
  void SetOpenLinkOnSelection(bool open) { m_openLinkOnSelection = open; }
  bool IsOpenLinkOnSelection() const { return m_openLinkOnSelection; }
  // Asked by the research area view; the browser reads the same either way.
  virtual void SetReadOnNavigation(bool) {}
  virtual void SetAlwaysReadLinks(bool) {}
  void SetTextToSpeechListener(sgctls::accessibility::ITextToSpeechListener* listener) {
    m_speechListener = listener;
  }
  // Clears the listener only when it is that one.
  void RemoveTextToSpeechListener(sgctls::accessibility::ITextToSpeechListener* listener);
  bool IsReading() { return m_reader.IsReading(); }
  // The reader's rate, -10 to 10; a rate outside is refused by the engine.
  void SetSpeechRate(int32_t rate) { m_reader.SetRate(rate); }
  int32_t GetSpeechRate() { return m_reader.GetRate(); }
  // Speaks the text at once, beside any reading.
  void SpeakText(const std::u16string& text) { m_reader.SpeakText(text); }

  void CreateToolTip(sgutil::TMngPointer<fenkctls::CFENKToolTip>& holder) override;

  // One listener, not owned; cleared by ClearViewScrolledListener whatever
  // its argument.
  void SetViewScrolledListener(IViewScrolledListener* listener) {
    m_viewScrolledListener = listener;
  }
  void ClearViewScrolledListener(IViewScrolledListener*) { m_viewScrolledListener = nullptr; }
  void OnScrolled() override;
  // A jump of the scroll bar first takes the standard tooltip's tracked tip
  // away: it belongs to the place scrolled from.
  void ScrollTo(int32_t position, int32_t& newPosition) override;
  // --- fenk::INonLinkEventListener: the look-up of a click outside links ---
  // The text looked up: with a selection made by a double click (point not
  // (-1, -1)) whose start begins a word, the compound word there, which
  // then becomes the selection; any other selection whole (with an index,
  // only as far as the indexed text reaches); without a selection the word at the position (empty
  // where no word stands). The link hook hears the click first and may take it; otherwise
  // ShowLookup gets the text.
  void NonLinkInvoked(uint32_t position, const sggui::CPoint& point) override;
  // The look-up of a text: the look-up menu (ShowLookupContextMenu) with
  // the topics and multimedia items the library knows for the text, shown
  // by the frame's shell and carried out through the open handler; where
  // nothing is known, the open handler's look-up dialog at once. Nothing
  // without an open handler; a choice made while this browser went or got
  // other content is dropped.
  virtual void ShowLookup(const fenk::CFENKString& text);
  // The shell of the frame this window sits in: the nearest window above
  // it that is one; null when there is none.
  virtual appframework::ext::win32::CWin32Shell* GetFrameShell() const;

  // --- fenk::IFENKKeyListener ---
  void KeyTyped(const sggui::CKeyEvent&) override { OnScrolled(); }

  // --- text links: the context tip of the link's kind ---
  // After the window's own handling, a document with index shows the
  // context text its kind's factory gives, unless the link was just
  // followed.
  void LinkEntered(const fenk::CTextLink& link, const sggui::CPoint& point) override;
  void LinkMouseMoved(const fenk::CTextLink& link, const sggui::CPoint& point) override;
  // Marks the link as just followed, so that the pointer still on it
  // shows no tip until it enters a link again.
  void SetLinkJustFollowed() { m_linkJustFollowed = true; }
  bool IsLinkJustFollowed() const { return m_linkJustFollowed; }

  // --- image-map regions: opened through the open handler ---
  void LinkSelected(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link) override;
  using urectls::CUREBrowserWnd::LinkEntered;
  using urectls::CUREBrowserWnd::LinkMouseMoved;

  // --- graphics: the menu of a multimedia marker, opening a graphic ---
  // A press on a multimedia marker shows the menu of its items (through
  // the target menu shell when one is set, else the frame's shell); the
  // chosen item opens as a followed image-map region does. Always true.
  bool OnGraphicMouseDown(int32_t graphicId, const sggui::CPoint& point) override;
  // A sound plays through the open handler, a picture opens as a region of
  // its map does; a multimedia marker waits for its press. Always true.
  bool OnGraphicSelected(int32_t graphicId, const sggui::CPoint& point) override;
  // At the point within the graphic; (-1, -1) places the menu below the
  // selection anchor. A choice made while the browser went or got other
  // content is dropped.
  void ShowAdornmentMenu(int32_t graphicId, const urectls::CMultimediaAdornment& adornment,
                         const sggui::CPoint& point);

  // --- the scroll citation tip and link reading ---
  // While the scroll thumb is dragged, the standard tooltip's tracked tip
  // beside the pointer shows the citation of the place the thumb reached,
  // in documents whose index has pages or chapters.
  void ScrollTrack(int32_t position) override;
  void ShowScrollCitationTip(int32_t position);
  // The text the standard tooltip shows.
  const std::u16string& GetToolTipText() const { return m_toolTipText; }
  // Reads the link at the caret aloud; a publication-index link alone, or
  // no link, reads nothing.
  void ReadLink();
  // Removes the links of kind 7, keeping the order of the others.
  static void RemoveIndexLinks(std::vector<fenk::CTextLink>& links);

  // --- sgctls::accessibility::ITextToSpeechListener: passed on ---
  // (SpeakRequested first silences the program's own screen reader when it
  // runs, so that it does not speak over the reading.)
  void SpeakingStarted() override;
  void SpeakingEnded() override;
  void SpeakingPaused() override;
  void SpeakingResumed() override;
  void TextRangeReached(int32_t start, int32_t end) override;
  void SpeakRequested() override;
  void BookmarkReached(int32_t value, const std::u16string& name) override;

  // --- reading aloud ---
  // Each reading replaces the one running. Documents with an index are
  // read with the reading switches, the others sentence by sentence; the
  // view follows the reading (while a selection is read, its highlight
  // grows through it; otherwise the caret moves to each item).
  using ReadingOptions = accessibility::CIndexedDocumentSpeakableItemIterator::CReadingOptions;
  // From the caret (the selection's moving end) to the document's end.
  void ReadFromCursor(const ReadingOptions& options);
  // The selection; a reversed one is turned around first.
  void ReadSelection(const ReadingOptions& options);
  // [start, end) of the document, a non-empty prelude read first.
  void ReadRange(int32_t start, int32_t end, const std::u16string& prelude,
                 const ReadingOptions& options);
  void ReadRangeWithoutPrelude(int32_t start, int32_t end, const ReadingOptions& options) {
    ReadRange(start, end, {}, options);
  }
  // The same, the indexed reading starting at the targets' (-1: none).
  void ReadRangeWithTargets(int32_t start, int32_t end, int32_t firstTarget, int32_t lastTarget,
                            const std::u16string& prelude, const ReadingOptions& options);
  // The prelude, ". " and the sentence at the caret from the word there to
  // the sentence's end; where no sentence lies behind the caret (the text's
  // end, an empty document) the prelude alone, nothing when it is empty.
  void ReadSentence(const std::u16string& prelude);
  void ReadSentenceWithoutPrelude() { ReadSentence({}); }
  // Speaks the selection into a wave file (22,050 Hz, 16 bits, mono) made
  // anew at the path, the view left where it is; the monitor (may be null)
  // hears one unit per item and may cancel between items. The file is
  // closed and the monitor's Done called however the writing ends; an
  // engine that does not finish an item in a bounded time ends it. True
  // when every item was written; false when the file could not be made,
  // the writing was cancelled (also by a new document, the window's
  // destruction or the browser's deletion while the monitor runs
  // messages) or the engine stalled. The engine's exceptions pass on after
  // the clean-up.
  bool ReadSelectionToAudioFile(const std::u16string& path, const ReadingOptions& options,
                                const sgutil::TMngPointer<appframework::IProgressMonitor>& monitor);
  // The links of the paragraph from the position to its end.
  void ReadLinksInParagraph(int32_t position);
  // While reading, one item on or back; otherwise reading starts (back:
  // the item before the caret, or the one at it at the range's start).
  void SkipToNextItem(const ReadingOptions& options);
  void RewindToPreviousItem(const ReadingOptions& options);
  void StopReading();
  // The reader of these readings; its output may be sent to a file.
  accessibility::CSpeakableItemsReader& GetReader() { return m_reader; }
  // The language the reading's preprocessors were made for; -1 before the
  // first reading.
  int32_t GetReadingLanguage() const { return m_readingLanguage; }

  // --- accessibility::ISpeakableItemsListener ---
  void SpeakableItemReached(int32_t start, int32_t end) override;
  void MoveCursorTo(int32_t position) override;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  void RefreshLinkToolTip();
  // The links over [position, position + 2) of the shown document; none
  // without a document or a link provider.
  std::vector<fenk::CTextLink> LinksAt(int32_t position);
  void ShowContentDocument(const SSimpleContent& content, bool withMultimedia,
                           const SContent* research);
  // The shown document's text length in bytes; 0 without one.
  int64_t DocumentTextLength();
  bool OpenInternalTarget(const SLinkTarget& target);
  bool ResolveTarget(const SLinkTarget& target, ure::CDocumentReference& reference);
  void OpenPublicationIndexLink(const fenk::CTextLink& link);
  bool ResolveBibleCitation(
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects, int32_t position,
      int32_t length, const sgutil::TMngPointer<ure::IDocumentIndex>& index, bool showMenu,
      int32_t& start, int32_t& end, ure::CDocumentTextReference& reference, bool& cancelled);
  bool WordWithoutLoneBreak(int32_t position, int32_t& start, int32_t& end, bool compound);
  // The text a click outside links looks up; may change the selection.
  fenk::CFENKString LookupText(uint32_t position, const sggui::CPoint& point);
  // What to select in the document a publication citation opens: its
  // reference's range, unless that covers every place the caret can take
  // (then start and end stay).
  void SelectionInTarget(const ure::CDocumentTextReference& target, fenk::IDocument& document,
                         const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
                         int32_t& start, int32_t& end);
  void ReportUnavailableCitation(const fenk::CTextLink& link);
  void OpenWebLink(const fenk::CTextLink& link);
  // Shows the items at the caret, as the adjuster (may be null) left the
  // menu; -1 when dismissed, when the browser went or its content changed
  // meanwhile, or for an entry that is not one of the items.
  int32_t TrackMenu(const std::vector<std::u16string>& items, IMenuAdjuster* adjuster = nullptr);
  // The target menus' shell in the program: the frame's (see GetFrameShell),
  // asked afresh for each menu; null when the browser sits in no frame.
  ITargetMenuShell* FrameMenuShell();
  // The screen point of the scroll tip for the text's width, kept on the
  // work area's width.
  platform::Point ScrollTipPoint(int32_t width);

  // The content's data source and the handler made over it (a copy, no
  // move, of what the source gives).
  sgutil::TMngPointer<sggui::IFlavoredDataProviderFactory> m_dataSource;
  sgutil::TMngPointer<sgctls::CDataProviderHandler> m_dataProviderHandler;
  sgutil::TMngPointer<fenk::IDocument> m_document;
  sgutil::TMngPointer<fenk::IBrowserModel> m_browserModel;
  // Where the caret may stop: the content's line-break information.
  sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo> m_characterInfo;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  sgutil::TMngPointer<ure::IMultimediaManager> m_firstSource;
  sgutil::TMngPointer<ure::IMultimediaManager> m_secondSource;
  // Given to the window at construction, before it is made: the window and
  // its canvas only keep the pointer, for the key events that come later.
  fenk::win32::CWin32FENKVirtualKeyMapper m_keyMapper;
  int32_t m_rangeStart = 0;
  int32_t m_rangeEnd = 0;
  std::u16string m_toolTipText;
  sgctls::controls::CToolTipCtrl m_standardToolTip;
  sgutil::TMngPointer<fenkctls::CFENKToolTip> m_linkToolTip;
  bool m_useBrowserToolTipSettings = false;
  sgutil::TMngPointer<fenk::IFontInfoDeciderFactory> m_toolTipDeciders;
  int32_t m_toolTipPointSize = 0;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_researchObjects;
  IResearchDocumentOpenHandler* m_openHandler = nullptr;
  sgutil::TMngPointer<ure::ILibrary> m_library;
  sgutil::TMngPointer<ure::IBiblePublication> m_currentBible;
  std::vector<int32_t> m_availableBibleBooks;
  // The books of the default Bible version; 66 without a FENK session.
  uint32_t m_defaultBibleBookCount = 66;
  ILinkEventHook* m_linkEventHook = nullptr;
  CBrowserSynchronizationSource* m_synchronizationSource = nullptr;
  sgutil::TMngPointer<CPublicationIndexTextLinkProvider> m_publicationIndexLinks;
  WebLinkOpener m_webLinkOpener;
  int32_t m_caretLimit = -1;
  // The reading's preprocessors, made for the shown document's language
  // (again when it changed since they were made).
  void MakeReadingPreprocessors();
  sgutil::TMngPointer<accessibility::ITextToSpeechItemIterator> MakeDocumentIterator(
      int32_t start, int32_t end, int32_t readingPosition, int32_t firstTarget, int32_t lastTarget,
      const ReadingOptions& options);
  // Turns a reversed selection around; its ends, smaller first.
  void NormalizeSelectionForReading(int32_t& start, int32_t& end);
  // Ranges of indexed text, with and without bookmarks; ranges of plain
  // text, with and without; texts. The ones without bookmarks write files.
  // Shared with a file reading under way, which may outlive the browser.
  std::shared_ptr<accessibility::IUREIndexedTextToSpeechPreprocessor> m_indexedPreprocessor;
  std::shared_ptr<accessibility::IUREIndexedTextToSpeechPreprocessor> m_indexedFilePreprocessor;
  std::shared_ptr<accessibility::IFENKDocumentTextToSpeechPreprocessor> m_documentPreprocessor;
  std::shared_ptr<accessibility::IFENKDocumentTextToSpeechPreprocessor> m_documentFilePreprocessor;
  std::shared_ptr<accessibility::IFENKTextToSpeechPreprocessor> m_textPreprocessor;
  int32_t m_readingLanguage = -1;
  bool m_readingSelection = false;
  accessibility::CSpeakableItemsReader m_reader{this};
  // The reader that writes files, with what a writing under way needs of
  // the browser: the running call holds it too, so that the browser may be
  // deleted while the progress monitor runs messages (the writing then
  // ends before its next item and tells no one).
  struct SAudioFileWriter;
  std::shared_ptr<SAudioFileWriter> m_audioFile;
  static std::shared_ptr<SAudioFileWriter> MakeAudioFileWriter(
      CResearchDocumentBrowser* browser,
      sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice);
  // Ends a writing under way at its next item.
  void CancelAudioFile();
  // The window goes: a writing under way ends, the engine stops.
  void StopAudioFile();
  // The browser goes: the writer forgets it, and goes too unless a
  // writing under way holds it.
  void ReleaseAudioFile();
  sgctls::accessibility::ITextToSpeechListener* m_speechListener = nullptr;
  bool m_stopReadingOnFocusLoss = true;
  ITargetMenuShell* m_menuShell = nullptr;
  std::unique_ptr<ITargetMenuShell> m_frameMenuShell;
  IMenuAdjuster* m_publicationMenuAdjuster = nullptr;
  IMenuAdjuster* m_bibleMenuAdjuster = nullptr;
  bool m_linkJustFollowed = false;
  bool m_openLinkOnSelection = true;
  IViewScrolledListener* m_viewScrolledListener = nullptr;
  ure::CPublicationCitationInfo m_citation;
  sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> m_referenceFormat;
  // Where the scroll tip stands while it is shown.
  platform::Point m_scrollTipPoint{0, 0};
  // Bumped whenever the content changes; false once the browser is gone.
  uint64_t m_contentGeneration = 0;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace ureappframework
