/*
 * Builds the page with a library's texts for one date and makes its navigation links work. The
 * provider's constructor takes date and library from the editor input, sorts the librarian's
 * texts, has the data field provider write them through a composite builder into a stream in
 * memory, and opens that stream as document and index. AttachToBrowser then registers a listener
 * for the five links and adds the separator lines. A click on a link works out another date and
 * asks for a new editor; the page itself keeps its date.
 */
#include "ureappframework/content/dailytextcontentprovider.h"

#include <algorithm>
#include <stdexcept>

#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchpart.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkbrowser/controller/ibrowsercontroller.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "platform/system/longdate.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"
#include "ure/collections/ilibrary.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/publicationreferenceformatinfo.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/views/ilibrarytheme.h"
#include "ureappframework/browser/activeeditor.h"
#include "ureappframework/browser/lineadornment.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/composite/compositedocumentindex.h"
#include "ureappframework/content/dailytextdatafieldprovider.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/captionsuppliers.h"

namespace ureappframework {

namespace daily_provider {

constexpr char16_t kBundleId[] = u"sg.ui.UREAppFrameworkPlugin.ResourceBundle";
constexpr char16_t kLastParagraphEnd = 0xFB6A;

// A century year counts only when 400 divides it: 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Months run from 1 to 12, unlike tm_mon, which starts at 0.
int DaysInMonth(int year, int month) {
  switch (month) {
    case 2:
      return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

// The librarian's texts of the day in the order the page shows them: class
// 4, then class 106, or when there is none 91, 92 and 93, then the rest.
std::vector<ure::CDocumentDatedTextReference> OrderedTexts(ure::ILibrary& library,
                                                           const std::tm& date) {
  std::vector<ure::CDocumentDatedTextReference> found;
  ure::ILibrarian* librarian = library.GetLibrarian();
  if (librarian == nullptr) return found;
  // std::tm counts years from 1900 and months from 0, so March 2024 is held as 124 and 2 and
  // passed as 2024 and 3.
  if (!librarian->GetDatedTextReferences(static_cast<uint16_t>(date.tm_year + 1900),
                                         static_cast<uint16_t>(date.tm_mon + 1),
                                         static_cast<uint16_t>(date.tm_mday), found)) {
    return {};
  }
  constexpr uint32_t kClasses[5] = {4, 106, 91, 92, 93};
  std::vector<ure::CDocumentDatedTextReference> groups[6];
  for (const ure::CDocumentDatedTextReference& text : found) {
    const uint32_t kind = librarian->GetDocumentClassification(text);
    // A class that is not listed makes find return the end, which is index 5, so it lands in the
    // sixth group, the rest. Within a group the librarian's order is kept.
    const auto at = std::find(std::begin(kClasses), std::end(kClasses), kind);
    groups[at - std::begin(kClasses)].push_back(text);
  }
  std::vector<ure::CDocumentDatedTextReference> ordered = groups[0];
  // When there is a text of class 106, those of classes 91 to 93 are left off the page altogether;
  // they do not move to the rest.
  if (!groups[1].empty()) {
    ordered.insert(ordered.end(), groups[1].begin(), groups[1].end());
  } else {
    for (int i = 2; i <= 4; ++i) ordered.insert(ordered.end(), groups[i].begin(), groups[i].end());
  }
  ordered.insert(ordered.end(), groups[5].begin(), groups[5].end());
  return ordered;
}

// Gives null for a null input and for one that is no daily text. The static_cast relies on
// GetAdapter answering with exactly the type asked for.
CDailyTextEditorInput* AdaptToDailyText(appframework::IEditorInput* input) {
  auto* adaptable = dynamic_cast<appframework::IAdaptable*>(input);
  if (adaptable == nullptr) return nullptr;
  return static_cast<CDailyTextEditorInput*>(adaptable->GetAdapter(typeid(CDailyTextEditorInput)));
}

// The date of the daily text the active editor shows; false when it shows
// none.
bool ActiveEditorDate(std::tm& date) {
  const sgutil::TMngPointer<appframework::IAdaptable> editor = GetActiveEditor();
  if (editor == nullptr) return false;
  auto* part = static_cast<appframework::IEditorPart*>(
      editor->GetAdapter(typeid(appframework::IEditorPart)));
  if (part == nullptr) return false;
  const sgutil::TMngPointer<appframework::IEditorInput> input = part->GetEditorInput();
  CDailyTextEditorInput* daily = AdaptToDailyText(input.Get());
  if (daily == nullptr) return false;
  // Written only on success: on every false return the caller's date is untouched, and
  // LinkSelected depends on that for its fallback.
  date = daily->GetDate();
  return true;
}

}  // namespace daily_provider

// Moves the date in place, its weekday included. For example, 3 March 2024 less 7 days gives day
// -4, goes back to February and adds its 29 days: 25 February.
void AddDaysToDate(int32_t days, std::tm& date) {
  using daily_provider::DaysInMonth;
  // 28 days is the length of the shortest month, which is what makes a single month correction
  // enough below.
  if (days < -28 || days > 28) throw std::invalid_argument("AddDaysToDate: step beyond 28 days");
  int year = date.tm_year + 1900;
  int month = date.tm_mon + 1;
  int day = date.tm_mday + days;
  // A step of at most 28 days crosses at most one month end.
  if (day > DaysInMonth(year, month)) {
    // Takes off the length of the month being left, so this has to come before the month is
    // advanced.
    day -= DaysInMonth(year, month);
    if (++month > 12) {
      month = 1;
      ++year;
    }
  } else if (day <= 0) {
    if (--month < 1) {
      month = 12;
      --year;
    }
    // Adds the length of the month stepped back into, so here the month, and the year in January,
    // must change first.
    day += DaysInMonth(year, month);
  }
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  // The remainder of a negative number is negative in C++, hence the added 7: Sunday (0) less one
  // day gives -1, then 6, Saturday.
  date.tm_wday = ((date.tm_wday + days) % 7 + 7) % 7;
}

// ---------------------------------------------------------------------------
// The navigation links

CDailyTextTextLinkProvider::CDailyTextTextLinkProvider(const SRange (&ranges)[5]) {
  std::copy(std::begin(ranges), std::end(ranges), std::begin(m_ranges));
}

void CDailyTextTextLinkProvider::GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                                          std::vector<fenk::CTextLink>& links) {
  // The place in m_ranges decides the link's kind, so the ranges must come in the order of the
  // kinds: previous week, previous day, today, next day, next week.
  for (int32_t i = 0; i < 5; ++i) {
    const SRange& range = m_ranges[i];
    // Ranges are half open: a link at 10 to 20 is not part of a request for 20 to 30.
    if (!(range.first < end && start < range.second)) continue;
    // Finds the first mark at or after the link's start, and the flag is set only if it begins
    // exactly there. This works as long as m_marked is kept in order of start.
    const auto marked = std::find_if(m_marked.begin(), m_marked.end(),
                                     [&](const CPublicationIndexTextLinkProvider::SMarkedRange& r) {
                                       return r.start >= range.first;
                                     });
    const uint8_t flag = marked != m_marked.end() && marked->start == range.first ? 1 : 0;
    links.emplace_back(range.first, range.second, kDailyTextPreviousWeek + i, flag);
  }
}

void CDailyTextTextLinkProvider::MarkLink(const fenk::CTextLink& link) {
  CPublicationIndexTextLinkProvider::RecordLinkRange(link, m_marked);
}

CDailyTextLinkEventListener::CDailyTextLinkEventListener(
    const sgutil::TMngPointer<fenk::ITextLinkProvider>& links,
    fenk::ITextLinkEventListener* browserListener, std::u16string editorId,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
    const std::tm& pageDate)
    : CForwardingTextLinkEventListener(browserListener),
      m_links(links),
      m_editorId(std::move(editorId)),
      m_objects(objects),
      m_pageDate(pageDate) {}

// Changes the date in place for the four steps, but replaces it for "today", whatever date came
// in. False means that the kind is no navigation link or the local date could not be read.
bool CDailyTextLinkEventListener::TargetDate(int32_t kind, std::tm& date) {
  switch (kind) {
    case kDailyTextPreviousWeek:
      AddDaysToDate(-7, date);
      return true;
    case kDailyTextPreviousDay:
      AddDaysToDate(-1, date);
      return true;
    case kDailyTextToday: {
      int year = 0;
      int month = 0;
      int day = 0;
      int weekday = 0;
      if (!platform::LocalDate(year, month, day, weekday)) return false;
      date.tm_year = year - 1900;
      date.tm_mon = month - 1;
      date.tm_mday = day;
      date.tm_wday = weekday;
      return true;
    }
    case kDailyTextNextDay:
      AddDaysToDate(1, date);
      return true;
    case kDailyTextNextWeek:
      AddDaysToDate(7, date);
      return true;
    default:
      return false;
  }
}

void CDailyTextLinkEventListener::LinkSelected(const fenk::CTextLink& link) {
  // What the browser's listener does may end the page; what is used
  // afterwards is held first.
  const sgutil::TMngPointer<fenk::ITextLinkProvider> links = m_links;
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects = m_objects;
  const std::u16string editorId = m_editorId;
  std::tm date = m_pageDate;
  ForwardSelected(link);
  // Marking happens for all links, not just the navigation ones, and uses the local copy because
  // the member may be gone after the forwarding.
  if (links != nullptr) links->MarkLink(link);
  // The comparison relies on the five kinds being consecutive numbers. Links of other kinds are
  // finished here, since the browser's listener has already had them.
  if (link.GetKind() < kDailyTextPreviousWeek || link.GetKind() > kDailyTextNextWeek) return;
  // The active editor is the page whose link was clicked; when it shows no
  // daily text, the page's own date is taken.
  daily_provider::ActiveEditorDate(date);
  if (!TargetDate(link.GetKind(), date)) return;
  const sgutil::TMngPointer<appframework::IEditorInput> input(
      new CDailyTextEditorInput(objects, date, 0, 0, 0));
  PostOpenEditorInActivePage(input, editorId);
}

// ---------------------------------------------------------------------------
// The provider

CDailyTextBrowserContentProvider::CDailyTextBrowserContentProvider(
    appframework::IEditorInput* input, std::u16string editorId)
    : m_editorId(std::move(editorId)) {
  m_input = daily_provider::AdaptToDailyText(input);
  // Throwing here means that no provider exists without an input and its research objects, so the
  // later methods use m_input without checking it.
  if (m_input == nullptr || m_input->GetResearchObjectsProvider() == nullptr) {
    throw sgutil::CException(u"The editor input holds no daily text.", u"dailytextcontentprovider",
                             __LINE__);
  }
  m_researchObjects = m_input->GetResearchObjectsProvider();
  const std::tm date = m_input->GetDate();
  const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
  if (library == nullptr) {
    throw sgutil::CException(u"The daily text has no library.", u"dailytextcontentprovider",
                             __LINE__);
  }
  const std::vector<ure::CDocumentDatedTextReference> texts =
      daily_provider::OrderedTexts(*library, date);
  const uint16_t language = library->GetLanguage();
  // The title is made once, in the library's language, and serves the page, its properties, the
  // caption and the citation alike.
  const fenk::CFENKString title =
      fenk::UnicodeToFENK(FormatDailyTextTitle(language, date), language, 1);

  sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
  fenk::WriteEmptyFENKDocument(*storage, 80, 0);
  sgutil::TMngPointer<CCompositeDocumentStream> stream(
      new CCompositeDocumentStream(storage, 512, true, 0));
  stream->SetLanguage(language);
  // Declared outside the block below because it is needed twice: it fills the builder, and
  // afterwards it is asked where the links and separators ended up.
  CDailyTextDataFieldProvider fields(library, texts, title, daily_provider::kBundleId);
  {
    CCompositeIndexedDocumentBuilder builder(stream.Get(), &fields);
    // Expanding this one field writes the whole page through the builder. The builder holds a
    // pointer to fields, and fields writes back into the builder, so both must be alive during the
    // call.
    fields.ProvideDataField(CDailyTextDataFieldProvider::PageFieldName(), builder);
    builder.AppendText(language, fenk::CFENKString({daily_provider::kLastParagraphEnd}));
    // Comes after the last text, since the table has to describe all segments; the stream cannot
    // be opened without it.
    builder.WriteTableOfContents();
  }
  try {
    if (library->GetThemeCount() > 0) {
      const sgutil::TMngPointer<ure::ILibraryTheme> theme = library->GetTheme(0);
      if (theme != nullptr) m_styleInfo = theme->GetDefaultStyle();
    }
  } catch (const sgutil::CException&) {
    // Without the theme's styles the page shows in the default style.
  }
  WritePageProperties(*stream, title, language);
  const bool valid = OpenCompositeIndexedDocument(m_researchObjects->GetResearchConfiguration(),
                                                  stream, ure::CResearchDocumentProperties(),
                                                  m_document, m_documentIndex, nullptr, 0);
  // The provider stays usable without an index, but the captions, links and separators below are
  // never set. AttachToBrowser copes: the separator loop does not run, and the listener checks its
  // links for null.
  if (!valid) {
    m_documentIndex.Reset();
    return;
  }
  fenk::CFENKString prefix;
  fenk::CFENKString suffix;
  GetCaptionAffixes(language, prefix, suffix);
  m_captionSupplier.Reset(new ureapputil::CResearchCaptionSupplier(
      sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier>(
          new ureapputil::CCaptionedDocumentDescriptionSupplier(title, prefix, suffix)),
      5));
  try {
    m_referenceFormatInfo.Reset(new ure::CPublicationReferenceFormatInfo(
        sgutil::TMngPointer<fenk::IPubCluesInfo>(new fenk::CPubCluesInfo(language)), language, 0));
  } catch (const sgutil::CException&) {
    // Without the language's clues copied references are not formatted.
  }
  m_citationInfo.SetTitle(fenk::FENKToUnicode(title, language, 1));
  // The input's first option is the start position, its second and third the ends of the
  // selection.
  m_selectionStart = m_input->GetSecondOption();
  m_selectionEnd = m_input->GetThirdOption();
  m_startPosition = m_input->GetFirstOption();
  CDailyTextDataFieldProvider::SRange ranges[5];
  // The positions are known once the page has been written, so this cannot move above the
  // builder's block. The five ranges come in the order the link provider numbers them.
  fields.GetLinkRanges(ranges[0], ranges[1], ranges[2], ranges[3], ranges[4]);
  m_textLinks.Reset(new CDailyTextTextLinkProvider(ranges));
  fields.GetSeparatorPositions(m_separatorPositions);
}

fenk::CFENKString CDailyTextBrowserContentProvider::GetDefaultCaption() {
  const uint16_t language = LibraryLanguage();
  return fenk::UnicodeToFENK(FormatDailyTextTitle(language, m_input->GetDate()), language, 1);
}

void CDailyTextBrowserContentProvider::AttachToBrowser(
    fenk::IBrowserModel* adornments, fenk::IBrowserView* view, fenk::IBrowserController* linkEvents,
    fenk::ITextLinkEventListener* browserListener, IResearchDocumentOpenHandler*) {
  // Each browser attached gets a listener of its own around its own browser listener, while all
  // share m_textLinks, so a link marked in one shows as marked in the others.
  const sgutil::TMngPointer<CDailyTextLinkEventListener> listener(new CDailyTextLinkEventListener(
      m_textLinks, browserListener, m_editorId, m_researchObjects, m_input->GetDate()));
  // A controller keeps only the listener's address: every listener made
  // stays until the provider goes.
  m_linkListeners.push_back(listener);
  if (linkEvents != nullptr) {
    // One listener serves all five kinds and tells them apart by the kind of the clicked link.
    for (int32_t kind = kDailyTextPreviousWeek; kind <= kDailyTextNextWeek; ++kind) {
      linkEvents->AddListenerFor(kind, listener.Get());
    }
  }
  if (adornments != nullptr) {
    // Starts at 1: the first separator position gets no line. With one position or none, nothing
    // is added.
    for (size_t i = 1; i < m_separatorPositions.size(); ++i) {
      fenk::CGraphicAdornmentEntry entry;
      entry.Adornment.Reset(new CLineAdornment());
      entry.Id = 0;
      entry.Position = m_separatorPositions[i];
      entry.TextPosition = m_separatorPositions[i];
      entry.Kind = 0;
      entry.Alignment = 3;
      entry.Scale[0] = 0.5;
      entry.Scale[1] = 0.5;
      entry.KeepAspectRatio = true;
      adornments->AddGraphicAdornment(entry);
    }
  }
  // Comes last, when the lines have been added, so that the new layout can include them.
  if (view != nullptr) view->RebuildLayout();
}

}  // namespace ureappframework
