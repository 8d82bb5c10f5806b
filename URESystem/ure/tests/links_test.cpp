/*
 * Pins the text form of research and multimedia links, and what comes back when multimedia links
 * are parsed. Most tests fill a link through its setters, format it and compare the exact text;
 * the multimedia ones then parse that text into a fresh link and compare the values. Parsing has
 * two ways to fail, a false result and an exception, and the tests fix which input leads to which.
 * Language symbols go through the installed test system, so the fixture must register them before
 * a link with a language is used.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fenkbase/strings/numberrange.h"
#include "fenkboimp/languageexceptions.h"
#include "fenksystem/testfenksystem.h"
#include "ure/references/multimedialink.h"
#include "ure/references/researchlink.h"

namespace {

class LinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenksystem::CTestFENKSystem& system = fenksystem::CTestFENKSystem::Install();
    // The list is emptied first so that E, number 3, is the one language known. Formatting turns 3
    // into E, parsing turns E into 3, and another symbol such as ZZ cannot be found.
    system.ClearLanguages();
    system.SetLanguage(3, fenk::CFENKString(u"E"));
  }
};

TEST_F(LinksTest, ResearchLinkWritesTheParametersThatAreSet) {
  ure::CResearchLink link;
  EXPECT_EQ(ure::FormatResearchLink(link), u"rslink:?");
  link.SetEndPosition(5);
  EXPECT_EQ(ure::FormatResearchLink(link), u"rslink:?endpos=5");

  link.SetCollection(u"pubs");
  link.SetLibrary(u"Main");
  link.SetLanguage(3);
  link.SetDocumentId(1001);
  link.SetBeginPosition(12);
  link.SetEndPosition(40);
  // The end position was set before the other values, yet it is written last: the formatter fixes
  // the order, not the calls.
  EXPECT_EQ(ure::FormatResearchLink(link),
            u"rslink:?collection=pubs&lib=Main&lang=E&docid=1001&beginpos=12&endpos=40");
}

// Expected escapes as Python's urllib.parse.quote(value, safe='') gives them.
TEST_F(LinksTest, StringValuesArePercentEncodedSoTheyCannotInjectParameters) {
  const struct {
    std::u16string value;
    std::u16string encoded;
  } cases[] = {
      {u"a&b=c%", u"a%26b%3Dc%25"},       {u"x+y z", u"x%2By%20z"},
      {u"Gen\u00e8se", u"Gen%C3%A8se"},   {u"\u65e5\u672c", u"%E6%97%A5%E6%9C%AC"},
      {u"plain-1.2_x~", u"plain-1.2_x~"}, {u"\U0001F600", u"%F0%9F%98%80"},
  };
  for (const auto& c : cases) {
    ure::CResearchLink research;
    research.SetLibrary(c.value);
    EXPECT_EQ(ure::FormatResearchLink(research), u"rslink:?lib=" + c.encoded);

    ure::CMultimediaLink link;
    link.SetMultimediaSymbol(c.value);
    link.SetCollection(c.value);
    link.SetResearchConfigurationId(c.value);
    link.SetMultimediaId(7);
    const std::u16string text = ure::FormatMultimediaLink(link);
    EXPECT_EQ(text, u"mmlink:?rsconfigid=" + c.encoded + u"&collection=" + c.encoded +
                        u"&mmsymbol=" + c.encoded + u"&mmid=7");
    ure::CMultimediaLink parsed;
    ASSERT_TRUE(ure::ParseMultimediaLink(text, parsed));
    EXPECT_EQ(parsed.GetMultimediaSymbol(), c.value);
    EXPECT_EQ(parsed.GetCollection(), c.value);
    EXPECT_EQ(parsed.GetResearchConfigurationId(), c.value);
    EXPECT_EQ(parsed.GetMultimediaId(), 7);
  }
}

TEST_F(LinksTest, MapIndexesRoundTripAsRangeLists) {
  // In these cases a dash joins just a run that opens the list: 1,2,3 becomes 1-3, but the later
  // 9,10 stays as it is. Negative indexes are written as unsigned 32-bit numbers, so -3 becomes
  // 4294967293 and must wrap back to -3 when parsed.
  const struct {
    std::vector<int32_t> indexes;
    std::u16string text;
  } cases[] = {
      {{1, 2, 3, 7, 9, 10}, u"1-3,7,9,10"},
      {{1, 2, 3, 5}, u"1-3,5"},
      {{4}, u"4"},
      {{1, 3, 4}, u"1,3,4"},
      {{1, 2}, u"1,2"},
      {{1, 2, 3}, u"1-3"},
      {{1, 2, 5}, u"1-2,5"},
      {{5, 4, 3}, u"5,4,3"},
      {{-3, -2, -1}, u"4294967293-4294967295"},
  };
  for (const auto& c : cases) {
    ure::CMultimediaLink link;
    link.SetMultimediaId(12);
    link.SetMapIndexes(c.indexes);
    const std::u16string text = ure::FormatMultimediaLink(link);
    EXPECT_EQ(text, u"mmlink:?mmid=12&mapindex=" + c.text);
    ure::CMultimediaLink parsed;
    ASSERT_TRUE(ure::ParseMultimediaLink(text, parsed));
    EXPECT_EQ(parsed.GetMapIndexes(), c.indexes);
  }
}

TEST_F(LinksTest, ParsingNeedsAnItemAndKeepsWhatWasReadOnFailure) {
  ure::CMultimediaLink link;
  EXPECT_EQ(ure::FormatMultimediaLink(link), u"mmlink:?");
  EXPECT_FALSE(ure::ParseMultimediaLink(u"mmlink:", link));
  EXPECT_FALSE(ure::ParseMultimediaLink(u"mmlink:C?", link));
  // The id would be enough, so it is the upper-case scheme that fails. Parameter names are less
  // strict: MapIndex is accepted below.
  EXPECT_FALSE(ure::ParseMultimediaLink(u"MMLINK:?mmid=3", link));

  // Old values are set so that their loss shows: a failed parse still resets the id to -1 and
  // empties the collection, while the path it has read stays.
  link.SetMultimediaId(9);
  link.SetCollection(u"old");
  EXPECT_FALSE(ure::ParseMultimediaLink(u"mmlink:/C:/a.jpg", link));
  EXPECT_EQ(link.GetPath(), u"/C:/a.jpg");
  EXPECT_EQ(link.GetMultimediaId(), -1);
  EXPECT_EQ(link.GetCollection(), u"");

  ure::CMultimediaLink noItem;
  // Id 0 does not count as an item, and the parse gives up before it stores index 3.
  EXPECT_FALSE(ure::ParseMultimediaLink(u"mmlink:?mmid=0&mmindex=3", noItem));
  EXPECT_EQ(noItem.GetMultimediaIndex(), -1);

  ure::CMultimediaLink bySymbol;
  ASSERT_TRUE(ure::ParseMultimediaLink(u"mmlink:?mmsymbol=x&mmindex=3&lang=E", bySymbol));
  EXPECT_EQ(bySymbol.GetMultimediaId(), -1);
  EXPECT_EQ(bySymbol.GetMultimediaIndex(), 3);
  EXPECT_EQ(bySymbol.GetLanguage(), 3);

  ure::CMultimediaLink anyCase;
  ASSERT_TRUE(ure::ParseMultimediaLink(u"mmlink:?mmid=12&MapIndex=2-4,9", anyCase));
  EXPECT_EQ(anyCase.GetMapIndexes(), (std::vector<int32_t>{2, 3, 4, 9}));

  // Links written before values were escaped read as they always did.
  ure::CMultimediaLink older;
  ASSERT_TRUE(ure::ParseMultimediaLink(u"mmlink:/C:/My+Files/a.jpg?mmsymbol=Pics&mmid=4", older));
  EXPECT_EQ(older.GetPath(), u"/C:/My+Files/a.jpg");
  EXPECT_EQ(older.GetMultimediaSymbol(), u"Pics");
}

TEST_F(LinksTest, ParsingRejectsHugeOrMalformedMapListsAndUnknownLanguages) {
  ure::CMultimediaLink link;
  EXPECT_FALSE(ure::ParseMultimediaLink(u"mmlink:?mmid=1&mapindex=0-2147483647", link));
  // The two ranges hold 40001 and 40000 indexes, 80001 together. The refusal is a false result
  // with the list left empty, not an exception.
  EXPECT_FALSE(ure::ParseMultimediaLink(u"mmlink:?mmid=1&mapindex=0-40000,1-40000", link));
  EXPECT_TRUE(link.GetMapIndexes().empty());
  // Bad syntax throws instead of returning false, so a caller has to handle both. In the last text
  // %20 is decoded first, and the space after the 1 is then refused.
  for (const char16_t* bad : {u"mmlink:?mmid=1&mapindex=1-", u"mmlink:?mmid=1&mapindex=,2",
                              u"mmlink:?mmid=1&mapindex=1-2-3", u"mmlink:?mmid=1&mapindex=a",
                              u"mmlink:?mmid=1&mapindex=1%20,2"}) {
    EXPECT_THROW(ure::ParseMultimediaLink(bad, link), fenk::CNumberRangeException);
  }
  EXPECT_THROW(ure::ParseMultimediaLink(u"mmlink:?mmid=1&lang=ZZ", link),
               fenk::CLanguageSymbolNotFoundException);
}

TEST_F(LinksTest, PathIsWrittenInUrlFormAndKeptInItWhenParsed) {
  ure::CMultimediaLink link;
  link.SetPath(u"C:\\My Files\\a&b.jpg");
  link.SetMultimediaIndex(2);
  const std::u16string text = ure::FormatMultimediaLink(link);
  // Backslashes turn into slashes, a slash goes before the drive, the space becomes a plus and the
  // ampersand %26. Parsing leaves the path in this form, so unlike the other values it does not
  // return to what was set.
  EXPECT_EQ(text, u"mmlink:/C:/My+Files/a%26b.jpg?mmindex=2");
  ure::CMultimediaLink parsed;
  ASSERT_TRUE(ure::ParseMultimediaLink(text, parsed));
  EXPECT_EQ(parsed.GetPath(), u"/C:/My+Files/a%26b.jpg");
  EXPECT_EQ(parsed.GetMultimediaIndex(), 2);
}

}  // namespace
