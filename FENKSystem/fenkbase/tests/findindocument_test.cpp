/*
 * Searches a small in-memory document for patterns, forwards and backwards, and compares where
 * each match lies and how long it is. The fixture writes the document, opens it over a stream and
 * keeps the character traits, and the tests go through Find or call the search functions directly.
 * Positions are byte offsets, while lengths and range sizes count two-byte codes, so a match of 3
 * codes spans 6 bytes. The last test checks, without a document, how texts are prepared and
 * compared.
 */
#include "fenkbase/regex/findindocument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "documenttestutil.h"
#include "fenkbase/document/document.h"
#include "fenkbase/regex/findchartraits.h"
#include "fenkdocument/areabuilders.h"
#include "fenkdocument/hiddenspanpresentation.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/core/mngpointer.h"

namespace {

using fenk::CFENKString;
using fenkdocument::CHiddenSpanPresentation;
using fenkunit::LatinCodes;
using Found = std::pair<uint32_t, int32_t>;

constexpr uint16_t kEnglish = 0;
constexpr uint32_t kEditHistoryArea = 9;
constexpr uint32_t kLanguageArea = 34;
constexpr char16_t kLigature = fenkunit::kLatinLowerLigature;  // "ae"
constexpr char16_t kParagraphEnd = 0xFB68;
// Text preparation drops this code, so a pattern made of it alone becomes empty and can find
// nothing.
constexpr char16_t kIgnorable = 0xFB67;
constexpr char16_t kBold = 0xFC41;

// "xb<ae>d" [hidden "qq"] "ef" <end> "gh" <end>; byte offsets: x 0, b 2,
// ligature 4, d 6, hidden span 8 to 16, e 16, f 18, paragraph end 20, g 22,
// h 24, paragraph end 26.
std::u16string SampleText() {
  return LatinCodes("xb") + kLigature + LatinCodes("d") + CHiddenSpanPresentation::kOpening +
         LatinCodes("qq") + CHiddenSpanPresentation::kClosing + LatinCodes("ef") + kParagraphEnd +
         LatinCodes("gh") + kParagraphEnd;
}

std::string SampleDocument(const std::u16string& text) {
  // The text is a parameter so that other tests can search their own text with the same areas and
  // language.
  return fenkdocument::CDocumentWriter()
      .SetArea(kEditHistoryArea,
               fenkdocument::EditHistory({.languageSymbol = LatinCodes("ENG"), .title = u"x"}))
      .SetArea(kLanguageArea, fenkdocument::U16(kEnglish))
      .SetText(text)
      .Build();
}

class FindInDocumentTest : public testing::Test {
 protected:
  FindInDocumentTest()
      : stored(SampleDocument(SampleText())),
        document(stored.stream.get()),
        traits(kEnglish, false, false, false) {}

  // The default range of 14 codes covers the whole sample: four codes up to the "d", four for the
  // hidden span, then "ef", an end, "gh" and an end.
  std::optional<Found> Find(const CFENKString& pattern, bool forward, uint32_t start = 0,
                            uint32_t count = 14, bool hiding = true) {
    // The pointer stays null unless hiding is asked for, and the search then reads the span's
    // markers and its content as ordinary codes.
    sgutil::TMngPointer<fenk::ITextPresentation> presentation;
    if (hiding)
      presentation = sgutil::TMngPointer<fenk::ITextPresentation>(new CHiddenSpanPresentation());
    uint32_t position = 0;
    int32_t length = 0;
    if (!fenk::FindInDocument(pattern, document, start, count, presentation, traits, position,
                              length, forward)) {
      return std::nullopt;
    }
    // Position and length are used only after a successful search. A failure becomes nullopt, so
    // the tests depend on nothing that a failed search leaves in them.
    return Found(position, length);
  }

