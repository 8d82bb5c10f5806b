#include "fenkbase/fenkconvert.h"

#include <gtest/gtest.h>

#include "sgutil/exception.h"

namespace {

TEST(ConvertWStringToFENK, GivesTheFixedCodesOfAsciiLettersDigitsAndMarks) {
  EXPECT_EQ(
      fenk::ConvertWStringToFENK(nullptr, u"Az09 _-{}", 0xFFFF, -1),
      (fenk::CFENKString{0x0800, 0x0833, 0x083D, 0x083C, 0xFB61, 0x020C, 0x084E, 0x021A, 0x021B}));
  EXPECT_EQ(fenk::ConvertWStringToFENK(nullptr, u"", 3, -1), fenk::CFENKString());
}

TEST(ConvertWStringToFENK, RefusesWhatItCannotConvertYet) {
  EXPECT_THROW(fenk::ConvertWStringToFENK(nullptr, u"Espa\u00F1ol", 0xFFFF, -1),
               sgutil::CNotSupportedException);
  EXPECT_THROW(fenk::ConvertWStringToFENK(nullptr, u"(", 0xFFFF, -1),
               sgutil::CNotSupportedException);
}

}  // namespace
