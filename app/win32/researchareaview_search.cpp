// The research area view's search run: what happens between a query from
// the search bar (or a command) and the result groups with their counts.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

#include "app/applicationpreferencesfacade.h"
#include "app/mostoccurrencesearchsupplier.h"
#include "app/win32/researchareaview.h"
#include "fenkapputil/bibleindexsearch.h"
#include "fenkapputil/bibleversetable.h"
#include "fenkappframework/fenklocale.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/ilanguage.h"
#include "fenkboimp/ilanguagesinfo.h"
#include "platform/beep.h"
#include "platform/locations.h"
#include "platform/screen.h"
#include "platform/utf.h"
#include "platform/waitcursor.h"
#include "platform/window.h"
#include "app/publicationgroupsctrl.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/search/iquerycondition.h"
#include "ureappshare/searchcancelledcallback.h"
#include "ureapputil/query/researchqueryparseutility.h"
#include "ureapputil/views/libraryviewoccurrencesupplier.h"
#include "uresearch/booleanstrategy.h"

namespace {

// The texts of the marker the search bar shows while a document's
// selection is searched.
constexpr uint16_t kMarkerSearchId = 32147;
constexpr uint16_t kMarkerColonId = 32148;
constexpr uint16_t kMarkerQuotesId = 32149;
// At most so many verses come from the Bible text index.
constexpr int kBibleIndexVerses = 25;
// The values are group keys, compared with SResultGroup::key, and focusBrowser also uses them as
// the index into kGroupBrowser. The fifth key, 4, is kAllPublications in the header. A new group
// needs its key and its browser entry added together.
constexpr int32_t kSearchResults = 0;
constexpr int32_t kBibleCitations = 1;
constexpr int32_t kReferences = 2;
constexpr int32_t kTopics = 3;
// Browser of each group, by key.
constexpr int32_t kGroupBrowser[5] = {0, 1, 2, 3, 4};

// The fallback is used when the resource has no string of this id, so the caller gets a text to
// build with either way.
std::u16string LoadText(uint16_t id, const char16_t* fallback) {
  return sgutil::LoadApplicationString(id).value_or(std::u16string(fallback));
}

// The message goes to the error stream as UTF-8 and the caller carries on. The steps of a search
// report their failures here and count as "nothing found", so one that fails does not stop the
// others.
void Report(const char* what, const sgutil::CException& failure) {
  std::fprintf(stderr, "%s: %s\n", what, platform::ToUtf8(failure.GetMessage()).c_str());
}

// Keeps the low 16 bits of the locale's language, so 0x10407 becomes 0x0407. Without a locale
// instance the caller's fallback is the answer.
uint16_t InterfaceLanguage(uint16_t fallback) {
  const auto locale = fenkappframework::CFENKLocale::GetInstance();
  return locale.Get() != nullptr ? static_cast<uint16_t>(locale->GetLanguage() & 0xFFFF) : fallback;
}

bool IsFenkBlank(char16_t code) { return code == 0xFB61 || code == 0x0020 || code == 0xFB68; }

// Cuts the end first and then moves the start no further than that end, so a query of blanks alone
// gives an empty string instead of a negative length. With one blank on each side of two codes,
// the size is 4, end becomes 3, start becomes 1, and two codes are copied from position 1.
fenk::CFENKString TrimmedQuery(const fenk::CFENKString& query) {
  size_t end = query.size();
  while (end > 0 && IsFenkBlank(query[end - 1])) --end;
  size_t start = 0;
  while (start < end && IsFenkBlank(query[start])) ++start;
  return fenk::CFENKString(query.substr(start, end - start));
}

}  // namespace

// Copies the control's groups into plain entries. Changes to the copy reach the control only when
// they are handed back through SetGroups.
std::vector<SResultGroup> CGroupsCtrlResultGroups::GetGroups() {
  std::vector<SResultGroup> groups;
  for (const CPublicationGroupsCtrl::SGroup& group : m_control.GetGroups()) {
    groups.push_back(SResultGroup{group.key, group.state, group.count, group.description});
  }
  return groups;
}

// Starts from the groups the control has now and overwrites state, count and description where a
// key matches. The control's order and its other fields are therefore kept. A group without an
// entry stays as it was, an entry with an unknown key is ignored, and of two entries with the same
// key the first wins.
void CGroupsCtrlResultGroups::SetGroups(const std::vector<SResultGroup>& groups) {
  std::vector<CPublicationGroupsCtrl::SGroup> shown = m_control.GetGroups();
  for (CPublicationGroupsCtrl::SGroup& group : shown) {
    const auto given = std::find_if(groups.begin(), groups.end(),
                                    [&](const SResultGroup& entry) { return entry.key == group.key; });
    if (given == groups.end()) continue;
    group.state = given->state;
    group.count = given->count;
    group.description = given->description;
  }
  m_control.SetGroups(shown);
}

