// Generated libraries and questions through the verse citation index fuzz
// target's body, which ends the process on a fault: entries and questions
// inside and outside the verse table, verses without a number (255),
// Bibles missing or withheld.

#include "versefuzzing.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace ureapputil_versefuzzing_test {

TEST(VerseFuzzingTest, GeneratedQuestionsNeverThrowAndAgreeWithTheirPlaces) {
  bibleindexwriter::CSmallBible bible{versefakes::SmallBibleBooks(), 0, {}};
  const fenkapputil::CBibleVerseTable table(bible);
  // Values near the table's limits come often, raw bytes otherwise.
  const uint8_t likely[] = {0, 1, 2, 3, 5, 16, 20, 21, 42, 43, 44, 99, 255, 0x80, 0xFF};
  std::mt19937 random(118);
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> input(random() % 200);
    for (uint8_t& byte : input) {
      byte = random() % 3 == 0 ? static_cast<uint8_t>(random()) : likely[random() % sizeof(likely)];
    }
    EXPECT_EQ(versefuzzing::RunVerseQuestions(table, input.data(), input.size()), 0);
  }
}

}  // namespace ureapputil_versefuzzing_test
