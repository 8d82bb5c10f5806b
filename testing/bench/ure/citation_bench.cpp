// CompleteCitation of a typed citation (the symbol, a page range over two
// documents and the paragraph numbers at its ends) in a library of one
// publication of 200 indexed documents; goal: at least 1,000 completions a
// second in a release build. Once with the librarian providing for each call
// (a new provider, so the publication and its indexes are fetched again),
// once with a provider the caller keeps.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/document/document.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "librarywriter/indexsectionwriter.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/libraryinformationwriter.h"
#include "librarywriter/pageddocuments.h"
#include "librarywriter/publicationwriter.h"
#include "platform/files/filesystem.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/core/mngpointer.h"
#include "ure/collections/library.h"
#include "ure/collections/simplepublicationcollectionobjectsprovider.h"
#include "ure/library/ilibrarian.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"

namespace {

constexpr uint32_t kDocuments = 200;

// Document d: pages 2d + 1 and 2d + 2, paragraphs 4d + 1 to 4d + 4, id
// 100 + d.
std::string PublicationFile() {
  librarywriter::CPublicationWriter writer;
  librarywriter::AddPagedDocuments(writer, kDocuments, 100,
                                   std::string(librarywriter::kPagedDocumentBytes, 'x'));
  writer.SetChunk(
      0, librarywriter::CTitleInfoRecordWriter().String(197, u"Bench").Word(69, 0).Build());
  return writer.Build();
}

std::string InformationFile() {
  librarywriter::CTitleInfoRecordWriter record;
  record.String(197, u"Bench").String(200, u"B").Byte(33, 1).Word(69, 0).Tag(0);
  librarywriter::CLibraryInformationWriter file;
  file.AddChunk(0, librarywriter::LibraryPropertiesChunk({{0, "Bench"}, {1, "BENCH"}}, 0));
  file.AddChunk(1, librarywriter::EntriesChunk({{"", "PUB", record.Build()}}, {}));
  file.AddChunk(2, librarywriter::WordTableChunk({{u"B", {{0, 0}}}}));
  return file.Build();
}

std::string IndexFile() {
  std::vector<librarywriter::SDocumentID> ids;
  for (uint32_t d = 0; d < kDocuments; ++d) ids.push_back({100 + d, 0, d});
  const auto sections = librarywriter::DocumentIDSections(ids, {kDocuments});
  librarywriter::CLibraryIndexWriter index;
  index.AddSection(10, sections.section10);
  index.AddSection(16, sections.section16);
  return index.Build();
}

struct SBenchLibrary {
  SBenchLibrary() {
    char pattern[] = "/tmp/sg-bench-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    std::ofstream(folder / "Bench.lib", std::ios::binary) << InformationFile();
    std::ofstream(folder / "Bench.lidx", std::ios::binary) << IndexFile();
    std::ofstream(folder / "PUB.PUB", std::ios::binary) << PublicationFile();
    path = platform::FromNativePath(folder.string());
    try {
      sgdas::GetRedirector(Session());
    } catch (const sgdas::CSGDASSessionNotFoundException&) {
      sgdas::InitializeDataAccessServices(u"", Session());
    }
    library = std::make_unique<ure::CLibrary>(Session(), path, u"Bench", 1, u"", u"");
    librarian = library->CreateLibrarian();
  }
  sgutil::CSession* Session() { return system.Standard().System().GetSession(); }
  // Publications convert the library's symbol to FENK codes.
  fenksystem::CConversionFENKSystem system{fenkunit::LatinConversionTables()};
  std::u16string path;
  std::unique_ptr<ure::CLibrary> library;
  sgutil::TMngPointer<ure::ILibrarian> librarian;
};

SBenchLibrary& Library() {
  static auto* library = new SBenchLibrary();
  return *library;
}

// From the second page of document d to the first of document d + 1.
ure::CPublicationCitationInfo Typed(uint32_t d) {
  ure::CPublicationCitationInfo citation;
  citation.SetSymbol(u"B");
  citation.SetNumber(20, static_cast<int32_t>(2 * d + 2));
  citation.SetNumber(21, static_cast<int32_t>(2 * d + 3));
  citation.SetNumber(10, static_cast<int32_t>(4 * d + 3));
  citation.SetNumber(11, static_cast<int32_t>(4 * d + 6));
  return citation;
}

void Complete(benchmark::State& state, ure::IPublicationCollectionObjectsProvider* provider) {
  SBenchLibrary& library = Library();
  uint32_t d = 0;
  for (auto _ : state) {
    ure::CPublicationCitationInfo citation = Typed(d);
    if (!library.librarian->CompleteCitation(citation, provider)) {
      state.SkipWithError("not completed");
      break;
    }
    benchmark::DoNotOptimize(citation.GetTextReferences().data());
    d = (d + 37) % (kDocuments - 1);
  }
  state.counters["per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CompleteCitation(benchmark::State& state) { Complete(state, nullptr); }
BENCHMARK(BM_CompleteCitation)->Unit(benchmark::kMicrosecond);

void BM_CompleteCitationKeptProvider(benchmark::State& state) {
  ure::CSimplePublicationCollectionObjectsProvider provider(*Library().library);
  Complete(state, &provider);
}
BENCHMARK(BM_CompleteCitationKeptProvider)->Unit(benchmark::kMicrosecond);

}  // namespace
