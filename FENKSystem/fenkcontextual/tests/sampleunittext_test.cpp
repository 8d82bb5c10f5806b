// The text road through the sample unit as the program opens it: every
// character of the unit's languages both ways, decomposed input, attribute
// codes and the code-page half. Unicode's own normalisation (ICU) is the
// model for what composes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "fenkbase/conversion/codepagetextconversion.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/documenttexttokenizer.h"
#include "fenkbase/regex/findchartraits.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkboimp/bible/elqbiblecitationparser.h"
#include "fenkboimp/text/stringcompare.h"
#include "fenkdocument/documentwriter.h"
#include "fenksystem/sessionunit.h"
#include "fenksystem/takesnothing.h"
#include "fenkunit/fenkunit.h"
#include "platform/system/codepage.h"
#include "sampleunit/sampleunit.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/streams/memstream.h"
#include "testenvironment/messageof.h"

namespace {

using fenksystem::CTakesNothing;
using fenksystem::kTestSessionName;

constexpr uint16_t kSpanishLanguage = 1;

std::u16string Normalized(const std::u16string& text, bool decomposed) {
  UErrorCode error = U_ZERO_ERROR;
  const UNormalizer2* normalizer =
      decomposed ? unorm2_getNFDInstance(&error) : unorm2_getNFCInstance(&error);
  char16_t buffer[256];
  const int32_t length = unorm2_normalize(normalizer, text.data(),
                                          static_cast<int32_t>(text.size()), buffer, 256, &error);
  EXPECT_TRUE(U_SUCCESS(error));
  return std::u16string(buffer, static_cast<std::size_t>(length));
}

// Characters the unit's languages do not write: archaic and Coptic letters,
// Greek symbols of mathematics, the Hebrew yod triangle.
bool IsLeftOut(char16_t unit) {
  return (unit >= 0x0370 && unit <= 0x0373) || unit == 0x0376 || unit == 0x0377 ||
         (unit >= 0x037B && unit <= 0x037D) || unit == 0x037F ||
         (unit >= 0x03E2 && unit <= 0x03EF) || (unit >= 0x03F7 && unit <= 0x03FF) || unit == 0x05EF;
}

// Every character of the blocks the unit's languages are written in (the
// Hebrew points and signs from U+05B0), and the letters and signs of the
// code pages 1252, 1253 and 1255 beyond them; only characters that are
// their own composed form.
constexpr std::pair<char16_t, char16_t> kSampleBlocks[] = {
    {0x09, 0x0A},     {0x20, 0x7E},     {0xA0, 0xFF},     {0x0100, 0x017F},
    {0x2010, 0x2027}, {0x0370, 0x03FF}, {0x1F00, 0x1FFF}, {0x05B0, 0x05FF}};

std::vector<char16_t> SampleCharacters() {
  std::vector<char16_t> characters;
  for (const auto& [first, last] : kSampleBlocks) {
    for (char32_t unit = first; unit <= last; ++unit) {
      const auto character = static_cast<char16_t>(unit);
      if (u_charType(unit) == U_UNASSIGNED || IsLeftOut(character)) continue;
      if (Normalized(std::u16string(1, character), false) != std::u16string(1, character)) continue;
      characters.push_back(character);
    }
  }
  for (const char16_t extra :
       {0x0192, 0x02C6, 0x02DC, 0x2030, 0x2039, 0x203A, 0x20AA, 0x20AC, 0x2122}) {
    characters.push_back(extra);
  }
  return characters;
}

uint16_t LanguageOf(char16_t character) {
  if ((character >= 0x0370 && character <= 0x03FF) ||
      (character >= 0x1F00 && character <= 0x1FFF)) {
    return 72;
  }
  if (character >= 0x0590 && character <= 0x05FF) return 82;
  return 1;
}

// The sample unit, installed as the session "TEST" in a sandbox and open.
class SampleUnitTextTest : public testing::Test {
 protected:
  SampleUnitTextTest() {
    const std::filesystem::path folder = unit.GetRoot() / "unit";
    fenkunit::WriteSampleUnit(folder);
    unit.WriteSession(1, fenkunit::SampleSession(kTestSessionName, folder));
    unit.SetAutoLoad(1, kTestSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(kTestSessionName);
  }
  ~SampleUnitTextTest() override {
    sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(kTestSessionName);
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }

  fenkunit::CFENKUnit unit;
  fenk::CFENKSystemSession holder;
};

TEST_F(SampleUnitTextTest, EveryCharacterRoundTripsComposedAndDecomposed) {
  for (const char16_t character : SampleCharacters()) {
    const std::u16string text(1, character);
    const uint16_t language = LanguageOf(character);
    for (const int32_t mode : {0, 1}) {
      SCOPED_TRACE(testing::Message()
                   << std::hex << "U+" << static_cast<int>(character) << " mode " << mode);
      const fenk::CFENKString codes = fenk::UnicodeToFENK(text, language, mode);
      ASSERT_FALSE(codes.empty());
      std::u16string back = fenk::FENKToUnicode(codes, language, mode);
      // Mode 1 sets right-to-left marks around right-to-left punctuation.
      if (mode == 1) std::erase(back, u'\u200F');
      EXPECT_EQ(back, text);
      // Decomposed, the character takes the same codes.
      EXPECT_EQ(fenk::UnicodeToFENK(Normalized(text, true), language, mode), codes);
    }
  }
}

TEST_F(SampleUnitTextTest, SentencesRoundTrip) {
  const struct {
    uint16_t language;
    std::u16string text;
  } kSentences[] = {
      {1, u"Grüße aus Köln! „Äpfel“ – Öl, Übermaß … A\u00A0B\tC"},
      {0, u"“Quotes” ‘and’ dashes — 3½ × 2 = 7 (€10; 20 %) {x} [y] <z> a@b.c #1 ~_^`|\\"},
      {72, u"Ώρα ο λόγος· ΆΈΉΊΌΎΏ ϊϋΐΰ"},
      {72, u"Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν"},
      {82, u"בְּרֵאשִׁית בָּרָא אֱלֹהִים אֵת הַשָּׁמַיִם וְאֵת הָאָרֶץ׃"},
      {82, u"שלום עולם"},
      {1, u"¿Dónde está el niño? ¡Aquí! pingüino, acción, ÍÚÉÓÁÑÜ"},
  };
  for (const auto& sentence : kSentences) {
    SCOPED_TRACE(std::string(sentence.text.begin(), sentence.text.begin() + 3));
    const fenk::CFENKString codes = fenk::UnicodeToFENK(sentence.text, sentence.language, 0);
    EXPECT_EQ(fenk::FENKToUnicode(codes, sentence.language, 0), sentence.text);
  }
}

// A character whose canonical form is another one (the Greek question
// mark, the ano teleia, the letters with oxia) is not dropped: it converts
// as that form, and comes back as it.
TEST_F(SampleUnitTextTest, CharactersWithAnotherCanonicalFormConvertAsIt) {
  int converted = 0;
  for (const auto& [first, last] : kSampleBlocks) {
    for (char32_t unit = first; unit <= last; ++unit) {
      const std::u16string text(1, static_cast<char16_t>(unit));
      const std::u16string composed = Normalized(text, false);
      if (u_charType(unit) == U_UNASSIGNED || composed == text) continue;
      const uint16_t language = LanguageOf(text[0]);
      const fenk::CFENKString codes = fenk::UnicodeToFENK(composed, language, 0);
      // Only a form the unit holds.
      if (codes.empty() || codes == fenk::UnicodeToFENK(u"\uFFFD", language, 0)) continue;
      SCOPED_TRACE(testing::Message() << std::hex << "U+" << static_cast<int>(unit));
      EXPECT_EQ(fenk::UnicodeToFENK(text, language, 0), codes);
      EXPECT_EQ(fenk::FENKToUnicode(codes, language, 0), composed);
      ++converted;
    }
  }
  EXPECT_GE(converted, 20);
  EXPECT_EQ(fenk::FENKToUnicode(
                fenk::UnicodeToFENK(u"\u03C4\u1F77; \u03BD\u03B1\u03AF\u037E", 72, 0), 72, 0),
            u"\u03C4\u03AF; \u03BD\u03B1\u03AF;");
}

TEST_F(SampleUnitTextTest, AParagraphSeparatorEndsALine) {
  for (const uint16_t language : {1, 82}) {
    EXPECT_EQ(fenk::FENKToUnicode(fenk::UnicodeToFENK(u"\u05D0\u2029\u05D1 a\u2029b", language, 0),
                                  language, 0),
              u"\u05D0\n\u05D1 a\nb")
        << language;
  }
}

TEST_F(SampleUnitTextTest, DecomposedInputKeepsEveryLetter) {
  const struct {
    uint16_t language;
    std::u16string input;
    std::u16string expected;
  } kCases[] = {
      {72, u"\u03B1\u0301", u"\u03AC"},
      {1, u"e\u0301", u"\u00E9"},
      {0, u"e\u0301\u0308x", u"\u00E9\u0308x"},
      // A mark the tables lack is replaced, and its letter kept.
      {1, u"x\u0323y", u"x\uFFFDy"},
      {1, u"Vi\u1EC7t", u"Vi\u00EA\uFFFDt"},
      {82, u"\u05D1\u05BC\u05B0", u"\u05D1\u05B0\u05BC"},  // in canonical order
      {72, u"\u03C9\u0314\u0342\u0345", u"\u1FA7"},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(std::string(row.input.begin(), row.input.end()));
    EXPECT_EQ(fenk::FENKToUnicode(fenk::UnicodeToFENK(row.input, row.language, 0), row.language, 0),
              row.expected);
  }
}

// Text of the other direction is kept turned round: each letter keeps its
// own marks there and back, whatever the language says of the paragraph.
TEST_F(SampleUnitTextTest, MarksOfTheOtherDirectionStayOnTheirLetters) {
  const std::u16string pointed = Normalized(
      u"\u05D5\u05B0\u05D0\u05B5\u05EA \u05D4\u05B8\u05D0\u05B8\u05E8\u05B6\u05E5", false);
  const struct {
    uint16_t language;
    std::u16string text;
  } kCases[] = {
      {0, pointed},
      {1, pointed},
      {0, u"The earth, " + pointed + u", was"},
      {82, pointed},
      {82, pointed + u" Cafe\u0301 " + pointed},
      {82, u"\u05E9\u05DC\u05D5\u05DD Vie\u0302t \u00E9"},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(testing::Message()
                 << row.language << " " << std::string(row.text.begin(), row.text.end()));
    EXPECT_EQ(fenk::FENKToUnicode(fenk::UnicodeToFENK(row.text, row.language, 0), row.language, 0),
              Normalized(row.text, false));
  }
}

// A character that nothing converts (a symbol, a letter of a script the
// unit lacks, a character beyond the basic plane) becomes the replacement
// character in its place, whole text at once or step by step with a
// transform that takes nothing; a format character has no form to show
// and is left out.
TEST_F(SampleUnitTextTest, ACharacterWithoutConversionBecomesTheReplacement) {
  struct CTakesNothing final : fenk::IUnicodeToFENKDataTransform {
    const char16_t* Transform(DataSource&, uint32_t, uint32_t, uint32_t&, uint32_t&) override {
      return nullptr;
    }
  } takesNothing;
  const struct {
    std::u16string input;
    std::u16string expected;
  } kCases[] = {
      {u"a\u2603b", u"a\uFFFDb"},
      {u"\u4E2D", u"\uFFFD"},
      {u"a\u0263\u0263b", u"a\uFFFD\uFFFDb"},
      {u"a\U0001F600b", u"a\uFFFDb"},
      {u"a\u200Db\uFEFF", u"ab"},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(std::string(row.input.begin(), row.input.end()));
    EXPECT_EQ(fenk::FENKToUnicode(fenk::UnicodeToFENK(row.input, 1, 0), 1, 0), row.expected);
    EXPECT_EQ(
        fenk::FENKToUnicode(fenk::UnicodeToFENK(row.input, 1, 0, nullptr, &takesNothing), 1, 0),
        row.expected);
  }
}

// FENK text may carry a mark the tables cannot write (a Greek accent code
// without a character): the letter comes back with the marks they hold, the
// mark as the replacement character after it.
TEST_F(SampleUnitTextTest, AnUnwritableMarkInFENKTextBecomesTheReplacementAfterItsLetter) {
  const struct {
    std::u16string codes;
    std::u16string expected;
  } kCases[] = {
      {u"\u0795\u0718", u"\u03B1\uFFFD"},
      {u"\u0789\u0795\u0718", u"\u03AC\uFFFD"},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.codes.size());
    EXPECT_EQ(fenk::FENKToUnicode(row.codes, 72, 0), row.expected);
  }
}

// The letters of Latin Extended-B and Additional have no entries of their
// own: they convert through their decomposition, and come back whole where
// the unit writes their letter and every mark; where it does not, the
// replacement character shows what is missing.
TEST_F(SampleUnitTextTest, ExtendedLatinLettersConvertThroughTheirDecomposition) {
  const std::u16string replacement = fenk::UnicodeToFENK(u"\uFFFD", kSpanishLanguage, 0);
  ASSERT_FALSE(replacement.empty());
  auto writable = [&](char16_t part) {
    const fenk::CFENKString codes =
        fenk::UnicodeToFENK(std::u16string(1, part), kSpanishLanguage, 0);
    return !codes.empty() && codes != replacement;
  };
  int whole = 0;
  int replaced = 0;
  for (const auto& [first, last] :
       {std::pair<char16_t, char16_t>{0x0180, 0x024F}, {0x1E00, 0x1EFF}}) {
    for (char32_t unit = first; unit <= last; ++unit) {
      const std::u16string text(1, static_cast<char16_t>(unit));
      const std::u16string decomposed = Normalized(text, true);
      if (u_charType(unit) == U_UNASSIGNED || decomposed == text ||
          Normalized(text, false) != text) {
        continue;
      }
      SCOPED_TRACE(testing::Message() << std::hex << "U+" << static_cast<int>(unit));
      const fenk::CFENKString codes = fenk::UnicodeToFENK(text, kSpanishLanguage, 0);
      ASSERT_FALSE(codes.empty());
      EXPECT_EQ(fenk::UnicodeToFENK(decomposed, kSpanishLanguage, 0), codes);
      const std::u16string back = fenk::FENKToUnicode(codes, kSpanishLanguage, 0);
      if (std::all_of(decomposed.begin(), decomposed.end(), writable)) {
        EXPECT_EQ(back, text);
        ++whole;
      } else {
        EXPECT_NE(back.find(u'\uFFFD'), std::u16string::npos) << "lost silently";
        ++replaced;
      }
    }
  }
  EXPECT_GE(whole, 160);
  EXPECT_GT(replaced, 0);
  EXPECT_EQ(fenk::FENKToUnicode(fenk::UnicodeToFENK(u"n\u01D0 h\u01CEo \u1E81 \u1E83 \u1E85 \u1EF3",
                                                    kSpanishLanguage, 0),
                                kSpanishLanguage, 0),
            u"n\u01D0 h\u01CEo \u1E81 \u1E83 \u1E85 \u1EF3");
}

// Attributes are codes beside a character's own: setting any of them, or
// all, leaves the text's characters as they were, marks of one class (the
// iota with dialytika and tonos) in their order.
TEST_F(SampleUnitTextTest, TextAttributesNeverChangeTheCharacters) {
  std::vector<fenk::TextAttributeStates> settings(9);
  for (std::size_t k = 0; k < settings.size(); ++k) {
    fenk::TextAttributeStates& s = settings[k];
    s.length = 1000;
    uint32_t* states[] = {&s.attributeFB53,   &s.bold,          &s.italic,    &s.underline,
                          &s.doubleUnderline, &s.strikeThrough, &s.subscript, &s.superscript};
    // One attribute each, then all of them (superscript rules out subscript).
    if (k < 8) {
      *states[k] = 1;
    } else {
      for (uint32_t* state : states) *state = 1;
      s.subscript = 0;
    }
  }
  std::vector<std::pair<uint16_t, std::u16string>> texts;
  for (const char16_t character : SampleCharacters()) {
    texts.emplace_back(LanguageOf(character), std::u16string(1, character));
  }
  texts.emplace_back(
      82, Normalized(u"\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA "
                     u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD "
                     u"\u05D5\u05BC\u05D1\u05B7\u05BC\u05D9\u05B4\u05EA",
                     false));
  texts.emplace_back(
      72,
      Normalized(u"\u1F08\u03BD \u1F00\u03C1\u03C7\u1FC7 \u1F26 \u1F0B\u03B9 \u0390\u1FE3\u1FA7",
                 false));
  for (const auto& [language, text] : texts) {
    const fenk::CFENKString codes = fenk::UnicodeToFENK(text, language, 0);
    for (std::size_t k = 0; k < settings.size(); ++k) {
      SCOPED_TRACE(testing::Message()
                   << "attributes " << k << " " << std::string(text.begin(), text.end()));
      fenk::CFENKString marked = codes;
      marked.SetTextAttributes(settings[k]);
      EXPECT_EQ(fenk::FENKToUnicode(marked, language, 0), text);
    }
  }
}

TEST_F(SampleUnitTextTest, ScriptDigitsAreDigitsOnly) {
  EXPECT_EQ(fenk::FENKToUnicode(fenk::LongToFENKString(12, 82, 10), 82, 0), u"12");
  EXPECT_EQ(fenk::FENKToUnicode(fenk::LongToFENKString(3450, 72, 10), 72, 0), u"3450");
  // No letter lies on a digit code of its script.
  for (char16_t letter = 0x05D0; letter <= 0x05EA; ++letter) {
    const fenk::CFENKString codes = fenk::UnicodeToFENK(std::u16string(1, letter), 82, 0);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_FALSE(codes[0] >= 0x0634 && codes[0] <= 0x063D) << static_cast<int>(letter);
  }
}

TEST_F(SampleUnitTextTest, AttributeCodesNeverMakeALetterVanish) {
  std::vector<char16_t> attributes = {0xFB53, 0xFB55, 0xFB56};
  for (char16_t code = 0xFC40; code <= 0xFC4F; ++code) attributes.push_back(code);
  for (char16_t code = 0xFBD2; code <= 0xFBDA; ++code) attributes.push_back(code);
  for (const char16_t character : SampleCharacters()) {
    const std::u16string text(1, character);
    const uint16_t language = LanguageOf(character);
    const fenk::CFENKString codes = fenk::UnicodeToFENK(text, language, 0);
    for (const char16_t attribute : attributes) {
      SCOPED_TRACE(testing::Message() << std::hex << "U+" << static_cast<int>(character) << " with "
                                      << static_cast<int>(attribute));
      // Before the character, and before each of its codes as the text
      // attributes are written.
      fenk::CFENKString before = attribute + codes;
      fenk::CFENKString each;
      for (const char16_t code : codes) each += {attribute, code};
      EXPECT_EQ(fenk::FENKToUnicode(before, language, 0), text);
      EXPECT_EQ(fenk::FENKToUnicode(each, language, 0), text);
    }
  }
}

TEST_F(SampleUnitTextTest, PlainStretchesConvertAsStepByStep) {
  // Letters of the three scripts, decomposed marks and Hebrew points,
  // digits and punctuation of either direction, Greek capitals that the
  // contextual table makes, paragraph ends and a private-use unit.
  std::vector<char16_t> pool = SampleCharacters();
  for (const char16_t extra : {0x0300, 0x0301, 0x0308, 0x0313, 0x0314, 0x0342, 0x0345, 0x05B0,
                               0x05BC, 0x05C1, 0x0386, 0x038F, 0x2029, 0x000D, 0x200F, 0xF300}) {
    pool.push_back(extra);
  }
  std::vector<char16_t> attributes = {0xFB53, 0xFB55, 0xFC40, 0xFC47, 0xFBD2};
  std::mt19937 random(34);
  CTakesNothing<fenk::IUnicodeToFENKDataTransform> toFENK;
  CTakesNothing<fenk::IFENKToUnicodeDataTransform> toUnicode;
  // The last rounds are long and mostly plain letters, so that plain
  // stretches fill what a run gathers before it writes.
  for (int round = 0; round < 306; ++round) {
    std::u16string text;
    const bool longRound = round >= 300;
    const std::size_t size = longRound ? 1000 + random() % 40 : 1 + random() % 40;
    for (std::size_t i = 0; i < size; ++i) {
      text.push_back(longRound && random() % 64 != 0 ? static_cast<char16_t>(u'a' + random() % 26)
                                                     : pool[random() % pool.size()]);
    }
    const uint16_t language = std::array<uint16_t, 5>{0, 1, 72, 82, 0xFFFF}[random() % 5];
    const int32_t mode = static_cast<int32_t>(random() % 2);
    SCOPED_TRACE(testing::Message()
                 << "round " << round << " language " << language << " mode " << mode);
    const fenk::CFENKString codes = fenk::UnicodeToFENK(text, language, mode);
    EXPECT_EQ(codes, fenk::UnicodeToFENK(text, language, mode, &toFENK));
    // The codes again with attribute codes among them, and the accent code
    // that begins the contextual table's keys.
    fenk::CFENKString mixed;
    for (const char16_t code : codes) {
      if (random() % 4 == 0) mixed.push_back(attributes[random() % attributes.size()]);
      if (random() % 16 == 0) mixed.push_back(0x0789);
      mixed.push_back(code);
    }
    for (const fenk::CFENKString& input : {codes, mixed}) {
      EXPECT_EQ(fenk::FENKToUnicode(input, language, mode),
                fenk::FENKToUnicode(input, language, mode, &toUnicode));
    }
  }
}

// A thread remembers the characters of several units it has converted. A
// character met first among other neighbours must come out as a thread
// that never saw it converts it: the same sentences in a fresh thread, and
// again after their characters were converted shuffled.
TEST_F(SampleUnitTextTest, RememberedCharactersConvertAsWhereTheyStand) {
  const struct {
    uint16_t language;
    std::u16string text;
  } kSentences[] = {
      {1, u"¿Dónde está el niño? ¡Aquí, señor! pingüino, acción 12."},
      {2, u"Grüße aus Köln, „schön“ – Übermaß, 12."},
      {72, u"Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν. Ώρα ο λόγος· ϊϋΐΰ 12."},
      {82, u"בְּרֵאשִׁית בָּרָא אֱלֹהִים אֵת הַשָּׁמַיִם וְאֵת הָאָרֶץ. שלום 12."},
  };
  std::mt19937 random(59);
  for (const auto& sentence : kSentences) {
    SCOPED_TRACE(sentence.language);
    for (const int32_t mode : {0, 1}) {
      fenk::CFENKString freshCodes;
      std::u16string freshText;
      std::thread([&] {
        freshCodes = fenk::UnicodeToFENK(sentence.text, sentence.language, mode);
        freshText = fenk::FENKToUnicode(freshCodes, sentence.language, mode);
      }).join();
      // Whole characters (a unit and its marks) in another order.
      std::vector<std::u16string> characters;
      for (const char16_t unit : Normalized(sentence.text, true)) {
        if (!characters.empty() && u_charType(unit) == U_NON_SPACING_MARK) {
          characters.back().push_back(unit);
        } else {
          characters.emplace_back(1, unit);
        }
      }
      std::u16string shuffled;
      for (int round = 0; round < 3; ++round) {
        std::shuffle(characters.begin(), characters.end(), random);
        for (const std::u16string& character : characters) shuffled += character;
      }
      std::thread([&] {
        fenk::FENKToUnicode(fenk::UnicodeToFENK(shuffled, sentence.language, mode),
                            sentence.language, mode);
        EXPECT_EQ(fenk::UnicodeToFENK(sentence.text, sentence.language, mode), freshCodes);
        EXPECT_EQ(fenk::FENKToUnicode(freshCodes, sentence.language, mode), freshText);
      }).join();
    }
  }
}

TEST_F(SampleUnitTextTest, CodePagesConvertEveryCharacterTheyHaveBothWays) {
  const std::vector<char16_t> characters = SampleCharacters();
  const std::set<char16_t> held(characters.begin(), characters.end());
  const struct {
    uint16_t language;
    uint32_t codePage;
  } kPages[] = {{1, 1252}, {72, 1253}, {82, 1255}};
  for (const auto& page : kPages) {
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
      const std::string bytes(1, static_cast<char>(byte));
      char16_t unit = 0;
      const platform::ConversionResult decoded =
          platform::MultiByteToWideChar(page.codePage, bytes, std::span<char16_t>(&unit, 1), true);
      if (decoded.error != 0 || decoded.count != 1) continue;
      SCOPED_TRACE(testing::Message() << page.codePage << " byte " << std::hex << byte);
      if (u_isalpha(unit)) {
        EXPECT_TRUE(held.contains(unit)) << "a letter of the page is not held";
      }
      if (!held.contains(unit)) continue;
      const fenk::CFENKString codes =
          fenk::UnicodeToFENK(std::u16string(1, unit), page.language, 0);
      EXPECT_EQ(fenk::CodePageToFENK(bytes, page.language, 0), codes);
      EXPECT_EQ(fenk::FENKToCodePage(codes, page.language, 0), bytes);
    }
  }
  // The capital alpha with tonos, which the contextual module also knows.
  EXPECT_EQ(fenk::FENKToCodePage(u"\u0789\u0700", 72, 0), "\xA2");
}

