// FindDocument of a publication list over 200 publications: the first
// question for a document of the last entry, which opens every
// publication's file in turn to ask it for the id; the same question
// again, which the list answers from its last lookup; and other documents
// of the last entry by turns, for which the list passes over the entries
// whose id ranges it has seen.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fenksystem/standardsystem.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/publicationwriter.h"
#include "platform/files/filesystem.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "ure/collections/listbasedpublicationcollection.h"
#include "ure/references/publicationreference.h"

namespace collection_bench {

constexpr uint32_t kPublications = 200;
constexpr uint32_t kDocuments = 20;

std::string U32(uint32_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
          static_cast<char>(value >> 24)};
}

// Publication i holds the documents of ids 1000 * i onwards.
std::string PublicationFile(uint32_t index) {
  librarywriter::CPublicationWriter writer;
  for (uint32_t d = 0; d < kDocuments; ++d) writer.AddDocument("d.doc", std::string(64, 'x'));
  librarywriter::SIDRangeMap identity;
  identity.identity = true;
  identity.total = kDocuments;
  writer.SetChunk(12, librarywriter::DocumentIDChunk(0, 1000 * index, identity, {}));
  // The location record's first pair: the range of the publication's ids.
  librarywriter::CTaggedRecordWriter location;
  location.Add(0, U32(1000 * index) + U32(1000 * index + kDocuments - 1));
  writer.SetChunk(2, location.Build());
  writer.SetChunk(0, librarywriter::CTitleInfoRecordWriter().Word(69, 0).Build());
  return writer.Build();
}

// The base file name of publication i.
std::string Name(uint32_t index) {
  char name[16];
  std::snprintf(name, sizeof name, "P%u", index);
  return name;
}

// The publications in a folder of their own, named by its full path, which
// the plain file system serves.
struct SBenchList {
  SBenchList() {
    char pattern[] = "/tmp/sg-bench-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    for (uint32_t i = 0; i < kPublications; ++i) {
      std::ofstream(folder / (Name(i) + ".PUB"), std::ios::binary) << PublicationFile(i);
    }
    path = platform::FromNativePath(folder.string());
    try {
      sgdas::GetRedirector(Session());
    } catch (const sgdas::CSGDASSessionNotFoundException&) {
      sgdas::InitializeDataAccessServices(u"", Session());
    }
  }
  sgutil::CSession* Session() { return system.System().GetSession(); }
  // The list's collection, filled as its loader would.
  void Fill(ure::CListBasedPublicationCollection& collection) {
    for (uint32_t i = 0; i < kPublications; ++i) {
      const std::string name = Name(i);
      collection.AddEntry(u"FILE_SYSTEM", path, std::u16string(name.begin(), name.end()), u"T", u"",
                          u"", u"S", 0, 0, {}, {}, {});
    }
  }
  fenksystem::CStandardFENKSystem system;
  std::u16string path;
};

SBenchList& List() {
  static auto* list = new SBenchList();
  return *list;
}

constexpr uint32_t kLastEntryDocument = 1000 * (kPublications - 1) + 7;

void BM_FindDocumentFirst200(benchmark::State& state) {
  SBenchList& list = List();
  for (auto _ : state) {
    ure::CListBasedPublicationCollection collection(list.Session(), 1, 3, false);
    list.Fill(collection);
    ure::CDocumentReference reference;
    if (!collection.FindDocument(0xFFFF, kLastEntryDocument, reference)) {
      state.SkipWithError("not found");
    }
    benchmark::DoNotOptimize(reference);
  }
}
BENCHMARK(BM_FindDocumentFirst200)->Unit(benchmark::kMillisecond);

void BM_FindDocumentRepeat200(benchmark::State& state) {
  SBenchList& list = List();
  ure::CListBasedPublicationCollection collection(list.Session(), 1, 3, false);
  list.Fill(collection);
  ure::CDocumentReference reference;
  collection.FindDocument(0xFFFF, kLastEntryDocument, reference);
  for (auto _ : state) {
    if (!collection.FindDocument(0xFFFF, kLastEntryDocument, reference)) {
      state.SkipWithError("not found");
    }
    benchmark::DoNotOptimize(reference);
  }
}
BENCHMARK(BM_FindDocumentRepeat200);

void BM_FindDocumentOther200(benchmark::State& state) {
  SBenchList& list = List();
  ure::CListBasedPublicationCollection collection(list.Session(), 1, 3, false);
  list.Fill(collection);
  ure::CDocumentReference reference;
  collection.FindDocument(0xFFFF, kLastEntryDocument, reference);
  uint32_t turn = 0;
  for (auto _ : state) {
    if (!collection.FindDocument(0xFFFF, kLastEntryDocument + (++turn % 2), reference)) {
      state.SkipWithError("not found");
    }
    benchmark::DoNotOptimize(reference);
  }
}
BENCHMARK(BM_FindDocumentOther200)->Unit(benchmark::kMicrosecond);

}  // namespace collection_bench
