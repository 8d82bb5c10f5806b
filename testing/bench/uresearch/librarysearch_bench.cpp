// Searches of a library on disk whose index holds a corpus the size of a
// Bible (biblecorpus.h: the books as documents, a verse a sentence),
// through its librarian at verse scope, beside Xapian over the same verses
// as documents and the same queries (testing/bench/yardsticks/xapiansearch.py, run
// once with /usr/bin/python3; its median time per query is the yardstick):
// - the documents with hits (kind 5) of a two-word AND and of a two-word
//   phrase; goal: under 50 ms;
// - the text ranges of every hit (kind 8), document by document; goal: over
//   100 000 hits a second.
// Each search looks its words up in the word list and walks anew, as a
// typed query does; the time of parsing the typed text is left out.

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "biblecorpus.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/collationsystem.h"
#include "platform/files/filesystem.h"
#include "searchlibrarywriter/searchlibrarywriter.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "ure/collections/library.h"
#include "ure/library/ilibrarian.h"
#include "ure/library/ilibraryindex.h"
#include "ure/libraryfilenames.h"
#include "ureformats/libraryindex/indexedwordinfoset.h"
#include "uresearch/adjacent.h"
#include "uresearch/and.h"
#include "uresearch/booleanconditionclause.h"
#include "uresearch/booleanstrategy.h"
#include "uresearch/occurrenceutil.h"
#include "uresearch/term.h"

namespace {

// Ranks like "lord" and "heaven", and the frequent pair like "of the".
constexpr int kAndFirst = 10;
constexpr int kAndSecond = 40;
constexpr int kPhraseFirst = 3;
constexpr int kPhraseSecond = 0;

std::string Query(const char* kind, int first, int second) {
  return std::string(kind) + " " + biblecorpus::WordText(first) + " " +
         biblecorpus::WordText(second);
}

// The library in a temporary folder, which the plain file system serves.
struct SBenchLibrary {
  SBenchLibrary() {
    system.Standard().Unit().WriteStandardBibleFiles();
    fenksystem::StartConversionTables(system.Standard(), fenkunit::LatinConversionTables());
    char pattern[] = "/tmp/sg-bench-XXXXXX";
    folder = mkdtemp(pattern);
    const auto corpus =
        biblecorpus::Build([](const std::string& text) { return fenkunit::LatinCodes(text); });
    searchlibrarywriter::WriteSearchLibrary(
        *corpus, {{u"Bible", u"BIBLE", 1611, {}}}, {{ure::kDefaultCategory, u"Other", {}}},
        system.English(), [this](const std::string& name, const std::string& bytes) {
          std::ofstream(folder / name, std::ios::binary) << bytes;
        });
    try {
      sgdas::GetRedirector(system.GetSession());
    } catch (const sgdas::CSGDASSessionNotFoundException&) {
      sgdas::InitializeDataAccessServices(u"", system.GetSession());
    }
    library = std::make_unique<ure::CLibrary>(
        system.GetSession(), platform::FromNativePath(folder.string()), u"Main", 7, u"", u"");
    librarian = library->CreateLibrarian();
    index = library->GetLibraryIndex();
  }
  ~SBenchLibrary() {
    index = {};
    librarian = {};
    library.reset();
    std::filesystem::remove_all(folder);
  }

  // A term of the word of the rank, looked up in the word list.
  ure::TExpressionPointer Term(int rank) {
    const fenk::CFENKString text = fenkunit::LatinCodes(biblecorpus::WordText(rank));
    ure::CIndexedWordInfoSet& words = index->GetWordInfoSet();
    uint32_t word = 0;
    if (!words.FindExactWord(text, word)) return {};
    return ure::TExpressionPointer(new ure::CTerm(words.GetOccurrences(word), text));
  }

  librarywriter::CCollationSystem system;
  std::filesystem::path folder;
  std::unique_ptr<ure::CLibrary> library;
  sgutil::TMngPointer<ure::ILibrarian> librarian;
  sgutil::TMngPointer<ure::ILibraryIndex> index;
};

SBenchLibrary& Library() {
  static auto* library = new SBenchLibrary();
  return *library;
}

// Xapian's median milliseconds and matches per query, from one run of the
// yardstick over the corpus's verses.
const std::map<std::string, std::pair<double, double>>& Xapian() {
  static const std::map<std::string, std::pair<double, double>> times = [] {
    std::map<std::string, std::pair<double, double>> read;
    char pattern[] = "/tmp/sg-xapian-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    {
      std::ofstream verses(folder / "verses.txt");
      for (const auto& book : biblecorpus::Verses()) {
        for (const auto& chapter : book) {
          for (const auto& verse : chapter) {
            for (size_t k = 0; k < verse.size(); ++k) {
              verses << (k == 0 ? "" : " ") << biblecorpus::WordText(verse[k]);
            }
            verses << '\n';
          }
        }
      }
      std::ofstream(folder / "queries.txt") << Query("AND", kAndFirst, kAndSecond) << '\n'
                                            << Query("PHRASE", kPhraseFirst, kPhraseSecond) << '\n';
    }
    const std::string command =
        "/usr/bin/python3 " SG_SOURCE_DIR "/testing/bench/yardsticks/xapiansearch.py " +
        (folder / "verses.txt").string() + " " + (folder / "queries.txt").string() + " 20";
    if (FILE* output = popen(command.c_str(), "r")) {
      char line[512];
      while (fgets(line, sizeof line, output) != nullptr) {
        const std::string text = line;
        const size_t first = text.find('\t');
        const size_t second = text.find('\t', first + 1);
        if (text[0] == '#' || second == std::string::npos) continue;
        read[text.substr(0, first)] = {std::stod(text.substr(second + 1)),
                                       std::stod(text.substr(first + 1, second - first - 1))};
      }
      pclose(output);
    }
    std::filesystem::remove_all(folder);
    return read;
  }();
  return times;
}

