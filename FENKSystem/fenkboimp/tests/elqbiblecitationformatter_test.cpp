// Bible citations written with the English Bible data of the standard test
// unit: clue entries 5 ",", 7 "-", 8 ":", 9 ";" and 11 "Superscription".

#include "fenkboimp/bible/elqbiblecitationformatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenksystem/sessionunit.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/biblefiles.h"
#include "fenkunit/systemfiles.h"

namespace fenk {
namespace {

using fenkunit::LatinCodes;

constexpr uint16_t kEnglish = 0;
// Alone, this makes a citation of a whole chapter; as the end of a range that starts at a verse,
// it means the chapter's last verse.
constexpr uint8_t kNoVerse = CBibleCitation::kNoVerse;
constexpr uint8_t kGenesis = 1;
constexpr uint8_t kExodus = 2;
constexpr uint8_t kPsalms = 19;
// A book of one chapter, whose citations are written without the chapter number.
constexpr uint8_t kObadiah = 31;

// Style, upper case and superscription are fixed when a formatter is constructed, so the helpers
// build a new one for each call. That also lets a test rewrite the language files first and see
// the change in its next result.
class ELQBibleCitationFormatter : public ::testing::Test {
 protected:
  ELQBibleCitationFormatter() { system.Unit().WriteStandardBibleFiles(); }

  std::string Format(const CBibleCitation& citation, int32_t style = 0, bool upper = false,
                     bool superscription = false) {
    CELQBibleCitationFormatter formatter(system.System().GetSession(), kEnglish, style, upper,
                                         superscription);
    // The old content must be gone from the result, which shows that formatting replaces the
    // output and does not append to it. For an empty list this means the output is cleared.
    CFENKString output(u"old");
    EXPECT_EQ(&citation.Format(output, formatter), &output);
    return Ascii(output);
  }

  std::string FormatList(const std::vector<CBibleCitation>& citations,
                         bool superscription = false) {
    CELQBibleCitationFormatter formatter(system.System().GetSession(), kEnglish, 0, false,
                                         superscription);
    CFENKString output(u"old");
    CBibleCitationCollection(citations).Format(output, formatter);
    return Ascii(output);
  }

  // The Latin codes back as ASCII, so that failures read well.
  static std::string Ascii(const CFENKString& codes) {
    std::string text;
    for (const char16_t code : codes) {
      char found = '?';
      // Searches the printable ASCII characters for the one whose Latin code matches. A code
      // without a match stays '?', so an unexpected code shows up in the comparison and is not
      // dropped.
      for (int c = 32; c < 127; ++c) {
        const std::u16string latin = LatinCodes(std::string(1, static_cast<char>(c)));
        if (latin.size() == 1 && latin[0] == code) found = static_cast<char>(c);
      }
      text.push_back(found);
    }
    return text;
  }

