/*
 * Shows a research document and turns what the user does in it into openings, look-ups, tool tips
 * and speech. ShowContentDocument chains the link providers and sets the document; CloseDocument
 * takes both down again and has to run before new content comes in. A followed link reaches
 * LinkSelected, which marks it and picks by its kind the method that resolves a target from the
 * document index and hands it to the open handler. Clicks outside links go through the word search
 * to the look-up menu. Menus and handlers may run a message loop in which the browser dies or
 * changes its content, so methods hold what they need in locals and test m_alive and
 * m_contentGeneration afterwards.
 */
#include "ureappframework/browserwindows/researchdocumentbrowser.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/basicaction.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/iworkbenchpart.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkapputil/bibleversetable.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "fenkboimp/languages/suggestedlinebreakinfo.h"
#include "fenkbrowser/caret/caretpositioniterator.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/text/textpresentations.h"
#include "platform/desktop/urlopener.h"
#include "platform/media/beep.h"
#include "platform/media/speech.h"
#include "platform/windows/dragdrop.h"
#include "platform/windows/message.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/accessibility/screenreader.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollection.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/references/publicationreference.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/accessibility/iaccessiblebrowserview.h"
#include "ureappframework/browser/activeeditor.h"
#include "ureappframework/browser/captioneddocument.h"
#include "ureappframework/browser/citationtargetcollection.h"
#include "ureappframework/browser/imenuadjuster.h"
#include "ureappframework/browser/linkcontextproviders.h"
#include "ureappframework/browser/linkresolution.h"
#include "ureappframework/browser/publicationcitationtargets.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browserwindows/browsersynchronizationsource.h"
#include "ureappframework/lookup/lookupcontextmenu.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"
#include "ureapputil/text/linkprovider.h"

namespace ureappframework {

namespace research_document_browser {

constexpr uint32_t kWmKillFocus = 0x0008;
constexpr uint32_t kWmSettingChange = 0x001A;
constexpr int32_t kTextCitationDescriptionKind = 5;
constexpr char16_t kUnavailableDocument[] = u"Unavailable document";

// The targets of footnotes (internal) and reference footnotes and question
// texts (their documents), from the records' second range.
std::vector<SLinkTarget> TargetsOf(const std::vector<ure::IDocumentIndex::CElementInfo>& records,
                                   bool internal) {
  std::vector<SLinkTarget> targets;
  for (const ure::IDocumentIndex::CElementInfo& record : records) {
    SLinkTarget target;
    target.position = record.GetWord(3);
    target.length = record.GetWord(4);
    target.language = record.GetShortValue();
    target.documentId = static_cast<uint32_t>(record.GetLongValue());
    // A negative long value makes the target internal even when the caller passes false. Its
    // documentId then holds the wrapped value, 4294967295 for -1, which OpenInternalTarget does
    // not read.
    target.internal = internal || record.GetLongValue() < 0;
    targets.push_back(target);
  }
  return targets;
}

// Reads [start, end) of the document as FENK codes; empty for a range the
// document does not have.
fenk::CFENKString ReadCodes(fenk::IDocument& document, int64_t start, int64_t end) {
  // Positions count bytes and a code takes two: [10, 17) in a text of 14 bytes becomes [10, 14)
  // and yields two codes. The end is clamped against the start already clamped, so the bounds
  // given to std::clamp stay in order and an inverted range comes out empty.
  const int64_t length = document.GetTextLength();
  start = std::clamp<int64_t>(start, 0, length);
  end = std::clamp<int64_t>(end, start, length);
  if (end - start < 2) return {};
  fenk::CFENKString codes(static_cast<size_t>((end - start) / 2), u'\0');
  const uint32_t read = document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()),
                                          static_cast<uint32_t>(start));
  // ReadText may deliver fewer codes than asked for; the zeros left behind them are cut off.
  codes.resize(std::min<size_t>(read, codes.size()));
  return codes;
}

// Null stands for a document without properties as well as for a language whose information cannot
// be had. The word methods hand the result to CCompoundWordFunctor without testing it.
fenk::ILanguageCharacterInfo* CharacterInfoOf(fenk::IDocument& document) {
  fenk::IDocumentProperties* properties = document.GetProperties();
  if (properties == nullptr) return nullptr;
  try {
    return fenk::CFENKSystemObjectsProvider::GetLanguageCharacterInfo(properties->GetLanguage());
  } catch (const sgutil::CException&) {
    // No FENK system started or no information for the language: every
    // code below 64000 counts as a word character.
    return nullptr;
  }
}

// The deleter of managed pointers to what others own.
void DoNotDelete(void*) {}

// A Bible citation as a menu shows it: the book's name, chapter and verses
// in the citation language, converted for the menu font in the shown
// document's language. Without the FENK Bible data (no session, a book the
// version lacks) the numbers alone.
std::u16string BibleCitationLabel(const fenk::CBibleCitation& citation, uint16_t citationLanguage,
                                  uint16_t menuLanguage, int32_t style) {
  // A missing formatter, an empty text and a thrown sgutil exception all end in the numeric label
  // below, so the caller gets a non-empty label for any citation.
  try {
    const sgutil::TMngPointer<fenk::IBibleCitationFormatter> formatter =
        fenk::CreateELQBibleCitationFormatter(citationLanguage, style, false, style == 2);
    if (formatter != nullptr) {
      fenk::CFENKString text;
      formatter->FormatCitation(text, citation);
      if (!text.empty()) return fenkappframework::ToMenuFontText(text, menuLanguage, 1);
    }
  } catch (const sgutil::CException&) {
    // The numbers follow.
  }
  std::string label =
      std::to_string(citation.GetBook()) + " " + std::to_string(citation.GetStartChapter());
  // A start verse of 0 or 255 leaves the verse out: book 40, chapter 5 gives "40 5", and with
  // verse 3 it gives "40 5:3".
  if (citation.GetStartVerse() != 0 && citation.GetStartVerse() != 255) {
    label += ":" + std::to_string(citation.GetStartVerse());
  }
  // The label holds ASCII characters only, so widening char by char gives correct UTF-16 without a
  // conversion.
  return std::u16string(label.begin(), label.end());
}

}  // namespace research_document_browser

namespace rdb = research_document_browser;

CResearchDocumentBrowser::CResearchDocumentBrowser(bool selectWholeWords)
    : CResearchDocumentBrowser(selectWholeWords, [] { return platform::SpeechVoice::Create(); }) {}

// The voice factory serves both the reading aloud and the writing of an audio file, so a caller
// that brings its own replaces the platform's voice in both.
CResearchDocumentBrowser::CResearchDocumentBrowser(
    bool selectWholeWords, sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice)
    : urectls::CUREBrowserWnd(selectWholeWords, &m_keyMapper),
      m_reader(this, makeVoice),
      m_audioFile(MakeAudioFileWriter(this, makeVoice)) {
  SetArrowOverSelection(true);
  // A press inside the selection drags the selected text out (with the
  // content's data source).
  SetSelectionDragEnabled(true);
  // The count bounds the search in GetAvailableBibleBooks and tells ShowContentDocument whether
  // the preferred Bible lacks books. When the version data cannot be read, the member keeps its
  // initial value.
  try {
    if (const fenk::IBibleInfo* info = fenk::GetBibleInfo(u"ELQ"))
      m_defaultBibleBookCount = info->GetBookCount();
  } catch (const sgutil::CException&) {
    // No FENK session (or no default version): the canon's 66 books.
  } catch (const std::exception&) {
    // Likewise.
  }
}

// Clearing the shared flag first lets a method of this browser that still waits in a message loop
// learn, from its own copy of the pointer, that the members are gone. The document is closed here
// and not left to the base destructor, so that this class's CloseDocument runs while its members
// exist. The IsDocumentOpen test covers a window whose kWmDestroy has already closed it.
CResearchDocumentBrowser::~CResearchDocumentBrowser() {
  *m_alive = false;
  // Silenced without telling anyone, before the document closes: the
  // listeners may be gone already.
  m_reader.Shutdown();
  m_reader.FinishReading();
  ReleaseAudioFile();
  if (IsDocumentOpen()) CloseDocument();
  m_standardToolTip.DestroyControl();
}

// The tool-tip settings are stored before the base creates the window, so that CreateToolTip finds
// them should it be called meanwhile. False can come back with the window already created, namely
// when the standard tool tip alone could not be made.
bool CResearchDocumentBrowser::Create(
    int32_t id, platform::WindowHandle parent,
    const sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>& toolTipDeciders,
    int32_t toolTipPointSize, bool useBrowserToolTipSettings, uint32_t style, uint32_t exStyle,
    const sggui::CRect& rect, const sggui::CRect& margins) {
  m_toolTipDeciders = toolTipDeciders;
  m_toolTipPointSize = toolTipPointSize;
  m_useBrowserToolTipSettings = useBrowserToolTipSettings;
  if (!urectls::CUREBrowserWnd::Create(style, exStyle, rect, parent, id, margins)) return false;
  if (!m_standardToolTip.Create(GetHookedWindow(), 0)) return false;
  // The tool has no text of its own: the tip asks for it when it shows, and the kWmNotify case of
  // WindowProc answers with m_toolTipText.
  m_standardToolTip.AddTool(kStandardToolId, sgctls::controls::CToolTipCtrl::kTextCallback);
  return true;
}

// Besides filling the caller's holder this keeps the tip in m_linkToolTip, through which
// RefreshLinkToolTip later applies changed sizes and fonts. Without a decider factory from the
// caller, the shared singleton one is used.
void CResearchDocumentBrowser::CreateToolTip(sgutil::TMngPointer<fenkctls::CFENKToolTip>& holder) {
  sgutil::TMngPointer<fenk::IFontInfoDeciderFactory> deciders = m_toolTipDeciders;
  if (deciders == nullptr) deciders.Reset(new urectls::CSingletonFontInfoDeciderSingleton());
  // A size of 12 points gives 12 / 72.0 * 723.0 = 120.5. RefreshLinkToolTip uses the same formula,
  // so the two have to change together.
  m_linkToolTip.Reset(new fenkctls::CFENKToolTip(
      sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CPrintTextPresentation()), deciders,
      sgutil::TMngPointer<fenk::ISuggestedLineBreakInfoFactory>(
          new fenk::CSuggestedLineBreakInfoFactory()),
      {}, m_toolTipPointSize / 72.0 * 723.0, 2892.0, 1928.0, 2, true));
  holder = m_linkToolTip;
}

// Before the tip exists there is nothing to do, since CreateToolTip reads the stored settings
// itself. A null decider factory leaves the tip with the deciders it has.
void CResearchDocumentBrowser::RefreshLinkToolTip() {
  if (m_linkToolTip == nullptr) return;
  m_linkToolTip->SetSize(m_toolTipPointSize / 72.0 * 723.0);
  if (m_toolTipDeciders != nullptr) m_linkToolTip->SetFontInfoDeciderFactory(m_toolTipDeciders);
}

void CResearchDocumentBrowser::SetToolTipFontPointSize(int32_t size) {
  m_toolTipPointSize = size;
  RefreshLinkToolTip();
}

