// The sample library's King James Version, built and searched beside Xapian
// (testing/bench/yardsticks/xapiansearch.py) and SQLite's FTS5 in memory
// (testing/bench/yardsticks/sqlitesearch.py) over the same 31,102 verses, one
// document per verse, in the same run:
// - building the library (documents and index) from the exporter's text,
//   beside each yardstick indexing the verses; the index's size beside
//   their databases' (goal: faster than Xapian);
// - typed queries through the librarian with the boolean search at verse
//   scope (a verse is a paragraph of the library), each run parsing the
//   typed text, looking its words up and walking anew (goal: at or ahead of
//   Xapian's latency).
// The yardsticks run once with /usr/bin/python3 and give their median time
// per query, also in the thread's CPU time, which other processes on a busy
// machine do not inflate (the searches' medians in CPU time are given beside
// theirs, with the medians of their wall-clock times); their verses are the
// words of the library's index (lower case, broken at every character that
// is not a letter or digit), one line per verse. The verses matched and
// the hits are also counted in the text, so that a result that differs
// shows.
//
// Queries as long as a query may be that repeat a word, a phrase or a
// wildcard word, or join wide wildcard words, and single wildcard words
// that match thousands of words, are answered or refused over
// the King James Version and, at every scope, over the whole sample
// library, each with its time, its parse's share and its peak memory.
//
// With SG_SAMPLE_SOURCE naming a folder of exported texts as scripts/run
// makes them (KJV.txt, WEB.txt, RV.txt, Nave.txt, MHCC.txt), the same
// queries also run over the whole sample library built from them
// (SearchLibrary/…), beside the yardsticks over the same paragraphs: every
// verse of the three Bibles and every paragraph of the reference works, one
// document each, with the words the library's index holds for it.
//
// The text comes from SG_KJV_TEXT (the exporter's output, as
// `mod2imp engKJV2006eb -s` writes it) or, without it, from running the
// exporter on the installed module; without either the benchmarks are
// skipped with a message. The build runs in the sample FENK unit, installed
// in a sandbox.

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkunit/fenkunit.h"
#include "platform/files/filesystem.h"
#include "platform/system/utf.h"
#include "samplelibrary/commentaryreader.h"
#include "samplelibrary/documentsearch.h"
#include "samplelibrary/exportedmodulereader.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/topicreader.h"
#include "sampleunit/sampleunit.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/core/exception.h"
#include "testing/bench/fixediterations.h"
#include "ure/collections/library.h"
#include "ure/library/ilibrarian.h"
#include "ureformats/publication/languagesymbol.h"
#include "uresearch/booleanstrategy.h"

namespace {

constexpr uint16_t kEnglish = 0;
// The search's paragraph scope: a verse of the library.
constexpr int32_t kVerseScope = 3;
constexpr int kYardstickRuns = 20;

// How a query is counted in the text.
enum class EKind { kAnd, kPhrase, kOr, kNot, kPrefix };

struct SQuery {
  // As a user types it; in the sample unit '|' is OR, '!' NOT, '*' any
  // characters and '"' opens and closes a phrase; a blank between words is
  // the default operator, AND.
  const char16_t* typed;
  // The yardsticks' form of the same query.
  const char* yardstick;
  EKind kind;
  std::vector<std::u16string> words;
};

const std::vector<SQuery>& Queries() {
  static const std::vector<SQuery> queries = {
      {u"faith love", "AND faith love", EKind::kAnd, {u"faith", u"love"}},
      {u"\"in the beginning\"",
       "PHRASE in the beginning",
       EKind::kPhrase,
       {u"in", u"the", u"beginning"}},
      {u"faith | hope", "OR faith hope", EKind::kOr, {u"faith", u"hope"}},
      {u"god ! lord", "NOT god lord", EKind::kNot, {u"god", u"lord"}},
      {u"light darkness", "AND light darkness", EKind::kAnd, {u"light", u"darkness"}},
      {u"lov*", "WILDCARD lov", EKind::kPrefix, {u"lov"}},
  };
  return queries;
}

std::filesystem::path MakeTemporaryFolder(const char* name) {
  std::string pattern = (std::filesystem::temp_directory_path() / name).string() + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  return pattern;
}

uint64_t FolderBytes(const std::filesystem::path& folder) {
  uint64_t bytes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  return bytes;
}

// The exporter's text of the King James Version; empty with `why` set when
// there is none.
std::string ExportedText(std::string& why) {
  if (const char* path = getenv("SG_KJV_TEXT"); path != nullptr && *path != '\0') {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in || text.str().empty()) why = std::string("SG_KJV_TEXT names no text: ") + path;
    return text.str();
  }
  std::string text;
  if (FILE* out = popen("mod2imp engKJV2006eb -s 2>/dev/null", "r")) {
    char block[65536];
    size_t read = 0;
    while ((read = fread(block, 1, sizeof block, out)) > 0) text.append(block, read);
    if (pclose(out) != 0) text.clear();
  }
  if (text.empty()) {
    why =
        "the King James module (sword-text-kjv) or its exporter (mod2imp) is not installed; "
        "set SG_KJV_TEXT to the exporter's text";
  }
  return text;
}

