/*
 * Checks what is known about the character codes of one language: their case, properties and
 * types, and the conversions built on them, such as upper case, ligatures, contextual forms,
 * replaced sequences and equivalent spellings. An object is built from a language index and the
 * scripts information and reads the character definition of that language during construction.
 * Tests with data of their own write it for Turkish before loading. Most conversions write to a
 * buffer of the caller with a given capacity, report a count of codes and return whether the
 * result fits. The last tests cover free functions that relate Unicode characters and languages to
 * scripts.
 */
#include "fenkboimp/languages/languagecharacterinfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fenkboimp/languageexceptions.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "sgdas/istreambuffercreator.h"

namespace languagecharacterinfo_test {

using fenkunit::DelimitedList;
using fenkunit::kListDelimiter;
using fenkunit::LatinCodes;
using fenkunit::SCharDefinition;

constexpr uint16_t kEnglish = 0;
constexpr uint16_t kTurkish = 250;
constexpr char16_t kBold = 0xFC41;
constexpr char16_t kItalic = 0xFC42;
constexpr char16_t kDiacriticA = fenkunit::kLatinDiacriticA;
constexpr char16_t kDiacriticB = fenkunit::kLatinDiacriticB;
constexpr char16_t kDiacriticC = fenkunit::kLatinDiacriticC;
// In the lists of sequences and of characters to strip, this code matches whatever code stands at
// its place.
constexpr char16_t kWildcard = 537;

// Also used as L("a")[0] to name the single code of a letter.
std::u16string L(const char* ascii) { return LatinCodes(ascii); }

class LanguageCharacterInfoTest : public testing::Test {
 protected:
  fenk::CLanguageCharacterInfo Load(uint16_t language = kEnglish) {
    return fenk::CLanguageCharacterInfo(language, *standard.System().GetScriptsInfo());
  }
  // Character data of the Turkish language (script 9) for one test.
  fenk::CLanguageCharacterInfo LoadTurkish(const SCharDefinition& definition) {
    // The file must exist before Load. Turkish has none in the standard data, so the definition
    // given here is the one that counts, and the English file stays as it was.
    standard.Unit().WriteLanguageFile(u"TUR", u"CHAR_DEF.INE", fenkunit::CharDefFile(definition));
    return Load(kTurkish);
  }

  using Operation = bool (fenk::ILanguageCharacterInfo::*)(const char16_t*, uint32_t, char16_t*,
                                                           uint32_t, uint32_t&, bool);
  // Calls the operation through a member pointer, so one table of cases can mix operations with
  // the same signature. The result has to fit into 256 codes, otherwise the expectation of success
  // fails.
  static std::u16string Apply(fenk::ILanguageCharacterInfo& info, Operation operation,
                              const std::u16string& text, bool direct = false) {
    char16_t output[256];
    uint32_t produced = 0;
    EXPECT_TRUE((info.*operation)(text.data(), static_cast<uint32_t>(text.size()), output, 256,
                                  produced, direct));
    return std::u16string(output, produced);
  }

