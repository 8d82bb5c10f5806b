// The standard collation over a test unit's ALPHASOR and an English
// ALPHABET: ordering, equivalence, sort keys and their width, matching,
// separators, and a dictionary chosen by context.

#include "fenkboimp/text/stringcompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "fenksystem/standardsystem.h"
#include "fenkunit/alphabetwriter.h"
#include "fenkunit/collationdictionarywriter.h"
#include "fenkunit/systemfiles.h"

namespace stringcompare_test {

using fenk::CStringCompare;
using fenkunit::LatinCodes;
using fenkunit::SAlphabet;

// The number given to the constructor; the tests write the matching language files under ENG.
constexpr uint16_t kEnglish = 0;
// Dropped even by the exact Compare, so "a", this code and "b" equal "ab".
constexpr char16_t kIgnorable = 0xFB53;
constexpr char16_t kSkippedCode = 0x0856;  // character class with bit 0x40
constexpr char16_t kSpace = 0xFB61;
// Begins no letter of the alphabets built here, so it adds length to a text without adding a rank.
constexpr char16_t kNoLetter = 0x0851;
constexpr char16_t kGroupOpen = 0x874, kGroupClose = 0x875;

std::u16string L(const char* ascii) { return LatinCodes(ascii); }

// Each letter's upper and lower case on one line, A to Z.
SAlphabet CaseAlphabet() {
  SAlphabet alphabet;
  for (char c = 'A'; c <= 'Z'; ++c) {
    const std::string upper(1, c), lower(1, static_cast<char>(c - 'A' + 'a'));
    // Both cases share a line and therefore a rank. Case can decide only after all letters are
    // equal, which puts "aB" after "Ab" but before "abc".
    alphabet.letters.push_back(fenkunit::ItemLine({L(upper.c_str()), L(lower.c_str())}));
  }
  return alphabet;
}

class StringCompareTest : public testing::Test {
 protected:
  StringCompareTest() {
    standard.Unit().WriteSystemFile(u"ALPHASOR", fenkunit::AlphasorDocument());
  }

  CStringCompare& Make(const SAlphabet& alphabet) {
    standard.Unit().WriteLanguageFile(u"ENG", u"ALPHABET",
                                      fenkunit::TextDocument(fenkunit::AlphabetText(alphabet)));
    // Both files have to be written before this point. A second call destroys the previous object,
    // so a reference from an earlier Make must not be used afterwards.
    collation = std::make_unique<CStringCompare>(kEnglish);
    return *collation;
  }

  // Answers 0 for equal, 1 if the first text sorts before the second and 2 if it sorts after.
  static uint16_t Compare(CStringCompare& c, const std::u16string& a, const std::u16string& b) {
    return c.Compare(a.data(), static_cast<uint32_t>(a.size()), b.data(),
                     static_cast<uint32_t>(b.size()));
  }
  static std::vector<uint8_t> Key(CStringCompare& c, const std::u16string& text,
                                  uint32_t bytes = 32) {
    std::vector<uint8_t> key(bytes);
    // The argument is evaluated first: the key is written into the full buffer, and the vector is
    // then cut to the length that was returned.
    key.resize(c.GetSortKey(text.data(), static_cast<uint32_t>(text.size()), key.data(), bytes));
    return key;
  }

  // The letters' ranks at the start of a key, up to the rank of 0 that
  // ends them, for alphabets of one-byte ranks.
  static std::vector<uint8_t> LetterLevel(CStringCompare& c, const std::u16string& text) {
    // The large buffer keeps the key from being cut before the 0 that ends the ranks.
    std::vector<uint8_t> key = Key(c, text, 4096);
    const auto end = std::find(key.begin(), key.end(), 0);
    EXPECT_NE(end, key.end());
    return std::vector<uint8_t>(key.begin(), end);
  }

