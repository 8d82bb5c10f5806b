// The ALPHABET reader: sections found by ALPHASOR's headings, the two
// forms of the text, and the lists each section yields.

#include "fenkboimp/internal/alphaload.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collationtestsystem.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkunit/alphabetwriter.h"
#include "fenkunit/systemfiles.h"

namespace {

using fenkunit::AlphabetHeading;
using fenkunit::ItemLine;
using fenkunit::LatinCodes;
using fenkunit::SAlphabet;
using Reader = fenk::CStringCompare::alphaload;

constexpr char16_t kLineEnd = 0xFB68, kSpace = 0xFB61, kTag = 0xC000, kMark = 0x0861,
                   kMark2 = 0x0862;

std::u16string L(const char* ascii) { return LatinCodes(ascii); }

class AlphaLoadTest : public testing::Test {
 protected:
  // The reader and its lists are built anew for each text, so no case sees what an earlier one
  // left behind.
  Reader::SLists Load(const std::u16string& text) {
    Reader reader(u"LANGUAGE", u"ENG", u"ALPHABET", *scripts, *script, *language,
                  system.headings->GetStringData());
    Reader::SLists lists;
    reader.LoadText(text, lists);
    return lists;
  }
  // The table is indexed by the code's ordinal in the script, not by the code itself, so the code
  // must be one to which the script gives an ordinal.
  uint16_t FirstLine(const Reader::SLists& lists, char16_t code) {
    return lists.firstLine[static_cast<std::size_t>(script->GetOrdinalOfCode(code))];
  }