void CResearchDocumentBrowser::SetToolTipFontInfoDeciderFactory(
    const sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>& factory) {
  m_toolTipDeciders = factory;
  RefreshLinkToolTip();
}

// A listener that another one has meanwhile replaced removes nothing, so its late call does not
// silence its successor.
void CResearchDocumentBrowser::RemoveTextToSpeechListener(
    sgctls::accessibility::ITextToSpeechListener* listener) {
  if (m_speechListener == listener) m_speechListener = nullptr;
}

// --- Content ---

void CResearchDocumentBrowser::ShowContentDocument(const SSimpleContent& content,
                                                   bool withMultimedia, const SContent* research) {
  // Common part of SetSimpleContent and SetContent. The former passes no research content and so
  // gets the links as the caller made them; the latter passes its content a second time as
  // research, from which index, book and picture settings are taken.
  if (IsDocumentOpen()) CloseDocument();
  // Counted up here and in CloseDocument, the number differs after a change of content even if the
  // same document is shown again, which a comparison of document pointers would miss.
  ++m_contentGeneration;
  // With -1 GetCaretLimit works out the last caret place anew for this text.
  m_caretLimit = -1;
  const uint32_t textLength = content.document != nullptr ? content.document->GetTextLength() : 0;
  // An end of 0 stands for the end of the text: start 100 and end 0 in a text of 500 bytes show
  // [100, 500).
  const uint32_t end = content.end != 0 ? content.end : textLength;
  m_rangeStart = static_cast<int32_t>(content.start);
  m_rangeEnd = static_cast<int32_t>(end);
  // An initial position past the shown range moves to its end: 900 with an end of 500 becomes 500.
  const int32_t initial = std::min<int32_t>(content.initialPosition, static_cast<int32_t>(end));
  // Without a presentation of its own the text shows as on screen: the
  // view would otherwise show every code, paragraph ends and markers drawn
  // as missing glyphs. A presentation keeps state, so each content gets
  // its own.
  const sgutil::TMngPointer<fenk::ITextPresentation> presentation =
      content.presentation != nullptr
          ? content.presentation
          : sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation());
  if (withMultimedia && research != nullptr) {
    sgutil::TMngPointer<fenk::ITextLinkProvider> links;
    if (research->index != nullptr) {
      // The document's own links, then in Bible text the verses other
      // documents cite, then the content's extra links.
      if (m_library != nullptr) {
        // With a default count of 66, a list of 27 books filters the citations, while a list of 66
        // or an empty one leaves them unfiltered.
        std::vector<int32_t> books;
        GetAvailableBibleBooks(books);
        // A Bible that lacks books shows citations of its books only.
        if (!books.empty() && books.size() < m_defaultBibleBookCount) {
          links.Reset(new ureapputil::CLinkProvider(m_library, content.document, content.start, end,
                                                    research->index, books));
        } else {
          links.Reset(new ureapputil::CLinkProvider(m_library, content.document, content.start, end,
                                                    research->index));
        }
      }
      // Bible text names its book in its own index: every browser that
      // shows a book (a document editor, the result pane) links its cited
      // chapters and verses, not only those whose caller named the book.
      int32_t book = research->bibleBook;
      // The index is asked only when the caller named no book and the text is Bible text. Setting
      // the number back to 0 keeps whatever a failed read left in it from counting as a book.
      if (book <= 0 && CCaptionedDocument::IsBibleText(research->index.Get()) &&
          !research->index->GetDocumentProperty3(book)) {
        book = 0;
      }
      if (book > 0) {
        // Citations the caller brings go before those of the library. The provider wraps the links
        // made so far, and it is kept in m_publicationIndexLinks too because
        // ResolvePublicationIndexLink later takes its citations and its book from there.
        sgutil::TMngPointer<IVerseCitations> citations = research->verseCitations;
        if (citations == nullptr) citations = MakeLibraryVerseCitations(m_library);
        m_publicationIndexLinks.Reset(new CPublicationIndexTextLinkProvider(
            citations, links, research->index, content.document, book));
        links = m_publicationIndexLinks;
      }
      // When neither a library nor a book gave a provider, the content's own links stand alone and
      // nothing needs combining.
      if (content.links != nullptr) {
        links = links != nullptr ? sgutil::TMngPointer<fenk::ITextLinkProvider>(
                                       new CCombinedTextLinkProvider(links, content.links))
                                 : content.links;
      }
    } else {
      links = content.links;
    }
    // Research content without any links still gets a provider, so the base is not handed a null
    // pointer on this path.
    if (links == nullptr) links.Reset(new fenk::CTextLinkProviderAdapter());
    urectls::CUREBrowserWnd::SetDocument(
        content.document, links, content.styles, content.linkStyles, research->imageLinkStyle,
        content.decider, content.characterInfo, research->firstSource, research->secondSource,
        research->index, research->documentId, initial, content.start, end, false, 1, presentation,
        research->showPictures, research->keepLinkedPictures);
  } else {
    urectls::CUREBrowserWnd::SetDocument(content.document, content.links, content.styles,
                                         content.linkStyles, content.decider, content.characterInfo,
                                         initial, content.start, end, false, 1, presentation);
  }
  m_document = content.document;
  m_characterInfo = content.characterInfo;
  // What is registered from here on is taken off again in CloseDocument; a listener added here
  // needs its removal there, or it would go on hearing a document that is closed.
  GetController()->AddListener(static_cast<fenk::INonLinkEventListener*>(this));
  GetView()->SetScrollListener(this);
  GetView()->SetKeyListener(this);
  m_dataSource = content.dataSource;
  if (m_dataSource != nullptr) {
    // The handler is made from the object m_dataSource holds. CloseDocument therefore unregisters
    // it from the view, drops it and lets go of the data source last.
    m_dataProviderHandler.Reset(
        new sgctls::CDataProviderHandler(*m_dataSource, platform::kDropEffectCopy));
    GetView()->SetDragGestureListener(m_dataProviderHandler.Get());
  }
  RefreshLinkToolTip();
}

// Fallback for shells that can show plain texts only: it reduces the menu to its actions, has
// TrackTargetMenu show their texts and turns the index it answers back into an action. A null
// result means that nothing was chosen.
sgutil::TMngPointer<appframework::IAction> ITargetMenuShell::TrackTargetActionMenu(
    const sgutil::TMngPointer<appframework::CMenuManager>& menu, platform::Point screenPoint) {
  std::vector<std::u16string> texts;
  std::vector<sgutil::TMngPointer<appframework::IAction>> actions;
  for (const appframework::ContributionItemPtr& item : menu->GetItems()) {
    // Texts and actions grow together, so an index means the same entry in both though other items
    // are skipped: with action A, an item that is no action and action B, answer 1 is B.
    const auto* entry = dynamic_cast<const appframework::CActionContributionItem*>(item.Get());
    if (entry == nullptr || entry->GetAction() == nullptr) continue;
    texts.push_back(entry->GetAction()->GetText());
    actions.push_back(entry->GetAction());
  }
  const int32_t choice = TrackTargetMenu(texts, screenPoint);
  if (choice < 0 || static_cast<size_t>(choice) >= actions.size()) return {};
  return actions[static_cast<size_t>(choice)];
}

// Everything that ties the browser to a library is dropped. LinkSelected still marks a link and
// tells the hook, but with no index it opens nothing itself.
void CResearchDocumentBrowser::SetSimpleContent(const SSimpleContent& content) {
  m_researchObjects = {};
  m_library = {};
  m_openHandler = nullptr;
  m_publicationMenuAdjuster = nullptr;
  m_bibleMenuAdjuster = nullptr;
  ShowContentDocument(content, false, nullptr);
  m_index = {};
  m_firstSource = {};
  m_secondSource = {};
}

// The old document is closed before the new pointers are taken, because CloseDocument resets the
// open handler and the menu adjusters and would wipe the new ones if it ran later. The close
// inside ShowContentDocument then finds nothing open.
void CResearchDocumentBrowser::SetContent(const SContent& content) {
  if (IsDocumentOpen()) CloseDocument();
  // The open context first: the link providers are made from its library.
  m_researchObjects = content.researchObjects;
  m_library = {};
  if (m_researchObjects != nullptr) m_library = m_researchObjects->GetLibrary();
  m_openHandler = content.openHandler;
  m_publicationMenuAdjuster = content.publicationMenuAdjuster;
  m_bibleMenuAdjuster = content.bibleMenuAdjuster;
  if (content.end == 0 && content.index != nullptr && content.document != nullptr &&
      content.index->HasDivisionOfKind6()) {
    // Shown to the end: the text ends before the document's first part
    // of kind 6.
    SContent cut = content;
    const uint32_t divisions = content.index->GetDivisionCount();
    for (uint32_t d = 0; d < divisions; ++d) {
      ure::IDocumentIndex::CDivisionInfo division;
      content.index->GetDivision(division, d);
      // The first division of kind 6 decides, and it cuts only when it starts inside the shown
      // text: with start 0 and 1000 bytes, one at 800 makes the end 800, one at 0 cuts nothing. A
      // start greater than content.start is at least 1, so the new end cannot become 0, which
      // would mean the whole text again.
      if (division.GetKind() != 6) continue;
      if (division.GetTextStart() > static_cast<int64_t>(content.start) &&
          division.GetTextStart() < static_cast<int64_t>(content.document->GetTextLength())) {
        cut.end = static_cast<uint32_t>(division.GetTextStart());
      }
      break;
    }
    ShowContentDocument(cut, true, &cut);
  } else {
    ShowContentDocument(content, true, &content);
  }
  m_index = content.index;
  m_firstSource = content.firstSource;
  m_secondSource = content.secondSource;
  m_citation = content.citation;
  m_referenceFormat = content.referenceFormat;
}

// The order matters: readings stop first, listeners leave while view and controller still serve
// the document, then the base closes it, and the pointers go last. The research objects and the
// library stay, as SetSimpleContent and SetContent replace them.
void CResearchDocumentBrowser::CloseDocument() {
  if (!IsDocumentOpen()) return;
  ++m_contentGeneration;
  // The readings walk this document (and the preprocessors made for its
  // language): they end with it, a file reading at its next item.
  CancelAudioFile();
  m_reader.Stop();
  GetView()->RemoveScrollListener(this);
  GetView()->RemoveKeyListener(this);
  if (m_dataProviderHandler != nullptr)
    GetView()->RemoveDragGestureListener(m_dataProviderHandler.Get());
  if (fenk::IBrowserController* controller = GetController()) {
    controller->RemoveListener(static_cast<fenk::INonLinkEventListener*>(this));
  }
  urectls::CUREBrowserWnd::CloseDocument();
  m_dataProviderHandler = {};
  m_dataSource = {};
  m_browserModel = {};
  m_document = {};
  m_index = {};
  m_firstSource = {};
  m_secondSource = {};
  m_openHandler = nullptr;
  m_publicationMenuAdjuster = nullptr;
  m_bibleMenuAdjuster = nullptr;
  m_publicationIndexLinks = {};
  m_caretLimit = -1;
  m_referenceFormat = {};
}

