// The character data sources, the trie key over a source, and the compound
// data transform.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenkbase/conversion/datatransform.h"
#include "fenkbase/strings/codepagestringdatasource.h"
#include "fenkbase/strings/data.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "fenkbase/strings/unicodestringcharacterdatasource.h"
#include "fenkbase/strings/unicodestringdatasource.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"

namespace fenk {
namespace {

using fenkunit::LatinCodes;

constexpr uint16_t kEnglish = 0;
constexpr uint16_t kGreek = 72;

// The forward boundary and the character length at every position.
template <class Source>
std::vector<std::pair<uint32_t, uint32_t>> Boundaries(Source& source) {
  // Each pair holds the boundary found going forward and then the length, for the positions from 0
  // up to but not including the end.
  std::vector<std::pair<uint32_t, uint32_t>> result;
  for (uint32_t i = 0; i < source.GetLength(); ++i) {
    result.emplace_back(source.FindCharacterBoundary(i, true), source.GetCharacterLength(i));
  }
  return result;
}

class CharacterDataSource : public ::testing::Test {
 protected:
  // Greek is the default language of its script, and available.
  void SetUp() override {
    // Both files are written before Reload, so that the reloaded system knows Greek as the default
    // for script 8 and finds its alphabet.
    system.Unit().WriteSystemFile(u"LANGUAGESPREFERRED.XML",
                                  fenkunit::PreferredLanguagesXml({{8, {kGreek}}}));
    system.Unit().WriteLanguageFile(u"ELL", u"ALPHABET", "present");
    system.Reload();
  }

