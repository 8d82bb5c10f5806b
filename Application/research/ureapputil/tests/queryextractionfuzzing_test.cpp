// Generated inputs through the query extraction fuzz target's body, which
// ends the process on a fault: queries of citations, words, blanks and raw
// codes, with parser and librarian answers of every kind.

#include "queryextractionfuzzing.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fenkboimp/bible/elqbiblecitationparser.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenksystem/standardsystem.h"

namespace ureapputil_fuzzing_test {

TEST(QueryExtractionFuzzingTest, GeneratedQueriesEndWithinOnePassPerCode) {
  fenk::internal::ForgetClueFiles();
  fenksystem::CStandardFENKSystem standard;
  standard.Unit().WriteStandardBibleFiles();
  standard.Unit().WriteLanguageFile(u"ENG", u"PUB_CLUE.S",
                                    queryfakes::PublicationClueFile(fenkunit::LatinCodes(";")));
  const auto parser = fenk::CELQBibleCitationParser::Create(queryextractionfuzzing::kEnglish);
  const std::vector<std::string> words = {"Ge 3:16", "Joh 3:16-18", "; ", "love", " ", "w71",
                                          "1Sa 1:1", "and",         "-",  ":",    ",", "."};
  std::mt19937 random(101);
  for (int round = 0; round < 300; ++round) {
    std::string input;
    input.push_back(static_cast<char>(random() % 4));
    input.push_back(static_cast<char>(random()));
    const int pieces = static_cast<int>(random() % 12);
    for (int i = 0; i < pieces; ++i) {
      if ((input[0] & 2) != 0) {
        input.push_back(static_cast<char>(random()));
        input.push_back(static_cast<char>(random() % 3 == 0 ? 0xFB : random()));
      } else {
        input += words[random() % words.size()];
      }
    }
    queryextractionfuzzing::RunQueryExtraction(
        *parser, reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
  fenk::internal::ForgetClueFiles();
}

}  // namespace ureapputil_fuzzing_test
