/*
 * Exercises the operations on strings of 16-bit character codes: numbers to and from text, case,
 * reversal, text attributes, padding and the move of digits into one script. Most tests build a
 * standard system through the fixture, then walk a table whose rows hold an input and the exact
 * codes expected, with the row's name put into the trace of a failure. Expected texts are put
 * together from helpers that turn ASCII into Latin or Arabic codes, plus single marker codes. The
 * operations look their language data up in the running system, so two tests step outside the
 * fixture: one installs a system without character data, the other ends the system before calling.
 */
#include "fenkbase/strings/fenkstringcharacters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/languagecharacterinfo.h"
#include "fenkboimp/scripts/scriptsinfo.h"
#include "fenksystem/standardsystem.h"
#include "fenksystem/testfenksystem.h"
#include "fenkunit/systemfiles.h"

namespace fenkstringcharacters_test {

using fenk::CFENKString;
using fenk::kNoLanguageIndex;
using fenkunit::LatinCodes;

// Language indexes as the system numbers them. The tests use them for their writing direction,
// left to right or right to left, and for the language whose character file a test writes itself.
constexpr uint16_t kEnglish = 0;
constexpr uint16_t kArabic = 14;
constexpr uint16_t kTurkish = 250;
// The sign code that number formatting writes. Parsing accepts it as well as the hyphen that
// L("-") gives.
constexpr char16_t kMinus = 0x0182;
constexpr char16_t kPlus = 0x0181;
// A style code stands before the character it styles and carries its styles as bits: 0xFC41 is
// bold, 0xFC42 italic, and both together give 0xFC43.
constexpr char16_t kBold = 0xFC41;
constexpr char16_t kDiacriticA = fenkunit::kLatinDiacriticA;
constexpr char16_t kDiacriticB = fenkunit::kLatinDiacriticB;
constexpr char16_t kDiacriticC = fenkunit::kLatinDiacriticC;
// The Arabic digits: 1 is 0xBAB4, 0 is 0xBABD.
constexpr char16_t kArabicOne = 0xBAB4;

CFENKString L(const char* ascii) { return LatinCodes(ascii); }

// Keeps the order of the input and does not reverse it, so a caller spells a right-to-left number
// backwards: twelve is "21". Zero comes after nine in the code range, hence the 9 added for it.
// The input must hold digits alone, since another character would give a code outside the ten.
CFENKString ArabicDigits(const char* ascii) {
  CFENKString codes;
  for (const char* c = ascii; *c != 0; ++c) {
    codes.push_back(*c == '0' ? static_cast<char16_t>(kArabicOne + 9)
                              : static_cast<char16_t>(kArabicOne + (*c - '1')));
  }
  return codes;
}

class FENKStringCharactersTest : public testing::Test {
 protected:
  FENKStringCharactersTest() {
    // Arabic needs character data of its own for its digits.
    standard.Unit().WriteLanguageFile(u"ARA", u"CHAR_DEF.INE",
                                      fenkunit::CharDefFile(fenkunit::SCharDefinition{}));
  }