  fenksystem::CStandardFENKSystem system;
};

TEST_F(CharacterDataSource, FENKCharactersEndAtCharacterEndCodes) {
  // Diacritic 0x0861 does not end a character; A and b do.
  const CFENKString text = std::u16string(u"\x0861\x0800\x081B");
  CFENKStringDataSource source(text, kEnglish, true);
  using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
  // Position 0 starts a character, so it is its own boundary, and the length 2 covers the
  // diacritic and A. Position 1 lies inside that character: the next boundary is 2 and one code is
  // left. Position 2 is b, alone.
  EXPECT_EQ(Boundaries(source), (Pairs{{0, 2}, {2, 1}, {2, 1}}));
  EXPECT_EQ(source.FindCharacterBoundary(1, true), 2u);
  EXPECT_EQ(source.FindCharacterBoundary(0, true), 0u);
  EXPECT_EQ(source.FindCharacterBoundary(1, false), 0u);
  // The end of the text counts as a boundary, so looking back from 3 stays at 3 instead of going
  // to the start of b.
  EXPECT_EQ(source.FindCharacterBoundary(3, false), 3u);

  // Codes at the end that end no character: all but the last form one.
  const CFENKString open = std::u16string(u"\x0800\x0861\x0861\x0861");
  CFENKStringDataSource trailing(open, kEnglish, true);
  // Positions 1 to 3 hold three diacritics with no letter after them. The character from 1 takes
  // in 1 and 2, and the one at 3 stands alone.
  EXPECT_EQ(trailing.GetCharacterLength(1), 2u);
  EXPECT_EQ(trailing.GetCharacterLength(3), 1u);
}

TEST_F(CharacterDataSource, FENKLanguageFollowsTheScriptsUnlessFixed) {
  // Greek alpha (0x0700) then Latin A.
  const CFENKString text = std::u16string(u"\x0800\x0701\x0800");
  // The last argument fixes the language: the code of another script in the middle changes
  // nothing, and kNoLanguageIndex is reported as 0.
  CFENKStringDataSource fixed(text, kNoLanguageIndex, true);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(fixed.GetLanguage(i), 0);
  EXPECT_FALSE(fixed.IsLanguageTracking());

  // Without a fixed language, a code of another script switches to that script's default language,
  // which SetUp made Greek. A code of the base script switches back to the language given here.
  CFENKStringDataSource tracking(text, kEnglish, false);
  EXPECT_TRUE(tracking.IsLanguageTracking());
  EXPECT_EQ(tracking.GetLanguage(0), kEnglish);
  EXPECT_EQ(tracking.GetLanguage(1), kGreek);
  EXPECT_EQ(tracking.GetLanguage(2), kEnglish) << "back to the base script";
}

TEST_F(CharacterDataSource, UnicodeCharactersAreAUnitWithItsMarks) {
  const std::u16string text = u"\u0301a\u0301\u0302b";
  CUnicodeStringCharacterDataSource source(text.data(), 5, kNoLanguageIndex, true);
  using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
  // The mark at 0 has no letter before it: its length is 1 and the next boundary is 1. The letter
  // at 1 takes both marks with it, so its length is 3, and from inside it at 2 and 3 the next
  // boundary is 4.
  EXPECT_EQ(Boundaries(source), (Pairs{{1, 1}, {1, 3}, {4, 2}, {4, 1}, {4, 1}}));
  EXPECT_EQ(source.FindCharacterBoundary(0, false), 0u);
  // Going back from the second mark passes the first one and stops at the letter.
  EXPECT_EQ(source.FindCharacterBoundary(3, false), 1u);
  // Here the missing language comes back unchanged, whereas the FENK string source reports 0 for
  // it.
  EXPECT_EQ(source.GetLanguage(2), kNoLanguageIndex);

  CUnicodeStringDataSource tracking(system.System().GetSession(), u"a\u03B1a", kEnglish, false);
  EXPECT_EQ(tracking.GetLanguage(0), kEnglish);
  EXPECT_EQ(tracking.GetLanguage(1), kGreek);
  EXPECT_EQ(tracking.GetLanguage(2), kEnglish);
  // The same Greek letter that switched the language above leaves it alone when the language is
  // fixed.
  CUnicodeStringDataSource fixed(system.System().GetSession(), u"\u03B1", kEnglish, true);
  EXPECT_EQ(fixed.GetLanguage(0), kEnglish);
}

TEST_F(CharacterDataSource, CodePageCharactersFollowLeadBytes) {
  // Language 0 (English) reads 1252: every byte is a character.
  CCodePageStringDataSource latin(system.System().GetSession(), "\x81\x40", kEnglish, true);
  EXPECT_EQ(latin.GetCharacterLength(0), 1u);
  // At the end of the text the length is 0, and the end is its own forward boundary.
  EXPECT_EQ(latin.GetCharacterLength(2), 0u);
  EXPECT_EQ(latin.FindCharacterBoundary(2, true), 2u);
  EXPECT_EQ(latin.GetLanguage(1), kEnglish);
  // Japanese reads 932, which has lead bytes.
  CCodePageStringDataSource japanese(system.System().GetSession(),
                                     "\x81\x40"
                                     "A",
                                     7, true);
  // In 932 the byte 0x81 takes 0x40 with it. Going forward from the start of a character gives its
  // end here, 0 to 2 and 2 to 3, while the FENK source stays at the start. The literal is split
  // because \x40A would be read as one escape.
  EXPECT_EQ(japanese.GetCharacterLength(0), 2u);
  EXPECT_EQ(japanese.FindCharacterBoundary(0, true), 2u);
  EXPECT_EQ(japanese.FindCharacterBoundary(2, true), 3u);
  EXPECT_EQ(japanese.FindCharacterBoundary(0, false), 0u);
  CCodePageStringDataSource none(system.System().GetSession(), "x", kNoLanguageIndex, true);
  // As with the FENK string source, a missing language is reported as 0.
  EXPECT_EQ(none.GetLanguage(0), 0);
}

TEST_F(CharacterDataSource, SourcesReadWithinTheirText) {
  const CFENKString text = LatinCodes("Abc");
  CFENKStringDataSource source(text.data(), 3, kEnglish, true);
  char16_t buffer[4] = {};
  // The arguments after the buffer are the position and the number of units; the result tells
  // whether that many could be read.
  EXPECT_TRUE(source.Read(buffer, 1, 2));
  EXPECT_EQ(std::u16string(buffer, 2), LatinCodes("bc"));
  EXPECT_FALSE(source.Read(buffer, 2, 2)) << "past the end: what there is";
  // The read that returned false still copied the one unit that was left, so false does not mean
  // an untouched buffer.
  EXPECT_EQ(buffer[0], LatinCodes("c")[0]);
  EXPECT_FALSE(source.Read(buffer, 4, 1));
}

TEST_F(CharacterDataSource, TrieKeysAreTheUnitsLowByteFirst) {
  const CFENKString text = std::u16string(u"\x1234\xABCD");
  CFENKStringDataSource source(text, kNoLanguageIndex, true);
  const CData<CFENKString> key(source, 0);
  // An ASSERT, because the next check indexes four bytes and must not run on a shorter key.
  ASSERT_EQ(key.GetLength(), 4u);
  EXPECT_EQ(std::vector<int>({key[0], key[1], key[2], key[3]}),
            std::vector<int>({0x34, 0x12, 0xCD, 0xAB}));
  // The key starts at the given position: one unit is left from 1, which makes two bytes, and none
  // from 2, which makes an empty key.
  EXPECT_EQ(CData<CFENKString>(source, 1).GetLength(), 2u);
  EXPECT_EQ(CData<CFENKString>(source, 2).GetLength(), 0u);
}

// Takes over a fixed number of units and returns a marker for them.
class CTakeTransform : public IFENKDataTransform {
 public:
  CTakeTransform(uint32_t take, char16_t marker) : m_take(take), m_marker(marker) {}
  const char16_t* Transform(DataSource&, uint32_t position, uint32_t length, uint32_t& end,
                            uint32_t& count) override {
    // Recorded so that a test can see where a compound started this transform.
    positions.push_back(position);
    // The length is the position at which the input ends, not a count from the current position,
    // so the end is capped by it.
    end = std::min(position + m_take, length);
    // Taking 0 units plays a transform that declines: null, a count of 0, and an end equal to the
    // position.
    count = m_take == 0 ? 0 : 1;
    // The result points at a member, so it can be read as long as the transform lives.
    return m_take == 0 ? nullptr : &m_marker;
  }
  std::vector<uint32_t> positions;

