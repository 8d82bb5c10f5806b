// The publication navigation list sorting a level of 20,000 publication
// rows by their titles: the first header click reads every row's texts,
// makes their collation sort keys and numbers and sorts (goal: under a
// second), beside std::sort of the same rows' title sort keys, made
// beforehand, compared as plain byte strings. The titles are ten random
// letters of mixed case, the years random; the collation is a test unit's
// English alphabet.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/internal/navigationroworder.h"
#include "app/navigation/publicationnavigationlistctrl.h"
#include "fenkboimp/text/stringcompare.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/alphabetwriter.h"
#include "fenkunit/systemfiles.h"
#include "navigationfakes.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"
#include "testing/bench/fixediterations.h"

namespace {

constexpr int32_t kRows = 20000;

std::vector<std::string> Titles() {
  std::vector<std::string> titles;
  uint32_t state = 4711;
  for (int32_t i = 0; i < kRows; ++i) {
    std::string ascii;
    for (int letter = 0; letter < 10; ++letter) {
      state = state * 1103515245 + 12345;
      const char base = (state >> 20) % 4 == 0 ? 'A' : 'a';
      ascii += static_cast<char>(base + (state >> 8) % 26);
    }
    titles.push_back(ascii);
  }
  return titles;
}

// A test unit whose English alphabet has each letter's two cases on one
// line.
struct SCaseUnit {
  SCaseUnit() {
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
  fenksystem::CStandardFENKSystem system;
};

class CBenchList : public CPublicationNavigationListCtrl {
 public:
  fenk::CStringCompare collation{0};

 protected:
  fenk::IStringCompare* GetCollation() override { return &collation; }
  fenk::CFENKString FormatNumber(int32_t value) override {
    return fenkunit::LatinCodes(std::to_string(value));
  }
  int32_t ReadNumber(const fenk::CFENKString& text) override {
    int32_t value = 0;
    for (const char16_t code : text) value = value * 10 + (code & 0xF);
    return value;
  }
  bool IsRightToLeft() override { return false; }
};

struct SList {
  SList() : tree(new navigationfakes::CFakeTreeSupplier) {
    const std::vector<std::string> titles = Titles();
    for (int32_t i = 0; i < kRows; ++i) {
      tree->AddPublication(-1, i, fenkunit::LatinCodes(titles[static_cast<size_t>(i)]),
                           1500 + (i * 7919) % 500, {});
    }
    parent.CreateControl(0, platform::kWsPopup, {0, 0, 400, 300}, platform::kNoWindow, 0);
    CPublicationNavigationListCtrl::SCreateArgs args;
    // No height: no row is drawn, so that only the keys and the sort are
    // measured.
    args.rect = {0, 0, 400, 0};
    args.parent = parent.GetHandle();
    args.id = 5;
    list.Create(args);
    list.SetSources({}, tree.DynamicCast<ureapputil::ILibraryViewSupplier>());
  }
  SCaseUnit unit;
  sgutil::TMngPointer<navigationfakes::CFakeTreeSupplier> tree;
  sgctls::controls::CControl parent;
  CBenchList list;
};

void BM_NavigationListKeysAndSort(benchmark::State& state) {
  SList list;
  for (auto _ : state) {
    state.PauseTiming();
    list.list.Refresh();
    state.ResumeTiming();
    list.list.SortByColumn(0);
  }
  if (!list.list.IsSorted()) state.SkipWithError("the rows were not sorted");
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_NavigationListKeysAndSort)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(1));

void BM_StdSortOfTheSameKeys(benchmark::State& state) {
  SCaseUnit unit;
  fenk::CStringCompare collation{0};
  std::vector<std::string> keys;
  for (const std::string& title : Titles()) {
    keys.push_back(navigationrows::CollationKey(fenkunit::LatinCodes(title), &collation));
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> sorted = keys;
    state.ResumeTiming();
    std::sort(sorted.begin(), sorted.end());
    benchmark::DoNotOptimize(sorted.data());
  }
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_StdSortOfTheSameKeys)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(1));

}  // namespace
