// The research area view's generated result documents: the search-results,
// Bible-citations and help documents, composed in memory through the
// composite indexed document builder and a data-field provider, and the
// help command that shows the help document.

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/documents/biblecitationdatafieldprovider.h"
#include "app/documents/datafieldtexts.h"
#include "app/documents/helpdatafieldprovider.h"
#include "app/documents/searchdatafieldprovider.h"
#include "app/internal/resultdocumenttext.h"
#include "app/preferences/applicationpreferencesfacade.h"
#include "app/researchareaview/researchareaview.h"
#include "app/shell/activeworkbenchpage.h"
#include "fenkbase/document/document.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "platform/media/beep.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"
#include "ure/collections/ilibrary.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/publication/ipublication.h"
#include "ure/publication/publicationreferenceformatinfo.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/views/ilibrarytheme.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureappframework/composite/compositedocumentindex.h"
#include "ureappframework/content/documentstyleinfofornavigationtext.h"
#include "ureapputil/descriptions/captionsuppliers.h"

namespace generated_documents {

// Three generated documents (search results, Bible citations, topics) take one path here. A build
// method makes a data-field provider, ComposeResultDocument runs it into a memory stream and opens
// the result with its index, FinishResultDocument fills the record for the browser, and
// LoadResultDocument shows it. The group number ties the steps together, because it picks both the
// browser in m_browsers and the entry in m_documentHolders that outlasts a single build. When
// composing fails, the build ends before anything is loaded.
constexpr int32_t kSearchResults = 0;
constexpr int32_t kBibleCitations = 1;
constexpr int32_t kTopics = 3;
constexpr uint16_t kIdsSearchResultsTitle = 32128;
constexpr uint16_t kIdsBibleCitationsTitle = 32127;
constexpr uint16_t kIdsTopicsTitle = 32129;
constexpr uint16_t kIdsCaptionPrefix = 33035;
constexpr uint16_t kIdsCaptionSuffix = 33036;
constexpr char16_t kEndCode = 0xFB6A;
// The caption kind of generated documents.
constexpr int32_t kGeneratedCaptionKind = 5;

}  // namespace generated_documents

// What one composition made, before it goes to the browser.
struct CResearchAreaView::SComposition {
  // Set as soon as the library is known, so it can be filled even when ComposeResultDocument
  // returns false. The other fields are set only once the document has opened.
  uint16_t language = 0;
  sgutil::TMngPointer<fenk::IDocument> document;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  fenk::CFENKString title;
};

// Turns the parser's error range, counted in codes from the start of the query, into a byte
// position and a byte length in the document, at two bytes a code. With queryStart 40 and 10
// codes, the range 3 to 6 gives (46, 6), and 8 to 20 is cut at 10 and gives (56, 4).
std::optional<std::pair<int32_t, int32_t>> CResearchAreaView::WrongPartRange(int32_t queryStart,
                                                                             int32_t queryCodes,
                                                                             int32_t wrongStart,
                                                                             int32_t wrongEnd) {
  // -1 means that no error was recorded; other negative values go on to the clamp. Refusing an
  // empty query also keeps the clamp's upper bound from falling below its lower one.
  if (queryStart < 0 || queryCodes <= 0 || wrongStart == -1 || wrongEnd == -1) return std::nullopt;
  // The parser's range is only as good as the parser: it may run past the
  // query or backwards.
  const int32_t start = std::clamp(wrongStart, 0, queryCodes);
  const int32_t end = std::clamp(wrongEnd, 0, queryCodes);
  // This also catches a range wholly outside the query: 12 to 15 in a query of 10 codes becomes 10
  // to 10 and colours nothing.
  if (end <= start) return std::nullopt;
  return std::make_pair(queryStart + start * 2, (end - start) * 2);
}

// Takes the default style of the library's first theme. The result is null without research
// objects, a library or a theme, and ComposeResultDocument hands that null on to the navigation
// text style.
sgutil::TMngPointer<fenk::IDocumentStyleInfo> CResearchAreaView::GetLibraryDocumentStyles() {
  if (m_researchObjects == nullptr) return {};
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
    if (library == nullptr || library->GetThemeCount() == 0) return {};
    const sgutil::TMngPointer<ure::ILibraryTheme> theme = library->GetTheme(0);
    return theme != nullptr ? theme->GetDefaultStyle()
                            : sgutil::TMngPointer<fenk::IDocumentStyleInfo>();
  } catch (const sgutil::CException&) {
    // A theme that cannot be read: the documents show in the default style.
    return {};
  }
}

