#pragma once
// The research area's search run over a small fixture: a library of two
// publications where the word "liebe" has five hits in the first (A, of
// the category "Bibeln") and two in the second (B), a parser that takes every query but those with
// a "q", the Bible fake of the query tests, and a view that counts its beeps instead of sounding
// them. CTypingFixture runs typed texts through the search bar into the search (the fuzz target's
// body). The FENK system with the Bible data and the Latin conversion tables must be up.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/researchareaview/researchareaview.h"
#include "app/search/searchbarctrl.h"
#include "appframework/nativewindow/win32composite.h"
#include "contentproviderfakes.h"
#include "fenkunit/systemfiles.h"
#include "libraryviewfakes.h"
#include "occurrencefakes.h"
#include "platform/windows/window.h"
#include "queryfakes/queryfakes.h"
#include "sgctls/controls/control.h"
#include "ure/search/iconditionclauseparser.h"
#include "ure/search/iquerycondition.h"
#include "ureapputil/views/ilibraryviewoccurrencesupplier.h"
#include "ureapputil/views/locationsupplier.h"

namespace searchrunfakes {

using ureapputil_viewfakes::CFakeItemInfo;
using ureapputil_viewfakes::CFakeLibraryView;
using ureapputil_viewfakes::CFakeProvider;
using ureapputil_viewfakes::CFakeTOCPublication;
using ureapputil_viewfakes::SFakeCard;

inline fenk::CFENKString Codes(const std::string& ascii) {
  return fenk::CFENKString(fenkunit::LatinCodes(ascii));
}

class CTextCondition : public ure::IQueryCondition {
 public:
  explicit CTextCondition(fenk::CFENKString text) : m_text(std::move(text)) {}
  fenk::CFENKString GetText() override { return m_text; }

 private:
  fenk::CFENKString m_text;
};

// Every query parses as itself, but one with a "q" in it, which is wrong
// from there for 99 codes.
class CWordParser : public ure::IConditionClauseParser {
 public:
  fenk::CFENKString NormalizeQuery(const fenk::CFENKString& query) override { return query; }
  bool Parse(const fenk::CFENKString& query, ure::ISearchCancelledCallback& callback,
             sgutil::TMngPointer<ure::IQueryCondition>& condition,
             IParserAssistant& assistant) override {
    int32_t position = 0, length = 0;
    return TryParse(query, callback, condition, position, length, assistant);
  }
  bool TryParse(const fenk::CFENKString& query, ure::ISearchCancelledCallback&,
                sgutil::TMngPointer<ure::IQueryCondition>& condition, int32_t& position,
                int32_t& length, IParserAssistant&) override {
    const size_t bracket = query.find(Codes("q"));
    if (bracket != fenk::CFENKString::npos) {
      position = static_cast<int32_t>(bracket);
      length = 99;
      return false;
    }
    condition.Reset(new CTextCondition(query));
    return true;
  }
  bool IsValid(const fenk::CFENKString&, ure::ISearchCancelledCallback&, int32_t&, int32_t&,
               IParserAssistant&) override {
    return true;
  }
  bool IsInsidePhrase(const fenk::CFENKString&, int32_t) override { return false; }
  bool RequiresQuotes(const fenk::CFENKString&) override { return false; }
  bool ContainsWildcard(const fenk::CFENKString&) override { return false; }
  fenk::CFENKString ExpandWordIds(const fenk::CFENKString& text) override { return text; }
};

// The index: "liebe" five times in document 0 of publication A (0) and
// twice in document 0 of B (1); no other word has hits, and a query with
// the word finds its hits.
class CLiebeLibrarian : public ureapputil_occurrencefakes::CFakeSearchLibrarian {
 public:
  CLiebeLibrarian() {
    library = {{0, 5}, {1, 2}};
    publications[0] = {{0, 5}};
    publications[1] = {{0, 2}};
  }
  ure::IConditionClauseParser& GetConditionClauseParser(ure::ISearchStrategy&) override {
    return m_parser;
  }
  // Limited to a filter: the ranked rows of the publications it holds.
  bool Evaluate(const ure::CSearchSettings& settings, ure::ISearchStrategy& strategy,
                const sgutil::TMngPointer<ure::IQueryCondition>& query, ure::IDataFilter& filter,
                sgutil::TMngPointer<ure::IResultSet>& result,
                ure::ISearchCancelledCallback* callback) override {
    ++filteredSearches;
    filterPublications.clear();
    for (uint32_t i = 0; i < filter.GetPublicationCount(); ++i)
      filterPublications.push_back(filter.GetPublication(i));
    if (settings.resultKind == 7 && Finds(query)) {
      std::vector<std::vector<int32_t>> rows;
      if (filter.HasPublication(0)) rows.push_back({0, 0, 5, 0, 0, 0, 0, 0});
      if (filter.HasPublication(1)) rows.push_back({1, 0, 2, 0, 0, 0, 0, 0});
      ++searches;
      result.Reset(new ureapputil_occurrencefakes::CFakeResultSet(rows));
      return true;
    }
    return Evaluate(settings, strategy, query, result, callback);
  }
  bool Evaluate(const ure::CSearchSettings& settings, ure::ISearchStrategy& strategy,
                const sgutil::TMngPointer<ure::IQueryCondition>& query,
                sgutil::TMngPointer<ure::IResultSet>& result,
                ure::ISearchCancelledCallback* callback) override {
    ++searches;
    if (!Finds(query)) {
      result.Reset(new ureapputil_occurrencefakes::CFakeResultSet({}));
      return true;
    }
    if (settings.resultKind == 7) {
      // The ranked rows: publication, document, hits.
      result.Reset(new ureapputil_occurrencefakes::CFakeResultSet(
          {{0, 0, 5, 0, 0, 0, 0, 0}, {1, 0, 2, 0, 0, 0, 0, 0}}));
      return true;
    }
    return CFakeSearchLibrarian::Evaluate(settings, strategy, query, result, callback);
  }
  bool ExtractCitations(const char16_t*, const char16_t*,
                        std::vector<ure::CPublicationCitationInfo>&, bool&, int32_t&,
                        int32_t&) override {
    return false;
  }
  bool ExtractCitations(const fenk::CFENKString&, std::vector<ure::CPublicationCitationInfo>&,
                        bool&, int32_t&, int32_t&) override {
    return false;
  }
  // The ranked list's citation of a row.
  std::u16string& FormatCitation(std::u16string& text, const ure::CPublicationCitationInfo&,
                                 ure::IPublicationCitationFormatter&, bool,
                                 ure::IPublicationCollectionObjectsProvider*) override {
    return text = u"cited";
  }
  int searches = 0;
  int filteredSearches = 0;
  // A second word with the hits of "liebe", when set.
  fenk::CFENKString alsoFound;
  std::vector<int32_t> filterPublications;

