/*
 * Compares ASCII to FENK conversion with codes written out by hand, and expects an exception for
 * characters the conversion does not take.
 */
#include "fenkbase/conversion/fenkconvert.h"

#include <gtest/gtest.h>

#include "sgutil/core/exception.h"

namespace {

TEST(ConvertAsciiToFENK, GivesTheFixedCodesOfAsciiLettersDigitsAndMarks) {
  // The digits run from 1 to 0: "9" gives 0x083C and "0" the code after it, 0x083D.
  EXPECT_EQ(
      fenk::ConvertAsciiToFENK(nullptr, u"Az09 _-{}", 0xFFFF, -1),
      (fenk::CFENKString{0x0800, 0x0833, 0x083D, 0x083C, 0xFB61, 0x020C, 0x084E, 0x021A, 0x021B}));
  EXPECT_EQ(fenk::ConvertAsciiToFENK(nullptr, u"", 3, -1), fenk::CFENKString());
}

TEST(ConvertAsciiToFENK, RefusesWhatItCannotConvertYet) {
  EXPECT_THROW(fenk::ConvertAsciiToFENK(nullptr, u"Espa\u00F1ol", 0xFFFF, -1),
               sgutil::CNotSupportedException);
  EXPECT_THROW(fenk::ConvertAsciiToFENK(nullptr, u"(", 0xFFFF, -1), sgutil::CNotSupportedException);
}

}  // namespace
