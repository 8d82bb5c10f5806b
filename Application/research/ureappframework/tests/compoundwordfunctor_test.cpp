#include "ureappframework/browser/compoundwordfunctor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fenksystem/testcharacterinfo.h"
#include "ureappframework/tests/wordstartfuzzing.h"

namespace ureappframework {
namespace compound_word_functor_test {
namespace {

constexpr char16_t kBreak = 0xFB68;     // paragraph end: ends words
constexpr char16_t kHyphen = 64357;     // a joiner
constexpr char16_t kStepOver = 64362;   // stepped over at a scan's start
constexpr char16_t kKeepsWord = 64503;  // above 63999 but ends no word

// "ab-" "cd" "ef": the hyphen binds to the word before it.
const std::u16string kText = {u'a', u'b', kHyphen, u'c', u'd', kBreak, u'e', u'f'};

// Character data in which '(' and '[' are in the thirteenth entry, '['
// also in the twelfth, and '{' in the thirteenth with a kind bit set by a
// later classification.
class COpeningMarks : public fenksystem::CTestCharacterInfo {
 public:
  COpeningMarks() : CTestCharacterInfo(0) {}
  bool IsInEntry13(char16_t code) override { return code == u'(' || code == u'[' || code == u'{'; }
  bool IsInEntry12(char16_t code) override { return code == u'['; }
  uint32_t GetCharacterProperties(char16_t code) override { return code == u'{' ? 0x40000 : 0; }
};

TEST(CompoundWordFunctor, OpeningMarksOfTheLanguageAreNoWordCharacters) {
  COpeningMarks info;
  const CCompoundWordFunctor functor(&info);
  const std::vector<std::pair<char16_t, bool>> rows = {
      {u'a', true}, {u'(', false}, {u'[', true}, {u'{', true}, {u')', true}};
  for (const auto& [code, word] : rows) {
    SCOPED_TRACE(static_cast<int>(code));
    EXPECT_EQ(functor.IsWordCharacter(code), word);
  }
  // "(ab": the word starts after the mark.
  const std::u16string text = {u'(', u'a', u'b'};
  EXPECT_EQ(CompoundWordStartAt(text, 0, 4, 6, functor), 2);
}

TEST(CompoundWordFunctor, WordStartAtTableOfPositions) {
  const CCompoundWordFunctor functor;
  struct SRow {
    int32_t position;
    int32_t rangeEnd;
    int32_t expected;
  };
  // Text at byte 100: code k at 100 + 2k; the shown range ends at 116.
  const std::vector<SRow> rows = {
      {100, 116, 100},                   // start of "ab-"
      {102, 116, 100},                   // inside it
      {104, 116, 100},                   // its joiner
      {106, 116, 106},                   // "cd" starts after the joiner
      {108, 116, 106}, {110, 116, 110},  // the paragraph end: between words
      {114, 116, 112},                   // "ef"
      {114, 114, 114},                   // at the range end: unchanged
      {115, 116, 115},                   // odd position
      {98, 116, 98},                     // before the text
      {118, 130, 118},                   // past the text
      {-2, 116, -2},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.position);
    EXPECT_EQ(CompoundWordStartAt(kText, 100, row.position, row.rangeEnd, functor), row.expected);
  }
}

TEST(CompoundWordFunctor, ScansStopAtWordEndingCodesAndJoinedWords) {
  const CCompoundWordFunctor functor;
  EXPECT_EQ(functor.ScanToWordEnd(kText, 0), 3u);
  EXPECT_EQ(functor.ScanToWordEnd(kText, 3), 5u);
  EXPECT_EQ(functor.ScanToWordStart(kText, 5), 3u);
  EXPECT_EQ(functor.ScanToWordStart(kText, 3), 0u);
  // The step-over code and its follower are passed at a forward scan's start.
  const std::u16string stepped = {kStepOver, kBreak, u'x', u'y', kBreak};
  EXPECT_EQ(functor.ScanToWordEnd(stepped, 0), 4u);
  // 64502 to 64504 do not end a word.
  const std::u16string kept = {u'x', kKeepsWord, u'y'};
  EXPECT_EQ(functor.ScanToWordEnd(kept, 0), 3u);
  for (size_t from = 0; from <= 10; ++from)
    EXPECT_LE(functor.ScanToWordEnd(kText, from), kText.size());
}

TEST(CompoundWordFunctor, FuzzBodyHoldsOverRandomTextsAndPositions) {
  std::mt19937 random(94);
  const std::vector<char16_t> alphabet = {u'a',  u'b',      kBreak,     0xFB61, kHyphen, 64332,
                                          64366, kStepOver, kKeepsWord, 0xFFFF, 0};
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes(10 + 2 * (random() % 24));
    const int32_t length = static_cast<int32_t>(bytes.size() - 10);
    const int32_t base = static_cast<int32_t>(random() % 8);
    const int32_t position = static_cast<int32_t>(random() % (length + 8)) - 4 + base;
    const int32_t rangeEnd = static_cast<int32_t>(random() % (length + 8)) + base;
    for (int k = 0; k < 4; ++k) {
      bytes[k] = static_cast<uint8_t>(uint32_t(position) >> (8 * k));
      bytes[4 + k] = static_cast<uint8_t>(uint32_t(rangeEnd) >> (8 * k));
    }
    bytes[8] = static_cast<uint8_t>(base);
    bytes[9] = 0;
    for (size_t at = 10; at + 1 < bytes.size(); at += 2) {
      const char16_t code = alphabet[random() % alphabet.size()];
      bytes[at] = static_cast<uint8_t>(code);
      bytes[at + 1] = static_cast<uint8_t>(code >> 8);
    }
    fuzzing::FuzzWordStartAt(bytes.data(), bytes.size());
  }
  // Extreme values do not overflow.
  const uint8_t extreme[] = {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 'a', 0};
  fuzzing::FuzzWordStartAt(extreme, sizeof extreme);
  const uint8_t low[] = {0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 'a', 0};
  fuzzing::FuzzWordStartAt(low, sizeof low);
}

}  // namespace
}  // namespace compound_word_functor_test
}  // namespace ureappframework
