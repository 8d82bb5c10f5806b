// The research area view's references and topics documents, composed in
// memory and shown in their groups' navigation browsers, and the library
// documents shown in the all-publications browser.

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "app/controls/applicationdisplaysettings.h"
#include "app/controls/iconadornment.h"
#include "app/documents/referencesdatafieldprovider.h"
#include "app/documents/topicsdatafieldprovider.h"
#include "app/internal/resultdocumenttext.h"
#include "app/preferences/applicationpreferencesfacade.h"
#include "app/researchareaview/researchareaview.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkbrowser/controller/ibrowsercontroller.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "platform/system/utf.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/publication/publicationreferenceformatinfo.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/views/ilibrarytheme.h"
#include "ureappframework/browser/captioneddataproviders.h"
#include "ureappframework/browser/lineadornment.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureappframework/composite/compositedocumentindex.h"
#include "ureappframework/content/documentstyleinfofornavigationtext.h"
#include "ureapputil/caches/themestyle.h"
#include "urectls/documentadornment.h"

namespace {

// Index in m_browsers of the browser that ShowNavigationDocument loads. The loops over the result
// browsers stop at kTopicsGroup, so they do not reach this one.
constexpr int32_t kAllPublicationsGroup = 4;
// The titles of the documents.
constexpr uint16_t kReferencesTitle = 32126;
constexpr uint16_t kTopicsTitle = 32129;
constexpr uint16_t kCaptionPrefix = 33035;
constexpr uint16_t kCaptionSuffix = 33036;
// The topics provider's own links, which it plays or opens itself.
constexpr int32_t kTopicsLinkKinds[] = {CTopicsDataFieldProvider::kAudioLink,
                                        CTopicsDataFieldProvider::kCollectionLink,
                                        CTopicsDataFieldProvider::kFileLink};

// The kinds of link in a group's browser that the view hears of.
std::vector<int32_t> ResultLinkKinds(int32_t group) {
  // ListenForResultLinks adds the view's listener by this list and StopHearingBrowserLinks removes
  // it by the same list, so a kind added here is also unhooked. The topics group's extra kinds
  // reach the view as well as the topics provider, which registers for them on its own.
  std::vector<int32_t> kinds = {2, 0, 3};
  if (group == CResearchAreaView::kTopicsGroup) {
    kinds.insert(kinds.end(), std::begin(kTopicsLinkKinds), std::end(kTopicsLinkKinds));
  }
  return kinds;
}

// Icons in front of entries.
constexpr uint16_t kDocumentIcon = 1427;
constexpr uint16_t kAudioIcon = 1414;
constexpr uint16_t kPictureIcon = 1432;

// Fills one adornment record anchored at a text position. The drawing position and the text
// position are kept equal, and the picture is scaled to half size in both directions with its
// proportions kept. Icons and document marks pass kind 1 with alignment 0, the separating lines
// kind 0 with alignment 3.
fenk::CGraphicAdornmentEntry Entry(const sgutil::TMngPointer<fenk::IGraphicAdornment>& adornment,
                                   int32_t position, uint32_t kind, uint32_t alignment) {
  fenk::CGraphicAdornmentEntry entry;
  entry.Adornment = adornment;
  // The clamp must come before the cast: a position of -1 becomes 0 here, where a bare cast would
  // make it 4294967295.
  entry.Position = static_cast<uint32_t>(std::max(0, position));
  entry.TextPosition = entry.Position;
  entry.Kind = kind;
  entry.Alignment = alignment;
  entry.Scale[0] = 0.5;
  entry.Scale[1] = 0.5;
  entry.KeepAspectRatio = true;
  return entry;
}

// Call this only after the browser has been given its document, as the callers here do. They add
// all icons first and rebuild the layout once at the end instead of once for each icon.
void AddIcon(CNavigationBrowser& browser, int32_t position, uint16_t icon) {
  browser.AddGraphicAdornment(Entry(
      sgutil::TMngPointer<fenk::IGraphicAdornment>(new CIconAdornment(icon)), position, 1, 0));
}

// The browser's fonts for the document's language; none when the
// settings give no map.
sgutil::TMngPointer<fenk::IFontInfoDecider> Decider(uint16_t language) {
  const sgutil::TMngPointer<fenk::IFontScriptMap> map =
      CApplicationDisplaySettings::GetInstance().GetBrowserFontScriptMap();
  // An empty decider is a valid result: the callers store it in the content unchecked, and the
  // document is still loaded.
  if (map == nullptr) return {};
  return sgutil::TMngPointer<fenk::IFontInfoDecider>(new fenk::CFontInfoDecider(map, language));
}

void AddLine(CNavigationBrowser& browser, int32_t position) {
  browser.AddGraphicAdornment(
      Entry(sgutil::TMngPointer<fenk::IGraphicAdornment>(new ureappframework::CLineAdornment()),
            position, 0, 3));
}

}  // namespace