  fenksystem::CStandardFENKSystem standard;
};

TEST_F(LanguageCharacterInfoTest, KnowsTheCaseOfEachCode) {
  fenk::CLanguageCharacterInfo info = Load();
  EXPECT_EQ(info.GetLanguageIndex(), kEnglish);
  // The case is 1 for lower, 2 for upper and 0 for a code without case, here the digit 1.
  EXPECT_EQ(info.GetCase(L("a")[0]), 1);
  EXPECT_EQ(info.GetCase(L("Z")[0]), 2);
  EXPECT_EQ(info.GetCase(0x0834), 0);
  EXPECT_EQ(info.ToUpper(L("q")[0]), L("Q")[0]);
  EXPECT_EQ(info.ToLower(L("Q")[0]), L("q")[0]);
  EXPECT_EQ(info.ToUpper(L("Q")[0]), L("Q")[0]);
  EXPECT_EQ(info.ToUpper(fenkunit::kLatinLowerLigature), fenkunit::kLatinUpperLigature);
  // The sharp s is its own upper case code; the first pair wins.
  EXPECT_EQ(info.ToUpper(fenkunit::kLatinSharpS), fenkunit::kLatinSharpS);
  // A code without a case pair is returned unchanged. Another test gives 0xFFFF a pair and gets a
  // different answer.
  EXPECT_EQ(info.ToUpper(0xFFFF), 0xFFFF);
}

TEST_F(LanguageCharacterInfoTest, ClassesCodesAndTheirProperties) {
  fenk::CLanguageCharacterInfo info = Load();
  // The low bits come from the character entries that name a code and the high ones sort it more
  // broadly. The letter a has 0x0001 for lower case, and the lower-case ligature has 0x0005, which
  // is that bit with 0x0004 added. A code that no entry names still gets a value from its script
  // or the fallback 0x80000.
  struct {
    char16_t code;
    uint32_t properties;
  } const cases[] = {
      {L("a")[0], 0x0001 | 0x80000},
      {L("A")[0], 0x0002 | 0x80000},
      {fenkunit::kLatinLowerLigature, 0x0005 | 0x80000},
      {fenkunit::kLatinOpeningQuote, 0x1000 | 0x8000},  // kind 3: no bit of its own
      {fenkunit::kLatinClosingQuote, 0x0800 | 0x4000},
      {0x0856, 0x0040},  // entry 16: dropped by the normalisers
      {512, 0x0040},
      {0xFB68, 0x2000 | 0x100000},
      {0xFB6A, 0x2000 | 0x200000},
      {0xFB61, 0x400000},
      {0xFB58, 0x800000},
      {0x0100, 0x40000},    // script 1
      {0xFA90, 0x2000000},  // script 26, failing the class-131 test
      {0xFA10, 0x1000000},
      {0x0203, 0x1000000},  // script 2
      {0xF953, 0x80000},    // script 30, kept out of kind 125
      {0xF954, 0x40000},
      {0xFFFF, 0x80000},  // named by no entry nor script
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.code});
    EXPECT_EQ(info.GetCharacterProperties(c.code), c.properties);
  }
  // One shared bit is enough: the letter a has 0x80001, so the mask 0x0005 matches by its lowest
  // bit and 0xC0040 matches by 0x80000, although neither mask is covered in full.
  EXPECT_TRUE(info.HasCharacterProperty(L("a")[0], 0x0005));
  EXPECT_FALSE(info.HasCharacterProperty(L("a")[0], 0x0002));
  EXPECT_TRUE(info.HasCharacterProperty(L("a")[0], 0xC0040));
  EXPECT_FALSE(info.HasCharacterProperty(0xFB61, 0x80000));
  // The type must be found although kind 3 sets no property bit of its own, so this question
  // cannot be answered from the properties alone.
  EXPECT_TRUE(info.IsCharacterOfType(fenkunit::kLatinOpeningQuote, 3));
  EXPECT_FALSE(info.IsCharacterOfType(fenkunit::kLatinOpeningQuote, 4));
  EXPECT_TRUE(info.IsClass127Or128Code(0xFB68));
  EXPECT_TRUE(info.IsGroupedCode(fenkunit::kLatinClosingQuote));
  EXPECT_FALSE(info.IsGroupedCode(L("a")[0]));
  EXPECT_FALSE(info.UsesIdeographicScript());
  EXPECT_FALSE(info.HasContextualForms());
  EXPECT_TRUE(info.HasEquivalents());
  // The English data has neither entry. The test of stripping fills entry 55 and expects the
  // opposite answer.
  EXPECT_FALSE(info.HasEntry46());
  EXPECT_FALSE(info.HasEntry55());
}