  fenk::testkit::SCollationTestSystem system;
  fenk::IScriptsInfo* scripts = system.scripts;
  fenk::ILanguage* language = system.language.Get();
  fenk::IScript* script = system.script.Get();
};

// One alphabet fills nearly all sections at once, so the checks also show that no section's lines
// end up in another section's lists.
TEST_F(AlphaLoadTest, ReadsEverySectionOfTheExtendedForm) {
  SAlphabet a;
  // In a mapping line, 0x185 stands between the code that is mapped and the list of codes it maps
  // to.
  a.equivalences1 = {L("A") + u'\x0185' + L("a")};
  // The second line maps a mark to a mark. Each mark is followed by 0x214, which the reader
  // requires but does not store: only kMark and kMark2 appear in the lists expected below.
  a.equivalences2 = {L("B") + u'\x0185' + L("b"),
                     std::u16string{kMark, 0x214, 0x185, kMark2, 0x214}};
  // The space between the two codes of an expansion is dropped, which gives the pool "SS". In an
  // equivalence line a space in the list makes the whole line invalid instead, as the last case of
  // the next test shows.
  a.expansions = {L("Z") + u'\x0185' + L("S") + kSpace + L("S")};
  // The 0xFB53 after b does not reach the component list.
  a.components = {ItemLine({L("a"), L("b") + u'\xFB53'}), L("c")};
  a.patterns = {L("ab")};
  a.orders = {L("ba")};
  a.skipped = {ItemLine({L("x"), L("y")})};
  a.dictionary = L("DIC");
  // B stands alone twice, C once, D is the first code of a longer letter.
  a.letters = {ItemLine({L("A"), L("a")}), L("B"), L("C"), L("B"), L("Dd")};
  const Reader::SLists lists = Load(fenkunit::AlphabetText(a));

  EXPECT_EQ(lists.equivalentX, L("AB") + kMark);
  EXPECT_EQ(lists.equivalentCounts, (std::vector<uint16_t>{1, 1, 1}));
  EXPECT_EQ(lists.equivalentOffsets, (std::vector<uint16_t>{0, 1, 2}));
  EXPECT_EQ(lists.equivalentPool, L("ab") + kMark2);
  EXPECT_EQ(lists.section1Lines, 1);
  EXPECT_EQ(lists.equivalenceLines, 3);
  EXPECT_EQ(lists.expansionX, L("Z"));
  EXPECT_EQ(lists.expansionPool, L("SS"));
  EXPECT_EQ(lists.components, kSpace + L("a") + kTag + kSpace + L("b") + kTag + kSpace + L("c") +
                                  char16_t(kTag | 1) + kSpace);
  EXPECT_EQ(lists.componentLines, 2);
  EXPECT_EQ(lists.patterns, kSpace + L("ab") + kTag + kSpace);
  EXPECT_EQ(lists.orders, kSpace + L("ba") + kSpace);
  // Unlike the lists above, this one has no spaces around its items and only a plain tag between
  // them.
  EXPECT_EQ(lists.skipped, L("x") + kTag + L("y"));
  EXPECT_TRUE(lists.section3First);
  EXPECT_EQ(lists.dictionaryName, u"DIC");
  // Lines 0 (two forms), 1 and 3 (B twice) and 4 (a letter of two codes)
  // are written; line 2 (C alone) is not.
  EXPECT_EQ(lists.letters, kSpace + L("A") + kTag + kSpace + L("a") + kTag + kSpace + L("B") +
                               char16_t(kTag | 1) + kSpace + L("B") + char16_t(kTag | 3) + kSpace +
                               L("Dd") + char16_t(kTag | 4) + kSpace);
  EXPECT_EQ(FirstLine(lists, L("A")[0]), 0);
  EXPECT_EQ(FirstLine(lists, L("B")[0]), 0xFFFE);
  EXPECT_EQ(FirstLine(lists, L("C")[0]), 2);
  EXPECT_EQ(FirstLine(lists, L("D")[0]), 0xFFFE);
  // 0xFFFF is the value for a code that begins no letter at all.
  EXPECT_EQ(FirstLine(lists, L("E")[0]), 0xFFFF);
  EXPECT_EQ(lists.splitThreshold, 5u) << "the extended form without section 9: the number of lines";
}

TEST_F(AlphaLoadTest, FormsHeadingsAndLimits) {
  // Two letter lines and the empty line that ends them. In the simple form they give a split
  // threshold of 3, one more than the number of lines, while the five lines of the extended form
  // above give 5.
  const std::u16string letters = L("A") + kLineEnd + L("B") + kLineEnd + kLineEnd;
  struct SCase {
    const char* name;
    std::u16string text;
    std::function<void(const Reader::SLists&)> check;
  };
  // Most texts end in the two letter lines, so that a check on another section still runs against
  // a text with letters, and the threshold shows whether those lines were reached.
  const std::vector<SCase> cases = {
      {"a first code 0x185 starts the letter lines of the simple form",
       u'\x0185' + L("Z") + kLineEnd + AlphabetHeading(1) + kLineEnd + L("A") + u'\x0185' + L("a") +
           kLineEnd + kLineEnd,
       [](const Reader::SLists& l) {
         EXPECT_EQ(l.letters.substr(0, 4), (std::u16string{kSpace, 0x185, L("Z")[0], kTag}));
         EXPECT_TRUE(l.equivalentX.empty()) << "no other section is read";
       }},
      {"no letters heading: the simple form, split after the last line", letters,
       [](const Reader::SLists& l) { EXPECT_EQ(l.splitThreshold, 3u); }},
      {"section 9 among the letter lines",
       AlphabetHeading(5) + kLineEnd + L("A") + kLineEnd + L("B") + kLineEnd + AlphabetHeading(9) +
           kLineEnd + L("C") + kLineEnd + kLineEnd,
       [](const Reader::SLists& l) { EXPECT_EQ(l.splitThreshold, 4u); }},
      {"the first of two headings counts",
       AlphabetHeading(10) + kLineEnd + L("ONE") + kLineEnd + kLineEnd + AlphabetHeading(10) +
           kLineEnd + L("TWO") + kLineEnd + kLineEnd + letters,
       [](const Reader::SLists& l) { EXPECT_EQ(l.dictionaryName, u"ONE"); }},
      {"a dictionary name of 120 codes is no name",
       AlphabetHeading(10) + kLineEnd + std::u16string(120, L("A")[0]) + kLineEnd + kLineEnd +
           letters,
       [](const Reader::SLists& l) { EXPECT_EQ(l.dictionaryName, u""); }},
      {"an empty line right after a heading leaves the section empty",
       AlphabetHeading(1) + kLineEnd + kLineEnd + L("A") + u'\x0185' + L("a") + kLineEnd +
           kLineEnd + AlphabetHeading(5) + kLineEnd + letters,
       [](const Reader::SLists& l) { EXPECT_EQ(l.equivalenceLines, 0); }},
      {"a header span is passed over", std::u16string{0xFB50, 0x0861, 0xFB51, kLineEnd} + letters,
       [](const Reader::SLists& l) { EXPECT_EQ(l.splitThreshold, 3u); }},
      {"a header span without its end leaves everything empty",
       std::u16string{0xFB50, 0x0861} + letters,
       [](const Reader::SLists& l) {
         // The same letters after a closed span give 3. Here the span never ends, so they count as
         // part of it and are not read.
         EXPECT_EQ(l.splitThreshold, 0u);
         EXPECT_TRUE(l.letters.empty());
       }},
      {"mapping lines that break their rules have empty lists",
       AlphabetHeading(1) + kLineEnd + std::u16string{kMark, 0x185, kMark2} +
           kLineEnd +                                                   // mark without 0x214
           std::u16string{kMark, 0x214, 0x185, L("a")[0]} + kLineEnd +  // a letter for a mark
           L("A") + u'\x0185' + L("a") + kSpace + L("b") + kLineEnd +   // a space in the list
           L("A") + u'\x0185' + L("a") + kLineEnd + kLineEnd + AlphabetHeading(5) + kLineEnd +
           letters,
       [](const Reader::SLists& l) {
         // A line that breaks its rules keeps its place in the lists with a count of 0, so later
         // lines keep their numbers. It adds nothing to the pool, which is why the valid fourth
         // line still has offset 0.
         EXPECT_EQ(l.equivalentCounts, (std::vector<uint16_t>{0, 0, 0, 1}));
         EXPECT_EQ(l.equivalentOffsets, (std::vector<uint16_t>{0, 0, 0, 0}));
       }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The closing 0xFB6A is added here for all cases, so the texts in the table leave it out.
    c.check(Load(c.text + u'\xFB6A'));
  }
}

}  // namespace
