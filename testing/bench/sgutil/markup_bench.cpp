// Reading of markup documents: configuration and language files load at
// start-up, so the reader's speed per byte bounds how fast they come in.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/text/markupdocument.h"

namespace {

// About size bytes: a root with many elements, each with attributes, text
// with entity references, and an empty child.
std::string MakeDocument(std::size_t size) {
  std::string document = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scripts>\n";
  for (std::size_t i = 0; document.size() < size; ++i) {
    const std::string n = std::to_string(i);
    document += "  <Script id=\"" + n + "\" name='Script " + n +
                "' direction=\"ltr\" font='Serif &amp; Sans'>\n"
                "    <Sample lang=\"x-" +
                n + "\">The quick brown fox &lt;" + n +
                "&gt; jumps over the lazy dog \xC3\xA9\xE2\x82\xAC</Sample>\n"
                "    <Flags bold='1' italic='0'/>\n"
                "  </Script>\n";
  }
  document += "</Scripts>\n";
  return document;
}

void BM_ReadMarkupDocument(benchmark::State& state) {
  std::string document = MakeDocument(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    sgutil::TBasicStringStreamBuffer<char> buffer(document);
    const auto root = sgutil::ReadMarkupDocument(buffer);
    if (root->GetChildCount() == 0) state.SkipWithError("document not read");
    benchmark::DoNotOptimize(root.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_ReadMarkupDocument)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
