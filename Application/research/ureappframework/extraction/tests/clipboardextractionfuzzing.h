#pragma once
// The body of the clipboard extraction fuzz target
// (testing/fuzz/clipboardextraction_fuzz.cpp), shared with the test that replays
// generated inputs through it. The first byte picks the parser: the given
// ELQ parser, or a stand-in whose answers the input's second byte seeds
// (success with a stop before, at, inside or past the text, also 0); its
// third bit picks the text's form: ASCII in the Latin codes, or
// little-endian 16-bit codes as they stand (any code, control codes too).
//
// Whatever the text and the answers, the walk must end, hand the parser
// only ranges inside the text, and take no more parses than the text has
// codes; a fault ends the process.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/biblecitation.h"
#include "fenkboimp/bible/ibiblecitationparser.h"
#include "fenkunit/systemfiles.h"
#include "ureappframework/extraction/clipboardcitations.h"

namespace clipboardextractionfuzzing {

constexpr std::size_t kMaxCodes = 2000;
constexpr uint16_t kEnglish = 0;

inline void Check(bool condition) {
  if (!condition) std::abort();
}

// Checks every range it is given and counts the parses; the given parser,
// or answers from the seed.
class CCheckingParser final : public fenk::IBibleCitationParser {
 public:
  CCheckingParser(const fenk::CFENKString& text, fenk::IBibleCitationParser* real, uint8_t seed)
      : m_text(text), m_real(real), m_seed(seed) {}

  int Parse(const char16_t* begin, const char16_t* end, bool& failed, int& errorStart,
            int& errorEnd, int& lastEnd, fenk::IBibleCitationParserHandler* handler) override {
    Check(begin >= m_text.data() && begin < m_text.data() + m_text.size());
    Check(end == m_text.data() + m_text.size());
    ++parses;
    if (m_real != nullptr)
      return m_real->Parse(begin, end, failed, errorStart, errorEnd, lastEnd, handler);
    m_seed = static_cast<uint8_t>(m_seed * 73 + 41);
    const int length = static_cast<int>(end - begin);
    failed = (m_seed & 1) != 0;
    switch ((m_seed >> 1) % 5) {
      case 0:
        errorStart = 0;
        break;
      case 1:
        errorStart = -static_cast<int>(m_seed);
        break;
      case 2:
        errorStart = length;
        break;
      case 3:
        errorStart = length + m_seed;
        break;
      default:
        errorStart = length == 0 ? 0 : m_seed % length;
        break;
    }
    errorEnd = errorStart;
    lastEnd = 0;
    const bool found = (m_seed & 8) != 0;
    if (found && handler != nullptr) handler->AddCitation(false, 43, 3, 16, 3, 16);
    return found ? 0 : 1;
  }
  int ParseString(const fenk::CFENKString& text, bool& failed, int& errorStart, int& errorEnd,
                  int& lastEnd, fenk::IBibleCitationParserHandler* handler) override {
    return Parse(text.data(), text.data() + text.size(), failed, errorStart, errorEnd, lastEnd,
                 handler);
  }

  std::size_t parses = 0;

 private:
  const fenk::CFENKString& m_text;
  fenk::IBibleCitationParser* m_real;
  uint8_t m_seed;
};

inline int RunClipboardExtraction(fenk::IBibleCitationParser& elqParser, const uint8_t* data,
                                  std::size_t size) {
  if (size < 2) return 0;
  const uint8_t selector = data[0];
  fenk::CFENKString text;
  if ((selector & 4) == 0) {
    for (std::size_t i = 2; i < size && text.size() < kMaxCodes; ++i) {
      text += fenkunit::LatinCodes(std::string(1, static_cast<char>(data[i] & 0x7F)));
    }
  } else {
    for (std::size_t i = 2; i + 1 < size && text.size() < kMaxCodes; i += 2) {
      text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
  }
  CCheckingParser parser(text, (selector & 1) == 0 ? &elqParser : nullptr, data[1]);
  fenk::CBibleCitationCollection citations;
  ureappframework::CollectBibleCitations(
      text, parser, *fenk::CFENKSystemObjectsProvider::GetScriptsInfo(),
      *fenk::CFENKSystemObjectsProvider::GetLanguageCharacterInfo(kEnglish), citations);
  Check(parser.parses <= text.size());
  return 0;
}

}  // namespace clipboardextractionfuzzing