// Makes a new handler on each call and reads the viewer ids from the preferences at that moment,
// so a changed preference counts from the next document loaded, while a document already open
// keeps its handler. Without the preferences both ids are empty strings. All handlers share the
// view's one audio device, which may be null.
sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler>
CResearchAreaView::MakeResultOpenHandler() {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  const std::u16string image =
      facade != nullptr ? facade->GetImageViewerEditorId() : std::u16string();
  const std::u16string html =
      facade != nullptr ? facade->GetHTMLViewerEditorId() : std::u16string();
  return sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler>(
      new ureappframework::CResearchDocumentEditorOpenHandler(
          m_editorId, image, html, GetWaveOutDevice(), false, MainWindow()));
}

sgutil::TMngPointer<sgmmutil::CWaveOutDevice> CResearchAreaView::GetWaveOutDevice() {
  // One device for the view: where the platform's audio device is
  // exclusive, a second one would leave the later audio links silent.
  if (!m_waveOutDeviceTried) {
    // Set before the attempt, so a device that failed to open is not tried again for the life of
    // the view. From then on each call returns the same empty pointer, and callers must accept
    // null.
    m_waveOutDeviceTried = true;
    try {
      m_waveOutDevice.Reset(new sgmmutil::CWaveOutDevice());
    } catch (const sgutil::CException&) {
      m_waveOutDevice.Reset();
    }
  }
  return m_waveOutDevice;
}

// Makes the shared style on first need from the first theme of the library and keeps it for all
// result documents. The text style is applied on each call, also to a style made earlier, so that
// fonts and text size follow the current preferences. The result is null while no theme style is
// to be had.
sgutil::TMngPointer<fenk::IDocumentStyleInfo> CResearchAreaView::ResultDocumentStyle() {
  if (m_resultDocumentStyle == nullptr && m_researchObjects != nullptr) {
    sgutil::TMngPointer<fenk::IDocumentStyleInfo> theme;
    try {
      const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
      // The count is tested first because a library may have no theme at all, and then there is no
      // theme 0 to ask for.
      if (library != nullptr && library->GetThemeCount() > 0) {
        const sgutil::TMngPointer<ure::ILibraryTheme> first = library->GetTheme(0);
        if (first != nullptr) theme = first->GetDefaultStyle();
      }
    } catch (const sgutil::CException&) {
      // Without the theme's styles the documents show in the default style.
    }
    // Without a theme the member stays null, so the next call looks for one again. A style that
    // was made once is not replaced here.
    if (theme != nullptr) {
      m_resultDocumentStyle.Reset(
          new ureappframework::CDocumentStyleInfoForNavigationText(theme, true));
    }
  }
  ApplyNavigationTextStyles();
  return m_resultDocumentStyle;
}

