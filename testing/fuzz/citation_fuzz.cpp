// The Bible citation parser over any text, with the English Bible data of a
// test unit. The first byte picks the form of the rest:
//   even: ASCII, written in the Latin script's codes (letters, digits and
//     the separators - . : ; , as fenkunit::LatinCodes writes them; '\t' a
//     blank other than the regular space, '*' a style code, '~' a
//     diacritic, '#' a code that belongs to no script), so that most inputs
//     hold book names and references;
//   odd: little-endian 16-bit codes as they stand.
// Whatever the text, the parse must end without a crash or hang, and what
// it reports must lie inside the text and the Bible. Seeds in
// testing/fuzz/corpus/citation/.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fenkboimp/bible/elqbiblecitationparser.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/biblefiles.h"
#include "fenkunit/systemfiles.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

fenk::IBibleCitationParser& Parser() {
  static auto* standard = [] {
    auto* system = new fenksystem::CStandardFENKSystem();
    system->Unit().WriteStandardBibleFiles();
    return system;
  }();
  static auto* parser =
      new sgutil::TMngPointer<fenk::IBibleCitationParser>(fenk::CELQBibleCitationParser::Create(0));
  (void)standard;
  return **parser;
}

std::u16string Text(const uint8_t* data, std::size_t size, bool ascii) {
  std::u16string text;
  if (ascii) {
    for (std::size_t i = 0; i < size; ++i) {
      switch (data[i]) {
        case '\t':
          text.push_back(0xFB5A);
          break;
        case '*':
          text.push_back(0xFC41);
          break;
        case '~':
          text.push_back(fenkunit::kLatinDiacriticA);
          break;
        case '#':
          text.push_back(0x8000);
          break;
        default:
          text += fenkunit::LatinCodes(std::string(1, static_cast<char>(data[i])));
      }
    }
  } else {
    for (std::size_t i = 0; i + 1 < size; i += 2) {
      text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
  }
  return text;
}

class CCheckingHandler : public fenk::IBibleCitationParserHandler {
 public:
  void AddCitation(bool isRange, int book, int startChapter, int startVerse, int endChapter,
                   int endVerse) override {
    Check(book >= 1 && book <= 66);
    Check(startChapter >= 1 && startVerse >= 0 && endChapter >= startChapter);
    Check(isRange || (startChapter == endChapter && startVerse == endVerse));
    Check(!isRange || startChapter < endChapter || startVerse < endVerse);
    ++count;
  }
  int count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fenk::IBibleCitationParser& parser = Parser();
  const fenk::CFENKString text = Text(data + 1, size - 1, data[0] % 2 == 0);
  const int length = static_cast<int>(text.size());
  CCheckingHandler handler;
  bool failed = false;
  int errorStart = -1;
  int errorEnd = -1;
  int lastEnd = -1;
  const int result = parser.ParseString(text, failed, errorStart, errorEnd, lastEnd, &handler);
  Check(result == 0 || result == 1);
  Check((result == 0) == (handler.count > 0));
  Check(lastEnd >= 0 && lastEnd <= length);
  if (failed) Check(errorStart >= 0 && errorStart <= errorEnd && errorEnd <= length);
  return 0;
}