// The content test comes as a callback because it is asked only after the provider has written its
// field. On false the caller must not use the document, index or title in out.
bool CResearchAreaView::ComposeResultDocument(
    int32_t group, ureappframework::CCompositeIndexedDocumentBuilder::IDataFieldProvider& provider,
    const std::function<bool()>& hasContent, uint16_t titleId, SComposition& out) {
  if (m_researchObjects == nullptr) return false;
  const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
  if (library == nullptr) return false;
  const uint16_t language = library->GetLanguage();
  out.language = language;

  // The storage receives an empty document first, since the composite stream is opened over an
  // existing one.
  sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
  fenk::WriteEmptyFENKDocument(*storage, 80, 0);
  sgutil::TMngPointer<ureappframework::CCompositeDocumentStream> stream(
      new ureappframework::CCompositeDocumentStream(storage, 512, true, 0));
  stream->SetLanguage(language);
  {
    // The inner scope destroys the builder before the properties are written and the stream is
    // flushed, so nothing of the builder is still pending when the document is opened from that
    // stream.
    ureappframework::CCompositeIndexedDocumentBuilder builder(stream);
    provider.ProvideDataField(datafieldtexts::BodyFieldName(), builder);
    builder.AppendText(language, fenk::CFENKString(1, generated_documents::kEndCode));
    // Leaving here drops the half-made stream, and the group keeps the index and captions of its
    // previous document.
    if (!hasContent()) return false;
    // Made for the first document that has content and then shared by the later ones, so the
    // library's theme is not read again while this style is set.
    if (m_resultNavigationTextStyle == nullptr) {
      m_resultNavigationTextStyle.Reset(new ureappframework::CDocumentStyleInfoForNavigationText(
          GetLibraryDocumentStyles(), true));
    }
    // Runs for each composition, also when the style object already exists.
    ApplyNavigationTextStyles();
    builder.WriteTableOfContents();
  }
  const fenk::CFENKString title = datafieldtexts::ResourceText(titleId, language);
  resultdocument::WriteProperties(stream.Get(), title, language);
  // The document is opened from this same stream next, so its buffered parts have to be written
  // out first.
  stream->Flush();
  sgutil::TMngPointer<fenk::IDocument> document;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  // A true return alone is not enough: both the document and its index must be there, as the code
  // below uses them unchecked.
  if (!ureappframework::OpenCompositeIndexedDocument(
          m_researchObjects->GetResearchConfiguration(), stream, ure::CResearchDocumentProperties(),
          document, index, nullptr, m_researchObjects->GetLibraryId()) ||
      document == nullptr || index == nullptr) {
    return false;
  }
  out.document = document;
  out.index = index;
  const fenk::IDocumentProperties* properties = document->GetProperties();
  // The title is read back from the opened document; the resource text serves only when the
  // document has no properties.
  out.title = properties != nullptr ? properties->GetTitle() : title;
  // From here on nothing returns false, so the group's old index and captions are replaced only by
  // a complete composition.
  SGeneratedDocumentHolders& holders = m_documentHolders[group];
  holders.index = index;
  holders.captions.Reset(new ureapputil::CResearchCaptionSupplier(
      sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier>(
          new ureapputil::CCaptionedDocumentDescriptionSupplier(
              out.title,
              datafieldtexts::ResourceText(generated_documents::kIdsCaptionPrefix, language),
              datafieldtexts::ResourceText(generated_documents::kIdsCaptionSuffix, language))),
      generated_documents::kGeneratedCaptionKind));
  return true;
}