// Composes a group's document in memory: the provider writes the body into a composite stream, the
// table of contents and properties follow, and the stream is opened again as a document with its
// index. The holders are written only after the opening has succeeded, so on a false return the
// caller's holders are as they were. Exceptions pass through to the caller;
// BuildShownResultDocument catches them.
bool CResearchAreaView::ComposeResultDocument(
    int32_t group, uint16_t titleId,
    ureappframework::CCompositeIndexedDocumentBuilder::IDataFieldProvider& provider,
    const std::function<bool()>& hasContent, SResultHolders& holders) {
  using namespace resultdocument;
  // A group whose browser has no window yet gets no document, since there would be nothing to load
  // it into.
  if (m_researchObjects == nullptr || m_browsers[group].GetHandle() == platform::kNoWindow)
    return false;
  const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
  if (library == nullptr) return false;
  const uint16_t language = library->GetLanguage();
  sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
  // The storage must hold an empty document before the composite stream is laid over it in the
  // next step.
  fenk::WriteEmptyFENKDocument(*storage, 80, 0);
  sgutil::TMngPointer<ureappframework::CCompositeDocumentStream> stream(
      new ureappframework::CCompositeDocumentStream(storage, 512, true, 0));
  stream->SetLanguage(language);
  {
    // The builder lives only in this block. It is gone before the properties are written and the
    // stream is flushed, so nothing of the body is still being built at that point.
    ureappframework::CCompositeIndexedDocumentBuilder builder(stream);
    // The provider must run before hasContent is asked and before the callers read its icon, entry
    // and line positions, because it is this call that has it write the text they refer to.
    provider.ProvideDataField(BodyFieldName(), builder);
    builder.AppendText(language, fenk::CFENKString(1, kEndCode));
    // Content is passed as a function, not as a value, because the answer is wanted only now,
    // after the provider has run. With no content the half-made stream is dropped and the browser
    // keeps the document it shows.
    if (!hasContent()) return false;
    builder.WriteTableOfContents();
  }
  // The title names the document wherever it shows (captions, printing,
  // reading aloud); the document is read-only like every result.
  const fenk::CFENKString title = ProgramText(titleId, language);
  WriteProperties(stream.Get(), title, language);
  stream->Flush();
  sgutil::TMngPointer<fenk::IDocument> document;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  // A null document counts as failure even when the call reports success. A null index does not:
  // the document is still used, and BuildReferencesDocument tests the index itself.
  if (!ureappframework::OpenCompositeIndexedDocument(
          m_researchObjects->GetResearchConfiguration(), stream, ure::CResearchDocumentProperties(),
          document, index, nullptr, m_researchObjects->GetLibraryId()) ||
      document == nullptr) {
    return false;
  }
  holders.document = document;
  holders.index = index;
  // The title is read back from the opened document so that captions and citations carry the same
  // title as the document itself. The composed title serves only when there are no properties.
  const fenk::IDocumentProperties* properties = document->GetProperties();
  holders.title = properties != nullptr ? properties->GetTitle() : title;
  // Copied text is captioned with this document's own title.
  holders.captions.Reset(new ureapputil::CResearchCaptionSupplier(
      sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier>(
          new ureapputil::CCaptionedDocumentDescriptionSupplier(
              holders.title, ProgramText(kCaptionPrefix, language),
              ProgramText(kCaptionSuffix, language))),
      5));
  holders.openHandler = MakeResultOpenHandler();
  return true;
}

// Puts a composed document into its group's browser. The value of firstItem decides two things:
// below 0 links do not open on selection; at 0 they do, but no selection is set; above 0 the first
// item is selected too. So -1 gives neither, 0 the first and 57 both. The research objects must be
// there, which ComposeResultDocument has checked for both callers.
void CResearchAreaView::LoadResultDocument(
    int32_t group, SResultHolders& holders,
    const sgutil::TMngPointer<fenk::ITextLinkProvider>& links, int32_t firstItem) {
  CNavigationBrowser& browser = m_browsers[group];
  const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
  const uint16_t language = library != nullptr ? library->GetLanguage() : 0;
  if (m_linkStyle == nullptr) m_linkStyle.Reset(new CLinkStyleInfo(false));
  // The state is remembered so that only a browser that was visible is shown again at the end. One
  // that was hidden is loaded and stays hidden.
  const bool shown = platform::IsWindowVisible(browser.GetHandle());
  if (shown) platform::ShowWindow(browser.GetHandle(), platform::kSwHide);

  ureappframework::CResearchDocumentBrowser::SContent content;
  content.document = holders.document;
  content.index = holders.index;
  content.links = links;
  content.styles = ResultDocumentStyle();
  content.decider = Decider(language);
  content.linkStyles = m_linkStyle;
  content.imageLinkStyle.Reset(new CImageLinkStyleInfo(false));
  content.presentation.Reset(new fenk::CFENKPreviewTextPresentation());
  content.researchObjects = m_researchObjects;
  // Only the copying of references depends on the clues, so a failure here leaves referenceFormat
  // empty and the loading goes on.
  try {
    content.referenceFormat.Reset(new ure::CPublicationReferenceFormatInfo(
        sgutil::TMngPointer<fenk::IPubCluesInfo>(new fenk::CPubCluesInfo(language)), language, 0));
  } catch (const sgutil::CException&) {
    // Without the language's clues copied references are not formatted.
  }
  content.citation.GetStrings() = {holders.title};
  // Each document copies with its own index and caption.
  content.dataSource.Reset(new ureappframework::CSGLCaptionedDataProviderFactory(
      &browser, holders.captions, holders.index, m_researchObjects->GetPreferredBible(), library,
      m_citationFormatFlags, {},
      fenk::SDataProviderFlags{false, true, false, true, false, true, false, true}));
  SetMenuAdjusters(content);
  // The document is set before the listeners and the selection, as both work on the browser's
  // controller and view, which are fetched afresh after this call.
  browser.SetDocument(content, holders.openHandler, false, ure::CDocumentTextReference());
  browser.SetOpenLinkOnSelection(firstItem >= 0);
  ListenForResultLinks(browser, group);

  fenk::IBrowserView* view = browser.GetView();
  // Position 0 is left out: the selection is moved only for an item that starts further down. Link
  // opening and the view's listeners are already set up when the selection is made.
  if (view != nullptr && firstItem > 0) view->SetSelection(firstItem, firstItem, true, false);
  if (shown) platform::ShowWindow(browser.GetHandle(), platform::kSwShow);
}