  // Members are destroyed in reverse order, so the system outlives the comparison object that is
  // declared after it.
  fenksystem::CStandardFENKSystem standard;
  std::unique_ptr<CStringCompare> collation;
};

TEST_F(StringCompareTest, SortsWordsByLetterThenCaseThenCodes) {
  CStringCompare& c = Make(CaseAlphabet());
  // It sorts as its two letters "ae", so with "f" behind it the word belongs between "aee" and
  // "aeg".
  const std::u16string ligature(1, fenkunit::kLatinLowerLigature);
  const std::vector<std::u16string> expected = {L("A"),   L("a"),   L("a1"),
                                                L("AB"),  L("Ab"),  L("aB"),
                                                L("ab"),  L("abc"), L("abd"),
                                                L("ae"),  L("aee"), ligature + L("f"),
                                                L("aeg"), L("b"),   L("b") + kIgnorable + L("c"),
                                                L("Bd"),  L("bd"),  L("c"),
                                                L("ca"),  L("cab"), L("Cb"),
                                                L("cb"),  L("d"),   L("dz"),
                                                L("e"),   L("z"),   L("za"),
                                                L("zz"),  L("Zzz"), L("zzz")};
  ASSERT_EQ(expected.size(), 30u);
  std::vector<std::u16string> words = expected;
  // The fixed seed repeats the same shuffle in each run. std::sort is not stable, so the result is
  // definite only because no two of these words compare as equal.
  std::shuffle(words.begin(), words.end(), std::mt19937(7));
  std::sort(words.begin(), words.end(),
            [&](const auto& a, const auto& b) { return Compare(c, a, b) == 1; });
  EXPECT_EQ(words, expected);
  // Sort keys never contradict that order.
  for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
    // Ties are allowed because a key holds at most 32 bytes; only a key in the wrong order is an
    // error.
    EXPECT_LE(Key(c, expected[i]), Key(c, expected[i + 1])) << i;
  }
}

TEST_F(StringCompareTest, EquivalenceIgnoresCaseIgnorableAndSkippedCodes) {
  CStringCompare& c = Make(CaseAlphabet());
  auto equivalent = [&](const std::u16string& a, const std::u16string& b) {
    return c.CompareEquivalent(a.data(), static_cast<uint32_t>(a.size()), b.data(),
                               static_cast<uint32_t>(b.size()));
  };
  EXPECT_EQ(equivalent(L("AB"), L("ab")), 0);
  // Compare does not stop at equal letters as the equivalence does: the capital B comes before the
  // small one.
  EXPECT_EQ(Compare(c, L("AB"), L("ab")), 1);
  EXPECT_EQ(Compare(c, L("ab"), L("AB")), 2);
  EXPECT_EQ(equivalent(L("a") + kIgnorable + L("b") + kSkippedCode, L("ab")), 0);
  EXPECT_EQ(Compare(c, L("a") + kIgnorable + L("b"), L("ab")), 0);
  EXPECT_EQ(Compare(c, std::u16string(1, fenkunit::kLatinLowerLigature), L("ae")), 0);
  const std::u16string ab = L("aB");
  // Only the first letter is folded, so "aB" becomes "AB" and the two are equal. In the next check
  // the second letters b and B stay as they are, and the small letter has the higher code.
  EXPECT_EQ(c.CompareFirstEquivalent(ab.data(), 2, L("AB").data(), 2), 0);
  EXPECT_EQ(c.CompareFirstEquivalent(L("Ab").data(), 2, L("AB").data(), 2), 2)
      << "only the first letter is mapped";
  // Where one text is the start of the other, the longer one is higher.
  EXPECT_EQ(c.CompareBinary(ab.data(), 2, ab.data(), 1), 2);
  EXPECT_EQ(c.CompareBinary(nullptr, 0, nullptr, 0), 0);
  // Mode 3 ignores case and mode 0 does not. An unknown mode answers 0, the same as for equal
  // texts.
  EXPECT_EQ(c.CompareByMode(ab.data(), 2, L("ab").data(), 2, 3), 0);
  EXPECT_EQ(c.CompareByMode(ab.data(), 2, L("ab").data(), 2, 0), 1);
  EXPECT_EQ(c.CompareByMode(ab.data(), 2, L("ab").data(), 2, 99), 0);
}

