// The research area view's search run: what happens between a query from
// the search bar (or a command) and the result groups with their counts.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

#include "app/documents/searchdatafieldprovider.h"
#include "app/navigation/classicoccurrencesspeakableitemiterator.h"
#include "app/preferences/applicationpreferencesfacade.h"
#include "app/researchareaview/researchareaview.h"
#include "app/search/mostoccurrencesearchsupplier.h"
#include "app/search/mostoccurrencesspeakableitemiterator.h"
#include "app/search/publicationgroupsctrl.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "fenkappframework/fenklocale.h"
#include "fenkapputil/bibleindexsearch.h"
#include "fenkapputil/bibleversetable.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "infobarplugin/infobar.h"
#include "platform/files/filesystem.h"
#include "platform/files/locations.h"
#include "platform/media/beep.h"
#include "platform/system/utf.h"
#include "platform/windows/screen.h"
#include "platform/windows/waitcursor.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ilibrarian.h"
#include "ure/library/ipublicationcard.h"
#include "ure/publication/ipublication.h"
#include "ure/search/iconditionclauseparser.h"
#include "ure/search/idocumentindex.h"
#include "ure/search/iquerycondition.h"
#include "ure/search/isearchoperatorset.h"
#include "ure/views/ilibraryview.h"
#include "ureappframework/browser/citationtargetcollection.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureappshare/searchcancelledcallback.h"
#include "ureapputil/caches/versecitationindexcache.h"
#include "ureapputil/citations/publicationcitationformatter.h"
#include "ureapputil/descriptions/documentdescriptionformat.h"
#include "ureapputil/query/researchqueryparseutility.h"
#include "ureapputil/text/textfunctions.h"
#include "ureapputil/views/libraryviewoccurrencesupplier.h"
#include "ureapputil/views/viewdatafilter.h"
#include "uresearch/booleanstrategy.h"
#include "uresearch/sorteddatafilter.h"

namespace {

// The texts of the marker the search bar shows while a document's
// selection is searched.
constexpr uint16_t kMarkerSearchId = 32147;
constexpr uint16_t kMarkerColonId = 32148;
constexpr uint16_t kMarkerQuotesId = 32149;
// At most so many verses come from the Bible text index.
constexpr int kBibleIndexVerses = 25;
// These keys identify the groups in GetGroups and SetGroups, and they also index kGroupBrowser, so
// a new key needs an entry in that table too. A group choice is a different kind of number: the
// choice 2 for a document search has nothing to do with the key 2 of the references.
constexpr int32_t kSearchResults = 0;
constexpr int32_t kBibleCitations = 1;
constexpr int32_t kReferences = 2;
constexpr int32_t kTopics = 3;
// The group choice of a search from a document.
constexpr int32_t kFromDocument = 2;
// The phrase marks of the query language.
constexpr char16_t kPhraseStart = 0x0871;
// RunDocumentContextSearch puts the start mark before the selected text and this mark after it, so
// the query parser receives one phrase instead of separate words.
constexpr char16_t kPhraseEnd = 0x0872;
// The marks of a margin note and of a footnote in a document's text.
constexpr char16_t kMarginMark = 0xFB65;
// PerformLookupTopics takes both marks out of a copy of the text, so a word with a note mark
// inside it is still looked up as the whole word.
constexpr char16_t kFootnoteMark = 0xFB66;
// Browser of each group, by key.
constexpr int32_t kGroupBrowser[5] = {0, 1, 2, 3, 4};

std::u16string LoadText(uint16_t id, const char16_t* fallback) {
  // The fallback string is built on each call, whether or not the resource exists, so the fallback
  // must be a real text and never null.
  return sgutil::LoadApplicationString(id).value_or(std::u16string(fallback));
}

// Failures end here as a line on the error stream. The methods below catch, report and then go on
// with "nothing found", so one failing lookup does not stop the others of the same search.
void Report(const char* what, const sgutil::CException& failure) {
  std::fprintf(stderr, "%s: %s\n", what, platform::ToUtf8(failure.GetMessage()).c_str());
}

uint16_t InterfaceLanguage(uint16_t fallback) {
  const auto locale = fenkappframework::CFENKLocale::GetInstance();
  // Only the low 16 bits of the locale's language are kept, because the text conversions and
  // formatters here take a 16-bit code. A value of 0x00010407 would give 0x0407.
  return locale.Get() != nullptr ? static_cast<uint16_t>(locale->GetLanguage() & 0xFFFF) : fallback;
}

bool IsFenkBlank(char16_t code) {
  return code == fenk::kRegularSpaceCode || code == 0x0020 || code == 0xFB68;
}

fenk::CFENKString TrimmedQuery(const fenk::CFENKString& query) {
  // The end is cut first and the start then stops at it, so a text of blanks alone is handled
  // without running past it: with three blanks the end goes to 0, the start stays at 0 and the
  // result is empty.
  size_t end = query.size();
  while (end > 0 && IsFenkBlank(query[end - 1])) --end;
  size_t start = 0;
  while (start < end && IsFenkBlank(query[start])) ++start;
  return fenk::CFENKString(query.substr(start, end - start));
}

}  // namespace

// The result is a copy. A caller changes the entries it received and hands them back through
// SetGroups; until then the control shows what it showed before.
std::vector<SResultGroup> CGroupsCtrlResultGroups::GetGroups() {
  std::vector<SResultGroup> groups;
  for (const CPublicationGroupsCtrl::SGroup& group : m_control.GetGroups()) {
    groups.push_back(SResultGroup{group.key, group.state, group.count, group.description});
  }
  return groups;
}

// Entries are matched by key against what the control already shows, so this updates groups but
// cannot add, remove or reorder them. A key the control lacks is ignored, and a group without a
// matching entry keeps its state, count and description.
void CGroupsCtrlResultGroups::SetGroups(const std::vector<SResultGroup>& groups) {
  std::vector<CPublicationGroupsCtrl::SGroup> shown = m_control.GetGroups();
  for (CPublicationGroupsCtrl::SGroup& group : shown) {
    const auto given = std::find_if(groups.begin(), groups.end(), [&](const SResultGroup& entry) {
      return entry.key == group.key;
    });
    if (given == groups.end()) continue;
    group.state = given->state;
    group.count = given->count;
    group.description = given->description;
  }
  m_control.SetGroups(shown);
  // The callback runs after the control has its new entries, because the longer or shorter
  // descriptions and counts are what the view's FitGroupsControl has to fit.
  if (m_changed) m_changed();
}

bool CGroupsCtrlResultGroups::SelectGroupByKey(int32_t key) {
  return m_control.SelectGroupByKey(key);
}

int32_t CGroupsCtrlResultGroups::GetSelectedKey() {
  const int32_t key = m_control.GetSelectedGroupKey();
  // A negative key means that no group is selected; callers then get the "all publications" key
  // and need no case of their own for an empty selection.
  return key < 0 ? CPublicationGroupsCtrl::kAllPublications : key;
}

// --- what the view asks of its neighbours -------------------------------------

IResultGroups& CResearchAreaView::GetResultGroups() {
  // The adapter is made on first use and kept. Its callback holds the view's bare pointer, which
  // is possible because the view itself owns the adapter.
  if (m_resultGroups == nullptr) {
    m_resultGroups =
        std::make_unique<CGroupsCtrlResultGroups>(m_groups, [this] { FitGroupsControl(); });
  }
  return *m_resultGroups;
}

namespace {

// The ranked search of the research area: the most-occurrence supplier,
// which the most-occurrence list reads its rows from.
class CSupplierMostOccurrenceSearch : public IMostOccurrenceSearch {
 public:
  void Reset() override { m_supplier.Reset(); }
  bool Search(ure::ISearchStrategy* strategy, int32_t scope,
              const sgutil::TMngPointer<ure::ILibrary>& library,
              const sgutil::TMngPointer<ure::IQueryCondition>& query,
              ureapputil::IMostOccurrenceView* list, ure::ISearchCancelledCallback* cancel,
              const sgutil::TMngPointer<ure::IDataFilter>& filter) override {
    // The adapter adds no state of its own: a hit count read afterwards belongs to the last run of
    // this one supplier, until Reset or the next search replaces it.
    return m_supplier.Search(strategy, scope, library, query, list, cancel, filter);
  }
  int32_t GetTotalHitCount() override { return m_supplier.GetTotalHitCount(); }

 private:
  CMostOccurrenceSearchSupplier m_supplier;
};

}  // namespace

// RunWordSearch asks for this once and remembers that it asked. It accepts a null answer, in which
// case the counted search of the occurrence supplier alone decides what was found.
std::unique_ptr<IMostOccurrenceSearch> CResearchAreaView::MakeMostOccurrenceSearch() {
  return std::make_unique<CSupplierMostOccurrenceSearch>();
}

void CResearchAreaView::SoundNothingFound() { platform::Beep(); }

std::u16string CResearchAreaView::GetBibleIndexFolder(const std::u16string& languageSymbol) {
  std::u16string program;
  // An empty string is the failure answer. FindBibleCitationsInQuery tests for it before it looks
  // for the directory, so a program path that cannot be read simply means that no verses come from
  // the index.
  if (platform::ProgramPath(program) != 0 || program.empty()) return {};
  // The program's path comes in the system's form, whose separators the
  // standard library does not split at; the folder is read natively.
  const std::filesystem::path folder =
      std::filesystem::path(platform::ToNativePath(program)).parent_path();
  std::u16string name = u"BIBLEINDEX_";
  for (const char16_t c : languageSymbol) {
    // Only codes below 0x80 are raised to capitals; the symbol "abc" gives "BIBLEINDEX_ABC". The
    // test comes before the cast because a wider code would lose its upper byte: 0x0161 would turn
    // into 0x61, the letter "a". The cast to unsigned char keeps the argument in the range
    // std::toupper accepts.
    name += c < 0x80 ? static_cast<char16_t>(std::toupper(static_cast<unsigned char>(c))) : c;
  }
  return (folder / std::filesystem::path(name)).u16string();
}

