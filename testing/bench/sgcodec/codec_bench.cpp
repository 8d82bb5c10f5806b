// Decompression speed of the MTEC3 and nibble codecs through the stream
// adapter, beside zlib's inflate, on the same 20 MB of UTF-16 text. Each
// codec's items hold 1 MB of text, as a publication's compressed sections
// would; the benchmark reads every item whole.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "codecwriters/mtec3encoder.h"
#include "codecwriters/nibbleencoder.h"
#include "codecwriters/sampletext.h"
#include "mteccodec/nibblecodeccontext.h"
#include "mteccodec/nibblecodecdecompressor.h"
#include "sgcodec/codeccontextfactory.h"
#include "sgcodec/codecdecompressorfactory.h"
#include "sgcodec/decompressorstreamadapter.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/stream.h"

namespace {

// Counted in char16_t units of two bytes: 10 * 1024 * 1024 units are 20,971,520 bytes. Divided by
// kItemUnits, that gives 20 items of 1,048,576 bytes each.
constexpr size_t kTextUnits = 10 * 1024 * 1024;  // 20 MB
constexpr size_t kItemUnits = 512 * 1024;        // 1 MB

struct SCorpus {
  std::string plain;  // the text's bytes
  // MTEC3: one context, then the items.
  std::string mtec3File;
  // Byte offsets into mtec3File, one per item. The first equals the context's size, since the
  // context sits at offset 0.
  std::vector<uint32_t> mtec3Items;
  // Nibble: each item is a context of its own.
  std::string nibbleFile;
  // Byte offsets into nibbleFile where each context starts; the item's own stream is opened 2
  // bytes further on.
  std::vector<uint32_t> nibbleContexts;
  // zlib: one stream per item.
  std::vector<std::string> zlibItems;
  size_t zlibBytes = 0;
};

// The codec services are initialized once, on the first call, and the decoders then get their
// factories from this same session. If the initializer throws, the static stays unset and the next
// call tries again.
sgutil::CSession* Session() {
  static sgutil::CSession* const session = [] {
    sgutil::CSession* made = sgutil::CSessionManager::GetInstance().GetSession(u"codec bench");
    if (!sgcodec::InitializeCodecServices(u"", made)) throw std::runtime_error("no codecs");
    sgutil::CSessionManager::GetInstance().SetDefaultSession(made);
    return made;
  }();
  return session;
}

// Builds all three compressed forms from one text on the first call and keeps them for the rest of
// the run. The benchmarks call this before their timing loops, so compression isn't measured.
const SCorpus& Corpus() {
  static const SCorpus corpus = [] {
    SCorpus c;
    const std::u16string text = codecwriters::SampleText(kTextUnits, 1);
    c.plain = codecwriters::Utf16Bytes(text);
    // Fitted to the whole text, not to one item, so the single context written at the start of the
    // file serves every item.
    const auto dictionary = codecwriters::CMtec3Dictionary::FitTo(text);
    c.mtec3File = dictionary.Context();
    for (size_t at = 0; at < text.size(); at += kItemUnits) {
      // substr clamps at the end of the text, so a length that isn't a multiple of kItemUnits
      // would just make the last item shorter.
      const std::u16string_view part = std::u16string_view(text).substr(at, kItemUnits);
      // The offset has to be taken before the item is appended, while size() is still the place
      // where it will begin.
      c.mtec3Items.push_back(static_cast<uint32_t>(c.mtec3File.size()));
      c.mtec3File += dictionary.Encode(part);

      const std::string bytes = codecwriters::Utf16Bytes(part);
      c.nibbleContexts.push_back(static_cast<uint32_t>(c.nibbleFile.size()));
      c.nibbleFile += codecwriters::NibbleContext(bytes);

      // size goes in as the buffer's capacity, the worst case for this input, and comes back from
      // compress2 as the bytes really written. The resize below cuts off the unused tail.
      uLongf size = compressBound(bytes.size());
      std::string packed(size, '\0');
      if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                    reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), 6) != Z_OK) {
        throw std::runtime_error("zlib failed");
      }
      packed.resize(size);
      c.zlibBytes += size;
      c.zlibItems.push_back(std::move(packed));
    }
    return c;
  }();
  return corpus;
}

class CFileStream {
 public:
  explicit CFileStream(const std::string& bytes) : m_bytes(bytes), m_buffer(m_bytes) {
    m_stream.SetBuffer(&m_buffer);
  }
  sgutil::TIRStream<char>& Get() { return m_stream; }

 private:
  // Declaration order matters: members are initialized in this order, and m_buffer is constructed
  // from m_bytes.
  std::string m_bytes;
  sgutil::TBasicStringStreamBuffer<char> m_buffer;
  sgutil::TStream<char> m_stream;
};