// Our milliseconds per run beside Xapian's on the same query.
void Compare(benchmark::State& state, double milliseconds, const std::string& query) {
  const auto found = Xapian().find(query);
  if (found == Xapian().end()) {
    state.SkipWithError("the Xapian yardstick did not run");
    return;
  }
  state.counters["ours_ms"] = milliseconds;
  state.counters["xapian_ms"] = found->second.first;
  state.counters["xapian_verses"] = found->second.second;
  state.counters["ratio"] = milliseconds / found->second.first;
}

sgutil::TMngPointer<ure::IQueryCondition> Condition(ure::IExpression* root, int first, int second) {
  SBenchLibrary& library = Library();
  ure::TExpressionPointer tree(root);
  tree->AddExpression(library.Term(first));
  tree->AddExpression(library.Term(second));
  auto* clause = new ure::CBooleanConditionClause;
  clause->SetExpression(tree);
  return sgutil::TMngPointer<ure::IQueryCondition>(clause);
}

// The documents with hits, at verse scope, with a new condition each run.
template <class Make>
void Documents(benchmark::State& state, Make make, const std::string& query) {
  SBenchLibrary& library = Library();
  Xapian();
  ure::CBooleanStrategy strategy;
  ure::CSearchSettings settings;
  settings.scope = ure::kSentenceScope;
  settings.resultKind = 5;
  double hits = 0;
  std::chrono::duration<double, std::milli> spent{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    settings.condition = make();
    sgutil::TMngPointer<ure::IResultSet> result;
    library.librarian->Evaluate(settings, strategy, settings.condition, result, nullptr);
    hits = 0;
    for (result->Rewind(); !result->IsAtEnd(); result->Next()) {
      int32_t count = 0;
      result->GetField(2, count);
      hits += count;
    }
    spent += std::chrono::steady_clock::now() - start;
  }
  state.counters["hits"] = hits;
  Compare(state, spent.count() / static_cast<double>(state.iterations()), query);
}

void LibraryTwoWordAnd(benchmark::State& state) {
  Documents(
      state, [] { return Condition(new ure::CAnd(ure::kSentenceScope), kAndFirst, kAndSecond); },
      Query("AND", kAndFirst, kAndSecond));
}
BENCHMARK(LibraryTwoWordAnd)->Unit(benchmark::kMillisecond);

void LibraryTwoWordPhrase(benchmark::State& state) {
  Documents(
      state, [] { return Condition(new ure::CAdjacent, kPhraseFirst, kPhraseSecond); },
      Query("PHRASE", kPhraseFirst, kPhraseSecond));
}
BENCHMARK(LibraryTwoWordPhrase)->Unit(benchmark::kMillisecond);

// The text ranges of every hit of the AND, document by document: the
// documents come from one kind-5 search, each run cuts every range anew.
void LibraryHitRanges(benchmark::State& state) {
  SBenchLibrary& library = Library();
  ure::CBooleanStrategy strategy;
  ure::CSearchSettings settings;
  settings.scope = ure::kSentenceScope;
  settings.resultKind = 5;
  settings.condition = Condition(new ure::CAnd(ure::kSentenceScope), kAndFirst, kAndSecond);
  sgutil::TMngPointer<ure::IResultSet> documents;
  library.librarian->Evaluate(settings, strategy, settings.condition, documents, nullptr);
  std::vector<int32_t> numbers;
  for (documents->Rewind(); !documents->IsAtEnd(); documents->Next()) {
    int32_t document = 0;
    documents->GetField(1, document);
    numbers.push_back(document);
  }
  settings.resultKind = 8;
  settings.publication = 0;
  double ranges = 0;
  for (auto _ : state) {
    ranges = 0;
    // A new strategy drops the text it cut from.
    ure::CBooleanStrategy cutter;
    for (const int32_t document : numbers) {
      settings.document = document;
      sgutil::TMngPointer<ure::IResultSet> result;
      library.librarian->Evaluate(settings, cutter, settings.condition, result, nullptr);
      ranges += result->GetRowCount();
    }
  }
  state.counters["ranges"] = ranges;
  state.counters["ranges_per_s"] =
      benchmark::Counter(ranges, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(LibraryHitRanges)->Unit(benchmark::kMillisecond);

}  // namespace
