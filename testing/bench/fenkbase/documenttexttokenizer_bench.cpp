// The text tokenizer finding the sentence end at every position of a 1 MB
// text (English prose: words of five letters, a period after every twelfth
// word, a paragraph end after every fifth sentence), over English character
// data read from a test unit. The counters give the codes between each
// position and its sentence end per second of the whole run, and the seeks
// and bytes read from the text per position asked: the tokenizer reads through a buffer, so a
// seek should serve many codes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "fenkbase/document/documenttexttokenizer.h"
#include "fenkdocument/readcountingstream.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "testing/bench/fixediterations.h"

namespace {

constexpr char16_t kPeriod = 0x0850;
constexpr char16_t kSpace = 0xFB61;
constexpr char16_t kParagraphEnd = 0xFB68;
constexpr uint32_t kTextBytes = 1 << 20;

// The bytes of the text, little-endian codes.
std::string Text() {
  std::u16string codes;
  for (uint32_t word = 0; 2 * codes.size() < kTextBytes; ++word) {
    for (uint32_t letter = 0; letter < 5; ++letter) {
      codes += static_cast<char16_t>(0x081A + (word * 7 + letter) % 26);
    }
    if (word % 12 == 11) codes += kPeriod;
    codes += word % 60 == 59 ? kParagraphEnd : kSpace;
  }
  codes.resize(kTextBytes / 2);
  std::string bytes;
  for (const char16_t code : codes) {
    bytes += static_cast<char>(code & 0xFF);
    bytes += static_cast<char>(code >> 8);
  }
  return bytes;
}

void BM_SentenceEndAtEveryPosition(benchmark::State& state) {
  fenksystem::CStandardFENKSystem system;
  fenkunit::SCharDefinition definition = fenkunit::LatinCharDefinition();
  definition.entries[14] = std::u16string{kPeriod};
  definition.entries[23] = std::u16string{kPeriod};
  system.Unit().WriteLanguageFile(u"ENG", u"CHAR_DEF.INE", fenkunit::CharDefFile(definition));
  system.Reload();

  fenkdocument::CReadCountingStream text(Text());
  fenk::CDocumentTextTokenizer tokenizer(text, 0);
  uint64_t codes = 0;
  uint64_t positions = 0;
  text.ResetBytesRead();
  for (auto _ : state) {
    for (uint32_t position = 0; position < kTextBytes; position += 2) {
      const uint32_t end = tokenizer.GetSentenceEnd(position);
      codes += (end - position) / 2;
      ++positions;
    }
  }
  state.counters["codes_per_second"] =
      benchmark::Counter(static_cast<double>(codes), benchmark::Counter::kIsRate);
  state.counters["seeks_per_position"] =
      static_cast<double>(text.GetSeekCount()) / static_cast<double>(positions);
  state.counters["bytes_read_per_position"] =
      static_cast<double>(text.GetBytesRead()) / static_cast<double>(positions);
}
BENCHMARK(BM_SentenceEndAtEveryPosition)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(3));

}  // namespace