// Creates the context and decompressor once per pass and shares them among the items, so their
// setup cost is spread over the whole text. Each item overwrites out from its start, so out must
// hold the longest item; the returned total gives the benchmark a result to keep alive.
size_t DecodeMtec3(CFileStream& file, const SCorpus& corpus, std::string& out) {
  const auto context = sgcodec::GetContextFactory(Session())->CreateContext(file.Get(), 0);
  const auto decompressor = sgcodec::GetDecompressorFactory(Session())->CreateDecompressor(context);
  size_t total = 0;
  for (const uint32_t at : corpus.mtec3Items) {
    sgcodec::CCODECDecompressorStreamAdapter adapter(*decompressor, file.Get(), at);
    total += adapter.ReadBytes(out.data(), adapter.GetLength());
  }
  return total;
}

// Unlike DecodeMtec3, creates a context and a decompressor for every item, so a pass over 20 items
// pays for that setup 20 times within the measured time.
size_t DecodeNibble(CFileStream& file, const SCorpus& corpus, std::string& out) {
  size_t total = 0;
  for (const uint32_t at : corpus.nibbleContexts) {
    const auto context = sgcodec::GetContextFactory(Session())->CreateContext(file.Get(), at);
    const auto decompressor =
        sgcodec::GetDecompressorFactory(Session())->CreateDecompressor(context);
    sgcodec::CCODECDecompressorStreamAdapter adapter(*decompressor, file.Get(), at + 2);
    total += adapter.ReadBytes(out.data(), adapter.GetLength());
  }
  return total;
}

size_t InflateZlib(const SCorpus& corpus, std::string& out) {
  size_t total = 0;
  for (const std::string& item : corpus.zlibItems) {
    // Reset for each item because uncompress replaces the capacity with the decoded length; a
    // shorter item would otherwise shrink the limit for the next one.
    uLongf size = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(item.data()), item.size()) != Z_OK) {
      throw std::runtime_error("zlib failed");
    }
    total += size;
  }
  return total;
}

// Called after the timing loop, when the iteration count is final. Throughput counts decompressed
// bytes, which makes the codecs comparable whatever their ratios. The percentage is compressed
// size over plain size: 5 MB for 20 MB of text shows as 25, so lower is better.
void Report(benchmark::State& state, const SCorpus& corpus, size_t compressed) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(corpus.plain.size()));
  state.counters["compressed_%"] =
      100.0 * static_cast<double>(compressed) / static_cast<double>(corpus.plain.size());
}

void BM_Mtec3Decompress(benchmark::State& state) {
  const SCorpus& corpus = Corpus();
  CFileStream file(corpus.mtec3File);
  // Exactly one full item in bytes: 524,288 units * 2 = 1,048,576.
  std::string out(kItemUnits * 2, '\0');
  for (auto _ : state) benchmark::DoNotOptimize(DecodeMtec3(file, corpus, out));
  // The file's size includes the shared context as well as the items.
  Report(state, corpus, corpus.mtec3File.size());
}
BENCHMARK(BM_Mtec3Decompress)->Unit(benchmark::kMillisecond);

void BM_NibbleDecompress(benchmark::State& state) {
  const SCorpus& corpus = Corpus();
  CFileStream file(corpus.nibbleFile);
  std::string out(kItemUnits * 2, '\0');
  for (auto _ : state) benchmark::DoNotOptimize(DecodeNibble(file, corpus, out));
  Report(state, corpus, corpus.nibbleFile.size());
}
BENCHMARK(BM_NibbleDecompress)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State& state) {
  const SCorpus& corpus = Corpus();
  std::string out(kItemUnits * 2, '\0');
  for (auto _ : state) benchmark::DoNotOptimize(InflateZlib(corpus, out));
  Report(state, corpus, corpus.zlibBytes);
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

// All three on the same text in each iteration, with each codec's speed as a
// multiple of zlib's.
void BM_SpeedRelativeToZlib(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const SCorpus& corpus = Corpus();
  CFileStream mtec3(corpus.mtec3File);
  CFileStream nibble(corpus.nibbleFile);
  std::string out(kItemUnits * 2, '\0');
  Clock::duration mtec3Time{}, nibbleTime{}, zlibTime{};
  for (auto _ : state) {
    auto start = Clock::now();
    benchmark::DoNotOptimize(DecodeMtec3(mtec3, corpus, out));
    auto next = Clock::now();
    // The reading that ends one codec's interval also starts the next one's, so no time falls
    // between them.
    mtec3Time += next - start;
    start = next;
    benchmark::DoNotOptimize(DecodeNibble(nibble, corpus, out));
    next = Clock::now();
    nibbleTime += next - start;
    start = next;
    benchmark::DoNotOptimize(InflateZlib(corpus, out));
    zlibTime += Clock::now() - start;
  }
  const double zlib = std::chrono::duration<double>(zlibTime).count();
  // Zlib's time goes on top because all three produce the same amount of text: 40 ms for zlib
  // against 20 ms for the codec gives 2.0, and a value below 1 means slower than zlib. The times
  // are sums over all iterations, so this is a ratio of totals, not an average of ratios.
  state.counters["mtec3_x_zlib"] = zlib / std::chrono::duration<double>(mtec3Time).count();
  state.counters["nibble_x_zlib"] = zlib / std::chrono::duration<double>(nibbleTime).count();
}
BENCHMARK(BM_SpeedRelativeToZlib)->Unit(benchmark::kMillisecond);

}  // namespace
