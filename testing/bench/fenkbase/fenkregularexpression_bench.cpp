// Searching 1 MiB of FENK text (English-like prose: words of five letters,
// a space between words, a paragraph end after every sixtieth word) with
// a FENK regular expression that does not occur, so the search tries every
// position; beside it, the utility library's regular expressions on the
// same text as UTF-16 (the yardstick: the same kind of backtracking engine,
// without FENK characters, traits or ignorable codes).
//
// And the find in a FENK document, backward over the whole 1 MiB text with
// a hidden-span presentation, for a word that does not occur; beside it a
// plain reverse search for the prepared word in the upper-case codes
// (the floor: what comparing codes alone costs).
//
// Counters: bytes of text per second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "fenkbase/document/document.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/regex/fenkregularexpressionmatcher.h"
#include "fenkbase/regex/findchartraits.h"
#include "fenkbase/regex/findindocument.h"
#include "fenkdocument/areabuilders.h"
#include "fenkdocument/documentwriter.h"
#include "fenkdocument/hiddenspanpresentation.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/regex/regex.h"
#include "sgutil/streams/memstream.h"

namespace fenkregularexpression_bench {

constexpr uint32_t kTextBytes = 1 << 20;
constexpr char16_t kSpace = 0xFB61;
constexpr char16_t kParagraphEnd = 0xFB68;
constexpr uint16_t kEnglish = 0;

// The prose in ASCII: letters a-z, spaces, and '\n' for a paragraph end.
// No word holds "q" after "z".
std::string Prose() {
  std::string text;
  for (uint32_t word = 0; 2 * text.size() < kTextBytes; ++word) {
    for (uint32_t letter = 0; letter < 5; ++letter) {
      text += static_cast<char>('a' + (word * 7 + letter * 3) % 25);
    }
    text += word % 60 == 59 ? '\n' : ' ';
  }
  text.resize(kTextBytes / 2);
  return text;
}

std::u16string FENKCodes(const std::string& ascii) {
  std::u16string codes;
  for (const char c : ascii) {
    codes += c == ' '    ? std::u16string(1, kSpace)
             : c == '\n' ? std::u16string(1, kParagraphEnd)
                         : fenkunit::LatinCodes(std::string(1, c));
  }
  return codes;
}

// The patterns: a word starting with "zq", and a word boundary, two
// letters of a class and a run of word characters ending in "q".
const char* const kPatterns[] = {"zqabc", "\\b[x-z]q\\w+"};

// The pattern's operators as FENK codes; letters as Latin codes.
std::u16string FENKPattern(const std::string& ascii) {
  std::u16string codes;
  for (const char c : ascii) {
    switch (c) {
      case '\\':
        codes += u'\x0218';
        break;
      case '[':
        codes += u'\x087E';
        break;
      case ']':
        codes += u'\x087F';
        break;
      case '+':
        codes += u'\x0181';
        break;
      default:
        codes += fenkunit::LatinCodes(std::string(1, c));
    }
  }
  return codes;
}

void SetBytes(benchmark::State& state) {
  state.counters["bytes/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kTextBytes, benchmark::Counter::kIsRate);
}

void BM_FENKRegExSearch(benchmark::State& state) {
  fenksystem::CStandardFENKSystem system;
  const std::u16string text = FENKCodes(Prose());
  const auto length = static_cast<uint32_t>(text.size());
  const std::u16string pattern = FENKPattern(kPatterns[state.range(0)]);
  fenk::CFENKRegularExpressionMatcher matcher(kEnglish, pattern.c_str(), false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(matcher.Search(text.data(), length, 0, length));
  }
  if (matcher.GetError() != 0) state.SkipWithError("the search gave up");
  state.SetLabel(kPatterns[state.range(0)]);
  SetBytes(state);
}
BENCHMARK(BM_FENKRegExSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_UtilityRegExSearch(benchmark::State& state) {
  const std::string prose = Prose();
  const std::u16string text(prose.begin(), prose.end());
  const std::string ascii = kPatterns[state.range(0)];
  const std::u16string pattern(ascii.begin(), ascii.end());
  const sgutil::TRegEx<char16_t> expression(pattern.c_str(), 0);
  sgutil::TRegexMatch<char16_t> match;
  const auto length = static_cast<uint32_t>(text.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(expression.Search(text.data(), length, match));
  }
  state.SetLabel(kPatterns[state.range(0)]);
  SetBytes(state);
}
BENCHMARK(BM_UtilityRegExSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FindInDocumentBackward(benchmark::State& state) {
  fenksystem::CStandardFENKSystem system;
  std::u16string text = FENKCodes(Prose());
  // A hidden span in every paragraph.
  for (std::size_t at = 100; at + 10 < text.size(); at += 360) {
    text[at] = fenkdocument::CHiddenSpanPresentation::kOpening;
    text[at + 10] = fenkdocument::CHiddenSpanPresentation::kClosing;
  }
  sgutil::TMemStream<char> storage;
  const std::string bytes =
      fenkdocument::CDocumentWriter()
          .SetArea(9, fenkdocument::EditHistory({.languageSymbol = fenkunit::LatinCodes("ENG"),
                                                 .title = fenkunit::LatinCodes("x")}))
          .SetArea(34, fenkdocument::U16(kEnglish))
          .SetText(text)
          .Build();
  storage.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  storage.SeekToBegin();
  fenk::TDocumentStream<fenk::IDocumentStream> stream(storage, 512, true, 0);
  fenk::CDocument document(&stream);
  const fenk::CFindCharTraits traits(kEnglish, false, false, false);
  const fenk::CFENKString pattern = fenkunit::LatinCodes("zqabc");
  const auto count = static_cast<uint32_t>(text.size());
  for (auto _ : state) {
    fenkdocument::CHiddenSpanPresentation presentation;
    uint32_t position = 0;
    int32_t length = 0;
    benchmark::DoNotOptimize(fenk::FindInDocumentBackward(
        pattern, document, 0, count, &presentation, traits, position, length, nullptr));
  }
  SetBytes(state);
}
BENCHMARK(BM_FindInDocumentBackward)->Unit(benchmark::kMillisecond);

void BM_ReverseFindOfCodes(benchmark::State& state) {
  std::u16string text = FENKCodes(Prose());
  for (char16_t& code : text) {
    if (code >= 0x081A && code <= 0x0833) code -= 0x1A;
  }
  const std::u16string pattern = fenkunit::LatinCodes("ZQABC");
  for (auto _ : state) {
    benchmark::DoNotOptimize(text.rfind(pattern));
  }
  SetBytes(state);
}
BENCHMARK(BM_ReverseFindOfCodes)->Unit(benchmark::kMillisecond);

}  // namespace fenkregularexpression_bench