int32_t CResearchAreaView::GetSpaceCharacterPreference() {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  // Without preferences the answer is 0, which RunWordSearch turns into AND between words.
  return facade != nullptr ? facade->GetSpaceCharacter() : 0;
}

int32_t CResearchAreaView::GetSearchTypePreference() {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  // Without preferences the answer is 0, the counted search. RunWordSearch treats the value 1 as
  // the ranked form and any other value as 0.
  return facade != nullptr ? facade->GetSearchType() : 0;
}

bool CResearchAreaView::IsAutomaticReadingEnabled() {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  // Both settings must be on: automatic reading counts only while accessibility as a whole is
  // enabled. Missing preferences mean that nothing is read.
  return facade != nullptr && facade->GetAccessibilityEnabled() &&
         facade->GetReadingAutomaticallyEnabled();
}

// The shown list's selected row, announced as the list's first words
// after a search.
void CResearchAreaView::ReadFirstResultAloud() {
  // The visible list decides which iterator speaks. The search list can be visible without a
  // supplier, since ClearResults takes it away, so the supplier is tested before it is
  // dereferenced.
  if (IsVisible(m_searchList)) {
    if (m_searchList.GetOccurrenceSupplier() != nullptr) {
      DescribeNextItem(new CClassicOccurrencesSpeakableItemIterator(
          m_searchList, *m_searchList.GetOccurrenceSupplier(), true));
    }
  } else if (IsVisible(m_mostOccurrenceList)) {
    DescribeNextItem(
        new CMostOccurrencesSpeakableItemIterator(&m_mostOccurrenceList, m_researchObjects, true));
  }
}

// A callback that was not made yet counts as "not cancelled", so this may be asked before the
// first search.
bool CResearchAreaView::IsCancelled() { return m_cancel != nullptr && m_cancel->IsCancelled(); }

// --- the run ----------------------------------------------------------------------

bool CResearchAreaView::RunSearch(const fenk::CFENKString& query, int32_t groupChoice) {
  // Four independent lookups run for one query: the words, the Bible citations, the references and
  // the topics. Each leaves its findings in members and answers whether it found something; the
  // answers and counts then fill the groups. The result tells the caller whether the query is
  // worth adding to the history.
  if (query.empty()) return false;
  const platform::CWaitCursor wait;
  // ClearResults does not touch the current query, so it can be set before the clearing. It has to
  // outlive the run: RefreshWordSearch searches it again with a category, and RepeatSearch
  // compares the bar's text with it.
  m_currentQuery = query;
  ClearResults();
  if (m_cancel == nullptr) m_cancel = std::make_unique<ureappshare::CSearchCancelledCallback>();
  // The callback is kept between searches. Without this reset a cancelled search would leave its
  // mark, and the next one would look cancelled before it began.
  m_cancel->Reset();
  bool searchFound = RunWordSearch(query, {});
  bool citationsFound = FindBibleCitationsInQuery(query, m_citationText, m_citations);
  bool referencesFound = LookupReferences(query);
  bool topicsFound = LookupTopics(query);
  // Cancelling is checked once all four lookups have returned, and it discards the run as a whole:
  // half-filled lists and texts go, and the groups below are filled with zeros instead of a
  // partial result.
  if (IsCancelled()) {
    ClearResults();
    searchFound = citationsFound = referencesFound = topicsFound = false;
  }
  int32_t searchCount = 0;
  if (searchFound) {
    // The count must come from the same search whose list is shown. Type 1 is the ranked search
    // with its own total; otherwise the occurrence supplier's total is used.
    if (m_searchTypeInUse == 1 && m_mostOccurrenceSearch != nullptr) {
      searchCount = m_mostOccurrenceSearch->GetTotalHitCount();
    } else if (m_occurrenceSupplier.Get() != nullptr) {
      searchCount = m_occurrenceSupplier->GetTotalOccurrenceCount();
    }
  }
  int32_t referenceCount = 0;
  if (referencesFound) {
    try {
      if (const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
          library != nullptr) {
        // The count is unsigned and the groups take a signed number. Limiting it first keeps a
        // huge value positive: 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a
        // negative count.
        referenceCount = static_cast<int32_t>(
            std::min<uint32_t>(m_references.CountReferences(*library), INT32_MAX));
      }
    } catch (const sgutil::CException& failure) {
      Report("The references cannot be counted", failure);
    }
  }
  // The result panes follow the word search's outcome once the groups
  // choose one to show.
  SetSearchFoundHits(searchFound);
  // The flags go along with the counts because they decide which groups get an entry and which
  // group is selected. This comes after the cancel check, so the member texts passed here are
  // already empty if the run was stopped.
  UpdateResultGroups(searchFound, query, searchCount, citationsFound, m_citationText,
                     static_cast<int32_t>(m_citations.GetCitations().size()), referencesFound,
                     m_referenceText, referenceCount, topicsFound, m_topicText, CountHits(m_topics),
                     groupChoice);
  // An operator spelled as a word was searched as that word: whatever the
  // results show, the user learns how operators are written.
  // The message alone stays unseen while the bar is closed: it is opened.
  if (HoldsWordOperator(query, QueryLanguage())) {
    SetInfoBarMessage(OperatorHint());
    OpenInfoBar();
  } else if (InfoBarMessage() == OperatorHint()) {
    // The hint belonged to the query before: it goes with it.
    SetInfoBarMessage(u"");
    HideInfoBar();
  }
  return searchFound || citationsFound || referencesFound || topicsFound;
}

uint16_t CResearchAreaView::QueryLanguage() {
  // The answer 0 stands for "no language known", whether the research objects are missing, the
  // library is missing or asking for it fails.
  if (m_researchObjects.Get() == nullptr) return 0;
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
    return library.Get() != nullptr ? library->GetLanguage() : 0;
  } catch (const sgutil::CException&) {
    return 0;
  }
}

int32_t CResearchAreaView::CountHits(const ureapputil::CLookupItemList& items) const {
  // Limited like the count of references, so that a total above INT32_MAX cannot turn negative in
  // the groups.
  return static_cast<int32_t>(std::min<uint32_t>(items.CountHits(), INT32_MAX));
}