  fenksystem::CStandardFENKSystem system;
};

TEST_F(ELQBibleCitationFormatter, WritesOneCitation) {
  // Two neighbouring verses are joined with a comma, as in "1:1, 2", and a longer run with a
  // hyphen, as in "1:1-5". The end repeats its chapter only when that differs from the start's.
  // Verse 0 stays a plain 0 unless the superscription is asked for.
  const struct {
    CBibleCitation citation;
    const char* expected;
  } cases[] = {
      {{kGenesis, 1, 1}, "Genesis 1:1"},
      {{kGenesis, 1, 1, 1, 2}, "Genesis 1:1, 2"},
      {{kGenesis, 1, 1, 1, 5}, "Genesis 1:1-5"},
      {{kGenesis, 1, 1, 2, 3}, "Genesis 1:1-2:3"},
      {{kGenesis, 3, kNoVerse}, "Genesis 3"},
      {{kGenesis, 3, kNoVerse, 5, kNoVerse}, "Genesis 3-5"},
      {{kObadiah, 1, 3}, "Obadiah 3"},
      {{kObadiah, 1, 3, 1, 7}, "Obadiah 3-7"},
      {{kObadiah, 1, kNoVerse}, "Obadiah"},
      {{kPsalms, 3, 0}, "Psalm 3:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Format(c.citation), c.expected);
  }
}

TEST_F(ELQBibleCitationFormatter, WritesTheSuperscriptionWhenAsked) {
  EXPECT_EQ(Format({kPsalms, 3, 0}, 0, false, true), "Psalm 3:Superscription");
  EXPECT_EQ(Format({kPsalms, 3, 0, 3, 2}, 0, false, true), "Psalm 3:Superscription-2");
  // The range touches two psalms, so the book name changes to "Psalms"; the ranges within one
  // psalm above keep "Psalm".
  EXPECT_EQ(Format({kPsalms, 3, 8, 4, 0}, 0, false, true), "Psalms 3:8-4:Superscription");
}

// Verse 0 of a chapter without a superscription (Psalm 1, any chapter of
// another book) is no superscription: the chapter's first verse stands.
TEST_F(ELQBibleCitationFormatter, VerseZeroOfAChapterWithoutSuperscriptionIsItsFirstVerse) {
  EXPECT_EQ(Format({kPsalms, 1, 0, 1, 6}, 0, false, true), "Psalm 1:1-6");
  // Once verse 0 has become verse 1, start and end are equal, and the range shrinks to a single
  // verse.
  EXPECT_EQ(Format({kPsalms, 1, 0, 1, 1}, 0, false, true), "Psalm 1:1");
  // Only the end lies at verse 0, and Psalm 3 does have a superscription, so the text stays.
  EXPECT_EQ(Format({kPsalms, 2, 3, 3, 0}, 0, false, true), "Psalms 2:3-3:Superscription");
  EXPECT_EQ(Format({kGenesis, 1, 0, 1, 3}, 0, false, true), "Genesis 1:1-3");
  EXPECT_EQ(FormatList({{kPsalms, 1, 0}, {kPsalms, 3, 0}}, true), "Psalm 1:1; 3:Superscription");
}

// A range to the end of a chapter names the chapter's last verse, so that
// it does not read as its first verse alone.
TEST_F(ELQBibleCitationFormatter, ARangeToTheEndOfAChapterEndsAtItsLastVerse) {
  // Genesis 1 has 31 verses, so a start at 30 leaves two neighbours, "30, 31", and a start at 31
  // leaves one verse.
  const struct {
    CBibleCitation citation;
    const char* expected;
  } cases[] = {
      {{kGenesis, 1, 3, 1, kNoVerse}, "Genesis 1:3-31"},
      {{kGenesis, 1, 30, 1, kNoVerse}, "Genesis 1:30, 31"},
      {{kGenesis, 1, 31, 1, kNoVerse}, "Genesis 1:31"},
      {{kObadiah, 1, 3, 1, kNoVerse}, "Obadiah 3-21"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Format(c.citation), c.expected);
  }
  EXPECT_EQ(FormatList({{kGenesis, 1, 3, 1, kNoVerse}, {kGenesis, 2, 1}}), "Genesis 1:3-31; 2:1");
  // Verse 5 does not come after the resolved end 21, so a semicolon separates it where an
  // ascending verse would get a comma.
  EXPECT_EQ(FormatList({{kObadiah, 1, 3, 1, kNoVerse}, {kObadiah, 1, 5}}), "Obadiah 3-21; 5");
}

// A clue entry whose first item is empty names no separator and no
// superscription text.
TEST_F(ELQBibleCitationFormatter, AnEmptyFirstClueItemIsNoSeparator) {
  fenkunit::ClueEntries clues = fenkunit::EnglishBibleClues();
  // Clue entries are numbered from 1, hence the subtraction. The second item still holds the usual
  // text, which proves that only the first item counts.
  clues[7 - 1] = {u"", fenkunit::LatinCodes("-")};
  clues[9 - 1] = {u""};
  clues[11 - 1] = {u"", fenkunit::LatinCodes("Superscription")};
  system.Unit().WriteLanguageFile(u"ENG", u"BIBLE_CL.UES",
                                  fenkunit::BibleCluesFile(fenkunit::kClueItemSeparator, clues));
  // With nothing between them, the two ends "1:1" and "2:3" run together.
  EXPECT_EQ(Format({kGenesis, 1, 1, 2, 3}), "Genesis 1:12:3");
  // Only the separator is lost; the blank before the next citation remains.
  EXPECT_EQ(FormatList({{kGenesis, 1, 1}, {kExodus, 1, 2}}), "Genesis 1:1 Exodus 1:2");
  // Without a superscription text the verse number 0 is written, even though the superscription
  // was asked for.
  EXPECT_EQ(Format({kPsalms, 3, 0}, 0, false, true), "Psalm 3:0");
}

TEST_F(ELQBibleCitationFormatter, NamesBooksInTheStyleAsked) {
  const CBibleCitation single(kGenesis, 1, 1);
  const CBibleCitation across(kGenesis, 1, 1, 2, 1);
  EXPECT_EQ(Format(single, 1), "Gen 1:1");
  EXPECT_EQ(Format(single, 2), "Ge 1:1");
  // The abbreviated name also holds for a range across chapters.
  EXPECT_EQ(Format(across, 1), "Gen 1:1-2:1");
}

// Upper-casing needs the session's case conversion: a started session.
TEST(ELQBibleCitationFormatterInASession, UpperCasesNamesAndTheSuperscription) {
  fenksystem::CSessionFENKUnit unit;
  unit.Unit().WriteStandardBibleFiles();
  // A language is available when its folder has an alphabet.
  unit.Unit().WriteLanguageFile(u"ENG", u"ALPHABET", "present");
  // The files are written before the system starts and the session opens, so that English is
  // already available to it.
  fenk::InitializeFENKSystem();
  // Declared after the unit and before the formatter, so the session outlives the formatter and is
  // gone before the unit's files are.
  CFENKSystemSession holder;
  holder.Open(fenksystem::kTestSessionName);
  CELQBibleCitationFormatter formatter(holder.GetSession(), kEnglish, 0, true, true);
  CFENKString output;
  EXPECT_EQ(formatter.FormatCitation(output, {kPsalms, 3, 0}),
            LatinCodes("PSALM 3") + fenkunit::kLatinColon + LatinCodes("SUPERSCRIPTION"));
  // The same output is used again, so this result must replace the one before it.
  EXPECT_EQ(formatter.FormatCitations(output, {{kGenesis, 1, 1}, {kExodus, 2, 3, 2, 4}}),
            LatinCodes("GENESIS 1") + fenkunit::kLatinColon + LatinCodes("1") +
                fenkunit::kLatinSemicolon + LatinCodes(" EXODUS 2") + fenkunit::kLatinColon +
                LatinCodes("3") + fenkunit::kLatinComma + LatinCodes(" 4"));
}

TEST_F(ELQBibleCitationFormatter, WritesAListOfCitations) {
  // Within a chapter, a later verse follows after a comma without its chapter. A new chapter, or a
  // verse that does not ascend, starts after a semicolon with the chapter repeated, so 1:5 twice
  // gives "1:5; 1:5". After a range the end counts: "1:1-2:4, 6" continues in chapter 2. The book
  // name returns only when the book changes.
  const struct {
    std::vector<CBibleCitation> citations;
    const char* expected;
  } cases[] = {
      {{{kGenesis, 1, 1}, {kGenesis, 1, 3}, {kGenesis, 2, 1}, {kExodus, 1, 1}},
       "Genesis 1:1, 3; 2:1; Exodus 1:1"},
      {{{kGenesis, 1, 5}, {kGenesis, 1, 5}}, "Genesis 1:5; 1:5"},
      {{{kGenesis, 1, 1, 1, 2}, {kGenesis, 1, 7, 1, 9}}, "Genesis 1:1, 2, 7-9"},
      {{{kGenesis, 1, 1, 2, 4}, {kGenesis, 2, 6}}, "Genesis 1:1-2:4, 6"},
      {{{kGenesis, 3, kNoVerse}, {kGenesis, 5, kNoVerse}}, "Genesis 3; 5"},
      {{{kObadiah, 1, 3}, {kObadiah, 1, 5}}, "Obadiah 3, 5"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatList(c.citations), c.expected);
  }
  // After a superscription the chapter is written again, although verse 2 ascends from verse 0 in
  // the same chapter.
  EXPECT_EQ(FormatList({{kPsalms, 3, 0}, {kPsalms, 3, 2}}, true), "Psalm 3:Superscription; 3:2");
}

TEST_F(ELQBibleCitationFormatter, ComesFromTheDefaultSession) {
  // No session is passed here; the formatter takes the default one, which the fixture's system
  // provides.
  const sgutil::TMngPointer<IBibleCitationFormatter> formatter =
      CreateELQBibleCitationFormatter(kEnglish, 2, false, false);
  CFENKString output;
  formatter->FormatCitation(output, {kExodus, 4, 2});
  EXPECT_EQ(Ascii(output), "Ex 4:2");
}

TEST(BibleCitation, OrdersAndTellsRanges) {
  EXPECT_FALSE(CBibleCitation(1, 2, 3).IsRange());
  // A whole chapter is no range, although it covers many verses.
  EXPECT_FALSE(CBibleCitation(1, 2, kNoVerse).IsRange());
  EXPECT_TRUE(CBibleCitation(1, 2, 3, 2, 4).IsRange());
  // Equal verse numbers in different chapters still make a range, so the chapters have to be
  // compared too.
  EXPECT_TRUE(CBibleCitation(1, 2, 3, 3, 3).IsRange());
  EXPECT_LT(CBibleCitation(1, 2, 3), CBibleCitation(1, 2, 4));
  // The book decides before chapter and verse, so 9:9 of book 1 sorts before 1:1 of book 2. The
  // end of a range decides only when the starts are equal.
  EXPECT_LT(CBibleCitation(1, 9, 9), CBibleCitation(2, 1, 1));
  EXPECT_LT(CBibleCitation(1, 2, 3, 2, 3), CBibleCitation(1, 2, 3, 2, 4));
  EXPECT_FALSE(CBibleCitation(1, 2, 3) < CBibleCitation(1, 2, 3));
}

}  // namespace
}  // namespace fenk