  // Members are built in this order and destroyed in reverse, so the system is there before the
  // document and the traits, and stored outlives the document that was given its raw stream
  // pointer.
  fenksystem::CStandardFENKSystem system;
  documenttest::SOpenDocument stored;
  fenk::CDocument document;
  fenk::CFindCharTraits traits;
};

TEST_F(FindInDocumentTest, FindsWhatTheReaderSees) {
  // Lengths count codes of the document, not letters of the pattern. "baed" has four letters but
  // covers b, the ligature and d, so it is 3. "de" covers d, the four codes of the hidden span and
  // e, so it is 6. Backward, the match ends at byte 18 with length -6, and 18 minus 12 bytes gives
  // the same start, 6. In the last "gh" case 12 codes reach the g but not the h, where a backward
  // match would have to begin.
  struct {
    CFENKString pattern;
    bool forward;
    std::optional<Found> found;
    uint32_t start = 0;
    uint32_t count = 14;
  } const cases[] = {
      // A ligature matches its letters; case does not count.
      {LatinCodes("baed"), true, Found(2, 3)},
      {LatinCodes("AE"), true, Found(4, 1)},
      // The hidden span is passed over; the match runs up to its last letter.
      {LatinCodes("de"), true, Found(6, 6)},
      {LatinCodes("BAEDEF"), true, Found(2, 9)},
      {LatinCodes("dq"), true, std::nullopt},
      // Never across a paragraph end.
      {LatinCodes("fg"), true, std::nullopt},
      {LatinCodes("gh"), true, Found(22, 2)},
      // A match begins inside the range and may end after it.
      {LatinCodes("baed"), true, std::nullopt, 4},
      {LatinCodes("baed"), true, Found(2, 3), 0, 2},
      {LatinCodes("de"), true, std::nullopt, 0, 3},
      // Backward: the end of the match and a negative length.
      {LatinCodes("baed"), false, Found(8, -3)},
      {LatinCodes("de"), false, Found(18, -6)},
      {LatinCodes("ae"), false, Found(6, -1)},
      {LatinCodes("fg"), false, std::nullopt},
      {LatinCodes("gh"), false, Found(26, -2)},
      {LatinCodes("gh"), false, std::nullopt, 0, 12},
      // A pattern that prepares to nothing finds nothing.
      {CFENKString(1, kIgnorable), true, std::nullopt},
      {CFENKString(), false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(std::u16string(c.pattern)) << " "
                                    << c.forward << " from " << c.start << " count " << c.count);
    // Each case runs with the hidden-span presentation on, as Find does by default.
    EXPECT_EQ(Find(c.pattern, c.forward, c.start, c.count), c.found);
  }
}

TEST_F(FindInDocumentTest, SeesMarkersWithoutAPresentation) {
  // Without a presentation the markers and "qq" stand between d and e, so they no longer touch.
  // "ef" lies wholly behind the span and is found either way.
  EXPECT_EQ(Find(LatinCodes("de"), true, 0, 14, false), std::nullopt);
  EXPECT_EQ(Find(LatinCodes("ef"), true, 0, 14, false), Found(16, 2));
}

TEST_F(FindInDocumentTest, StopsWhenCancelled) {
  struct CCancelAfter : fenk::IFindCancel {
    int left = 0;
    // Answers false as many times as left says and true from then on. With 3 the fourth question
    // cancels the search.
    bool IsCancelled() override { return left-- <= 0; }
  } cancel;
  uint32_t position = 0;
  int32_t length = 0;
  // "gh" begins at the twelfth code, so the search asks more than three times before it gets
  // there. A cancelled search reports false, just like one that finds nothing.
  cancel.left = 3;
  EXPECT_FALSE(fenk::FindInDocumentForward(LatinCodes("gh"), document, 0, 14, nullptr, traits,
                                           position, length, &cancel));
  // The same search with a higher allowance succeeds, which shows that the cancelling and not the
  // pattern caused the failure above.
  cancel.left = 100;
  EXPECT_TRUE(fenk::FindInDocumentForward(LatinCodes("gh"), document, 0, 14, nullptr, traits,
                                          position, length, &cancel));
  EXPECT_EQ(Found(position, length), Found(22, 2));
}

TEST_F(FindInDocumentTest, RefusesUnitsTooLongToRead) {
  // A letter behind 30 diacritics is one unit of 31 codes.
  const std::u16string longUnit =
      std::u16string(30, fenkunit::kLatinDiacriticA) + LatinCodes("a") + LatinCodes("b");
  documenttest::SOpenDocument other(SampleDocument(longUnit));
  fenk::CDocument otherDocument(other.stream.get());
  uint32_t position = 0;
  int32_t length = 0;
  // The "a" belongs to the unit that is too long to read, so it cannot take part in a match.
  EXPECT_FALSE(fenk::FindInDocumentForward(LatinCodes("ab"), otherDocument, 0, 32, nullptr, traits,
                                           position, length, nullptr));
  // The search goes on behind that unit. The "b" follows 31 codes of two bytes each, so it is
  // found at byte 62.
  ASSERT_TRUE(fenk::FindInDocumentForward(LatinCodes("b"), otherDocument, 0, 32, nullptr, traits,
                                          position, length, nullptr));
  EXPECT_EQ(Found(position, length), Found(62, 1));
}

TEST_F(FindInDocumentTest, PreparesAndMatchesTexts) {
  auto& characters = *system.System().GetLanguageCharacterInfo(kEnglish);
  CFENKString text =
      CFENKString(1, kBold) + LatinCodes("a") + kLigature + kIgnorable + LatinCodes("b");
  // The bold code and the ignorable code are dropped, the ligature becomes two letters and all
  // letters are raised to capitals. Five codes thus become four, and the text is changed in place.
  EXPECT_EQ(fenk::PrepareFindText(characters, nullptr, traits, text), 4u);
  EXPECT_EQ(text, LatinCodes("AAEB"));
  CHiddenSpanPresentation hiding;
  CFENKString hidden = LatinCodes("a") + CHiddenSpanPresentation::kOpening + LatinCodes("b") +
                       CHiddenSpanPresentation::kClosing + LatinCodes("c");
  // With the presentation the markers and the hidden "b" go as well, which leaves two of five
  // codes.
  EXPECT_EQ(fenk::PrepareFindText(characters, &hiding, traits, hidden), 2u);
  EXPECT_EQ(hidden, LatinCodes("AC"));

  // The first text has to be a prefix of the second. A longer document text matches, and one that
  // ends before the pattern does not.
  EXPECT_TRUE(fenk::MatchFindText(traits, LatinCodes("AB"), LatinCodes("ABC")));
  EXPECT_FALSE(fenk::MatchFindText(traits, LatinCodes("ABC"), LatinCodes("AB")));
  EXPECT_FALSE(fenk::MatchFindText(traits, LatinCodes("AC"), LatinCodes("AB")));
}

}  // namespace