constexpr uint16_t kEnglish = 0;
constexpr uint16_t kSpanish = 1;
constexpr uint16_t kGerman = 2;

// The characters of the sample library's texts: ASCII, the typographic
// quotation marks and dashes, the Latin-1 letters and signs (the Spanish
// inverted marks among them).
std::u16string LibraryCharacters() {
  std::u16string text = u"\t\n";
  for (char16_t c = 0x20; c <= 0x7E; ++c) text += c;
  text += u"\u2018\u2019\u201C\u201D\u2013\u2014";
  for (char16_t c = 0xA0; c <= 0xFF; ++c) text += c;
  return text;
}

TEST_F(SampleUnitTextTest, TheLibraryCharactersRoundTripInEveryLatinLanguage) {
  const std::u16string text = LibraryCharacters();
  for (const uint16_t language : {kEnglish, kSpanish, kGerman}) {
    SCOPED_TRACE(language);
    const fenk::CFENKString codes = fenk::UnicodeToFENK(text, language, 0);
    EXPECT_EQ(fenk::FENKToUnicode(codes, language, 0), text);
  }
}

// The words of a text: the tokenizer's runs of letters, and the runs of
// word characters that searches and the word counts go by; both must agree.
std::vector<std::u16string> TokenizerWords(const std::u16string& text, uint16_t language) {
  const fenk::CFENKString codes = fenk::UnicodeToFENK(text, language, 0);
  const std::string document = fenkdocument::CDocumentWriter().SetText(codes).Build();
  sgutil::TMemStream<char> storage;
  storage.Write(document.data(), static_cast<uint32_t>(document.size()));
  storage.SeekToBegin();
  fenk::TDocumentStream<fenk::IDocumentStream> stream(storage, 512, true, 0);
  fenk::CDocumentTextTokenizer tokenizer(stream, language);
  std::vector<std::u16string> words;
  uint32_t start = 0, end = 0, flags = 0;
  int kind = 0;
  for (uint32_t at = 0; tokenizer.GetNextToken(at, start, end, flags, kind); at = end) {
    // A run of letters is a token of kind 1; a single-token sign is too,
    // but none of these texts holds one.
    if (kind == 1 && (flags & 0x80000) != 0) {
      words.push_back(fenk::FENKToUnicode(codes.substr(start / 2, (end - start) / 2), language, 0));
    }
  }
  return words;
}