bool CResearchAreaView::RunWordSearch(const fenk::CFENKString& query,
                                      const fenk::CFENKString& filter) {
  // The state of the last parse is dropped first; -1 in both ends means that there is no error to
  // mark. The early returns below leave m_searchFound untouched, so callers set it to false
  // beforehand, through ClearResults or as RefreshWordSearch does.
  m_parseErrorStart = -1;
  m_parseErrorEnd = -1;
  m_parseErrorReason.clear();
  m_searchTypeInUse = 0;
  m_parsedQuery.Reset();
  if (m_researchObjects.Get() == nullptr) return false;
  sgutil::TMngPointer<ure::ILibrary> library;
  try {
    library = m_researchObjects->GetLibrary();
  } catch (const sgutil::CException& failure) {
    Report("The library cannot be searched", failure);
  }
  if (library.Get() == nullptr || library->GetLibrarian() == nullptr) return false;
  if (m_cancel == nullptr) m_cancel = std::make_unique<ureappshare::CSearchCancelledCallback>();
  // The strategy is made once and reused, but its default operator is set anew below on each run.
  // A changed space preference therefore takes effect with the next search, and it must be set
  // before the parser is fetched for this strategy.
  if (m_strategy.Get() == nullptr) m_strategy.Reset(new ure::CBooleanStrategy());
  const int32_t space = GetSpaceCharacterPreference();
  // The space preference: 0 as AND, 1 as OR, 2 as adjacent words.
  m_strategy->SetDefaultOperator(space == 1   ? ure::ISearchOperatorSet::kOr
                                 : space == 2 ? ure::ISearchOperatorSet::kAdjacency
                                              : ure::ISearchOperatorSet::kAnd);
  bool found = false;
  try {
    ure::IConditionClauseParser& parser =
        library->GetLibrarian()->GetConditionClauseParser(*m_strategy);
    std::u16string refusal;
    // At this point "found" only says that the query could be parsed. It gets its final meaning
    // further down, after the searches themselves have run.
    found = ureapputil::CResearchQueryParseUtility::ParseQuery(
        query, parser, *m_cancel, m_parsedQuery, m_parseErrorStart, m_parseErrorEnd, &refusal);
    if (!found && !refusal.empty()) {
      // A wildcard typed inside quotes is word text there, which no word
      // holds: say so rather than that the word is missing.
      const int32_t length = static_cast<int32_t>(query.size());
      // The parser's error range may still be -1 or reach past the text. The start is brought into
      // the query first and then serves as lower limit for the end, so substr below gets a valid
      // start and a length that is not negative. For a query of 5 codes, -1 and 9 become 0 and 5.
      const int32_t start = std::clamp(m_parseErrorStart, 0, length);
      const int32_t end = std::clamp(m_parseErrorEnd, start, length);
      // The refusal is recognised by its exact text, so the wording of the parser's message and
      // this literal have to change together. The special reason is given only if the refused
      // piece lies inside a phrase and really contains a wildcard.
      const bool wildcardInQuotes =
          refusal == u"Invalid word." && parser.IsInsidePhrase(query, start) &&
          parser.ContainsWildcard(fenk::CFENKString(query.substr(start, end - start)));
      m_parseErrorReason = RefusalReason(refusal, wildcardInQuotes);
    }
  } catch (const sgutil::CException& failure) {
    Report("The query cannot be parsed", failure);
    found = false;
  }
  // A query that was parsed has no error left to show, so the range and reason are cleared. For a
  // refused query this block is skipped and they stay for the results document.
  if (found && !IsCancelled()) {
    m_parseErrorStart = -1;
    m_parseErrorEnd = -1;
    m_parseErrorReason.clear();
    m_searchTypeInUse = GetSearchTypePreference() == 1 ? 1 : 0;
    m_resultCursors[0] = -1;
    m_resultCursors[1] = -1;
    // The supplier is built on the first successful parse and then reused; ClearResults resets it
    // but does not destroy it. Without a library view none is made, and the counted search then
    // finds nothing.
    if (m_occurrenceSupplier.Get() == nullptr && m_libraryView.Get() != nullptr) {
      try {
        sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> provider =
            m_researchObjects->GetCollectionObjectsProvider(m_researchObjects->GetLibraryId());
        m_occurrenceSupplier.Reset(
            new ureapputil::CLibraryViewOccurrenceSupplier(library, m_libraryView, provider));
      } catch (const sgutil::CException& failure) {
        Report("The library's view cannot count hits", failure);
      }
    }
    // From here "found" speaks of hits and no longer of the parse, so a supplier that is missing
    // or fails counts as no result.
    found = false;
    if (m_occurrenceSupplier.Get() != nullptr) {
      try {
        // The counted search gets an empty cancel pointer and so runs to its end. A cancel request
        // is noticed right afterwards, before the list is connected to the supplier.
        found =
            m_occurrenceSupplier->RunSearch(m_strategy, m_searchScope, m_parsedQuery,
                                            sgutil::TMngPointer<ure::ISearchCancelledCallback>());
      } catch (const sgutil::CException& failure) {
        Report("The search failed", failure);
        found = false;
      }
      if (found && !IsCancelled()) {
        m_searchList.SetOccurrenceSupplier(m_researchObjects, m_occurrenceSupplier);
        // The supplier may report success with a total of zero. For the groups that is "nothing
        // found".
        if (m_occurrenceSupplier->GetTotalOccurrenceCount() == 0) found = false;
      }
    }
    // The ranked search stands in for the word search's answer once it is
    // there; until then the counted search answers.
    if (!m_mostOccurrenceSearchMade) {
      // A separate flag remembers the attempt, because a null pointer is a valid answer and must
      // not lead to a new attempt with each search.
      m_mostOccurrenceSearch = MakeMostOccurrenceSearch();
      m_mostOccurrenceSearchMade = true;
    }
    if (m_mostOccurrenceSearch != nullptr) {
      // The ranked answer replaces the counted one for both search types: if the ranked search is
      // cancelled or has no hits, the whole word search counts as not found, even if the supplier
      // counted some.
      found = RunMostOccurrenceSearch(filter);
      // A search of the whole view shows "all" as its category.
      if (found && filter.empty()) m_mostOccurrenceToolBar.SelectCategory(0);
    }
    if (found) {
      // The tab of the form the hits show in; choosing it switches the
      // lists.
      if (m_searchTypeInUse == 0 && m_occurrenceSupplier.Get() != nullptr &&
          m_occurrenceSupplier->GetTotalOccurrenceCount() > 0) {
        // The cursors and the tabs are numbered the opposite way round: cursor 0 and tab 1 belong
        // to the search list, cursor 1 and tab 0 to the most-occurrence list. If the counted form
        // is preferred but its total is 0 while the ranked search has hits, the other branch shows
        // the ranked list.
        m_resultCursors[0] = 0;
        // The tab is chosen only if it is not selected already, since choosing a tab switches the
        // lists.
        if (m_resultTabs.GetSelectedTab() != 1) m_resultTabs.SelectTab(1);
        if (m_searchList.GetHandle() != platform::kNoWindow) m_searchList.SelectRow(0);
      } else {
        m_resultCursors[1] = 0;
        if (m_resultTabs.GetSelectedTab() != 0) m_resultTabs.SelectTab(0);
      }
    }
    // The scope is remembered only for a query that was parsed and not cancelled at that point,
    // that is, one that was really searched with it.
    m_lastScope = m_searchScope;
  }
  // An empty error range could not be seen, so it is widened back to the start of the query: an
  // error at 5 to 5 marks 0 to 5.
  if (m_parseErrorStart >= 0 && m_parseErrorStart == m_parseErrorEnd) m_parseErrorStart = 0;
  // The range marks the query in the results document: keep it inside it.
  if (m_parseErrorStart >= 0 || m_parseErrorEnd >= 0) {
    // The limits apply only if at least one end is set; otherwise both stay -1 and keep meaning
    // "no error". If just the end is known, as in -1 and 4, the start becomes 0.
    const int32_t length = static_cast<int32_t>(query.size());
    m_parseErrorStart = std::clamp(m_parseErrorStart, 0, length);
    m_parseErrorEnd = std::clamp(m_parseErrorEnd, m_parseErrorStart, length);
  }
  m_searchFound = found;
  return found;
}

// This relies on the strategy and the parsed query that RunWordSearch leaves in the members;
// without a parsed query it answers false. An empty filter text searches all that the library view
// shows.
bool CResearchAreaView::RunMostOccurrenceSearch(const fenk::CFENKString& filter) {
  if (m_mostOccurrenceSearch == nullptr || m_researchObjects.Get() == nullptr ||
      m_parsedQuery.Get() == nullptr) {
    return false;
  }
  m_mostOccurrenceSearch->Reset();
  bool found = false;
  sgutil::TMngPointer<ure::ILibrary> library;
  try {
    library = m_researchObjects->GetLibrary();
    // What the library view shows; with a category, its publications
    // among them.
    sgutil::TMngPointer<ure::IDataFilter> viewFilter;
    // A null filter means no limit. The view's filter is taken first, and a category then narrows
    // it, so a category search cannot bring back publications that the view leaves out.
    if (library.Get() != nullptr) viewFilter = GetViewFilter(*library);
    if (!filter.empty() && library.Get() != nullptr)
      viewFilter = CategoryFilter(*library, viewFilter, filter);
    found = m_mostOccurrenceSearch->Search(m_strategy.Get(), m_searchScope, library, m_parsedQuery,
                                           &m_mostOccurrenceList, m_cancel.get(), viewFilter);
  } catch (const sgutil::CException& failure) {
    Report("The most-occurrence search failed", failure);
    found = false;
  }
  // A failed or cancelled search may already have written rows, since it was given the list to
  // fill. They are removed, and the cursor goes back to -1 so that no row counts as current.
  if (!found || IsCancelled()) {
    m_mostOccurrenceList.ClearContents();
    m_resultCursors[1] = -1;
    return false;
  }
  if (m_mostOccurrenceSearch->GetTotalHitCount() <= 0) return false;
  m_mostOccurrenceList.SetContents(library, {});
  m_resultCursors[1] = 0;
  return true;
}

const sgutil::TMngPointer<ure::IDataFilter>& CResearchAreaView::GetViewFilter(
    ure::ILibrary& library) {
  // Without a library view the flag stays unset, so the filter can still be built once a view is
  // there. With a view the flag is set before the attempt: a view that cannot be read is reported
  // once and not read again with each search.
  if (m_viewFilterBuilt || m_libraryView.Get() == nullptr) return m_viewFilter;
  m_viewFilterBuilt = true;
  // A view that cannot be read, or names nothing the library holds, limits
  // nothing.
  try {
    m_viewFilter = ureapputil::MakeViewDataFilter(library, *m_libraryView);
  } catch (const sgutil::CException& failure) {
    Report("The library view cannot be read", failure);
  } catch (const std::out_of_range&) {
    m_viewFilter.Reset();
  }
  return m_viewFilter;
}

sgutil::TMngPointer<ure::IDataFilter> CResearchAreaView::CategoryFilter(
    ure::ILibrary& library, const sgutil::TMngPointer<ure::IDataFilter>& view,
    const fenk::CFENKString& category) {
  // The filter is built from the library's cards that carry the category, combined with the view.
  // For a card in the category there are three cases: a publication the view holds whole is added
  // whole, one it holds in part is added document by document, and one it lacks is left out.
  sgutil::TMngPointer<ure::CSortedDataFilter> filter(new ure::CSortedDataFilter());
  ure::ICardCatalog* catalogue = library.GetCardCatalog();
  const uint32_t entries = library.GetEntryCount();
  const uint32_t cards = catalogue != nullptr ? catalogue->GetCardCount() : 0;
  for (uint32_t index = 0; index < cards; ++index) {
    ure::IPublicationCard* card = catalogue->GetCard(index);
    if (card == nullptr || !card->HasCategory(category)) continue;
    const uint32_t entry = card->GetEntry();
    // A card can name an entry beyond the library's entry count; such a card is skipped before its
    // number reaches the view or the filter.
    if (entry >= entries) continue;
    const auto publication = static_cast<int32_t>(entry);
    if (view.Get() == nullptr || view->IsWholePublication(publication)) {
      filter->AddPublication(entry);
    } else if (view->HasPublication(publication)) {
      // Only the documents of it that the view shows.
      const uint32_t documents = view->GetDocumentCount(publication);
      for (uint32_t d = 0; d < documents; ++d) {
        const int32_t document = view->GetDocument(publication, d);
        // A negative document number would turn into a huge one in the unsigned argument, so it is
        // skipped.
        if (document >= 0) filter->AddDocument(entry, static_cast<uint32_t>(document));
      }
    }
  }
  // Even if no card matches, the caller receives the filter object that was made here. That keeps
  // "nothing in this category" apart from the null filter, which stands for "no limit".
  return filter.DynamicCast<ure::IDataFilter>();
}

