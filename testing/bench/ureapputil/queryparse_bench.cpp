// The Bible citations of a typed query: ExtractBibleCitations over queries
// of 1,000 and 2,000 codes (citations and words in turn; goal 20 ms for
// 1,000), beside the yardstick of one parse of the whole text by the
// citation parser, over the standard unit's English Bible data. The
// extraction parses the rest of the query once per citation or word, so
// its time grows faster than the query; the ratio n to 2n shows by how
// much.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "fenkboimp/bible/elqbiblecitationparser.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "queryfakes/queryfakes.h"
#include "ureapputil/query/researchqueryparseutility.h"

namespace {

constexpr uint16_t kEnglish = 0;

fenksystem::CStandardFENKSystem& System() {
  static fenksystem::CStandardFENKSystem* standard = [] {
    auto* system = new fenksystem::CStandardFENKSystem();
    system->Unit().WriteStandardBibleFiles();
    return system;
  }();
  return *standard;
}

// A query of the given length: a citation, two words, another citation ...
fenk::CFENKString Query(std::size_t length) {
  const char* pieces[] = {"Joh 3:16 ", "love and hope ", "Ge 1:1-3; Ex 2:1 ",
                          "faith ",    "Ps 23 ",         "the light of the world "};
  std::string ascii;
  for (std::size_t i = 0; ascii.size() < length; ++i) ascii += pieces[i % 6];
  ascii.resize(length);
  return fenkunit::LatinCodes(ascii);
}

void BM_ExtractBibleCitations(benchmark::State& state) {
  System();
  const fenk::CFENKString query = Query(static_cast<std::size_t>(state.range(0)));
  queryfakes::CBibleLacking bible({});
  for (auto _ : state) {
    queryfakes::CCountingCallback callback;
    fenk::CBibleCitationCollection citations;
    fenk::CFENKString text;
    benchmark::DoNotOptimize(ureapputil::CResearchQueryParseUtility::ExtractBibleCitations(
        bible, query, kEnglish, callback, citations, text));
  }
  state.counters["codes"] = static_cast<double>(query.size());
}
BENCHMARK(BM_ExtractBibleCitations)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// The yardstick: the citation parser over the whole query once.
void BM_WholeTextCitationParse(benchmark::State& state) {
  System();
  const fenk::CFENKString query = Query(static_cast<std::size_t>(state.range(0)));
  const auto parser = fenk::CELQBibleCitationParser::Create(kEnglish);
  for (auto _ : state) {
    bool failed = false;
    int errorStart = 0;
    int errorEnd = 0;
    int lastEnd = 0;
    benchmark::DoNotOptimize(
        parser->ParseString(query, failed, errorStart, errorEnd, lastEnd, nullptr));
  }
}
BENCHMARK(BM_WholeTextCitationParse)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
