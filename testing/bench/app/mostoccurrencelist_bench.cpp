// A 40-row page of the research area's most-occurrence list over 10,000
// rows from 300 publications: the page as the list shows it (the cache
// hint, the four cells and the picture of each row, the texts converted
// for display) and as it is spoken (the row descriptions of the reader),
// beside reading the same 40 rows straight from the rows of the result.
// The sample unit's English data gives the conversions.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/search/mostoccurrencesspeakableitemiterator.h"
#include "app/search/researchareamostoccurrencectrl.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "platform/windows/window.h"
#include "sampleunit/sampleunit.h"
#include "ure/libraryfilenames.h"

namespace {

constexpr int32_t kRows = 10000;
constexpr int32_t kPublications = 300;
constexpr int32_t kPage = 40;

struct SSystem {
  SSystem() {
    // The unit is installed before the FENK system is initialized, and the session is then opened
    // under the name the unit was installed with.
    fenkunit::InstallSampleUnit(unit, fenksystem::kTestSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(fenksystem::kTestSessionName);
  }
  fenkunit::CFENKUnit unit;
  fenk::CFENKSystemSession holder;
};

SSystem& System() {
  // Made on the first call and never deleted, so the unit and the session stay open until the
  // process ends and no destructor runs during exit.
  static SSystem* system = new SSystem();
  return *system;
}

// The rows of a result, ranked by hits, as the search leaves them.
struct SRow {
  int32_t publication;
  int32_t document;
  int32_t count;
  int32_t year;
  fenk::CFENKString category;
  fenk::CFENKString citation;
  fenk::CFENKString symbol;
  fenk::CFENKString title;
};

std::vector<SRow> MakeRows() {
  // The conversions below need the open session. The rows of an SList are made before its
  // constructor body runs, so the call has to stand here too.
  System();
  std::vector<SRow> rows;
  rows.reserve(kRows);
  uint32_t state = 4711;
  for (int32_t i = 0; i < kRows; ++i) {
    // A fixed seed and unsigned wraparound give the same rows in every run. The shift drops the
    // lowest bits, which repeat after short periods in such a generator.
    state = state * 1103515245 + 12345;
    const int32_t publication = static_cast<int32_t>((state >> 8) % kPublications);
    // Appended piece by piece: g++ 12 at -O3 takes a literal put before a
    // temporary string for an overflow.
    std::u16string symbol = u"p";
    // Publication 27 gives 27 % 26 = 1 and 27 % 10 = 7, so "pb7". The pairs repeat after 130
    // publications: 157 is "pb7" as well, so a symbol does not identify a publication.
    symbol += static_cast<char16_t>(u'a' + publication % 26);
    symbol += static_cast<char16_t>(u'0' + publication % 10);
    std::u16string title = u"Document ";
    title += static_cast<char16_t>(u'A' + i % 26);
    // The count falls from 10,000 in row 0 to 1 in the last row, which keeps the ranking without a
    // sort. The category index runs from 1 to 12 and skips entry 0; publication 27 takes entry 4
    // and the year 1927.
    rows.push_back({publication, i, kRows - i, 1900 + publication % 100,
                    ure::kPublicationCategoryCodes[static_cast<size_t>(1 + publication % 12)],
                    fenk::UnicodeToFENK(symbol + u" " + title, 0, 1),
                    fenk::UnicodeToFENK(symbol, 0, 1), fenk::UnicodeToFENK(title, 0, 1)});
  }
  return rows;
}

// Answers from the rows by reference without owning them, so the vector must outlive it. Items are
// not range-checked: callers keep to 0 through kRows - 1.
class CSupplier : public ureapputil::IMostOccurrenceSupplier {
 public:
  explicit CSupplier(const std::vector<SRow>& rows) : m_rows(rows) {}
  void Clear() override {}
  int32_t GetCount() override { return kRows; }
  void GetItem(int32_t item, int32_t& publication, int32_t& document, int32_t& count,
               int32_t& month, int32_t& day, int32_t& year, fenk::CFENKString& category,
               fenk::CFENKString& citation, fenk::CFENKString& symbol,
               fenk::CFENKString& title) override {
    const SRow& row = m_rows[static_cast<size_t>(item)];
    publication = row.publication;
    document = row.document;
    count = row.count;
    month = 13;
    day = 32;
    year = row.year;
    category = row.category;
    citation = row.citation;
    symbol = row.symbol;
    title = row.title;
  }
  void GetDocument(int32_t item, int32_t& publication, int32_t& document, int32_t& count) override {
    const SRow& row = m_rows[static_cast<size_t>(item)];
    publication = row.publication;
    document = row.document;
    count = row.count;
  }
  bool GetHit(int32_t, int32_t, int32_t, int32_t&, int32_t&) override { return false; }

