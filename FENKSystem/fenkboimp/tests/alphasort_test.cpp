// The letter tables: letters, groups of forms, letters of several codes,
// syllables composed of components, and the letter and code comparisons.

#include "fenkboimp/internal/alphasort.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collationtestsystem.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkunit/alphabetwriter.h"
#include "fenkunit/systemfiles.h"

namespace alphasort_test {

using fenkunit::ItemLine;
using fenkunit::LatinCodes;
using fenkunit::SAlphabet;
using Letters = fenk::CStringCompare::alphasort;
using Reader = fenk::CStringCompare::alphaload;

// kOpen and kClose enclose the forms of a letter that make up one group. kNoLetter is a code that
// begins no letter in the alphabets below.
constexpr char16_t kOpen = 0x874, kClose = 0x875, kNoLetter = 0x0851;

std::u16string L(const char* ascii) { return LatinCodes(ascii); }

class AlphaSortTest : public testing::Test {
 protected:
  // Takes the same path as real data, from alphabet text through the reader to the tables. The
  // lists are moved into the tables, so each call needs a fresh set.
  std::unique_ptr<Letters> Make(const SAlphabet& alphabet) {
    Reader reader(u"LANGUAGE", u"ENG", u"ALPHABET", *scripts, *script, *language,
                  system.headings->GetStringData());
    Reader::SLists lists;
    reader.LoadText(fenkunit::AlphabetText(alphabet), lists);
    return std::make_unique<Letters>(std::move(lists), *scripts, *script, 0, u"ENG");
  }
  // For letters that must exist: a failed search is reported but the test goes on with whatever
  // the letter then holds. Where no letter is expected, FindLetter is called directly.
  static Letters::SLetter Find(Letters& letters, std::u16string text) {
    Letters::SLetter letter;
    EXPECT_TRUE(letters.FindLetter(text.data(), static_cast<uint32_t>(text.size()), letter));
    return letter;
  }
  // The result is 0 for equal texts, 1 when the first text sorts before the second and 2 when it
  // sorts after.
  static int CompareLetters(Letters& letters, const std::u16string& a, const std::u16string& b) {
    return letters.CompareLetters(a.data(), static_cast<uint32_t>(a.size()), b.data(),
                                  static_cast<uint32_t>(b.size()));
  }
  // The texts are taken by value because CompareCodes is handed writable buffers, while
  // CompareLetters above gets constant data.
  static int CompareCodes(Letters& letters, std::u16string a, std::u16string b) {
    return letters.CompareCodes(a.data(), static_cast<uint32_t>(a.size()), b.data(),
                                static_cast<uint32_t>(b.size()));
  }

