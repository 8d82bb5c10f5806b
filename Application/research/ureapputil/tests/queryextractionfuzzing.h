#pragma once
// The body of the query extraction fuzz target (testing/fuzz/queryextraction_fuzz.cpp),
// shared with the test that replays generated inputs through it. The first
// byte picks the parsers: the given ELQ citation parser or a fake whose
// answers come from the input (success with any stop position, also 0,
// before the start or past the end), and a librarian fake that reads
// publication citations the same way; the second seeds the answers. The
// rest is the query: ASCII in the Latin codes when the selector's bit 1 is
// clear, else little-endian 16-bit codes as they stand.
//
// Whatever the text and the answers, every extraction must end, and take no
// more passes than the query has codes (the cancel callback is asked once
// per pass, and once more after the loop); a fault ends the process.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fenkboimp/bible/ibiblecitationparser.h"
#include "fenkunit/systemfiles.h"
#include "queryfakes/queryfakes.h"
#include "ureapputil/query/researchqueryparseutility.h"

namespace queryextractionfuzzing {

constexpr std::size_t kMaxCodes = 400;
constexpr uint16_t kEnglish = 0;

inline void Check(bool condition) {
  if (!condition) std::abort();
}

// A stop position from one input byte: 0, negative, inside, at or past the
// end of a text of the given length.
inline int32_t StopFrom(uint8_t byte, std::size_t length) {
  switch (byte % 5) {
    case 0:
      return 0;
    case 1:
      return -static_cast<int32_t>(byte);
    case 2:
      return static_cast<int32_t>(length);
    case 3:
      return static_cast<int32_t>(length) + byte;
    default:
      return length == 0 ? 0 : static_cast<int32_t>(byte % length);
  }
}

inline int RunQueryExtraction(fenk::IBibleCitationParser& elqParser, const uint8_t* data,
                              std::size_t size) {
  if (size < 2) return 0;
  const uint8_t selector = data[0];
  const uint8_t answerSeed = data[1];
  fenk::CFENKString query;
  if ((selector & 2) == 0) {
    for (std::size_t i = 2; i < size && query.size() < kMaxCodes; ++i) {
      query += fenkunit::LatinCodes(std::string(1, static_cast<char>(data[i] & 0x7F)));
    }
  } else {
    for (std::size_t i = 2; i + 1 < size && query.size() < kMaxCodes; i += 2) {
      query.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
  }

  uint32_t calls = 0;
  queryfakes::CScriptedCitationParser fakeParser([&](const char16_t* begin, const char16_t* end) {
    queryfakes::SParserAnswer answer;
    const uint8_t byte = static_cast<uint8_t>(answerSeed + 31 * calls++);
    answer.result = byte % 3 == 0 ? 1 : 0;
    answer.failed = byte % 2 == 0;
    answer.errorStart = StopFrom(byte, static_cast<std::size_t>(end - begin));
    answer.errorEnd = answer.errorStart;
    answer.lastEnd =
        StopFrom(static_cast<uint8_t>(byte / 5), static_cast<std::size_t>(end - begin));
    if (answer.result == 0) answer.citations.emplace_back(1, 1, 1);
    return answer;
  });
  fenk::IBibleCitationParser& parser =
      (selector & 1) != 0 ? static_cast<fenk::IBibleCitationParser&>(fakeParser) : elqParser;
  queryfakes::CScriptedLibrarian librarian([&](const fenk::CFENKString& text) {
    queryfakes::SLibrarianAnswer answer;
    const uint8_t byte = static_cast<uint8_t>(answerSeed * 7 + 13 * calls++);
    answer.result = byte % 3 != 0;
    answer.stop = byte % 2 == 0;
    answer.stopPosition = StopFrom(byte, text.size());
    if (answer.result) answer.citations.resize(1);
    return answer;
  });
  queryfakes::CBibleLacking bible({9, 40});

  queryfakes::CCountingCallback bibleCallback;
  fenk::CBibleCitationCollection citations;
  fenk::CFENKString text;
  ureapputil::CResearchQueryParseUtility::ExtractBibleCitations(
      bible, query, kEnglish, bibleCallback, parser, citations, text);
  Check(bibleCallback.Questions() <= query.size() + 1);

  queryfakes::CCountingCallback publicationCallback;
  ureapputil::CPublicationCitationItemList items;
  fenk::CFENKString publicationText;
  ureapputil::CResearchQueryParseUtility::ExtractPublicationCitations(
      query, kEnglish, publicationCallback, librarian, parser, items, publicationText);
  Check(publicationCallback.Questions() <= query.size() + 1);
  for (const auto& item : items) Check(!item.text.empty() && item.text.size() <= query.size());

  const std::size_t parsesBefore = librarian.Parsed().size();
  ureapputil::CResearchQueryParseUtility::IsPublicationCitationText(query, librarian, kEnglish);
  Check(librarian.Parsed().size() - parsesBefore <= query.size());
  return 0;
}

}  // namespace queryextractionfuzzing