// Keeps a reference of its own to the model the base makes; CloseDocument releases it after the
// base has closed the document.
sgutil::TMngPointer<fenk::IBrowserModel> CResearchDocumentBrowser::MakeModel(
    const sgutil::TMngPointer<fenk::IDocument>& document,
    const sgutil::TMngPointer<fenk::ITextLinkProvider>& links, uint32_t start, uint32_t end) {
  m_browserModel = urectls::CUREBrowserWnd::MakeModel(document, links, start, end);
  return m_browserModel;
}

// A handler the hook supplies goes before the content's own. The latter belongs to someone else:
// the deleter that does nothing lets callers treat both alike, but holding the returned pointer
// does not keep that handler alive. The result is null when there is neither.
sgutil::TMngPointer<IResearchDocumentOpenHandler> CResearchDocumentBrowser::GetOpenHandler() {
  if (m_linkEventHook != nullptr) {
    sgutil::TMngPointer<IResearchDocumentOpenHandler> hooked = m_linkEventHook->GetOpenHandler();
    if (hooked != nullptr) return hooked;
  }
  if (m_openHandler == nullptr) return {};
  return sgutil::TMngPointer<IResearchDocumentOpenHandler>(m_openHandler, &rdb::DoNotDelete);
}

int64_t CResearchDocumentBrowser::DocumentTextLength() {
  return m_document != nullptr ? int64_t{m_document->GetTextLength()} : 0;
}

void CResearchDocumentBrowser::OnScrolled() {
  if (m_viewScrolledListener != nullptr) m_viewScrolledListener->ViewScrolled();
}

// The tracked tip is hidden before the scroll, as it would otherwise stay over text that has moved
// away.
void CResearchDocumentBrowser::ScrollTo(int32_t position, int32_t& newPosition) {
  m_standardToolTip.TrackActivate(kStandardToolId, false);
  urectls::CUREBrowserWnd::ScrollTo(position, newPosition);
}

// --- Targets ---

bool CResearchDocumentBrowser::OpenTargets(const std::vector<SLinkTarget>& targets) {
  // An index whose tables disagree gives no target; that opens nothing.
  if (targets.empty()) return false;
  // The first target is followed, however many records matched. True means that the open handler
  // was asked to open it.
  const SLinkTarget& target = targets.front();
  const sgutil::TMngPointer<IResearchDocumentOpenHandler> handler = GetOpenHandler();
  // An internal target is shown in this browser, except in accessible mode, where it takes the
  // same way through the handler as a target in another document.
  if (target.internal && (handler == nullptr || !handler->IsAccessibleMode()))
    return OpenInternalTarget(target);
  if (handler == nullptr) return false;
  // The other document's length is not known here, but a negative length or
  // an end past the largest position names no range of any document.
  if (target.length < 0 || int64_t{target.position} + target.length > INT32_MAX) return false;
  ure::CDocumentReference reference;
  if (!ResolveTarget(target, reference)) return false;
  // The reference names the place alone, with length 0; the range goes to the handler separately.
  // Position 200 with length 30 is passed as 200 and 230.
  const ure::CDocumentTextReference textReference(reference, target.position, 0);
  // Opening may run the messages, in which this browser may go.
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects = m_researchObjects;
  handler->OpenDocumentReference(objects, textReference, target.position,
                                 target.position + target.length, false);
  return true;
}

// Moves the view to the target, then marks the range and has it read if the active editor offers
// adapters for that. It returns false on all paths, so OpenTargets reports true only for a target
// given to the handler.
bool CResearchDocumentBrowser::OpenInternalTarget(const SLinkTarget& target) {
  // Index records are library data: the range must lie in the text.
  const int64_t length = DocumentTextLength();
  // In a text of 1000 bytes a target at 990 with length 20 is refused, since 1000 - 990 leaves 10.
  // A target at 1000 with length 0 is accepted.
  if (!IsDocumentOpen() || target.position < 0 || target.position > length || target.length < 0 ||
      target.length > length - target.position) {
    return false;
  }
  fenk::IBrowserView* view = GetView();
  view->ShowPosition(target.position, target.position < m_rangeEnd ? 2 : 0);
  view->SetSelection(target.position, target.position, false, false);
  // View and caret have moved by now, so without an active editor the place is still shown and
  // only the mark and the reading are left out.
  const sgutil::TMngPointer<appframework::IAdaptable> editor = GetActiveEditor();
  if (editor == nullptr) return false;
  // The cast is not checked at run time: the type named in typeid and the one cast to have to stay
  // the same.
  if (auto* model = static_cast<IResearchAnnotationModel*>(
          editor->GetAdapter(typeid(IResearchAnnotationModel)))) {
    // Earlier annotations go first, so that the new citation range is the one marked.
    model->RemoveAllAnnotations();
    model->AddAnnotation(CreateCitationAnnotation(), PositionPointer(new appframework::CPosition(
                                                         target.position, target.length)));
  }
  if (auto* reader = static_cast<accessibility::IAccessibleBrowserView*>(
          editor->GetAdapter(typeid(accessibility::IAccessibleBrowserView)))) {
    reader->ReadRange(target.position, target.position + target.length, fenk::CFENKString());
  }
  return false;
}

bool CResearchDocumentBrowser::ResolveTarget(const SLinkTarget& target,
                                             ure::CDocumentReference& reference) {
  if (m_researchObjects == nullptr) return false;
  return ResolveLinkTargetDocument(*m_researchObjects, target.language, target.documentId,
                                   reference);
}

// Resolves the text citations between start and end: a single one directly, several by a menu.
// With a false result, cancelled tells the two cases apart: true when no choice was made or the
// content changed under the menu, false when there was nothing to choose or the librarian could
// not place the citation.
bool CResearchDocumentBrowser::ChooseTextCitationTarget(
    const sgutil::TMngPointer<ure::IDocumentIndex>& index, int32_t start, int32_t end,
    ure::CDocumentTextReference& reference, bool& cancelled) {
  cancelled = false;
  if (index == nullptr) return false;
  std::vector<ure::CDocumentIndexTextCitationInfo> citations;
  index->GetTextCitations(start, end, citations);
  if (citations.empty()) return false;
  // Everything used after the menu is taken now: the menu's message loop
  // may run a new SetContent or destroy this browser.
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects = m_researchObjects;
  sgutil::TMngPointer<ure::ILibrary> library;
  if (objects != nullptr) library = objects->GetLibrary();
  // The chosen citation, completed by the librarian, gives the place.
  const auto complete = [&](size_t chosen) {
    // The librarian completes this copy, from which the place is then read. The lambda uses locals
    // and the caller's reference but no member, which is why it may still run after the menu.
    ure::CDocumentTextCitationInfo citation = citations.at(chosen);
    // A library that cannot answer places nothing.
    try {
      ure::ILibrarian* librarian = library != nullptr ? library->GetLibrarian() : nullptr;
      if (librarian == nullptr || !librarian->ResolveTextCitation(citation, nullptr)) return false;
    } catch (const sgutil::CException&) {
      return false;
    }
    reference = citation.GetTextReference();
    return true;
  };
  // A single citation is resolved before a menu shell is looked for, so it works in a browser
  // without a frame too.
  if (citations.size() == 1) return complete(0);
  ITargetMenuShell* shell = m_menuShell != nullptr ? m_menuShell : FrameMenuShell();
  std::vector<std::u16string> items;
  for (const ure::CDocumentIndexTextCitationInfo& citation : citations) {
    std::u16string label = rdb::kUnavailableDocument;
    // Describing reads the library and the cited publication: one that
    // fails to answer keeps its item, labelled like a document it lacks.
    try {
      // This reference belongs to the label and hides the parameter of the same name, which stays
      // untouched until a citation has been chosen.
      ure::CDocumentReference reference;
      ure::ILibrarian* librarian = library != nullptr ? library->GetLibrarian() : nullptr;
      // A negative document id would become a huge one by the cast, so it is sorted out first and
      // the item keeps its default label.
      if (librarian != nullptr && citation.GetDocumentId() >= 0 &&
          librarian->GetDocumentReference(static_cast<uint32_t>(citation.GetDocumentId()),
                                          reference)) {
        const auto supplier = objects->GetDocumentDescriptionSupplier(reference);
        if (supplier != nullptr) {
          fenk::CFENKString description;
          supplier->GetDescription(
              description, rdb::kTextCitationDescriptionKind,
              supplier->GetDescriptionFormat(rdb::kTextCitationDescriptionKind), 0, -1);
          label = description;
        }
      }
    } catch (const sgutil::CException&) {
      label = rdb::kUnavailableDocument;
    }
    // An item is added even when describing failed, because the menu's answer is used as an index
    // into the citations.
    items.push_back(label);
  }
  // With several citations and no shell to ask with, none is picked on the user's behalf.
  if (shell == nullptr) {
    cancelled = true;
    return false;
  }
  platform::Point point{0, 0};
  if (IsDocumentOpen()) {
    const sggui::CRect caret = GetView()->GetCaretRect(GetView()->GetSelectionCaret());
    // The menu opens 5 to the right of and 5 below the caret: a caret at (100, 40) with height 16
    // gives (105, 61), which is then turned into screen coordinates.
    point = {caret.x + 5, caret.y + caret.height + 5};
    platform::ClientToScreen(GetHookedWindow(), point);
  }
  // The flag is copied because the member itself may be gone after the menu. It also has to be
  // tested first below, since m_contentGeneration can be read only while the browser lives.
  const std::shared_ptr<bool> alive = m_alive;
  const uint64_t generation = m_contentGeneration;
  const int32_t choice = shell->TrackTargetMenu(items, point);
  if (!*alive || generation != m_contentGeneration || choice < 0 ||
      static_cast<size_t>(choice) >= citations.size()) {
    cancelled = true;
    return false;
  }
  return complete(static_cast<size_t>(choice));
}

// --- Following text links ---

sgutil::TMngPointer<ure::IBiblePublication> CResearchDocumentBrowser::GetAvailableBibleBooks(
    std::vector<int32_t>& books) {
  // The list is rebuilt when the preferred Bible is another object than last time. Holding that
  // Bible in m_currentBible keeps its address from being used again for a different one, which
  // makes the pointer comparison reliable. Without a preferred Bible the result is null and books
  // gets the list last built.
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  if (m_researchObjects != nullptr) bible = m_researchObjects->GetPreferredBible();
  if (bible != nullptr && bible.Get() != m_currentBible.Get()) {
    m_currentBible = bible;
    m_availableBibleBooks.clear();
    // Book numbers begin at 1 and include the count itself.
    for (uint32_t book = 1; book <= m_defaultBibleBookCount; ++book) {
      uint32_t document = 0;
      if (bible->FindBookDocument(book, document))
        m_availableBibleBooks.push_back(static_cast<int32_t>(book));
    }
  }
  books = m_availableBibleBooks;
  return bible;
}

