// A result document of 1,000 segments and about 4 MB, half of it ranges
// left in their source document: opening it (the table of contents, the
// paragraph table and the index), and reading it through in 2 KB chunks,
// beside reading the same 4 MB of a plain FENK document through
// fenk::CDocumentToStreamAdapter. The goals: opening under 150 ms, reading
// at 100 MB/s or more.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compositefixtures/compositefixtures.h"
#include "fenkbase/document/document.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/documenttostreamadapter.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "fenkdocument/documentwriter.h"
#include "fenksystem/standardsystem.h"
#include "sgutil/streams/memstream.h"
#include "ureappframework/composite/compositedocumentindex.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"

namespace {

using namespace ureappframework;

// Builds a composite document over one large plain document and times opening it, reading it, and
// reading as many bytes of the plain one. Source() makes the plain document and Result() the
// composite, each once on first use and kept for all benchmarks. Result() takes its ranges from
// Source(), and the stream it leaves behind is what the benchmarks open through the fake
// configuration.
constexpr uint32_t kSourceCodes = 2200000;  // 4.4 MB of text
constexpr uint32_t kSegments = 1000;
constexpr uint32_t kCopiedLength = 4096;
// The 500 copied and 500 external ranges take 2,048,000 + 2,050,000 = 4,098,000 bytes, which must
// stay within the source's 4,400,000. By these lengths each pair of segments ends 4 bytes further
// past a chunk boundary, so reads come to straddle segments.
constexpr uint32_t kExternalLength = 4100;
constexpr uint32_t kChunk = 2048;

// A plain FENK document read from memory, paragraphs of 100 codes.
struct SPlainSource {
  SPlainSource() {
    // The documents' tokenizers read the languages of a started FENK
    // system.
    static fenksystem::CStandardFENKSystem system;
    std::u16string text;
    text.reserve(kSourceCodes + 1);
    for (uint32_t i = 0; i < kSourceCodes; ++i) {
      // Codes 99, 199 and so on end the paragraphs; the last of them is code 2,199,999, so no
      // paragraph is left partial before the closing code.
      text.push_back(i % 100 == 99 ? u'\xFB68' : static_cast<char16_t>(u'a' + i % 26));
    }
    text.push_back(0xFB6A);
    const std::string bytes = fenkdocument::CDocumentWriter().SetText(text).Build();
    storage = sgutil::TMngPointer<sgutil::TIStream<char>>(new sgutil::TMemStream<char>());
    storage->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream = sgutil::TMngPointer<fenk::IDocumentStream>(
        new fenk::TDocumentStream<fenk::IDocumentStream>(storage, 512, true, 0));
    document = sgutil::TMngPointer<fenk::IDocument>(new fenk::CDocument(stream));
  }
  sgutil::TMngPointer<sgutil::TIStream<char>> storage;
  sgutil::TMngPointer<fenk::IDocumentStream> stream;
  sgutil::TMngPointer<fenk::IDocument> document;
};

SPlainSource& Source() {
  static SPlainSource source;
  return source;
}

struct SResult {
  SResult() {
    configuration = sgutil::TMngPointer<compositefixtures::CFakeResearchConfiguration>(
        new compositefixtures::CFakeResearchConfiguration);
    sgutil::TMngPointer<compositefixtures::CMemoryCollection> library(
        new compositefixtures::CMemoryCollection);
    // The 0 and 7 must match the numbers given to the builder below: an external range is appended
    // with these alone, without a pointer to the document.
    library->Add(0, 7, 0, Source().document);
    configuration->collections[1] = library;
    configuration->currentLibrary = 1;
    configuration->libraries = {1};

    sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
    // The storage has to hold an empty document before the composite stream is laid over it and
    // the builder appends.
    fenk::WriteEmptyFENKDocument(*storage, 90, 0);
    stream = sgutil::TMngPointer<CCompositeDocumentStream>(
        new CCompositeDocumentStream(storage, 512, true, 0));
    CCompositeIndexedDocumentBuilder builder(stream);
    // Runs on through both kinds of segment, so the ranges follow one another in the source
    // without gap or overlap: 0, 4096, 8196 and so on. None of the lengths is a multiple of the
    // 200-byte paragraphs, so ranges also begin and end inside paragraphs.
    uint32_t at = 0;
    for (uint32_t i = 0; i < kSegments; ++i) {
      if (i % 2 == 0) {
        builder.AppendDocumentRange(0, 7, Source().document, at, kCopiedLength);
        at += kCopiedLength;
      } else {
        builder.AppendExternalDocumentRange(0, 7, at, kExternalLength);
        at += kExternalLength;
      }
    }
    // Comes after the last append, since opening the result relies on the table for its segments.
    builder.WriteTableOfContents();
  }
  sgutil::TMngPointer<compositefixtures::CFakeResearchConfiguration> configuration;
  sgutil::TMngPointer<CCompositeDocumentStream> stream;
};

SResult& Result() {
  static SResult result;
  return result;
}

void BM_CompositeOpen(benchmark::State& state) {
  SResult& result = Result();
  for (auto _ : state) {
    // Declared inside the loop so that each pass opens into empty pointers; letting go of the
    // previous result counts in the time.
    sgutil::TMngPointer<fenk::IDocument> document;
    sgutil::TMngPointer<ure::IDocumentIndex> index;
    benchmark::DoNotOptimize(OpenCompositeIndexedDocument(result.configuration, result.stream,
                                                          ure::CResearchDocumentProperties(),
                                                          document, index, nullptr));
    state.counters["paragraphs"] = index->GetParagraphCount();
    state.counters["bytes"] = document->GetTextLength();
  }
}
BENCHMARK(BM_CompositeOpen)->Unit(benchmark::kMillisecond);

void BM_CompositeReadThrough(benchmark::State& state) {
  SResult& result = Result();
  sgutil::TMngPointer<fenk::IDocument> document;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  OpenCompositeIndexedDocument(result.configuration, result.stream,
                               ure::CResearchDocumentProperties(), document, index, nullptr);
  std::vector<char> buffer(kChunk);
  const uint32_t length = document->GetTextLength();
  for (auto _ : state) {
    // The last read may ask for more than is left: of 4,098,000 bytes, the 2001st chunk would find
    // only 2,000.
    for (uint32_t at = 0; at < length; at += kChunk) {
      benchmark::DoNotOptimize(document->ReadBytes(buffer.data(), kChunk, at));
    }
  }
  // Widened before multiplying, as 32 bits would overflow after some 1,048 passes of 4 MB.
  state.SetBytesProcessed(int64_t{state.iterations()} * length);
}
BENCHMARK(BM_CompositeReadThrough)->Unit(benchmark::kMillisecond);

// The yardstick: the same amount of a plain document through the stream
// adapter.
void BM_PlainDocumentAdapterReadThrough(benchmark::State& state) {
  SResult& result = Result();
  sgutil::TMngPointer<fenk::IDocument> composite;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  OpenCompositeIndexedDocument(result.configuration, result.stream,
                               ure::CResearchDocumentProperties(), composite, index, nullptr);
  // The composite is opened only for this length, so that both read-throughs cover the same number
  // of bytes.
  const uint32_t length = composite->GetTextLength();
  fenk::CDocumentToStreamAdapter adapter(*Source().document);
  std::vector<char> buffer(kChunk);
  for (auto _ : state) {
    // Reads move the adapter's position on, so each pass must rewind; otherwise the second would
    // reach the end of the source after about 300 KB and time empty reads.
    adapter.Seek(0, sgutil::kSeekFromBegin);
    for (uint32_t at = 0; at < length; at += kChunk) {
      benchmark::DoNotOptimize(adapter.Read(buffer.data(), kChunk));
    }
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * length);
}
BENCHMARK(BM_PlainDocumentAdapterReadThrough)->Unit(benchmark::kMillisecond);

}  // namespace