 private:
  const std::vector<SRow>& m_rows;
};

struct SList {
  SList() : supplier(rows) {
    System();
    parent = platform::CreateWindowEx(0, u"Static", u"", 0, 0, 0, 600, 900, platform::kNoWindow, 0,
                                      0, nullptr);
    CResearchAreaMostOccurrenceCtrl::SCreateArgs args;
    args.style = platform::kWsChild | platform::kWsVisible;
    args.rect = {0, 0, 600, 900};
    args.parent = parent;
    args.id = 2008;
    args.titles = {u"Quelle", u"Dokument", u"Jahr", u"Anzahl"};
    list.Create(args);
    list.SetSupplier(&supplier);
    list.SetContents({}, {});
  }
  ~SList() {
    // The control goes before its parent window, while the supplier it was given still exists; the
    // members are destroyed only after this body.
    list.DestroyControl();
    platform::DestroyWindow(parent);
  }
  // The order of the members matters: the supplier refers to the rows and the list holds a pointer
  // to the supplier. Destruction runs in reverse, so neither is left without what it refers to.
  std::vector<SRow> rows = MakeRows();
  CSupplier supplier;
  platform::WindowHandle parent = platform::kNoWindow;
  CResearchAreaMostOccurrenceCtrl list;
};

// Pages one after another, so that no page is in the cache already.
int32_t NextPage(int32_t& first) {
  // The first page starts at row 40. After 9920 the sum 9960 wraps to 0, so 249 different pages
  // pass before one returns, and top + kPage never goes beyond the rows.
  first = (first + kPage) % (kRows - kPage);
  return first;
}

void BM_PageAsShown(benchmark::State& state) {
  SList list;
  int32_t first = 0;
  char16_t buffer[260];
  for (auto _ : state) {
    const int32_t top = NextPage(first);
    // The hint names its last row inclusively: for top 40 it covers rows 40 to 79.
    list.list.CacheHint(top, top + kPage - 1);
    for (int32_t row = top; row < top + kPage; ++row) {
      for (int32_t column = 0; column < 4; ++column) {
        sgctls::controls::LvItem item;
        // Only the first column asks for the picture, so a page makes 160 calls, 40 of them with
        // an image.
        item.mask = sgctls::controls::kLvifText | (column == 0 ? sgctls::controls::kLvifImage : 0);
        item.item = row;
        item.subItem = column;
        item.text = buffer;
        item.textMax = 260;
        list.list.GetDispInfo(item);
        benchmark::DoNotOptimize(item.image);
      }
    }
  }
}
BENCHMARK(BM_PageAsShown);

void BM_PageAsSpoken(benchmark::State& state) {
  SList list;
  int32_t first = 0;
  for (auto _ : state) {
    const int32_t top = NextPage(first);
    // Selecting the row and making the iterator are inside the timed loop and count towards the
    // page's time.
    list.list.GetListCtrl().SetItemState(
        top, sgctls::controls::kLvisSelected | sgctls::controls::kLvisFocused,
        sgctls::controls::kLvisSelected | sgctls::controls::kLvisFocused);
    CMostOccurrencesSpeakableItemIterator walk(&list.list, {}, false);
    for (int32_t row = 0; row < kPage && walk.HasNext(); ++row) {
      walk.Next();
      benchmark::DoNotOptimize(walk.GetCurrentItem());
    }
  }
}
BENCHMARK(BM_PageAsSpoken);

// The floor for the other two: the same pages copied out of the supplier, with no control, cache
// or text conversion in the loop.
void BM_PageStraightFromTheRows(benchmark::State& state) {
  SList list;
  int32_t first = 0;
  for (auto _ : state) {
    const int32_t top = NextPage(first);
    for (int32_t row = top; row < top + kPage; ++row) {
      int32_t values[6] = {};
      fenk::CFENKString texts[4];
      list.supplier.GetItem(row, values[0], values[1], values[2], values[3], values[4], values[5],
                            texts[0], texts[1], texts[2], texts[3]);
      benchmark::DoNotOptimize(texts[3].size());
    }
  }
}
BENCHMARK(BM_PageStraightFromTheRows);

}  // namespace

// Defines main for the whole program, so no other source linked into it may do so.
BENCHMARK_MAIN();