TEST_F(StringCompareTest, SortKeyRanksAreOneByteUpToTotal255AndTwoFrom256) {
  // The rank total is the line count plus 1: 254 lines give 255, which still fits in one byte, and
  // 255 lines give 256, which does not.
  for (const auto& [lines, width] : {std::pair{254u, 1u}, std::pair{255u, 2u}}) {
    SCOPED_TRACE(lines);
    SAlphabet alphabet;
    alphabet.simple = true;
    // Comparisons see text in upper case.
    for (char ch = 'A'; ch <= 'Z'; ++ch) alphabet.letters.push_back(L(std::string(1, ch).c_str()));
    while (alphabet.letters.size() < lines) {
      // Each filler line gets a code of its own, because the current size grows with every line
      // added.
      alphabet.letters.push_back(
          std::u16string(1, static_cast<char16_t>(0xF920 + alphabet.letters.size())));
    }
    CStringCompare& c = Make(alphabet);
    // a and b are on lines 0 and 1, ranks 1 and 2; the simple form's rank
    // total is the number of lines plus 1.
    // The ranks come first, ended by a rank of 0.
    const std::vector<uint8_t> expected =
        width == 1 ? std::vector<uint8_t>{1, 2, 0} : std::vector<uint8_t>{0, 1, 0, 2, 0, 0};
    // A two-byte rank has its high byte first, so rank 1 reads 0, 1. Keys can then be compared
    // byte by byte and still follow the ranks.
    const std::vector<uint8_t> key = Key(c, L("ab"));
    ASSERT_GE(key.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(key.begin(), key.begin() + expected.size()), expected);
    // A full buffer holds whole values only: 17 one-byte ranks, their end
    // and 7 two-byte secondary values; 16 two-byte ranks.
    const std::u16string seventeen(17, L("b")[0]);
    // Narrow: 17 + 1 + 7 * 2 = 32. Wide: 16 * 2 = 32, so the seventeenth rank and the end no
    // longer fit.
    EXPECT_EQ(Key(c, seventeen).size(), 32u);
    // Byte 16 is the seventeenth narrow rank, the 2 of b. In the wide key it is the high byte of
    // the ninth rank, which is 0.
    EXPECT_EQ(Key(c, seventeen)[16], width == 1 ? 2 : 0);
    // Five bytes hold five narrow ranks but only two wide ones; the odd byte stays unused, since
    // half a rank would be misread.
    EXPECT_EQ(Key(c, seventeen, 5).size(), width == 1 ? 5u : 4u);
  }
}

TEST_F(StringCompareTest, SortKeysFollowCompareWhenRanksPassTheRankTotal) {
  // With section 9 early among many lines, the rank total is small while
  // the ranks reach past 256; keys must still order as Compare does.
  std::mt19937 random(30);
  for (const std::size_t lines : {300u, 520u}) {
    SCOPED_TRACE(lines);
    SAlphabet alphabet;
    for (std::size_t i = 0; i < lines; ++i)
      alphabet.letters.push_back(std::u16string(1, static_cast<char16_t>(0x2700 + i)));
    alphabet.splitBefore = 10;
    CStringCompare& c = Make(alphabet);
    std::uniform_int_distribution<int> code(0, static_cast<int>(lines) - 1), length(1, 3);
    auto word = [&] {
      std::u16string w;
      for (int n = length(random); n > 0; --n)
        w.push_back(static_cast<char16_t>(0x2700 + code(random)));
      return w;
    };
    for (int i = 0; i < 400; ++i) {
      const std::u16string a = word(), b = word();
      const auto ka = Key(c, a), kb = Key(c, b);
      // Equal keys leave the order to Compare, so there is nothing to check.
      if (ka == kb) continue;
      EXPECT_EQ(Compare(c, a, b), ka < kb ? 1 : 2) << i;
    }
    // These lines are 256 apart. Ranks cut to their low byte could coincide, and the keys would
    // then be equal.
    const std::u16string first(1, 0x2700), late(1, static_cast<char16_t>(0x2700 + 256));
    EXPECT_NE(Key(c, first), Key(c, late));
  }
}