// Needs a successful ComposeResultDocument for the same group, whose captions it takes from the
// holders. The caller must set group and plain beforehand, because both are read here.
void CResearchAreaView::FinishResultDocument(SComposition& composition, SResultDocument& document) {
  SGeneratedDocumentHolders& holders = m_documentHolders[document.group];
  document.document = composition.document;
  document.index = composition.index;
  document.styles = m_resultNavigationTextStyle;
  document.captions = holders.captions;
  try {
    document.referenceFormat.Reset(new ure::CPublicationReferenceFormatInfo(
        sgutil::TMngPointer<fenk::IPubCluesInfo>(new fenk::CPubCluesInfo(composition.language)),
        composition.language, 0));
  } catch (const sgutil::CException&) {
    // Without the language's clues copied references are not formatted.
  }
  document.citation.GetStrings().push_back(composition.title);
  // A plain document gets neither an open handler nor an index for copying. Without the
  // preferences the handler is still made, with empty ids for the image and HTML viewers.
  if (!document.plain) {
    const auto& facade = CApplicationPreferencesFacade::GetInstance();
    holders.openHandler.Reset(new ureappframework::CResearchDocumentEditorOpenHandler(
        m_editorId, facade != nullptr ? facade->GetImageViewerEditorId() : std::u16string(),
        facade != nullptr ? facade->GetHTMLViewerEditorId() : std::u16string(), {}, false,
        platform::kNoWindow));
    document.openHandler = holders.openHandler;
    document.copyIndex = composition.index;
  }
  // True for the group's first document only, so a later one does not ask for the listeners again.
  // The flag must be read before the next line sets it.
  document.registerViewListeners = !holders.hasDocument;
  holders.hasDocument = true;
}

// Works from m_currentQuery and the parse error members, which must already describe the search.
// The provider is reference counted, unlike the local ones of the other two builds, because the
// document record goes on using it as its links and link listener.
void CResearchAreaView::BuildSearchResultsDocument() {
  fenk::ITextLinkEventListener* browserListener =
      dynamic_cast<fenk::ITextLinkEventListener*>(&m_browsers[generated_documents::kSearchResults]);
  sgutil::TMngPointer<CSearchDataFieldProvider> provider(new CSearchDataFieldProvider(
      browserListener, m_currentQuery, m_parseErrorStart, m_parseErrorEnd, m_parseErrorReason));
  SComposition composition;
  if (!ComposeResultDocument(
          generated_documents::kSearchResults, *provider, [&] { return provider->HasContent(); },
          generated_documents::kIdsSearchResultsTitle, composition)) {
    return;
  }
  SResultDocument document;
  document.group = generated_documents::kSearchResults;
  // Must precede FinishResultDocument, which would otherwise make an open handler.
  document.plain = true;
  FinishResultDocument(composition, document);
  // The provider lives as long as the browser shows its document.
  document.links = provider;
  document.linkListener = provider;
  // The provider knows the query's start only after the composition has run. The query's size
  // counts codes, the unit WrongPartRange expects.
  document.colouredRange =
      WrongPartRange(provider->GetQueryStart(), static_cast<int32_t>(m_currentQuery.size()),
                     m_parseErrorStart, m_parseErrorEnd);
  // Showing the search results says nothing about the other groups: no
  // cursor moves.
  LoadResultDocument(document);
}

// Without citations the document is composed from the current query instead of the citation text.
// The provider receives the addresses of the list and the text, so both must last until this
// method returns.
void CResearchAreaView::BuildBibleCitationsDocument(
    const fenk::CFENKString& citationText, const std::vector<fenk::CBibleCitation>& citations) {
  if (m_researchObjects == nullptr) return;
  const fenk::CFENKString& text = citations.empty() ? m_currentQuery : citationText;
  const sgutil::TMngPointer<ure::IBiblePublication> bible = m_researchObjects->GetPreferredBible();
  CBibleCitationDataFieldProvider provider(&citations, bible, m_researchObjects->GetLibrary(),
                                           &text, m_citationFormatFlags);
  SComposition composition;
  if (!ComposeResultDocument(
          generated_documents::kBibleCitations, provider, [&] { return provider.HasContent(); },
          generated_documents::kIdsBibleCitationsTitle, composition)) {
    return;
  }
  SResultDocument document;
  document.group = generated_documents::kBibleCitations;
  FinishResultDocument(composition, document);
  // Without a preferred Bible the citation carries just the document title that
  // FinishResultDocument added.
  if (bible != nullptr) {
    const fenk::CFENKString symbol = bible->GetSymbol();
    const fenk::CFENKString bibleTitle = bible->GetTitle();
    document.citation.SetSymbol(symbol);
    document.citation.SetTitle(bibleTitle);
  }
  document.openLinkOnSelection = !citations.empty();
  m_citationsCursor = 0;
  LoadResultDocument(document);
  // Replaced only after the load, so code that runs during LoadResultDocument must not expect
  // these positions to match the new document.
  m_citationItemPositions = provider.GetCitationStarts();
}