bool CResearchAreaView::RefreshWordSearch(const fenk::CFENKString& category) {
  // This repeats the word search alone, for the current query and with a category; citations,
  // references and topics stay as they are. Without a current query there is nothing to repeat,
  // and the last outcome is returned.
  if (m_currentQuery.empty()) return m_searchFound;
  const platform::CWaitCursor wait;
  m_resultCursors[1] = -1;
  m_mostOccurrenceCursor = -1;
  m_searchFound = false;
  // The list lets go of its supplier, and the word search's own browser, number 0, closes its
  // document before the new run replaces the hits behind them.
  m_searchList.SetOccurrenceSupplier({}, {});
  if (m_browsers[0].GetHandle() != platform::kNoWindow && m_browsers[0].IsDocumentOpen()) {
    m_browsers[0].CloseDocument();
  }
  ResetCancel();
  const bool found = RunWordSearch(m_currentQuery, category) && !IsCancelled();
  int32_t count = 0;
  if (found) {
    if (m_searchTypeInUse == 1 && m_mostOccurrenceSearch != nullptr) {
      count = m_mostOccurrenceSearch->GetTotalHitCount();
    } else if (m_occurrenceSupplier.Get() != nullptr) {
      count = m_occurrenceSupplier->GetTotalOccurrenceCount();
    }
    // RunWordSearch has set the cursor of the ranked list to 0 if it has hits, or left it at -1.
    // The copy is taken afterwards for that reason.
    m_mostOccurrenceCursor = m_resultCursors[1];
  } else {
    // With a category the word search still counts as found although it has no hits here, because
    // the same query had hits in the whole view and the user may choose another category. Without
    // a category, no hits means not found.
    m_searchFound = !category.empty();
  }
  // A category without hits keeps the group with its empty list.
  SetSearchFoundHits(m_searchFound);
  IResultGroups& groups = GetResultGroups();
  std::vector<SResultGroup> entries = groups.GetGroups();
  for (SResultGroup& entry : entries) {
    entry.state = 1;
    // Only the word search's group gets a new count and description. If nothing was found, no
    // entry matches and the former count and text remain.
    if (found && entry.key == kSearchResults) {
      entry.count = count;
      entry.description = m_currentQuery;
      break;
    }
  }
  groups.SetGroups(entries);
  return m_searchFound;
}

// Citations written in the query win. Only if there are none are the words looked up in the Bible
// text index, and the verses found there are added as citations. They are appended, so the caller
// must hand in an empty collection; RunSearch does that through ClearResults.
bool CResearchAreaView::FindBibleCitationsInQuery(const fenk::CFENKString& query,
                                                  fenk::CFENKString& citationText,
                                                  fenk::CBibleCitationCollection& citations) {
  if (m_researchObjects.Get() == nullptr) return false;
  try {
    const sgutil::TMngPointer<ure::IBiblePublication> bible =
        m_researchObjects->GetPreferredBible();
    const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
    // Both are needed: the preferred Bible to read written citations against, and the library for
    // the language that selects the index folder.
    if (bible.Get() == nullptr || library.Get() == nullptr) return false;
    const uint16_t language = library->GetLanguage();
    if (m_cancel == nullptr) m_cancel = std::make_unique<ureappshare::CSearchCancelledCallback>();
    if (ureapputil::CResearchQueryParseUtility::ExtractBibleCitations(
            *bible, query, language, *m_cancel, citations, citationText)) {
      return true;
    }
    // No citation written: the verses that hold the words, from the Bible
    // text index of the library's language.
    const sgutil::TMngPointer<fenk::ILanguage> info =
        fenk::CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguage(language);
    if (info == nullptr) return false;
    const std::u16string folder = GetBibleIndexFolder(info->GetSymbol());
    // The form of is_directory with an error code answers false for a path that cannot be read,
    // where the other form would throw.
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(std::filesystem::path(folder), error))
      return false;
    const fenkapputil::CBibleIndexSearch search(folder, language);
    std::vector<uint32_t> verses;
    sgapputil::CInvertedFileSearch::NodePointer expression;
    // The index is searched in Unicode while queries are kept in the FENK coding, so the text is
    // converted first.
    const std::u16string text = fenk::FENKToUnicode(query, language, 1);
    if (!search.Search(text, false, kBibleIndexVerses, verses, expression)) return false;
    const fenkapputil::CBibleVerseTable& table = fenkapputil::CBibleVerseTable::GetInstance();
    // The index answers verse numbers. Passing the same number as first and last makes each a
    // citation of a single verse: the numbers 7 and 12 become two citations, not the range between
    // them.
    for (const uint32_t verse : verses)
      citations.GetCitations().push_back(table.GetCitation(verse, verse));
    return !verses.empty();
  } catch (const sgutil::CException& failure) {
    Report("The Bible citations cannot be found", failure);
  } catch (const std::exception& failure) {
    // A damaged or missing index file, or a query its parser refuses.
    std::fprintf(stderr, "The Bible text index cannot be searched: %s\n", failure.what());
  }
  return false;
}

bool CResearchAreaView::LookupReferences(const fenk::CFENKString& query) {
  // Both members are emptied at the start and again on each failing way out below. So true goes
  // with filled references and their text, and false with both empty, even if an exception stops
  // the lookup halfway.
  m_references.clear();
  m_referenceText.clear();
  if (m_researchObjects.Get() == nullptr) return false;
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
    if (library.Get() == nullptr || library->GetLibrarian() == nullptr) return false;
    if (m_cancel == nullptr) m_cancel = std::make_unique<ureappshare::CSearchCancelledCallback>();
    const bool found = ureapputil::CResearchQueryParseUtility::ExtractPublicationCitations(
        query, library->GetLanguage(), *m_cancel, *library->GetLibrarian(), m_references,
        m_referenceText);
    // Citations of publications the library does not hold are no
    // references.
    if (found && m_references.CountReferences(*library) > 0) return true;
  } catch (const sgutil::CException& failure) {
    Report("The references cannot be looked up", failure);
  }
  m_references.clear();
  m_referenceText.clear();
  return false;
}

bool CResearchAreaView::LookupTopics(const fenk::CFENKString& query) {
  m_topics.clear();
  m_topicText.clear();
  if (m_researchObjects.Get() == nullptr) return false;
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
    if (library.Get() == nullptr) return false;
    if (m_cancel == nullptr) m_cancel = std::make_unique<ureappshare::CSearchCancelledCallback>();
    const sgutil::TMngPointer<ure::IReferenceWorkCollection> works =
        m_researchObjects->GetReferenceWorkCollection();
    // Only the Bibles among the reference works read the verse index, so a
    // library without reference works never builds it.
    sgutil::TMngPointer<ureapputil::CVerseCitationIndex> verses;
    // The index is fetched from a cache shared per library. The null pointer passed on without
    // reference works is deliberate and is handed to the lookup as it is.
    if (works.Get() != nullptr) verses = ureapputil::GetCachedVerseCitationIndex(library);
    // The scan keeps only entries with hits, so what it answers is the
    // answer for the groups.
    return ureapputil::CResearchQueryParseUtility::LookupReferences(
        *library, *m_researchObjects, verses.Get(), query, works, *m_cancel, m_topics, m_topicText);
  } catch (const sgutil::CException& failure) {
    Report("The topics cannot be looked up", failure);
  }
  // An exception may have left entries or a partial text behind; both go, so the topics group
  // shows no remains.
  m_topics.clear();
  m_topicText.clear();
  return false;
}

void CResearchAreaView::ClearResults() {
  // This brings the view back to "no results" before a new run: cursors, error range, lists,
  // documents and the collected texts. The order matters from the lists on. The current query and
  // the parsed query are not part of it.
  for (int32_t& cursor : m_resultCursors) cursor = -1;
  m_parseErrorStart = -1;
  m_parseErrorEnd = -1;
  m_parseErrorReason.clear();
  m_searchFound = false;
  ResetResultNavigation();
  m_citationsCursor = -1;
  m_referencesCursor = -1;
  m_topicsCursor = -1;
  m_citationItemPositions.clear();
  m_topicEntryPositions.clear();
  // The lists let go of the rows before their suppliers forget them.
  m_searchList.SetOccurrenceSupplier({}, {});
  m_mostOccurrenceList.ClearContents();
  CloseResultDocuments();
  // The suppliers are emptied but kept, so the next search reuses them. Both are null until a
  // first search has made them.
  if (m_occurrenceSupplier.Get() != nullptr) m_occurrenceSupplier->Reset();
  if (m_mostOccurrenceSearch != nullptr) m_mostOccurrenceSearch->Reset();
  m_citationText.clear();
  // FindBibleCitationsInQuery and PerformExtractBibleCitationsWithDocIndex append to this
  // collection, so a run that did not clear it would show the old citations beside the new ones.
  m_citations.GetCitations().clear();
  m_referenceText.clear();
  m_references.clear();
  m_topicText.clear();
  m_topics.clear();
}

// The counts are written first, so that the group selected next already has its new state and
// text. The query is shown as typed, but it is trimmed for the selection, where blanks at its ends
// would matter when the whole text is tested for being a citation.
void CResearchAreaView::UpdateResultGroups(
    bool searchFound, const fenk::CFENKString& query, int32_t searchCount, bool citationsFound,
    const fenk::CFENKString& citationText, int32_t citationCount, bool referencesFound,
    const fenk::CFENKString& referenceText, int32_t referenceCount, bool topicsFound,
    const fenk::CFENKString& topicText, int32_t topicCount, int32_t groupChoice) {
  SetGroupCounts(searchFound, query, searchCount, citationsFound, citationText, citationCount,
                 referencesFound, referenceText, referenceCount, topicsFound, topicText,
                 topicCount);
  SelectResultGroupAfterSearch(searchFound, TrimmedQuery(query), citationsFound, referencesFound,
                               topicsFound, groupChoice);
}

