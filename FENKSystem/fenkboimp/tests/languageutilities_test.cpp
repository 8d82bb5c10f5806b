/*
 * Checks two lookups on 16-bit values: the Windows language identifier of a language index,
 * against sample pairs that include indexes without one, and the test for number sign codes, by
 * counting its matches over the whole range and then probing both sides of the listed runs.
 */
#include "fenkboimp/languages/languageutilities.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(LanguageUtilitiesTest, MapsLanguagesToWindowsLanguageIdentifiers) {
  const struct {
    uint16_t language;
    int identifier;
  } cases[] = {
      {0, 9},
      {252, 9},
      {1, 10},
      {14, 1},
      {43, 1028},
      {279, 2052},
      {304, 2092},
      {357, 2115},
      {433, 1068},
      {585, 1091},
      {214, 26},
      {52, 26},
      // Languages without an identifier.
      {8, 0},
      {251, 0},
      {584, 0},
      {586, 0},
      {65535, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(fenk::GetLanguageWindowsLangID(c.language), c.identifier);
  }
}

TEST(LanguageUtilitiesTest, KnowsTheListedNumberSigns) {
  int count = 0;
  // The counter is 32 bits wide because a char16_t would wrap from 0xFFFF to 0 and the loop would
  // not end.
  for (uint32_t code = 0; code <= 0xFFFF; ++code) {
    if (fenk::IsNumberSignCode(static_cast<char16_t>(code))) ++count;
  }
  // FA3E, FA3F, FB9E, FB9F, FBA2, FBBB-FBBD, FBCC, FBD1, FBE2, FBE6-FBED,
  // FBF3, FBF4 and FBF9-FBFD.
  EXPECT_EQ(count, 26);
  for (const char16_t code : {0xFA3E, 0xFA3F, 0xFBE6, 0xFBED, 0xFBF9, 0xFBFD, 0xFBD1}) {
    EXPECT_TRUE(fenk::IsNumberSignCode(code)) << std::hex << int{code};
  }
  for (const char16_t code : {0xFA3D, 0xFBE5, 0xFBEE, 0xFBF8, 0xFBFE, 0xFBE3}) {
    EXPECT_FALSE(fenk::IsNumberSignCode(code)) << std::hex << int{code};
  }
}

}  // namespace