// Composes the references, loads them, then marks them with icons and lines. An empty list still
// gives a document, which then takes its text from the current query. If composing fails, the
// function returns before any member changes, so the old document, its positions and its cursor
// still belong together.
void CResearchAreaView::BuildReferencesDocument(
    const fenk::CFENKString& referenceText,
    const ureapputil::CPublicationCitationItemList& references) {
  if (m_researchObjects == nullptr) return;
  const fenk::CFENKString& text = references.empty() ? m_currentQuery : referenceText;
  CReferencesDataFieldProvider provider(&references, m_researchObjects->GetLibrary(), &text,
                                        m_citationFormatFlags, 0);
  SResultHolders holders;
  if (!ComposeResultDocument(
          kReferencesGroup, kReferencesTitle, provider, [&] { return provider.HasContent(); },
          holders)) {
    return;
  }
  m_referencesHolders = holders;
  // Each linked line is one item of the references group.
  m_referenceItemPositions = provider.GetIconPositions();
  // The cursor is 0 only when there is an index and at least one marked entry; otherwise it stays
  // at -1, which BuildShownResultDocument reads as a reason to build again once there are
  // references.
  int32_t first = -1;
  m_referencesCursor = -1;
  if (holders.index != nullptr) {
    const std::vector<int32_t> icons = provider.GetIconPositions();
    if (!icons.empty()) {
      first = icons.front();
      m_referencesCursor = 0;
    }
  }
  // With references but no marked entry, first is -1 and becomes 0: links open on selection, yet
  // nothing is selected. With an empty list -1 is passed and neither happens.
  LoadResultDocument(kReferencesGroup, m_referencesHolders, {},
                     references.empty() ? -1 : std::max(0, first));
  CNavigationBrowser& browser = m_browsers[kReferencesGroup];
  for (const int32_t position : provider.GetIconPositions())
    AddIcon(browser, position, kDocumentIcon);
  for (const int32_t position : provider.GetLinePositions()) AddLine(browser, position);
  // The icons and lines were added after the document had been laid out, so the layout is made
  // again to take them in.
  if (browser.GetView() != nullptr) browser.GetView()->RebuildLayout();
}

