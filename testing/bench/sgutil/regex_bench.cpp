// Search of five typical patterns over a 10 MB text, finding every match in
// turn as replace-all does. PCRE2 (its interpreter, without JIT) runs on the
// same text and std::regex on the first 1 MB, both once before the measured
// loop, so that one run reports all three: the benchmark's own time is this
// engine's, and the counters give each engine's throughput in MB/s and this
// engine's time per byte relative to the others' (vs_pcre2, vs_std; below 1
// is faster).
//
// Then one search each of patterns that make a backtracking search run long
// (they fail after a long greedy run, or nest repetitions), on 64 KB and
// 1 MB subjects, beside PCRE2 with its start-of-match optimisations. Where
// PCRE2 gives up on its match limit, its time is that of giving up. PCRE2
// counts that limit afresh at every start position, so on the patterns it
// backtracks quadratically one search of 64 KB takes it many minutes: it
// works up to the subject from 1 KB in steps of four times the length, each
// step only after the last took under 20 ms, and a case whose subject it
// does not reach reports the longest subject it searched (pcre2_units) and
// its time there, without a ratio.

// GCC 12 warns of a maybe-uninitialized member inside <regex> when it is
// instantiated with optimisation and the sanitizers; the warning is false.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <pcre2.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <utility>

#include "sgutil/regex/regex.h"

namespace regex_bench {

constexpr size_t kTextBytes = 10 << 20;
constexpr size_t kStdRegexBytes = 1 << 20;

const char* const kPatterns[] = {
    "\\$\\(CurText\\)",                          // a macro in a command line
    "\\d+",                                      // numbers to reformat
    "\\b[A-Za-z]+ing\\b",                        // words with a suffix
    "(?:\\[([a-zA-Z:,;]+)\\])?([a-zA-Z0-9,]+)",  // the conversion-table lines
    "sat\\.|[A-Z][a-z]+ [A-Z][a-z]+",            // alternatives
};

// English-like text with numbers, macros, bracketed lists and line feeds, the
// same in every run.
const std::string& Text() {
  static const std::string text = [] {
    static const char* const kWords[] = {
        "the",        "reading",   "of",    "text",       "and",    "Psalm",
        "sat.",       "going",     "42",    "Genesis",    "Exodus", "a",
        "library",    "1999",      "index", "publishing", "verse",  "[de:ch;x]abc,12",
        "$(CurText)", "searching", "in",    "Book",       "word",   "we",
        "light",      "3,5",       "night", "thing",      "is",     "Jn",
        "written"};
    std::string built;
    built.reserve(kTextBytes + 64);
    uint32_t state = 2463534242u;
    while (built.size() < kTextBytes) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      built += kWords[state % std::size(kWords)];
      built += (state >> 8) % 11 == 0 ? '\n' : ' ';
    }
    built.resize(kTextBytes);
    return built;
  }();
  return text;
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// PCRE2's interpreter with the options that match this engine's "." and
// anchors, and its default start-of-match optimisations; null, with the
// benchmark skipped, when PCRE2 rejects the pattern.
pcre2_code* CompilePcre2(const char* pattern, benchmark::State& state) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                   PCRE2_MULTILINE | PCRE2_DOTALL, &error, &offset, nullptr);
  if (code == nullptr) state.SkipWithError("PCRE2 rejects the pattern");
  return code;
}

size_t CountOurs(const sgutil::TRegEx<char>& expression, const std::string& text) {
  const auto length = static_cast<uint32_t>(text.size());
  sgutil::TRegexMatch<char> match;
  size_t count = 0;
  uint32_t position = 0;
  while (position < length && expression.Search(text.data(), length, position, length, match)) {
    ++count;
    const auto [start, end] = *match.GetSpan(0);
    position = end > start ? end : start + 1;
  }
  return count;
}

size_t CountPcre2(pcre2_code* code, const std::string& text) {
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  size_t count = 0;
  PCRE2_SIZE position = 0;
  while (position < text.size() &&
         pcre2_match(code, subject, text.size(), position, 0, data, nullptr) > 0) {
    ++count;
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data);
    position = vector[1] > vector[0] ? vector[1] : vector[0] + 1;
  }
  pcre2_match_data_free(data);
  return count;
}

size_t CountStdRegex(const std::regex& expression, const std::string& text) {
  return static_cast<size_t>(std::distance(
      std::sregex_iterator(text.begin(), text.end(), expression), std::sregex_iterator()));
}

void BM_RegExSearch(benchmark::State& state) {
  const char* pattern = kPatterns[state.range(0)];
  state.SetLabel(pattern);
  const std::string& text = Text();
  const std::string stdText = text.substr(0, kStdRegexBytes);

  pcre2_code* code = CompilePcre2(pattern, state);
  if (code == nullptr) return;
  double pcreSeconds = 1e9;
  size_t pcreMatches = 0;
  for (int run = 0; run < 3; ++run) {
    const auto start = Clock::now();
    pcreMatches = CountPcre2(code, text);
    pcreSeconds = std::min(pcreSeconds, SecondsSince(start));
  }
  pcre2_code_free(code);

  const std::regex stdExpression(pattern, std::regex::ECMAScript);
  const auto stdStart = Clock::now();
  const size_t stdMatches = CountStdRegex(stdExpression, stdText);
  const double stdSeconds = SecondsSince(stdStart);

  const sgutil::TRegEx<char> expression(pattern, 0);
  size_t matches = 0;
  double ourSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    matches = CountOurs(expression, text);
    ourSeconds += SecondsSince(start);
    benchmark::DoNotOptimize(matches);
  }
  const double ourPerByte = ourSeconds / (static_cast<double>(state.iterations()) * kTextBytes);
  const double pcrePerByte = pcreSeconds / kTextBytes;
  const double stdPerByte = stdSeconds / kStdRegexBytes;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextBytes));
  state.counters["matches"] = static_cast<double>(matches);
  state.counters["pcre2_matches"] = static_cast<double>(pcreMatches);
  state.counters["std_matches_1MB"] = static_cast<double>(stdMatches);
  state.counters["MB/s"] = 1e-6 / ourPerByte;
  state.counters["pcre2_MB/s"] = 1e-6 / pcrePerByte;
  state.counters["std_MB/s"] = 1e-6 / stdPerByte;
  state.counters["vs_pcre2"] = ourPerByte / pcrePerByte;
  state.counters["vs_std"] = ourPerByte / stdPerByte;
}