std::vector<std::u16string> WordCharacterRuns(const std::u16string& text, uint16_t language) {
  const fenk::CFENKString codes = fenk::UnicodeToFENK(text, language, 0);
  const fenk::CFindCharTraits traits(language, false, false, false);
  std::vector<std::u16string> words;
  fenk::CFENKString word;
  for (const char16_t code : codes + u"\uFB61") {
    if (traits.IsWordCharacter(code)) {
      word += code;
    } else if (!word.empty()) {
      words.push_back(fenk::FENKToUnicode(word, language, 0));
      word.clear();
    }
  }
  return words;
}

TEST_F(SampleUnitTextTest, PunctuationEndsWordsLettersWithMarksDoNot) {
  const struct {
    uint16_t language;
    std::u16string text;
    std::vector<std::u16string> words;
  } kCases[] = {
      {kSpanish, u"\u00BFQu\u00E9?", {u"Qu\u00E9"}},
      {kSpanish, u"\u2014dijo", {u"dijo"}},
      {kSpanish,
       u"\u00A1Ni\u00F1o, ping\u00FCino! \u00ABacci\u00F3n\u00BB; \u00C1NGEL.",
       {u"Ni\u00F1o", u"ping\u00FCino", u"acci\u00F3n", u"\u00C1NGEL"}},
      {kEnglish,
       u"\u201CYes,\u201D he said\u2013\u2018no\u2019\u2026",
       {u"Yes", u"he", u"said", u"no"}},
      {kEnglish,
       u"(John 3:16) [LORD'S] well-known \"x\" a/b 50% $5 @me *&^ \u20AC",
       {u"John", u"3", u"16", u"LORD", u"S", u"well", u"known", u"x", u"a", u"b", u"50", u"5",
        u"me"}},
      {kGerman,
       u"\u201EStra\u00DFe\u201C \u00C6sir \u0152uvre \u00DEor \u00F8l",
       {u"Stra\u00DFe", u"\u00C6sir", u"\u0152uvre", u"\u00DEor", u"\u00F8l"}},
      // A soft hyphen stays inside its word.
      {kSpanish, u"mis\u00ADmo", {u"mis\u00ADmo"}},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
    EXPECT_EQ(TokenizerWords(row.text, row.language), row.words);
    EXPECT_EQ(WordCharacterRuns(row.text, row.language), row.words);
  }
}