// Works like BuildReferencesDocument, but its provider stays alive after the call: it supplies the
// document's links and hears those of its own kinds. It is therefore held by a managed pointer and
// kept in m_topicsProvider.
void CResearchAreaView::BuildTopicsDocument(const fenk::CFENKString& topicText,
                                            const ureapputil::CLookupItemList& topics) {
  if (m_researchObjects == nullptr) return;
  const fenk::CFENKString& text = topics.empty() ? m_currentQuery : topicText;
  CNavigationBrowser& browser = m_browsers[kTopicsGroup];
  const sgutil::TMngPointer<ure::IReferenceWorkCollection> works =
      m_researchObjects->GetReferenceWorkCollection();
  sgutil::TMngPointer<CTopicsDataFieldProvider> provider(new CTopicsDataFieldProvider(
      &browser, browser.GetHandle(), &topics, works.Get(), m_researchObjects, &text,
      m_citationFormatFlags, GetWaveOutDevice()));
  SResultHolders holders;
  // A failed composition returns before the old provider is unhooked, so the document still on
  // show keeps working links.
  if (!ComposeResultDocument(
          kTopicsGroup, kTopicsTitle, *provider, [&] { return provider->HasContent(); }, holders)) {
    return;
  }
  // The previous provider hears the browser's links until the new one
  // takes its place.
  if (m_topicsProvider != nullptr && browser.GetController() != nullptr) {
    // This must happen before m_topicsProvider is overwritten below. After that the old provider
    // can no longer be named here, and the controller would be left with a listener that may be
    // gone.
    for (const int32_t kind : kTopicsLinkKinds) {
      browser.GetController()->RemoveListenerFor(kind, m_topicsProvider.Get());
    }
  }
  m_topicsHolders = holders;
  m_topicsProvider = provider;
  m_topicEntryPositions = provider->GetEntryPositions();
  // As with the references, -1 stands for no entry and makes BuildShownResultDocument build again
  // when topics are there.
  m_topicsCursor = m_topicEntryPositions.empty() ? -1 : 0;
  const int32_t first = m_topicEntryPositions.empty() ? -1 : m_topicEntryPositions.front().position;
  LoadResultDocument(kTopicsGroup, m_topicsHolders, provider.DynamicCast<fenk::ITextLinkProvider>(),
                     topics.empty() ? -1 : std::max(0, first));
  // The controller is fetched again after loading rather than kept from before, and the new
  // provider is hooked up only once its document is in the browser.
  if (browser.GetController() != nullptr) {
    for (const int32_t kind : kTopicsLinkKinds)
      browser.GetController()->AddListenerFor(kind, provider.Get());
  }
  // The entry's kind chooses its mark: 0, 1 and 2 take the document, audio and picture icons,
  // while 3 and 4 take a drawn document mark, 4 with an extra argument of 2. An entry of kind 1 at
  // position 240, for example, gets the audio icon in front of position 240.
  for (const CTopicsDataFieldProvider::SEntryPosition& entry : m_topicEntryPositions) {
    switch (entry.kind) {
      case 0:
        AddIcon(browser, entry.position, kDocumentIcon);
        break;
      case 1:
        AddIcon(browser, entry.position, kAudioIcon);
        break;
      case 2:
        AddIcon(browser, entry.position, kPictureIcon);
        break;
      case 3:
      case 4:
        browser.AddGraphicAdornment(
            Entry(sgutil::TMngPointer<fenk::IGraphicAdornment>(
                      entry.kind == 3 ? new urectls::CDocumentAdornment(true)
                                      : new urectls::CDocumentAdornment(true, 2)),
                  entry.position, 1, 0));
        break;
      default:
        // An entry of no known kind gets no mark.
        break;
    }
  }
  for (const int32_t position : provider->GetLinePositions()) AddLine(browser, position);
  if (browser.GetView() != nullptr) browser.GetView()->RebuildLayout();
}