// A verse as the index holds it.
struct SVerseWords {
  std::vector<samplelibrary::SVerseWord> words;
  size_t Count(const std::u16string& word) const {
    return static_cast<size_t>(
        std::count_if(words.begin(), words.end(), [&](const auto& w) { return w.text == word; }));
  }
};

// The paragraphs (verses) the query matches and its hits, counted in the
// words: the matching words of a matched paragraph, one hit per phrase (its
// words within one sentence).
std::pair<double, double> CountedIn(const std::vector<SVerseWords>& paragraphs,
                                    const SQuery& query) {
  double verses = 0;
  double hits = 0;
  for (const SVerseWords& verse : paragraphs) {
    size_t found = 0;
    switch (query.kind) {
      case EKind::kAnd: {
        bool all = true;
        for (const auto& word : query.words) {
          const size_t count = verse.Count(word);
          all = all && count > 0;
          found += count;
        }
        if (!all) found = 0;
        break;
      }
      case EKind::kOr:
        for (const auto& word : query.words) found += verse.Count(word);
        break;
      case EKind::kNot:
        found = verse.Count(query.words[1]) > 0 ? 0 : verse.Count(query.words[0]);
        break;
      case EKind::kPrefix:
        for (const auto& word : verse.words) found += word.text.starts_with(query.words[0]);
        break;
      case EKind::kPhrase: {
        const auto& words = verse.words;
        const size_t n = query.words.size();
        for (size_t k = 0; k + n <= words.size(); ++k) {
          bool match = true;
          for (size_t j = 0; j < n && match; ++j) {
            match =
                words[k + j].text == query.words[j] && words[k + j].sentence == words[k].sentence;
          }
          if (match) ++found;
        }
        break;
      }
    }
    if (found > 0) {
      ++verses;
      hits += static_cast<double>(found);
    }
  }
  return {verses, hits};
}

// A paragraph's words as the yardsticks index them: one line, the words
// separated by blanks.
void WriteLine(std::ostream& lines, const SVerseWords& paragraph) {
  const auto& words = paragraph.words;
  for (size_t k = 0; k < words.size(); ++k) {
    lines << (k == 0 ? "" : " ") << platform::ToUtf8(words[k].text);
  }
  lines << '\n';
}

struct SYardstick {
  double buildSeconds = 0;
  double bytes = 0;
  // Median milliseconds and rows matched per query.
  std::map<std::string, std::pair<double, double>> queries;
  // Median CPU milliseconds per query.
  std::map<std::string, double> cpu;
};

// The calling thread's CPU time in milliseconds.
double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

SYardstick RunYardstick(const char* script, const std::filesystem::path& verses,
                        const std::filesystem::path& queries) {
  SYardstick result;
  const std::string command = "/usr/bin/python3 " SG_SOURCE_DIR "/testing/bench/yardsticks/" +
                              std::string(script) + " " + verses.string() + " " + queries.string() +
                              " " + std::to_string(kYardstickRuns);
  FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return result;
  char line[512];
  while (fgets(line, sizeof line, output) != nullptr) {
    const std::string text = line;
    double value = 0;
    char unit[16] = {};
    if (sscanf(line, "# indexed %*u documents in %lf %15s", &value, unit) == 2) {
      result.buildSeconds = value;
    } else if (sscanf(line, "# database of %lf bytes", &value) == 1) {
      result.bytes = value;
    }
    const size_t first = text.find('\t');
    const size_t second = first == std::string::npos ? first : text.find('\t', first + 1);
    if (text[0] == '#' || second == std::string::npos) continue;
    result.queries[text.substr(0, first)] = {std::stod(text.substr(second + 1)),
                                             std::stod(text.substr(first + 1, second - first - 1))};
    if (const size_t third = text.find('\t', second + 1); third != std::string::npos) {
      result.cpu[text.substr(0, first)] = std::stod(text.substr(third + 1));
    }
  }
  pclose(output);
  return result;
}

// The medians of the runs' CPU and wall-clock times, Xapian's for the
// query and their ratios: Xapian's times are medians too, which leave out
// the runs that other processes interrupted, where a mean keeps them.
void CountMedians(benchmark::State& state, const std::vector<double>& cpu,
                  const std::vector<double>& wall, const SYardstick& xapian,
                  const std::string& query) {
  const double ours = Median(cpu);
  const double oursWall = Median(wall);
  state.counters["ours_cpu_ms"] = ours;
  state.counters["ours_median_ms"] = oursWall;
  const auto found = xapian.cpu.find(query);
  if (found != xapian.cpu.end() && found->second > 0) {
    state.counters["xapian_cpu_ms"] = found->second;
    state.counters["ratio_xapian_cpu"] = ours / found->second;
  }
  const auto walls = xapian.queries.find(query);
  if (walls != xapian.queries.end() && walls->second.first > 0) {
    state.counters["ratio_xapian_median"] = oursWall / walls->second.first;
  }
}