bool CGroupsCtrlResultGroups::SelectGroupByKey(int32_t key) { return m_control.SelectGroupByKey(key); }

// A negative key from the control means that no group is selected, which is taken as the group of
// all publications, so callers get a usable key.
int32_t CGroupsCtrlResultGroups::GetSelectedKey() {
  const int32_t key = m_control.GetSelectedGroupKey();
  return key < 0 ? CPublicationGroupsCtrl::kAllPublications : key;
}

// --- what the view asks of its neighbours -------------------------------------

IResultGroups& CResearchAreaView::GetResultGroups() {
  // Made on first use and then kept. It writes straight through to m_groups and holds no group
  // data of its own.
  if (m_resultGroups == nullptr) m_resultGroups = std::make_unique<CGroupsCtrlResultGroups>(m_groups);
  return *m_resultGroups;
}

namespace {

// The ranked search of the research area: the most-occurrence supplier,
// which the most-occurrence list reads its rows from.
class CSupplierMostOccurrenceSearch : public IMostOccurrenceSearch {
 public:
  void Reset() override { m_supplier.Reset(); }
  bool Search(ure::ISearchStrategy* strategy, int32_t scope, const sgutil::TMngPointer<ure::ILibrary>& library,
              const sgutil::TMngPointer<ure::IQueryCondition>& query, ureapputil::IMostOccurrenceView* list,
              ure::ISearchCancelledCallback* cancel, const sgutil::TMngPointer<ure::IDataFilter>& filter) override {
    return m_supplier.Search(strategy, scope, library, query, list, cancel, filter);
  }
  int32_t GetTotalHitCount() override { return m_supplier.GetTotalHitCount(); }

 private:
  CMostOccurrenceSearchSupplier m_supplier;
};

}  // namespace

std::unique_ptr<IMostOccurrenceSearch> CResearchAreaView::MakeMostOccurrenceSearch() {
  return std::make_unique<CSupplierMostOccurrenceSearch>();
}

void CResearchAreaView::SoundNothingFound() { platform::Beep(); }

// Builds the path of a folder beside the program, named BIBLEINDEX_ and the language symbol in
// capitals: the symbol "ab" gives BIBLEINDEX_AB. The answer is empty when the program's path
// cannot be had. Whether the folder exists is not checked here; FindBibleCitationsInQuery does
// that.
std::u16string CResearchAreaView::GetBibleIndexFolder(const std::u16string& languageSymbol) {
  std::u16string program;
  if (platform::ProgramPath(program) != 0 || program.empty()) return {};
  const std::filesystem::path folder = std::filesystem::path(program).parent_path();
  std::u16string name = u"BIBLEINDEX_";
  for (const char16_t c : languageSymbol) {
    // Codes from 0x80 up pass unchanged, because std::toupper is defined just for values that fit
    // an unsigned char (and EOF).
    name += c < 0x80 ? static_cast<char16_t>(std::toupper(static_cast<unsigned char>(c))) : c;
  }
  return (folder / std::filesystem::path(name)).u16string();
}

int32_t CResearchAreaView::GetSpaceCharacterPreference() {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  return facade != nullptr ? facade->GetSpaceCharacter() : 0;
}

int32_t CResearchAreaView::GetSearchTypePreference() {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  return facade != nullptr ? facade->GetSearchType() : 0;
}

// False until a search has made the callback, so it can be asked at any time.
bool CResearchAreaView::IsCancelled() { return m_cancel != nullptr && m_cancel->IsCancelled(); }

// --- the run ----------------------------------------------------------------------