TEST_F(StringCompareTest, SortKeysNeverContradictCompareAtAnyLength) {
  // Case pairs, a group of digits, a letter of two codes and a code that
  // starts no letter; texts run past the reach of the letter comparison,
  // with few letters early so that their keys reach that far.
  SAlphabet alphabet = CaseAlphabet();
  // Gives both digits one line inside a group, so between 0 and 1 the letters tie and a later
  // level has to decide.
  alphabet.letters.push_back(kGroupOpen + fenkunit::ItemLine({L("0"), L("1")}) + kGroupClose);
  // A letter of two codes: "c" before "h" must not be ranked as a letter alone, which the random
  // texts below often bring about.
  alphabet.letters.push_back(fenkunit::ItemLine({L("Ch"), L("ch")}));
  CStringCompare& c = Make(alphabet);

  constexpr uint32_t kWholeKey = 8192;
  const std::u16string pad(249, kNoLetter);
  // Past the letters' reach the codes decide, and the code of 0 is the
  // higher one; whole keys say the same, cut keys leave it to Compare.
  EXPECT_EQ(Compare(c, pad + L("a0"), pad + L("a1")), 2);
  // The Latin code of 0 follows that of 9, so it is higher than the code of 1; this is why "a0"
  // sorts after "a1" here.
  EXPECT_GT(Key(c, pad + L("a0"), kWholeKey), Key(c, pad + L("a1"), kWholeKey));
  // The difference lies behind 249 equal codes, far beyond what 32 bytes cover, so the cut keys
  // tie.
  EXPECT_EQ(Key(c, pad + L("a0")), Key(c, pad + L("a1")));

  // Mixes both cases, the parts of the two-code letter, the grouped digits and codes without a
  // rank, so that each level gets to decide.
  const std::u16string pool = L("aAbBcChH01") + kNoLetter + kIgnorable;
  std::mt19937 random(35);
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1), shared(0, 320), tail(0, 12),
      percent(0, 99);
  // The second argument is the chance in percent that a code comes from the pool; the rest are
  // codes without a letter.
  auto codes = [&](std::size_t n, int letters) {
    std::u16string text;
    for (; n > 0; --n)
      text.push_back(static_cast<int>(percent(random)) < letters ? pool[pick(random)] : kNoLetter);
    return text;
  };
  int decided = 0;
  int equal = 0;
  for (int i = 0; i < 3000; ++i) {
    // With 3 percent letters the common start uses up few ranks, and at up to 320 codes it can run
    // past the 249 used above. The tails, at 80 percent, bring the differences.
    const std::u16string common = codes(shared(random), 3);
    const std::u16string a = common + codes(tail(random), 80), b = common + codes(tail(random), 80);
    SCOPED_TRACE(testing::Message()
                 << "case " << i << " of " << a.size() << " and " << b.size() << " codes");
    // Whole keys order exactly as Compare: equal only where it answers 0.
    const auto wa = Key(c, a, kWholeKey), wb = Key(c, b, kWholeKey);
    // A key shorter than its buffer cannot have been cut. The strict comparison below holds only
    // for such keys.
    ASSERT_LT(wa.size(), kWholeKey);
    ASSERT_EQ(Compare(c, a, b), wa == wb ? 0 : (wa < wb ? 1 : 2));
    // With the texts exchanged the answers 1 and 2 must change places, and 0 must stay.
    ASSERT_EQ(Compare(c, b, a), wa == wb ? 0 : (wb < wa ? 1 : 2));
    if (wa == wb) ++equal;
    // Keys cut at 32 bytes may tie, never contradict.
    const auto ka = Key(c, a), kb = Key(c, b);
    if (ka == kb) continue;
    ++decided;
    ASSERT_EQ(Compare(c, a, b), ka < kb ? 1 : 2);
  }
  // Guards against an empty test: if nearly all short keys tied, or no whole keys were equal, the
  // loop would pass without having checked those cases.
  EXPECT_GT(decided, 1000);
  EXPECT_GT(equal, 0);
}