// The sample unit's session, the exported text and the verses' words, the
// library built once (by the build benchmark or on first use) and the
// yardsticks' results.
class CKjv {
 public:
  CKjv() {
    m_text = ExportedText(m_skipReason);
    if (m_text.empty()) return;
    fenkunit::InstallSampleUnit(m_unit, fenkunit::kSampleSessionName);
    m_session.Open(fenkunit::kSampleSessionName);
    m_folder = MakeTemporaryFolder("sg-kjv-bench");
    std::istringstream in(m_text);
    samplelibrary::CExportedModuleReader reader(in);
    samplelibrary::SVerse verse;
    std::ofstream lines(m_folder / "verses.txt");
    while (reader.Next(verse)) {
      m_verses.push_back({samplelibrary::VerseWords(platform::FromUtf8(verse.text))});
      WriteLine(lines, m_verses.back());
    }
    std::ofstream queries(QueriesFile());
    for (const SQuery& query : Queries()) queries << query.yardstick << '\n';
  }
  CKjv(const CKjv&) = delete;
  CKjv& operator=(const CKjv&) = delete;

  // The temporary folders: the library's and the sandbox unit's.
  std::vector<std::filesystem::path> Folders() const {
    std::vector<std::filesystem::path> folders{m_unit.GetRoot()};
    if (!m_folder.empty()) folders.push_back(m_folder);
    return folders;
  }

  std::filesystem::path QueriesFile() const { return m_folder / "queries.txt"; }

  // Why the benchmarks cannot run; empty when they can.
  const std::string& SkipReason() const { return m_skipReason; }
  std::filesystem::path LibraryFolder() const { return m_folder / "library"; }

  // Builds the library from the exporter's text; the seconds of reading the
  // text out of memory, making the files and writing them into place, and
  // of the writing alone.
  std::pair<double, double> Build() {
    m_librarian = {};
    m_library.reset();
    const auto start = std::chrono::steady_clock::now();
    std::istringstream in(m_text);
    samplelibrary::CExportedModuleReader reader(in);
    sgutil::CSession* handle = m_session.GetSession();
    samplelibrary::SLibraryContext context;
    context.session = handle;
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(kEnglish);
    context.toCodes = [handle](const std::u16string& text, uint16_t language) {
      return fenk::ConvertWStringToFENK(handle, text, language, 0);
    };
    context.language = kEnglish;
    context.languageSymbol = ure::GetLanguageSymbol(kEnglish);
    const auto files =
        samplelibrary::LibraryFiles({{"KJV", "King James Version", &reader, kEnglish}}, context);
    const auto made = std::chrono::steady_clock::now();
    samplelibrary::InstallLibrary(LibraryFolder(), files);
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(end - start).count(),
            std::chrono::duration<double>(end - made).count()};
  }

  ure::ILibrarian& Librarian() {
    if (m_librarian != nullptr) return *m_librarian;
    if (!samplelibrary::IsLibraryCurrent(LibraryFolder())) Build();
    sgutil::CSession* handle = m_session.GetSession();
    try {
      sgdas::GetRedirector(handle);
    } catch (const sgdas::CSGDASSessionNotFoundException&) {
      sgdas::InitializeDataAccessServices(u"", handle);
    }
    m_library = std::make_unique<ure::CLibrary>(
        handle,
        platform::FromNativePath((LibraryFolder() / samplelibrary::kLibraryFolder).string()),
        u"Sample", 7, u"", u"");
    m_librarian = m_library->CreateLibrarian();
    return *m_librarian;
  }

  // The search of every query, as the program keeps one.
  ure::CBooleanStrategy& Strategy() { return m_strategy; }
  sgutil::CSession* Session() { return m_session.GetSession(); }

  fenk::CFENKString Codes(const std::u16string& text) {
    return fenk::ConvertWStringToFENK(m_session.GetSession(), text, kEnglish, 0);
  }

  const SYardstick& Xapian() {
    if (!m_xapian) {
      m_xapian = std::make_unique<SYardstick>(
          RunYardstick("xapiansearch.py", m_folder / "verses.txt", QueriesFile()));
    }
    return *m_xapian;
  }
  const SYardstick& Sqlite() {
    if (!m_sqlite) {
      m_sqlite = std::make_unique<SYardstick>(
          RunYardstick("sqlitesearch.py", m_folder / "verses.txt", QueriesFile()));
    }
    return *m_sqlite;
  }

  std::pair<double, double> Counted(const SQuery& query) const {
    return CountedIn(m_verses, query);
  }

 private:
  std::string m_text;
  std::string m_skipReason;
  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_session;
  std::filesystem::path m_folder;
  std::vector<SVerseWords> m_verses;
  std::unique_ptr<ure::CLibrary> m_library;
  sgutil::TMngPointer<ure::ILibrarian> m_librarian;
  ure::CBooleanStrategy m_strategy;
  std::unique_ptr<SYardstick> m_xapian;
  std::unique_ptr<SYardstick> m_sqlite;
};