// Shows a library document in the all-publications browser at the place the reference names. The
// content is gathered first, then loaded, then the caret and colour are set, and last the other
// panes are hidden and the focus moves. A reference with a negative document or publication number
// is ignored.
void CResearchAreaView::ShowNavigationDocument(const ure::CDocumentTextReference& reference) {
  if (!m_listening || m_researchObjects == nullptr || reference.GetDocument() < 0 ||
      reference.GetPublication() < 0) {
    return;
  }
  CNavigationBrowser& browser = m_browsers[kAllPublicationsGroup];
  ureappframework::CResearchDocumentBrowser::SContent content;
  // All calls that may throw here come before the browser is touched, so on failure it keeps its
  // document and the panes stay as they are.
  try {
    content.document = m_researchObjects->GetDocument(reference);
    content.index = m_researchObjects->GetDocumentIndex(reference);
    content.styles =
        AllPublicationsTextStyle(ureapputil::GetInstalledThemeStyle(*m_researchObjects, reference));
  } catch (const sgutil::CException& failure) {
    std::fprintf(stderr, "The document cannot be shown: %s\n",
                 platform::ToUtf8(failure.GetMessage()).c_str());
    return;
  }
  if (content.document == nullptr) return;
  const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
  // The fonts follow the document's own language, since a library document need not share the
  // library's. The library's language is the second choice and 0 the last. The composed documents
  // use the library's language directly.
  content.decider = Decider(content.document->GetProperties() != nullptr
                                ? content.document->GetProperties()->GetLanguage()
                            : library != nullptr ? library->GetLanguage()
                                                 : 0);
  if (m_linkStyle == nullptr) m_linkStyle.Reset(new CLinkStyleInfo(false));
  content.linkStyles = m_linkStyle;
  content.imageLinkStyle.Reset(new CImageLinkStyleInfo(false));
  content.researchObjects = m_researchObjects;
  SetMenuAdjusters(content);
  // The target's start is the first thing the pane shows, at its top.
  content.initialPosition = std::max(reference.GetTextStart(), 0);
  browser.SetDocument(content, MakeResultOpenHandler(), true, reference);
  browser.SetOpenLinkOnSelection(true);
  // A negative text start means that the reference names no place in the text: the document then
  // opens at 0, with no caret set and nothing coloured.
  if (fenk::IBrowserView* view = browser.GetView();
      view != nullptr && reference.GetTextStart() >= 0) {
    // The caret at the start, without a selection; bringing it into view
    // would move the start off the pane's top.
    view->SetSelection(reference.GetTextStart(), reference.GetTextStart(), false, false);
    // The range is painted in the verse colour; the document's model goes
    // with the document, and the colour with it.
    if (fenk::IBrowserModel* model = browser.GetModel();
        model != nullptr && reference.GetTextLength() > 0) {
      const auto& facade = CApplicationPreferencesFacade::GetInstance();
      const sggui::CColor verse =
          facade != nullptr ? facade->GetBibleVerseTextInContextColor() : sggui::CColor(128, 0, 0);
      // The false in the colour pair makes this the colour of the text; LoadResultDocument passes
      // true for a background. With start 300 and length 40 the forty positions from 300 on are
      // coloured. Both casts are sound because the start was tested for 0 or more and the length
      // for more than 0.
      model->AddTextAdornment(sggui::CColorPair(verse, false),
                              static_cast<uint32_t>(reference.GetTextStart()),
                              static_cast<uint32_t>(reference.GetTextLength()));
    }
  }
  m_currentListDocument = reference;
  m_publicationList.LocateReference(reference, true);
  // The document's pane alone is shown, and has the focus.
  for (CNavigationBrowser& other : m_browsers) {
    // Compared by address, since the browsers are elements of one array. All browsers but this one
    // are hidden, those of the result groups included.
    if (&other != &browser) ShowPane(other, false);
  }
  for (sgctls::controls::CControl* pane : std::initializer_list<sgctls::controls::CControl*>{
           &m_publicationList, &m_searchList, &m_mostOccurrenceList, &m_resultTabs}) {
    ShowPane(*pane, false);
  }
  ShowPane(browser, true);
  // Called after the panes have changed, so that the commands are judged by what is now shown.
  UpdateActionStates();
  // Recorded even when the browser cannot take the focus yet because it is not visible; the focus
  // itself is set only on a visible one.
  m_lastFocusedChild = kAllPublicationsBrowserId;
  if (IsVisible(browser)) platform::SetFocus(browser.GetHandle());
}

// Called after each load. Without a controller nothing is registered, and the next load tries
// again.
void CResearchAreaView::ListenForResultLinks(CNavigationBrowser& browser, int32_t group) {
  fenk::IBrowserController* controller = browser.GetController();
  if (controller == nullptr) return;
  // The view hears which result a chosen link belongs to.
  for (const int32_t kind : ResultLinkKinds(group)) {
    // Removing first keeps the listener registered once per kind. The same browser is loaded many
    // times, and a second registration would report one chosen link twice.
    controller->RemoveListenerFor(kind, ResultLinkListener());
    controller->AddListenerFor(kind, ResultLinkListener());
  }
}

// --- the search-results, Bible-citations and help documents in their browsers ---

