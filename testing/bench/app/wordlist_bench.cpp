// The word list's find per typed key (the typed text converted, cleaned and
// looked up in the sorted word set, as the list asks its supplier) over
// 250,000 and 500,000 words, beside std::lower_bound on the same sorted
// keys with the key already converted. The sample unit's English data
// gives the conversions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/search/wordlistdlg.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "sampleunit/sampleunit.h"
#include "ure/search/iwordset.h"

namespace {

// Compares a lookup through the list's supplier with a bare binary search, both over the same kind
// of sorted word set. SSystem installs the sample unit under the test session's name, initialises
// the system and opens that session, in this order; System does this once and keeps the result for
// the rest of the process. The benchmarks call it before anything else, since building the words
// and the yardstick's keys already uses conversions. CSortedWords then supplies the data, and
// TypedKeys the search texts.
struct SSystem {
  SSystem() {
    fenkunit::InstallSampleUnit(unit, fenksystem::kTestSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(fenksystem::kTestSessionName);
  }
  fenkunit::CFENKUnit unit;
  fenk::CFENKSystemSession holder;
};

SSystem& System() {
  static SSystem* system = new SSystem();
  return *system;
}

// Zero padding gives all words the same length, so 42 becomes w0000042 and the words' order
// follows their numbers. The buffer holds the letter, up to 14 digits and the terminator.
std::u16string Word(size_t number) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "w%07zu", number);
  const std::string text(buffer);
  return std::u16string(text.begin(), text.end());
}

// Sorted FENK keys; Find is one lower bound.
class CSortedWords : public ure::IWordSet {
 public:
  explicit CSortedWords(size_t count) {
    keys.reserve(count);
    for (size_t i = 0; i < count; ++i) keys.push_back(fenk::WStringToFENK(Word(i), 0, 0));
    // Sorted after conversion, because Find compares converted keys and a binary search needs
    // exactly their order.
    std::sort(keys.begin(), keys.end());
  }
  uint16_t GetLanguage() override { return 0; }
  uint32_t GetCount() override { return static_cast<uint32_t>(keys.size()); }
  CIterator Begin() override { return CIterator(*this, 0); }
  CIterator End() override { return CIterator(*this, GetCount()); }
  // Without an exact match the iterator stands on the first greater key, which for a typed prefix
  // is where its words would begin. If all keys are smaller it equals End.
  CIterator Find(const fenk::CFENKString& text, bool& exact) override {
    const auto at = std::lower_bound(keys.begin(), keys.end(), text);
    exact = at != keys.end() && *at == text;
    return CIterator(*this, static_cast<uint32_t>(at - keys.begin()));
  }
  // Numbers past the end are clamped to the count and so give End.
  CIterator FindWordNumber(uint32_t number) override {
    return CIterator(*this, std::min(number, GetCount()));
  }
  bool FindCleaned(const fenk::CFENKString&, ure::IEntryCleaner&, uint32_t&) override {
    return false;
  }
  bool FindPosition(const fenk::CFENKString&, uint32_t&) override { return false; }
  uint32_t GetWordValue(const CIterator&) override { return 1; }
  // Fills the caller's string and returns it; a position outside the set throws std::out_of_range.
  fenk::CFENKString& GetWordText(fenk::CFENKString& text, uint32_t position) override {
    text = keys.at(position);
    return text;
  }
  uint32_t GetWordNumber(uint32_t position) override { return position; }

  std::vector<fenk::CFENKString> keys;
};

// Typed prefixes spread over the set.
std::vector<std::u16string> TypedKeys(size_t count) {
  std::vector<std::u16string> typed;
  // The step of 7919 wraps around the set, so count must not be zero. With 250,000 words, i = 32
  // gives 253,408, wraps to 3,408, and w0003408 is cut to w00034.
  for (size_t i = 0; i < 1024; ++i) typed.push_back(Word((i * 7919) % count).substr(0, 6));
  return typed;
}

void WordListFind(benchmark::State& state) {
  System();
  const auto count = static_cast<size_t>(state.range(0));
  CSortedWords words(count);
  CWordListVirtualListSupplier supplier(words, u"indexedword.legacy", 0);
  const std::vector<std::u16string> typed = TypedKeys(count);
  size_t next = 0;
  for (auto _ : state) {
    sgctls::controls::LvFindInfo find;
    find.flags = sgctls::controls::kLvfiString | sgctls::controls::kLvfiPartial;
    // The search info borrows the pointer, so the typed keys must stay alive and unchanged during
    // the call. The index wraps after 1,024 keys.
    find.text = typed[next++ % typed.size()].c_str();
    benchmark::DoNotOptimize(supplier.FindItem(0, find));
  }
}
BENCHMARK(WordListFind)->Arg(250000)->Arg(500000)->Unit(benchmark::kMicrosecond);

void LowerBoundOnTheSameKeys(benchmark::State& state) {
  System();
  const auto count = static_cast<size_t>(state.range(0));
  CSortedWords words(count);
  std::vector<fenk::CFENKString> typed;
  // Converting before the timed loop leaves just the binary search in the measurement.
  for (const std::u16string& key : TypedKeys(count))
    typed.push_back(fenk::WStringToFENK(key, 0, 0));
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        std::lower_bound(words.keys.begin(), words.keys.end(), typed[next++ % typed.size()]));
  }
}
BENCHMARK(LowerBoundOnTheSameKeys)->Arg(250000)->Arg(500000)->Unit(benchmark::kMicrosecond);

}  // namespace