bool CResearchAreaView::RunSearch(const fenk::CFENKString& query, int32_t groupChoice) {
  if (query.empty()) return false;
  const platform::CWaitCursor wait;
  // Set before the run whatever its outcome, since RepeatSearch compares the bar's text with it to
  // tell a new query from a repeated one.
  m_currentQuery = query;
  ClearResults();
  if (m_cancel == nullptr) m_cancel = std::make_unique<ureappshare::CSearchCancelledCallback>();
  // The callback is kept between runs, so it is reset before the lookups; a cancellation of the
  // previous run must not end this one.
  m_cancel->Reset();
  bool searchFound = RunWordSearch(query, {});
  // Each lookup runs whatever the others found, because every group shows its own count. They are
  // separate statements for that reason: joining them with || would skip the later ones after the
  // first success.
  bool citationsFound = FindBibleCitationsInQuery(query, m_citationText, m_citations);
  bool referencesFound = LookupReferences(query);
  bool topicsFound = LookupTopics(query);
  // A cancelled run may have left some lookups filled and others not, so everything is dropped.
  // With all four flags false the groups then show zero counts, as after a query without hits.
  if (IsCancelled()) {
    ClearResults();
    searchFound = citationsFound = referencesFound = topicsFound = false;
  }
  int32_t searchCount = 0;
  if (searchFound) {
    // The count comes from the search whose form is in use: 1 is the ranked search, otherwise the
    // occurrence supplier counts. RunWordSearch has set m_searchTypeInUse for this run.
    if (m_searchTypeInUse == 1 && m_mostOccurrenceSearch != nullptr) {
      searchCount = m_mostOccurrenceSearch->GetTotalHitCount();
    } else if (m_occurrenceSupplier.Get() != nullptr) {
      searchCount = m_occurrenceSupplier->GetTotalOccurrenceCount();
    }
  }
  int32_t referenceCount = 0;
  if (referencesFound) {
    try {
      // The unsigned count is capped before the cast, as a larger one would turn negative:
      // 3000000000 is shown as 2147483647. The research objects can be used without a test here,
      // because LookupReferences answers true only when they are set.
      referenceCount = static_cast<int32_t>(
          std::min<uint32_t>(m_references.CountReferences(*m_researchObjects->GetLibrary()), INT32_MAX));
    } catch (const sgutil::CException& failure) {
      // The references group stays found with a count of 0; failing to count does not take the
      // group away.
      Report("The references cannot be counted", failure);
    }
  }
  // The result panes follow the word search's outcome once the groups
  // choose one to show.
  SetSearchFoundHits(searchFound);
  UpdateResultGroups(searchFound, query, searchCount, citationsFound, m_citationText,
                     static_cast<int32_t>(m_citations.GetCitations().size()), referencesFound, m_referenceText,
                     referenceCount, topicsFound, m_topicText, CountHits(m_topics), groupChoice);
  return searchFound || citationsFound || referencesFound || topicsFound;
}

// Capped at INT32_MAX before the cast, as for the references, so that a very large count does not
// become negative.
int32_t CResearchAreaView::CountHits(const ureapputil::CLookupItemList& items) const {
  return static_cast<int32_t>(std::min<uint32_t>(items.CountHits(), INT32_MAX));
}