// Each entry is first set to state 1 with no count and no text, and only then filled if its search
// found something. A number of the previous query cannot survive that way: with 12 word hits and
// nothing else, key 0 gets 12 and the other groups get 0.
void CResearchAreaView::SetGroupCounts(bool searchFound, const fenk::CFENKString& query,
                                       int32_t searchCount, bool citationsFound,
                                       const fenk::CFENKString& citationText, int32_t citationCount,
                                       bool referencesFound, const fenk::CFENKString& referenceText,
                                       int32_t referenceCount, bool topicsFound,
                                       const fenk::CFENKString& topicText, int32_t topicCount) {
  IResultGroups& groups = GetResultGroups();
  std::vector<SResultGroup> entries = groups.GetGroups();
  for (SResultGroup& entry : entries) {
    entry.state = 1;
    entry.count = 0;
    entry.description.clear();
    if (entry.key == kSearchResults && searchFound) {
      entry.count = searchCount;
      entry.description = query;
    } else if (entry.key == kBibleCitations && citationsFound) {
      entry.count = citationCount;
      entry.description = citationText;
    } else if (entry.key == kReferences && referencesFound) {
      entry.count = referenceCount;
      entry.description = referenceText;
    } else if (entry.key == kTopics && topicsFound) {
      entry.count = topicCount;
      entry.description = topicText;
    }
  }
  groups.SetGroups(entries);
}

// Choice 1 prefers the citations or references if the whole query reads as one. Otherwise, and
// with any other choice, the word search comes first, then citations, references and topics in
// that order. If nothing was found, the empty word search group is selected, a sound is given and
// the search field gets the focus.
void CResearchAreaView::SelectResultGroupAfterSearch(bool searchFound,
                                                     const fenk::CFENKString& query,
                                                     bool citationsFound, bool referencesFound,
                                                     bool topicsFound, int32_t groupChoice) {
  IResultGroups& groups = GetResultGroups();
  const auto focusBrowser = [&](int32_t key) {
    // The key is used as an index without a check, so it has to be one of the five in
    // kGroupBrowser. A browser whose window does not exist yet is passed over.
    const platform::WindowHandle browser = m_browsers[kGroupBrowser[key]].GetHandle();
    if (browser != platform::kNoWindow) platform::SetFocus(browser);
  };
  const auto select = [&](int32_t key) {
    groups.SelectGroupByKey(key);
    if (key == kAllPublications) ShowResultGroup(key);
  };
  uint16_t language = 0;
  sgutil::TMngPointer<ure::ILibrary> library;
  if (m_researchObjects.Get() != nullptr) {
    try {
      library = m_researchObjects->GetLibrary();
    } catch (const sgutil::CException&) {
      library.Reset();
    }
  }
  // Without a library the language stays 0; the word search and the other findings can still be
  // selected.
  if (library.Get() != nullptr) language = library->GetLanguage();
  if (groupChoice == 1) {
    try {
      // Finding citations is not enough here: a query may contain one among other words, or its
      // verses may come from the text index. The group is preferred only if the query as a whole
      // is a citation.
      if (citationsFound &&
          ureapputil::CResearchQueryParseUtility::IsBibleCitationText(query, language)) {
        select(kBibleCitations);
        focusBrowser(kBibleCitations);
        return;
      }
      if (referencesFound && library.Get() != nullptr && library->GetLibrarian() != nullptr &&
          ureapputil::CResearchQueryParseUtility::IsPublicationCitationText(
              query, *library->GetLibrarian(), language)) {
        select(kReferences);
        focusBrowser(kReferences);
        return;
      }
    } catch (const sgutil::CException& failure) {
      // If this test fails the method goes on below as if the query were plain words, so a group
      // is selected in any case.
      Report("The query cannot be read as a citation", failure);
    }
  }
  if (searchFound) {
    select(kSearchResults);
    bool listShown = true;
    // Visibility is asked after the group has been selected, so it describes the pane that the
    // user now sees. If neither list is shown, the group's browser takes the focus.
    if (IsVisible(m_searchList)) {
      platform::SetFocus(m_searchList.GetHandle());
    } else if (IsVisible(m_mostOccurrenceList)) {
      platform::SetFocus(m_mostOccurrenceList.GetHandle());
    } else {
      focusBrowser(kSearchResults);
      listShown = false;
    }
    // Reading aloud starts from a list's selected row, so it is left out if the browser took the
    // focus instead.
    if (listShown && IsAutomaticReadingEnabled()) ReadFirstResultAloud();
    return;
  }
  for (const auto& [found, key] :
       {std::pair{citationsFound, kBibleCitations}, std::pair{referencesFound, kReferences},
        std::pair{topicsFound, kTopics}}) {
    if (found) {
      select(key);
      focusBrowser(key);
      return;
    }
  }
  select(kSearchResults);
  SoundNothingFound();
  m_searchBar.FocusSearchField();
}

// --- entries ----------------------------------------------------------------------

fenk::CFENKString CResearchAreaView::SelectionSearchMarker(bool languageQuotes) {
  // The marker is put together from three texts. With the fallbacks it reads suchen:"" and, with
  // language quotes, the same words with a low opening and a high closing quotation mark. If it
  // cannot be converted the result is empty, which IsSelectionSearchQuery takes as "no marker".
  std::u16string text = LoadText(kMarkerSearchId, u"suchen") + LoadText(kMarkerColonId, u":");
  text += languageQuotes ? std::u16string(u"\u201E\u201C") : LoadText(kMarkerQuotesId, u"\"\"");
  try {
    return fenk::WStringToFENK(text, InterfaceLanguage(0), 1);
  } catch (const sgutil::CException&) {
    return {};
  }
}

bool CResearchAreaView::IsSelectionSearchQuery(const fenk::CFENKString& query) {
  if (query.empty()) return false;
  try {
    const uint16_t language = InterfaceLanguage(0);
    // Both sides through Unicode, so that equal texts of different codes
    // compare equal.
    const fenk::CFENKString normal =
        fenk::WStringToFENK(fenk::FENKToWString(query, language, 1), language, 1);
    // Both spellings of the quotes count. An empty marker is skipped because it only means that
    // the conversion failed, and it must not match a query that became empty.
    for (const bool quotes : {false, true}) {
      const fenk::CFENKString marker = SelectionSearchMarker(quotes);
      if (!marker.empty() && normal == marker) return true;
    }
  } catch (const sgutil::CException&) {
    return false;
  }
  return false;
}

fenk::CFENKString CResearchAreaView::SelectionQuery(const std::u16string& text) {
  try {
    // A selection that cannot be converted gives an empty query, which RunSearch refuses before it
    // clears the present results.
    return fenk::WStringToFENK(text, InterfaceLanguage(0), 1);
  } catch (const sgutil::CException& failure) {
    Report("The selection cannot be searched", failure);
    return {};
  }
}

void CResearchAreaView::AcceptSearch(const fenk::CFENKString& query) {
  // The callers here do this only after a search that answered true, so queries without a result
  // do not enter the history.
  m_searchBar.AddToHistory(query);
}

void CResearchAreaView::SearchSelectionOfActiveEditor() {
  const std::optional<SEditorSelection> selection = GetActiveEditorSelection();
  // Without an editor or a selection the marker in the search bar would point to nothing, so the
  // bar is emptied and the old results stay.
  if (!selection || selection->document == nullptr) {
    m_searchBar.SetQuery({});
    return;
  }
  SearchDocumentSelection(*selection->document, selection->index, selection->start, selection->end,
                          kFromDocument);
}

std::optional<CResearchAreaView::SEditorSelection> CResearchAreaView::GetActiveEditorSelection() {
  const auto site = GetSite();
  appframework::IWorkbenchPage* page = site.Get() != nullptr ? site->GetPage() : nullptr;
  if (page == nullptr) return std::nullopt;
  const sgutil::TMngPointer<appframework::IEditorPart> editor = page->GetActiveEditor();
  if (editor.Get() == nullptr) return std::nullopt;
  // Each adapter is asked for by type and then cast to that same type, so the typeid and the cast
  // must stay a pair. An editor that lacks one of the three is no browser for this purpose and
  // gives no selection.
  auto* view = static_cast<fenk::IBrowserView*>(editor->GetAdapter(typeid(fenk::IBrowserView)));
  auto* model = static_cast<fenk::IBrowserModel*>(editor->GetAdapter(typeid(fenk::IBrowserModel)));
  auto* research = static_cast<ureappframework::IResearchBrowserModel*>(
      editor->GetAdapter(typeid(ureappframework::IResearchBrowserModel)));
  if (view == nullptr || model == nullptr || research == nullptr) return std::nullopt;
  SEditorSelection selection;
  selection.document = model->GetBrowserDocument();
  if (selection.document == nullptr) return std::nullopt;
  int32_t anchor = -1;
  int32_t caret = -1;
  view->GetSelection(anchor, caret);
  // An end the view does not have is -1: one end gives the empty range
  // there, none gives nothing to search.
  if (anchor < 0 && caret < 0) return std::nullopt;
  // An example: anchor -1 and caret 40 give the range 40 to 40, which SearchDocumentSelection
  // treats as a position and not as a selected text.
  if (anchor < 0) anchor = caret;
  if (caret < 0) caret = anchor;
  // A selection dragged backwards has its anchor behind the caret: anchor 90 and caret 40 become
  // 40 to 90.
  selection.start = std::min(anchor, caret);
  selection.end = std::max(anchor, caret);
  selection.index = research->GetDocumentIndex();
  return selection;
}

// --- searches of a document's selection ----------------------------------------