// Never destroyed, as the session's services may be gone at exit; its
// folders are removed then.
CKjv& Kjv() {
  static auto* kjv = new CKjv();
  static const bool removal = [] {
    std::atexit([] {
      std::error_code ignored;
      for (const auto& folder : kjv->Folders()) std::filesystem::remove_all(folder, ignored);
    });
    return true;
  }();
  (void)removal;
  return *kjv;
}

bool Skipped(benchmark::State& state) {
  if (Kjv().SkipReason().empty()) return false;
  state.SkipWithError(Kjv().SkipReason().c_str());
  return true;
}

void BuildKjvLibrary(benchmark::State& state) {
  if (Skipped(state)) return;
  CKjv& kjv = Kjv();
  double seconds = 0;
  double writing = 0;
  for (auto _ : state) std::tie(seconds, writing) = kjv.Build();
  const std::filesystem::path library = kjv.LibraryFolder();
  const SYardstick& xapian = kjv.Xapian();
  const SYardstick& sqlite = kjv.Sqlite();
  state.counters["ours_s"] = seconds;
  state.counters["ours_write_s"] = writing;
  state.counters["xapian_s"] = xapian.buildSeconds;
  state.counters["fts5_s"] = sqlite.buildSeconds;
  state.counters["ratio_xapian"] = xapian.buildSeconds > 0 ? seconds / xapian.buildSeconds : 0;
  state.counters["ratio_fts5"] = sqlite.buildSeconds > 0 ? seconds / sqlite.buildSeconds : 0;
  const auto index = static_cast<double>(
      std::filesystem::file_size(library / samplelibrary::kLibraryFolder /
                                 (std::string(samplelibrary::kLibraryFolder) + ".lidx")));
  state.counters["index_MB"] = index / 1e6;
  state.counters["library_MB"] = static_cast<double>(FolderBytes(library)) / 1e6;
  state.counters["xapian_MB"] = xapian.bytes / 1e6;
  state.counters["fts5_MB"] = sqlite.bytes / 1e6;
  if (xapian.buildSeconds <= 0 || sqlite.buildSeconds <= 0) {
    state.SkipWithError("a yardstick did not run (python3-xapian, /usr/bin/python3)");
  }
}
BENCHMARK(BuildKjvLibrary)->Unit(benchmark::kSecond)->Iterations(benchsupport::FixedIterations(1));

// A source handed to the library's builder that keeps the words of each
// paragraph it hands out, as the library's index holds them.
class CRecordingVerses final : public samplelibrary::IVerseSource {
 public:
  CRecordingVerses(samplelibrary::IVerseSource& source, std::vector<SVerseWords>& paragraphs)
      : m_source(source), m_paragraphs(paragraphs) {}
  bool Next(samplelibrary::SVerse& verse) override {
    if (!m_source.Next(verse)) return false;
    m_paragraphs.push_back({samplelibrary::VerseWords(platform::FromUtf8(verse.text))});
    return true;
  }

 private:
  samplelibrary::IVerseSource& m_source;
  std::vector<SVerseWords>& m_paragraphs;
};

class CRecordingDocuments final : public samplelibrary::IReferenceSource {
 public:
  CRecordingDocuments(samplelibrary::IReferenceSource& source, std::vector<SVerseWords>& paragraphs)
      : m_source(source), m_paragraphs(paragraphs) {}
  bool Next(samplelibrary::SReferenceDocument& document) override {
    if (!m_source.Next(document)) return false;
    for (const auto& paragraph : document.paragraphs) {
      m_paragraphs.push_back({samplelibrary::VerseWords(platform::FromUtf8(paragraph.text))});
    }
    return true;
  }

 private:
  samplelibrary::IReferenceSource& m_source;
  std::vector<SVerseWords>& m_paragraphs;
};

// The whole sample library, built once from SG_SAMPLE_SOURCE's texts in
// the King James Version's session, and the yardsticks over its
// paragraphs.
class CWholeLibrary {
 public:
  explicit CWholeLibrary(CKjv& kjv) : m_kjv(kjv) {}