// Here -1 means both that the limit is not worked out yet and that there is none, so a text
// without a caret stop is searched again on the next call.
int32_t CResearchDocumentBrowser::GetCaretLimit() {
  if (m_document == nullptr || GetModel() == nullptr) return -1;
  if (m_caretLimit == -1) {
    // The last place the caret can take, as the view finds it: a step back
    // from the document's end, then forward again.
    fenk::IBrowserDocument* document = GetModel()->GetBrowserDocument();
    if (document == nullptr) return -1;
    fenk::CFENKCaretPositionIterator stops(m_characterInfo.Get(), document,
                                           document->GetEndPosition());
    const uint32_t previous = stops.Previous();
    const uint32_t next = stops.Next();
    // If Previous gives 96 and Next 98, the last stop is 98; if Next finds nothing, it is 96. With
    // neither, the limit stays -1.
    const uint32_t last = next != fenk::CFENKCaretPositionIterator::kNoPosition ? next : previous;
    m_caretLimit =
        last == fenk::CFENKCaretPositionIterator::kNoPosition ? -1 : static_cast<int32_t>(last);
  }
  return m_caretLimit;
}

void CResearchDocumentBrowser::LinkSelected(const fenk::CTextLink& link) {
  if (!IsDocumentOpen()) return;
  GetView()->SetSelection(static_cast<int32_t>(link.GetStart()),
                          static_cast<int32_t>(link.GetStart()), false, true);
  fenk::CTextLink marked = link;
  marked.SetFlag(1);
  // Marked before anything opens, because the browser may not exist any more afterwards. The mark
  // goes on a copy, and the hook gets the link as it came in.
  MarkLink(marked);
  // The hook, like every opening below, may run a message loop in which
  // this browser goes.
  const std::shared_ptr<bool> alive = m_alive;
  // A hook that answers true has dealt with the link: nothing is opened here, and the tool-tip
  // steps at the end are left out as well.
  if (m_linkEventHook != nullptr && m_linkEventHook->LinkSelected(link)) return;
  if (!*alive) return;
  // The index, held here: opening may run a message loop that replaces it.
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_index;
  if (index != nullptr) {
    // Link positions are unsigned and the index takes signed ones. Values above INT32_MAX are held
    // at that limit, as a plain cast would turn them negative.
    const int32_t start = static_cast<int32_t>(std::min<uint32_t>(link.GetStart(), INT32_MAX));
    const int32_t end = static_cast<int32_t>(std::min<uint32_t>(link.GetEnd(), INT32_MAX));
    // The results of the opening methods are not looked at: a link that led nowhere goes on to the
    // tool-tip steps below like one that opened a document.
    switch (link.GetKind()) {
      case 1: {
        std::vector<ure::IDocumentIndex::CElementInfo> notes;
        if (index->HasFootnotes()) index->GetFootnotesAnchoredIn(start, end, notes);
        OpenTargets(rdb::TargetsOf(notes, true));
        break;
      }
      case 2: {
        std::vector<ure::IDocumentIndex::CElementInfo> notes;
        if (index->HasReferenceFootnotes())
          index->GetReferenceFootnotesAnchoredIn(start, end, notes);
        OpenTargets(rdb::TargetsOf(notes, false));
        break;
      }
      case 0:
        OpenBibleCitationLink(link);
        break;
      case 3:
        OpenPublicationCitationLink(link);
        break;
      case 4:
        // Never opens a document, and the tip stays as it is.
        ReportUnavailableCitation(link);
        return;
      case 5: {
        // The range found is not needed here, since OpenInternalReferenceLink moves the view or
        // asks the handler itself.
        int32_t targetStart = -1;
        int32_t targetEnd = -1;
        OpenInternalReferenceLink(link, targetStart, targetEnd);
        break;
      }
      case 6: {
        std::vector<ure::IDocumentIndex::CElementInfo> questions;
        if (index->HasQuestionTexts()) index->GetQuestionTextsAt(start, questions);
        OpenTargets(rdb::TargetsOf(questions, true));
        break;
      }
      case CPublicationIndexTextLinkProvider::kPublicationIndexLink:
        OpenPublicationIndexLink(link);
        break;
      case 8:
        OpenTextCitationLink(link);
        break;
      case 9:
        OpenWebLink(link);
        break;
      default:
        break;
    }
  }
  if (!*alive) return;
  m_standardToolTip.TrackActivate(kStandardToolId, false);
  // Stops a tip that is still waiting for its time. The flag set next keeps LinkMouseMoved and the
  // next LinkEntered from bringing up a tip for the link that was just followed.
  if (GetToolTipListener() != nullptr) GetToolTipListener()->m_timer.Stop();
  m_linkJustFollowed = true;
}

// Asks for the two bytes at the position, which is one code: position 40 finds the links that
// overlap [40, 42). They come in the provider's order, and the callers take the first.
std::vector<fenk::CTextLink> CResearchDocumentBrowser::LinksAt(int32_t position) {
  std::vector<fenk::CTextLink> links;
  if (!IsDocumentOpen() || GetModel() == nullptr || position < 0) return links;
  fenk::ITextLinkProvider* provider = GetModel()->GetTextLinkProvider();
  if (provider != nullptr) {
    provider->GetLinksOverlappingRange(static_cast<uint32_t>(position),
                                       static_cast<uint32_t>(position) + 2, links);
  }
  return links;
}

// Hands the first link at the position to the listeners the controller has for its kind. True says
// that a link was there, not that something opened.
bool CResearchDocumentBrowser::OpenLinkAtSelection(int32_t position) {
  const std::vector<fenk::CTextLink> links = LinksAt(position);
  if (links.empty()) return false;
  const fenk::CTextLink link = links.front();
  std::vector<fenk::ITextLinkEventListener*> listeners;
  GetController()->GetListenersFor(link.GetKind(), listeners);
  // A listener may run a message loop in which this browser goes, its
  // content changes or another listener is removed and deleted: only the
  // ones still registered for the same content hear the link.
  const std::shared_ptr<bool> alive = m_alive;
  const uint64_t generation = m_contentGeneration;
  for (size_t i = 0; i < listeners.size(); ++i) {
    // The first listener comes from a list fetched just before, so the checks begin with the
    // second.
    if (i > 0) {
      if (!*alive || generation != m_contentGeneration) break;
      std::vector<fenk::ITextLinkEventListener*> registered;
      GetController()->GetListenersFor(link.GetKind(), registered);
      // The search compares addresses and does not touch the listener, which may have been deleted
      // since the list was made.
      if (std::find(registered.begin(), registered.end(), listeners[i]) == registered.end())
        continue;
    }
    listeners[i]->LinkSelected(link);
  }
  return true;
}

// Calls this browser's own LinkSelected and leaves the controller's other listeners out, unlike
// OpenLinkAtSelection.
bool CResearchDocumentBrowser::OpenAndReadLinkAtSelection(int32_t position) {
  const std::vector<fenk::CTextLink> links = LinksAt(position);
  if (links.empty()) return false;
  LinkSelected(links.front());
  return true;
}

namespace research_document_browser {

// The target menus of a browser shown by the shell of its frame: the
// menu's entries are the browser's actions, the chosen one is the answer.
// Nothing of this object is used once the shell's menu returns: the
// browser, and this object with it, may be gone by then.
class CFrameMenuShell : public ITargetMenuShell {
 public:
  explicit CFrameMenuShell(CResearchDocumentBrowser& browser) : m_browser(browser) {}
  // Wraps plain texts in actions and leaves the showing to TrackTargetActionMenu, the reverse of
  // what the base class does. Both methods have to be overridden: the base's TrackTargetActionMenu
  // calls TrackTargetMenu, so with this one alone the two would call each other without end.
  int32_t TrackTargetMenu(const std::vector<std::u16string>& items,
                          platform::Point screenPoint) override {
    const sgutil::TMngPointer<appframework::CMenuManager> menu(new appframework::CMenuManager());
    std::vector<sgutil::TMngPointer<appframework::IAction>> actions;
    for (size_t i = 0; i < items.size(); ++i) {
      actions.emplace_back(
          new appframework::ext::CBasicAction(items[i], {}, static_cast<int32_t>(i)));
      menu->Add(actions.back());
    }
    const sgutil::TMngPointer<appframework::IAction> chosen =
        TrackTargetActionMenu(menu, screenPoint);
    for (size_t i = 0; i < actions.size(); ++i) {
      // The chosen action is found by identity, so two items with the same text stay distinct. A
      // dismissed menu gives null and ends in -1.
      if (actions[i].Get() == chosen.Get() && chosen != nullptr) return static_cast<int32_t>(i);
    }
    return -1;
  }
  sgutil::TMngPointer<appframework::IAction> TrackTargetActionMenu(
      const sgutil::TMngPointer<appframework::CMenuManager>& menu,
      platform::Point screenPoint) override {
    // The frame is looked up when the menu shows, so this object can be kept while the browser's
    // window moves to another parent. Without a frame the null answer counts as no choice.
    appframework::ext::win32::CWin32Shell* shell = m_browser.GetFrameShell();
    if (shell == nullptr) return {};
    // The frame owns the menu, as it owns the look-up menu.
    return shell->TrackContextMenu(menu, shell->GetHandle(), screenPoint, 0);
  }

 private:
  CResearchDocumentBrowser& m_browser;
};

}  // namespace research_document_browser

// Made on first use and then kept. The frame is tested first, so null tells the callers that no
// menu can be shown at all.
ITargetMenuShell* CResearchDocumentBrowser::FrameMenuShell() {
  if (GetFrameShell() == nullptr) return nullptr;
  if (m_frameMenuShell == nullptr) m_frameMenuShell = std::make_unique<rdb::CFrameMenuShell>(*this);
  return m_frameMenuShell.get();
}

// Gives the index of the chosen item. The answer is -1 without a shell or items, for a dismissed
// menu, for an entry the adjuster added, and when the browser or its content went while the menu
// was open. An index of 0 or more therefore also says that the members may still be used.
int32_t CResearchDocumentBrowser::TrackMenu(const std::vector<std::u16string>& items,
                                            IMenuAdjuster* adjuster) {
  ITargetMenuShell* shell = m_menuShell != nullptr ? m_menuShell : FrameMenuShell();
  if (shell == nullptr || items.empty()) return -1;
  platform::Point point{0, 0};
  if (IsDocumentOpen()) {
    const sggui::CRect caret = GetView()->GetCaretRect(GetView()->GetSelectionCaret());
    point = {caret.x + 5, caret.y + caret.height + 5};
    platform::ClientToScreen(GetHookedWindow(), point);
  }
  // One numbered action per item; the adjuster may add entries of its own,
  // which are commands, never targets.
  const sgutil::TMngPointer<appframework::CMenuManager> menu(new appframework::CMenuManager());
  std::vector<sgutil::TMngPointer<appframework::IAction>> targets;
  for (size_t i = 0; i < items.size(); ++i) {
    // Labels come from titles and descriptions: an "&" there is text.
    std::u16string label = items[i];
    EscapeMenuAmpersands(label);
    targets.emplace_back(new appframework::ext::CBasicAction(label, {}, static_cast<int32_t>(i)));
    menu->Add(targets.back());
  }
  // Without an adjuster the items are disposed of after the menu; with one, the answer of
  // PrepareToShow decides that.
  bool dispose = true;
  if (adjuster != nullptr) {
    adjuster->AdjustMenu(menu);
    dispose = adjuster->PrepareToShow(menu);
  }
  const std::shared_ptr<bool> alive = m_alive;
  const uint64_t generation = m_contentGeneration;
  const sgutil::TMngPointer<appframework::IAction> chosen =
      shell->TrackTargetActionMenu(menu, point);
  // This works on the local menu alone and comes before the test of the flag, so the items are
  // released even if the browser is gone.
  if (dispose) {
    for (const appframework::ContributionItemPtr& item : menu->GetItems()) item->Dispose();
  }
  if (!*alive || generation != m_contentGeneration || chosen == nullptr) return -1;
  // The place among the targets counts, not the place in the menu: if the adjuster put an entry in
  // front, the first target still gives 0.
  const auto found = std::find_if(targets.begin(), targets.end(),
                                  [&](const sgutil::TMngPointer<appframework::IAction>& target) {
                                    return target.Get() == chosen.Get();
                                  });
  if (found == targets.end()) return -1;
  return static_cast<int32_t>(found - targets.begin());
}

