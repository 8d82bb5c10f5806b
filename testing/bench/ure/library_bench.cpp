// A library's opening and its card catalogue: opening a library of 5,000
// entries (its information file read whole, the catalogue and the index
// file prepared; goal: under 200 ms in a release build), and
// FindCardsOfKind over a fresh catalogue of 10,000 entries, which makes
// every card (goal: under 100 ms).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fenksystem/standardsystem.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/libraryinformationwriter.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/streams.h"
#include "platform/files/filesystem.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "ure/collections/library.h"
#include "ure/library/cardcatalog.h"
#include "ureformats/library/libraryinformation.h"

namespace library_bench {

// Entries with a title, a symbol of their own, two years and a kind; every
// symbol in the word table.
std::string InformationFile(uint32_t count) {
  std::vector<librarywriter::SNamedEntry> entries;
  std::vector<librarywriter::SWordValues> words;
  for (uint32_t i = 0; i < count; ++i) {
    std::u16string number;
    number.push_back(static_cast<char16_t>(0x800 + i % 26));
    number.push_back(static_cast<char16_t>(0x900 + i / 26));
    std::u16string title = number;
    title.append(10, u'T');
    librarywriter::CTitleInfoRecordWriter record;
    record.String(197, title)
        .String(200, number)
        .Word(66, 1990)
        .Word(66, static_cast<uint16_t>(1990 + i % 30))
        .Byte(33, static_cast<uint8_t>(1 << (i % 4)))
        .Word(69, 0)
        .Tag(0);
    entries.push_back({"", "FILE" + std::to_string(i), record.Build()});
    words.push_back({number, {{0, static_cast<uint16_t>(i)}}});
  }
  librarywriter::CLibraryInformationWriter file;
  file.AddChunk(0, librarywriter::LibraryPropertiesChunk({{0, "Bench"}, {1, "BENCH"}}, 0));
  file.AddChunk(1, librarywriter::EntriesChunk(entries, {}));
  file.AddChunk(2, librarywriter::WordTableChunk(words));
  return file.Build();
}

// The library's files in a folder of their own, named by its full path,
// which the plain file system serves.
struct SBenchLibrary {
  SBenchLibrary() {
    char pattern[] = "/tmp/sg-bench-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    std::ofstream(folder / "Bench.lib", std::ios::binary) << InformationFile(5000);
    std::ofstream(folder / "Bench.lidx", std::ios::binary)
        << librarywriter::CLibraryIndexWriter().Build();
    path = platform::FromNativePath(folder.string());
    try {
      sgdas::GetRedirector(Session());
    } catch (const sgdas::CSGDASSessionNotFoundException&) {
      sgdas::InitializeDataAccessServices(u"", Session());
    }
  }
  sgutil::CSession* Session() { return system.System().GetSession(); }
  fenksystem::CStandardFENKSystem system;
  std::u16string path;
};

SBenchLibrary& Library() {
  static auto* library = new SBenchLibrary();
  return *library;
}

void BM_OpenLibrary5000(benchmark::State& state) {
  SBenchLibrary& library = Library();
  for (auto _ : state) {
    ure::CLibrary opened(library.Session(), library.path, u"Bench", 1, u"", u"");
    benchmark::DoNotOptimize(opened.GetEntryCount());
  }
}
BENCHMARK(BM_OpenLibrary5000)->Unit(benchmark::kMillisecond);

void BM_FindCardsOfKind10000(benchmark::State& state) {
  Library();
  const auto stream = librarywriter::StreamOver(InformationFile(10000));
  const ure::CLibraryInformation information(*stream, 0);
  std::vector<uint32_t> cards;
  for (auto _ : state) {
    ure::CCardCatalog catalog(information);
    catalog.FindCardsOfKind(2 | 8, cards);
    benchmark::DoNotOptimize(cards.size());
  }
}
BENCHMARK(BM_FindCardsOfKind10000)->Unit(benchmark::kMillisecond);

}  // namespace library_bench