TEST_F(StringCompareTest, GroupMarkersAreNeverLetters) {
  // One group and two are both tried, as the closing marker of the first is then followed by
  // another opening marker.
  for (const int groups : {1, 2}) {
    SCOPED_TRACE(groups);
    SAlphabet alphabet = CaseAlphabet();
    for (int g = 0; g < groups; ++g) {
      const std::u16string digits = g == 0 ? L("01") : L("23");
      alphabet.letters.push_back(
          kGroupOpen + fenkunit::ItemLine({digits.substr(0, 1), digits.substr(1)}) + kGroupClose);
    }
    CStringCompare& c = Make(alphabet);
    // A marker in the alphabet only encloses lines. In a text it must get no rank, or it would
    // sort like a letter, while the digit inside the group has exactly one.
    EXPECT_TRUE(LetterLevel(c, std::u16string(1, kGroupOpen)).empty());
    EXPECT_TRUE(LetterLevel(c, std::u16string(1, kGroupClose)).empty());
    EXPECT_EQ(LetterLevel(c, L("0")).size(), 1u);
  }
}

TEST_F(StringCompareTest, MatchesPrefixesAndSuffixesByCharacter) {
  CStringCompare& c = Make(CaseAlphabet());
  struct SCase {
    const char* name;
    bool prefix;
    std::u16string text, pattern;
    int mode;
    bool matches;
    // Counts codes of the text, including those passed over: a skipped code before the matching
    // "a" gives 2.
    uint32_t matched;
  };
  // An unknown mode never matches here. Mode 5 depends on the side: exact codes for a suffix,
  // equivalent codes for a prefix.
  const std::vector<SCase> cases = {
      {"an empty pattern", true, L("ab"), u"", 0, true, 0},
      {"a pattern longer than the text", true, L("ab"), L("abc"), 0, false, 0},
      {"an exact prefix", true, L("abc"), L("ab"), 0, true, 2},
      {"case differs under exact codes", true, L("abc"), L("AB"), 0, false, 0},
      {"case differs under equivalent codes", true, L("abc"), L("AB"), 3, true, 2},
      {"the whole text", true, L("ab"), L("ab"), 0, true, 2},
      {"skipped codes are passed over", true, std::u16string(1, kSkippedCode) + L("ab"), L("a"), 0,
       true, 2},
      {"an unknown mode", true, L("ab"), L("a"), 9, false, 0},
      {"a suffix", false, L("abc"), L("bc"), 0, true, 2},
      {"a suffix of mode 5 compares exact codes", false, L("abc"), L("BC"), 5, false, 0},
      {"a prefix of mode 5 compares equivalent codes", true, L("abc"), L("AB"), 5, true, 2},
      // The letters after the separator are passed over before the pattern
      // is found used up, so they count as matched.
      {"a separator prefix passes over letters", true, L("ab") + u'\x0185' + L("c"), u"\x0185", 1,
       true, 4},
      {"a separator prefix that differs", true, L("ab") + u'\x0185', u"\x0181", 1, false, 0},
  };
  for (const SCase& m : cases) {
    SCOPED_TRACE(m.name);
    uint32_t matched = 0;
    const auto size = [](const std::u16string& s) { return static_cast<uint32_t>(s.size()); };
    const bool result = m.prefix ? c.MatchPrefix(m.text.data(), size(m.text), m.pattern.data(),
                                                 size(m.pattern), m.mode, matched)
                                 : c.MatchSuffix(m.text.data(), size(m.text), m.pattern.data(),
                                                 size(m.pattern), m.mode, matched);
    EXPECT_EQ(result, m.matches);
    // The count is compared only after a match; what a failed call leaves in it is not checked.
    EXPECT_EQ(result ? matched : 0, m.matched);
  }
}