  // Null when SG_SAMPLE_SOURCE is not set or the texts cannot be read.
  ure::ILibrarian* Librarian(sgutil::CSession* handle) {
    if (m_librarian != nullptr || m_failed) return m_librarian.Get();
    m_failed = true;
    const char* source = getenv("SG_SAMPLE_SOURCE");
    if (source == nullptr || *source == '\0') return nullptr;
    const std::filesystem::path folder = source;
    struct SText {
      const char* file;
      const char* symbol;
      const char* title;
      uint16_t language;
    };
    const SText texts[] = {{"KJV.txt", "KJV", "King James Version", kEnglish},
                           {"WEB.txt", "WEB", "World English Bible", kEnglish},
                           {"RV.txt", "RV", "Reina-Valera 1909", 1}};
    std::vector<std::unique_ptr<std::ifstream>> streams;
    std::vector<std::unique_ptr<samplelibrary::CExportedModuleReader>> readers;
    std::vector<std::unique_ptr<CRecordingVerses>> recorders;
    std::vector<samplelibrary::STranslation> translations;
    for (const SText& text : texts) {
      streams.push_back(std::make_unique<std::ifstream>(folder / text.file, std::ios::binary));
      if (!*streams.back()) return nullptr;
      readers.push_back(std::make_unique<samplelibrary::CExportedModuleReader>(*streams.back()));
      recorders.push_back(std::make_unique<CRecordingVerses>(*readers.back(), m_paragraphs));
      translations.push_back({text.symbol, text.title, recorders.back().get(), text.language});
    }
    std::ifstream topicsIn(folder / "Nave.txt", std::ios::binary);
    std::ifstream commentaryIn(folder / "MHCC.txt", std::ios::binary);
    samplelibrary::CTopicReader topicReader(topicsIn);
    samplelibrary::CCommentaryReader commentaryReader(commentaryIn);
    CRecordingDocuments topics(topicReader, m_paragraphs);
    CRecordingDocuments commentary(commentaryReader, m_paragraphs);
    std::vector<samplelibrary::SReferenceWork> works;
    if (topicsIn) works.push_back({"NAVE", "Nave's Topical Bible", &topics, kEnglish, true});
    if (commentaryIn) {
      works.push_back({"MHCC", "Matthew Henry's Concise Commentary", &commentary, kEnglish, false});
    }
    samplelibrary::SLibraryContext context;
    context.session = handle;
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(kEnglish);
    context.toCodes = [handle](const std::u16string& text, uint16_t language) {
      return fenk::ConvertWStringToFENK(handle, text, language, 0);
    };
    context.language = kEnglish;
    context.languageSymbol = ure::GetLanguageSymbol(kEnglish);
    const std::filesystem::path library = m_kjv.LibraryFolder().parent_path() / "whole";
    samplelibrary::InstallLibrary(library,
                                  samplelibrary::LibraryFiles(translations, context, works));
    m_library = std::make_unique<ure::CLibrary>(
        handle, platform::FromNativePath((library / samplelibrary::kLibraryFolder).string()),
        u"Sample", 7, u"", u"");
    m_librarian = m_library->CreateLibrarian();
    m_failed = false;
    std::ofstream lines(Paragraphs());
    for (const SVerseWords& paragraph : m_paragraphs) WriteLine(lines, paragraph);
    return m_librarian.Get();
  }

  ure::CBooleanStrategy& Strategy() { return m_strategy; }

  // Xapian over the library's paragraphs, run once.
  const SYardstick& Xapian() {
    if (!m_xapian) {
      m_xapian = std::make_unique<SYardstick>(
          RunYardstick("xapiansearch.py", Paragraphs(), m_kjv.QueriesFile()));
    }
    return *m_xapian;
  }

  std::pair<double, double> Counted(const SQuery& query) const {
    return CountedIn(m_paragraphs, query);
  }

 private:
  std::filesystem::path Paragraphs() const {
    return m_kjv.LibraryFolder().parent_path() / "whole-paragraphs.txt";
  }

  CKjv& m_kjv;
  std::vector<SVerseWords> m_paragraphs;
  std::unique_ptr<SYardstick> m_xapian;
  std::unique_ptr<ure::CLibrary> m_library;
  sgutil::TMngPointer<ure::ILibrarian> m_librarian;
  ure::CBooleanStrategy m_strategy;
  bool m_failed = false;
};