  fenk::testkit::SCollationTestSystem system;
  fenk::IScriptsInfo* scripts = system.scripts;
  fenk::ILanguage* language = system.language.Get();
  fenk::IScript* script = system.script.Get();
};

TEST_F(AlphaSortTest, RanksLettersAndTellsFormsApartBySecondaryAndTertiaryValues) {
  SAlphabet alphabet;
  // A and a form a group, B and b are two forms without one, and C shares its line with the longer
  // letter Ch.
  alphabet.letters = {kOpen + ItemLine({L("A"), L("a")}) + kClose, ItemLine({L("B"), L("b")}),
                      ItemLine({L("C"), L("Ch")}), L("D")};
  auto letters = Make(alphabet);
  const auto upperA = Find(*letters, L("A")), lowerA = Find(*letters, L("a"));
  EXPECT_EQ(upperA.rank, 1u);
  EXPECT_EQ(upperA.secondary[0], lowerA.secondary[0])
      << "forms of one group share the secondary value";
  EXPECT_LT(upperA.tertiary[0], lowerA.tertiary[0]);
  const auto upperB = Find(*letters, L("B")), lowerB = Find(*letters, L("b"));
  EXPECT_EQ(upperB.rank, 2u);
  EXPECT_LT(upperB.secondary[0], lowerB.secondary[0]) << "outside a group, by place";
  EXPECT_EQ(upperB.tertiary[0], 0);
  EXPECT_EQ(Find(*letters, L("Cha")).length, 2) << "the longer letter wins";
  EXPECT_EQ(Find(*letters, L("Ca")).length, 1);
  EXPECT_EQ(Find(*letters, L("D")).rank, 4u) << "a code alone on its line";
  EXPECT_EQ(letters->GetRankTotal(), 4u);

  // Both forms have rank 1 and the same secondary value, so only the tertiary value puts A before
  // a.
  EXPECT_EQ(CompareLetters(*letters, L("A"), L("a")), 1);
  EXPECT_EQ(CompareLetters(*letters, L("b"), L("B")), 2);
  EXPECT_EQ(CompareLetters(*letters, L("AB"), L("aB")), 1);
  EXPECT_EQ(CompareLetters(*letters, L("D"), L("Ch")), 2);
  // Only the first 250 codes count.
  const std::u16string longA = std::u16string(255, L("A")[0]) + L("B");
  const std::u16string longB = std::u16string(255, L("A")[0]) + L("D");
  // The two texts first differ at their 256th code, which lies past the limit.
  EXPECT_EQ(CompareLetters(*letters, longA, longB), 0);
  // A code that starts no letter is passed over; the codes then decide,
  // the text with a letter at the decisive place first.
  EXPECT_EQ(CompareLetters(*letters, L("A") + kNoLetter + L("B"), L("AB")), 0);
  // At the second place the first text has a code without a letter and the second has B, so the
  // second text comes first.
  EXPECT_EQ(CompareCodes(*letters, L("A") + kNoLetter + L("B"), L("AB")), 2);
  // Neither text has a letter at the second place, so the lower code comes first.
  EXPECT_EQ(CompareCodes(*letters, L("A") + kNoLetter, L("A") + char16_t(kNoLetter + 1)), 1);
  EXPECT_EQ(CompareCodes(*letters, L("AB"), L("AB")), 0);
}

TEST_F(AlphaSortTest, RanksSyllablesByPatternAndComponents) {
  // Consonants C (b, c, d) and vowels V (a, e); a syllable is C then V,
  // its components are its letters, a on line 0 and b on line 1.
  SAlphabet alphabet;
  // C and V serve as classes here: the pattern CV matches any of b, c, d followed by a or e.
  alphabet.equivalences1 = {L("C") + u'\x0185' + L("bcd"), L("V") + u'\x0185' + L("ae")};
  alphabet.components = {L("a"), L("b")};
  alphabet.patterns = {L("CV")};
  alphabet.letters = {L("X"), L("Y")};
  auto letters = Make(alphabet);
  // b = 1 pattern line, s = 2 component lines: m = 4, weights 32, 8, 2,
  // span 128; T = 2 letter lines.
  EXPECT_EQ(letters->GetRankTotal(), 2u + 128u + 2u);
  EXPECT_EQ(Find(*letters, L("X")).rank, 1u);
  EXPECT_EQ(Find(*letters, L("Y")).rank, 2u + 128u)
      << "a line at T - 1 or later is shifted by the span";
  const auto syllable = Find(*letters, L("ba"));
  // A component counts as its line number plus one, so b gives 2 at the first weight and a gives 1
  // at the second: 2 + 64 + 8 = 74. That lies between X at 1 and Y at 130, as the comparisons
  // below confirm.
  EXPECT_EQ(syllable.rank, 2u + 2 * 32 + 1 * 8);
  EXPECT_EQ(syllable.length, 2);
  EXPECT_GE(letters->GetHighestRank(), uint64_t{syllable.rank});
  EXPECT_EQ(CompareLetters(*letters, L("X"), L("ba")), 1);
  EXPECT_EQ(CompareLetters(*letters, L("Y"), L("ba")), 2);
  EXPECT_EQ(Find(*letters, L("ca")).rank, 2u + 1 * 32) << "c is no component; a is the only one";
  // The text fits the pattern CV, but neither c nor e is a component, so there is nothing to
  // compute a rank from.
  std::u16string none = L("ce");
  Letters::SLetter letter;
  EXPECT_FALSE(letters->FindLetter(none.data(), 2, letter))
      << "a syllable without components is none";

  // An order line puts the vowel's component first.
  alphabet.orders = {L("VC")};
  // The tables are built from the alphabet at construction, so the new order line needs a new
  // object. With a first and b second, the rank is 2 + 32 + 16 = 50.
  letters = Make(alphabet);
  EXPECT_EQ(Find(*letters, L("ba")).rank, 2u + 1 * 32 + 2 * 8);
}

TEST_F(AlphaSortTest, ExpansionsAreFoundByCode) {
  SAlphabet alphabet;
  alphabet.expansions = {L("Z") + u'\x0185' + L("SS"), L("Z") + u'\x0185' + L("TS")};
  alphabet.letters = {L("S")};
  auto letters = Make(alphabet);
  const char16_t* codes = nullptr;
  uint32_t count = 0;
  // Z stands on no letter line and still has an expansion.
  ASSERT_TRUE(letters->GetExpansion(L("Z")[0], codes, count));
  EXPECT_EQ(std::u16string(codes, count), L("TS")) << "a later line replaces an earlier one";
  // S is a letter and occurs inside the expansion of Z, but only the code on the left of a line is
  // looked up.
  EXPECT_FALSE(letters->GetExpansion(L("S")[0], codes, count));
}

}  // namespace alphasort_test