 private:
  bool Finds(const sgutil::TMngPointer<ure::IQueryCondition>& query) const {
    if (query.Get() == nullptr) return false;
    const fenk::CFENKString text = query->GetText();
    return text.find(Codes("liebe")) != fenk::CFENKString::npos ||
           (!alsoFound.empty() && text.find(alsoFound) != fenk::CFENKString::npos);
  }
  CWordParser m_parser;
};

class CLiebeLibrary : public ureapputil_viewfakes::CFakeViewLibrary {
 public:
  CLiebeLibrary() : CFakeViewLibrary(Cards(), {{u"Bibeln", u"bibeln"}}) { ShowInView({0, 1}); }
  // The view's items: these publications, in order.
  void ShowInView(const std::vector<int32_t>& publications) {
    m_view.Reset(new CFakeLibraryView(this));
    for (const int32_t publication : publications)
      m_view->Add(-1, new CFakeItemInfo(0, publication));
    m_view->Done();
  }
  ure::ILibrarian* GetLibrarian() override { return &librarian; }
  uint16_t GetLanguage() override { return language; }
  uint32_t GetThemeCount() override { return 0; }
  // The groups control counts the publications when it binds.
  uint32_t GetEntryCount() override { return 2; }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication, uint32_t) override {
    publication.Reset(new CFakeTOCPublication(1, {}));
  }
  uint32_t GetViewCount() override { return 1; }
  uint16_t language = 0;
  sgutil::TMngPointer<ure::ILibraryView> GetView(uint32_t) override {
    return m_view.DynamicCast<ure::ILibraryView>();
  }
  CLiebeLibrarian librarian;

 private:
  static std::vector<SFakeCard> Cards() {
    std::vector<SFakeCard> cards(2);
    cards[0].title = u"A";
    cards[0].categories = {u"bibeln"};
    cards[1].title = u"B";
    return cards;
  }
  sgutil::TMngPointer<CFakeLibraryView> m_view;
};

class CSearchObjects : public ureappframework::content_fakes::CObjects {
 public:
  CSearchObjects() {
    provider->publications[0] =
        sgutil::TMngPointer<ure::IPublication>(new CFakeTOCPublication(1, {}));
    provider->publications[1] =
        sgutil::TMngPointer<ure::IPublication>(new CFakeTOCPublication(1, {}));
  }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override {
    return liebe.DynamicCast<ure::ILibrary>();
  }
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> GetCollectionObjectsProvider(
      uint32_t) override {
    return provider.DynamicCast<ure::IPublicationCollectionObjectsProvider>();
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override {
    return sgutil::TMngPointer<ure::IBiblePublication>(new queryfakes::CBibleLacking({}));
  }
  sgutil::TMngPointer<CLiebeLibrary> liebe{new CLiebeLibrary};
  sgutil::TMngPointer<CFakeProvider> provider{new CFakeProvider};
};

// Counts its beeps and first results read aloud; the Bible text indexes
// lie in a folder of the test's; the active editor's selection is given.
class CSearchView : public CResearchAreaView {
 public:
  using CResearchAreaView::SEditorSelection;
  ~CSearchView() override { Dispose(); }
  int beeps = 0;
  int readAloud = 0;
  bool automaticReading = false;
  // The "SearchType" preference: 0 categorized, 1 ranked by hits.
  int32_t searchType = 0;
  // The folder that stands for the program's: empty for none.
  std::u16string bibleIndexes;
  std::optional<SEditorSelection> editorSelection;
  // The interface font the desktop gives, when set: the application's
  // otherwise.
  std::shared_ptr<const platform::Font> uiFont;
  // The program's own answer, beside this test program.
  std::u16string BibleIndexFolderBesideTheProgram(const std::u16string& symbol) {
    return CResearchAreaView::GetBibleIndexFolder(symbol);
  }

