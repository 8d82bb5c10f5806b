// Speech markup of FENK texts and document ranges, in the sample unit's
// session (its English conversion tables and character data).

#include "ureappframework/accessibility/texttospeechpreprocessors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/xml/fenkxmlexception.h"
#include "fenkbase/xml/fenkxmlutil.h"
#include "fenksystem/sessionunit.h"
#include "platform/system/utf.h"
#include "printfixture/printfixture.h"

namespace ureappframework::accessibility {
namespace {

class TextToSpeechPreprocessorsTest : public ::testing::Test {
 protected:
  static fenk::CFENKString Codes(const std::u16string& text) {
    return fenk::UnicodeToFENK(text, 0, 0);
  }
  static std::string Utf8(const std::u16string& text) { return platform::ToUtf8(text); }

  printfixture::CPrintSession session{fenksystem::kTestSessionName};
};

TEST_F(TextToSpeechPreprocessorsTest, TextsBecomeMarkupWithBookmarksAndTheEnglishRewrites) {
  struct SCase {
    const char* name;
    IFENKTextToSpeechPreprocessor* preprocessor;
    std::u16string text;
    const char* markup;
  };
  CEnglishTextToSpeechPreprocessor englishMarked(true);
  CEnglishTextToSpeechPreprocessor english(false);
  CLanguageNeutralTextToSpeechPreprocessor neutral(0);
  CFENKXMLTextToSpeechPreprocessor base;
  const SCase cases[] = {
      {"a bookmark before every word", &englishMarked, u"He sat. Now\u2014go",
       "<tts:bookmark mark=\"0\"/>He <tts:bookmark mark=\"6\"/>sat . <tts:bookmark "
       "mark=\"16\"/>Now -- go"},
      {"a text without blanks has one bookmark", &englishMarked, u"Word",
       "<tts:bookmark mark=\"0\"/>Word"},
      {"the rewrite is not anchored to a word", &english, u"Upsat. Go", "Upsat . Go"},
      {"other languages keep the dash", &neutral, u"Now\u2014go", "Now\u2014go"},
      {"the base speaks nothing", &base, u"Text", ""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8(c.preprocessor->Preprocess(Codes(c.text))), c.markup);
  }
  // A tag span is stepped over whole: no bookmark inside it, the word
  // after it starts at the span's end, and the span keeps its content.
  const auto code = [](char16_t value) { return fenk::CFENKString(1, value); };
  const fenk::CFENKString span = Codes(u"ab") + code(0xFBE4) + code(fenk::kMarkupOpen) +
                                 Codes(u"i") + code(fenk::kMarkupClose) + code(0xFBE5) +
                                 Codes(u"cd ef");
  EXPECT_EQ(
      Utf8(englishMarked.Preprocess(span)),
      "<tts:bookmark mark=\"0\"/>ab<i><tts:bookmark mark=\"14\"/>cd <tts:bookmark mark=\"20\"/>ef");
}

// The language's character data splits the ligature code 0x0891 into "ae";
// the voice is given the letters.
TEST_F(TextToSpeechPreprocessorsTest, LigaturesAreSpokenAsTheLettersTheyJoin) {
  const fenk::CFENKString text =
      Codes(u"C") + fenk::CFENKString(1, char16_t{0x0891}) + Codes(u"sar");
  CEnglishTextToSpeechPreprocessor english(false);
  CLanguageNeutralTextToSpeechPreprocessor neutral(0);
  EXPECT_EQ(Utf8(english.Preprocess(text)), "Caesar");
  EXPECT_EQ(Utf8(neutral.Preprocess(text)), "Caesar");
  const std::unique_ptr<printfixture::CTextDocument> document(
      printfixture::CTextDocument::FromCodes(text));
  CEnglishIndexedTextToSpeechPreprocessor indexed(true, false);
  EXPECT_EQ(Utf8(indexed.Preprocess(nullptr, *document, 0, 10)),
            "<tts:bookmark mark=\"0\"/>Caesar");
}

TEST_F(TextToSpeechPreprocessorsTest, DocumentRangesAreMarkedWithTheirDocumentPositions) {
  printfixture::CTextDocument document({u"One two three"});
  CEnglishDocumentTextToSpeechPreprocessor english(true);
  CLanguageNeutralDocumentTextToSpeechPreprocessor neutral(0, true);
  CEnglishIndexedTextToSpeechPreprocessor indexed(false, true);
  // "two three" starts at code 4, position 8.
  EXPECT_EQ(Utf8(english.Preprocess(document, 8, 26)),
            "<tts:bookmark mark=\"8\"/>two <tts:bookmark mark=\"16\"/>three");
  EXPECT_EQ(Utf8(neutral.Preprocess(document, 8, 14)), "<tts:bookmark mark=\"8\"/>two");
  EXPECT_EQ(Utf8(indexed.Preprocess(nullptr, document, 0, 6)), "One");
  // Fewer than two position units, a reversed range, a range past the end.
  EXPECT_EQ(english.Preprocess(document, 8, 9), u"");
  EXPECT_EQ(english.Preprocess(document, 10, 8), u"");
  EXPECT_EQ(Utf8(indexed.Preprocess(nullptr, document, 16, 4000)), "three\n");
  EXPECT_EQ(indexed.Preprocess(nullptr, document, 4000, 4010), u"");
}

// An end tag of the document's own that closes nothing: the English
// classes delete what the fenk-xml reader rejects, at the place it names in
// the text as it stands then (bookmarks in it); the others pass it on.
TEST_F(TextToSpeechPreprocessorsTest, EnglishRangesDeleteMarkupTheReaderRejects) {
  const fenk::CFENKString endTag = fenk::CFENKString(1, fenk::kMarkupOpen) +
                                   fenk::CFENKString(1, fenk::kSlash) + Codes(u"b") +
                                   fenk::CFENKString(1, fenk::kMarkupClose);
  const fenk::CFENKString codes = Codes(u"One ") + endTag + Codes(u" two");
  const std::unique_ptr<printfixture::CTextDocument> document(
      printfixture::CTextDocument::FromCodes(codes));
  const uint32_t end = 2 * static_cast<uint32_t>(codes.size());
  CEnglishDocumentTextToSpeechPreprocessor english(false);
  CEnglishIndexedTextToSpeechPreprocessor indexed(true, true);
  CLanguageNeutralDocumentTextToSpeechPreprocessor neutral(0, false);
  EXPECT_EQ(Utf8(english.Preprocess(*document, 0, end)), "One  two");
  EXPECT_EQ(
      Utf8(indexed.Preprocess(nullptr, *document, 0, end)),
      "<tts:bookmark mark=\"0\"/>One <tts:bookmark mark=\"8\"/> <tts:bookmark mark=\"18\"/>two");
  EXPECT_EQ(Utf8(neutral.Preprocess(*document, 0, end)), "One </b> two");
}

TEST_F(TextToSpeechPreprocessorsTest, HiddenAndMarkupSpansAreCleaned) {
  struct SCase {
    const char* name;
    std::u16string codes;
    std::u16string hiddenRemoved;
    std::u16string cleaned;
  };
  const SCase cases[] = {
      {"a hidden span goes with its content", u"a\uFB50xy\uFB51b", u"ab", u"a\uFB50xy\uFB51b"},
      {"unmatched hidden codes stay", u"a\uFB51b\uFB50c", u"a\uFB51b\uFB50c", u"a\uFB51b\uFB50c"},
      {"a tag span keeps its content", u"a\uFBE4\u0189b\uFBE5c", u"a\uFBE4\u0189b\uFBE5c",
       u"a\u0189bc"},
      {"another span goes whole", u"a\uFBE4\u0005b\uFBE5c", u"a\uFBE4\u0005b\uFBE5c", u"ac"},
      {"an unclosed span stays", u"a\uFBE4\u0005b", u"a\uFBE4\u0005b", u"a\uFBE4\u0005b"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    fenk::CFENKString text(c.codes);
    speechmarkup::RemoveHiddenSpans(text);
    EXPECT_EQ(std::u16string(text), c.hiddenRemoved);
    text = fenk::CFENKString(c.codes);
    speechmarkup::CleanMarkupSpans(text);
    EXPECT_EQ(std::u16string(text), c.cleaned);
  }
}

// A reader that reports an error it cannot place must not keep the
// repair going for ever: every round deletes a code.
void RejectWithoutLength(const fenk::CFENKString& text) {
  if (text.find(u'x') != fenk::CFENKString::npos) throw fenk::CFENKXMLException(1, 1, 0, 0);
}
void RejectPastTheEnd(const fenk::CFENKString& text) {
  if (text.size() > 2) throw fenk::CFENKXMLException(1, 1, 1000, 7);
}
void RejectAlways(const fenk::CFENKString&) { throw fenk::CFENKXMLException(1, 1, 2, 0); }

TEST_F(TextToSpeechPreprocessorsTest, TheMarkupRepairAlwaysEnds) {
  fenk::CFENKString text(u"xxab");
  speechmarkup::RepairMarkup(text, &RejectWithoutLength);
  EXPECT_EQ(std::u16string(text), u"ab");
  text = fenk::CFENKString(u"abcdef");
  speechmarkup::RepairMarkup(text, &RejectPastTheEnd);
  EXPECT_EQ(std::u16string(text), u"ab");
  text = fenk::CFENKString(u"abcdef");
  speechmarkup::RepairMarkup(text, &RejectAlways);
  EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace ureappframework::accessibility