// Parses the query into m_parsedQuery, runs the counted search and then the ranked one, and
// chooses the tab for the hits. The range of a parse error stays in m_parseErrorStart and
// m_parseErrorEnd, with -1 for none. Without research objects, a library or its librarian the
// answer is false.
bool CResearchAreaView::RunWordSearch(const fenk::CFENKString& query, const fenk::CFENKString& filter) {
  m_parseErrorStart = -1;
  m_parseErrorEnd = -1;
  m_searchTypeInUse = 0;
  // Dropped before the early returns, so that a run that stops there does not leave the previous
  // query's condition behind.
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
  if (m_strategy.Get() == nullptr) m_strategy.Reset(new ure::CBooleanStrategy());
  const int32_t space = GetSpaceCharacterPreference();
  // Set on every run, because the strategy object is kept while the preference can change in
  // between. It has to happen before the parser is asked for, which is given this strategy.
  // Preference 1 gives operator 1, 2 gives 6, and any other value gives 0.
  m_strategy->SetDefaultOperator(space == 1 ? 1 : space == 2 ? 6 : 0);
  bool found = false;
  try {
    ure::IConditionClauseParser& parser = library->GetLibrarian()->GetConditionClauseParser(*m_strategy);
    found = ureapputil::CResearchQueryParseUtility::ParseQuery(query, parser, *m_cancel, m_parsedQuery,
                                                              m_parseErrorStart, m_parseErrorEnd);
  } catch (const sgutil::CException& failure) {
    Report("The query cannot be parsed", failure);
    found = false;
  }
  // Up to here found says that the query was parsed. When the run was cancelled during parsing,
  // this block is skipped and found stays true; RunSearch asks IsCancelled itself and then clears
  // the results.
  if (found && !IsCancelled()) {
    m_parseErrorStart = -1;
    m_parseErrorEnd = -1;
    // The preference is read once per run and kept, so the tab chosen below and the count taken in
    // RunSearch agree on the form. Any value other than 1 counts as 0.
    m_searchTypeInUse = GetSearchTypePreference() == 1 ? 1 : 0;
    // Cursor 0 belongs to the occurrence list and cursor 1 to the most-occurrence list; -1 means
    // no current row.
    m_resultCursors[0] = -1;
    m_resultCursors[1] = -1;
    // The supplier is made once a library view exists and is reused by later searches. If making
    // it fails, the pointer stays empty and the next search tries again.
    if (m_occurrenceSupplier.Get() == nullptr && m_libraryView.Get() != nullptr) {
      try {
        sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> provider =
            m_researchObjects->GetCollectionObjectsProvider(m_researchObjects->GetLibraryId());
        m_occurrenceSupplier.Reset(new ureapputil::CLibraryViewOccurrenceSupplier(library, m_libraryView, provider));
      } catch (const sgutil::CException& failure) {
        Report("The library's view cannot count hits", failure);
      }
    }
    // From here on found means that there are hits, no longer that the query was parsed.
    found = false;
    if (m_occurrenceSupplier.Get() != nullptr) {
      try {
        // No cancel callback is handed over here, so a cancellation is looked at when the search
        // has returned.
        found = m_occurrenceSupplier->RunSearch(m_strategy, m_searchScope, m_parsedQuery,
                                                sgutil::TMngPointer<ure::ISearchCancelledCallback>());
      } catch (const sgutil::CException& failure) {
        Report("The search failed", failure);
        found = false;
      }
      if (found && !IsCancelled()) {
        m_searchList.SetOccurrenceSupplier(m_researchObjects, m_occurrenceSupplier);
        if (m_occurrenceSupplier->GetTotalOccurrenceCount() == 0) found = false;
      }
    }
    // The ranked search stands in for the word search's answer once it is
    // there; until then the counted search answers.
    if (!m_mostOccurrenceSearchMade) {
      m_mostOccurrenceSearch = MakeMostOccurrenceSearch();
      // The flag, not the pointer, tells that the ranked search was asked for. Should the factory
      // give none, it is not asked again, and the counted search's answer stands.
      m_mostOccurrenceSearchMade = true;
    }
    if (m_mostOccurrenceSearch != nullptr) found = RunMostOccurrenceSearch(filter);
    if (found) {
      // The tab of the form the hits show in; choosing it switches the
      // lists.
      if (m_searchTypeInUse == 0 && m_occurrenceSupplier.Get() != nullptr &&
          m_occurrenceSupplier->GetTotalOccurrenceCount() > 0) {
        // The numbers run opposite ways: the occurrence list has cursor 0 but tab 1, and the
        // most-occurrence list has cursor 1 but tab 0. A tab that is already chosen is left alone,
        // so the lists are not switched again.
        m_resultCursors[0] = 0;
        if (m_resultTabs.GetSelectedTab() != 1) m_resultTabs.SelectTab(1);
        // The row is selected only when the list has a window; a search can come before the
        // control is created.
        if (m_searchList.GetHandle() != platform::kNoWindow) m_searchList.SelectRow(0);
      } else {
        // Also reached with form 0 when the counted search has no occurrences, as the hits then
        // come from the ranked search.
        m_resultCursors[1] = 0;
        if (m_resultTabs.GetSelectedTab() != 0) m_resultTabs.SelectTab(0);
      }
    }
    m_lastScope = m_searchScope;
  }
  // An error given as a single position has no width to mark, so the range is stretched back to
  // the start of the query: 7 to 7 becomes 0 to 7.
  if (m_parseErrorStart >= 0 && m_parseErrorStart == m_parseErrorEnd) m_parseErrorStart = 0;
  // The range marks the query in the results document: keep it inside it.
  if (m_parseErrorStart >= 0 || m_parseErrorEnd >= 0) {
    const int32_t length = static_cast<int32_t>(query.size());
    m_parseErrorStart = std::clamp(m_parseErrorStart, 0, length);
    // The end is limited by the start just clamped, which is at most length, so the lower bound
    // cannot exceed the upper one, as std::clamp requires. For a query of 5 codes, 3 to 9 becomes
    // 3 to 5, and -1 to 4 becomes 0 to 4.
    m_parseErrorEnd = std::clamp(m_parseErrorEnd, m_parseErrorStart, length);
  }
  // RepeatSearch reads this to decide whether the same query goes straight to its search results.
  m_searchFound = found;
  return found;
}