TEST_F(StringCompareTest, SeparatorsCharactersAndPreparedText) {
  CStringCompare& c = Make(CaseAlphabet());
  auto separators = [&](const std::u16string& a, const std::u16string& b) {
    return c.CompareSeparators(a.data(), static_cast<uint32_t>(a.size()), b.data(),
                               static_cast<uint32_t>(b.size()));
  };
  // The order of separators is not that of their codes: 0x0185 comes before 0xFFFF, but 0x0181
  // comes after it.
  EXPECT_EQ(separators(L("a") + u'\x0185' + L("b"), L("a") + u'\xFFFF' + L("b")), 1);
  EXPECT_EQ(separators(L("a") + u'\x0181' + L("b"), L("a") + u'\xFFFF' + L("b")), 2);
  // Letters do not take part, so x and y make no difference. In the next check the text without a
  // separator comes first.
  EXPECT_EQ(separators(L("x") + u'\x0185', L("y") + u'\x0185'), 0);
  EXPECT_EQ(separators(L("x"), L("y") + u'\x0185'), 1);

  const char16_t blanks[] = {0xFB61, 0xFB62};
  // The two blanks have different codes but count as the same character.
  EXPECT_EQ(c.CompareCharacters(blanks, 1, blanks + 1, 1), 0);
  EXPECT_EQ(c.CompareCharacters(L("a").data(), 1, L("B").data(), 1), 1);
  EXPECT_TRUE(c.IsSeparatorCharacter(u"\x0861\x0185", 2));
  EXPECT_FALSE(c.IsSeparatorCharacter(nullptr, 0));

  const std::u16string text = L("a") + kIgnorable + L("b");
  uint32_t length = 0;
  // Without a buffer the call fails but reports the length needed: 2, since the ignorable code is
  // dropped.
  EXPECT_FALSE(c.GetPreparedText(text.data(), 3, nullptr, 0, length));
  EXPECT_EQ(length, 2u);
  char16_t buffer[1];
  EXPECT_FALSE(c.GetPreparedText(text.data(), 3, buffer, 1, length));
  // With a buffer that is too small the length is the number of codes written, not the number
  // needed. To learn the size, a caller has to ask without a buffer.
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(buffer[0], L("A")[0]);
  // An empty text needs no room, so even a null buffer succeeds.
  EXPECT_TRUE(c.GetPreparedText(nullptr, 0, nullptr, 0, length));
}

TEST_F(StringCompareTest, ADictionaryRewritesALetterByItsAnchoredContext) {
  fenkunit::SDictionary dictionary;
  // These bounds span the codes of A to H, which include A, the only letter with an entry.
  dictionary.lowest = 0x0800;
  dictionary.highest = 0x0807;
  fenkunit::SAttribute atStart;
  atStart.hasLeft = true;
  // This left context stands for the start of the text, so the rule applies to the first letter
  // only.
  atStart.left = {std::u16string(1, 0x180)};
  // Prepared text is in upper case: A at the start of a text becomes Z.
  dictionary.entries = {{L("A"), {{L("A"), {fenkunit::SAttribute{}}}, {L("Z"), {atStart}}}}};
  standard.Unit().WriteLanguageFile(u"ENG", u"DIC", [&] {
    const auto bytes = fenkunit::WriteCollationDictionary(dictionary);
    return std::string(bytes.begin(), bytes.end());
  }());
  SAlphabet alphabet = CaseAlphabet();
  // The alphabet names the dictionary, and the name has to be that of the file written above.
  alphabet.dictionary = L("DIC");
  CStringCompare& c = Make(alphabet);
  EXPECT_EQ(LetterLevel(c, L("ab")), LetterLevel(c, L("zb")));
  // In "ba" the A is not at the start, so it stays an A and must not rank like the Z of "bz".
  EXPECT_NE(LetterLevel(c, L("ba")), LetterLevel(c, L("bz")));
  EXPECT_EQ(c.CompareEquivalent(L("ab").data(), 2, L("ZB").data(), 2), 0);
  // Whole keys follow Compare, which tells the two apart unmapped.
  EXPECT_EQ(Compare(c, L("ab"), L("zb")), Key(c, L("ab"), 4096) < Key(c, L("zb"), 4096) ? 1 : 2);
  const std::u16string upper = L("AA");
  const char16_t* out = nullptr;
  uint32_t count = 0;
  // Only the first A has the start of the text on its left, so "AA" becomes "ZA". The result comes
  // back as a pointer and a count, not in a buffer of the caller.
  EXPECT_EQ(c.ApplyDictionary(upper.data(), 2, out, count), 1);
  EXPECT_EQ(std::u16string(out, count), L("ZA"));
}

}  // namespace stringcompare_test