void CResearchAreaView::SearchDocumentSelection(
    fenk::IBrowserDocument& document, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    int32_t start, int32_t end, int32_t groupChoice) {
  // The view is activated before the search, so the focus that SelectResultGroupAfterSearch sets
  // at the end is not taken away again by the activation.
  const auto site = GetSite();
  if (site.Get() != nullptr && site->GetPage() != nullptr) site->GetPage()->Activate(this);
  // The ends must be in order before they are limited, since the end is limited from the start
  // upwards.
  if (start > end) std::swap(start, end);
  // The selection lies inside the text the browser shows; what a caller
  // hands past it reads nothing.
  const int64_t first = document.GetStartPosition();
  const int64_t last = document.GetEndPosition();
  // In a text from 0 to 100, the range 80 to 140 becomes 80 to 100, and 150 to 160 becomes 100 to
  // 100, a mere position. The inner std::max keeps the upper limit from falling below the lower
  // one, which std::clamp does not allow.
  start = static_cast<int32_t>(std::clamp<int64_t>(start, first, std::max(first, last)));
  end = static_cast<int32_t>(std::clamp<int64_t>(end, start, std::max<int64_t>(start, last)));
  // An empty range stands for a click or caret position: what lies there is searched. If that
  // finds nothing, the query goes into the bar instead of the history, so the user sees what was
  // tried; it is empty if nothing could be read.
  if (start == end) {
    fenk::CFENKString query;
    if (RunSearchAtPosition(document, index, start, groupChoice, query)) {
      AcceptSearch(query);
    } else {
      m_searchBar.SetQuery(query);
    }
    return;
  }
  m_searchBar.SetQuery(SelectionSearchMarker(false));
  fenk::CFENKString query;
  try {
    // Positions advance by two for each text code, so the distance is halved for the length: 40 to
    // 60 reads 10 codes. The start is passed as a position and is not halved.
    query = ureapputil::ReadDocumentText(document, static_cast<uint32_t>(end - start) / 2,
                                         static_cast<uint32_t>(start));
  } catch (const sgutil::CException& failure) {
    Report("The selection cannot be read", failure);
    return;
  }
  RunDocumentContextSearch(query, document, index, start, end, groupChoice);
}

void CResearchAreaView::ResetCancel() {
  // This belongs at the start of a run. The single lookups only make a missing callback and do not
  // reset it, so a cancel during one of them is still seen by those that follow and by the final
  // check.
  if (m_cancel == nullptr) m_cancel = std::make_unique<ureappshare::CSearchCancelledCallback>();
  m_cancel->Reset();
}

bool CResearchAreaView::RunDocumentContextSearch(
    const fenk::CFENKString& query, fenk::IBrowserDocument& document,
    const sgutil::TMngPointer<ure::IDocumentIndex>& index, int32_t start, int32_t end,
    int32_t groupChoice) {
  (void)document;
  // A selection is searched by its text and by its place. The text serves the word search and the
  // topics; the range serves the document index, which knows the citations inside it even where
  // the words alone do not show them. An index is optional.
  if (query.empty()) return false;
  const platform::CWaitCursor wait;
  ClearResults();
  ResetCancel();
  const fenk::CFENKString text = TrimmedQuery(query);
  const uint16_t language = LibraryLanguage();
  bool isCitation = false;
  try {
    // If this test fails the text is simply treated as words and searched as a phrase.
    isCitation = !text.empty() &&
                 ureapputil::CResearchQueryParseUtility::IsBibleCitationText(text, language);
  } catch (const sgutil::CException& failure) {
    Report("The selection cannot be read as a citation", failure);
  }
  bool searchFound = false;
  bool citationsFound = false;
  if (isCitation) {
    // A selection that is a citation is searched as plain query text, without phrase marks, and
    // its citations are read from the text itself and not from the index.
    m_currentQuery = text;
    searchFound = RunWordSearch(text, {});
    citationsFound = FindBibleCitationsInQuery(text, m_citationText, m_citations);
  } else {
    // Other text is searched as the phrase it is.
    fenk::CFENKString phrase;
    // The text "ab" becomes four codes: start mark, a, b, end mark. A selection of blanks stays an
    // empty phrase and skips the word search, but the index is still asked for the citations in
    // its range.
    if (!text.empty()) {
      phrase.push_back(kPhraseStart);
      phrase += text;
      phrase.push_back(kPhraseEnd);
    }
    m_currentQuery = phrase;
    searchFound = !phrase.empty() && RunWordSearch(phrase, {});
    if (index.Get() != nullptr) {
      citationsFound =
          PerformExtractBibleCitationsWithDocIndex(*index, start, end, m_citationText, m_citations);
    }
  }
  // Without an index there are no references, since for a selection they come from the range and
  // not from its text.
  const bool referencesFound =
      index.Get() != nullptr && PerformLookupReferencesWithDocIndex(*index, start, end);
  const bool topicsFound = PerformLookupTopics(text, index.Get(), start, end);
  // The last argument makes references alone count as a result. RunSearchAtPosition passes false
  // there.
  return FinishDocumentSearch(searchFound, citationsFound, referencesFound, topicsFound,
                              groupChoice, true);
}

// The query is made from what lies at the position, by three attempts: a citation there, then the
// Bible verse that the position is in, then the word. The first that gives a text wins and is
// returned through "query", which the caller also needs if the search finds nothing.
bool CResearchAreaView::RunSearchAtPosition(fenk::IBrowserDocument& document,
                                            const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                                            int32_t position, int32_t groupChoice,
                                            fenk::CFENKString& query) {
  query.clear();
  const uint16_t language = LibraryLanguage();
  ure::IDocumentIndex* const indexed = index.Get();
  try {
    // Both attempts need the index; without one the word is the only choice. The order lets a
    // citation printed within a verse win over the verse itself.
    if (indexed != nullptr) query = CitationsAt(*indexed, position, language);
    if (query.empty() && indexed != nullptr) query = VerseAt(*indexed, position, language);
  } catch (const sgutil::CException& failure) {
    Report("The citations at the position cannot be read", failure);
    query.clear();
  } catch (const std::exception& failure) {
    // A damaged index answers an element past its table.
    std::fprintf(stderr, "The citations at the position cannot be read: %s\n", failure.what());
    query.clear();
  }
  // The position is cast to unsigned below, so a negative one must not get there. A position
  // outside the text is caught as out_of_range and leaves the query empty.
  if (query.empty() && position >= 0) {
    try {
      query = ureapputil::GetWordAt(document, static_cast<uint32_t>(position));
    } catch (const sgutil::CException& failure) {
      Report("The word at the position cannot be read", failure);
    } catch (const std::out_of_range&) {
      query.clear();
    }
  }
  if (query.empty()) {
    // Nothing to search there: the old results go, and the groups say so.
    m_currentQuery.clear();
    ClearResults();
    m_searchFound = false;
    SetSearchFoundHits(false);
    // Passing false and empty texts throughout selects the empty word search group, sounds the
    // signal and moves the focus to the search field, the same as for a query without results.
    UpdateResultGroups(false, {}, 0, false, {}, 0, false, {}, 0, false, {}, 0, groupChoice);
    return false;
  }
  const platform::CWaitCursor wait;
  m_currentQuery = query;
  ClearResults();
  ResetCancel();
  const bool searchFound = RunWordSearch(query, {});
  const bool citationsFound = FindBibleCitationsInQuery(query, m_citationText, m_citations);
  const bool referencesFound =
      indexed != nullptr && PerformLookupReferencesWithDocIndex(*indexed, position, position);
  const bool topicsFound = LookupTopics(query);
  // A reference alone shows its group but is no result of the query.
  return FinishDocumentSearch(searchFound, citationsFound, referencesFound, topicsFound,
                              groupChoice, false);
}

// Both document searches end here, with the results in the members and the current query already
// set by the caller. A cancelled run loses its citations, references and topics, and with all
// flags false the groups show zeros.
bool CResearchAreaView::FinishDocumentSearch(bool searchFound, bool citationsFound,
                                             bool referencesFound, bool topicsFound,
                                             int32_t groupChoice, bool countReferences) {
  if (IsCancelled()) {
    m_citationText.clear();
    m_citations.GetCitations().clear();
    m_referenceText.clear();
    m_references.clear();
    m_topicText.clear();
    m_topics.clear();
    searchFound = citationsFound = referencesFound = topicsFound = false;
  }
  int32_t searchCount = 0;
  if (searchFound) {
    if (m_searchTypeInUse == 1 && m_mostOccurrenceSearch != nullptr) {
      searchCount = m_mostOccurrenceSearch->GetTotalHitCount();
    } else if (m_occurrenceSupplier.Get() != nullptr) {
      searchCount = m_occurrenceSupplier->GetTotalOccurrenceCount();
    }
  }
  int32_t referenceCount = 0;
  if (referencesFound) {
    try {
      if (const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
          library != nullptr) {
        referenceCount = static_cast<int32_t>(
            std::min<uint32_t>(m_references.CountReferences(*library), INT32_MAX));
      }
    } catch (const sgutil::CException& failure) {
      Report("The references cannot be counted", failure);
    }
  }
  SetSearchFoundHits(searchFound);
  UpdateResultGroups(searchFound, m_currentQuery, searchCount, citationsFound, m_citationText,
                     static_cast<int32_t>(m_citations.GetCitations().size()), referencesFound,
                     m_referenceText, referenceCount, topicsFound, m_topicText, CountHits(m_topics),
                     groupChoice);
  // If only references were found, a search of a selection answers true, but a search at a
  // position answers false, and its query then goes into the bar instead of the history.
  return searchFound || citationsFound || topicsFound || (countReferences && referencesFound);
}

