/*
 * Runs the speech markup steps on short UTF-16 texts and checks what they leave. The first test
 * feeds a table of input and expected output through one step at a time. The second chains the six
 * steps on one string, cut at every length, to show that malformed tails neither hang a step nor
 * blow the text up. No state is shared between cases, since a step sees nothing but the string it
 * rewrites.
 */
#include "sgctls/accessibility/internal/speechmarkupconversion.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/utf.h"

namespace sgctls::accessibility::internal {
namespace {

// The views point at string literals, so the table owns no text and a row stays valid for the
// whole test. The steps share one signature, which lets a plain function pointer select the step.
struct SStepCase {
  const char* name;
  void (*step)(std::u16string&);
  std::u16string_view text;
  std::u16string_view expected;
};

TEST(SpeechMarkupConversionTest, EachStepRewritesTheTextInPlace) {
  // Rows for malformed input pin down what is left. For example, a say-as whose sub value never
  // closes falls back to its inner words, while one with neither sub nor the end of its tag is
  // left untouched.
  const SStepCase cases[] = {
      // Prefixes and say-as.
      {"say-as replaced by its sub value", ConvertSpeechMarkup,
       u"<tts:sayas sub=\"one two\">1 2</tts:sayas> three", u"one two three"},
      {"say-as with single quotes", ConvertSpeechMarkup, u"<tts:sayas sub='x'>y</tts:sayas>z",
       u"xz"},
      {"a double quote as the last character does not count", ConvertSpeechMarkup,
       u"<tts:sayas sub='a'>b</tts:sayas>\"", u"a\""},
      {"say-as without its end runs to the end", ConvertSpeechMarkup,
       u"a<tts:sayas sub=\"b\">c <tts:emph>d", u"ab"},
      {"the value is not scanned again", ConvertSpeechMarkup,
       u"<tts:sayas sub=\"<tts:emph>\">x</tts:sayas>", u"<tts:emph>"},
      {"say-as without sub stays, prefix and all", ConvertSpeechMarkup,
       u"<tts:sayas type=\"x\">a</tts:sayas><tts:emph>b</tts:emph>",
       u"<tts:sayas type=\"x\">a</sayas><emph>b</emph>"},
      {"say-as without sub or end of tag", ConvertSpeechMarkup, u"<tts:sayas", u"<tts:sayas"},
      {"say-as whose value never closes keeps its words", ConvertSpeechMarkup,
       u"<tts:sayas sub=\"x>words</tts:sayas> on", u"words on"},
      {"say-as without any quote keeps its words", ConvertSpeechMarkup,
       u"<tts:sayas sub=x>words</tts:sayas>", u"words"},
      {"emphasis loses its prefix", ConvertSpeechMarkup, u"a <tts:emph>b</tts:emph>",
       u"a <emph>b</emph>"},
      {"conversion stops at another tag", ConvertSpeechMarkup,
       u"<tts:emph>a</tts:emph><b><tts:emph>c</tts:emph>",
       u"<emph>a</emph><b><tts:emph>c</tts:emph>"},
      // Bookmarks and pronunciations.
      {"bookmark moved in front of a pronunciation", MoveBookmarksBeforePronunciations,
       u"<pron sym=\"a\"> <bookmark mark=\"1\"/>x</pron>",
       u"<bookmark mark=\"1\"/><pron sym=\"a\"> x</pron>"},
      {"bookmark after a word stays", MoveBookmarksBeforePronunciations,
       u"<pron sym=\"a\"> x<bookmark mark=\"1\"/></pron>",
       u"<pron sym=\"a\"> x<bookmark mark=\"1\"/></pron>"},
      {"nothing after the white space", MoveBookmarksBeforePronunciations, u"<pron sym=\"a\">  ",
       u"<pron sym=\"a\">  "},
      {"bookmark inside a pronunciation deleted", DeleteBookmarksInPronunciations,
       u"<pron sym=\"a\">x <bookmark mark=\"1\"/>y<bookmark mark=\"2\"/></pron><bookmark "
       u"mark=\"3\"/>",
       u"<pron sym=\"a\">x y</pron><bookmark mark=\"3\"/>"},
      {"self-closing pronunciation keeps a bookmark after it", DeleteBookmarksInPronunciations,
       u"<pron sym=\"a\"/>x<bookmark mark=\"1\"/>", u"<pron sym=\"a\"/>x<bookmark mark=\"1\"/>"},
      {"pronunciation without its end", DeleteBookmarksInPronunciations,
       u"<pron sym=\"a\">x<bookmark mark=\"1\"/>y", u"<pron sym=\"a\">xy"},
      {"bookmark without the end of its tag", DeleteBookmarksInPronunciations,
       u"<pron sym=\"a\">x<bookmark mark", u"<pron sym=\"a\">x<bookmark mark"},
      // Quotes and the simplifications.
      {"quotes between tags escaped, after the last tag kept", EscapeQuotesInText,
       u"\"a\"<emph x=\"1\">\"b\"</emph>\"c\"",
       u"&quot;a&quot;<emph x=\"1\">&quot;b&quot;</emph>\"c\""},
      {"no quote, no change", EscapeQuotesInText, u"<emph>a</emph>", u"<emph>a</emph>"},
      {"ampersand entities undone", UnescapeAmpersands, u"a &amp; b &amp;amp; c", u"a & b &amp; c"},
      {"pronunciation markup removed", RemovePronunciationMarkup,
       u"<pron sym=\"a\">x</pron> <pron sym=\"b\"/>y <pron sym=\"c\">z", u"x y z"},
      {"pronunciation tag at the end", RemovePronunciationMarkup, u"a<pron sym=\"a\">", u"a"},
  };
  for (const SStepCase& c : cases) {
    // All rows share a single EXPECT, so the trace is what tells which row failed.
    SCOPED_TRACE(c.name);
    // The step needs a writable string, while the row holds a view of constant text.
    std::u16string text(c.text);
    c.step(text);
    EXPECT_EQ(platform::ToUtf8(text), platform::ToUtf8(c.expected));
  }
}

// Every step ends on every cut of a markup text, whatever it leaves.
TEST(SpeechMarkupConversionTest, StepsEndOnEveryPrefixOfAText) {
  const std::u16string markup =
      u"\"q\" <tts:sayas sub=\"s\">t</tts:sayas> <tts:pron sym=\"p\"> <tts:bookmark mark=\"m\"/>w"
      u"<tts:bookmark mark=\"n\"/></tts:pron> &amp; <tts:emph>e</tts:emph>";
  // The bound is inclusive, so the run covers the empty string as well as the complete text.
  for (size_t length = 0; length <= markup.size(); ++length) {
    std::u16string text = markup.substr(0, length);
    ConvertSpeechMarkup(text);
    // Moving has to come before deleting: a bookmark right after the pronunciation's start tag is
    // carried out in front of it, and would be lost if the deletion saw it first.
    MoveBookmarksBeforePronunciations(text);
    DeleteBookmarksInPronunciations(text);
    EscapeQuotesInText(text);
    UnescapeAmpersands(text);
    // Comes last because the two bookmark steps find their places by the pron tags removed here.
    RemovePronunciationMarkup(text);
    // The worst growth is a quote turned into &quot;, one unit into six, so six times the full
    // length bounds any cut.
    EXPECT_LE(text.size(), markup.size() * 6);
  }
}

}  // namespace
}  // namespace sgctls::accessibility::internal
