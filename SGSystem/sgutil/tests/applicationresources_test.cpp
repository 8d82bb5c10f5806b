/*
 * Registers resources in the program-wide table, looks them up by kind, name and language, and
 * removes them again. Two tests build their own entries and delete them at the end, because the
 * table outlives a test. The third reads strings that were compiled in and switches the interface
 * language, which it restores afterwards.
 */
#include "sgutil/resources/applicationresources.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace sgutil {
namespace {

TEST(ApplicationResources, FindsResourcesByKindAndNameAndReplacesThem) {
  const std::vector<uint8_t> first{1, 2, 3};
  const std::vector<uint8_t> second{4};
  AddApplicationResource(kResourceBitmap, u"Strip_1", first);
  AddApplicationResource(kResourceBitmap, 7, second);
  // ASSERT rather than EXPECT, since the next line dereferences the result.
  ASSERT_TRUE(FindApplicationResource(kResourceBitmap, u"STRIP_1")) << "names ignore ASCII case";
  EXPECT_EQ(FindApplicationResource(kResourceBitmap, u"strip_1")->size(), 3u);
  EXPECT_FALSE(FindApplicationResource(kResourceToolBar, u"Strip_1")) << "another kind";
  EXPECT_FALSE(FindApplicationResource(kResourceBitmap, u"7")) << "a text is not a number";
  EXPECT_FALSE(FindApplicationResource(kResourceBitmap, CResourceName())) << "a null name";
  // Adding under an existing kind and number overwrites the entry: the size goes from 1 to 3, and
  // the first removal below leaves nothing for the second.
  AddApplicationResource(kResourceBitmap, 7, first);
  EXPECT_EQ(FindApplicationResource(kResourceBitmap, 7)->size(), 3u) << "replaced";
  EXPECT_TRUE(RemoveApplicationResource(kResourceBitmap, 7));
  EXPECT_FALSE(RemoveApplicationResource(kResourceBitmap, 7));
  EXPECT_TRUE(RemoveApplicationResource(kResourceBitmap, u"strip_1"));

  // Strings are UTF-16 little-endian units; an odd last byte is no unit.
  const std::vector<uint8_t> text{'O', 0, 'K', 0, '!'};
  AddApplicationResource(kResourceString, 40000, text);
  // Five bytes hold two whole units, so the trailing byte is dropped and the text is two
  // characters long.
  EXPECT_EQ(LoadApplicationString(40000), u"OK");
  EXPECT_FALSE(LoadApplicationString(40001));
  RemoveApplicationResource(kResourceString, 40000);
}

TEST(ApplicationResources, KeepsEachLanguageOfAResourceApart) {
  const std::vector<uint8_t> english{'A', 0};
  const std::vector<uint8_t> german{'B', 0};
  AddApplicationResource(kResourceString, 40010, english, kLanguageEnglish);
  AddApplicationResource(kResourceString, 40010, german, 1031);
  // Both entries share kind and number, so the language alone selects between them.
  EXPECT_EQ(LoadApplicationString(40010, 1031), u"B");
  EXPECT_EQ(LoadApplicationString(40010, 1036), u"A") << "French falls back on English";
  EXPECT_TRUE(RemoveApplicationResource(kResourceString, 40010, 1031));
  EXPECT_FALSE(RemoveApplicationResource(kResourceString, 40010, 1031));
  // With the entry for 1031 gone, the same request now reaches the English text. Loading falls
  // back this way, but removal does not: it needs the exact language, as the next two lines show.
  EXPECT_EQ(LoadApplicationString(40010, 1031), u"A");
  EXPECT_FALSE(RemoveApplicationResource(kResourceString, 40010)) << "no language-neutral one";
  EXPECT_TRUE(RemoveApplicationResource(kResourceString, 40010, kLanguageEnglish));
}

// The strings of tests/data/languages.sgrc, as the resource compiler
// registered them before main.
TEST(ApplicationResources, CompiledStringsAreFoundInTheInterfaceLanguageElseInEnglish) {
  // The last character lies outside the basic plane and takes two UTF-16 units, so the string has
  // 15 units although it shows 14 characters.
  const std::u16string germanPrint = u"Gr\u00f6\u00dfe \"alle\" \U0001D11E";
  const struct {
    uint16_t language;
    const char16_t* print;   // 61001
    const char16_t* colour;  // 61003
  } rows[] = {
      {kLanguageEnglish, u"Print \"all\"", u"Colour"},
      {1031, germanPrint.c_str(), u"Farbe"},  // German: Swiss German before English
      {2055, germanPrint.c_str(), u"Farbe"},  // Swiss German: German before English
      {1036, u"Print \"all\"", u"Colour"},    // French: none of its own
      {kLanguageNeutral, u"Print \"all\"", u"Colour"},
  };
  // The interface language is shared by the whole program, so it is saved here and put back after
  // the loop for tests that run later.
  const uint16_t before = GetResourceLanguage();
  EXPECT_EQ(before, kLanguageEnglish);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language);
    SetResourceLanguage(row.language);
    EXPECT_EQ(LoadApplicationString(61001), row.print);
    // This string has no German entry, so every row must end at the English one.
    EXPECT_EQ(LoadApplicationString(61002), u"English only");
    EXPECT_EQ(LoadApplicationString(61003), row.colour);
    // Passing the language explicitly must give the same result as having it set as the interface
    // language.
    EXPECT_EQ(LoadApplicationString(61001, row.language), row.print);
  }
  SetResourceLanguage(before);
  // The size counts bytes, two per unit: 15 units make 30 bytes.
  EXPECT_EQ(FindApplicationResource(kResourceString, 61001, 1031)->size(), 2 * germanPrint.size());
  EXPECT_FALSE(LoadApplicationString(61004, 1031));
}

}  // namespace
}  // namespace sgutil