BENCHMARK(BM_RegExSearch)->DenseRange(0, std::size(kPatterns) - 1)->Unit(benchmark::kMillisecond);

struct Pathological {
  const char* pattern;
  const char* pcre;  // PCRE2's form, when it differs
  const char* unit;  // repeated to the subject's length
  const char* tail;
};

const Pathological kPathological[] = {
    {".*x", nullptr, "a", ""},
    {"(a|b)*c", nullptr, "ab", "xc"},
    {"\\w+!", nullptr, "w", " !"},
    {"(a*)*b", nullptr, "a", "xb"},
    {"a{100000000}", "a{65535}a{65535}", "a", ""},
    {"a*a*a*a*a*a*a*a*a*a*b", nullptr, "", "aaaaaaaaaaaaaaaaaaaaaaaaa"},
    // Chained repetitions that share a run before a late failure.
    {"a*a*a*a*a*a*a*a*a*a*b", nullptr, "a", "cb"},
    // Nested repetitions; a step here never retries its body, as an atomic
    // group in PCRE2.
    {"(?:a+)+b", "(?:(?>a+))+b", "a", "xb"},
    {"((a|b)*)*c", "(?>((?>(a|b))*))*c", "ab", "xc"},
    {"(?:\\w+\\s?)*!", "(?>(?>\\w+\\s?))*!", "word ", "- !"},
    {"(?:(?:a|b)*x)*y", "(?>(?>(?:a|b))*x)*y", "abx", "zy"},
    // Back-references keep their budget; these answer within it.
    {"^(.*)\\1$", nullptr, "ab", ""},
};

std::string PathologicalSubject(const Pathological& test, size_t bytes) {
  std::string subject;
  const size_t unitLength = std::strlen(test.unit);
  while (unitLength > 0 && subject.size() + unitLength <= bytes) subject += test.unit;
  return subject + test.tail;
}

struct SPcre2Run {
  size_t units = 0;  // the subject's length; 0 when PCRE2 did not run
  double seconds = 0;
  int result = 0;
};

// PCRE2 on the case's subject of the given length, or on the longest
// shorter one it reached (see above). Each length is searched once per
// program: the benchmark calls a case several times to set its iterations.
SPcre2Run Pcre2Run(int64_t testIndex, size_t bytes, benchmark::State& state) {
  static std::map<std::pair<int64_t, size_t>, SPcre2Run> runs;
  const Pathological& test = kPathological[testIndex];
  pcre2_code* code = CompilePcre2(test.pcre != nullptr ? test.pcre : test.pattern, state);
  if (code == nullptr) return {};
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  SPcre2Run last;
  for (size_t step = 1 << 10;; step = std::min(4 * step, bytes)) {
    auto known = runs.find({testIndex, step});
    if (known == runs.end()) {
      const std::string subject = PathologicalSubject(test, step);
      SPcre2Run run{subject.size(), 1e9, 0};
      for (int attempt = 0; attempt < 3; ++attempt) {
        const auto start = Clock::now();
        run.result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                                 0, 0, data, nullptr);
        const double seconds = SecondsSince(start);
        run.seconds = std::min(run.seconds, seconds);
        // One run of a slow search is enough.
        if (seconds > 0.2) break;
      }
      known = runs.emplace(std::pair{testIndex, step}, run).first;
    }
    last = known->second;
    if (step >= bytes || last.seconds >= 0.02) break;
  }
  pcre2_match_data_free(data);
  pcre2_code_free(code);
  return last;
}

void BM_RegExPathological(benchmark::State& state) {
  const Pathological& test = kPathological[state.range(0)];
  const auto bytes = static_cast<size_t>(state.range(1));
  const std::string subject = PathologicalSubject(test, bytes);
  state.SetLabel(std::string(test.pattern) + " on " + std::to_string(subject.size()) + " units");

  const SPcre2Run pcre = Pcre2Run(state.range(0), bytes, state);
  if (pcre.units == 0) return;

  const sgutil::TRegEx<char> expression(test.pattern, 0);
  sgutil::TRegexMatch<char> match;
  bool found = false;
  double ourSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    found = expression.Search(subject.data(), static_cast<uint32_t>(subject.size()), match);
    ourSeconds += SecondsSince(start);
    benchmark::DoNotOptimize(found);
  }
  ourSeconds /= static_cast<double>(state.iterations());
  state.counters["found"] = found;
  state.counters["error"] = match.GetError();
  state.counters["pcre2_result"] = pcre.result;
  state.counters["us"] = ourSeconds * 1e6;
  state.counters["pcre2_us"] = pcre.seconds * 1e6;
  if (pcre.units == subject.size()) {
    state.counters["vs_pcre2"] = ourSeconds / pcre.seconds;
  } else {
    state.counters["pcre2_units"] = static_cast<double>(pcre.units);
  }
}

BENCHMARK(BM_RegExPathological)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kPathological) - 1, 1),
                   {64 << 10, 1 << 20}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace regex_bench