// No target gives -1 and a single one 0 without a menu. For more, each becomes a line of
// publication symbol and verse, in the order of the targets, so that the menu's answer is an index
// into them.
int32_t CResearchDocumentBrowser::ChooseLinkTarget(
    const std::vector<IVerseCitations::SCitingDocument>& targets) {
  if (targets.empty()) return -1;
  if (targets.size() == 1) return 0;
  const sgutil::TMngPointer<ure::ILibrary> library = m_library;
  const uint16_t language = GetDocumentLanguage();
  std::vector<std::u16string> items;
  for (const IVerseCitations::SCitingDocument& target : targets) {
    fenk::CFENKString symbol;
    // A publication the library cannot describe keeps its place, without symbol.
    try {
      if (library != nullptr) library->GetEntrySymbol(symbol, target.publication);
    } catch (const sgutil::CException&) {
      symbol.clear();
    }
    std::u16string item = fenkappframework::ToMenuFontText(symbol, language, 1);
    if (!item.empty()) item += u"  ";
    // The cited verse by its number in the standard verse table, written
    // with the book's short name.
    std::u16string verse;
    try {
      uint32_t book = 0;
      uint32_t chapter = 0;
      uint32_t number = 0;
      fenkapputil::CBibleVerseTable::GetInstance().GetBookChapterVerse(target.verse, book, chapter,
                                                                       number);
      // The citation takes its numbers as bytes, where 256 would turn into 0, so larger values are
      // kept out. The verse then stays empty, as it does for book 0, and the plain verse number is
      // shown below.
      if (book > 0 && book < 256 && chapter < 256 && number < 256) {
        verse = rdb::BibleCitationLabel(
            fenk::CBibleCitation(static_cast<uint8_t>(book), static_cast<uint8_t>(chapter),
                                 static_cast<uint8_t>(number)),
            language, language, 2);
      }
    } catch (const sgutil::CException&) {
      verse.clear();
    }
    if (verse.empty()) {
      const std::string plain = std::to_string(target.verse);
      verse.assign(plain.begin(), plain.end());
    }
    item += verse;
    items.push_back(item);
  }
  return TrackMenu(items);
}

// The research objects are taken before the menu, which may replace the member. A true result
// means that the browser and its content outlasted the menu, so GetOpenHandler may use members
// after it. The place has no range, hence -1 for both ends.
void CResearchDocumentBrowser::OpenPublicationIndexLink(const fenk::CTextLink& link) {
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects = m_researchObjects;
  ure::CDocumentTextReference reference;
  bool cancelled = false;
  if (!ResolvePublicationIndexLink(
          static_cast<int32_t>(std::min<uint32_t>(link.GetStart(), INT32_MAX)), reference,
          cancelled)) {
    return;
  }
  const sgutil::TMngPointer<IResearchDocumentOpenHandler> handler = GetOpenHandler();
  if (handler == nullptr) return;
  handler->OpenDocumentReference(objects, reference, -1, -1, false);
}

// Finds the chapter and, if there is one, the verse at the position, collects the documents that
// cite them and lets ChooseLinkTarget pick one. The book comes from the link provider, which
// exists only for content with a known book.
bool CResearchDocumentBrowser::ResolvePublicationIndexLink(int32_t position,
                                                           ure::CDocumentTextReference& reference,
                                                           bool& cancelled) {
  reference = ure::CDocumentTextReference();
  cancelled = false;
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_index;
  const sgutil::TMngPointer<ure::ILibrary> library = m_library;
  const sgutil::TMngPointer<CPublicationIndexTextLinkProvider> publicationIndex =
      m_publicationIndexLinks;
  if (index == nullptr || publicationIndex == nullptr || !index->HasChapters()) return false;
  const sgutil::TMngPointer<IVerseCitations> citations = publicationIndex->GetVerseCitations();
  if (citations == nullptr) return false;
  bool exact = false;
  ure::IDocumentIndex::CChapterInfo chapter;
  // A chapter that FindChapter does not report as exact is not accepted, since its citations would
  // belong to another place.
  if (!index->FindChapter(position, true, exact, chapter) || !exact) return false;
  const int32_t book = publicationIndex->GetBook();
  std::vector<IVerseCitations::SCitingDocument> targets;
  bool onVerse = false;
  ure::IDocumentIndex::CVerseInfo verse;
  if (index->HasVerses()) {
    bool verseExact = false;
    // The verse found counts only if it contains the position; otherwise the link is treated as
    // that of the chapter.
    onVerse = index->FindVerse(position, true, verseExact, verse) && verse.Contains(position);
  }
  // At verse 5 of chapter 3 the question is for (book, 3, 5). At verse 1 it is for (book, 3, 0),
  // if the chapter's word 9 is above 0, and then for (book, 3, 1), both answers going into one
  // list.
  if (onVerse && verse.GetNumber() != 1) {
    citations->FindCitingDocuments(book, chapter.GetNumber(), verse.GetNumber(), targets);
  } else {
    // The chapter's citations first, then those of its verse 1.
    if (chapter.GetWord(9) > 0)
      citations->FindCitingDocuments(book, chapter.GetNumber(), 0, targets);
    // On this path onVerse means verse 1, because other verses took the branch above.
    if (onVerse) citations->FindCitingDocuments(book, chapter.GetNumber(), 1, targets);
  }
  const int32_t chosen = ChooseLinkTarget(targets);
  if (chosen < 0) {
    // Only a menu the user dismissed is a cancellation.
    cancelled = !targets.empty();
    return false;
  }
  if (library == nullptr) return false;
  const IVerseCitations::SCitingDocument& target = targets[static_cast<size_t>(chosen)];
  ure::CDocumentReference document;
  library->MakeDocumentReference(document, target.publication,
                                 static_cast<int32_t>(target.document));
  reference = ure::CDocumentTextReference(document, target.position, 0);
  return true;
}

// Looks for a citation the handler can name: first one the library cannot reach, then a reachable
// one. With neither, the handler is told of an unavailable publication without a title, in the
// library's language or 0 when there is no library.
void CResearchDocumentBrowser::ReportUnavailableCitation(const fenk::CTextLink& link) {
  const sgutil::TMngPointer<IResearchDocumentOpenHandler> handler = GetOpenHandler();
  const sgutil::TMngPointer<ure::ILibrary> library = m_library;
  if (handler == nullptr) return;
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_index;
  const int32_t position = static_cast<int32_t>(std::min<uint32_t>(link.GetStart(), INT32_MAX));
  std::vector<ure::CDocumentIndexPublicationCitationInfo> citations;
  ure::ILibrarian* librarian = library != nullptr ? library->GetLibrarian() : nullptr;
  if (index != nullptr && index->HasPublicationCitations()) {
    int32_t start = 0;
    int32_t length = 0;
    if (librarian == nullptr) {
      // Nothing to sort them with: the citations at the link as they are.
      index->GetPublicationCitationsAt(position, false, citations);
    } else if (index->FindPublicationCitationRange(position, start, length) && length >= 0 &&
               int64_t{start} + length <= INT32_MAX) {
      // The citation the library cannot reach is the one to name.
      std::vector<ure::CDocumentIndexPublicationCitationInfo> reachable;
      CollectPublicationCitationTargets(*librarian, *index, start, start + length, reachable,
                                        citations);
      // The call above put the unreachable citations into this list. Reachable ones stand in when
      // there are none, so that the message can still name one.
      if (citations.empty()) citations = std::move(reachable);
    }
  }
  if (!citations.empty()) {
    handler->ReportCitationNotAvailable(library, citations.front());
  } else {
    handler->ReportPublicationNotAvailable(library != nullptr ? library->GetLanguage() : 0,
                                           std::u16string());
  }
}

// Uses m_index without a test, so an index has to be set; LinkSelected calls it on that condition.
// The first general link at the position gives the address, which the library may rewrite before
// it is checked and opened.
void CResearchDocumentBrowser::OpenWebLink(const fenk::CTextLink& link) {
  const int32_t start = static_cast<int32_t>(std::min<uint32_t>(link.GetStart(), INT32_MAX));
  std::vector<ure::IDocumentIndex::CGeneralLinkInfo> links;
  if (!m_index->HasGeneralLinks()) return;
  m_index->GetGeneralLinksAt(start, links);
  if (links.empty()) return;
  fenk::CFENKString target = links.front().GetText();
  if (m_library != nullptr) {
    fenk::CFENKString rewritten;
    bool replaced = false;
    target = m_library->ApplyLinkUrlPrefixOverride(rewritten, target, replaced);
  }
  const std::u16string url = fenk::FENKToWString(target, 0xFFFF, 0);
  // Library text decides only which address opens, never what runs; a
  // refused address only sounds the warning.
  if (!platform::IsOpenableWebUrl(url)) {
    platform::Beep();
    return;
  }
  if (m_webLinkOpener) {
    // Called on a copy: the opener may outlive this browser.
    const WebLinkOpener opener = m_webLinkOpener;
    opener(url);
  } else {
    platform::OpenWebUrl(url);
  }
}

// Follows the first range link at the position to its target in the same document. The range is
// checked before start and end are set, so both stay unchanged when the result is false.
bool CResearchDocumentBrowser::OpenInternalReferenceLink(const fenk::CTextLink& link,
                                                         int32_t& start, int32_t& end) {
  if (m_index == nullptr || !m_index->HasRangeLinks()) return false;
  std::vector<ure::IDocumentIndex::CElementInfo> records;
  m_index->GetRangeLinksAt(static_cast<int32_t>(std::min<uint32_t>(link.GetStart(), INT32_MAX)),
                           records);
  if (records.empty()) return false;
  const int64_t length = DocumentTextLength();
  const int64_t targetStart = records.front().GetWord(3);
  const int64_t targetLength = records.front().GetWord(4);
  if (targetStart < 0 || targetStart > length || targetLength < 0 ||
      targetLength > length - targetStart)
    return false;
  start = static_cast<int32_t>(targetStart);
  end = static_cast<int32_t>(targetStart + targetLength);
  const sgutil::TMngPointer<IResearchDocumentOpenHandler> handler = GetOpenHandler();
  // In accessible mode the handler opens the place. If the index makes a reference without a
  // document, the method falls through and scrolls this view as in the ordinary mode.
  if (handler != nullptr && handler->IsAccessibleMode()) {
    const ure::CDocumentTextReference reference = m_index->MakeTextReference(start, 0);
    if (reference.GetDocument() >= 0) {
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects = m_researchObjects;
      handler->OpenDocumentReference(objects, reference, start, end, true);
      return true;
    }
  }
  int32_t scrolled = 0;
  ScrollTo(start, scrolled);
  GetView()->SetSelection(start, start, false, true);
  return true;
}

