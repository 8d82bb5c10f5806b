// Spoken citations over the English Bible data of the sample unit's
// session (clue entries 5 ",", 7 "-", 9 ";" and 11 "Superscription"); the
// preludes are the framework bundle's English " verse ", " to " and
// " chapter ".

#include "ureappframework/accessibility/audiblebiblecitationformatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/xml/fenkxmlutil.h"
#include "fenksystem/sessionunit.h"
#include "platform/system/utf.h"
#include "printfixture/printfixture.h"
#include "ure/records/documentindexcitations.h"
#include "ureappframework/accessibility/texttospeechpreprocessors.h"

namespace ureappframework::accessibility {
namespace {

using fenk::CBibleCitation;
constexpr uint8_t kNoVerse = CBibleCitation::kNoVerse;
// Books are numbered in canon order from Genesis as 1. Job, Psalms and Jude each bring a special
// case: a respelled name, a singular or plural name, and a book of one chapter.
constexpr uint8_t kJob = 18;
constexpr uint8_t kPsalms = 19;
constexpr uint8_t kJohn = 43;
constexpr uint8_t kRomans = 45;
constexpr uint8_t kJude = 65;

class AudibleBibleCitationFormatterTest : public ::testing::Test {
 protected:
  static CAudibleBibleCitationFormatter Make(uint16_t language = 0, bool verseZeroWord = false) {
    return CAudibleBibleCitationFormatter(language, 0, false, verseZeroWord);
  }
  // The spoken text in Unicode, so that failures read well.
  static std::string Ascii(const fenk::CFENKString& codes) {
    return platform::ToUtf8(fenk::FENKToUnicode(codes, 0, 0));
  }

  // gtest makes a fresh fixture for each test, so the session is open before the body runs and
  // closes after the body's formatters are gone.
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
};

// Jude has one chapter, so 1:3 drops the chapter number. A range within a chapter speaks only its
// end verse; one into another chapter names that chapter too. There the blank ending " to " meets
// the blank starting " chapter ", hence the two spaces expected.
TEST_F(AudibleBibleCitationFormatterTest, SpeaksOneCitationWithPreludes) {
  const struct {
    CBibleCitation citation;
    const char* spoken;
  } cases[] = {
      {{kJohn, 3, 16}, "John 3 verse 16"},
      {{kJohn, 3, kNoVerse}, "John 3"},
      {{kJude, 1, 3}, "Jude 3"},
      {{kJohn, 3, 16, 3, 18}, "John 3 verse 16 to 18"},
      {{kJohn, 3, 16, 4, 2}, "John 3 verse 16 to  chapter 4 verse 2"},
      {{kPsalms, 23, kNoVerse, 24, kNoVerse}, "Psalms 23 to  chapter 24"},
      {{kPsalms, 3, 0}, "Psalm 3 verse 0"},
      // The end verse "none" within a chapter is not spoken as 255.
      {{kJohn, 3, 16, 3, kNoVerse}, "John 3 verse 16"},
      {{kJob, 1, 1}, "Jobe 1 verse 1"},
  };
  auto formatter = Make();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spoken);
    fenk::CFENKString output;
    EXPECT_EQ(Ascii(formatter.Format(output, c.citation)), c.spoken);
  }
}

TEST_F(AudibleBibleCitationFormatterTest, SpeaksListsWithMarksAndBookmarks) {
  auto formatter = Make();
  fenk::CFENKString output;
  // An entry speaks only what changed: 3:18 gets a comma and its verse, 4:2 a semicolon and its
  // chapter, and Romans its name as well.
  EXPECT_EQ(Ascii(formatter.FormatCollection(
                output, {{kJohn, 3, 16}, {kJohn, 3, 18}, {kJohn, 4, 2}, {kRomans, 5, 8}})),
            "John 3 verse 16, 18; 4 verse 2; Romans 5 verse 8");
  // After a range the short form is not used: 3:18 follows 3:16-20 with a semicolon and its
  // chapter again.
  EXPECT_EQ(Ascii(formatter.FormatCollection(output, {{kJohn, 3, 16, 3, 20}, {kJohn, 3, 18}})),
            "John 3 verse 16 to 20; 3 verse 18");
  // A range to the chapter's end is spoken as its start; what follows in
  // the chapter names its chapter again.
  EXPECT_EQ(
      Ascii(formatter.FormatCollection(output, {{kJohn, 3, 16, 3, kNoVerse}, {kJohn, 3, 18}})),
      "John 3 verse 16; 3 verse 18");
  EXPECT_TRUE(formatter.FormatCollection(output, {}).empty());

  // The values 1234 and 2000 come back as the marks of the bookmark elements. Text left in output
  // by earlier calls must be gone, as the first mark is expected at index 0.
  formatter.FormatWithBookmarks(output,
                                {ure::CDocumentIndexBibleCitation(kJohn, 3, 16, 0, 1234, 0),
                                 ure::CDocumentIndexBibleCitation(kRomans, 5, 8, 0, 2000, 0)});
  const fenk::CFENKString first = speechmarkup::BookmarkElement(1234, false);
  ASSERT_GE(output.size(), first.size());
  EXPECT_EQ(output.substr(0, first.size()), first);
  EXPECT_EQ(output[0], fenk::kMarkupOpen);
  fenk::CFENKXMLToUnicodeDataTransform transform;
  EXPECT_EQ(platform::ToUtf8(fenk::FENKToUnicode(first, 0, 0, &transform)),
            "<tts:bookmark mark=\"1234\"/>");
  const fenk::CFENKString second = speechmarkup::BookmarkElement(2000, false);
  const size_t at = output.find(second);
  // A missing mark would leave npos here, and the offsets computed from it below would cut the
  // text in the wrong places.
  ASSERT_NE(at, fenk::CFENKString::npos);
  EXPECT_EQ(Ascii(output.substr(first.size(), at - first.size())), "John 3 verse 16");
  // Each entry's mark comes before its separator.
  EXPECT_EQ(Ascii(output.substr(at + second.size())), "; Romans 5 verse 8");
}

TEST_F(AudibleBibleCitationFormatterTest, SpeaksVerseZeroAsTheCluesWordOnlyWhenAsked) {
  fenk::CFENKString output;
  // The same citation goes through both formatters, so the flag alone accounts for the difference.
  EXPECT_EQ(Ascii(Make(0, true).Format(output, {kPsalms, 3, 0})), "Psalm 3 verse Superscription");
  EXPECT_EQ(Ascii(Make(0, false).Format(output, {kPsalms, 3, 0})), "Psalm 3 verse 0");
}

}  // namespace
}  // namespace ureappframework::accessibility
