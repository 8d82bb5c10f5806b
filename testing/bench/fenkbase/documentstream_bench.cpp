// Opening a 1 MB FENK document, alone and with reading its paragraph table
// (5,000 paragraphs of 100 codes with two lines each), from a memory stream
// and from a file. Opening should read the header and the area commands
// alone (812 bytes); the counters give the bytes read at opening and in
// all.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fenkbase/document/documenteparagraph.h"
#include "fenkbase/document/documentstream.h"
#include "fenkdocument/areabuilders.h"
#include "fenkdocument/documentwriter.h"
#include "fenkdocument/readcountingstream.h"
#include "platform/system/utf.h"
#include "sgutil/streams/filestream.h"

namespace {

using CStream = fenk::TDocumentStream<fenk::IDocumentStream>;

constexpr uint32_t kParagraphs = 5000;
constexpr uint16_t kParagraphLength = 100;

std::string MakeDocument() {
  std::vector<fenkdocument::SParagraph> paragraphs(kParagraphs, {.length = kParagraphLength,
                                                                 .style = 26,
                                                                 .lineCount = 2,
                                                                 .firstLines = {0, 50},
                                                                 .secondLines = {50, 50}});
  std::u16string text(kParagraphs * std::size_t{kParagraphLength}, u'\x0800');
  text.back() = 0xFB6A;
  return fenkdocument::CDocumentWriter()
      .SetArea(0, fenkdocument::ParagraphTable(paragraphs))
      .SetText(text)
      .Build();
}

const std::string& Document() {
  static const std::string document = MakeDocument();
  return document;
}

// Opens the document and, unless only the opening is measured, reads its
// paragraph table and looks up paragraphs across its text.
template <class Storage>
void OpenAndReadParagraphs(benchmark::State& state, Storage& storage, bool openOnly) {
  uint64_t openBytes = 0;
  uint64_t allBytes = 0;
  for (auto _ : state) {
    storage.ResetBytesRead();
    CStream stream(storage, 512, true, 0);
    openBytes = storage.GetBytesRead();
    if (!openOnly) {
      fenk::IDocumentEParagraph& paragraphs = stream.GetParagraphsOfArea0();
      uint32_t found = 0;
      for (uint32_t position = 0; position < stream.GetLength(); position += 9973) {
        found += paragraphs.FindParagraph(position);
      }
      benchmark::DoNotOptimize(found);
    }
    allBytes = storage.GetBytesRead();
  }
  state.counters["bytes_read_at_open"] = static_cast<double>(openBytes);
  state.counters["bytes_read"] = static_cast<double>(allBytes);
}

void BM_OpenInMemory(benchmark::State& state) {
  fenkdocument::CReadCountingStream storage(Document());
  OpenAndReadParagraphs(state, storage, true);
}
BENCHMARK(BM_OpenInMemory);

void BM_OpenAndReadParagraphTableInMemory(benchmark::State& state) {
  fenkdocument::CReadCountingStream storage(Document());
  OpenAndReadParagraphs(state, storage, false);
}
BENCHMARK(BM_OpenAndReadParagraphTableInMemory);

// A file stream that counts the bytes read from it.
class CCountingFileStream : public sgutil::TFileStream<char> {
 public:
  explicit CCountingFileStream(const std::u16string& path) : sgutil::TFileStream<char>(path, 1) {}
  uint32_t Read(void* destination, uint32_t count) override {
    const uint32_t read = sgutil::TFileStream<char>::Read(destination, count);
    m_bytesRead += read;
    return read;
  }
  uint64_t GetBytesRead() const { return m_bytesRead; }
  void ResetBytesRead() { m_bytesRead = 0; }

 private:
  uint64_t m_bytesRead = 0;
};

// The document written to a temporary file, opened through a file stream.
void FromFile(benchmark::State& state, bool openOnly) {
  char pattern[] = "/tmp/fenkdoc-bench-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) std::abort();
  const std::string& document = Document();
  if (write(fd, document.data(), document.size()) != static_cast<ssize_t>(document.size())) {
    std::abort();
  }
  close(fd);
  {
    CCountingFileStream storage(platform::FromUtf8(pattern));
    OpenAndReadParagraphs(state, storage, openOnly);
  }
  unlink(pattern);
}

void BM_OpenFromFile(benchmark::State& state) { FromFile(state, true); }
BENCHMARK(BM_OpenFromFile);

void BM_OpenAndReadParagraphTableFromFile(benchmark::State& state) { FromFile(state, false); }
BENCHMARK(BM_OpenAndReadParagraphTableFromFile);

}  // namespace