void CResearchAreaView::LoadResultDocument(const SResultDocument& document) {
  // The all-publications browser is refused here too, as its index lies above kTopicsGroup; its
  // documents come through ShowNavigationDocument.
  if (document.group < 0 || document.group > kTopicsGroup || document.document == nullptr) return;
  CNavigationBrowser& browser = m_browsers[document.group];
  if (browser.GetHandle() == platform::kNoWindow || m_researchObjects == nullptr) return;
  const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
  const uint16_t language = library != nullptr ? library->GetLanguage() : 0;
  if (m_linkStyle == nullptr) m_linkStyle.Reset(new CLinkStyleInfo(false));
  // The search-results provider of the previous document stops hearing the
  // browser's links before it may go.
  if (m_searchResultsListener != nullptr && document.group == 0 &&
      browser.GetController() != nullptr) {
    // Removal goes by kind and listener together, so the view's own listener for kind 0 stays
    // registered.
    browser.GetController()->RemoveListenerFor(0, m_searchResultsListener.Get());
    m_searchResultsListener.Reset();
  }
  // The browsers share the one navigation text style of the references and
  // topics documents, which is empty (the browser's default) for a library
  // without a theme: a style over no theme has nothing to read from.
  const sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles = ResultDocumentStyle();
  const bool shown = platform::IsWindowVisible(browser.GetHandle());
  // Only full documents are hidden while they load. A plain one is replaced in place, and the
  // matching show at the end has the same condition; change both together.
  if (shown && !document.plain) platform::ShowWindow(browser.GetHandle(), platform::kSwHide);
  // The plain form carries only text, links, styles and fonts. It has no index, citation, copy
  // source, menu adjusters or open handler, so the fields of the document that feed those are not
  // used on this path.
  if (document.plain) {
    ureappframework::CResearchDocumentBrowser::SSimpleContent content;
    content.document = document.document;
    content.links = document.links;
    content.styles = styles;
    content.linkStyles = m_linkStyle;
    content.decider = Decider(language);
    content.presentation.Reset(new fenk::CFENKPreviewTextPresentation());
    browser.SetPlainContent(content);
  } else {
    ureappframework::CResearchDocumentBrowser::SContent content;
    content.document = document.document;
    content.index = document.index;
    content.links = document.links;
    content.styles = styles;
    content.decider = Decider(language);
    content.linkStyles = m_linkStyle;
    content.imageLinkStyle.Reset(new CImageLinkStyleInfo(false));
    content.presentation.Reset(new fenk::CFENKPreviewTextPresentation());
    content.researchObjects = m_researchObjects;
    content.referenceFormat = document.referenceFormat;
    content.citation = document.citation;
    // Copying uses copyIndex, which the document gives separately from the index it is shown with;
    // the two need not be the same.
    content.dataSource.Reset(new ureappframework::CSGLCaptionedDataProviderFactory(
        &browser, document.captions, document.copyIndex, m_researchObjects->GetPreferredBible(),
        library, m_citationFormatFlags, {},
        fenk::SDataProviderFlags{false, true, false, true, false, true, false, true}));
    SetMenuAdjusters(content);
    browser.SetDocument(content, document.openHandler, false, ure::CDocumentTextReference());
  }
  browser.SetOpenLinkOnSelection(document.openLinkOnSelection);
  ListenForResultLinks(browser, document.group);
  // Give a link listener only with a document of group 0: the places that unhook
  // m_searchResultsListener look in the first browser alone. It is registered after the load and
  // remembered so that the next load can remove it.
  if (document.linkListener != nullptr && browser.GetController() != nullptr) {
    browser.GetController()->AddListenerFor(0, document.linkListener.Get());
    m_searchResultsListener = document.linkListener;
  }
  // The pair is a start and a length, not a start and an end: {120, 15} colours the positions 120
  // to 134. The colour belongs to the browser's model, so it must be added after the document is
  // set.
  if (document.colouredRange.has_value()) {
    if (fenk::IBrowserModel* model = browser.GetModel(); model != nullptr) {
      const auto& facade = CApplicationPreferencesFacade::GetInstance();
      const sggui::CColor background =
          facade != nullptr ? facade->GetSyncTextBackgroundColor() : sggui::CColor(255, 255, 0);
      model->AddTextAdornment(sggui::CColorPair(background, true),
                              static_cast<uint32_t>(document.colouredRange->first),
                              static_cast<uint32_t>(document.colouredRange->second));
    }
  }
  for (const int32_t position : document.iconPositions) AddIcon(browser, position, kDocumentIcon);
  fenk::IBrowserView* view = browser.GetView();
  // As in the other overload, a first item at 0 or below leaves the selection alone.
  if (view != nullptr && document.firstItemPosition > 0) {
    view->SetSelection(document.firstItemPosition, document.firstItemPosition, true, false);
  }
  // The layout is made again only when icons were added, since without them the load has already
  // laid out the text.
  if (view != nullptr && !document.iconPositions.empty()) view->RebuildLayout();
  if (shown && !document.plain) platform::ShowWindow(browser.GetHandle(), platform::kSwShow);
}

// To be called while the view's members are still alive. It takes the view's link listener, the
// search-results listener and the topics provider off their browsers but leaves the documents
// open. The all-publications browser is not visited because ListenForResultLinks is not called for
// it.
void CResearchAreaView::StopHearingBrowserLinks() {
  // A browser closes its document only when it goes itself, after the
  // view's members, and tells the link under the pointer's listeners that
  // the pointer left it: none of them may be the view's by then.
  for (int32_t group = 0; group <= kTopicsGroup; ++group) {
    fenk::IBrowserController* controller = m_browsers[group].GetController();
    if (controller == nullptr) continue;
    if (m_resultLinkListener != nullptr) {
      for (const int32_t kind : ResultLinkKinds(group))
        controller->RemoveListenerFor(kind, ResultLinkListener());
    }
    if (group == 0 && m_searchResultsListener != nullptr) {
      controller->RemoveListenerFor(0, m_searchResultsListener.Get());
    }
    if (group == kTopicsGroup && m_topicsProvider != nullptr) {
      for (const int32_t kind : kTopicsLinkKinds)
        controller->RemoveListenerFor(kind, m_topicsProvider.Get());
    }
  }
  m_searchResultsListener.Reset();
}

