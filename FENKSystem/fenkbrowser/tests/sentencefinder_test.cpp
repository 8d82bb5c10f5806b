// Sentences of a paragraph for reading aloud and sentence navigation: where
// end marks, white space, brackets and hard breaks cut a paragraph, and
// what the entry functions answer at the edges of the text.

#include "fenkbrowser/sentences/sentencefinder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fenkbrowser/sentences/fenkcharacterinfoprovider.h"
#include "fenkbrowser/sentences/fenkdocumentcontroller.h"
#include "fenkdocument/textdocument.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"

namespace fenk {
namespace {

using fenkdocument::CTextDocument;

constexpr char16_t kSentenceOpenBracket = 0xFB50;
constexpr char16_t kSentenceCloseBracket = 0xFB51;
constexpr char16_t kSentenceParagraphEnd = 0xFB68;
constexpr char16_t kSentenceLineBreak = 0xFB72;
constexpr char16_t kAttributeMarker = 0xFB56;
constexpr char16_t kSpecialEndMark = 0x2747;

// Latin letters as FENK codes, with '[' and ']' for the bracket codes, '|'
// for a paragraph end, '/' for a line break and '!' for the special end
// mark.
std::u16string SentenceText(std::string_view ascii) {
  std::u16string codes;
  for (const char c : ascii) {
    switch (c) {
      case '[':
        codes += kSentenceOpenBracket;
        break;
      case ']':
        codes += kSentenceCloseBracket;
        break;
      case '|':
        codes += kSentenceParagraphEnd;
        break;
      case '/':
        codes += kSentenceLineBreak;
        break;
      case '!':
        codes += kSpecialEndMark;
        break;
      default:
        codes += fenkunit::LatinCodes(std::string(1, c));
    }
  }
  return codes;
}

// English with the Latin character data, its period flagged as punctuation
// that may end a sentence.
class SentenceFinderTest : public ::testing::Test {
 protected:
  SentenceFinderTest() {
    fenkunit::SCharDefinition definition = fenkunit::LatinCharDefinition();
    definition.entries[23] = std::u16string{fenkunit::kLatinPeriod};
    m_system.Unit().WriteLanguageFile(u"ENG", u"CHAR_DEF.INE", fenkunit::CharDefFile(definition));
    m_system.Reload();
  }

