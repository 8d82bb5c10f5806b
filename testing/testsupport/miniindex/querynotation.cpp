/*
 * Translates between readable test queries and the parser's codes, and stands in for its operator
 * set and citation parser. QueryCodes turns a written query into codes and ExpressionNotation
 * turns an expression's codes back into readable text. The two are not inverses, because quote and
 * XOR have other codes in an expression than in a query. The citation parser reads the digit codes
 * that QueryCodes writes, so both depend on the same two digit constants.
 */
#include "miniindex/querynotation.h"

namespace querynotation {

namespace {

constexpr char16_t kSpace = 0xFB61;
// The Latin script's digits: 1 to 9, then 0.
constexpr char16_t kDigitOne = 0x0834;
constexpr char16_t kDigitZero = 0x083D;

char16_t DigitCode(char16_t digit) {
  // The codes run 1 to 9 and then 0, so '9' gives 0x0834 + 8 = 0x083C and '0' needs its own case:
  // the subtraction would put it one below the code for 1.
  return digit == u'0' ? kDigitZero : static_cast<char16_t>(kDigitOne + (digit - u'1'));
}

}  // namespace

fenk::CFENKString QueryCodes(std::u16string_view notation) {
  fenk::CFENKString codes;
  for (char16_t c : notation) {
    switch (c) {
      case u' ':
        codes += kSpace;
        break;
      case u'"':
        codes += char16_t{0x0871};
        break;
      case u'<':
        codes += char16_t{0x0776};
        break;
      case u'>':
        codes += char16_t{0x0777};
        break;
      case u'\\':
        codes += char16_t{0x0218};
        break;
      case u'#':
        codes += char16_t{0x0180};
        break;
      case u'^':
        codes += char16_t{0x0897};
        break;
      default:
        // Letters, brackets, wildcards and the other operator signs pass through unchanged; the
        // test script lists those signs as themselves.
        codes += c >= u'0' && c <= u'9' ? DigitCode(c) : c;
    }
  }
  return codes;
}

std::u16string ExpressionNotation(const fenk::CFENKString& text) {
  std::u16string out;
  for (char16_t c : text) {
    switch (c) {
      case 2123:
        out += u'(';
        break;
      case 2124:
        out += u')';
        break;
      case 2112:
        out += u'&';
        break;
      case 2120:
        out += u'-';
        break;
      case 535:
        out += u'|';
        break;
      case 2300:
        out += u'^';
        break;
      // A phrase quote here is 2162, while QueryCodes writes '"' as 0x0871, which is 2161. A 2161
      // left in an expression would therefore show up as the raw code.
      case 2162:
        out += u'"';
        break;
      case kSpace:
        out += u' ';
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::unique_ptr<ure::CStandardBooleanSearchOperatorSet> MakeTestOperators() {
  auto operators = std::make_unique<ure::CStandardBooleanSearchOperatorSet>(
      std::vector<ure::CStandardBooleanSearchOperatorSet::SScriptSpecials>{{false,
                                                                            false,
                                                                            {{23, u'('},
                                                                             {24, u')'},
                                                                             {22, u'*'},
                                                                             {19, u'?'},
                                                                             {20, u'~'},
                                                                             {26, u'-'},
                                                                             {12, u'&'},
                                                                             {25, u'|'}}}});
  operators->AddOperator(u"+", ure::ISearchOperatorSet::kJoiner);
  return operators;
}

// Returns 1 when no citation is read and 0 otherwise; failed is reported separately. A text that
// merely has the wrong form returns 1 with failed still false and the error positions untouched.
int CTestCitationParser::Parse(const char16_t* begin, const char16_t* end, bool& failed,
                               int& errorStart, int& errorEnd, int& lastEnd,
                               fenk::IBibleCitationParserHandler* handler) {
  ++parses;
  failed = false;
  lastEnd = 0;
  const char16_t* p = begin;
  if (p == end || *p != u'G') return 1;
  ++p;
  auto number = [&](int& value) {
    value = 0;
    const char16_t* start = p;
    while (p != end && *p >= kDigitOne && *p <= kDigitZero) {
      const int digit = *p == kDigitZero ? 0 : *p - kDigitOne + 1;
      // The remainder keeps the last three digits, so long numbers cannot overflow: 1234 becomes
      // 234, and 1000 becomes 0, which is refused as a chapter.
      value = (value * 10 + digit) % 1000;
      ++p;
    }
    return p != start;
  };
  int chapter = 0, verse = 255, endChapter = 0, endVerse = 255;
  if (!number(chapter)) return 1;
  if (chapter == 0) {
    // The book has no chapter 0: refused over the number.
    failed = true;
    errorStart = 1;
    errorEnd = static_cast<int>(p - begin);
    return 1;
  }
  // The comma steps over the colon before the verse is read, so a colon without digits after it
  // ends the parse with 1. Without a colon the verse stays 255.
  if (p != end && *p == u':' && (++p, !number(verse))) return 1;
  endChapter = chapter;
  endVerse = verse;
  if (p != end && *p == u'-') {
    ++p;
    // The end verse was copied from the start and must be reset: G3:4-5 ends at chapter 5, verse
    // 255, not at verse 4.
    endVerse = 255;
    if (!number(endChapter)) return 1;
    if (p != end && *p == u':' && (++p, !number(endVerse))) return 1;
  }
  // Leaves before lastEnd is set and before the handler is called, so the caller sees success with
  // an end of 0 and no citation.
  if (zeroLength) {
    failed = true;
    return 0;
  }
  lastEnd = static_cast<int>(p - begin);
  if (p != end) {
    failed = true;
    // Trailing text marks an empty error range where the citation stops, yet the citation is still
    // handed over: G3x gives lastEnd 2, an error from 2 to 2, and chapter 3.
    errorStart = errorEnd = lastEnd;
  }
  if (handler != nullptr) {
    handler->AddCitation(chapter != endChapter || verse != endVerse, 19, chapter % 256, verse % 256,
                         endChapter % 256, endVerse % 256);
  }
  return 0;
}

int CTestCitationParser::ParseString(const fenk::CFENKString& text, bool& failed, int& errorStart,
                                     int& errorEnd, int& lastEnd,
                                     fenk::IBibleCitationParserHandler* handler) {
  return Parse(text.data(), text.data() + text.size(), failed, errorStart, errorEnd, lastEnd,
               handler);
}

}  // namespace querynotation
