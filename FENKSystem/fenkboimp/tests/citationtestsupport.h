#pragma once
// What the tests of the Bible citation parser share: citation texts
// written in ASCII and turned into FENK codes of the standard unit's Latin
// script, and a handler that records the citations it receives.
//
// CitationText writes letters, digits and the separators - . : ; , as
// fenkunit::LatinCodes does, '\t' as the blank 0xFB5A and '*' as the bold
// style code.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/ibiblecitationparser.h"
#include "fenkunit/systemfiles.h"

namespace citationtest {

// The Latin script's codes of the separators (code names 13, 14, 16, 26).
inline constexpr char16_t kColon = 0x0841;
inline constexpr char16_t kSemicolon = 0x0842;
inline constexpr char16_t kComma = 0x0844;
inline constexpr char16_t kHyphen = 0x084E;
inline constexpr char16_t kOtherBlank = 0xFB5A;
inline constexpr char16_t kBold = 0xFC41;

inline fenk::CFENKString CitationText(std::string_view ascii) {
  fenk::CFENKString codes;
  for (const char c : ascii) {
    if (c == '\t') {
      codes.push_back(kOtherBlank);
    } else if (c == '*') {
      codes.push_back(kBold);
    } else {
      codes += fenkunit::LatinCodes(std::string(1, c));
    }
  }
  return codes;
}

struct SCitation {
  bool isRange;
  int book;
  int startChapter;
  int startVerse;
  int endChapter;
  int endVerse;
  bool operator==(const SCitation&) const = default;
};

inline void PrintTo(const SCitation& c, std::ostream* out) {
  *out << (c.isRange ? "range " : "") << c.book << " " << c.startChapter << ":" << c.startVerse
       << "-" << c.endChapter << ":" << c.endVerse;
}

class CRecordingHandler : public fenk::IBibleCitationParserHandler {
 public:
  void AddCitation(bool isRange, int book, int startChapter, int startVerse, int endChapter,
                   int endVerse) override {
    citations.push_back({isRange, book, startChapter, startVerse, endChapter, endVerse});
  }
  std::vector<SCitation> citations;
};

}  // namespace citationtest
