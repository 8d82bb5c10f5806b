// The most-occurrence list over 100,000 items: building the sort keys (the
// first header click: every item read once, under the progress dialog,
// and sorted by column 0; goal: at most a second), and a later click on
// column 0, which sorts the same keys again (goal: at most 200 ms), beside
// ICU's collator sorting the same column-0 texts (ucol_strcoll, English,
// tertiary strength). The texts are ten random letters of mixed case in
// 4,000 publications; the collation is a test unit's English alphabet.

#include <benchmark/benchmark.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fenkboimp/text/stringcompare.h"
#include "fenksystem/conversionsystem.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/alphabetwriter.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/systemfiles.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"
#include "sgctls/progressdialog.h"
#include "testing/bench/fixediterations.h"
#include "urectls/mostoccurrencectrl.h"

namespace {

constexpr int32_t kItems = 100000;

struct SItems {
  SItems() {
    uint32_t state = 4711;
    for (int32_t i = 0; i < kItems; ++i) {
      std::string ascii;
      for (int letter = 0; letter < 10; ++letter) {
        state = state * 1103515245 + 12345;
        const char base = (state >> 20) % 4 == 0 ? 'A' : 'a';
        ascii += static_cast<char>(base + (state >> 8) % 26);
      }
      fenk.push_back(fenkunit::LatinCodes(ascii));
      unicode.emplace_back(ascii.begin(), ascii.end());
      counts.push_back(static_cast<int32_t>(state % 50) + 1);
    }
  }
  std::vector<std::u16string> fenk;
  std::vector<std::u16string> unicode;
  std::vector<int32_t> counts;
};

const SItems& Items() {
  static const SItems items;
  return items;
}

class CSupplier : public ureapputil::IMostOccurrenceSupplier {
 public:
  void Clear() override {}
  int32_t GetCount() override { return kItems; }
  void GetItem(int32_t item, int32_t& integer1, int32_t& integer2, int32_t& integer3,
               int32_t& integer4, int32_t& integer5, int32_t& integer6, fenk::CFENKString& text1,
               fenk::CFENKString& text2, fenk::CFENKString& text3,
               fenk::CFENKString& text4) override {
    const auto i = static_cast<size_t>(item);
    integer1 = integer2 = integer4 = integer5 = 0;
    integer3 = Items().counts[i];
    integer6 = 1900 + item % 100;
    text1.clear();
    text2 = fenk::CFENKString(Items().fenk[i]);
    text3.clear();
    text4 = fenk::CFENKString(Items().fenk[(i + 1) % kItems]);
  }
  void GetDocument(int32_t item, int32_t& publication, int32_t& document,
                   int32_t& hitCount) override {
    publication = item % 4000;
    document = item;
    hitCount = Items().counts[static_cast<size_t>(item)];
  }
  bool GetHit(int32_t, int32_t, int32_t, int32_t& start, int32_t& end) override {
    start = end = 0;
    return true;
  }
};

// A test unit whose English alphabet has each letter's two cases on one
// line, with the conversion tables that turn the list's Latin FENK texts
// into the ones it shows.
struct SCaseUnit {
  SCaseUnit() {
    fenksystem::StartConversionTables(system, fenkunit::LatinConversionTables());
    system.Unit().WriteSystemFile(u"ALPHASOR", fenkunit::AlphasorDocument());
    fenkunit::SAlphabet alphabet;
    for (char c = 'A'; c <= 'Z'; ++c) {
      alphabet.letters.push_back(
          fenkunit::ItemLine({fenkunit::LatinCodes(std::string(1, c)),
                              fenkunit::LatinCodes(std::string(1, static_cast<char>(c + 32)))}));
    }
    system.Unit().WriteLanguageFile(u"ENG", u"ALPHABET",
                                    fenkunit::TextDocument(fenkunit::AlphabetText(alphabet)));
  }
  ~SCaseUnit() { fenksystem::CConversionFENKSystem::ReloadTables(); }
  fenksystem::CStandardFENKSystem system;
};

class CBenchCtrl : public urectls::CMostOccurrenceCtrl {
 public:
  fenk::CStringCompare collation{0};

 protected:
  fenk::IStringCompare* GetCollation(uint16_t) override { return &collation; }
};

struct SList {
  SList() {
    parent.CreateControl(0, platform::kWsPopup, {0, 0, 400, 300}, platform::kNoWindow, 0);
    urectls::CMostOccurrenceCtrl::SCreateArgs args;
    args.rect = {0, 0, 400, 0};
    args.parent = parent.GetHandle();
    args.id = 5;
    // No height: no row is drawn, so that only the keys and the sort are
    // measured.
    args.style = platform::kWsChild;
    args.titles = {u"Symbol", u"Title", u"Year", u"Hits"};
    args.progressTemplate.width = 240;
    args.progressTemplate.height = 60;
    ctrl.Create(args);
    ctrl.SetSupplier(&supplier);
  }
  void ClickColumn0() {
    platform::SendMessage(ctrl.GetListCtrl().GetHandle(), platform::kWmLButtonDown, 0,
                          sgctls::controls::LParamFromPoint({2, 3}));
  }
  SCaseUnit unit;
  sgctls::controls::CControl parent;
  CSupplier supplier;
  CBenchCtrl ctrl;
};

void BM_MostOccurrenceKeys(benchmark::State& state) {
  SList list;
  Items();
  for (auto _ : state) {
    state.PauseTiming();
    list.ctrl.SetContents({}, {});
    state.ResumeTiming();
    list.ClickColumn0();
  }
  state.counters["items"] = kItems;
}
BENCHMARK(BM_MostOccurrenceKeys)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(1));

void BM_MostOccurrenceColumn0Sort(benchmark::State& state) {
  SList list;
  list.ctrl.SetContents({}, {});
  list.ClickColumn0();  // the keys
  for (auto _ : state) list.ClickColumn0();
  state.counters["items"] = kItems;
}
BENCHMARK(BM_MostOccurrenceColumn0Sort)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(1));

void BM_IcuCollatorSort(benchmark::State& state) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCollator, decltype(&ucol_close)> collator(ucol_open("en", &status), &ucol_close);
  if (U_FAILURE(status)) {
    state.SkipWithError("no ICU collator");
    return;
  }
  ucol_setStrength(collator.get(), UCOL_TERTIARY);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::u16string> texts = Items().unicode;
    state.ResumeTiming();
    std::sort(texts.begin(), texts.end(), [&](const std::u16string& a, const std::u16string& b) {
      return ucol_strcoll(collator.get(), reinterpret_cast<const UChar*>(a.data()),
                          static_cast<int32_t>(a.size()), reinterpret_cast<const UChar*>(b.data()),
                          static_cast<int32_t>(b.size())) == UCOL_LESS;
    });
    benchmark::DoNotOptimize(texts.data());
  }
}
BENCHMARK(BM_IcuCollatorSort)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(1));

}  // namespace