TEST_F(LanguageCharacterInfoTest, GivesTheCharactersOfEachType) {
  fenk::CLanguageCharacterInfo info = Load();
  // Type 3 comes from the character definition, which names one code for it.
  EXPECT_EQ(info.GetFirstCharacterOfType(3), fenkunit::kLatinOpeningQuote);
  EXPECT_EQ(info.GetCharacterOfTypeCount(3), 1);
  // Defaults: the script's code names where it has them, fixed codes else.
  EXPECT_EQ(info.GetCharacterOfType(5, 0), 2112);
  EXPECT_EQ(info.GetCharacterOfType(13, 0), 2113);
  EXPECT_EQ(info.GetCharacterOfType(8, 0), 2174);
  // Type 21 holds the ten digits, with the digit's value as the position: position 3 is 0x0836 and
  // position 0 is 0x083D.
  EXPECT_EQ(info.GetCharacterOfTypeCount(21), 10);
  EXPECT_EQ(info.GetCharacterOfTypeCount(40), 1);
  EXPECT_EQ(info.GetCharacterOfType(21, 3), 0x0836);
  EXPECT_EQ(info.GetCharacterOfType(21, 0), 0x083D);
  // Positions run from 0 to the count less one, so the count itself is the first position that is
  // refused, both for fixed defaults and for types taken from the data.
  EXPECT_THROW(info.GetCharacterOfType(21, 10), fenk::CLanguageCharacterInfoLogicException);
  EXPECT_THROW(info.GetCharacterOfType(5, 1), fenk::CLanguageCharacterInfoLogicException);
  EXPECT_THROW(info.GetCharacterOfType(3, 1), fenk::CLanguageCharacterInfoLogicException);
  // Type 0 is no type at all, so it fails even at position 0, and the message says so.
  EXPECT_THAT([&] { info.GetCharacterOfType(0, 0); },
              testing::ThrowsMessage<fenk::CLanguageCharacterInfoLogicException>(testing::AllOf(
                  testing::StartsWith("A LanguageCharacterInfo logic exception has occurred."),
                  testing::HasSubstr("invalid type"))));
  for (int digit = 0; digit < 10; ++digit) {
    // The codes run from 1 to 9 and then 0. Digit 1 is 0x0834 and 9 is 0x083C, and 0 follows at
    // 0x083D, so the plain sum would be wrong for 0.
    const char16_t code = digit == 0 ? 0x083D : static_cast<char16_t>(0x0833 + digit);
    EXPECT_EQ(info.GetDigit(digit), code);
    EXPECT_TRUE(info.IsDigit(code));
  }
  EXPECT_FALSE(info.IsDigit(L("a")[0]));
}

TEST_F(LanguageCharacterInfoTest, SplitsLigatures) {
  fenk::CLanguageCharacterInfo info = Load();
  char16_t output[4];
  uint32_t produced = 0;
  EXPECT_TRUE(info.HasLigatureSplit(fenkunit::kLatinUpperLigature));
  EXPECT_TRUE(info.GetLigatureSplit(fenkunit::kLatinUpperLigature, output, 4, produced));
  EXPECT_EQ(std::u16string(output, produced), L("AE"));
  // The split needs two codes, so a capacity of 1 gives false.
  EXPECT_FALSE(info.GetLigatureSplit(fenkunit::kLatinUpperLigature, output, 1, produced));
  EXPECT_FALSE(info.HasLigatureSplit(L("a")[0]));
  // A code that is no ligature counts as its own split: the call succeeds and gives the code back.
  // HasLigatureSplit has to be asked to tell the two situations apart.
  EXPECT_TRUE(info.GetLigatureSplit(L("a")[0], output, 4, produced));
  EXPECT_EQ(std::u16string(output, produced), L("a"));
}

// Style marks and diacritics stand before the letter they belong to, so a conversion has to look
// past them to find the letter. Some pairs span two codes: diacritic B with i becomes diacritic C
// with I, and the same pair is used backwards for lower case.
TEST_F(LanguageCharacterInfoTest, ConvertsCaseKeepingMarksAndUsingMultiCodePairs) {
  fenk::CLanguageCharacterInfo info = Load();
  const auto upper = &fenk::ILanguageCharacterInfo::MakeUpper;
  const auto lower = &fenk::ILanguageCharacterInfo::MakeLower;
  const auto upperCharacter = &fenk::ILanguageCharacterInfo::ToUpperCharacter;
  // MakeUpper turns the sharp s into SS, though ToUpper and ToUpperCharacter keep it as it is. In
  // the other direction S, bold, S becomes one sharp s and the mark between them is lost.
  // ToUpperCharacter moves 0xFB53 ahead of the bold mark unless the direct flag is set, which
  // leaves the order alone. Marks behind the last letter are kept, and empty text is a success
  // with an empty result.
  struct {
    const char* name;
    Operation operation;
    std::u16string text;
    std::u16string expected;
    bool direct;
  } const cases[] = {
      {"plain", upper, L("abc"), L("ABC"), false},
      {"a style mark and a pair", upper, L("x") + kBold + kDiacriticB + L("i"),
       L("X") + kBold + kDiacriticC + L("I"), false},
      {"the pair the other way", lower, std::u16string{kDiacriticC} + L("I"), kDiacriticB + L("i"),
       false},
      {"the special sequence", upper, L("a") + fenkunit::kLatinSharpS + L("b"), L("ASSB"), false},
      {"a mark inside the special sequence", lower, L("S") + kBold + L("S"),
       std::u16string{fenkunit::kLatinSharpS}, false},
      {"a mark before each code",
       upperCharacter,
       {kBold, kDiacriticA, kBold, L("a")[0]},
       {kBold, kDiacriticA, kBold, L("A")[0]},
       false},
      {"markers go first",
       upperCharacter,
       {kBold, 0xFB53, L("a")[0]},
       {0xFB53, kBold, L("A")[0]},
       false},
      {"direct", upperCharacter, {kBold, 0xFB53, L("a")[0]}, {kBold, 0xFB53, L("A")[0]}, true},
      {"two marks of one code",
       upperCharacter,
       {0xFBD2, kBold, L("a")[0]},
       {0xFBD2, kBold, L("A")[0]},
       false},
      {"a mark after the last code",
       upperCharacter,
       {kBold, L("a")[0], kItalic},
       {kBold, L("A")[0], kItalic},
       false},
      {"codes that end no character", upper, L("a") + kItalic, L("A") + kItalic, false},
      {"a code that is its own upper case",
       upperCharacter,
       {kBold, fenkunit::kLatinSharpS},
       {kBold, fenkunit::kLatinSharpS},
       false},
      {"nothing", upper, u"", u"", false},
  };
  // Twice: the second time every code has been converted before, and the
  // conversions of single codes that were kept must answer alike.
  for (const int round : {1, 2}) {
    // Both rounds must use the same object, since a new one would have no kept conversions to
    // answer from.
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
      EXPECT_EQ(Apply(info, c.operation, c.text, c.direct), c.expected);
    }
  }
}