fenk::CFENKString CResearchAreaView::FormatCitations(
    const std::vector<fenk::CBibleCitation>& citations, uint16_t language) {
  fenk::CFENKString text;
  // The result is empty for no citations and also if there is no formatter for the language.
  // Callers take an empty text as "nothing to show".
  if (citations.empty()) return text;
  const auto formatter = fenk::CreateELQBibleCitationFormatter(language, 2, false, false);
  if (formatter.Get() != nullptr) formatter->FormatCitations(text, citations);
  return text;
}

fenk::CFENKString CResearchAreaView::CitationsAt(ure::IDocumentIndex& index, int32_t position,
                                                 uint16_t language) {
  // The index is asked whether it has citations at all before it is asked for groups or places.
  if (!index.HasBibleCitations() || index.GetBibleCitationGroupCount() == 0) return {};
  std::vector<ure::CDocumentIndexBibleCitation> found;
  index.GetBibleCitationsAt(position, found);
  // The index's own entries are copied down to plain citations, because the formatter needs no
  // more than those.
  return FormatCitations(std::vector<fenk::CBibleCitation>(found.begin(), found.end()), language);
}

// Finds the verse that encloses the position in a Bible's text and writes it as a citation. Book,
// chapter and verse must all be certain; if one is missing the result is empty and the caller goes
// on to the word.
fenk::CFENKString CResearchAreaView::VerseAt(ure::IDocumentIndex& index, int32_t position,
                                             uint16_t language) {
  if (!index.HasChapters() || !index.HasVerses() || index.GetChapterCount() == 0) return {};
  const int32_t book = BibleBookOf(index);
  if (book <= 0) return {};
  bool exact = false;
  ure::IDocumentIndex::CChapterInfo chapter;
  if (!index.FindChapter(position, false, exact, chapter) || !exact) return {};
  ure::IDocumentIndex::CVerseInfo verse;
  if (!index.FindVerse(position, false, exact, verse) || !exact) return {};
  // A found verse need not reach as far as the position. With a start of 200 and a length of 50,
  // position 249 belongs to the verse and 250 does not. The sum is made in 64 bits so that it
  // cannot overflow.
  const int64_t verseStart = verse.GetTextStart();
  if (position < verseStart || position >= verseStart + verse.GetTextLength()) return {};
  // A citation holds chapter and verse in one byte each. Without this test a verse number of 300
  // would silently become 44.
  if (chapter.GetNumber() < 0 || chapter.GetNumber() > 255 || verse.GetNumber() < 0 ||
      verse.GetNumber() > 255) {
    return {};
  }
  return FormatCitations(
      {fenk::CBibleCitation(static_cast<uint8_t>(book), static_cast<uint8_t>(chapter.GetNumber()),
                            static_cast<uint8_t>(verse.GetNumber()))},
      language);
}

// Finds which book of a Bible the indexed document is, counted from 1. The answer 0 means "no
// Bible book" and covers a missing library, a document without a place and a publication that is
// not a Bible.
int32_t CResearchAreaView::BibleBookOf(ure::IDocumentIndex& index) {
  if (m_researchObjects.Get() == nullptr) return 0;
  const ure::CDocumentTextReference place = index.MakeTextReference(0, 0);
  if (place.GetPublication() < 0 || place.GetDocument() < 0) return 0;
  // A collection number of 0 in the reference stands for none given; the view's own library is
  // used then.
  const uint32_t collection =
      place.GetCollection() != 0 ? place.GetCollection() : m_researchObjects->GetLibraryId();
  const auto provider = m_researchObjects->GetCollectionObjectsProvider(collection);
  // The publication number comes from the index, so it is checked against the provider's entries
  // before a publication is fetched with it.
  if (provider.Get() == nullptr ||
      static_cast<uint32_t>(place.GetPublication()) >= provider->GetEntryCount()) {
    return 0;
  }
  sgutil::TMngPointer<ure::IPublication> publication;
  provider->GetPublication(publication, static_cast<uint32_t>(place.GetPublication()));
  auto* bible = dynamic_cast<ure::IBiblePublication*>(publication.Get());
  if (bible == nullptr) return 0;
  // There is no way here from a document to its book, so the books are tried one by one until one
  // opens with this document. The limit of 255 fits the single byte that a citation has for the
  // book.
  for (uint32_t book = 1; book < 256; ++book) {
    uint32_t document = 0;
    if (bible->FindBookDocument(book, document) &&
        document == static_cast<uint32_t>(place.GetDocument())) {
      return static_cast<int32_t>(book);
    }
  }
  return 0;
}

// Takes the citations of a range from the document index instead of from text. Text and collection
// are written only after at least one usable citation is known, and the citations are appended, so
// the collection has to be empty before.
bool CResearchAreaView::PerformExtractBibleCitationsWithDocIndex(
    ure::IDocumentIndex& index, int32_t start, int32_t end, fenk::CFENKString& citationText,
    fenk::CBibleCitationCollection& citations) {
  if (m_researchObjects.Get() == nullptr) return false;
  try {
    const sgutil::TMngPointer<ure::IBiblePublication> bible =
        m_researchObjects->GetPreferredBible();
    if (bible.Get() == nullptr || !index.HasBibleCitations() ||
        index.GetBibleCitationGroupCount() == 0) {
      return false;
    }
    std::vector<ure::CDocumentIndexBibleCitation> found;
    // A range without length would hold nothing, so a single position is asked with its own call.
    if (start == end) {
      index.GetBibleCitationsAt(start, found);
    } else {
      index.GetBibleCitations(start, end, found);
    }
    // Citations of books the preferred Bible lacks lead nowhere.
    std::vector<fenk::CBibleCitation> valid;
    for (const ure::CDocumentIndexBibleCitation& citation : found) {
      uint32_t document = 0;
      if (bible->FindBookDocument(citation.GetBook(), document)) valid.push_back(citation);
    }
    if (valid.empty()) return false;
    // The text is made from the citations that passed the check, so the description in the group
    // and its count speak of the same ones.
    citationText = FormatCitations(valid, LibraryLanguage());
    citations.GetCitations().insert(citations.GetCitations().end(), valid.begin(), valid.end());
    return true;
  } catch (const sgutil::CException& failure) {
    Report("The citations of the selection cannot be read", failure);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "The citations of the selection cannot be read: %s\n", failure.what());
  }
  return false;
}

// Fills the same members as LookupReferences, but from the citations the index holds in the range.
// Both are emptied first, so the early returns below leave no old references behind.
bool CResearchAreaView::PerformLookupReferencesWithDocIndex(ure::IDocumentIndex& index,
                                                            int32_t start, int32_t end) {
  m_references.clear();
  m_referenceText.clear();
  if (m_researchObjects.Get() == nullptr) return false;
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
    if (library.Get() == nullptr || library->GetLibrarian() == nullptr) return false;
    ure::ILibrarian& librarian = *library->GetLibrarian();
    if (!index.HasPublicationCitations() || index.GetPublicationCitationBlockCount() == 0)
      return false;
    std::vector<ure::CDocumentIndexPublicationCitationInfo> reachable;
    std::vector<ure::CDocumentIndexPublicationCitationInfo> unreachable;
    // The targets come back in two lists. The second, of those that cannot be reached, is not used
    // any further: only what can be opened becomes a reference.
    ureappframework::CollectPublicationCitationTargets(librarian, index, start, end, reachable,
                                                       unreachable);
    const uint16_t language = library->GetLanguage();
    const char16_t separator =
        ureapputil::CResearchQueryParseUtility::GetListSeparatorCode(language);
    ureapputil::CPublicationCitationFormatter formatter(
        {ureapputil::CDocumentDescriptionFormat::kPublicationTitle,
         ureapputil::CDocumentDescriptionFormat::kDate,
         ureapputil::CDocumentDescriptionFormat::kFirstIssueNumber,
         ureapputil::CDocumentDescriptionFormat::kSecondIssueNumber,
         ureapputil::CDocumentDescriptionFormat::kPages},
        ureapputil::CDocumentDescriptionFormat(0, 1, 0, 1, 0, 0));
    const sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> provider =
        m_researchObjects->GetCollectionObjectsProvider(m_researchObjects->GetLibraryId());
    for (const ure::CDocumentIndexPublicationCitationInfo& citation : reachable) {
      std::u16string formatted;
      librarian.FormatCitation(formatted, citation, formatter, false, provider.Get());
      // A citation that cannot be written is left out of both the list and the text, so the two
      // keep describing the same references.
      if (formatted.empty()) continue;
      ureapputil::CPublicationCitationItem item;
      item.text = fenk::CFENKString(formatted);
      item.citations.push_back(citation);
      m_references.push_back(std::move(item));
      // The separator goes in before each entry but the first: with a semicolon as the language's
      // separator, two entries A and B read "A; B".
      if (!m_referenceText.empty()) {
        m_referenceText.push_back(separator);
        m_referenceText.push_back(fenk::kRegularSpaceCode);
      }
      m_referenceText += fenk::CFENKString(formatted);
    }
    // Entries alone are not enough: at least one must count as a reference in this library.
    // Otherwise the list and the text are dropped again below.
    if (!m_references.empty() && m_references.CountReferences(*library) > 0) return true;
  } catch (const sgutil::CException& failure) {
    Report("The references of the selection cannot be looked up", failure);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "The references of the selection cannot be looked up: %s\n",
                 failure.what());
  }
  m_references.clear();
  m_referenceText.clear();
  return false;
}