 private:
  uint32_t m_take;
  char16_t m_marker;
};

TEST_F(CharacterDataSource, ACompoundTransformRunsTheSecondWhereTheFirstStopped) {
  const CFENKString text = LatinCodes("Abcd");
  CFENKStringDataSource source(text, kEnglish, true);
  CTakeTransform first(1, u'1');
  CTakeTransform second(2, u'2');
  TCompoundDataTransform<IFENKDataTransform> both(&first, &second);
  uint32_t end = 0;
  uint32_t count = 0;
  // The first takes one unit from 1 and stops at 2, the second takes two from there and stops at
  // 4. Their markers come back joined in that order.
  const char16_t* units = both.Transform(source, 1, 4, end, count);
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(std::u16string(units, count), u"12");
  EXPECT_EQ(end, 4u);
  EXPECT_EQ(second.positions, std::vector<uint32_t>{2});

  // A CTakeTransform called here would still return its marker, so the null shows that the
  // compound gives nothing where no input is left.
  EXPECT_EQ(both.Transform(source, 4, 4, end, count), nullptr);
  EXPECT_EQ(count, 0u);
  CTakeTransform nothing(0, u'0');
  // The second transform may be null. As the first takes nothing, the end stays at the starting
  // position.
  TCompoundDataTransform<IFENKDataTransform> alone(&nothing, nullptr);
  EXPECT_EQ(alone.Transform(source, 0, 4, end, count), nullptr);
  EXPECT_EQ(end, 0u);
}

}  // namespace
}  // namespace fenk