TEST_F(SampleUnitTextTest, LatinLettersChangeCaseWithTheirMarks) {
  const struct {
    std::u16string upper;
    std::u16string lower;
  } kCases[] = {
      {u"\u00C1\u00C9\u00CD\u00D3\u00DA\u00DC\u00D1",
       u"\u00E1\u00E9\u00ED\u00F3\u00FA\u00FC\u00F1"},
      {u"\u00C0\u00C2\u00C3\u00C4\u00C5\u00C7\u00C8\u00CA\u00CB\u00CC\u00CE\u00CF",
       u"\u00E0\u00E2\u00E3\u00E4\u00E5\u00E7\u00E8\u00EA\u00EB\u00EC\u00EE\u00EF"},
      {u"\u00D0\u00D2\u00D4\u00D5\u00D6\u00D8\u00D9\u00DB\u00DD\u00DE\u00C6\u0152",
       u"\u00F0\u00F2\u00F4\u00F5\u00F6\u00F8\u00F9\u00FB\u00FD\u00FE\u00E6\u0153"},
      {u"\u0141\u0110\u0126\u014A\u0166\u0132", u"\u0142\u0111\u0127\u014B\u0167\u0133"},
      // Letters and signs stay as they are; a double s is no sharp s.
      {u"PASS \u00BFQU\u00C9? 1\u20132", u"pass \u00BFqu\u00E9? 1\u20132"},
  };
  for (const uint16_t language : {kEnglish, kSpanish, kGerman}) {
    for (const auto& row : kCases) {
      SCOPED_TRACE(testing::Message()
                   << language << ' ' << std::string(row.upper.begin(), row.upper.end()));
      fenk::CFENKString text = fenk::UnicodeToFENK(row.upper, language, 0);
      text.MakeLower(language);
      EXPECT_EQ(fenk::FENKToUnicode(text, language, 0), row.lower);
      text.MakeUpper(language);
      EXPECT_EQ(fenk::FENKToUnicode(text, language, 0), row.upper);
    }
  }
  // The letters without a capital of their own keep their case.
  fenk::CFENKString sharp = fenk::UnicodeToFENK(u"\u00DF\u00FF", kGerman, 0);
  sharp.MakeUpper(kGerman);
  EXPECT_EQ(fenk::FENKToUnicode(sharp, kGerman, 0), u"\u00DF\u0178");
}