// True means that a citation was resolved, even if no handler is there to open it. False covers a
// link of another kind, a dismissed menu and a citation that could not be placed.
bool CResearchDocumentBrowser::OpenTextCitationLink(const fenk::CTextLink& link) {
  if (m_index == nullptr || !m_index->HasTextCitations() || link.GetKind() != 8) return false;
  const int32_t start = static_cast<int32_t>(std::min<uint32_t>(link.GetStart(), INT32_MAX));
  const int32_t end = static_cast<int32_t>(std::min<uint32_t>(link.GetEnd(), INT32_MAX));
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects = m_researchObjects;
  ure::CDocumentTextReference reference;
  bool cancelled = false;
  if (!ChooseTextCitationTarget(m_index, start, end, reference, cancelled) || cancelled)
    return false;
  const sgutil::TMngPointer<IResearchDocumentOpenHandler> handler = GetOpenHandler();
  if (handler == nullptr) return true;
  const int32_t textStart = reference.GetTextStart();
  const int32_t textLength = reference.GetTextLength();
  // Start 100 with length 20 is passed as 100 and 120, and length -1 as 100 and -1. A start of -1
  // or a length of 0 has nothing to mark and takes the plain call below.
  if (textStart != -1 && textLength != 0) {
    // The range is marked by the handler; the reference itself names the
    // place only.
    const int64_t textEnd =
        textLength == -1 ? -1 : std::min<int64_t>(int64_t{textStart} + textLength, INT32_MAX);
    handler->OpenDocumentReference(objects, ure::CDocumentTextReference(reference, textStart, 0),
                                   textStart, static_cast<int32_t>(textEnd), false);
  } else {
    handler->OpenDocumentReference(objects, reference);
  }
  return true;
}

bool CResearchDocumentBrowser::OpenBibleCitationLink(const fenk::CTextLink& link) {
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects = m_researchObjects;
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_index;
  if (index == nullptr) return false;
  ure::CDocumentTextReference reference;
  int32_t start = -1;
  int32_t end = -1;
  bool cancelled = false;
  const auto linkStart = static_cast<int32_t>(std::min<uint32_t>(link.GetStart(), INT32_MAX));
  // Taking the smaller of start and end keeps the unsigned subtraction from wrapping round: start
  // 50 with end 40 gives 40 - 40 = 0 instead of a huge length.
  const auto linkLength = static_cast<int32_t>(
      std::min<uint32_t>(link.GetEnd() - std::min(link.GetStart(), link.GetEnd()), INT32_MAX));
  if (!ResolveBibleCitationLink(linkStart, linkLength, index, true, start, end, reference,
                                cancelled)) {
    return false;
  }
  const sgutil::TMngPointer<IResearchDocumentOpenHandler> handler = GetOpenHandler();
  // The result says that the citation was resolved; without a handler it is true although nothing
  // opens.
  if (handler == nullptr) return true;
  // The verses are marked as [start, end); the place itself is their start.
  handler->OpenDocumentReference(
      objects, ure::CDocumentTextReference(reference, reference.GetTextStart(), 0), start, end,
      false);
  return true;
}

bool CResearchDocumentBrowser::ResolveBibleCitationLink(
    int32_t position, int32_t length, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    bool showMenu, int32_t& start, int32_t& end, ure::CDocumentTextReference& reference,
    bool& cancelled) {
  return ResolveBibleCitation(m_researchObjects, position, length, index, showMenu, start, end,
                              reference, cancelled);
}

// For a document and context other than the shown ones. It asks with length 2, one code, and the
// verse range reaches the caller through the length of the reference.
bool CResearchDocumentBrowser::ResolveBibleCitationLinkAt(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& openContext,
    const sgutil::TMngPointer<ure::IDocumentIndex>& index, int32_t position, bool showMenu,
    ure::CDocumentTextReference& reference, bool& cancelled) {
  int32_t start = -1;
  int32_t end = -1;
  return ResolveBibleCitation(openContext, position, 2, index, showMenu, start, end, reference,
                              cancelled);
}

// Picks the citation at the position, asking by menu if there are several, and locates it in the
// Bible chosen for this index. On failure after the first tests the reference still names the
// link's own text, so callers have to go by the result and not by the reference.
bool CResearchDocumentBrowser::ResolveBibleCitation(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objectsIn, int32_t position,
    int32_t length, const sgutil::TMngPointer<ure::IDocumentIndex>& indexIn, bool showMenu,
    int32_t& start, int32_t& end, ure::CDocumentTextReference& reference, bool& cancelled) {
  cancelled = false;
  // Held: a menu runs a message loop that may change the content.
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects = objectsIn;
  // The caller may have passed the members themselves, as ResolveBibleCitationLink does with
  // m_researchObjects. The references would then follow a change made during the menu; the copies
  // do not.
  const sgutil::TMngPointer<ure::IDocumentIndex> index = indexIn;
  if (index == nullptr || objects == nullptr || !index->HasBibleCitations()) return false;
  // Until a citation is located, the reference names the link's own text.
  reference = index->MakeTextReference(position, length);
  std::vector<ure::CDocumentIndexBibleCitation> citations;
  index->GetBibleCitationsAt(position, citations);
  if (citations.empty()) return false;
  SCitationBible bible;
  // The Bible is chosen before the menu because the items are labelled in its language.
  if (!ChooseCitationBible(*objects, index.Get(), bible)) return false;
  size_t chosen = 0;
  if (citations.size() > 1) {
    std::vector<std::u16string> items;
    const uint16_t bibleLanguage = bible.bible->GetLanguage();
    for (const ure::CDocumentIndexBibleCitation& citation : citations) {
      items.push_back(rdb::BibleCitationLabel(citation, bibleLanguage, GetDocumentLanguage(), 0));
    }
    // showMenu governs only whether the adjuster may add its entries. The menu itself appears
    // whenever several citations share the position.
    const int32_t choice = TrackMenu(items, showMenu ? m_bibleMenuAdjuster : nullptr);
    if (choice < 0) {
      cancelled = true;
      return false;
    }
    chosen = static_cast<size_t>(choice);
  }
  ure::CDocumentTextReference place;
  if (!LocateBibleCitation(bible, citations[chosen], place, start, end)) return false;
  // A located range from 300 to 360 gives the reference length 60; an end before the start gives
  // -1.
  reference =
      ure::CDocumentTextReference(place, place.GetTextStart(), end >= start ? end - start : -1);
  return true;
}

// Returns true once the citation is resolved, also when no handler, no research objects or no
// document let it open. The target's text is loaded first because SelectionInTarget needs its
// length and its caret stops.
bool CResearchDocumentBrowser::OpenPublicationCitationLink(const fenk::CTextLink& link) {
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects = m_researchObjects;
  ure::CDocumentTextReference target;
  bool cancelled = false;
  if (!ResolvePublicationCitationLink(
          static_cast<int32_t>(std::min<uint32_t>(link.GetStart(), INT32_MAX)), true, target,
          cancelled)) {
    return false;
  }
  const sgutil::TMngPointer<IResearchDocumentOpenHandler> handler = GetOpenHandler();
  if (handler == nullptr || objects == nullptr) return true;
  sgutil::TMngPointer<fenk::IDocument> document;
  try {
    document = objects->GetDocument(target);
  } catch (const sgutil::CException&) {
    document = {};
  }
  // A place the research objects cannot show opens nothing.
  if (document == nullptr) return true;
  int32_t start = -1;
  int32_t end = -1;
  // Both ends keep their -1 when the reference covers the whole target or names no usable range,
  // and the document then opens without a marked range.
  SelectionInTarget(target, *document, objects, start, end);
  handler->OpenDocumentReference(
      objects, ure::CDocumentTextReference(target, target.GetTextStart(), 0), start, end, false);
  return true;
}

// Sorts the citations at the position into reachable and unreachable ones, resolves the reachable
// ones to places and lets the user choose when more than one labelled place results. Of a false
// result, cancelled tells whether a menu ended without a choice.
bool CResearchDocumentBrowser::ResolvePublicationCitationLink(
    int32_t position, bool showMenu, ure::CDocumentTextReference& reference, bool& cancelled) {
  reference = ure::CDocumentTextReference();
  cancelled = false;
  if (m_index == nullptr || !m_index->HasPublicationCitations()) return false;
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_index;
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects = m_researchObjects;
  const sgutil::TMngPointer<ure::ILibrary> library = m_library;
  std::vector<ure::CDocumentIndexPublicationCitationInfo> reachable;
  std::vector<ure::CDocumentIndexPublicationCitationInfo> unreachable;
  ure::ILibrarian* librarian = nullptr;
  try {
    // A library that throws here is treated like one without a librarian, so the citations can
    // still be used by what they name themselves.
    if (library != nullptr) librarian = library->GetLibrarian();
  } catch (const sgutil::CException&) {
    librarian = nullptr;
  }
  if (librarian != nullptr) {
    CollectPublicationCitationTargets(*librarian, *index, position, position, reachable,
                                      unreachable);
  } else {
    // Without a librarian a citation reaches what it names itself: its
    // places, or its documents' ids when the shown text is in the
    // library's language.
    std::vector<ure::CDocumentIndexPublicationCitationInfo> citations;
    index->GetPublicationCitationsAt(position, true, citations);
    SCitationCollectionServices services;
    services.indexLanguage = index->GetLanguage();
    services.librarianLanguage =
        library != nullptr ? library->GetLanguage() : services.indexLanguage;
    CollectPublicationCitationTargets(std::move(citations), services, reachable, unreachable);
  }
  // With nothing reachable, the first unreachable citation may still yield a place. Success then
  // depends on UnreachableCitationPlace alone, and no menu appears.
  if (reachable.empty()) {
    return !unreachable.empty() && objects != nullptr &&
           UnreachableCitationPlace(*objects, *index, unreachable.front(), reference);
  }
  // Each place a citation resolves to is one choice.
  const std::shared_ptr<bool> alive = m_alive;
  const uint64_t generation = m_contentGeneration;
  std::vector<SCitationPlaces> citations;
  for (const ure::CDocumentIndexPublicationCitationInfo& citation : reachable) {
    // Resolving the citations one by one keeps the places of each beside the citation they came
    // from, which the labelling below needs.
    std::vector<ure::CPublicationCitationInfo> one{citation};
    citations.push_back({citation, ResolvePublicationCitationTargets(library, one, true)});
    // A warning box about an inaccessible publication runs a message loop
    // of its own: once the click's content or browser went, no further
    // boxes follow.
    if (!*alive || generation != m_contentGeneration) return false;
  }
  std::vector<SCitationChoice> choices;
  // Without a library no labels can be made. The choices stay empty, and the loop at the end takes
  // the first place of the first citation that has one.
  if (library != nullptr) {
    choices =
        LabelCitationPlaces(citations, LibraryCitationLabelling(*library, GetDocumentLanguage()));
  }
  if (choices.size() > 1) {
    // The items are built in the order of the choices, so the menu's answer is an index into them.
    std::vector<std::u16string> items;
    for (const SCitationChoice& choice : choices) items.push_back(choice.label);
    const int32_t chosen = TrackMenu(items, showMenu ? m_publicationMenuAdjuster : nullptr);
    if (chosen < 0) {
      cancelled = true;
      return false;
    }
    reference = choices[static_cast<size_t>(chosen)].place;
    return true;
  }
  if (choices.size() == 1) {
    reference = choices.front().place;
    return true;
  }
  // Places that no card labels: the first of them opens.
  for (const SCitationPlaces& citation : citations) {
    if (citation.places.empty()) continue;
    reference = citation.places.front();
    return true;
  }
  return false;
}