// The conversions of single codes are kept as they are first worked out,
// from any thread: threads converting at once over a fresh object agree
// with a lone thread.
TEST_F(LanguageCharacterInfoTest, ThreadsConvertingAtOnceAgreeWithOneThread) {
  std::u16string text;
  // The counter is wider than a code because a 16-bit one would wrap at 0xFFFF and the loop would
  // not end. The step of 37 gives 1771 codes spread over the whole range.
  for (uint32_t code = 0x20; code <= 0xFFFF; code += 37)
    text.push_back(static_cast<char16_t>(code));
  // Adds letters, the sharp s and a pair of two codes, so that the sequences which cannot be
  // converted code by code are part of the text.
  text += L("Ab") + fenkunit::kLatinSharpS + kBold + kDiacriticB + L("i");
  // Leaves room for four codes of output per code of input. The result is returned instead of
  // checked here, so the threads can compare it themselves.
  auto convert = [&text](fenk::ILanguageCharacterInfo& info, Operation operation) {
    std::u16string output(4 * text.size(), u'\0');
    uint32_t produced = 0;
    (info.*operation)(text.data(), static_cast<uint32_t>(text.size()), output.data(),
                      static_cast<uint32_t>(output.size()), produced, false);
    output.resize(produced);
    return output;
  };
  const Operation operations[] = {&fenk::ILanguageCharacterInfo::MakeUpper,
                                  &fenk::ILanguageCharacterInfo::MakeLower};
  // The expected results come from an object of their own. Using the shared one would fill in its
  // kept conversions before the threads start, and they would have nothing left to work out at the
  // same time.
  fenk::CLanguageCharacterInfo alone = Load();
  const std::u16string expected[] = {convert(alone, operations[0]), convert(alone, operations[1])};
  // If both operations gave the same text, a thread that got the other operation's result would go
  // unnoticed.
  EXPECT_NE(expected[0], expected[1]);

  fenk::CLanguageCharacterInfo shared = Load();
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // Even threads make upper case and odd ones lower case, four of each, so both kinds of
    // conversion are first worked out side by side. The number t is captured by value because it
    // changes while the threads run; the rest may be captured by reference because the threads are
    // joined before those objects go away.
    threads.emplace_back([&, t] {
      if (convert(shared, operations[t % 2]) != expected[t % 2]) ++mismatches;
    });
  }
  // Joining must come before the count is read, and a std::thread destroyed while still joinable
  // would end the program.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TEST_F(LanguageCharacterInfoTest, MeasuresAndCutsAtTheCapacity) {
  fenk::CLanguageCharacterInfo info = Load();
  const std::u16string text = L("ab") + fenkunit::kLatinSharpS + kBold + L("c");
  // Without a buffer and with capacity 0 the call only measures and returns true. The count is 2
  // for "ab", 2 for the sharp s as SS, 1 for the bold mark and 1 for c, together 6.
  uint32_t produced = 0;
  EXPECT_TRUE(
      info.MakeUpper(text.data(), static_cast<uint32_t>(text.size()), nullptr, 0, produced, false));
  EXPECT_EQ(produced, 6u);
  char16_t output[3];
  // The cut may fall inside a replacement: with room for 3 codes just the first S of the SS is
  // written. The count then tells what was written and not what would be needed.
  EXPECT_FALSE(
      info.MakeUpper(text.data(), static_cast<uint32_t>(text.size()), output, 3, produced, false));
  EXPECT_EQ(std::u16string(output, produced), L("ABS"));
}