// Capitals sort with their letters, letters with marks as their letter;
// Spanish has the n with tilde as a letter of its own after n.
TEST_F(SampleUnitTextTest, WordsSortByTheirLanguagesAlphabet) {
  const struct {
    uint16_t language;
    std::vector<std::u16string> sorted;
  } kCases[] = {
      {kSpanish,
       {u"\u00E1rbol", u"Nube", u"nube", u"nutria", u"\u00F1ame", u"\u00D1u", u"oso", u"zorro"}},
      {kEnglish, {u"Apple", u"banana", u"\u00E9t\u00E9", u"\u00F1ame", u"nube", u"Nutria", u"zoo"}},
      {kGerman, {u"\u00C4pfel", u"Bach", u"\u00F6de", u"Ofen", u"\u00FCber", u"Zug"}},
      {72,
       {u"\u03AC\u03BB\u03C6\u03B1", u"\u0392\u03AE\u03C4\u03B1", u"\u039B\u03CC\u03B3\u03BF\u03C2",
        u"\u03C3\u03BF\u03C6\u03CC\u03C2", u"\u03C9\u03BC\u03AD\u03B3\u03B1"}},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.language);
    fenk::CStringCompare collation(row.language);
    std::vector<fenk::CFENKString> codes;
    for (const std::u16string& word : row.sorted) {
      codes.push_back(fenk::UnicodeToFENK(word, row.language, 0));
    }
    std::vector<fenk::CFENKString> shuffled(codes.rbegin(), codes.rend());
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(45));
    std::stable_sort(shuffled.begin(), shuffled.end(), [&](const auto& a, const auto& b) {
      return collation.Compare(a.data(), static_cast<uint32_t>(a.size()), b.data(),
                               static_cast<uint32_t>(b.size())) == 1;
    });
    EXPECT_EQ(shuffled, codes);
  }
}