  // Members are built before the constructor's body runs, so the body can already write files
  // through it. Each test gets a system of its own.
  fenksystem::CStandardFENKSystem standard;
};

TEST_F(FENKStringCharactersTest, FormatsNumbersInTheDigitsOfALanguage) {
  // The lowest 32-bit value has a magnitude, 2147483648, that does not fit a signed 32-bit number,
  // so it must be formatted without negating it as one. In base 16, 255 gives two digits f, 102 +
  // 1977 = 0x081F. Base 37 is out of range and falls back to decimal.
  struct {
    CFENKString text;
    CFENKString expected;
  } const cases[] = {
      {fenk::LongToFENKString(-12, kNoLanguageIndex, 10), kMinus + L("12")},
      {fenk::LongToFENKString(0, kNoLanguageIndex, 10), L("0")},
      {fenk::LongToFENKString(INT32_MIN, kNoLanguageIndex, 10), kMinus + L("2147483648")},
      {fenk::ULongToFENKString(4294967295u, kNoLanguageIndex, 10), L("4294967295")},
      // Digits above 9 are the ASCII letter plus 1977.
      {fenk::ULongToFENKString(255, kNoLanguageIndex, 16), u"\x081F\x081F"},
      {fenk::ULongToFENKString(255, kNoLanguageIndex, 37), L("255")},
      {fenk::LongToFENKString(-12, kEnglish, 10), kMinus + L("12")},
      // Right to left, the whole number is reversed.
      {fenk::LongToFENKString(-12, kArabic, 10), ArabicDigits("21") + kMinus},
      {fenk::FormatUnsignedLong(190, kArabic, 10), ArabicDigits("091")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST_F(FENKStringCharactersTest, ParsesNumbers) {
  // A number too large gives 0 with nothing consumed, whereas a lone sign gives 0 with one code
  // consumed, so the count is what tells these apart. A diacritic before a digit is skipped but
  // counted. Right to left, the last code is the leading digit: "7463847412" reads 2147483647, and
  // raising that final unit by one overflows. Sixteen digits that are mostly leading zeros still
  // give 1, so the length of the digits cannot stand in for the overflow check.
  struct {
    const char* name;
    CFENKString text;
    int32_t value;
    std::size_t consumed;
  } const cases[] = {
      {"largest", L("2147483647"), 2147483647, 10},
      {"overflow", L("2147483648"), 0, 0},
      {"minus", kMinus + L("5"), -5, 2},
      {"lone minus", CFENKString(1, kMinus), 0, 1},
      {"plus", kPlus + L("5A"), 5, 2},
      {"hyphen as minus", L("-7"), -7, 2},
      {"empty", L(""), 0, 0},
      {"no digit", L("A1"), 0, 0},
      {"no script", u"\x1700", 0, 0},
      {"a digit with a diacritic", kDiacriticA + L("5"), 5, 2},
      {"right to left", ArabicDigits("21") + kMinus, -12, 3},
      {"right to left largest", ArabicDigits("7463847412"), 2147483647, 10},
      {"right to left overflow", ArabicDigits("8463847412"), 0, 0},
      {"right to left far overflow", ArabicDigits("0000000000003"), 0, 0},
      {"right to left zeros", ArabicDigits("1000000000000000"), 1, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A count that no row expects, which shows that the call writes the count on failure too.
    std::size_t consumed = 99;
    EXPECT_EQ(fenk::FENKStringToLongAt(c.text, 0, consumed), c.value);
    EXPECT_EQ(consumed, c.consumed);
    EXPECT_EQ(fenk::FENKStringToLong(c.text), c.value);
  }
  // The count is relative to the start: the digits of "ab12c" begin at 2 and end at 4, and 2 is
  // reported. A start equal to the length is allowed and reads nothing; one further throws.
  std::size_t consumed = 0;
  EXPECT_EQ(fenk::FENKStringToLongAt(L("ab12c"), 2, consumed), 12);
  EXPECT_EQ(consumed, 2u);
  EXPECT_EQ(fenk::FENKStringToLongAt(L("ab"), 2, consumed), 0);
  EXPECT_THROW(fenk::FENKStringToLongAt(L("ab"), 3, consumed), std::out_of_range);
}

// The diacritic and its letter change together: B before i becomes C before I, and lowering
// restores both. The style code between the letters is neither changed nor moved.
TEST_F(FENKStringCharactersTest, ChangesCaseKeepingStyleMarksAndMultiCodePairs) {
  CFENKString text = L("x") + kBold + kDiacriticB + L("i");
  text.MakeUpper(kEnglish);
  EXPECT_EQ(text, L("X") + kBold + kDiacriticC + L("I"));
  text.MakeLower(kEnglish);
  EXPECT_EQ(text, L("x") + kBold + kDiacriticB + L("i"));

  CFENKString empty;
  empty.MakeUpper(kEnglish);
  EXPECT_EQ(empty, u"");

  // Long texts are measured first.
  CFENKString longText(300, L("a")[0]);
  // This one code turns into two, so 301 codes become 302 and the result cannot be written over
  // the text in place.
  longText += fenkunit::kLatinSharpS;
  longText.MakeUpper(kEnglish);
  EXPECT_EQ(longText, CFENKString(300, L("A")[0]) + L("SS"));
}

// A system that hands out no character data for a language: changing the
// case of a text in it leaves the text as it is.
TEST(FENKStringCase, ALanguageWithoutCharacterDataLeavesTheCaseAsItIs) {
  fenk::IFENKSystemCallback* const previous = fenk::CFENKSystemObjectsProvider::GetSystemCallback();
  // Puts the earlier callback back however the test ends, an exception included, so that later
  // tests do not run on the system installed here.
  struct SRestore {
    fenk::IFENKSystemCallback* callback;
    ~SRestore() { fenk::CFENKSystemObjectsProvider::SetSystemCallback(callback); }
  } restore{previous};
  fenksystem::CTestFENKSystem& system = fenksystem::CTestFENKSystem::Install();
  // Null stands for a language without data. The case change has to cope with it rather than use
  // the pointer.
  system.SetCharacterInfo(0, nullptr);
  const CFENKString original = CFENKString(u"Ab") + u'\xFBD1' + u"c";
  CFENKString text = original;
  text.MakeLower(0);
  EXPECT_EQ(text, original);
  text.MakeUpper(0);
  EXPECT_EQ(text, original);
}

TEST_F(FENKStringCharactersTest, AShortTextThatGrowsPastTheLocalBufferIsMeasured) {
  // The two one-item lists pair q with QQQ, so raising the case triples a text. 200 codes look
  // short enough for a fixed buffer but need 600, so the growth has to be noticed while converting
  // and not from the input's length.
  fenkunit::SCharDefinition definition;
  definition.entries[49] = fenkunit::DelimitedList(fenkunit::kListDelimiter, {L("q")});
  definition.entries[50] = fenkunit::DelimitedList(fenkunit::kListDelimiter, {L("QQQ")});
  // Replaces the character data of this one language; the others keep theirs.
  standard.Unit().WriteLanguageFile(u"TUR", u"CHAR_DEF.INE", fenkunit::CharDefFile(definition));
  CFENKString text(200, L("q")[0]);
  text.MakeUpper(kTurkish);
  EXPECT_EQ(text, CFENKString(600, L("Q")[0]));
}

TEST_F(FENKStringCharactersTest, ReversesCharacters) {
  // A character is its marks plus the code that ends it, so this text has three characters and one
  // trailing style code. The reversal moves whole characters: a diacritic or style code still
  // stands before its own letter afterwards, where a plain reversal of codes would hand it to a
  // neighbour.
  CFENKString text = kDiacriticA + L("ab") + kBold + L("c") + u'\xFC42';
  text.ReverseCharacters();
  // Codes after the last character end stay together.
  EXPECT_EQ(text, u'\xFC42' + (kBold + L("c")) + L("b") + kDiacriticA + L("a"));
}

// One row for setting attributes: the text before, the change asked for and the exact codes after
// it.
struct SAttributeCase {
  const char* name;
  CFENKString text;
  fenk::TextAttributeStates states;
  CFENKString expected;
};

TEST_F(FENKStringCharactersTest, SetsTextAttributes) {
  const char16_t a = L("a")[0];
  // Starts from the default states and lets the caller change some. The length of 100 is longer
  // than any text in the table, so the range is cut at the text's end. An attribute left at its
  // default keeps what the text has, as the row that adds italic to bold shows.
  auto states = [](auto change) {
    fenk::TextAttributeStates s;
    s.length = 100;
    change(s);
    return s;
  };
  const auto bold = states([](auto& s) { s.bold = 1; });
  // 1 sets an attribute and 0 clears it. Superscript 0xFB56 and subscript 0xFB55 exclude each
  // other: setting one replaces the other, but clearing one leaves the other. Clearing the last
  // style bit removes the style code altogether instead of leaving an empty one.
  const SAttributeCase cases[] = {
      {"bold", {a}, bold, {kBold, a}},
      {"bold again", {kBold, a}, bold, {kBold, a}},
      {"bold cleared", {kBold, a}, states([](auto& s) { s.bold = 0; }), {a}},
      {"italic added to bold", {kBold, a}, states([](auto& s) { s.italic = 1; }), {0xFC43, a}},
      {"superscript over subscript",
       {0xFB55, a},
       states([](auto& s) { s.superscript = 1; }),
       {0xFB56, a}},
      {"subscript over superscript",
       {0xFB56, a},
       states([](auto& s) { s.subscript = 1; }),
       {0xFB55, a}},
      {"clearing subscript leaves superscript",
       {0xFB56, a},
       states([](auto& s) { s.subscript = 0; }),
       {0xFB56, a}},
      {"superscript cleared", {0xFB56, a}, states([](auto& s) { s.superscript = 0; }), {a}},
      {"everything",
       {a},
       states([](auto& s) {
         // Five attributes at once show the order of the codes: the markers ascend from 0xFB53 to
         // 0xFBD3 and the style code stands last, directly before the letter.
         s.attributeFB53 = s.superscript = s.doubleUnderline = s.strikeThrough = s.bold = 1;
       }),
       {0xFB53, 0xFB56, 0xFBD2, 0xFBD3, kBold, a}},
      {"a style code before each code", {kDiacriticA, a}, bold, {kBold, kDiacriticA, kBold, a}},
      // Marks in another order may mean another letter: they keep theirs,
      // whatever their codes; the markers go first, in ascending order.
      {"marks keep their order",
       {kDiacriticC, kDiacriticA, a},
       bold,
       {kBold, kDiacriticC, kBold, kDiacriticA, kBold, a}},
      {"markers before marks in any order",
       {0xFBD3, kDiacriticB, 0xFB53, kDiacriticA, a},
       states([](auto& s) { s.superscript = 1; }),
       {0xFB53, 0xFB56, 0xFBD3, kDiacriticB, kDiacriticA, a}},
      {"but not before markers", {0xFB53, a}, bold, {0xFB53, kBold, a}},
      {"the style code behind a marker",
       {0xFBD2, kBold, a},
       states([](auto& s) { s.italic = 1; }),
       {0xFBD2, 0xFC43, a}},
      {"blanks are passed over", {0xFB61, a}, bold, {0xFB61, kBold, a}},
      {"a part of the text",
       L("ab"),
       states([](auto& s) {
         // Start and length count codes, so this range is the b alone and the a before it gains
         // nothing.
         s.start = 1;
         s.length = 1;
         s.bold = 1;
       }),
       {a, kBold, L("b")[0]}},
      {"codes that end no character",
       {a, kBold},
       states([](auto& s) { s.italic = 1; }),
       {0xFC42, a, kBold}},
  };
  for (const SAttributeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CFENKString text = c.text;
    // The call returns the new length of the treated range, not of the whole text, because the
    // range can grow or shrink.
    const uint32_t length = text.SetTextAttributes(c.states);
    EXPECT_EQ(text, c.expected);
    // Counts the codes behind the range. The end of the range is cut to the text's size first,
    // since start + length is mostly near 100 and the unsigned subtraction would wrap. For the row
    // that treats a part, 2 - min(2, 1 + 1) = 0, which leaves a returned length of 3 - 1 - 0 = 2.
    const std::size_t unchanged =
        c.text.size() - std::min<std::size_t>(c.text.size(), c.states.start + c.states.length);
    EXPECT_EQ(length, c.expected.size() - c.states.start - unchanged);
  }
  CFENKString empty;
  EXPECT_EQ(empty.SetTextAttributes(bold), 0u);
  // A start at the end of the text is allowed, a start beyond it throws. For an empty text that
  // limit is already passed at 1.
  fenk::TextAttributeStates pastTheEnd = bold;
  pastTheEnd.start = 1;
  EXPECT_THROW(empty.SetTextAttributes(pastTheEnd), std::out_of_range);
}

TEST_F(FENKStringCharactersTest, ReadsTextAttributes) {
  const char16_t a = L("a")[0];
  // Each state reads 0 when no character has the attribute, 1 when all have it and 2 when they
  // differ. Subscript is the exception: in the row with a subscript and then a superscript
  // character it stays 1, while superscript becomes 2.
  struct {
    const char* name;
    CFENKString text;
    std::vector<uint32_t> states;  // FB53, bold, italic, underline, double, strike, sub, super
  } const cases[] = {
      {"nothing", L(""), {0, 0, 0, 0, 0, 0, 0, 0}},
      {"all bold", {kBold, a, kBold, a}, {0, 1, 0, 0, 0, 0, 0, 0}},
      {"some bold", {a, kBold, a}, {0, 2, 0, 0, 0, 0, 0, 0}},
      {"first bold only", {kBold, a, a}, {0, 2, 0, 0, 0, 0, 0, 0}},
      {"markers in order", {0xFB53, 0xFB56, 0xFBD3, 0xFBD2, 0xFC4B, a}, {1, 1, 1, 1, 1, 1, 0, 1}},
      // A superscript character leaves the subscript state alone.
      {"sub then super", {0xFB55, a, 0xFB56, a}, {0, 0, 0, 0, 0, 0, 1, 2}},
      {"super then plain", {0xFB56, a, a}, {0, 0, 0, 0, 0, 0, 0, 2}},
      // Sorted codes put strike-through before double underline; other
      // markers before the style code are passed over.
      {"markers as sorted", {0xFBD2, 0xFBD3, kBold, a}, {0, 1, 0, 0, 1, 1, 0, 0}},
      {"another marker before the style code", {0xFBD5, 0xFC42, a}, {0, 0, 1, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 7 is no valid state, so a state the call failed to write would show, even for an empty text.
    std::vector<uint32_t> states(8, 7);
    c.text.GetTextAttributes(0, static_cast<uint32_t>(c.text.size()), states[0], states[1],
                             states[2], states[3], states[4], states[5], states[6], states[7]);
    EXPECT_EQ(states, c.states);
  }
  // What SetTextAttributes writes reads back the same.
  fenk::TextAttributeStates set;
  set.length = 100;
  set.attributeFB53 = set.superscript = set.doubleUnderline = set.strikeThrough = set.bold = 1;
  // Zero clears, and clearing subscript does not undo the superscript set above, so the two can be
  // given together.
  set.italic = set.underline = set.subscript = 0;
  CFENKString text = {a, a};
  text.SetTextAttributes(set);
  std::vector<uint32_t> states(8, 7);
  text.GetTextAttributes(0, static_cast<uint32_t>(text.size()), states[0], states[1], states[2],
                         states[3], states[4], states[5], states[6], states[7]);
  EXPECT_EQ(states, (std::vector<uint32_t>{1, 1, 0, 0, 1, 1, 0, 1}));
}

// The fill goes before the text in a left-to-right language and behind it in a right-to-left one.
// A width smaller than the text returns it whole; nothing is cut off.
TEST_F(FENKStringCharactersTest, PadsInTheWritingDirection) {
  const CFENKString text = L("abc");
  const char16_t fill = 0x0850;
  EXPECT_EQ(fenk::PadToWidth(text, kEnglish, 5, fill), CFENKString(2, fill) + text);
  EXPECT_EQ(fenk::PadToWidth(text, kArabic, 5, fill), text + CFENKString(2, fill));
  EXPECT_EQ(fenk::PadToWidth(text, kEnglish, 2, fill), text);
}

TEST_F(FENKStringCharactersTest, UnifiesDigitsAndPunctuationIntoTheScriptOfTheFirstLetter) {
  // Code names 0 (digit 1) and 16 sit at offsets 52 and 68 of every
  // script's range: Latin 0x0800, Greek 0x0700, Arabic 0xBA80.
  constexpr char16_t kLatinComma = 0x0844;
  // The same name keeps its offset in each range: 0x0700 + 68 = 0x0744 is the Greek counterpart of
  // 0x0844, and 0x0700 + 52 = 0x0734 that of the Latin digit 0x0834. Moving a code to another
  // script is therefore a change of range with the offset kept.
  constexpr char16_t kGreekComma = 0x0744;
  constexpr char16_t kGreekOne = 0x0734;
  constexpr char16_t kGreekLetter = 0x0701;
  constexpr char16_t kArabicLetter = 0xBA81;
  constexpr char16_t kKoreanLetter = 0x1900;
  constexpr char16_t kOtherBlank = 0xFB5A;
  // Letters stay as they are and decide the target script; digits and punctuation follow it. In
  // the second row the leading Greek digit does not count, the Greek letter does, and the Latin a
  // stays Latin while its 1 turns Greek.
  struct {
    const char* name;
    CFENKString text;
    CFENKString expected;
  } const cases[] = {
      {"Latin letters take foreign digits and punctuation in",
       L("Ab") + kArabicOne + kGreekComma + kGreekOne, L("Ab1") + kLatinComma + L("1")},
      {"the first letter decides, not the first code",
       CFENKString{kGreekOne} + kGreekLetter + L("a1"),
       CFENKString{kGreekOne, kGreekLetter, 0x081A, kGreekOne}},
      {"Arabic letter", CFENKString{kArabicLetter} + L("1"),
       CFENKString{kArabicLetter, kArabicOne}},
      {"script 24 counts as Latin", CFENKString{kKoreanLetter, kArabicOne},
       CFENKString{kKoreanLetter, 0x0834}},
      {"no letter: Latin", ArabicDigits("12"), L("12")},
      {"codes that end no character stay", CFENKString{0x0861, kArabicOne},
       CFENKString{0x0861, 0x0834}},
      {"empty", CFENKString(), CFENKString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFENKString text = c.text;
    fenk::UnifyScriptsForLookup(text);
    EXPECT_EQ(text, c.expected);
  }
  // A blank is a code of the special script, which names its digits but
  // not its blanks: it turns into the regular space and, as the first
  // unnamed code, makes that script the target.
  CFENKString blanks = CFENKString{kOtherBlank} + L("1");
  fenk::UnifyScriptsForLookup(blanks);
  EXPECT_EQ(blanks, (CFENKString{fenk::kRegularSpaceCode, fenk::kFixedDigitOneCode}));
}

TEST(FENKStringCharactersWithoutSystem, NeedsAStartedSystem) {
  // Held by pointer so that the test can end the system halfway through while the objects built
  // from it live on.
  std::unique_ptr<fenksystem::CStandardFENKSystem> standard =
      std::make_unique<fenksystem::CStandardFENKSystem>();
  fenk::CScriptsInfo scripts(standard->System().GetSession());
  // Built while the session is there, for the calls at the end that take their character data from
  // the caller. The scripts are declared first and so outlive it.
  fenk::CLanguageCharacterInfo english(kEnglish, scripts);
  standard.reset();

  using Failing = std::function<void()>;
  // The texts are empty, yet the calls must still throw: the system is asked for before the text
  // is looked at, so a missing start does not hide behind an input with nothing to do.
  const std::vector<std::pair<const char*, Failing>> failing = {
      {"MakeUpper", [] { CFENKString().MakeUpper(kEnglish); }},
      {"MakeLower", [] { CFENKString().MakeLower(kEnglish); }},
      {"ReverseCharacters", [] { CFENKString().ReverseCharacters(); }},
      {"SetTextAttributes", [] { CFENKString().SetTextAttributes({}); }},
      {"GetTextAttributes",
       [] {
         // Left without values because the call throws before any state could be read.
         uint32_t s[8];
         CFENKString().GetTextAttributes(0, 0, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
       }},
      {"PadToWidth", [] { fenk::PadToWidth(CFENKString(), kEnglish, 1, 0x0850); }},
      {"LongToFENKString", [] { fenk::LongToFENKString(1, kNoLanguageIndex, 10); }},
      {"ULongToFENKString", [] { fenk::ULongToFENKString(1, kEnglish, 10); }},
      {"FENKStringToLong", [] { fenk::FENKStringToLong(u""); }},
      {"UnifyScriptsForLookup",
       [] {
         CFENKString text;
         fenk::UnifyScriptsForLookup(text);
       }},
  };
  for (const auto& [name, call] : failing) {
    SCOPED_TRACE(name);
    EXPECT_THROW(call(), fenk::CFENKSystemNotInitializedException);
  }
  // What needs no service of the system still works.
  EXPECT_EQ(fenk::PadToWidth(L("ab"), kEnglish, 2, 0x0850), L("ab"));
  // Passing the character data in avoids the lookup in the system, which is why the same change of
  // case succeeds here and fails in the table above.
  CFENKString text = L("ab");
  text.MakeUpperWith(english);
  EXPECT_EQ(text, L("AB"));
  text.MakeLowerWith(english);
  EXPECT_EQ(text, L("ab"));
}

}  // namespace fenkstringcharacters_test