TEST_F(LanguageCharacterInfoTest, ACharacterOfManyCodesNeverOverflows) {
  fenk::CLanguageCharacterInfo info = Load();
  // One hundred diacritics, a bold mark and the letter form a single character of 102 codes. A
  // fixed buffer for the codes of one character would have to cope with this length; the marks
  // must come out complete and in order, with the letter alone converted.
  std::u16string text(100, kDiacriticA);
  text += kBold;
  text += L("a");
  std::u16string expected(100, kDiacriticA);
  expected += kBold;
  expected += L("A");
  EXPECT_EQ(Apply(info, &fenk::ILanguageCharacterInfo::ToUpperCharacter, text), expected);
  EXPECT_EQ(Apply(info, &fenk::ILanguageCharacterInfo::MakeUpper, text), expected);
}

TEST_F(LanguageCharacterInfoTest, GivesContextualForms) {
  SCharDefinition definition;
  // Three characters in four forms; the third has a two-code final form.
  definition.entries[26] = {0x0900, 0x0901, 0x0902};
  // The four entries are parallel: the same place in each holds the forms of one character. Entry
  // 26 has the isolated, 27 the initial and 29 the final forms, so 0x0900, 0x0910 and 0x0930
  // belong together.
  definition.entries[27] = {0x0910, 0x0911, 0x0912};
  definition.entries[28] = {0x0920, 0x0921, 0x0922};
  // Four codes make up three characters here, as the diacritic joins the code after it. Counting
  // codes instead of characters would make this entry look longer than the others.
  definition.entries[29] = {0x0930, 0x0931, kDiacriticA, 0x0932};
  fenk::CLanguageCharacterInfo info = LoadTurkish(definition);
  EXPECT_TRUE(info.HasContextualForms());
  EXPECT_TRUE(info.HasContextualForm(0x0921));
  auto form = [&](const std::u16string& text, int asked) {
    char16_t output[8];
    // The start value of 99 shows that the call sets the count itself, even for empty text.
    uint32_t produced = 99;
    EXPECT_TRUE(info.GetContextualForm(text.data(), static_cast<uint32_t>(text.size()), asked,
                                       output, 8, produced));
    return std::u16string(output, produced);
  };
  EXPECT_EQ(form(u"", fenk::kInitialForm), u"");
  // A last letter without contextual forms leaves the text unchanged, and the call still succeeds.
  EXPECT_EQ(form(L("ab"), fenk::kInitialForm), L("ab"));
  EXPECT_EQ(form(L("a") + u'\x0900', fenk::kInitialForm), L("a") + u'\x0910');
  // The given code may already be one of the other forms: 0x0921 from entry 28 leads to 0x0931 in
  // entry 29. The text before it is carried over.
  EXPECT_EQ(form(L("a") + u'\x0921', fenk::kFinalForm), L("a") + u'\x0931');
  EXPECT_EQ(form(u"\x0902", fenk::kFinalForm), (std::u16string{kDiacriticA, 0x0932}));
  // The two codes of the final form are recognised together and shrink to one code, so the result
  // can be shorter than the input.
  EXPECT_EQ(form(std::u16string{kDiacriticA, 0x0932}, fenk::kIsolatedForm), u"\x0902");
}