 protected:
  void SoundNothingFound() override { ++beeps; }
  // The test session has no verse formats for its library's language:
  // citations are written without marks or headings of their own.
  int32_t ReadCitationFormatFlags() override { return 0; }
  std::optional<SEditorSelection> GetActiveEditorSelection() override { return editorSelection; }
  bool IsAutomaticReadingEnabled() override { return automaticReading; }
  void ReadFirstResultAloud() override { ++readAloud; }
  std::u16string GetBibleIndexFolder(const std::u16string& symbol) override {
    return bibleIndexes.empty() ? std::u16string() : bibleIndexes + u"/BIBLEINDEX_" + symbol;
  }
  int32_t GetSpaceCharacterPreference() override { return 0; }
  int32_t GetSearchTypePreference() override { return searchType; }
  std::shared_ptr<const platform::Font> CreateUIFont() override {
    return uiFont != nullptr ? uiFont : CResearchAreaView::CreateUIFont();
  }
  std::unique_ptr<ureapputil::ILocationSupplier> MakeLocationSupplier(ure::ILibrary&) override {
    return std::make_unique<ureapputil::CDummyLocationSupplier>();
  }
};

// A view on a composite of its own with the fixture's library, its word
// list answering "liebe"; texts typed into its bar and Enter. Aborts when
// the history passes twelve entries, a parse range leaves its query, or
// one search beeps more than once.
class CTypingFixture {
 public:
  CTypingFixture() {
    m_top = platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, 0, 0, 400, 600,
                                     platform::kNoWindow, 0, 0, nullptr);
    m_composite.Create(m_top, sggui::CRect{0, 0, 300, 500}, false, false,
                       platform::kWsChild | platform::kWsVisible, 0, 0, false);
    m_view.GetSearchBar().SetHistoryKey(u"SOFTWARE\\Quillan\\Typing\\ResearchAreaView");
    m_view.GetSearchBar().SetWordListRunner(
        [](const fenk::CFENKString&, fenk::CFENKString& chosen) {
          chosen = Codes("liebe");
          return true;
        });
    m_view.SetResearchObjects(m_objects.DynamicCast<ureapputil::IResearchObjectsProvider>());
    m_view.CreatePartControl(&m_composite);
  }
  ~CTypingFixture() {
    m_view.Dispose();
    platform::DestroyWindow(m_top);
  }
  CTypingFixture(const CTypingFixture&) = delete;
  CTypingFixture& operator=(const CTypingFixture&) = delete;

  int Run(const uint8_t* data, size_t size) {
    static const char16_t kAlphabet[] = u"liebe xyzqAND\"#:3G";
    std::u16string text;
    const auto enter = [&] {
      sgctls::CSGHistoryCombo& combo = m_view.GetSearchBar().GetCombo();
      const int before = m_view.beeps;
      combo.SetText(text);
      m_view.GetSearchBar().OnSearch();
      if (m_view.beeps > before + 1) std::abort();
      if (combo.GetEntryCount() > CSearchBarCtrl::kHistoryCapacity) std::abort();
      int32_t start = 0, end = 0;
      m_view.GetParseError(start, end);
      const int32_t length = static_cast<int32_t>(m_view.GetCurrentQuery().size());
      if ((start != -1 || end != -1) && (start < 0 || end < start || end > length)) std::abort();
      text.clear();
    };
    for (size_t i = 0; i + 1 < size && i < 4096; i += 2) {
      const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
      if (unit == 0) {
        enter();
        continue;
      }
      text.push_back(unit < 0x100 ? kAlphabet[unit % (sizeof kAlphabet / sizeof kAlphabet[0] - 1)]
                                  : unit);
    }
    enter();
    return 0;
  }
  CSearchView& View() { return m_view; }

 private:
  sgutil::TMngPointer<CSearchObjects> m_objects{new CSearchObjects};
  platform::WindowHandle m_top = platform::kNoWindow;
  appframework::ext::win32::CWin32Composite m_composite;
  CSearchView m_view;
};

}  // namespace searchrunfakes
