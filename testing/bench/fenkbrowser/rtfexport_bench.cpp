// Exporting a document of Latin paragraphs to RTF on the sample unit, at
// a quarter, a half and all of 1 MB of text (the counter gives bytes of
// text per second), and Hebrew in right-to-left runs of 60,000 letters
// (one per paragraph) with the code-page writer. The goal is a second for 1 MB,
// growing linearly.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkbrowser/export/rtfexport.h"
#include "fenkdocument/areabuilders.h"
#include "fenkdocument/documentwriter.h"
#include "fenkdocument/stylebuilders.h"
#include "fenkunit/fenkunit.h"
#include "sampleunit/sampleunit.h"
#include "sgutil/streams/memstream.h"

namespace {

// Times the conversion of generated documents to RTF by two routes, the general export and a walk
// that feeds a code-page writer. The session is set up once, in the order install the unit,
// initialize the system, open by the same name, and must exist before a document's words are
// converted to codes. Each document is written to memory as a complete file and read back through
// a stream, so the exporters work on a parsed document.
struct SRTFSession {
  SRTFSession() {
    fenkunit::InstallSampleUnit(unit, fenkunit::kSampleSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(fenkunit::kSampleSessionName);
  }
  fenkunit::CFENKUnit unit;
  fenk::CFENKSystemSession holder;
};

SRTFSession& RTFSession() {
  static auto* session = new SRTFSession();
  return *session;
}

// A document of paragraphs of about `paragraphCodes` codes, `bytes` bytes
// of text.
struct SDocument {
  SDocument(uint32_t bytes, uint16_t language, const std::u16string& words,
            std::size_t paragraphCodes = 1000) {
    const fenk::CFENKString sentence = fenk::WStringToFENK(words, language, 0);
    std::u16string text;
    std::vector<fenkdocument::SParagraph> table;
    // Whole paragraphs are added until the size is reached, so the text may exceed it by up to one
    // paragraph.
    while (text.size() * 2 < bytes) {
      std::u16string paragraph;
      while (paragraph.size() < paragraphCodes) paragraph += sentence;
      paragraph += u'\xFB68';
      text += paragraph;
      // The length is stored in 16 bits and includes the closing code, so paragraphCodes plus one
      // sentence must stay below 65,536. The 60,000 used for Hebrew fits.
      table.push_back({.length = static_cast<uint16_t>(paragraph.size()), .style = 30});
    }
    const std::string file = fenkdocument::CDocumentWriter()
                                 .SetArea(0, fenkdocument::ParagraphTable(table))
                                 .SetArea(11, fenkdocument::StyleArea({{27}, {30}}))
                                 .SetArea(34, fenkdocument::U16(language))
                                 .SetText(text)
                                 .Build();
    storage.Write(file.data(), static_cast<uint32_t>(file.size()));
    // Writing leaves the position at the end; the stream has to start reading at the first byte.
    storage.SeekToBegin();
    stream = std::make_unique<Stream>(storage, 512, true, 0);
    document = std::make_unique<fenk::CDocument>(stream.get());
    codes = static_cast<uint32_t>(text.size());
  }

  using Stream = fenk::TDocumentStream<fenk::IDocumentStream>;
  // Storage, stream and document each rest on the one before, and this order destroys them in
  // reverse.
  sgutil::TMemStream<char> storage;
  std::unique_ptr<Stream> stream;
  std::unique_ptr<fenk::CDocument> document;
  uint32_t codes = 0;
};

void BM_ExportToRTF(benchmark::State& state) {
  // Called for its effect: it opens the session before the document is made.
  RTFSession();
  SDocument source(static_cast<uint32_t>(state.range(0)), 0,
                   u"Copied text keeps its paragraphs, its letters and its words in order. ");
  std::size_t written = 0;
  for (auto _ : state) {
    std::string rtf;
    fenk::ConvertToRTF(*source.document, *source.stream, 0, source.codes, {}, rtf);
    written = rtf.size();
    benchmark::DoNotOptimize(rtf.data());
  }
  state.counters["rtf_bytes"] = static_cast<double>(written);
  // Uses the real text size, two bytes a code, rather than the argument, which the text may
  // exceed.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * source.codes * 2);
}
// Each size doubles the one before, so linear growth shows as a doubled time and a steady byte
// rate.
BENCHMARK(BM_ExportToRTF)
    ->Arg(256 << 10)
    ->Arg(512 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

void BM_ExportHebrewWithCodePageWriter(benchmark::State& state) {
  RTFSession();
  constexpr uint16_t kHebrew = 82;
  SDocument source(static_cast<uint32_t>(state.range(0)), kHebrew,
                   u"\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5\u05D6\u05D7\u05D8\u05D9", 60000);
  for (auto _ : state) {
    std::string rtf;
    // The writer is handed the string that receives the output, so the string is declared first
    // and outlives it.
    fenk::CANSIBasedRTFConvertProcessor writer(kHebrew, true, false, rtf);
    fenk::WalkDocumentForCodePage(*source.document, *source.stream, 0, source.codes, writer, {});
    benchmark::DoNotOptimize(rtf.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * source.codes * 2);
}
BENCHMARK(BM_ExportHebrewWithCodePageWriter)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