class CCitationRecorder : public fenk::IBibleCitationParserHandler {
 public:
  void AddCitation(bool isRange, int book, int startChapter, int startVerse, int endChapter,
                   int endVerse) override {
    citations.push_back({isRange, book, startChapter, startVerse, endChapter, endVerse});
  }
  std::vector<std::array<int, 6>> citations;
};

// Spanish citations name their books in Spanish, marks and all.
TEST_F(SampleUnitTextTest, SpanishCitationsNameSpanishBooks) {
  const struct {
    std::u16string text;
    std::vector<std::array<int, 6>> citations;
  } kCases[] = {
      {u"Juan 3:16", {{0, 43, 3, 16, 3, 16}}},
      {u"G\u00E9nesis 1:1-3", {{1, 1, 1, 1, 1, 3}}},
      {u"\u00C9x 20:3; 1 Jn 4:8", {{0, 2, 20, 3, 20, 3}, {0, 62, 4, 8, 4, 8}}},
      {u"Apocalipsis 22:21", {{0, 66, 22, 21, 22, 21}}},
  };
  const sgutil::TMngPointer<fenk::IBibleCitationParser> parser =
      fenk::CELQBibleCitationParser::Create(kSpanish);
  for (const auto& row : kCases) {
    SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
    CCitationRecorder recorder;
    bool failed = false;
    int errorStart = -1, errorEnd = -1, lastEnd = 0;
    parser->ParseString(fenk::UnicodeToFENK(row.text, kSpanish, 0), failed, errorStart, errorEnd,
                        lastEnd, &recorder);
    EXPECT_FALSE(failed);
    EXPECT_EQ(recorder.citations, row.citations);
  }
}

}  // namespace