// One typed query, parsed and evaluated anew each run, its documents (the
// books) with their hits read out. One strategy serves every run of
// every query, as the program keeps one, and so does the parser it hands
// out. Xapian's times leave the query's making out
// (its wildcard is expanded as the query runs), so the evaluation alone is
// also compared; SQLite parses its query text within its times. The first
// run of each query is also given (wall-clock and CPU time): the index
// learns where the document records of the lists it walks lie, and later
// runs seek by that; a list opened often is read whole once (in an early
// run), and the runs after it search it in memory.
void SearchKjv(benchmark::State& state, const SQuery& query) {
  if (Skipped(state)) return;
  CKjv& kjv = Kjv();
  ure::ILibrarian& librarian = kjv.Librarian();
  const fenk::CFENKString codes = kjv.Codes(query.typed);
  ure::CBooleanStrategy& strategy = kjv.Strategy();
  double hits = 0;
  double books = 0;
  std::chrono::duration<double, std::milli> parsing{0};
  std::chrono::duration<double, std::milli> evaluating{0};
  // The first run of a query in the process, before the index has learnt
  // anything of its words' lists (as far as other queries did not).
  static std::map<std::string, double> firstRuns;
  static std::map<std::string, double> firstCpu;
  std::vector<double> cpu;
  std::vector<double> wall;
  for (auto _ : state) {
    const double cpuStart = ThreadMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    const auto condition = samplelibrary::ParseQuery(librarian, strategy, codes);
    const auto parsed = std::chrono::steady_clock::now();
    const samplelibrary::DocumentRows rows =
        samplelibrary::EvaluateDocuments(librarian, strategy, condition, kVerseScope);
    const auto evaluated = std::chrono::steady_clock::now();
    cpu.push_back(ThreadMilliseconds() - cpuStart);
    wall.push_back(std::chrono::duration<double, std::milli>(evaluated - start).count());
    evaluating += evaluated - parsed;
    parsing += parsed - start;
    firstCpu.try_emplace(query.yardstick, cpu.back());
    firstRuns.try_emplace(query.yardstick,
                          std::chrono::duration<double, std::milli>(evaluated - start).count());
    hits = 0;
    for (const auto& row : rows) hits += std::get<2>(row);
    books = static_cast<double>(rows.size());
  }
  const auto runs = static_cast<double>(state.iterations());
  const double evaluation = evaluating.count() / runs;
  const double ours = parsing.count() / runs + evaluation;
  const auto [verses, counted] = kjv.Counted(query);
  state.counters["ours_ms"] = ours;
  state.counters["ours_eval_ms"] = evaluation;
  state.counters["ours_first_ms"] = firstRuns[query.yardstick];
  state.counters["ours_first_cpu_ms"] = firstCpu[query.yardstick];
  state.counters["hits"] = hits;
  state.counters["books"] = books;
  state.counters["text_verses"] = verses;
  state.counters["text_hits"] = counted;
  const auto xapian = kjv.Xapian().queries.find(query.yardstick);
  const auto sqlite = kjv.Sqlite().queries.find(query.yardstick);
  if (xapian == kjv.Xapian().queries.end() || sqlite == kjv.Sqlite().queries.end()) {
    state.SkipWithError("a yardstick did not run (python3-xapian, /usr/bin/python3)");
    return;
  }
  state.counters["xapian_ms"] = xapian->second.first;
  state.counters["xapian_verses"] = xapian->second.second;
  state.counters["ratio_xapian"] = ours / xapian->second.first;
  state.counters["eval_ratio_xapian"] = evaluation / xapian->second.first;
  state.counters["fts5_ms"] = sqlite->second.first;
  state.counters["fts5_verses"] = sqlite->second.second;
  state.counters["ratio_fts5"] = ours / sqlite->second.first;
  CountMedians(state, cpu, wall, kjv.Xapian(), query.yardstick);
}

CWholeLibrary& Whole() {
  static CWholeLibrary* whole = new CWholeLibrary(Kjv());
  return *whole;
}

// The same query over the whole sample library, beside Xapian over the
// same paragraphs.
void SearchLibrary(benchmark::State& state, const SQuery& query) {
  if (Skipped(state)) return;
  CKjv& kjv = Kjv();
  kjv.Librarian();
  CWholeLibrary* whole = &Whole();
  ure::ILibrarian* librarian = whole->Librarian(kjv.Session());
  if (librarian == nullptr) {
    state.SkipWithError("SG_SAMPLE_SOURCE names no folder of the exported texts");
    return;
  }
  const fenk::CFENKString codes = kjv.Codes(query.typed);
  ure::CBooleanStrategy& strategy = whole->Strategy();
  double hits = 0;
  static std::map<std::string, double> firstRuns;
  static std::map<std::string, double> firstCpu;
  std::chrono::duration<double, std::milli> total{0};
  std::vector<double> cpu;
  std::vector<double> wall;
  for (auto _ : state) {
    const double cpuStart = ThreadMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    const auto condition = samplelibrary::ParseQuery(*librarian, strategy, codes);
    const samplelibrary::DocumentRows rows =
        samplelibrary::EvaluateDocuments(*librarian, strategy, condition, kVerseScope);
    const auto end = std::chrono::steady_clock::now();
    cpu.push_back(ThreadMilliseconds() - cpuStart);
    wall.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    total += end - start;
    firstCpu.try_emplace(query.yardstick, cpu.back());
    firstRuns.try_emplace(query.yardstick,
                          std::chrono::duration<double, std::milli>(end - start).count());
    hits = 0;
    for (const auto& row : rows) hits += std::get<2>(row);
  }
  const double ours = total.count() / static_cast<double>(state.iterations());
  const auto [verses, counted] = whole->Counted(query);
  state.counters["ours_ms"] = ours;
  state.counters["ours_first_ms"] = firstRuns[query.yardstick];
  state.counters["ours_first_cpu_ms"] = firstCpu[query.yardstick];
  state.counters["hits"] = hits;
  state.counters["text_verses"] = verses;
  state.counters["text_hits"] = counted;
  const auto xapian = whole->Xapian().queries.find(query.yardstick);
  if (xapian == whole->Xapian().queries.end()) {
    state.SkipWithError("a yardstick did not run (python3-xapian, /usr/bin/python3)");
    return;
  }
  state.counters["xapian_ms"] = xapian->second.first;
  state.counters["xapian_verses"] = xapian->second.second;
  state.counters["ratio_xapian"] = ours / xapian->second.first;
  CountMedians(state, cpu, wall, whole->Xapian(), query.yardstick);
}