// Works out whether opening a reference should select a part of the target. Where it should not,
// start and end are left as they are, so the caller has to preset them.
void CResearchDocumentBrowser::SelectionInTarget(
    const ure::CDocumentTextReference& target, fenk::IDocument& document,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects, int32_t& start,
    int32_t& end) {
  // The values are widened to 64 bits, so that start plus length can be compared with INT32_MAX
  // without overflowing.
  const int64_t referenceStart = target.GetTextStart();
  const int64_t referenceLength = target.GetTextLength();
  int64_t length = document.GetTextLength();
  // An article whose text is followed by a part of another kind (notes,
  // an appendix) counts as ending where its reference ends.
  if (referenceStart == 0 && referenceLength >= 0 && referenceLength < length) {
    try {
      const sgutil::TMngPointer<ure::IDocumentIndex> index = objects->GetDocumentIndex(target);
      ure::IDocumentIndex::CDivisionInfo division;
      if (index != nullptr &&
          index->FindDivision(division, static_cast<int32_t>(referenceLength)) &&
          division.GetKind() != 0 && division.GetKind() != 1 && division.GetKind() != 2) {
        // A reference 0 with length 4200 in a text of 5000 bytes, followed at 4200 by a division
        // of kind 6, makes the length 4200. The reference then equals the whole text, and the next
        // test returns without a selection.
        length = referenceLength;
      }
    } catch (const sgutil::CException&) {
      // Without the index the whole text counts.
    }
  }
  // A start or length of -1 names no range, and a length equal to that of the text means the whole
  // of it.
  if (referenceStart == -1 || referenceLength == -1 || referenceLength == length) return;
  if (referenceStart < 0 || referenceStart > length || referenceLength < -1 ||
      referenceStart + std::max<int64_t>(referenceLength, 0) > INT32_MAX) {
    return;
  }
  // The first and the last place the caret can take in the target: a
  // reference that covers both is the whole text and needs no selection.
  // The caret stops are bounded steps, so a text without any stop ends the
  // walk at once.
  const sgutil::TMngPointer<fenk::IDocument> unowned(&document, &rdb::DoNotDelete);
  // A browser document made for this purpose lets the caret iterators run over the target, which
  // no view shows yet. The pointer does not own the document, which stays the caller's.
  fenk::CBrowserDocument stops(unowned, 0, static_cast<uint32_t>(length));
  fenk::CFENKCaretPositionIterator forward(m_characterInfo.Get(), &stops, 0);
  const uint32_t firstStop = forward.Normalize();
  // Without a caret stop the bounds of the text stand in: 0 here and the length for the last
  // place.
  const int64_t first = firstStop == fenk::CFENKCaretPositionIterator::kNoPosition ? 0 : firstStop;
  fenk::CFENKCaretPositionIterator backward(m_characterInfo.Get(), &stops,
                                            static_cast<uint32_t>(length));
  const uint32_t previous = backward.Previous();
  const uint32_t next = backward.Next();
  const uint32_t lastStop = next != fenk::CFENKCaretPositionIterator::kNoPosition ? next : previous;
  const int64_t last =
      lastStop == fenk::CFENKCaretPositionIterator::kNoPosition ? length : lastStop;
  const int64_t referenceEnd = referenceLength == -1 ? length : referenceStart + referenceLength;
  // The reference is library data: a range that runs past the target's
  // text selects nothing.
  if (referenceEnd > document.GetTextLength()) return;
  // With caret stops at 4 and 996, a reference [0, 998) covers both and selects nothing, while [0,
  // 500) ends before 996 and is selected.
  if (referenceStart > first || referenceEnd < last) {
    start = static_cast<int32_t>(referenceStart);
    end = static_cast<int32_t>(referenceEnd);
  }
}

// --- Words ---

int32_t CResearchDocumentBrowser::WordStartAt(int32_t position) {
  // A position outside the shown range comes back unchanged, so the caller needs no test of its
  // own.
  if (m_document == nullptr || position >= m_rangeEnd || position < m_rangeStart) return position;
  // A word longer than this is not a word anybody points at; the scan reads
  // a bounded window around the position.
  constexpr int64_t kWindowBytes = 2 * 512;
  // The start is rounded down to an even byte, where a code begins, so 977 becomes 976. Reading
  // from an odd byte would put halves of two codes together.
  const int64_t from = std::max<int64_t>(m_rangeStart, position - kWindowBytes) & ~int64_t{1};
  const int64_t to = std::min<int64_t>(m_rangeEnd, int64_t{position} + kWindowBytes);
  const fenk::CFENKString codes = rdb::ReadCodes(*m_document, from, to);
  const CCompoundWordFunctor functor(rdb::CharacterInfoOf(*m_document));
  return CompoundWordStartAt(codes, static_cast<int32_t>(from), position, m_rangeEnd, functor);
}

// Finds the word at a byte position, the functor deciding what a word is. The result lies within
// the window read around the position, and start and end are set only on success.
bool CResearchDocumentBrowser::FindWordRange(int32_t position, int32_t& start, int32_t& end,
                                             const CCompoundWordFunctor& functor) {
  if (m_document == nullptr || position < m_rangeStart || position >= m_rangeEnd) return false;
  constexpr int64_t kWindowBytes = 2 * 512;
  const int64_t from = std::max<int64_t>(m_rangeStart, position - kWindowBytes) & ~int64_t{1};
  const int64_t to = std::min<int64_t>(m_rangeEnd, int64_t{position} + kWindowBytes);
  const fenk::CFENKString codes = rdb::ReadCodes(*m_document, from, to);
  size_t first = 0;
  size_t last = 0;
  // The functor counts codes within the window. With the position 3000 the window starts at 1976
  // and the index is 512; a word at the codes [510, 515) comes back as the bytes [2996, 3006).
  if (!functor.GetWordAt(codes, static_cast<size_t>((position - from) / 2), first, last))
    return false;
  const int64_t wordStart = from + 2 * static_cast<int64_t>(first);
  const int64_t wordEnd = from + 2 * static_cast<int64_t>(last);
  // A word that ends at or before the position does not contain it and is not reported.
  if (wordEnd <= position) return false;
  start = static_cast<int32_t>(wordStart);
  end = static_cast<int32_t>(wordEnd);
  return true;
}

// Shared by GetCompoundWordAt and GetWordAt, which differ in the mode given to the functor. The
// range is found in locals first, so start and end stay unchanged when the result is false.
bool CResearchDocumentBrowser::WordWithoutLoneBreak(int32_t position, int32_t& start, int32_t& end,
                                                    bool compound) {
  if (m_document == nullptr) return false;
  const CCompoundWordFunctor functor(rdb::CharacterInfoOf(*m_document), compound);
  int32_t wordStart = 0;
  int32_t wordEnd = 0;
  if (!FindWordRange(position, wordStart, wordEnd, functor)) return false;
  // Two bytes are one code, and only a range of that size can be a lone break. The code 0xFB6A is
  // refused only where it ends the whole document; elsewhere it counts.
  if (wordEnd - wordStart == 2) {
    // A paragraph or line end alone is no word; neither is the text's last
    // paragraph end.
    const fenk::CFENKString code = rdb::ReadCodes(*m_document, wordStart, wordEnd);
    if (!code.empty() && (code[0] == 0xFB68 || code[0] == 0xFB93 ||
                          (code[0] == 0xFB6A && wordEnd >= DocumentTextLength()))) {
      return false;
    }
  }
  start = wordStart;
  end = wordEnd;
  return true;
}

bool CResearchDocumentBrowser::GetCompoundWordAt(int32_t position, int32_t& start, int32_t& end) {
  return WordWithoutLoneBreak(position, start, end, true);
}

bool CResearchDocumentBrowser::GetWordAt(int32_t position, int32_t& start, int32_t& end) {
  return WordWithoutLoneBreak(position, start, end, false);
}

// Must not be called while something is selected, which raises an exception; an empty string says
// that there is no word at the caret. The functor is used directly and not through FindWordRange,
// so a word it finds that ends right at the caret is not turned away.
fenk::CFENKString CResearchDocumentBrowser::GetWordAtCaret() {
  if (HasSelection()) throw sgutil::CException(u"win32\\researchdocumentbrowser", 4346);
  if (m_document == nullptr || !IsDocumentOpen()) return {};
  const int32_t caret = GetView()->GetSelectionCaret();
  if (caret < m_rangeStart || caret >= m_rangeEnd) return {};
  constexpr int64_t kWindowBytes = 2 * 512;
  const int64_t from = std::max<int64_t>(m_rangeStart, caret - kWindowBytes) & ~int64_t{1};
  const int64_t to = std::min<int64_t>(m_rangeEnd, int64_t{caret} + kWindowBytes);
  const fenk::CFENKString codes = rdb::ReadCodes(*m_document, from, to);
  const CCompoundWordFunctor functor(rdb::CharacterInfoOf(*m_document));
  size_t start = 0;
  size_t end = 0;
  if (!functor.GetWordAt(codes, static_cast<size_t>((caret - from) / 2), start, end)) return {};
  // The codes 64357 and 64358 are taken off the end of the copy; a word made of them alone comes
  // back empty.
  fenk::CFENKString word = codes.substr(start, end - start);
  while (!word.empty() && (word.back() == 64357 || word.back() == 64358)) word.pop_back();
  return word;
}

// --- Clicks outside links ---

void CResearchDocumentBrowser::NonLinkInvoked(uint32_t position, const sggui::CPoint& point) {
  if (!IsDocumentOpen() || m_document == nullptr) return;
  // The text is taken before the hook runs, since selection and document may be different or gone
  // afterwards. Doing so can already widen the selection to a compound word.
  const fenk::CFENKString text = LookupText(position, point);
  // The hook and the look-up may run a message loop in which this browser
  // goes.
  const std::shared_ptr<bool> alive = m_alive;
  if (m_linkEventHook != nullptr && m_linkEventHook->NonLinkInvoked(position, point)) return;
  if (!*alive) return;
  ShowLookup(text);
}