  fenksystem::CStandardFENKSystem m_system;
};

// The number of the sentence of each code position, as a string of digits
// ('.' where FindSentenceIndex answers -1).
std::string SentenceMap(CTextDocument& document) {
  std::string map;
  for (uint32_t position = 0; position < document.GetTextLength(); position += 2) {
    const int32_t index = FindSentenceIndex(document, static_cast<int32_t>(position));
    map += index < 0 ? '.' : static_cast<char>('0' + index);
  }
  return map;
}

TEST_F(SentenceFinderTest, EndMarksWhiteSpaceBracketsAndBreaksCutTheParagraph) {
  const struct {
    const char* text;
    const char* sentences;
  } cases[] = {
      // The space after the end mark stays with the sentence before.
      {"Abc def. Ghi jkl.", "00000000011111111"},
      {"Ab. Cd. Ef", "0000111122"},
      // End marks inside brackets end nothing.
      {"Ab [c. D] e. Fg", "000000000000011"},
      // An unclosed bracket holds the rest of the paragraph.
      {"Ab [c. D e. Fg", "00000000000000"},
      // A closing bracket without an opening one changes nothing.
      {"Ab] c. De", "000000011"},
      // No white space after the end mark: no break.
      {"Ab.Cd. Ef", "000000011"},
      // A hard break ends the sentence after itself, but not in brackets.
      {"Ab/cd", "00011"},
      {"[Ab/c]d", "0000000"},
      // The special end mark breaks without white space.
      {"Ab!Cd", "00011"},
      // Paragraphs number their sentences from 0 each.
      {"Ab. Cd|Ef. Gh", "0000111000011"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CTextDocument document(SentenceText(c.text));
    EXPECT_EQ(SentenceMap(document), c.sentences);
  }
}

TEST_F(SentenceFinderTest, GetSentenceExtentGivesTheBoundsOfANumberedSentence) {
  CTextDocument document(SentenceText("Abc def. Ghi jkl. Mn|Op. Qr"));
  const struct {
    int32_t start;
    int32_t index;
    bool lastIfMissing;
    uint32_t result;
    uint32_t length;
  } cases[] = {
      {0, 0, false, 0, 18},
      {0, 1, false, 18, 18},
      {0, 2, false, 36, 6},
      // Past the last sentence: none, or the last one when asked for.
      {0, 3, false, 0xFFFFFFFF, 99},
      {0, 3, true, 36, 6},
      {0, 99, true, 36, 6},
      // The second paragraph.
      {42, 0, false, 42, 8},
      {42, 1, false, 50, 4},
      {42, 2, true, 50, 4},
      {-2, 0, true, 0xFFFFFFFF, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " " << c.index << " " << c.lastIfMissing);
    uint32_t length = 99;
    EXPECT_EQ(GetSentenceExtent(document, c.start, c.index, c.lastIfMissing, length), c.result);
    EXPECT_EQ(length, c.length);
  }
}

TEST_F(SentenceFinderTest, TheReadingServicesCountAMarkupSpanAsOneCharacter) {
  // "Ab <x. Y> cd. Ef" with <...> a markup span of either markup code: its
  // full stop ends no sentence for the reading services.
  for (const char16_t markup : {char16_t{393}, char16_t{2164}}) {
    SCOPED_TRACE(static_cast<int>(markup));
    const std::u16string span =
        std::u16string{0xFBE4, markup} + SentenceText("x. Y") + std::u16string{0xFBE5};
    CTextDocument document(SentenceText("Ab ") + span + SentenceText(" cd. Ef"));
    const int32_t spanStart = 6;
    const int32_t afterSpan = spanStart + static_cast<int32_t>(span.size()) * 2;
    // Inside the span, after its full stop.
    const int32_t inSpan = spanStart + 10;
    EXPECT_EQ(GetSentenceIndex(document, inSpan), 0);
    EXPECT_EQ(GetSentenceIndex(document, afterSpan + 2), 0);
    const int32_t ef = static_cast<int32_t>(document.GetTextLength()) - 4;
    EXPECT_EQ(GetSentenceIndex(document, ef), 1);
    uint32_t length = 0;
    EXPECT_EQ(GetSentenceExtentByIndex(document, 0, 0, false, length), 0u);
    EXPECT_EQ(length, static_cast<uint32_t>(ef));
    EXPECT_EQ(GetSentenceExtentByIndex(document, 0, 1, false, length), static_cast<uint32_t>(ef));
    EXPECT_EQ(GetSentenceExtentByIndex(document, 0, 5, false, length), 0xFFFFFFFFu);
    EXPECT_EQ(GetSentenceExtentByIndex(document, 0, 5, true, length), static_cast<uint32_t>(ef));
  }
  // An unclosed span runs to the end of the text: one sentence.
  CTextDocument unclosed(SentenceText("Ab ") + std::u16string{0xFBE4, 393} +
                         SentenceText("x. Y. Z"));
  EXPECT_EQ(GetSentenceIndex(unclosed, static_cast<int32_t>(unclosed.GetTextLength()) - 2), 0);
}

TEST_F(SentenceFinderTest, TheWordBeforeTheStartOfTheTextHasNoSentence) {
  CTextDocument document(SentenceText("Abc def. Ghi"));
  EXPECT_EQ(FindSentenceIndexOfWordBefore(document, 0), -1);
  // The failed search ends it: no paragraph is looked for.
  EXPECT_EQ(document.ParagraphCalls(), 0);
  EXPECT_EQ(FindSentenceIndex(document, -1), -1);
  EXPECT_EQ(document.ParagraphCalls(), 0);

  // The word ending at "G|hi" belongs to the second sentence; the one
  // ending right after the space to the first.
  EXPECT_EQ(FindSentenceIndexOfWordBefore(document, 20), 1);
  EXPECT_EQ(FindSentenceIndexOfWordBefore(document, 18), 0);
}

TEST_F(SentenceFinderTest, ATextEndingInCodesThatEndNoCharacterEndsThere) {
  // Attribute markers end no character; the text's end ends the last one.
  for (const std::u16string& tail :
       {std::u16string{kAttributeMarker}, std::u16string(300, kAttributeMarker)}) {
    CTextDocument document(SentenceText("Ab. Cd") + tail);
    const int32_t end = static_cast<int32_t>(document.GetTextLength());
    EXPECT_EQ(FindSentenceIndex(document, end - 2), 1);
    uint32_t length = 0;
    EXPECT_EQ(GetSentenceExtent(document, 0, 1, false, length), 8u);
    EXPECT_EQ(8 + length, static_cast<uint32_t>(end));
    CFENKDocumentController controller(&document);
    EXPECT_EQ(controller.GetCharacterLength(end - 2), 2);
    EXPECT_EQ(controller.GetCharacterLength(end), 0);
  }
}

TEST_F(SentenceFinderTest, TheFinderReportsTheEmptySentenceOnlyForALimitBeforeTheRange) {
  CTextDocument document(SentenceText("Ab. Cd"));
  CSentenceFinder finder;
  finder.SetDocumentController(
      sgutil::TMngPointer<ISGReadableDocumentController>(new CFENKDocumentController(&document)));
  finder.SetCharacterInfoProvider(
      sgutil::TMngPointer<ISGCharacterInfoProvidable>(new CFENKCharacterInfoProvider(0)));
  finder.SetLanguage(0);
  int32_t start = 77;
  int32_t end = 77;
  EXPECT_EQ(finder.FindSentence({4, 4}, 0, -1, start, end), -1);
  EXPECT_EQ(finder.FindSentence({6, 4}, -1, 8, start, end), -1);
  EXPECT_EQ(start, 77);
  EXPECT_EQ(finder.FindSentence({4, 4}, -1, 2, start, end), 0);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 4);
  // A limit inside the last sentence, with no end mark after it: the last
  // sentence, up to the range's end.
  EXPECT_EQ(finder.FindSentence({0, 12}, -1, 10, start, end), 1);
  EXPECT_EQ(start, 8);
  EXPECT_EQ(end, 12);
}

TEST_F(SentenceFinderTest, TheCharacterTestsLookAtTheLastCode) {
  CFENKCharacterInfoProvider info(0);
  const CFENKString period{fenkunit::kLatinPeriod};
  const CFENKString markedPeriod{kAttributeMarker, fenkunit::kLatinPeriod};
  EXPECT_TRUE(info.IsFlaggedPunctuation(period));
  EXPECT_TRUE(info.IsSentenceEndMark(markedPeriod));
  EXPECT_TRUE(info.ContainsAttributeMarker(markedPeriod));
  EXPECT_FALSE(info.ContainsAttributeMarker(period));
  EXPECT_TRUE(info.IsCase1(CFENKString(SentenceText("a"))));
  EXPECT_FALSE(info.IsCase1(CFENKString(SentenceText("A"))));
  EXPECT_TRUE(info.IsSpecialSentenceEndMark(CFENKString{0xCAD2}));
  EXPECT_TRUE(info.IsSentenceEndMark(CFENKString{0x2752}));

  const struct {
    char16_t code;
    bool whiteSpace;
    bool nonBreaking;
    bool hardBreak;
    bool number;
  } spaces[] = {
      {0xFB61, true, false, false, false}, {0xFB58, true, true, false, false},
      {0xFB68, true, false, true, false},  {0xFB72, false, false, true, false},
      {0xFA34, false, false, false, true}, {0xFBE9, false, false, false, true},
      {0xFB93, true, false, false, false},
  };
  for (const auto& c : spaces) {
    SCOPED_TRACE(static_cast<int>(c.code));
    const CFENKString t{c.code};
    EXPECT_EQ(info.IsWhiteSpace(t), c.whiteSpace);
    EXPECT_EQ(info.IsNonBreakingSpace(t), c.nonBreaking);
    EXPECT_EQ(info.IsHardBreak(t), c.hardBreak);
    EXPECT_EQ(info.IsNumberCharacter(t), c.number);
  }
  EXPECT_THROW(info.IsWhiteSpace(CFENKString()), std::out_of_range);
  EXPECT_THROW(info.ContainsAttributeMarker(CFENKString()), std::out_of_range);
}

TEST_F(SentenceFinderTest, CharacterLengthsCountTheCodesUpToACharacterEnd) {
  CTextDocument document(std::u16string{kAttributeMarker, kAttributeMarker} + SentenceText("ab"));
  CFENKDocumentController controller(&document);
  EXPECT_EQ(controller.GetCharacterLength(0), 6);
  EXPECT_EQ(controller.GetCharacterLength(4), 2);
  EXPECT_EQ(controller.GetPreviousCharacterLength(6), 6);
  EXPECT_EQ(controller.GetPreviousCharacterLength(8), 2);
  for (const int32_t position : {0, 2, 3}) {
    EXPECT_EQ(controller.GetPreviousCharacterLength(position), 2) << position;
  }
  EXPECT_EQ(controller.CountCharacters(0, 8), 2);
  CFENKString text;
  EXPECT_EQ(controller.ReadRange(4, 20, text), 2);
  EXPECT_EQ(text, SentenceText("ab"));
  EXPECT_EQ(controller.ReadRange(6, 4, text), 0);
  EXPECT_FALSE(controller.TestPosition(0));
}

}  // namespace
}  // namespace fenk