// Topics come from two sources: the words of the text, and the verses cited in the range. Either
// can be missing. The first fills the members directly, the second is gathered separately and
// added at the end.
bool CResearchAreaView::PerformLookupTopics(const fenk::CFENKString& text,
                                            ure::IDocumentIndex* index, int32_t start,
                                            int32_t end) {
  m_topics.clear();
  m_topicText.clear();
  if (m_researchObjects.Get() == nullptr) return false;
  // Footnote and margin marks are no part of what the text says.
  fenk::CFENKString cleaned = text;
  std::erase_if(cleaned,
                [](char16_t code) { return code == kMarginMark || code == kFootnoteMark; });
  bool found = false;
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
    if (library.Get() == nullptr) return false;
    if (!cleaned.empty()) {
      found = ureapputil::CResearchQueryParseUtility::LookupTopicsInText(
          *library, *m_researchObjects, cleaned, m_topics, m_topicText);
      // Topics without a single hit are removed so that the count in the group matches what can be
      // opened. If none is left, the text that described them goes as well.
      std::erase_if(m_topics,
                    [](const ureapputil::CLookupItem& item) { return item.hits.empty(); });
      if (m_topics.empty()) {
        m_topicText.clear();
        found = false;
      }
    }
    // The topics of the verses the range cites: the places where the
    // Bibles among the reference works hold them, one entry per citation.
    const sgutil::TMngPointer<ure::IReferenceWorkCollection> works =
        m_researchObjects->GetReferenceWorkCollection();
    // All of this is checked before the verse index is fetched, so a selection without citations
    // does not cause that index to be built.
    if (index != nullptr && works.Get() != nullptr && index->HasBibleCitations() &&
        index->GetBibleCitationGroupCount() > 0) {
      std::vector<ure::CDocumentIndexBibleCitation> cited;
      if (start == end) {
        index->GetBibleCitationsAt(start, cited);
      } else {
        index->GetBibleCitations(start, end, cited);
      }
      const sgutil::TMngPointer<ureapputil::CVerseCitationIndex> verses =
          ureapputil::GetCachedVerseCitationIndex(library);
      const fenkapputil::CBibleVerseTable& table = fenkapputil::CBibleVerseTable::GetInstance();
      const uint16_t language = library->GetLanguage();
      const char16_t separator =
          ureapputil::CResearchQueryParseUtility::GetListSeparatorCode(language);
      // Added only once every citation has been asked, so that a failure
      // on the way leaves the text's own topics as they were.
      ureapputil::CLookupItemList citationEntries;
      fenk::CFENKString citationTopics;
      for (const ure::CDocumentIndexBibleCitation& citation : cited) {
        // A cancel stops the gathering here. What was collected so far is still added below, but
        // FinishDocumentSearch sees the same cancel and discards it.
        if (IsCancelled() || verses.Get() == nullptr) break;
        uint32_t first = 0;
        uint32_t last = 0;
        try {
          table.GetVerseRange(citation, first, last);
        } catch (const fenkapputil::CBibleVerseTableArgumentException&) {
          // A damaged index may cite a chapter or verse no Bible has.
          continue;
        }
        std::vector<ureapputil::SVersePlace> places;
        // All reference works are asked about the same verse range, and their places gather in one
        // list. One citation therefore gives one entry, however many works hold its verses.
        for (uint32_t entry = 0; entry < works->GetEntryCount(); ++entry) {
          verses->CollectEntryVerseDocuments(*works, entry, citation.GetBook(), first, last,
                                             places);
        }
        if (places.empty()) continue;
        const fenk::CFENKString formatted = FormatCitations({citation}, language);
        // Entry and text are added together further down or not at all, which is why an entry that
        // cannot be written is skipped here.
        if (formatted.empty()) continue;
        ureapputil::CLookupItem item;
        item.displayText = formatted;
        item.keyText = formatted;
        for (const ureapputil::SVersePlace& place : places)
          item.AddHit(ureapputil::CLookupHit::VersePlace(place));
        citationEntries.push_back(std::move(item));
        if (!citationTopics.empty()) {
          citationTopics.push_back(separator);
          citationTopics.push_back(fenk::kRegularSpaceCode);
        }
        citationTopics += formatted;
      }
      if (!citationTopics.empty()) {
        m_topics.insert(m_topics.end(), citationEntries.begin(), citationEntries.end());
        // The separator is needed only if the text's own topics came first. With none, the text
        // starts directly with the first citation.
        if (!m_topicText.empty()) {
          m_topicText.push_back(separator);
          m_topicText.push_back(fenk::kRegularSpaceCode);
        }
        m_topicText += citationTopics;
        found = true;
      }
    }
  } catch (const sgutil::CException& failure) {
    Report("The topics of the selection cannot be looked up", failure);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "The topics of the selection cannot be looked up: %s\n", failure.what());
  }
  // An exception during the citation part still arrives here with the text's own topics and
  // "found" intact, and they are returned. If the text lookup itself failed, "found" is false and
  // its remains are cleared.
  if (!found || m_topics.empty()) {
    m_topics.clear();
    m_topicText.clear();
    return false;
  }
  return true;
}

// The result says whether the notification was meant for this view, not whether a search found
// something.
bool CResearchAreaView::HandleSearchBarNotify(const sgctls::controls::NmHdr& header) {
  switch (header.code) {
    case CSearchBarCtrl::kSearchCode:
    case CSearchBarCtrl::kWordListCode: {
      // Copied: the record lives on the bar's stack only during the send.
      const fenk::CFENKString query =
          reinterpret_cast<const CSearchBarCtrl::SQueryNotification&>(header).query;
      // The marker is checked first, since it only stands for the selection in the active editor;
      // searched as a query, its own words would be looked up.
      if (IsSelectionSearchQuery(query)) {
        SearchSelectionOfActiveEditor();
      } else if (!query.empty() &&
                 RunSearch(query, header.code == CSearchBarCtrl::kSearchCode ? 1 : 0)) {
        // A normal search uses choice 1, which lets a query that is a citation open its own group.
        // A search from the word list uses 0, so the word hits come first.
        AcceptSearch(query);
      }
      return true;
    }
    // These are acknowledged as handled although nothing has to be done for them here.
    case CSearchBarCtrl::kEditSelectionCode:
    case CSearchBarCtrl::kFocusCode:
    case CSearchBarCtrl::kEditChangeCode:
      return true;
    default:
      return false;
  }
}

void CResearchAreaView::RepeatSearch() {
  const fenk::CFENKString text = m_searchBar.GetQuery();
  // The choice depends on whether this is a real repetition. New text, or text that found nothing
  // before, is searched like a fresh query with choice 1. The same text after a successful word
  // search uses 0, so the word hits are preferred over the citation groups.
  int32_t choice = 1;
  if (text != m_currentQuery) {
    m_searchBar.SetQuery(text);
  } else if (m_searchFound) {
    choice = 0;
    m_searchBar.SetQuery(text);
  }
  if (IsSelectionSearchQuery(text)) {
    SearchSelectionOfActiveEditor();
  } else if (RunSearch(text, choice)) {
    AcceptSearch(text);
  }
}

void CResearchAreaView::SearchText(const fenk::CFENKString& query) {
  if (RunSearch(query, 1)) {
    AcceptSearch(query);
  } else {
    // If nothing is found the bar is emptied, so it does not show a query from outside that has no
    // results.
    m_searchBar.SetQuery({});
  }
}

bool CResearchAreaView::HasSearchHistory() { return m_searchBar.HasHistory(); }

void CResearchAreaView::ClearSearchHistory() {
  // Without a current query RefreshWordSearch returns at once, so choosing a category cannot bring
  // the cleared search back.
  m_currentQuery.clear();
  ClearResults();
  m_searchBar.ClearHistory();
  IResultGroups& groups = GetResultGroups();
  // As before the first search: only "all publications" shows, the other
  // groups disabled without counts.
  std::vector<SResultGroup> entries = groups.GetGroups();
  for (SResultGroup& entry : entries) {
    entry.state = entry.key == kAllPublications ? CPublicationGroupsCtrl::kNormal
                                                : CPublicationGroupsCtrl::kDisabled;
    entry.count = entry.key == kAllPublications ? 1 : 0;
    entry.description.clear();
  }
  groups.SetGroups(entries);
  // The group is selected after its state is set to normal, and its pane is then shown explicitly,
  // as the selection in SelectResultGroupAfterSearch does for this key.
  groups.SelectGroupByKey(kAllPublications);
  ShowResultGroup(kAllPublications);
  m_searchBar.FocusSearchField();
}

void CResearchAreaView::OpenWordList() { m_searchBar.SearchWithWordList(m_searchBar.GetQuery()); }

// Lets the user choose words for a part of the query and searches the result. The answer tells
// whether words were chosen, so it is true even if the search with them finds nothing.
bool CResearchAreaView::RunSearchFromWordList(const fenk::CFENKString& query, int32_t partStart,
                                              int32_t partEnd) {
  const int32_t length = static_cast<int32_t>(query.size());
  // An empty query has no part to replace: the chosen words become the
  // query. Otherwise a start past the end moves to the last code and an
  // end past it is cut.
  int32_t start = 0;
  int32_t end = 0;
  if (length > 0) {
    // With 10 codes, a part from 12 to 15 becomes 9 to 10, and one from 3 to 20 becomes 3 to 10.
    // The start stays below the length, so the limits for the end are in order.
    start = partStart >= length ? length - 1 : std::max(0, partStart);
    end = std::clamp(partEnd, start, length);
  }
  fenk::CFENKString chosen;
  // If no words were chosen, the method leaves before the bar and the results are touched.
  if (!m_searchBar.RunWordList(fenk::CFENKString(query.substr(start, end - start)), chosen))
    return false;
  // The parts before and after the range are kept as typed. In "abcdef" with the range 2 to 4 and
  // the choice "XY", the new query is "abXYef".
  fenk::CFENKString replaced(query.substr(0, start));
  replaced += chosen;
  replaced += query.substr(end);
  m_searchBar.SetQuery(replaced);
  if (RunSearch(replaced, 0)) AcceptSearch(replaced);
  return true;
}