// Needs the condition and the strategy RunWordSearch has prepared, and answers false without a
// parsed query. The list is handed to the search and gets its contents once there are hits.
bool CResearchAreaView::RunMostOccurrenceSearch(const fenk::CFENKString& filter) {
  if (m_mostOccurrenceSearch == nullptr || m_researchObjects.Get() == nullptr || m_parsedQuery.Get() == nullptr) {
    return false;
  }
  // Titles matching a filter text come with the most-occurrence tool bar;
  // without one the whole view is searched.
  (void)filter;
  m_mostOccurrenceSearch->Reset();
  bool found = false;
  sgutil::TMngPointer<ure::ILibrary> library;
  try {
    library = m_researchObjects->GetLibrary();
    found = m_mostOccurrenceSearch->Search(m_strategy.Get(), m_searchScope, library, m_parsedQuery,
                                           &m_mostOccurrenceList, m_cancel.get(), m_viewFilter);
  } catch (const sgutil::CException& failure) {
    Report("The most-occurrence search failed", failure);
    found = false;
  }
  // After a failure or a cancellation the list may hold rows of an unfinished search, so it is
  // emptied and its cursor goes back to none.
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

// Looks first for citations written in the query. If there are none, it searches the Bible text
// index for the words and appends the verses found, at most 25. The outputs are not emptied here:
// RunSearch has done so through ClearResults, and another caller has to pass empty ones or the
// verses add up.
bool CResearchAreaView::FindBibleCitationsInQuery(const fenk::CFENKString& query, fenk::CFENKString& citationText,
                                                  fenk::CBibleCitationCollection& citations) {
  if (m_researchObjects.Get() == nullptr) return false;
  try {
    const sgutil::TMngPointer<ure::IBiblePublication> bible = m_researchObjects->GetPreferredBible();
    const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
    if (bible.Get() == nullptr || library.Get() == nullptr) return false;
    const uint16_t language = library->GetLanguage();
    if (m_cancel == nullptr) m_cancel = std::make_unique<ureappshare::CSearchCancelledCallback>();
    if (ureapputil::CResearchQueryParseUtility::ExtractBibleCitations(*bible, query, language, *m_cancel, citations,
                                                                       citationText)) {
      return true;
    }
    // No citation written: the verses that hold the words, from the Bible
    // text index of the library's language.
    const sgutil::TMngPointer<fenk::ILanguage> info =
        fenk::CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguage(language);
    if (info == nullptr) return false;
    const std::u16string folder = GetBibleIndexFolder(info->GetSymbol());
    std::error_code error;
    // A language without an index folder is an ordinary case and ends quietly. The overload with
    // an error code is used so that a path that cannot be examined gives false instead of an
    // exception.
    if (folder.empty() || !std::filesystem::is_directory(std::filesystem::path(folder), error)) return false;
    const fenkapputil::CBibleIndexSearch search(folder);
    std::vector<uint32_t> verses;
    sgapputil::CInvertedFileSearch::NodePointer expression;
    // The query is held in FENK codes while the index is searched with Unicode text, so it is
    // converted by the library's language first.
    const std::u16string text = fenk::FENKToUnicode(query, language, 1);
    if (!search.Search(text, false, kBibleIndexVerses, verses, expression)) return false;
    const fenkapputil::CBibleVerseTable& table = fenkapputil::CBibleVerseTable::GetInstance();
    // Each verse is passed as both ends, so every hit becomes a citation of its own: three verses
    // add three citations, and the group counts 3, even when they follow one another.
    for (const uint32_t verse : verses) citations.GetCitations().push_back(table.GetCitation(verse, verse));
    return !verses.empty();
  } catch (const sgutil::CException& failure) {
    Report("The Bible citations cannot be found", failure);
  } catch (const std::exception& failure) {
    // A damaged or missing index file, or a query its parser refuses.
    std::fprintf(stderr, "The Bible text index cannot be searched: %s\n", failure.what());
  }
  return false;
}

// Fills m_references and m_referenceText, and leaves both empty whenever the answer is false. They
// are cleared at the start for the early returns and again at the end for an extraction that
// failed or found nothing the library holds.
bool CResearchAreaView::LookupReferences(const fenk::CFENKString& query) {
  m_references.clear();
  m_referenceText.clear();
  if (m_researchObjects.Get() == nullptr) return false;
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
    if (library.Get() == nullptr || library->GetLibrarian() == nullptr) return false;
    if (m_cancel == nullptr) m_cancel = std::make_unique<ureappshare::CSearchCancelledCallback>();
    const bool found = ureapputil::CResearchQueryParseUtility::ExtractPublicationCitations(
        query, library->GetLanguage(), *m_cancel, *library->GetLibrarian(), m_references, m_referenceText);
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

// Works like LookupReferences: m_topics and m_topicText are filled when the answer is true and
// empty otherwise.
bool CResearchAreaView::LookupTopics(const fenk::CFENKString& query) {
  m_topics.clear();
  m_topicText.clear();
  if (m_researchObjects.Get() == nullptr) return false;
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
    if (library.Get() == nullptr) return false;
    if (ureapputil::CResearchQueryParseUtility::LookupTopicsInText(*library, *m_researchObjects, query, m_topics,
                                                                   m_topicText)) {
      // Entries left without hits are no topics.
      std::erase_if(m_topics, [](const ureapputil::CLookupItem& item) { return item.hits.empty(); });
      // Tested after the removal. Of three entries with one lacking hits, two remain and the
      // lookup succeeds; if no entry has hits, the text is dropped with them below.
      if (!m_topics.empty()) return true;
    }
  } catch (const sgutil::CException& failure) {
    Report("The topics cannot be looked up", failure);
  }
  m_topics.clear();
  m_topicText.clear();
  return false;
}

// Brings cursors, lists, result documents and the four lookups' data back to the state without
// results. RunSearch calls it before a run and after a cancelled one, ClearSearchHistory when the
// history goes. The counts in the groups and m_currentQuery are not touched, so the callers have
// to set those themselves.
void CResearchAreaView::ClearResults() {
  for (int32_t& cursor : m_resultCursors) cursor = -1;
  m_parseErrorStart = -1;
  m_parseErrorEnd = -1;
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
  // The suppliers are emptied but kept, so the next search can use them again.
  if (m_occurrenceSupplier.Get() != nullptr) m_occurrenceSupplier->Reset();
  if (m_mostOccurrenceSearch != nullptr) m_mostOccurrenceSearch->Reset();
  m_citationText.clear();
  m_citations.GetCitations().clear();
  m_referenceText.clear();
  m_references.clear();
  m_topicText.clear();
  m_topics.clear();
}

void CResearchAreaView::UpdateResultGroups(bool searchFound, const fenk::CFENKString& query, int32_t searchCount,
                                           bool citationsFound, const fenk::CFENKString& citationText,
                                           int32_t citationCount, bool referencesFound,
                                           const fenk::CFENKString& referenceText, int32_t referenceCount,
                                           bool topicsFound, const fenk::CFENKString& topicText, int32_t topicCount,
                                           int32_t groupChoice) {
  // The groups get their counts before one is selected, so the selected group already shows this
  // run's numbers. They describe the search with the query as typed, whereas the selection gets it
  // without blanks at either end, because it tests whether the text reads as a citation.
  SetGroupCounts(searchFound, query, searchCount, citationsFound, citationText, citationCount, referencesFound,
                 referenceText, referenceCount, topicsFound, topicText, topicCount);
  SelectResultGroupAfterSearch(searchFound, TrimmedQuery(query), citationsFound, referencesFound, topicsFound,
                               groupChoice);
}

// Reads the groups, changes the copies and writes them back in one call. Each entry is first set
// to state 1 with no count and no description, so nothing of the previous query survives. With 12
// word hits and no other finds, the search results get 12 and the query, and the rest, all
// publications included, stay at 0.
void CResearchAreaView::SetGroupCounts(bool searchFound, const fenk::CFENKString& query, int32_t searchCount,
                                       bool citationsFound, const fenk::CFENKString& citationText,
                                       int32_t citationCount, bool referencesFound,
                                       const fenk::CFENKString& referenceText, int32_t referenceCount,
                                       bool topicsFound, const fenk::CFENKString& topicText, int32_t topicCount) {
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

// Picks the group to show and the window that gets the focus. With groupChoice 1, a query that
// reads as a Bible citation or a publication citation opens that group. After that the order is
// word hits, Bible citations, references, topics. A citation that also has 12 word hits thus opens
// the citations with choice 1 and the search results with choice 0.
void CResearchAreaView::SelectResultGroupAfterSearch(bool searchFound, const fenk::CFENKString& query,
                                                     bool citationsFound, bool referencesFound, bool topicsFound,
                                                     int32_t groupChoice) {
  IResultGroups& groups = GetResultGroups();
  const auto focusBrowser = [&](int32_t key) {
    // The browser's window may not have been made yet; the focus then stays where it is.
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
      // Without the library the language stays 0 and the test for publication citations is
      // skipped, but a group is still chosen.
      library.Reset();
    }
  }
  if (library.Get() != nullptr) language = library->GetLanguage();
  if (groupChoice == 1) {
    try {
      // That citations were found is not enough: FindBibleCitationsInQuery also answers true for
      // verses that merely contain the words. The text itself is therefore tested before the
      // citations go ahead of the word hits.
      if (citationsFound && ureapputil::CResearchQueryParseUtility::IsBibleCitationText(query, language)) {
        select(kBibleCitations);
        focusBrowser(kBibleCitations);
        return;
      }
      if (referencesFound && library.Get() != nullptr && library->GetLibrarian() != nullptr &&
          ureapputil::CResearchQueryParseUtility::IsPublicationCitationText(query, *library->GetLibrarian(),
                                                                            language)) {
        select(kReferences);
        focusBrowser(kReferences);
        return;
      }
    } catch (const sgutil::CException& failure) {
      // If the query cannot be tested, the ordinary order below decides.
      Report("The query cannot be read as a citation", failure);
    }
  }
  if (searchFound) {
    select(kSearchResults);
    // The group is selected first, since the lists are asked whether they are visible. Which of
    // the two shows follows from the tab RunWordSearch chose; when neither does, the browser of
    // the search results takes the focus.
    if (IsVisible(m_searchList)) {
      platform::SetFocus(m_searchList.GetHandle());
    } else if (IsVisible(m_mostOccurrenceList)) {
      platform::SetFocus(m_mostOccurrenceList.GetHandle());
    } else {
      focusBrowser(kSearchResults);
    }
    return;
  }
  // The first find in this order wins, so topics are opened only if there are neither citations
  // nor references.
  for (const auto& [found, key] : {std::pair{citationsFound, kBibleCitations}, std::pair{referencesFound, kReferences},
                                   std::pair{topicsFound, kTopics}}) {
    if (found) {
      select(key);
      focusBrowser(key);
      return;
    }
  }
  // Nothing was found, or the run was cancelled. The empty search results are shown and the focus
  // goes to the search field, where the query can be changed at once.
  select(kSearchResults);
  SoundNothingFound();
  m_searchBar.FocusSearchField();
}

// --- entries ----------------------------------------------------------------------

fenk::CFENKString CResearchAreaView::SelectionSearchMarker(bool languageQuotes) {
  std::u16string text = LoadText(kMarkerSearchId, u"suchen") + LoadText(kMarkerColonId, u":");
  text += languageQuotes ? std::u16string(u"\u201E\u201C") : LoadText(kMarkerQuotesId, u"\"\"");
  try {
    return fenk::WStringToFENK(text, InterfaceLanguage(0), 1);
  } catch (const sgutil::CException&) {
    return {};
  }
}

// Recognizes the marker when the bar sends it back as a query, so that its words are not searched
// for. Both forms of the quotes are tried. The whole text has to match: with anything added, for
// example between the quotes, it is an ordinary query.
bool CResearchAreaView::IsSelectionSearchQuery(const fenk::CFENKString& query) {
  if (query.empty()) return false;
  try {
    const uint16_t language = InterfaceLanguage(0);
    // Both sides through Unicode, so that equal texts of different codes
    // compare equal.
    const fenk::CFENKString normal = fenk::WStringToFENK(fenk::FENKToWString(query, language, 1), language, 1);
    for (const bool quotes : {false, true}) {
      const fenk::CFENKString marker = SelectionSearchMarker(quotes);
      if (!marker.empty() && normal == marker) return true;
    }
  } catch (const sgutil::CException&) {
    return false;
  }
  return false;
}

// Converts Unicode text by the interface language. A failure gives an empty query, for which
// RunSearch answers false and leaves the results alone.
fenk::CFENKString CResearchAreaView::SelectionQuery(const std::u16string& text) {
  try {
    return fenk::WStringToFENK(text, InterfaceLanguage(0), 1);
  } catch (const sgutil::CException& failure) {
    Report("The selection cannot be searched", failure);
    return {};
  }
}

// Each caller here comes after RunSearch has answered true, so queries without any find do not
// enter the history.
void CResearchAreaView::AcceptSearch(const fenk::CFENKString& query) {
  m_searchBar.AddToHistory(query);
}

void CResearchAreaView::SearchSelectionOfActiveEditor() {
  // Selections of document editors are searched with the document search;
  // without one the bar is emptied.
  m_searchBar.SetQuery({});
}

// True tells the caller that the notification is dealt with, whether or not a search ran or found
// anything. The header may be read as an SQueryNotification for the two query codes alone; a new
// code must not share that branch unless it sends the same record.
bool CResearchAreaView::HandleSearchBarNotify(const sgctls::controls::NmHdr& header) {
  switch (header.code) {
    case CSearchBarCtrl::kSearchCode:
    case CSearchBarCtrl::kWordListCode: {
      // Copied: the record lives on the bar's stack only during the send.
      const fenk::CFENKString query = reinterpret_cast<const CSearchBarCtrl::SQueryNotification&>(header).query;
      // The marker is tested before the search, as it would otherwise run as a query of words. A
      // query typed in the bar searches with choice 1 and may open a citation group; one from the
      // word list uses 0 and prefers the word hits.
      if (IsSelectionSearchQuery(query)) {
        SearchSelectionOfActiveEditor();
      } else if (!query.empty() && RunSearch(query, header.code == CSearchBarCtrl::kSearchCode ? 1 : 0)) {
        AcceptSearch(query);
      }
      return true;
    }
    // These codes are claimed but need no action.
    case CSearchBarCtrl::kEditSelectionCode:
    case CSearchBarCtrl::kFocusCode:
    case CSearchBarCtrl::kEditChangeCode:
    case CSearchBarCtrl::kMenuCode:
      return true;
    default:
      return false;
  }
}

// Searches again for what the bar holds now. A text other than the last query counts as new and
// uses choice 1. The same text uses 0 if its word search had hits, so it goes to the search
// results even when it reads as a citation, and 1 if it had none.
void CResearchAreaView::RepeatSearch() {
  const fenk::CFENKString text = m_searchBar.GetQuery();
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

// Searches for a text given by a command, with the same choice as a query typed in the bar. If
// nothing is found, the bar is emptied, while m_currentQuery keeps the text that was tried.
void CResearchAreaView::SearchText(const fenk::CFENKString& query) {
  if (RunSearch(query, 1)) {
    AcceptSearch(query);
  } else {
    m_searchBar.SetQuery({});
  }
}

bool CResearchAreaView::HasSearchHistory() { return m_searchBar.HasHistory(); }

// Forgets the last query, its results and the bar's history, then returns to the list of all
// publications. The query is cleared separately because ClearResults leaves it, and the groups
// because it does not touch their counts.
void CResearchAreaView::ClearSearchHistory() {
  m_currentQuery.clear();
  ClearResults();
  m_searchBar.ClearHistory();
  IResultGroups& groups = GetResultGroups();
  std::vector<SResultGroup> entries = groups.GetGroups();
  for (SResultGroup& entry : entries) {
    entry.count = 0;
    entry.description.clear();
  }
  groups.SetGroups(entries);
  groups.SelectGroupByKey(kAllPublications);
  ShowResultGroup(kAllPublications);
  m_searchBar.FocusSearchField();
}

void CResearchAreaView::OpenWordList() { m_searchBar.SearchWithWordList(m_searchBar.GetQuery()); }

// Replaces the part of the query from partStart up to, but not including, partEnd with words
// chosen in the word list, and searches for the result. True means that words were chosen, not
// that the search found anything.
bool CResearchAreaView::RunSearchFromWordList(const fenk::CFENKString& query, int32_t partStart, int32_t partEnd) {
  const int32_t length = static_cast<int32_t>(query.size());
  // An empty query has no part to replace: the chosen words become the
  // query. Otherwise a start past the end moves to the last code and an
  // end past it is cut.
  int32_t start = 0;
  int32_t end = 0;
  if (length > 0) {
    // With 6 codes, a part from 9 to 12 becomes 5 to 6, so the last code is replaced. A negative
    // start becomes 0. An end before the start is raised to it, which makes the part empty and
    // inserts the chosen words there.
    start = partStart >= length ? length - 1 : std::max(0, partStart);
    end = std::clamp(partEnd, start, length);
  }
  fenk::CFENKString chosen;
  // When the word list gives no choice, the method returns before the bar's text or the results
  // are changed.
  if (!m_searchBar.RunWordList(fenk::CFENKString(query.substr(start, end - start)), chosen)) return false;
  // Puts the query together from what precedes the part, the chosen words and what follows it. For
  // "abcdef" with the part 2 to 4, "ab" and "ef" are kept around the new words.
  fenk::CFENKString replaced(query.substr(0, start));
  replaced += chosen;
  replaced += query.substr(end);
  m_searchBar.SetQuery(replaced);
  if (RunSearch(replaced, 0)) AcceptSearch(replaced);
  return true;
}