// Takes the text to look up from the selection or, without one, from the compound word at the
// position. An empty string comes back when there is neither.
fenk::CFENKString CResearchDocumentBrowser::LookupText(uint32_t position,
                                                       const sggui::CPoint& point) {
  int32_t anchor = 0;
  int32_t caret = 0;
  GetView()->GetSelection(anchor, caret);
  if (anchor != caret) {
    const int32_t first = std::min(anchor, caret);
    const int32_t last = std::max(anchor, caret);
    // A double click selected the word under the pointer; the look-up takes
    // the whole compound word it begins, and shows what it takes.
    const bool fromPointer = point.x != -1 || point.y != -1;
    int32_t wordStart = -1;
    int32_t wordEnd = -1;
    int32_t start = -1;
    int32_t end = -1;
    // The selection has to begin where its word begins. One that starts in the middle of a word
    // was not made by a double click and keeps its own extent below.
    if (fromPointer && GetWordAt(first, wordStart, wordEnd) && wordStart == first &&
        GetCompoundWordAt(first, start, end)) {
      GetView()->SetSelection(start, end, false, true);
      return rdb::ReadCodes(*m_document, start, end);
    }
    // Text past the indexed paragraphs (trailing parts that are no main
    // text) is not looked up.
    int64_t limit = last;
    if (m_index != nullptr)
      limit = std::min<int64_t>(limit, std::max<int32_t>(m_index->GetIndexedTextLength(), 0));
    // A selection [100, 400) with 300 bytes of indexed text gives [100, 300). One that lies wholly
    // behind the indexed text gives an inverted range, which ReadCodes turns into an empty string.
    return rdb::ReadCodes(*m_document, first, limit);
  }
  int32_t start = -1;
  int32_t end = -1;
  // The position is unsigned; values above INT32_MAX are refused, as the cast would make them
  // negative.
  if (position > static_cast<uint32_t>(INT32_MAX) ||
      !GetCompoundWordAt(static_cast<int32_t>(position), start, end)) {
    return {};
  }
  return rdb::ReadCodes(*m_document, start, end);
}

void CResearchDocumentBrowser::ShowLookup(const fenk::CFENKString& text) {
  const sgutil::TMngPointer<IResearchDocumentOpenHandler> handler = GetOpenHandler();
  if (handler == nullptr) return;
  // The menu and the dialog run the messages, in which this browser may go
  // or change its content: what they use is held here, and the menu drops
  // a choice made meanwhile.
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects = m_researchObjects;
  const sgutil::TMngPointer<fenk::IDocument> document = m_document;
  sgutil::TMngPointer<ure::IReferenceWorkCollection> works;
  try {
    if (objects != nullptr) works = objects->GetReferenceWorkCollection();
  } catch (const sgutil::CException&) {
    // Reference works that cannot be read know nothing.
    works = {};
  }
  const std::shared_ptr<bool> alive = m_alive;
  const uint64_t generation = m_contentGeneration;
  // The last argument lets the menu ask whether its choice still counts. It holds its own copy of
  // the flag and tests it before reading m_contentGeneration through this, so it can be called
  // after the browser has gone.
  ShowLookupContextMenu(
      text, document.Get(), m_index, works, objects, m_secondSource, m_firstSource, GetView(),
      GetHookedWindow(), GetFrameShell(), handler.Get(),
      [alive, generation, this] { return *alive && generation == m_contentGeneration; });
}

// Walks from the browser's own window up through its parents to the nearest one whose control is a
// shell; windows of other types are passed over. Null means that the browser stands in no such
// frame.
appframework::ext::win32::CWin32Shell* CResearchDocumentBrowser::GetFrameShell() const {
  for (platform::WindowHandle window = GetHookedWindow(); window != platform::kNoWindow;
       window = platform::GetParent(window)) {
    if (auto* shell = dynamic_cast<appframework::ext::win32::CWin32Shell*>(
            sgctls::controls::CControl::FromHandle(window))) {
      return shell;
    }
  }
  return nullptr;
}

// --- Text links ---

void CResearchDocumentBrowser::LinkEntered(const fenk::CTextLink& link,
                                           const sggui::CPoint& point) {
  urectls::CUREBrowserWnd::LinkEntered(link, point);
  // Right after a link was followed no tip is prepared. The flag is cleared at the end of this
  // method, so that holds for one entering and the next one shows its tip again.
  if (m_index != nullptr && !m_linkJustFollowed && GetToolTipListener() != nullptr) {
    // The factory depends on the link's kind; a kind without one, or a link for which it makes no
    // provider, gets no context tip.
    if (ILinkContextProviderFactory* factory = GetLinkContextProviderFactory(link.GetKind())) {
      const sgutil::TMngPointer<fenkapputil::IContextTextProvider> provider =
          factory->CreateProvider(link, m_document, m_index, m_researchObjects);
      if (provider != nullptr) {
        GetToolTipListener()->ContextChanged(point.x, point.y,
                                             static_cast<int32_t>(link.GetStart()),
                                             static_cast<int32_t>(link.GetEnd()), provider);
      }
    }
  }
  m_linkJustFollowed = false;
}

void CResearchDocumentBrowser::LinkMouseMoved(const fenk::CTextLink& link,
                                              const sggui::CPoint& point) {
  fenkctls::CFENKToolTipListener* listener = GetToolTipListener();
  // A tip that is already up is left alone, because entering the link again at each mouse move
  // would restart it.
  if (listener == nullptr || (GetToolTip() != nullptr && GetToolTip()->IsTipVisible())) return;
  if (listener->IsTipShown()) return;
  SetCursorTracking(true);
  listener->m_timer.Stop();
  // After a followed link the tracking just switched on is switched off again and no tip is
  // started. The flag stays set here; LinkEntered is what clears it.
  if (m_linkJustFollowed) {
    SetCursorTracking(false);
    return;
  }
  LinkEntered(link, point);
}

// --- Image-map regions ---

void CResearchDocumentBrowser::LinkSelected(int32_t graphicId,
                                            const ureapputil::CMultimediaMapLinkInfo& link) {
  // The base handles the region first. Then the kind of the picture's record decides: 0 plays the
  // record's item as audio, 1 and 3 open the region's link, and other kinds do nothing more.
  urectls::CUREBrowserWnd::LinkSelected(graphicId, link);
  const sgutil::TMngPointer<IResearchDocumentOpenHandler> handler = GetOpenHandler();
  if (handler == nullptr) return;
  const urectls::SGraphicRecord record = GetGraphicRecord(graphicId);
  if (record.kind == 0) {
    handler->PlayAudioItem(record.manager, record.itemId);
  } else if (record.kind == 1 || record.kind == 3) {
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects = m_researchObjects;
    handler->OpenImageMapLink(objects, link, record.manager);
  }
}

// --- Speech events, passed on ---

void CResearchDocumentBrowser::SpeakingStarted() {
  if (m_speechListener != nullptr) m_speechListener->SpeakingStarted();
}
void CResearchDocumentBrowser::SpeakingEnded() {
  if (m_speechListener != nullptr) m_speechListener->SpeakingEnded();
}
void CResearchDocumentBrowser::SpeakingPaused() {
  if (m_speechListener != nullptr) m_speechListener->SpeakingPaused();
}
void CResearchDocumentBrowser::SpeakingResumed() {
  if (m_speechListener != nullptr) m_speechListener->SpeakingResumed();
}
void CResearchDocumentBrowser::TextRangeReached(int32_t start, int32_t end) {
  if (m_speechListener != nullptr) m_speechListener->TextRangeReached(start, end);
}
void CResearchDocumentBrowser::SpeakRequested() {
  // The program's own screen reader would speak over the reading.
  if (sgctls::accessibility::IsScreenReaderActive()) sgctls::accessibility::StopSpeaking();
  if (m_speechListener != nullptr) m_speechListener->SpeakRequested();
}
void CResearchDocumentBrowser::BookmarkReached(int32_t value, const std::u16string& name) {
  // The reading's markup marks each word with its document position: the
  // view follows the voice word by word. A mark outside the text moves
  // nothing.
  fenk::IBrowserView* view = IsDocumentOpen() ? GetView() : nullptr;
  if (view != nullptr && m_document != nullptr && value >= 0 &&
      value <= static_cast<int64_t>(DocumentTextLength())) {
    // While a selection is read, marks within it leave it in place: for [100, 200] a mark at 150
    // changes nothing, and one at 210 moves the caret there. The ends count as inside.
    if (m_readingSelection) {
      int32_t anchor = 0;
      int32_t caret = 0;
      view->GetSelection(anchor, caret);
      if (value < std::min(anchor, caret) || value > std::max(anchor, caret))
        view->SetSelection(value, value, false, false);
    } else {
      view->ShowPosition(value, 3);
      view->SetSelection(value, value, true, false);
    }
  }
  // The listener hears of the mark even when its position lies outside the text or no document is
  // open.
  if (m_speechListener != nullptr) m_speechListener->BookmarkReached(value, name);
}

// --- Messages ---

platform::LResult CResearchDocumentBrowser::WindowProc(uint32_t message, platform::WParam wParam,
                                                       platform::LParam lParam) {
  // A case that breaks goes on to the base at the end, while one that returns has answered the
  // message. Loss of focus and changed settings go to the base first, so that its own reaction is
  // complete before the tips and the reading follow.
  switch (message) {
    case platform::kWmNotify: {
      auto* header = reinterpret_cast<sgctls::controls::NmHdr*>(lParam);
      // Code, tool and sender are all compared, so requests from the link tool tip or another
      // control go on to the base.
      if (header != nullptr && header->code == sgctls::controls::kTtnNeedTextW &&
          header->idFrom == kStandardToolId && header->from == m_standardToolTip.GetHandle()) {
        auto* info = reinterpret_cast<sgctls::controls::SToolTipDispInfo*>(lParam);
        // One unit of the buffer is kept for the closing zero, so a longer text is cut at
        // kToolTipTextMax - 1 units.
        const size_t count = std::min(m_toolTipText.size(), sgctls::controls::kToolTipTextMax - 1);
        std::copy_n(m_toolTipText.data(), count, info->buffer);
        info->buffer[count] = 0;
        return 0;
      }
      break;
    }
    case rdb::kWmKillFocus: {
      const platform::LResult result = urectls::CUREBrowserWnd::WindowProc(message, wParam, lParam);
      // The message can arrive while the standard tip has no window, before Create has made it or
      // after it was destroyed.
      if (m_standardToolTip.GetHandle() != platform::kNoWindow) m_standardToolTip.Hide();
      if (m_stopReadingOnFocusLoss) m_reader.Stop();
      return result;
    }
    case rdb::kWmSettingChange: {
      const platform::LResult result = urectls::CUREBrowserWnd::WindowProc(message, wParam, lParam);
      if (!m_useBrowserToolTipSettings) RefreshLinkToolTip();
      return result;
    }
    case platform::kWmSysKeyDown:
      // Returning 0 keeps a handled key from the base; other system keys go on to it.
      if (m_synchronizationSource != nullptr &&
          m_synchronizationSource->HandleKey(message, wParam, lParam))
        return 0;
      break;
    // The clean-up runs while the window still exists, and the base gets the message after it. The
    // destructor goes through similar steps later.
    case platform::kWmDestroy:
      // A file reading under way ends at its next item; both engines stop,
      // silently, before the document closes.
      m_reader.Shutdown();
      m_reader.FinishReading();
      StopAudioFile();
      if (IsDocumentOpen()) CloseDocument();
      m_standardToolTip.DestroyControl();
      break;
    default:
      break;
  }
  return urectls::CUREBrowserWnd::WindowProc(message, wParam, lParam);
}

}  // namespace ureappframework