// A query as long as a query may be, of different wildcard words that each
// walk the lists of common letters and match a few words ("e*t", "a*n*d",
// … that match any word): parsed by a new parser each run, so that nothing
// is remembered from the run before. The work of matching its words is
// bounded over the whole query, so it is refused within a bounded time
// instead of walking the lists for every word; "refused" counts the runs
// that were.
void ManyWildcardWordsKjv(benchmark::State& state) {
  if (Skipped(state)) return;
  CKjv& kjv = Kjv();
  ure::ILibrarian& librarian = kjv.Librarian();
  static const std::u16string typed = [&] {
    const std::u16string letters = u"etaoinshrdlucmfwyp";
    std::u16string text;
    for (size_t length = 3; length <= 5; length += 2) {
      for (size_t x = 0; x < letters.size(); ++x) {
        for (size_t y = 0; y < letters.size(); ++y) {
          if (x == y) continue;
          std::u16string word{letters[x], u'*', letters[y]};
          if (length == 5) word += {u'*', letters[(x + y + 1) % letters.size()]};
          if (text.size() + word.size() + 1 > 4096) continue;
          ure::CBooleanStrategy alone;
          try {
            samplelibrary::ParseQuery(librarian, alone, kjv.Codes(word));
          } catch (const sgutil::CException&) {
            continue;
          }
          text += (text.empty() ? u"" : u" ") + word;
        }
      }
    }
    return text;
  }();
  const fenk::CFENKString codes = kjv.Codes(typed);
  double refused = 0;
  for (auto _ : state) {
    ure::CBooleanStrategy strategy;
    try {
      benchmark::DoNotOptimize(samplelibrary::ParseQuery(librarian, strategy, codes));
    } catch (const sgutil::CException&) {
      ++refused;
    }
  }
  state.counters["refused"] = refused / static_cast<double>(state.iterations());
  state.counters["codes"] = static_cast<double>(typed.size());
}
BENCHMARK(ManyWildcardWordsKjv)->Unit(benchmark::kMillisecond);

// The resident memory the process has held at most since the last reset,
// in megabytes; the reset starts a new peak from what it holds now.
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}
double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Queries just under the length limit that repeat a common word, a phrase
// or a wildcard word, or that multiply work otherwise, and single wildcard
// words that match thousands of words: each is answered
// (or refused) in bounded time and memory. A strategy of its own each run,
// with the space operator given (0 AND, 1 OR, 6 adjacency); "ms" is the
// time of a run, "peak_mb" what the run's memory rose to above what the
// process held before it, "refused" the runs that ended in a refusal.
struct SLongQuery {
  std::u16string typed;
  int32_t space;
};

std::u16string Repeated(const std::u16string& unit, int32_t count,
                        const std::u16string& between = u" ") {
  std::u16string typed;
  for (int32_t k = 0; k < count; ++k) typed += (k == 0 ? u"" : between) + unit;
  return typed;
}

// Different wildcard words over common letters, as many as fit.
std::u16string DifferentWildcardWords() {
  const std::u16string letters = u"etaoinshrdlucmfwyp";
  std::u16string typed;
  for (const char16_t x : letters) {
    for (const char16_t y : letters) {
      if (x == y) continue;
      const std::u16string word{x, u'*', y};
      if (typed.size() + word.size() + 1 > 4096) return typed;
      typed += (typed.empty() ? u"" : u" ") + word;
    }
  }
  return typed;
}