// Closes the result documents in a fixed order: the listeners are taken off first, then each
// browser closes its document, and only then are the indexes, captions, handlers and providers let
// go. The document thus has what it refers to until it is closed. The view's own link listener
// stays on the controllers.
void CResearchAreaView::CloseResultDocuments() {
  CNavigationBrowser& results = m_browsers[0];
  if (m_searchResultsListener != nullptr && results.GetController() != nullptr) {
    results.GetController()->RemoveListenerFor(0, m_searchResultsListener.Get());
  }
  m_searchResultsListener.Reset();
  CNavigationBrowser& topics = m_browsers[kTopicsGroup];
  if (m_topicsProvider != nullptr && topics.GetController() != nullptr) {
    for (const int32_t kind : kTopicsLinkKinds)
      topics.GetController()->RemoveListenerFor(kind, m_topicsProvider.Get());
  }
  for (int32_t group = 0; group <= kTopicsGroup; ++group) {
    // A browser without a window has no document to close, but its holders are emptied all the
    // same.
    if (m_browsers[group].GetHandle() != platform::kNoWindow) m_browsers[group].CloseDocument();
    SGeneratedDocumentHolders& holders = m_documentHolders[group];
    holders.index.Reset();
    holders.captions.Reset();
    holders.openHandler.Reset();
  }
  // Released only after the topics browser has closed its document, because this provider supplied
  // that document's links.
  m_topicsProvider.Reset();
  m_referencesHolders = SResultHolders();
  m_topicsHolders = SResultHolders();
  m_referenceItemPositions.clear();
}

// Composes a group's document when it is needed. Apart from group 0, that is when the browser is
// empty, or when there are items but the cursor is still -1, as after a document made for an empty
// list. A successful build with entries sets the cursor to 0, so showing the group again does not
// compose it twice.
void CResearchAreaView::BuildShownResultDocument(int32_t group) {
  if (group < 0 || group > kTopicsGroup || m_browsers[group].GetHandle() == platform::kNoWindow)
    return;
  const bool empty = !m_browsers[group].IsDocumentOpen();
  try {
    switch (group) {
      // A document is made here only for a search without hits; when hits were found, this case
      // leaves the browser alone.
      case 0:
        // Before any search there is no query to report on.
        if (empty && !m_searchFoundHits && !m_currentQuery.empty()) BuildSearchResultsDocument();
        break;
      case 1:
        if (empty || (m_citationsCursor == -1 && !m_citations.GetCitations().empty())) {
          BuildBibleCitationsDocument(m_citationText, m_citations.GetCitations());
          // The item starts are handed over after the build, because the build is what fills in
          // the positions. The same order holds for the references and topics below.
          SetGeneratedItemStarts(1, std::vector<int32_t>(m_citationItemPositions.begin(),
                                                         m_citationItemPositions.end()));
          // The generated cursors leave out group 0, so this group takes slot 0, the references
          // slot 1 and the topics slot 2.
          m_generatedCursors[0] = m_citationsCursor;
        }
        break;
      case kReferencesGroup:
        if (empty || (m_referencesCursor == -1 && !m_references.empty())) {
          BuildReferencesDocument(m_referenceText, m_references);
          SetGeneratedItemStarts(kReferencesGroup, m_referenceItemPositions);
          m_generatedCursors[1] = m_referencesCursor;
        }
        break;
      default:
        if (empty || (m_topicsCursor == -1 && !m_topics.empty())) {
          BuildTopicsDocument(m_topicText, m_topics);
          // Topic entries carry a kind as well as a position; only the positions are needed for
          // stepping through the items, in the order of the entries.
          std::vector<int32_t> starts;
          for (const auto& entry : m_topicEntryPositions) starts.push_back(entry.position);
          SetGeneratedItemStarts(kTopicsGroup, std::move(starts));
          m_generatedCursors[2] = m_topicsCursor;
        }
        break;
    }
  } catch (const sgutil::CException& failure) {
    // A document that cannot be composed leaves its browser as it was.
    std::fprintf(stderr, "The result document cannot be composed: %s\n",
                 platform::ToUtf8(failure.GetMessage()).c_str());
  }
}