void CResearchAreaView::BuildHelpDocument(const sgutil::TMngPointer<ure::IPublication>& help,
                                          int32_t publicationNumber, uint32_t collectionId) {
  CHelpDataFieldProvider provider(help, publicationNumber, collectionId);
  SComposition composition;
  if (!ComposeResultDocument(
          generated_documents::kTopics, provider, [&] { return provider.HasContent(); },
          generated_documents::kIdsTopicsTitle, composition)) {
    return;
  }
  SResultDocument document;
  document.group = generated_documents::kTopics;
  FinishResultDocument(composition, document);
  const std::vector<CHelpDataFieldProvider::SEntryPosition> entries = provider.GetEntryPositions();
  document.openLinkOnSelection = true;
  if (entries.empty()) {
    // -1 stands for no current topic; the document's first item position then keeps its default.
    m_topicsCursor = -1;
  } else {
    m_topicsCursor = 0;
    document.firstItemPosition = entries.front().position;
  }
  for (const auto& entry : entries) document.iconPositions.push_back(entry.position);
  LoadResultDocument(document);
  // The view keeps position and kind for each entry, while the document record above needs the
  // positions alone for its icons.
  m_topicEntryPositions.clear();
  for (const auto& entry : entries) m_topicEntryPositions.push_back({entry.position, entry.kind});
}

// Hides the lists and tabs, then shows one browser and hides the other four. Windows not yet
// created are skipped, and a group outside 0 to 4 hides all five browsers.
void CResearchAreaView::ShowOnlyResultBrowser(int32_t group) {
  const platform::WindowHandle panes[] = {m_publicationList.GetHandle(), m_searchList.GetHandle(),
                                          m_mostOccurrenceList.GetHandle(),
                                          m_resultTabs.GetHandle()};
  for (const platform::WindowHandle pane : panes) {
    if (pane != platform::kNoWindow) platform::ShowWindow(pane, platform::kSwHide);
  }
  for (int32_t k = 0; k < 5; ++k) {
    const platform::WindowHandle browser = m_browsers[k].GetHandle();
    if (browser != platform::kNoWindow)
      platform::ShowWindow(browser, k == group ? platform::kSwShow : platform::kSwHide);
  }
}

// The publication is looked up before any state changes, so a failed lookup beeps and leaves the
// query, the group and the panes as they were.
void CResearchAreaView::ShowHelp() {
  sgutil::TMngPointer<ure::IPublication> help;
  uint32_t entry = 0;
  uint32_t collectionId = 0;
  if (!FindHelpPublication(m_researchObjects, help, entry, collectionId) || help == nullptr) {
    platform::Beep();
    return;
  }
  // The help replaces the search, so the query goes together with its error range; -1 is the value
  // WrongPartRange reads as no error.
  m_currentQuery.clear();
  m_parseErrorStart = -1;
  m_parseErrorEnd = -1;
  m_parseErrorReason.clear();
  m_currentGroup = generated_documents::kTopics;
  ShowOnlyResultBrowser(generated_documents::kTopics);
  BuildHelpDocument(help, static_cast<int32_t>(entry), collectionId);
  const platform::WindowHandle topics = m_browsers[generated_documents::kTopics].GetHandle();
  if (topics != platform::kNoWindow) platform::SetFocus(topics);
}

// The first entry with this key decides, and a group missing from the list counts as unavailable.
bool CResearchAreaView::IsResultGroupAvailable(int32_t group) {
  for (const SResultGroup& entry : GetResultGroups().GetGroups()) {
    if (entry.key != group) continue;
    // State 3: the control shows the group but it cannot be chosen.
    if (entry.state == 3) return false;
    // Group 0 and kAllPublications can be chosen with a count of 0; another group needs at least
    // one hit.
    return group == 0 || group == kAllPublications || entry.count > 0;
  }
  return false;
}
