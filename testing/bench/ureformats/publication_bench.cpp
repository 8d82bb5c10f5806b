// A publication of 1,000 documents opened and read document by document, as
// the library object model reads one to show it: each document assembled
// from its text and its preface into a complete FENK document in memory,
// and its folder path. Reported: documents per second, and the bytes read
// from the file per document (the record, the text, the preface and, once,
// the directories).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fenkdocument/areabuilders.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/streams.h"
#include "librarywriter/titlesindexwriter.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/memstream.h"
#include "ureformats/publication/publicationfile.h"

namespace {

constexpr uint32_t kDocuments = 1000;

// Documents of 500 to 3,000 codes with two title texts each and a preface
// of a paragraph table and a string area, in folders of 50 documents.
const std::string& Publication() {
  static const std::string* const file = [] {
    std::mt19937 random(11);
    librarywriter::CPublicationWriter writer;
    librarywriter::CTitlesIndexWriter titles;
    const uint32_t program = titles.AddProgram(std::string("\x00\x03\x01\x20\x00\x04\x01\x01", 8));
    std::vector<std::string> folders;
    std::vector<std::string> prefaces;
    for (uint32_t d = 0; d < kDocuments; ++d) {
      std::string text;
      const uint32_t codes = 500 + random() % 2500;
      for (uint32_t i = 0; i < codes; ++i) {
        const uint16_t code = i % 7 == 6 ? 0xFB61 : static_cast<uint16_t>(0x0041 + random() % 26);
        text.push_back(static_cast<char>(code & 0xFF));
        text.push_back(static_cast<char>(code >> 8));
      }
      text += std::string("\x6A\xFB", 2);
      prefaces.push_back(librarywriter::Preface(
          80,
          {{0, fenkdocument::ParagraphTable({{static_cast<uint16_t>(codes + 1), 1, 0, {}, {}}})},
           {26, std::string(64, 's')}}));
      writer.AddDocument("document " + std::to_string(d), text);
      titles.AddDocument(program, {titles.AddText(u"Chapter " + std::u16string(1, u'A' + d % 26)),
                                   titles.AddText(u"part")});
      if (d % 50 == 0) {
        folders.push_back(librarywriter::FolderName(0, "folder " + std::to_string(d / 50)));
        folders.push_back(librarywriter::FolderRun(1, 50));
      }
    }
    titles.SetCheckpointEvery(16);
    writer.SetChunk(1, titles.Build());
    writer.SetChunk(3, librarywriter::FolderInfoChunk(folders));
    writer.SetChunk(9, librarywriter::PrefaceArchiveChunk(prefaces));
    return new std::string(writer.Build());
  }();
  return *file;
}

void BM_ReadEveryDocument(benchmark::State& state) {
  const std::string& bytes = Publication();
  uint64_t read = 0;
  uint64_t documents = 0;
  for (auto _ : state) {
    auto* buffer = new librarywriter::CReadCountingBuffer(bytes);
    ure::CPublicationFile file{sgutil::TMngPointer<sgutil::IStreamBuffer>(buffer)};
    sgutil::TMemStream<char> document;
    for (uint32_t d = 0; d < file.GetDocumentCount(); ++d) {
      file.ReadDocument(d, document, true);
      benchmark::DoNotOptimize(file.GetDocumentPath(d));
    }
    read += buffer->GetBytesRead();
    documents += file.GetDocumentCount();
  }
  state.SetItemsProcessed(static_cast<int64_t>(documents));
  state.counters["bytes_read_per_document"] =
      benchmark::Counter(static_cast<double>(read) / static_cast<double>(documents));
}
BENCHMARK(BM_ReadEveryDocument)->Unit(benchmark::kMillisecond);

}  // namespace
