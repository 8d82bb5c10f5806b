// The road of one document out of a publication file on disk, as the
// document browser takes it: GetDocument of a 16 KB document (read and
// assembled into a FENK document in memory), and a 1 MB document streamed
// from the file in 4 KB reads, beside the same 4 KB reads done with plain
// pread on the same file, the floor any stream over the file stands on.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fenkbase/document/document.h"
#include "fenkbase/document/idocumentstream.h"
#include "fenksystem/standardsystem.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/titlesindexwriter.h"
#include "platform/files/filesystem.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "ure/publication/publication.h"

namespace {

constexpr uint32_t kSmall = 16 * 1024;
constexpr uint32_t kLarge = 1024 * 1024;
constexpr uint32_t kRead = 4096;

std::string Text(uint32_t bytes) {
  std::string text(bytes, '\0');
  for (uint32_t i = 0; i < bytes; i += 2) {
    text[i] = static_cast<char>(0x41 + i % 26);
    text[i + 1] = 0;
  }
  return text;
}

// A started FENK system with data access, and a publication of a 16 KB
// and a 1 MB document in a folder of its own.
class CBenchPublication {
 public:
  CBenchPublication() {
    char pattern[] = "/tmp/sg-bench-XXXXXX";
    m_folder = mkdtemp(pattern);
    librarywriter::CTitlesIndexWriter titles;
    const uint32_t program = titles.AddProgram(std::string("\x00", 1));
    titles.AddDocument(program, {titles.AddText(u"Small")});
    titles.AddDocument(program, {titles.AddText(u"Large")});
    librarywriter::CPublicationWriter writer;
    writer.AddDocument("small", Text(kSmall));
    writer.AddDocument("large", Text(kLarge));
    writer.SetChunk(1, titles.Build());
    std::ofstream(m_folder / "BENCH.PUB", std::ios::binary) << writer.Build();
    sgutil::CSession* session = m_system.System().GetSession();
    try {
      sgdas::GetRedirector(session);
    } catch (const sgdas::CSGDASSessionNotFoundException&) {
      sgdas::InitializeDataAccessServices(u"", session);
    }
    m_publication = std::make_unique<ure::CPublication>(session, u"FILE_SYSTEM",
                                                        platform::FromNativePath(m_folder.string()),
                                                        u"BENCH", ure::CPublicationReference(0, 0));
  }
  ~CBenchPublication() {
    m_publication.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  ure::CPublication& Publication() { return *m_publication; }
  std::string FilePath() const { return (m_folder / "BENCH.PUB").string(); }

 private:
  fenksystem::CStandardFENKSystem m_system;
  std::filesystem::path m_folder;
  std::unique_ptr<ure::CPublication> m_publication;
};

CBenchPublication& Bench() {
  static CBenchPublication* const bench = new CBenchPublication();
  return *bench;
}

void BM_GetDocument16K(benchmark::State& state) {
  ure::CPublication& publication = Bench().Publication();
  char16_t first = 0;
  for (auto _ : state) {
    const sgutil::TMngPointer<fenk::IDocument> document = publication.GetDocument(0);
    document->ReadText(&first, 1, 0);
    benchmark::DoNotOptimize(first);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSmall);
}
BENCHMARK(BM_GetDocument16K)->Unit(benchmark::kMicrosecond);

void BM_StreamedReads4K(benchmark::State& state) {
  const sgutil::TMngPointer<fenk::IDocumentStream> stream =
      Bench().Publication().OpenDocumentStream(1);
  std::string buffer(kRead, '\0');
  for (auto _ : state) {
    stream->SeekToBegin();
    while (stream->Read(buffer.data(), kRead) != 0) benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLarge);
}
BENCHMARK(BM_StreamedReads4K)->Unit(benchmark::kMicrosecond);

void BM_PreadFloor4K(benchmark::State& state) {
  const std::string path = Bench().FilePath();
  const int fd = open(path.c_str(), O_RDONLY);
  // The large document's text lies in the file after the small one's.
  const off_t size = lseek(fd, 0, SEEK_END);
  const off_t start = size - kLarge;
  std::string buffer(kRead, '\0');
  for (auto _ : state) {
    for (uint32_t at = 0; at < kLarge; at += kRead) {
      benchmark::DoNotOptimize(pread(fd, buffer.data(), kRead, start + at));
    }
  }
  close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLarge);
}
BENCHMARK(BM_PreadFloor4K)->Unit(benchmark::kMicrosecond);

}  // namespace