void Pathological(benchmark::State& state, ure::ILibrarian& librarian, CKjv& kjv,
                  const SLongQuery& query, int32_t scope) {
  const fenk::CFENKString codes = kjv.Codes(query.typed);
  double refused = 0;
  double peak = 0;
  double hits = 0;
  std::chrono::duration<double, std::milli> total{0};
  std::chrono::duration<double, std::milli> parsing{0};
  for (auto _ : state) {
    const double before = ResidentMegabytes();
    ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    try {
      ure::CBooleanStrategy strategy;
      strategy.SetDefaultOperator(query.space);
      const auto condition = samplelibrary::ParseQuery(librarian, strategy, codes);
      parsing += std::chrono::steady_clock::now() - start;
      const samplelibrary::DocumentRows rows =
          samplelibrary::EvaluateDocuments(librarian, strategy, condition, scope);
      hits = 0;
      for (const auto& row : rows) hits += std::get<2>(row);
    } catch (const std::exception&) {
      ++refused;
    }
    total += std::chrono::steady_clock::now() - start;
    peak = std::max(peak, PeakMegabytes() - before);
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["ms"] = total.count() / runs;
  // The parse's share of the answered runs' time.
  state.counters["parse_ms"] = parsing.count() / runs;
  state.counters["peak_mb"] = peak;
  state.counters["refused"] = refused / runs;
  state.counters["hits"] = hits;
  state.counters["codes"] = static_cast<double>(query.typed.size());
}

void PathologicalKjv(benchmark::State& state, const SLongQuery& query) {
  if (Skipped(state)) return;
  CKjv& kjv = Kjv();
  Pathological(state, kjv.Librarian(), kjv, query, kVerseScope);
}

// The same queries over the whole sample library at every scope (0 the
// publication … 5 adjacent words).
void PathologicalLibrary(benchmark::State& state, const SLongQuery& query, int32_t scope) {
  if (Skipped(state)) return;
  CKjv& kjv = Kjv();
  kjv.Librarian();
  ure::ILibrarian* librarian = Whole().Librarian(kjv.Session());
  if (librarian == nullptr) {
    state.SkipWithError("SG_SAMPLE_SOURCE names no folder of the exported texts");
    return;
  }
  Pathological(state, *librarian, kjv, query, scope);
}

const std::vector<std::pair<std::string, SLongQuery>>& LongQueries() {
  static const std::vector<std::pair<std::string, SLongQuery>> queries = {
      {"the_x1024_and", {Repeated(u"the", 1024), 0}},
      {"the_x1024_adjacent", {Repeated(u"the", 1024), 6}},
      {"the_x1024_or", {Repeated(u"the", 1024), 1}},
      {"in_the_phrase_x455", {Repeated(u"\"in the\"", 455), 0}},
      {"phrase_of_1022_the", {u"\"" + Repeated(u"the", 1022) + u"\"", 0}},
      {"star_a_star_x819", {Repeated(u"*a*", 819), 0}},
      {"star_a_star", {u"*a*", 0}},
      {"star_s", {u"*s", 0}},
      {"the_and_adjacent_or_x409", {Repeated(u"the and", 409, u" | "), 6}},
      {"different_wildcard_words", {DifferentWildcardWords(), 0}},
      {"five_vowel_wildcards_or", {u"*a* | *e* | *i* | *o* | *u*", 0}},
      {"five_vowel_wildcards_and", {u"*a* *e* *i* *o* *u*", 0}},
  };
  return queries;
}

// The first query of a library opened as the program opens it: the
// library, its librarian and a strategy whose parser is made when the
// library opens (not timed); then one query ("faith love") parsed and
// evaluated, timed. Each run opens the library anew.
void FirstQueryKjv(benchmark::State& state) {
  if (Skipped(state)) return;
  CKjv& kjv = Kjv();
  kjv.Librarian();
  const fenk::CFENKString codes = kjv.Codes(u"faith love");
  std::chrono::duration<double, std::milli> total{0};
  for (auto _ : state) {
    state.PauseTiming();
    auto library = std::make_unique<ure::CLibrary>(
        kjv.Session(),
        platform::FromNativePath((kjv.LibraryFolder() / samplelibrary::kLibraryFolder).string()),
        u"Sample", 7, u"", u"");
    const sgutil::TMngPointer<ure::ILibrarian> librarian = library->CreateLibrarian();
    ure::CBooleanStrategy strategy;
    librarian->GetConditionClauseParser(strategy);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const auto condition = samplelibrary::ParseQuery(*librarian, strategy, codes);
    benchmark::DoNotOptimize(
        samplelibrary::EvaluateDocuments(*librarian, strategy, condition, kVerseScope));
    total += std::chrono::steady_clock::now() - start;
  }
  state.counters["first_ms"] = total.count() / static_cast<double>(state.iterations());
}
BENCHMARK(FirstQueryKjv)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(20));

const bool kRegistered = [] {
  for (const SQuery& query : Queries()) {
    benchmark::RegisterBenchmark(("SearchKjv/" + std::string(query.yardstick)).c_str(), SearchKjv,
                                 query)
        ->Unit(benchmark::kMillisecond);
  }
  for (const SQuery& query : Queries()) {
    benchmark::RegisterBenchmark(("SearchLibrary/" + std::string(query.yardstick)).c_str(),
                                 SearchLibrary, query)
        ->Unit(benchmark::kMillisecond);
  }
  for (const auto& [name, query] : LongQueries()) {
    benchmark::RegisterBenchmark(("PathologicalKjv/" + name).c_str(), PathologicalKjv, query)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(benchsupport::FixedIterations(3));
  }
  for (int32_t scope = 0; scope <= 5; ++scope) {
    for (const auto& [name, query] : LongQueries()) {
      benchmark::RegisterBenchmark(
          ("PathologicalLibrary/" + name + "/scope:" + std::to_string(scope)).c_str(),
          PathologicalLibrary, query, scope)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(benchsupport::FixedIterations(3));
    }
  }
  return true;
}();

}  // namespace
