// The reference lookup of a typed query: LookupReferences of a 30-word
// query over 10 reference works of 50,000 topics each (goal 50 ms), beside
// the yardstick of the works' own topic lookup called once per word and
// work (300 calls), over the collation test unit's English data. And the
// links of one screen: GetLinksOverlappingRange returning about 50 links
// of every group, with marks (goal 1 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fenkboimp/text/istringcompare.h"
#include "fenksystem/collationsystem.h"
#include "fenkunit/systemfiles.h"
#include "linkfakes.h"
#include "lookupfakes.h"
#include "queryfakes/queryfakes.h"
#include "ure/search/entrycleaners.h"
#include "ureapputil/lookup/itemlookupparsers.h"
#include "ureapputil/text/linkprovider.h"

namespace {

constexpr uint32_t kTopicCount = 50000;
constexpr uint32_t kWorks = 10;
constexpr uint32_t kQueryWords = 30;

fenksystem::CCollationFENKSystem& LookupSystem() {
  static auto* system = new fenksystem::CCollationFENKSystem();
  return *system;
}

// Lower-case words of letters: the n-th word in base 26, at least 3 letters.
std::string WordOf(uint32_t n) {
  std::string word;
  do {
    word += static_cast<char>('a' + n % 26);
    n /= 26;
  } while (n != 0 || word.size() < 3);
  return word;
}

// Words of the works' topics and words of none ("zq..."), in turn.
std::string QueryWord(uint32_t i) {
  if (i % 2 == 0) return WordOf(i * 1001 * 7);
  std::string word("zq");
  word.append(WordOf(i));
  return word;
}

// Topics in the collation's order, found by halving; the text asked is
// cleaned as the real works clean it, the topics are clean already.
class CSortedTopicWork final : public uretest::CStubEveryKind {
 public:
  explicit CSortedTopicWork(std::vector<fenk::CFENKString> topics) : m_topics(std::move(topics)) {
    fenk::IStringCompare& collation = LookupSystem().English();
    std::sort(m_topics.begin(), m_topics.end(), [&](const auto& a, const auto& b) {
      return collation.Compare(a.data(), static_cast<uint32_t>(a.size()), b.data(),
                               static_cast<uint32_t>(b.size())) == 1;
    });
  }
  uint32_t GetKeywordCount() override { return static_cast<uint32_t>(m_topics.size()); }
  void GetKeyword(uint32_t keyword, fenk::CFENKString& text) override {
    text = m_topics.at(keyword);
  }
  bool FindCleanedKeyword(const fenk::CFENKString& text, const ure::IEntryCleaner& cleaner,
                          uint32_t& keyword) override {
    fenk::CFENKString cleaned;
    if (!cleaner.CleanAll(text, cleaner.GetLevelCount(), cleaned)) cleaned = text;
    fenk::IStringCompare& collation = LookupSystem().English();
    const auto it = std::lower_bound(
        m_topics.begin(), m_topics.end(), cleaned, [&](const auto& a, const auto& b) {
          return collation.Compare(a.data(), static_cast<uint32_t>(a.size()), b.data(),
                                   static_cast<uint32_t>(b.size())) == 1;
        });
    keyword = static_cast<uint32_t>(it - m_topics.begin());
    return it != m_topics.end() && *it == cleaned;
  }
  bool GetKeywordEntries(uint32_t keyword, std::vector<uint32_t>& entries) override {
    entries = {keyword};
    return true;
  }

