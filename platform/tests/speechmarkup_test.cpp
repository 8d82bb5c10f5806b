/*
 * Turns the voice markup of a request into SSML for the synthesizer and checks every part of the
 * result. TranslateSpeechMarkup yields three things from one text: the SSML, the plain words, and
 * the settings of volume, rate and pitch that its empty elements make. Malformed markup is no
 * error: it is spoken as characters or dropped. BookmarkValue is separate and reads the number
 * that a bookmark's name begins with. The tests are tables of cases, each traced by its name.
 */
#include "platform/internal/speechmarkup.h"

#include <gtest/gtest.h>

namespace platform::internal {
namespace {

TEST(SpeechMarkupTest, TranslatesTheVoiceMarkupIntoTheSynthesizersXml) {
  struct SCase {
    const char* name;
    std::u16string_view text;
    bool isXml;
    const char* ssml;
    const char* plain;
  };
  // Entities in words are decoded and then escaped anew, but a bookmark name is escaped as it
  // stands, so its &quot; becomes &amp;quot;. Marks a and b stand between "One." and "Two", so a
  // strong break follows them; c inside a sentence and d after the last words get none. A silence
  // adds nothing to the plain words.
  const SCase cases[] = {
      {"plain text is escaped", u"a < b & \"c\"", false, "a &lt; b &amp; &quot;c&quot;",
       "a < b & \"c\""},
      {"plain text keeps tags as words", u"<emph>x</emph>", false, "&lt;emph&gt;x&lt;/emph&gt;",
       "<emph>x</emph>"},
      {"emphasis", u"say <emph>this</emph> now", true, "say <emphasis>this</emphasis> now",
       "say this now"},
      {"bookmark, either form", u"a<bookmark mark=\"m1\"/>b<Bookmark Mark='2'></bookmark>c", true,
       "a<mark name=\"m1\"/>b<mark name=\"2\"/>c", "abc"},
      {"bookmark name escaped again", u"<bookmark mark='a&quot;b\"'/>", true,
       "<mark name=\"a&amp;quot;b&quot;\"/>", ""},
      {"a mark that begins a sentence ends the one before",
       u"One. <bookmark mark=\"a\"/><bookmark mark=\"b\"/> Two, <bookmark "
       u"mark=\"c\"/>three.<bookmark mark=\"d\"/>",
       true,
       "One. <mark name=\"a\"/><mark name=\"b\"/> <break strength=\"strong\"/>Two, <mark "
       "name=\"c\"/>"
       "three.<mark name=\"d\"/>",
       "One.  Two, three."},
      {"spelling", u"<spell>abc</spell>", true, "<say-as interpret-as=\"characters\">abc</say-as>",
       "abc"},
      {"silence, capped at a minute", u"a<silence msec=\"250\"/>b<silence msec=\"999999\"/>", true,
       "a<break time=\"250ms\"/>b<break time=\"60000ms\"/>", "ab"},
      {"unknown elements keep their words",
       u"<pron sym=\"h eh\">hello</pron> <voice required='x'/>", true, "hello ", "hello "},
      {"entities decoded, then escaped", u"&lt;&amp;&#65;&#x42;&apos;&gt;", true,
       "&lt;&amp;AB'&gt;", "<&AB'>"},
      {"a bare ampersand and a broken tag are characters", u"R&D <3 <emph", true,
       "R&amp;D &lt;3 &lt;emph", "R&D <3 <emph"},
      {"bad numeric references are characters", u"&#0;&#xD800;&#99999999;", true,
       "&amp;#0;&amp;#xD800;&amp;#99999999;", "&#0;&#xD800;&#99999999;"},
      {"open elements close at the end, strays are dropped", u"</spell><emph><spell>x", true,
       "<emphasis><say-as interpret-as=\"characters\">x</say-as></emphasis>", "x"},
      {"closing an outer element closes the inner ones", u"<emph><spell>x</emph>y", true,
       "<emphasis><say-as interpret-as=\"characters\">x</say-as></emphasis>y", "xy"},
      {"control characters become spaces", u"a\u0001b\nc", true, "a b\nc", "a b\nc"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SSpeechText translated = TranslateSpeechMarkup(c.text, c.isXml);
    // The speak element is put around the result in every case, so the table leaves it out.
    EXPECT_EQ(translated.ssml, std::string("<speak>") + c.ssml + "</speak>");
    EXPECT_EQ(translated.plain, c.plain);
  }
}

TEST(SpeechMarkupTest, EmptySettingElementsSetTheVoiceForTheRequest) {
  struct SCase {
    const char* name;
    std::u16string_view text;
    // Without a value the request makes no such setting, which differs from setting 0.
    std::optional<int> volume, rate, pitch;
  };
  // Values outside the range are moved to its end: 900 becomes 100, -99 becomes -10 and 11 becomes
  // 10. The long 1234567 is not held to 10 in this way but counts as no number.
  const SCase cases[] = {
      {"each kind", u"a<volume level=\"50\"/>b<rate absspeed='-3'/><pitch absmiddle=\"+4\"/>", 50,
       -3, 4},
      {"the last one wins, held to the range",
       u"<volume level=\"5\"/><volume level=\"900\"/>"
       u"<rate absspeed=\"-99\"/><pitch absmiddle=\"11\"/>",
       100, -10, 10},
      {"no number, no setting",
       u"<volume level=\"loud\"/><rate absspeed=\"\"/><pitch absmiddle=\"1234567\"/>", std::nullopt,
       std::nullopt, std::nullopt},
      {"an element with content is no setting", u"<volume level=\"5\">quiet</volume>", std::nullopt,
       std::nullopt, std::nullopt},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SVoiceSettings settings = TranslateSpeechMarkup(c.text, true).settings;
    EXPECT_EQ(settings.volume, c.volume);
    EXPECT_EQ(settings.rate, c.rate);
    EXPECT_EQ(settings.pitch, c.pitch);
  }
  // In text that is not XML the same element is only words and sets nothing.
  EXPECT_FALSE(TranslateSpeechMarkup(u"<volume level=\"5\"/>", false).settings.volume);
}

TEST(SpeechMarkupTest, DeepNestingStaysBounded) {
  std::u16string text;
  for (int i = 0; i < 10000; ++i) text += u"<emph>";
  const SSpeechText translated = TranslateSpeechMarkup(text + u"x", true);
  size_t opened = 0;
  // The closing tags have a slash and do not match, so this counts the opened elements alone.
  for (size_t at = translated.ssml.find("<emphasis>"); at != std::string::npos;
       at = translated.ssml.find("<emphasis>", at + 1)) {
    ++opened;
  }
  // Of the 10000 elements 64 are opened; the deeper ones are dropped, but the word inside them is
  // kept.
  EXPECT_EQ(opened, 64u);
  EXPECT_EQ(translated.plain, "x");
}

TEST(SpeechMarkupTest, BookmarkValueIsTheLeadingNumber) {
  struct SCase {
    const char* name;
    int64_t value;
  };
  // Leading spaces are skipped and reading stops at the first character that is no digit, so "  12
  // a" gives 12. The last number is larger than int64_t can hold and gives 0, not the largest
  // value.
  const SCase cases[] = {{"m1", 0},
                         {"42", 42},
                         {"-7x", -7},
                         {"  12 a", 12},
                         {"$1", 0},
                         {"", 0},
                         {"99999999999999999999", 0}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BookmarkValue(c.name), c.value);
  }
}

}  // namespace
}  // namespace platform::internal