TEST_F(LanguageCharacterInfoTest, SubstitutesSequences) {
  SCharDefinition definition = fenkunit::LatinCharDefinition();
  // Entry 51 lists the sequences to find and entry 52 their replacements at the same place: ph
  // becomes f, and k becomes ks. The third replacement is empty and must keep its place in the
  // list, or ks would be paired with the wrong sequence.
  definition.entries[51] = DelimitedList(
      kListDelimiter, {L("ph"), L("oe"), std::u16string{kDiacriticA, kWildcard}, L("k")});
  definition.entries[52] =
      DelimitedList(kListDelimiter, {L("f"), L("e") + kWildcard, u"", L("ks")});
  fenk::CLanguageCharacterInfo info = LoadTurkish(definition);
  // The reported count can exceed the capacity when the result does not fit, so the text is cut to
  // the smaller of the two before it is returned.
  auto substitute = [&](const std::u16string& text, uint32_t capacity, bool& fits) {
    std::u16string output(capacity, u'\0');
    uint32_t produced = 0;
    fits = info.SubstituteSequences(text.data(), static_cast<uint32_t>(text.size()), output.data(),
                                    capacity, produced);
    return std::pair(output.substr(0, std::min(produced, capacity)), produced);
  };
  bool fits = false;
  // For "oe" the replacement is e followed by the wildcard, which takes over the o and gives "eo".
  // For "kx" the k grows to ks. The text "ks" stays as it is, since replacing its k would give
  // "kss".
  struct {
    std::u16string text;
    std::u16string expected;
  } const cases[] = {
      {L("phone"), L("fone")},
      // The replacement's wildcard becomes the matched text's first end.
      {L("oe"), L("eo")},
      // An empty replacement of a wildcard item keeps the ends.
      {std::u16string{kDiacriticA} + L("x"), L("x")},
      {L("kx"), L("ksx")},
      // A replacement found in the text is not substituted again.
      {L("ks"), L("ks")},
      {L("xyz"), L("xyz")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(substitute(c.text, 16, fits).first, c.expected);
    EXPECT_TRUE(fits);
  }
  // "phph" needs two codes as "ff". With room for one the first is written and the count still
  // says 2, so a caller can learn the size needed; MakeUpper reports the codes written in that
  // situation.
  const auto [cut, needed] = substitute(L("phph"), 1, fits);
  EXPECT_FALSE(fits);
  EXPECT_EQ(cut, L("f"));
  EXPECT_EQ(needed, 2u);
}

// Collects the variations that an enumeration reports, with an optional limit to test stopping
// early.
class CCollector : public fenk::ILanguageCharacterInfo::IEquivalentVariationCallback {
 public:
  explicit CCollector(std::size_t limit = SIZE_MAX) : m_limit(limit) {}
  // Copies the codes, so the collected texts outlast the call. Returning false asks the
  // enumeration to stop: with a limit of 1 that happens after the first variation, and with the
  // default limit it does not happen in practice.
  bool OnVariation(const char16_t* codes, uint32_t count) override {
    variations.emplace_back(codes, count);
    return variations.size() < m_limit;
  }
  std::vector<std::u16string> variations;

 private:
  std::size_t m_limit;
};

TEST_F(LanguageCharacterInfoTest, EnumeratesEquivalentSpellings) {
  fenk::CLanguageCharacterInfo info = Load();
  const char16_t ligature = fenkunit::kLatinLowerLigature;
  // The text has two places where "ae" may become the ligature. That makes 2 x 2 = 4 spellings,
  // and the input itself is not reported, which leaves 3. The last place changes first, as in a
  // binary counter.
  const std::u16string text = L("aexae");
  CCollector all;
  EXPECT_TRUE(info.EnumerateEquivalentVariations(text.data(), 5, all));
  EXPECT_EQ(all.variations, (std::vector<std::u16string>{L("aex") + ligature, ligature + L("xae"),
                                                         ligature + L("x") + ligature}));
  CCollector first(1);
  // Stopping early still counts as success. The result is false when the text has no place to
  // vary, and then the callback is not called.
  EXPECT_TRUE(info.EnumerateEquivalentVariations(text.data(), 5, first));
  EXPECT_EQ(first.variations.size(), 1u);
  CCollector none;
  EXPECT_FALSE(info.EnumerateEquivalentVariations(L("xyz").data(), 3, none));
  EXPECT_TRUE(none.variations.empty());
}

TEST_F(LanguageCharacterInfoTest, CapsTheNumberOfEquivalentVariations) {
  fenk::CLanguageCharacterInfo info = Load();
  std::u16string text;
  // Thirty places without a limit would give 2^30 - 1 = 1073741823 spellings.
  for (int i = 0; i < 30; ++i) text += L("ae");
  CCollector all;
  EXPECT_TRUE(
      info.EnumerateEquivalentVariations(text.data(), static_cast<uint32_t>(text.size()), all));
  // Each place up to the limit doubles the spellings, and the unchanged input is left out. The
  // last one has the ligature at every place within the limit. A ligature is one code and "ae" is
  // two, hence the different offsets in the comparison below.
  EXPECT_EQ(all.variations.size(), (std::size_t{1} << fenk::kMaxEquivalentMatches) - 1);
  // The matches past the cap keep their spelling.
  EXPECT_EQ(all.variations.back().substr(fenk::kMaxEquivalentMatches),
            text.substr(2 * fenk::kMaxEquivalentMatches));
}

TEST_F(LanguageCharacterInfoTest, StripsListedCharacters) {
  SCharDefinition definition = fenkunit::LatinCharDefinition();
  // Entry 55 is read in pairs of a code to strip and the code that must follow it. Diacritic A
  // goes before the letter a, and diacritic B goes before whatever follows, because of the
  // wildcard.
  definition.entries[55] = std::u16string{kDiacriticA, L("a")[0], kDiacriticB, kWildcard};
  fenk::CLanguageCharacterInfo info = LoadTurkish(definition);
  EXPECT_TRUE(info.HasEntry55());
  auto strip = [&](const std::u16string& text, uint32_t capacity, bool& result) {
    std::u16string output(capacity, u'\0');
    // The start value of 99 makes sure that the call sets the count when it finds nothing to
    // strip.
    uint32_t produced = 99;
    result = info.StripListedCharacters(text.data(), static_cast<uint32_t>(text.size()),
                                        output.data(), capacity, produced);
    return output.substr(0, produced);
  };
  bool result = false;
  // Diacritic A stands before a and diacritic B before c, so both rules apply and the letters
  // remain.
  EXPECT_EQ(strip(std::u16string{kDiacriticA} + L("ab") + kDiacriticB + L("c"), 8, result),
            L("abc"));
  EXPECT_TRUE(result);
  // Nothing listed: nothing to change.
  EXPECT_EQ(strip(L("abc"), 8, result), u"");
  EXPECT_TRUE(result);
  // After stripping, "abc" needs three codes. With room for two the start is kept and the result
  // is false, unlike the empty result with true that stands for no change.
  EXPECT_EQ(strip(std::u16string{kDiacriticA} + L("abc"), 2, result), L("ab"));
  EXPECT_FALSE(result);
}

TEST_F(LanguageCharacterInfoTest, RefusesBadCharacterData) {
  // Starts from a complete definition and spoils one entry, so the load gets past the other checks
  // and fails for that reason.
  auto latin = [](auto change) {
    SCharDefinition definition = fenkunit::LatinCharDefinition();
    change(definition);
    return definition;
  };
  // A definition with a count of two entries fails before the content of an entry matters.
  SCharDefinition tooShort;
  tooShort.count = 2;
  SCharDefinition manyClasses;
  // 300 codes, each with a flag combination of its own: the entries that
  // give flags take the codes by the bits of their number.
  const std::size_t flagEntries[] = {1, 2, 3, 5, 25, 23, 16, 47, 15};
  // The nine entries stand for the nine bits of i, which are enough because 300 is below 512. For
  // i = 5 the bits 0 and 2 are set, so code 0x7005 goes into entries 1 and 3. No two codes share a
  // combination, which gives more than 256 classes.
  for (char16_t i = 0; i < 300; ++i) {
    for (std::size_t bit = 0; bit < std::size(flagEntries); ++bit) {
      if ((i >> bit) & 1)
        manyClasses.entries[flagEntries[bit]] += static_cast<char16_t>(0x7000 + i);
    }
  }
  // Many entries belong together in pairs, and changing one side alone leaves them with different
  // lengths. The message may name another entry than the one changed: an extra letter in
  // entries[31] is reported under 30, and clearing entries[54] under 53.
  struct {
    const char* name;
    SCharDefinition definition;
    const char* message;
  } const cases[] = {
      {"two entries", tooShort, "Necessary string entries are missing."},
      {"lower ligatures", latin([](SCharDefinition& d) { d.entries[4] += kListDelimiter; }),
       "STRING_LOWER_LIGATURE (3)"},
      {"upper ligatures", latin([](SCharDefinition& d) { d.entries[5] += u'\x0894'; }),
       "STRING_UPPER_LIGATURE entry (5)"},
      {"diacritic ligatures", latin([](SCharDefinition& d) { d.entries[48] = L("-a-b"); }),
       "STRING_DIAC_LIGATURE (47)"},
      {"case pairs", latin([](SCharDefinition& d) { d.entries[31] += L("J"); }),
       "STRING_LOWER_CASE_CHARS (30)"},
      {"forms", latin([](SCharDefinition& d) { d.entries[27] = L("b"); }),
       "STRING_FORM_ISOLATED (26)"},
      {"equivalents", latin([](SCharDefinition& d) { d.entries[54].clear(); }),
       "STRING_EQUIVALENT_ORIGINAL (53)"},
      {"classes", manyClasses, "more than 256 character classes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both parts must be in the message: the general sentence about the file and the detail that
    // tells the cases apart.
    EXPECT_THAT([&] { LoadTurkish(c.definition); },
                testing::ThrowsMessage<fenk::CInvalidLanguageCharDataException>(testing::AllOf(
                    testing::HasSubstr("An error has been encoundered in the CHAR_DEFINE file."),
                    testing::HasSubstr(c.message))));
  }
}

TEST_F(LanguageCharacterInfoTest, DropsCode532AndSurvivesOddTables) {
  SCharDefinition definition;
  // 532 is removed before the entries pair up; codes at both ends of the
  // code space fall in the first and the last page of the case tables.
  definition.entries[1] = {L("a")[0], 532, L("b")[0], 0xFFFF};
  // Entry 1 pairs with this one place by place once 532 is gone: a with A, b with B and 0xFFFF
  // with 0x0000. If 532 stayed, it would pair with B and b would get 0x0000.
  definition.entries[2] = {L("A")[0], L("B")[0], 0x0000};
  fenk::CLanguageCharacterInfo info = LoadTurkish(definition);
  EXPECT_EQ(info.ToUpper(L("b")[0]), L("B")[0]);
  EXPECT_EQ(info.ToUpper(0xFFFF), 0x0000);
  EXPECT_EQ(info.ToLower(0x0000), 0xFFFF);
}

TEST_F(LanguageCharacterInfoTest, AMissingFileFailsInTheDataAccess) {
  // Turkish is a known language without character data here, so the file access fails, while index
  // 2 is refused before there is a file to look for.
  EXPECT_THROW(Load(kTurkish), sgdas::CStreamBufferCreatorBufferNotAvailableException);
  EXPECT_THROW(Load(2), fenk::CInvalidLanguageIndexException);
}

TEST(UnicodeScripts, GivesTheScriptOfAUnicodeCharacter) {
  struct {
    char16_t code;
    int script;
  } const cases[] = {
      {u'A', 9},       {u'\u00E9', 9},  {u'\u1E00', 9},  {u'\u2014', 9},  {u'\u03B1', 8},
      {u'\u1F00', 8},  {u'\u0416', 10}, {u'\u05D0', 7},  {u'\u10D0', 38}, {u'\u2200', 1},
      {u'\u2700', 42}, {u'\u4E00', 25}, {u'\u3042', 23}, {u'\uFF21', 23}, {u'\uAC00', 24},
      {u'\u0E01', -1}, {u'\u0627', -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.code});
    // The value -1 stands for no script and must still be there when the function returns false,
    // as for the last two codes of the table.
    int script = -1;
    EXPECT_EQ(fenk::GetScriptOfUnicodeCharacter(nullptr, c.code, script), c.script != -1);
    EXPECT_EQ(script, c.script);
  }
  // An ideograph belongs to several scripts: U+4E00 counts for 24, 25 and 29, although the lookup
  // above gives just 25. Comparing that single answer with a script number would therefore not
  // replace this function.
  EXPECT_TRUE(fenk::IsUnicodeCharacterOfScript(nullptr, 25, u'\u4E00'));
  EXPECT_TRUE(fenk::IsUnicodeCharacterOfScript(nullptr, 29, u'\u4E00'));
  EXPECT_TRUE(fenk::IsUnicodeCharacterOfScript(nullptr, 24, u'\u4E00'));
  EXPECT_FALSE(fenk::IsUnicodeCharacterOfScript(nullptr, 29, u'\u3042'));
  EXPECT_FALSE(fenk::IsUnicodeCharacterOfScript(nullptr, 9, u'\u3042'));
}

TEST_F(LanguageCharacterInfoTest, KnowsTheDefaultLanguageOfAScript) {
  standard.Unit().WriteLanguageFile(u"DEU", u"ALPHABET", "data");
  EXPECT_EQ(fenk::GetDefaultLanguageOfScript(nullptr, 9), 1);
  // A script without a default language gives 0xFFFF and no exception, so the result has to be
  // compared before it is used as an index.
  EXPECT_EQ(fenk::GetDefaultLanguageOfScript(nullptr, 10), 0xFFFF);
}

}  // namespace languagecharacterinfo_test