 private:
  std::vector<fenk::CFENKString> m_topics;
};

struct SLookupSetup {
  SLookupSetup() {
    LookupSystem();
    for (uint32_t w = 0; w < kWorks; ++w) {
      std::vector<fenk::CFENKString> topics;
      topics.reserve(kTopicCount);
      for (uint32_t t = 0; t < kTopicCount; ++t) {
        // Every fifth topic has two words.
        std::string text = WordOf(t * 7 + w);
        if (t % 5 == 0) {
          text += ' ';
          text.append(WordOf(t + 3));
        }
        topics.push_back(fenkunit::LatinCodes(text));
      }
      auto* work = new CSortedTopicWork(std::move(topics));
      works.emplace_back(work);
    }
    // Words of the works' topics and words of none, in turn.
    std::string ascii;
    for (uint32_t i = 0; i < kQueryWords; ++i) {
      const std::string word = QueryWord(i);
      if (!ascii.empty()) ascii += ' ';
      ascii.append(word);
      words.push_back(fenkunit::LatinCodes(word));
    }
    query = fenkunit::LatinCodes(ascii);
  }
  std::vector<sgutil::TMngPointer<CSortedTopicWork>> works;
  fenk::CFENKString query;
  std::vector<fenk::CFENKString> words;
};

SLookupSetup& Setup() {
  static auto* setup = new SLookupSetup();
  return *setup;
}

// A collection over the works.
class CWorkCollection final : public stubs::TStubCollection<ure::IReferenceWorkCollection> {
 public:
  explicit CWorkCollection(const std::vector<sgutil::TMngPointer<CSortedTopicWork>>& works)
      : m_works(works) {}
  uint32_t GetEntryCount() override { return static_cast<uint32_t>(m_works.size()); }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    publication = m_works.at(entry);
  }
  void GetReferenceWorkTitle(fenk::CFENKString& title, uint32_t) override { title.clear(); }
  void GetReferenceWorkShortTitle(fenk::CFENKString& title, uint32_t) override { title.clear(); }
  void GetReferenceWorkCategory(fenk::CFENKString& category, uint32_t) override { category = u"x"; }
  void GetReferenceWorkSymbol(fenk::CFENKString& symbol, uint32_t) override { symbol.clear(); }
  uint16_t GetReferenceWorkLanguage(uint32_t) override { return 0; }

 private:
  std::vector<sgutil::TMngPointer<CSortedTopicWork>> m_works;
};

void BM_LookupReferences(benchmark::State& state) {
  SLookupSetup& setup = Setup();
  sgutil::TMngPointer<CWorkCollection> collection(new CWorkCollection(setup.works));
  lookupfakes::CLookupProvider provider;
  size_t found = 0;
  for (auto _ : state) {
    queryfakes::CCountingCallback callback;
    ureapputil::CLookupItemList items;
    fenk::CFENKString display;
    ureapputil::CResearchQueryParseUtility::LookupReferences(
        *provider.library, provider, nullptr, setup.query, collection, callback, items, display);
    found = items.size();
    benchmark::DoNotOptimize(items);
  }
  state.counters["items"] = static_cast<double>(found);
}
BENCHMARK(BM_LookupReferences)->Unit(benchmark::kMillisecond);

// The yardstick: each word looked up as a topic in each work.
void BM_TopicLookupPerWordAndWork(benchmark::State& state) {
  SLookupSetup& setup = Setup();
  const ure::CTopicEntryCleaner cleaner(0);
  for (auto _ : state) {
    uint32_t hits = 0;
    for (const auto& work : setup.works) {
      for (const auto& word : setup.words) {
        uint32_t keyword = 0;
        hits += work->FindCleanedKeyword(word, cleaner, keyword) ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_TopicLookupPerWordAndWork)->Unit(benchmark::kMillisecond);

// One screen of 2,000 positions: about 50 links over every group, 20
// marks.
void BM_LinksOfAScreen(benchmark::State& state) {
  sgutil::TMngPointer<linkfakes::CLinkLibrary> library(new linkfakes::CLinkLibrary);
  sgutil::TMngPointer<linkfakes::CLinkRecordIndex> index(new linkfakes::CLinkRecordIndex);
  for (int32_t i = 0; i < 52; ++i) index->groups[i % linkfakes::kGroups].push_back({i * 38, 20, 1});
  index->groups[linkfakes::kPublication].clear();
  for (int32_t i = 0; i < 6; ++i) {
    index->groups[linkfakes::kPublication].push_back({i * 300 + 7, 12, 1});
    ure::CPublicationCitationInfo citation;
    citation.GetNumberList() = {static_cast<uint32_t>(i)};
    index->citations.push_back(citation);
  }
  library->librarian.documents[2] = ure::CDocumentReference(1, 1);
  ureapputil::CLinkProvider provider(library, sgutil::TMngPointer<fenk::IDocument>(), 0, 100000,
                                     index);
  for (int32_t i = 0; i < 20; ++i)
    provider.LinkSelected(fenk::CTextLink(i * 76, i * 76 + 20, 9, 0));
  std::vector<fenk::CTextLink> links;
  for (auto _ : state) {
    links.clear();
    provider.GetLinksOverlappingRange(0, 2000, links);
    benchmark::DoNotOptimize(links.data());
  }
  state.counters["links"] = static_cast<double>(links.size());
}
BENCHMARK(BM_LinksOfAScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