namespace {

// A damaged table surfaces at the first conversion, with the file it was
// read from.
TEST(SampleUnitFiles, ADamagedConversionTableIsNamed) {
  const fenkunit::CFENKUnit unit;
  const std::filesystem::path folder = unit.GetRoot() / "unit";
  fenkunit::WriteSampleUnit(folder);
  const std::filesystem::path table = folder / "CONVERSION" / "m2u.dat";
  std::ofstream(table, std::ios::binary | std::ios::trunc) << std::string(64, '\x7F');
  unit.WriteSession(1, fenkunit::SampleSession(kTestSessionName, folder));
  unit.SetAutoLoad(1, kTestSessionName);
  fenk::InitializeFENKSystem();
  {
    fenk::CFENKSystemSession holder;
    holder.Open(kTestSessionName);
    EXPECT_THAT(testenvironment::MessageOf<sgutil::CFormatException>(
                    [] { fenk::FENKToUnicode(fenk::UnicodeToFENK(u"a", 0, 0), 0, 0); }),
                testing::HasSubstr(table.string() + " is damaged: Bad double-array trie"));
  }
  sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(kTestSessionName);
  if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
}

TEST(SampleUnitFiles, TheFirstMissingOrDamagedFileIsFound) {
  const fenkunit::CFENKUnit unit;
  const std::filesystem::path folder = unit.GetRoot() / "unit";
  fenkunit::WriteSampleUnit(folder);
  EXPECT_EQ(fenkunit::FindDamagedSampleFile(folder), std::filesystem::path());
  std::filesystem::remove(folder / "SYSTEM_TEXT" / "SCRIPTS");
  EXPECT_EQ(fenkunit::FindDamagedSampleFile(folder), std::filesystem::path("SYSTEM_TEXT/SCRIPTS"));
  fenkunit::WriteSampleUnit(folder);
  std::ofstream(folder / "CONVERSION" / "u2m.dat", std::ios::app) << 'x';
  EXPECT_EQ(fenkunit::FindDamagedSampleFile(folder), std::filesystem::path("CONVERSION/u2m.dat"));
  EXPECT_FALSE(fenkunit::FindDamagedSampleFile(unit.GetRoot() / "none").empty());
}

}  // namespace
