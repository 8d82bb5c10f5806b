// Prepared lines on the sample unit: breaking, aligning and drawing
// paragraphs, characters and their attributes, the character cache, and
// lines that outlive their cache or are copied.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/fenkfontdatabase.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkbrowser/fonts/fenkfontmetrics.h"
#include "fenkbrowser/nativewindow/truetypefont.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenksystem/conversionsystem.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/dacwriter.h"
#include "fenkunit/fenkunit.h"
#include "fenkunit/fontdatabasewriter.h"
#include "fenkunit/fontresources.h"
#include "fenkunit/systemfiles.h"
#include "pdfcheck/pdfcheck.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/printer.h"
#include "platform/system/utf.h"
#include "sampleunit/sampleunit.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sgutil/sessions/sessionmanager.h"
#include "surfacecheck/surfacecheck.h"

namespace fenk {
namespace preparedtext_test {

using fenksystem::kTestSessionName;

// Each constant is passed as the language index to Codes, Decider and Prepare alike, so a text is
// encoded, given its fonts and laid out for the same language. Mixing them would encode letters
// for one script and choose faces for another.
constexpr uint16_t kEnglish = 0;
constexpr uint16_t kGreek = 72;
constexpr uint16_t kHebrew = 82;
constexpr double kTwoInches = 1446;
constexpr char16_t kSpace = 0xFB61;

const char16_t kParagraph[] =
    u"Prepared text measures each character in the font its script needs, places the "
    u"characters one after another and breaks the line after the last blank that "
    u"fits, so that a reader sees whole words on every line while the layout keeps "
    u"count of the codes each line took and the next line starts where the previous "
    u"one had ended today.";

// The sample unit as the session "TEST", with Latin and the special codes
// drawn in DejaVu Sans.
class PreparedText : public ::testing::Test {
 protected:
  // The steps build on each other: the unit is installed under the session name first, then the
  // system is started, and only then is the session opened by that name. The font map is made anew
  // for each test, so a test may change it without touching the next. Script 8 gets a different
  // face from the others, so that a test can tell whether the map or the primary language chose
  // the font.
  PreparedText() {
    fenkunit::InstallSampleUnit(unit, kTestSessionName);
    InitializeFENKSystem();
    holder.Open(kTestSessionName);
    map = sgutil::TMngPointer<IFontScriptMap>(new CFontScriptMap());
    for (uint32_t variant = 0; variant < 4; ++variant) {
      for (const uint32_t script : {9u, 26u, 7u})
        map->SetFontInfo(script, variant, Font(u"DejaVu Sans", variant));
      map->SetFontInfo(8, variant, Font(u"DejaVu Serif", variant));
    }
  }
  // The shared character cache outlives a test, so it is emptied here even when a failed ASSERT
  // left the test early. The session is shut down in the destructor's body, while the holder and
  // the unit still exist, since members are destroyed only after the body has run. A session that
  // was never initialized is left alone.
  ~PreparedText() override {
    ResetSharedCharacterCache();
    sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(kTestSessionName);
    if (IsSessionInitialized(session)) ShutDownSession(session, false);
  }

  static CFontInfo Font(const std::u16string& face, uint32_t variant) {
    CFontInfo font;
    font.SetFontByName(face, static_cast<int32_t>(variant));
    return font;
  }
  static CFENKString Codes(const std::u16string& text, uint16_t language) {
    return WStringToFENK(text, language, 0);
  }
  // Each call makes a new decider over the fixture's one map, so a change to the map reaches
  // deciders made before and after it alike.
  sgutil::TMngPointer<IFontInfoDecider> Decider(uint16_t language) const {
    return sgutil::TMngPointer<IFontInfoDecider>(new CFontInfoDecider(map, language));
  }

  // Lines of the whole text, each prepared from where the last ended.
  std::vector<CFENKPreparedText> Lines(const sggui::IGraphics& graphics, const CFENKString& text,
                                       uint16_t language, bool rightToLeft, int32_t alignment,
                                       ITextPresentation* presentation = nullptr) const {
    // Each pass hands Prepare the whole rest of the text and moves on by the number of codes the
    // line took. With 100 codes of which the first line takes 40, the second line is prepared from
    // code 40 with 60 left.
    std::vector<CFENKPreparedText> lines;
    uint32_t taken = 0;
    while (taken < text.size()) {
      CFENKPreparedText line;
      line.Prepare(graphics, 100, text.data() + taken, static_cast<uint32_t>(text.size() - taken),
                   language, rightToLeft, Decider(language), kTwoInches, alignment, presentation,
                   nullptr, nullptr, 3, nullptr, 0);
      // A line that takes nothing would leave the loop on the same code for ever. Leaving here
      // turns that into a failure of the count check below instead of a hang.
      if (line.GetCodesTaken() == 0) break;
      taken += line.GetCodesTaken();
      lines.push_back(std::move(line));
    }
    EXPECT_EQ(taken, text.size()) << "the lines take every code";
    return lines;
  }

  fenkunit::CFENKUnit unit;
  CFENKSystemSession holder;
  sgutil::TMngPointer<IFontScriptMap> map;
};

// The leftmost and rightmost columns with ink in the rows, -1 when none.
std::pair<int32_t, int32_t> InkColumns(const platform::Image& image, int32_t top, int32_t bottom) {
  // The rows run from top up to but not including bottom, while both returned columns are
  // inclusive. Ink in columns 4 to 9 gives {4, 9}, and a caller who wants the edge behind the ink
  // has to add one. An image without ink in the rows gives {-1, -1}.
  int32_t left = -1;
  int32_t right = -1;
  // The rows are clamped to the image, so a caller may ask for a band that reaches past either
  // edge of the surface.
  for (int32_t y = std::max(top, 0); y < std::min<int32_t>(bottom, image.height); ++y) {
    for (int32_t x = 0; x < static_cast<int32_t>(image.width); ++x) {
      // The mask drops the top byte of the pixel, so only its colour counts; whatever is not pure
      // white, even the palest edge of a smoothed glyph, is ink.
      if ((image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFF) == 0xFFFFFF) continue;
      if (left < 0 || x < left) left = x;
      right = std::max(right, x);
    }
  }
  return {left, right};
}

// Alignment 1 justifies. The lines are prepared together, then drawn one below the other on one
// surface, and each is checked in its own band of rows, so the ink of a neighbour must not reach
// into the band. The item positions can be compared with surface columns directly because every
// line is drawn at x 0.
TEST_F(PreparedText, AParagraphBreaksAfterBlanksAndJustifiesToTheWidth) {
  platform::DeviceContext context(240, 400);
  sggui::win32::CWin32Graphics graphics(&context);
  const CFENKString text = Codes(kParagraph, kEnglish);
  ASSERT_EQ(std::count(text.begin(), text.end(), kSpace), 59) << "60 words";

  const std::vector<CFENKPreparedText> lines = Lines(graphics, text, kEnglish, false, 1);
  ASSERT_GT(lines.size(), 5u);
  const int32_t widthPixels = graphics.PointsToPixelsX(kTwoInches);
  int32_t top = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const CFENKPreparedText& line = lines[i];
    const bool last = i + 1 == lines.size();
    // The last line ends with the text and not for want of room, so it is not stretched and
    // neither its end nor its width is held to the full measure.
    if (!last) {
      EXPECT_EQ(line.GetItems().back().character->KeyCode(), kSpace) << "a line ends after a blank";
      // A hanging blank belongs to the line's codes but not to its measured width. That is why the
      // used width can be exactly the full width although one more blank follows the last letter.
      EXPECT_TRUE(line.GetItems().back().hanging);
      EXPECT_DOUBLE_EQ(line.GetUsedWidth(), kTwoInches);
    }
    // Two spare rows are added to the line height, and top grows by the same sum, so that rounding
    // points to pixels does not make the bands of two lines overlap.
    const int32_t height = graphics.PointsToPixelsY(line.GetLineHeight()) + 2;
    // Draw takes the baseline and not the top of the line, so the line's own ascent is added to
    // the band's top.
    line.Draw(graphics, 0, graphics.PixelsToPointsY(top) + line.GetAscent(), false);
    const auto [left, right] = InkColumns(context.surface, top, top + height);
    EXPECT_LE(left, 1);
    if (!last) {
      // The column from InkColumns is inclusive, hence the added one before it is compared with a
      // width. Ink that ends in column 191 covers 192 pixels.
      EXPECT_NEAR(right + 1, widthPixels, 1) << "the ink reaches the width";
    }

    // Every letter has ink on its place, and the blanks between stay clear.
    for (const auto& item : line.GetItems()) {
      if (!item.visible || item.character->blank) continue;
      const int32_t x1 = graphics.PointsToPixelsX(item.x);
      const int32_t x2 = graphics.PointsToPixelsX(item.x + item.width);
      bool ink = false;
      for (int32_t y = top; y < top + height && !ink; ++y) {
        for (int32_t x = x1; x < x2 && !ink; ++x) {
          ink = (context.surface.pixels[static_cast<size_t>(y) * context.surface.width + x] &
                 0xFFFFFF) != 0xFFFFFF;
        }
      }
      EXPECT_TRUE(ink) << "no ink for the item at " << x1;
    }
    for (std::size_t k = 1; k < line.GetItems().size(); ++k) {
      const auto& item = line.GetItems()[k];
      const auto& before = line.GetItems()[k - 1];
      // Only blanks inside the line are looked at: a hanging blank lies past the measured width,
      // and a blank after an invisible item has no drawn letter to its left.
      if (!item.character->blank || !item.visible || item.hanging || !before.visible) continue;
      // The blank's own columns stay clear: the ink sits on the letters' places.
      const int32_t x1 = graphics.PointsToPixelsX(item.x) + 1;
      // The range is narrowed by one pixel on each side, because the smoothed edge of a
      // neighbouring letter may touch the blank's outermost columns.
      const int32_t x2 = graphics.PointsToPixelsX(item.x + item.width) - 1;
      for (int32_t x = x1; x < x2; ++x) {
        for (int32_t y = top; y < top + height; ++y) {
          ASSERT_EQ(
              context.surface.pixels[static_cast<size_t>(y) * context.surface.width + x] & 0xFFFFFF,
              0xFFFFFFu)
              << "ink inside the blank at " << x << "," << y;
        }
      }
    }
    top += height;
  }
  testsupport::SaveSurface("prepared-paragraph", context.surface);
}

// One line object is prepared again and again, which replaces its items each time. As the checks
// use them, alignment 1 justifies, 2 begins at the line's start, 3 meets its end and 4 centres.
// The text "ab cd " gives six items, so item 4 is the "d" and item 5 the trailing blank that
// hangs.
TEST_F(PreparedText, AlignmentsAndLineEnds) {
  platform::DeviceContext context(10, 10);
  sggui::win32::CWin32Graphics graphics(&context);
  const CFENKString words = Codes(u"ab cd ", kEnglish);
  CFENKPreparedText line;
  auto prepare = [&](const CFENKString& text, double width, int32_t alignment,
                     bool rightToLeft = false, ITextPresentation* presentation = nullptr) {
    line.Prepare(graphics, 100, text.data(), static_cast<uint32_t>(text.size()), kEnglish,
                 rightToLeft, Decider(kEnglish), width, alignment, presentation, nullptr, nullptr,
                 3, nullptr, 0);
  };
  prepare(words, 2000, 3);
  // This reference points into the items of the current preparation and is used only before the
  // next one. The lambda below looks the item up anew at each call for the same reason.
  const auto& d = line.GetItems()[4];
  EXPECT_NEAR(d.x + d.width, 2000, 1e-9) << "the last letter meets the line end";
  EXPECT_GT(line.GetHangingBlankWidth(), 0);
  auto lastLetterEnd = [&] { return line.GetItems()[4].x + line.GetItems()[4].width; };
  prepare(words, 2000, 4);
  // When the letters are centred, the room before them equals the room after them. Letters 400
  // wide begin at 800 and end at 1200, and 2000 - 1200 is 800 again; counting the trailing blank
  // would shift them off the middle.
  EXPECT_NEAR(line.GetItems()[0].x, 2000 - lastLetterEnd(), 1)
      << "centred, the trailing blank aside";
  prepare(words, 2000, 3, true);
  EXPECT_NEAR(lastLetterEnd(), 2000, 1) << "a right-to-left line ends at the left edge";
  prepare(words, 2000, 1);
  EXPECT_DOUBLE_EQ(line.GetItems()[4].x, line.GetItems()[3].x + line.GetItems()[3].width)
      << "the last line keeps its natural spacing";
  EXPECT_LT(line.GetUsedWidth(), 2000);

  const CFENKString hard = Codes(u"ab\ncd", kEnglish);
  prepare(hard, 2000, 1);
  // The line end code is counted with the line it ends: "a", "b" and the line end make 3, so the
  // next line starts with "c" and not with the line end again.
  EXPECT_EQ(line.GetCodesTaken(), 3u) << "a line end ends the line after itself";

  CFENKString page = Codes(u"abcd", kEnglish);
  // The code goes in as index 2, between "b" and "c". The first line stops with 2 codes and leaves
  // the break for the next one, which must accept it as its first code; if it stopped before it
  // once more, it would take nothing and a caller like Lines could not go on.
  page.insert(page.begin() + 2, 0xFB72);
  prepare(page, 2000, 2);
  EXPECT_EQ(line.GetCodesTaken(), 2u) << "a shown page break ends the line before itself";
  prepare(CFENKString(page.substr(2)), 2000, 2);
  EXPECT_GT(line.GetCodesTaken(), 1u) << "and begins the next";

  // An empty text takes no codes and makes no items, yet the line keeps a height, so a caller can
  // still advance by it.
  prepare(CFENKString(), 2000, 2);
  EXPECT_EQ(line.GetCodesTaken(), 0u);
  EXPECT_TRUE(line.GetItems().empty());
  EXPECT_GT(line.GetLineHeight(), 0) << "the height of a line end";

  const CFENKString longWord = Codes(u"abcdefghijklmnopqrstuvwxyz", kEnglish);
  // A width of 10 is narrower than a letter of size 100. One character is taken all the same,
  // since a line of no characters would never let the caller reach the rest of the text.
  prepare(longWord, 10, 2);
  EXPECT_EQ(line.GetCodesTaken(), 1u) << "the first character is always taken";
  prepare(longWord, 300, 2);
  EXPECT_GT(line.GetCodesTaken(), 1u)
      << "without a break opportunity the line is cut where it is full";
  EXPECT_LT(line.GetCodesTaken(), longWord.size());

  prepare(words, 2000, 2, true);
  EXPECT_TRUE(line.IsRightToLeft());
  uint32_t code = 0;
  uint32_t count = 0;
  // HitTest takes a distance from the left edge even in a right-to-left line. Half a letter's
  // width inside 2000 is the middle of the first character, because that one lies furthest right.
  ASSERT_TRUE(line.HitTest(2000 - line.GetItems()[0].width / 2, code, count));
  EXPECT_EQ(code, 0u) << "the first character lies at the right edge";
  // The mirroring stays on for this graphics object, so this check has to remain the last one in
  // the test.
  graphics.SetMirrored(true);
  prepare(words, 2000, 2, true);
  EXPECT_FALSE(line.IsRightToLeft()) << "a mirrored context turns the direction round";
}

// The first preparation only measures. Its five codes end with the soft hyphen at index 4, which
// is hidden and counts for no width in the line, while its character still knows how wide a drawn
// hyphen is. The second width is built from these two numbers.
TEST_F(PreparedText, SoftHyphensAndEllipsis) {
  platform::DeviceContext context(10, 10);
  sggui::win32::CWin32Graphics graphics(&context);
  CFENKPreviewTextPresentation preview;
  CFENKString text = Codes(u"abcdefgh ijk", kEnglish);
  text.insert(text.begin() + 4, 0xFB67);
  CFENKPreparedText line;
  const CFENKString prefix(text.substr(0, 5));
  line.Prepare(graphics, 100, prefix.data(), 5, kEnglish, false, Decider(kEnglish), 5000, 2,
               &preview, nullptr, nullptr, 3, nullptr, 0);
  const double fourLetters = line.GetUsedWidth();
  const double hyphen = line.GetItems()[4].character->width;
  ASSERT_EQ(line.GetItems()[4].width, 0) << "hidden";
  // Room for four letters and the hyphen: the letters after it go.
  line.Prepare(graphics, 100, text.data(), static_cast<uint32_t>(text.size()), kEnglish, false,
               Decider(kEnglish), fourLetters + hyphen + 1, 2, &preview, nullptr, nullptr, 3,
               nullptr, 0);
  // Five codes are "abcd" and the hyphen. The "e" might fit in the room the hyphen needs, but the
  // line has to go back to the hyphen and show it there.
  ASSERT_EQ(line.GetCodesTaken(), 5u) << "the line breaks after the soft hyphen";
  EXPECT_TRUE(line.GetItems().back().forced) << "and draws it";
  // A hyphen drawn at a break is marked by forced and keeps visible false, so code that walks the
  // items has to look at both flags.
  EXPECT_FALSE(line.GetItems().back().visible);

  const CFENKString dots = Codes(u"...", kEnglish);
  const CFENKString words = Codes(u"abcdefghijklmnop", kEnglish);
  line.Prepare(graphics, 100, words.data(), static_cast<uint32_t>(words.size()), kEnglish, false,
               Decider(kEnglish), 400, 2, nullptr, nullptr, nullptr, 1, dots.data(), 3);
  EXPECT_TRUE(line.IsEllipsisShown());
  EXPECT_GE(line.GetItems().size(), 1u);
  EXPECT_LE(line.GetUsedWidth(), 400 - 0.0) << "the ellipsis takes its room first";
  // A width of 1 has no room even for the ellipsis. An item is kept nevertheless, for the same
  // reason that an ordinary line always takes its first character.
  line.Prepare(graphics, 100, words.data(), static_cast<uint32_t>(words.size()), kEnglish, false,
               Decider(kEnglish), 1, 2, nullptr, nullptr, nullptr, 1, dots.data(), 3);
  EXPECT_EQ(line.GetItems().size(), 1u) << "one item always remains";
}

// The lambda returns the first item's character by value, so a result stays usable after the line
// is prepared again with other codes. The preparation that throws is followed by others on the
// same object, which therefore has to remain usable after the exception.
TEST_F(PreparedText, CharacterCodesAndAttributes) {
  platform::DeviceContext context(10, 10);
  sggui::win32::CWin32Graphics graphics(&context);
  CFENKPreparedText line;
  auto prepare = [&](const std::vector<char16_t>& codes) {
    line.Prepare(graphics, 100, codes.data(), static_cast<uint32_t>(codes.size()), kEnglish, false,
                 Decider(kEnglish), CFENKPreparedText::kUnlimitedWidth, 2, nullptr, nullptr,
                 nullptr, 0, nullptr, 0);
    return *line.GetItems().at(0).character;
  };
  std::vector<char16_t> marks;
  // The two marks alternate because a mark that repeats the one before it is stored once only.
  // Twenty-four of them and the letter make 25 stored codes, the most a character holds; the one
  // put in front below differs from its neighbour too and so makes the 26th.
  for (int i = 0; i < 24; ++i) marks.push_back(i % 2 == 0 ? 0x0861 : 0x0862);
  marks.push_back(0x0800);
  EXPECT_EQ(prepare(marks).storedCount, 25);
  marks.insert(marks.begin(), 0x0862);
  EXPECT_THROW(prepare(marks), sgutil::CException) << "a 26th stored code";

  const CFENKPreparedText::CCharacter repeated = prepare({0x0861, 0x0861, 0x0861, 0x0800});
  // All four codes are consumed, so the next character starts in the right place, but only the
  // mark and the letter are stored. Taken codes and stored codes must not be used for one another.
  EXPECT_EQ(repeated.codesTaken, 4u);
  EXPECT_EQ(repeated.storedCount, 2);

  const CFENKPreparedText::CCharacter styled = prepare({0xFC43, 0x0800});
  // One attribute code can set two flags at once. It is consumed with the letter but not stored,
  // which leaves a stored count of 1.
  EXPECT_EQ(styled.attributes, CFENKPreparedText::kBold | CFENKPreparedText::kItalic);
  EXPECT_EQ(styled.storedCount, 1);
  EXPECT_EQ(prepare({0xFC48, 0x0800}).attributes, CFENKPreparedText::kUnderline);
  EXPECT_EQ(prepare({0xFB56, 0x0800}).size, 60) << "superscript at 60 %";
  EXPECT_EQ(prepare({0xFB53, 0x0800}).size, 75) << "small at 75 %";
  const std::vector<char16_t> small = {0xFB53, 0x0800};
  // The size given for small characters replaces the rule of 75 %: a small letter in a line of
  // size 100 becomes 50 instead of 75.
  line.PrepareWithSizes(graphics, 100, 50, 60, small.data(), 2, kEnglish, false, Decider(kEnglish),
                        CFENKPreparedText::kUnlimitedWidth, 2, nullptr, nullptr, nullptr, 0,
                        nullptr, 0);
  EXPECT_EQ(line.GetItems()[0].character->size, 50) << "or the line's small size";

  CDefaultAttributeChange change;
  uint16_t attributes = 0;
  const char16_t underlined[] = {0xFBD5, 0xFBD4, 0x0800};
  EXPECT_TRUE(change.GetAttributes(underlined, 3, attributes));
  EXPECT_EQ(attributes, CFENKPreparedText::kUnderline);
  // Seen from the third code on there is only the letter, so the change reports that it has
  // nothing to say about the attributes.
  EXPECT_FALSE(change.GetAttributes(underlined + 2, 1, attributes));
}

// The first half checks the cache by itself. An entry of two codes answers a search over three,
// since it matches their beginning, but not a search over one, which is shorter than the entry,
// nor one that starts with another code.
TEST_F(PreparedText, TheCacheAnswersTheLongestPrefixAndLinesKeepTheirCharacters) {
  const CFENKPreparedText::CharacterCachePointer cache = CreateCharacterCache();
  CFENKPreparedText::CharacterPointer character(new CFENKPreparedText::CCharacter());
  const char16_t codes[] = {0x0861, 0x0800, 0x0801};
  character->sourceCodes = codes;
  character->codesTaken = 2;
  cache->Insert(character);
  EXPECT_EQ(cache->Find(codes, 3).Get(), character.Get());
  EXPECT_EQ(cache->Find(codes, 1), nullptr);
  EXPECT_EQ(cache->Find(codes + 1, 2), nullptr);

  platform::DeviceContext context(200, 40);
  sggui::win32::CWin32Graphics graphics(&context);
  // From here on the preparations share characters, which the comparison of the two lines'
  // pointers shows: equal text in equal fonts and sizes gives the same character object and not
  // merely an equal one.
  SetSharedCharacterCache(CreateCharacterCache());
  const CFENKString text = Codes(u"cached text", kEnglish);
  std::vector<CFENKPreparedText> lines(2);
  for (CFENKPreparedText& line : lines) {
    line.Prepare(graphics, 100, text.data(), static_cast<uint32_t>(text.size()), kEnglish, false,
                 Decider(kEnglish), 2000, 2, nullptr, nullptr, nullptr, 3, nullptr, 0);
  }
  EXPECT_EQ(lines[0].GetItems()[0].character, lines[1].GetItems()[0].character) << "shared";
  ResetSharedCharacterCache();
  // The lines hold their characters: they draw and answer after the cache.
  for (CFENKPreparedText& line : lines) {
    line.Draw(graphics, 0, 200, false);
    uint32_t code = 0;
    uint32_t count = 0;
    EXPECT_TRUE(line.HitTest(1, code, count));
  }
  // Copies and moves keep working.
  std::vector<CFENKPreparedText> many;
  // The vector grows several times on the way to 100 lines, so the first element has been
  // relocated repeatedly before it is asked. A line that kept a pointer into its own former place
  // would fail here.
  for (int i = 0; i < 100; ++i) many.push_back(lines[0]);
  uint32_t code = 0;
  uint32_t count = 0;
  EXPECT_TRUE(many.front().HitTest(1, code, count));
  EXPECT_EQ(code, 0u);
}

// The runs hold attribute codes and no letter until the very end. 65535 is the largest number that
// fits 16 bits and 70000 lies beyond it, so a count kept in 16 bits would wrap round. Lines checks
// that the codes taken still add up to the whole text, 70001 in the longer case.
TEST_F(PreparedText, LongRunsOfAttributeCodesEndCharacters) {
  platform::DeviceContext context(10, 10);
  sggui::win32::CWin32Graphics graphics(&context);
  for (const uint32_t run : {65535u, 70000u}) {
    SCOPED_TRACE(run);
    CFENKString text(run, 0xFB56);
    text.push_back(0x0800);
    const std::vector<CFENKPreparedText> lines = Lines(graphics, text, kEnglish, false, 2);
    EXPECT_FALSE(lines.empty());
  }
}

TEST_F(PreparedText, ExtentsHitsAndColours) {
  platform::DeviceContext context(10, 10);
  sggui::win32::CWin32Graphics graphics(&context);
  const CFENKString text = Codes(u"ab cd", kEnglish);
  CFENKPreparedText line;
  // A line that was never prepared has no items; it answers with index 0 and an extent of 0.
  EXPECT_EQ(line.FindItemIndex(3), 0u);
  double position = -1;
  EXPECT_EQ(line.GetRangeExtent(0, 2, position, false), 0);
  line.Prepare(graphics, 100, text.data(), 5, kEnglish, false, Decider(kEnglish), 2000, 2, nullptr,
               nullptr, nullptr, 3, nullptr, 0);
  const auto& items = line.GetItems();
  EXPECT_EQ(line.FindItemIndex(3), 3u);
  // An index past the end gives the last item, 4 of the five, so the result can be used as an
  // index as long as the line has items.
  EXPECT_EQ(line.FindItemIndex(100), 4u);
  // The extent of two codes from 1 runs from the start of item 1 to the start of item 3. The
  // position set alongside is the start of the range, or with true as the last argument its end,
  // as the next checks show.
  EXPECT_DOUBLE_EQ(line.GetRangeExtent(1, 2, position, false), items[3].x - items[1].x);
  EXPECT_DOUBLE_EQ(position, items[1].x);
  // The range asks for five codes from code 3 though only two are left. It is cut at the end of
  // the line and gives the width from item 3 on.
  EXPECT_DOUBLE_EQ(line.GetRangeExtent(3, 5, position, true), line.GetUsedWidth() - items[3].x);
  EXPECT_DOUBLE_EQ(position, line.GetUsedWidth());
  EXPECT_EQ(line.GetRangeExtent(9, 1, position, false), 0);

  uint32_t code = 0;
  uint32_t count = 0;
  EXPECT_TRUE(line.HitTest(items[4].x + 1, code, count));
  EXPECT_EQ(code, 4u);
  EXPECT_EQ(count, 1u);
  EXPECT_FALSE(line.HitTest(-1, code, count));
  // The hit range is half open: 0 belongs to the line, the used width itself does not.
  EXPECT_FALSE(line.HitTest(line.GetUsedWidth(), code, count));

  line.SetItemColors(0, 2, sggui::CColorPair(sggui::CColor(255, 0, 0), false));
  // Setting puts a foreground on items 0 and 1, merging then adds a background to items 1 and 2.
  // Item 1 has both, item 2 only the background, and item 3, which neither call reached, has no
  // colour pair at all.
  line.MergeItemColors(1, 2, sggui::CColorPair(sggui::CColor(0, 0, 255), true));
  EXPECT_EQ(items[0].colors->GetForeground(), sggui::CColor(255, 0, 0));
  EXPECT_FALSE(items[0].colors->HasBackground());
  EXPECT_EQ(items[1].colors->GetForeground(), sggui::CColor(255, 0, 0));
  EXPECT_EQ(items[1].colors->GetBackground(), sggui::CColor(0, 0, 255));
  EXPECT_FALSE(items[2].colors->HasForeground());
  EXPECT_EQ(items[3].colors, nullptr);
}

// The line is drawn at x 0 with its full width, and a right-to-left line in alignment 2 starts at
// the right end of that width. Its ink has to lie between the width less the used width and the
// width itself, with a pixel or two allowed for rounding.
TEST_F(PreparedText, HebrewRunsRightToLeftAndAGreekAndHebrewParagraphIsSaved) {
  platform::DeviceContext context(240, 240);
  sggui::win32::CWin32Graphics graphics(&context);
  const CFENKString hebrew =
      Codes(u"\u05D0\u05D1\u05D2 \u05D3\u05D4\u05D5 \u05D6\u05D7\u05D8", kHebrew);
  CFENKPreparedText line;
  line.Prepare(graphics, 100, hebrew.data(), static_cast<uint32_t>(hebrew.size()), kHebrew, true,
               Decider(kHebrew), kTwoInches, 2, nullptr, nullptr, nullptr, 3, nullptr, 0);
  ASSERT_EQ(line.GetCodesTaken(), hebrew.size());
  line.Draw(graphics, 0, 200, false);
  const int32_t widthPixels = graphics.PointsToPixelsX(kTwoInches);
  const auto [left, right] = InkColumns(context.surface, 0, 240);
  const auto& first = line.GetItems().front();
  // The first letter's place is the rightmost one, so the last column with ink must fall within
  // one letter's width of the edge; the glyph need not fill its place.
  EXPECT_GE(right, widthPixels - graphics.PointsToPixelsX(first.width) - 1)
      << "the first character is drawn at the right edge";
  EXPECT_LT(right, widthPixels);
  EXPECT_GT(left, widthPixels - graphics.PointsToPixelsX(line.GetUsedWidth()) - 2);

  platform::DeviceContext page(240, 240);
  sggui::win32::CWin32Graphics pageGraphics(&page);
  const CFENKString greek = Codes(
      u"\u0388\u03bd \u03b1\u03c1\u03c7\u1fc7 \u1f26\u03bd \u1f41 \u03bb\u03cc\u03b3\u03bf\u03c2, "
      u"\u03ba\u03b1\u1f76 \u1f41 \u03bb\u03cc\u03b3\u03bf\u03c2 \u1f26\u03bd "
      u"\u03c0\u03c1\u1f78\u03c2 "
      u"\u03c4\u1f78\u03bd \u03b8\u03b5\u03cc\u03bd.",
      kGreek);
  const CFENKString hebrewText = Codes(
      u"\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u05D9\u05EA "
      u"\u05D1\u05B8\u05BC\u05E8\u05B8\u05D0 "
      u"\u05D0\u05B1\u05DC\u05B9\u05D4\u05B4\u05D9\u05DD \u05D0\u05B5\u05EA "
      u"\u05D4\u05B7\u05E9\u05B8\u05BC\u05C1\u05DE\u05B7\u05D9\u05B4\u05DD "
      u"\u05D5\u05B0\u05D0\u05B5\u05EA \u05D4\u05B8\u05D0\u05B8\u05E8\u05B6\u05E5",
      kHebrew);
  double y = 0;
  // Both paragraphs go down the same page. For each line y first grows by the ascent to reach the
  // baseline and, after drawing, by the descent and 20 units of space.
  for (const auto& [text, language] : {std::pair{greek, kGreek}, std::pair{hebrewText, kHebrew}}) {
    for (const CFENKPreparedText& prepared :
         Lines(pageGraphics, text, language, language == kHebrew, 1)) {
      y += prepared.GetAscent();
      prepared.Draw(pageGraphics, 20, y, false);
      y += prepared.GetDescent() + 20;
    }
  }
  testsupport::SaveSurface("prepared-greek-hebrew", page.surface);
  EXPECT_GE(InkColumns(page.surface, 0, 240).first, 0);
}

// The line is drawn with the last argument true, which limits the ink to the line's own width. The
// caller's clip and font are noted before and compared after, since drawing selects other fonts
// and a narrower clip in between.
TEST_F(PreparedText, DrawingKeepsTheContextsClipAndFont) {
  platform::DeviceContext context(200, 60);
  sggui::win32::CWin32Graphics graphics(&context);
  graphics.SetClip(sggui::CRect(5, 5, 150, 50));
  const std::shared_ptr<const platform::Font> own = context.GetFont();
  const CFENKString text = Codes(u"clipped line", kEnglish);
  CFENKPreparedText line;
  line.Prepare(graphics, 100, text.data(), static_cast<uint32_t>(text.size()), kEnglish, false,
               Decider(kEnglish), 400, 2, nullptr, nullptr, nullptr, 3, nullptr, 0);
  // Other sizes push the line's fonts out of the cache; the line draws on.
  CFontInfo other = Font(u"DejaVu Serif", 0);
  for (int32_t size = 30; size < 42; ++size)
    win32::CTrueTypeFont::GetInstance().GetFont(other, size);
  line.Draw(graphics, 10, 300, true);
  sggui::CRect bounds;
  ASSERT_TRUE(graphics.GetClipBounds(bounds));
  EXPECT_EQ(bounds, sggui::CRect(5, 5, 150, 50));
  EXPECT_EQ(context.GetFont(), own);
  const auto [left, right] = InkColumns(context.surface, 0, 60);
  EXPECT_GE(left, graphics.PointsToPixelsX(10));
  // The line starts at 10 and is 400 wide, so nothing may be drawn past 410.
  EXPECT_LE(right, graphics.PointsToPixelsX(410));
}

TEST_F(PreparedText, RunsDrawAsCharactersOneByOneAndDecorationsKeepToTheBaseline) {
  CFENKString text = Codes(u"Runs of like letters, two colours", kEnglish);
  // This insertion comes before the one at the front. In the opposite order the text would already
  // have moved by one, and index 3 would lie one letter earlier.
  text.insert(text.begin() + 3, 0xFC48);  // "of" underlined
  text.insert(text.begin(), 0xFB56);      // a raised "R"
  // The context is returned because its surface is compared after the line and the graphics object
  // are gone. The switch between the two ways of drawing is global and stays as the last call left
  // it, which is why the test sets it back right after the second drawing.
  auto draw = [&](bool disabled) {
    SetSegmentRenderingDisabled(disabled);
    auto context = std::make_unique<platform::DeviceContext>(300, 40);
    sggui::win32::CWin32Graphics graphics(context.get());
    CFENKPreparedText line;
    line.Prepare(graphics, 100, text.data(), static_cast<uint32_t>(text.size()), kEnglish, false,
                 Decider(kEnglish), 3000, 2, nullptr, nullptr, nullptr, 3, nullptr, 0);
    line.SetItemColors(20, 6, sggui::CColorPair(sggui::CColor(200, 0, 0), false));
    line.Draw(graphics, 0, graphics.PixelsToPointsY(25), false);
    return context;
  };
  const auto runs = draw(false);
  const auto single = draw(true);
  SetSegmentRenderingDisabled(false);
  // Both surfaces must be the same pixel for pixel, across the change of colour, the raised letter
  // and the underline, since those are the places where a run has to end.
  EXPECT_TRUE(testsupport::SurfacesEqual("prepared-runs", runs->surface, single->surface));

  // The underline is one row below the baseline's descent, under "of" only.
  platform::DeviceContext& context = *runs;
  sggui::win32::CWin32Graphics graphics(&context);
  const int32_t row = [&] {
    // The search goes up from the bottom row and stops above the baseline at 25. The comma is the
    // only glyph of this text that reaches below the baseline and is narrow, so a row with more
    // than five pixels of ink is the underline.
    for (int32_t y = 39; y > 25; --y) {
      int32_t ink = 0;
      for (int32_t x = 0; x < 300; ++x)
        ink += (context.surface.pixels[y * 300 + x] & 0xFFFFFF) != 0xFFFFFF;
      if (ink > 5) return y;
    }
    return -1;
  }();
  ASSERT_GT(row, 25) << "an underline below the baseline";
  int32_t first = -1;
  int32_t last = -1;
  for (int32_t x = 0; x < 300; ++x) {
    if ((context.surface.pixels[row * 300 + x] & 0xFFFFFF) == 0xFFFFFF) continue;
    if (first < 0) first = x;
    last = x;
  }
  EXPECT_GT(first, 10);
  EXPECT_LT(last - first, 30) << "two letters wide";
}

// The gap between two words is the decider's word space (three quarters of a
// digit of the language's font: 8 pixels for DejaVu Sans at 16 pixels, whose
// own space is 5), laid out once and drawn once, whether the letters are
// drawn in runs or one by one.
TEST_F(PreparedText, AWordSpaceIsLaidOutAndDrawnOnce) {
  // Two texts that differ only in the blank are laid out and drawn the same way, and everything is
  // checked as a difference between them. Side bearings and smoothing are equal on both sides and
  // drop out.
  const CFENKString spaced = Codes(u"n n", kEnglish);
  const CFENKString joined = Codes(u"nn", kEnglish);
  constexpr double kSize = 120;  // 12 points: 16 pixels
  auto draw = [&](const CFENKString& text, bool oneByOne, CFENKPreparedText& line) {
    SetSegmentRenderingDisabled(oneByOne);
    auto context = std::make_unique<platform::DeviceContext>(80, 30);
    sggui::win32::CWin32Graphics graphics(context.get());
    line.Prepare(graphics, kSize, text.data(), static_cast<uint32_t>(text.size()), kEnglish, false,
                 Decider(kEnglish), 3000, 2, nullptr, nullptr, nullptr, 3, nullptr, 0);
    line.Draw(graphics, graphics.PixelsToPointsX(10), graphics.PixelsToPointsY(22), false);
    return context;
  };

  platform::DeviceContext measure(10, 10);
  sggui::win32::CWin32Graphics graphics(&measure);
  measure.SelectFont(win32::CTrueTypeFont::GetInstance().GetFont(Font(u"DejaVu Sans", 0), 16));
  int32_t digit = 0, space = 0, height = 0;
  measure.GetTextExtentPoint(u"1", digit, height);
  measure.GetTextExtentPoint(u" ", space, height);
  // These are the premises of the numbers below: three quarters of 10 is 7.5, which snaps to 8.
  // The face's own space of 5 is far enough from 8 that using it instead, or adding it on top,
  // would show.
  ASSERT_EQ(digit, 10);
  ASSERT_EQ(space, 5);

  for (const bool oneByOne : {false, true}) {
    SCOPED_TRACE(oneByOne ? "one by one" : "in runs");
    CFENKPreparedText spacedLine, joinedLine;
    const auto withGap = draw(spaced, oneByOne, spacedLine);
    const auto without = draw(joined, oneByOne, joinedLine);
    ASSERT_EQ(spacedLine.GetItems().size(), 3u);
    const CFENKPreparedText::CItem& blank = spacedLine.GetItems()[1];
    ASSERT_TRUE(blank.character->blank);
    // The width is asked of the decider and snapped to whole pixels in the same way as the layout
    // does it, so the two values can be compared exactly.
    EXPECT_DOUBLE_EQ(blank.width, graphics.SnapPointsX(Decider(kEnglish)->GetBlankWidth(
                                      graphics, kSpace, kSize, 2)));
    EXPECT_EQ(graphics.PointsToPixelsX(blank.width), 8) << "three quarters of a digit, snapped";
    EXPECT_DOUBLE_EQ(spacedLine.GetUsedWidth() - joinedLine.GetUsedWidth(), blank.width);
    EXPECT_DOUBLE_EQ(spacedLine.GetItems()[2].x, joinedLine.GetItems()[1].x + blank.width);

    // The second letter's ink lies exactly the word space further right.
    const auto [left, right] = InkColumns(withGap->surface, 0, 30);
    const auto [joinedLeft, joinedRight] = InkColumns(without->surface, 0, 30);
    ASSERT_GE(left, 0);
    EXPECT_EQ(left, joinedLeft);
    // The first letter starts in the same column in both drawings, so the shift of the rightmost
    // ink is the drawn width of the gap. A gap laid out once but drawn twice would give 16.
    EXPECT_EQ(right - joinedRight, 8);
  }
  SetSegmentRenderingDisabled(false);
}

// A full stop may not begin a line, and nothing breaks but after blanks.
class CNoStopFirst : public ISuggestedLineBreakInfo {
 public:
  // The stop is passed as its converted code, because the rules are asked about codes and not
  // about Unicode characters.
  explicit CNoStopFirst(char16_t stop) : m_stop(stop) {}
  bool IsNoBreakAfter(char16_t) const override { return false; }
  bool IsNoBreakBefore(char16_t code) const override { return code == m_stop; }
  bool IsBreakBefore(char16_t) const override { return false; }
  // Only the blank offers a break. The rule that keeps the stop from beginning a line gives no
  // break of its own; it only takes one away.
  bool IsBreakAfter(char16_t code) const override { return code == 0xFB61; }

 private:
  char16_t m_stop;
};

// The width is that of "ab cd" plus 1, which leaves no room for the stop. The stop may not start
// the next line, so the "d" has to go along, and from there the line looks for a place to break.
TEST_F(PreparedText, LineBreakRulesKeepACharacterWithTheOneBefore) {
  platform::DeviceContext context(10, 10);
  sggui::win32::CWin32Graphics graphics(&context);
  const CFENKString text = Codes(u"ab cd.", kEnglish);
  const CNoStopFirst rules(text[5]);
  CFENKPreparedText line;
  line.Prepare(graphics, 100, text.data(), 5, kEnglish, false, Decider(kEnglish), 5000, 2, nullptr,
               nullptr, nullptr, 3, nullptr, 0);
  const double withoutStop = line.GetUsedWidth();
  // The stop does not fit: "d" goes with it, then the line breaks after the blank.
  line.Prepare(graphics, 100, text.data(), 6, kEnglish, false, Decider(kEnglish), withoutStop + 1,
               2, nullptr, &rules, nullptr, 3, nullptr, 0);
  // Three codes are "a", "b" and the blank: once the "d" has left, the line falls back to the
  // break after the blank.
  EXPECT_EQ(line.GetCodesTaken(), 3u);
  line.Prepare(graphics, 100, text.data(), 6, kEnglish, false, Decider(kEnglish), withoutStop + 1,
               2, nullptr, &rules, nullptr, 0, nullptr, 0);
  // With 0 in place of 3 the line does not go back to the blank. It is cut where the stop's rule
  // allows it, after "ab c", which is four codes.
  EXPECT_EQ(line.GetCodesTaken(), 4u) << "cut before the letter the stop keeps";
}

// The map names DejaVu Serif for script 8 and DejaVu Sans for the primary language. Getting DejaVu
// Sans for the alpha thus proves that the primary language's font won over the map's entry for the
// script.
TEST_F(PreparedText, OtherScriptsTakeThePrimaryLanguagesFontWhenItShowsThem) {
  const sgutil::TMngPointer<IFontInfoDecider> decider(
      new CPrimaryLanguageFontInfoDecider(kEnglish, map, false));
  const CFENKString alpha = Codes(u"\u03b1", kGreek);
  EXPECT_EQ(decider->DecideFontInfo(8, 0, alpha.data(), 1), Font(u"DejaVu Sans", 0))
      << "DejaVu Sans has Greek letters";
  const sgutil::TMngPointer<IFontInfoDecider> keeping(
      new CPrimaryLanguageFontInfoDecider(kEnglish, map, true));
  const char16_t space[] = {0xFB61};
  // The entry is changed after the decider was made, and the answer expected is the new one. With
  // true as the last argument the decider keeps the font the map gives for script 26 instead of
  // taking the primary language's.
  map->SetFontInfo(26, 0, Font(u"DejaVu Serif", 0));
  EXPECT_EQ(keeping->DecideFontInfo(26, 0, space, 1), Font(u"DejaVu Serif", 0));
}

// The same line is drawn twice on one surface, first with a transparent and then with an opaque
// context. The pixel looked at is in the top row of the line box, above the letters' ink.
TEST_F(PreparedText, BackgroundsFillTheLineBox) {
  platform::DeviceContext context(200, 40);
  sggui::win32::CWin32Graphics graphics(&context);
  const CFENKString text = Codes(u"ab cd", kEnglish);
  CFENKPreparedText line;
  line.Prepare(graphics, 100, text.data(), 5, kEnglish, false, Decider(kEnglish), 1000, 2, nullptr,
               nullptr, nullptr, 3, nullptr, 0);
  line.SetItemColors(3, 2, sggui::CColorPair(sggui::CColor(0, 0, 0), sggui::CColor(0, 200, 0)));
  graphics.SetBackground(sggui::CColor(0, 0, 200));
  graphics.SetOpaque(0);
  line.Draw(graphics, 0, graphics.PixelsToPointsY(20), false);
  const auto pixel = [&](double x, int32_t y) {
    return context.surface.pixels[static_cast<size_t>(y) * 200 + graphics.PointsToPixelsX(x)] &
           0xFFFFFF;
  };
  const int32_t top = graphics.PointsToPixelsY(graphics.PixelsToPointsY(20) - line.GetAscent());
  const auto& items = line.GetItems();
  // The pixels hold red, green and blue from the high byte to the low, and 200 is 0xC8. Green
  // therefore reads 0x00C800 and the context's blue 0x0000C8.
  EXPECT_EQ(pixel(items[3].x, top), 0x00C800u) << "the item's own background";
  EXPECT_EQ(pixel(items[0].x, top), 0xFFFFFFu) << "a transparent context fills nothing else";
  graphics.SetOpaque(1);
  line.Draw(graphics, 0, graphics.PixelsToPointsY(20), false);
  EXPECT_EQ(pixel(items[0].x, top), 0x0000C8u) << "an opaque context fills every item";
  // The item's own background goes before the context's: the green stays although the opaque
  // context now fills the other items with blue.
  EXPECT_EQ(pixel(items[3].x, top), 0x00C800u);
  EXPECT_EQ(graphics.IsOpaque(), 1);
}

// Five codes make three items, because each attribute code is taken together with the letter after
// it. The first "x" is plain and serves as the measure for the raised and the lowered one.
TEST_F(PreparedText, RaisedCharactersMeetTheTopAndLoweredOnesTheBottom) {
  platform::DeviceContext context(200, 60);
  sggui::win32::CWin32Graphics graphics(&context);
  const char16_t x = Codes(u"x", kEnglish)[0];
  const std::vector<char16_t> codes = {x, 0xFB56, x, 0xFB55, x};
  CFENKPreparedText line;
  line.Prepare(graphics, 200, codes.data(), 5, kEnglish, false, Decider(kEnglish), 3000, 2, nullptr,
               nullptr, nullptr, 3, nullptr, 0);
  ASSERT_EQ(line.GetItems().size(), 3u);
  line.Draw(graphics, 0, graphics.PixelsToPointsY(40), false);
  // The lowest row with ink under each item.
  auto bottom = [&](const CFENKPreparedText::CItem& item) {
    // Rows are numbered downwards, so the lowest ink is the largest row number. The raised letter
    // must give a smaller number than the plain one and the lowered letter a larger one; -1 stands
    // for no ink.
    int32_t lowest = -1;
    for (int32_t y = 0; y < 60; ++y) {
      for (int32_t column = graphics.PointsToPixelsX(item.x);
           column < graphics.PointsToPixelsX(item.x + item.width); ++column) {
        if ((context.surface.pixels[static_cast<size_t>(y) * 200 + column] & 0xFFFFFF) != 0xFFFFFF)
          lowest = y;
      }
    }
    return lowest;
  };
  const auto& items = line.GetItems();
  EXPECT_LT(bottom(items[1]), bottom(items[0]) - 2) << "raised";
  EXPECT_GT(bottom(items[2]), bottom(items[0])) << "lowered";
  EXPECT_LT(items[1].character->size, items[0].character->size);
}

// A row counts as struck when every column of the item has ink, apart from the outermost one on
// each side, where smoothing may leave the edge pale. The same letter is drawn with and without
// the stroke, and only rows that are full with it alone are taken for the stroke.
TEST_F(PreparedText, StrikeThroughsCrossSmallCharacters) {
  const char16_t x = Codes(u"x", kEnglish)[0];
  // The rows where ink spans the whole item, below the top of the "x".
  auto struckRows = [&](const std::vector<char16_t>& codes) {
    platform::DeviceContext context(200, 60);
    sggui::win32::CWin32Graphics graphics(&context);
    CFENKPreparedText line;
    line.Prepare(graphics, 300, codes.data(), static_cast<uint32_t>(codes.size()), kEnglish, false,
                 Decider(kEnglish), 3000, 2, nullptr, nullptr, nullptr, 3, nullptr, 0);
    line.Draw(graphics, 0, graphics.PixelsToPointsY(40), false);
    const auto& item = line.GetItems().at(0);
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < 60; ++y) {
      bool full = true;
      for (int32_t column = graphics.PointsToPixelsX(item.x) + 1;
           column < graphics.PointsToPixelsX(item.x + item.width) - 1 && full; ++column) {
        full =
            (context.surface.pixels[static_cast<size_t>(y) * 200 + column] & 0xFFFFFF) != 0xFFFFFF;
      }
      if (full) rows.push_back(y);
    }
    return rows;
  };
  const std::vector<int32_t> plain = struckRows({0xFB53, x});
  for (const int32_t row : struckRows({0xFB53, 0xFBD2, x})) {
    // Rows that are full without a stroke come from the letter's own shape and say nothing about
    // where the stroke lies.
    if (std::find(plain.begin(), plain.end(), row) != plain.end()) continue;
    EXPECT_LT(row, 39) << "the stroke crosses the letter, above its baseline";
  }
  EXPECT_GT(struckRows({0xFB53, 0xFBD2, x}).size(), plain.size()) << "a stroke is drawn";
}

// FENK fonts over the standard test system: metrics from DAC files, glyphs
// from system faces standing in for the glyph files. Each test uses font
// indexes of its own: the font services keep their answers.
class PreparedFENKText : public ::testing::Test {
 protected:
  PreparedFENKText() {
    // The glyph files are handed over as a shared pointer, so those WriteFonts adds later are in
    // the object that already serves the session. The member's initializer has run before this
    // body, so the pointer is never null here.
    fenkunit::ServeFontResources(system.Standard().System().GetSession(),
                                 std::make_shared<fenkunit::CScriptDefaultFontTables>(),
                                 glyphFiles);
  }
  // FENK fonts of the Latin script, every glyph half an em wide, each drawn
  // from the face given; without glyph records no mark can be placed.
  void WriteFonts(const std::vector<std::pair<uint16_t, std::u16string>>& fonts,
                  bool glyphRecords = true) {
    std::vector<fenkunit::SFontRecord> records;
    for (const auto& [index, face] : fonts) {
      // The record declares the font as no system font, so its widths come from the DAC file
      // written next and its outlines from the face added for its file name. Both go by the name
      // made from the index, which has to be the same in the two places.
      records.push_back({.id = index, .systemFont = false, .faceName = u"Fenk"});
      system.Standard().Unit().WriteFile(
          u"FONT_DAC\\" + MakeFENKFontFileName(index, 0),
          fenkunit::DACFontFile(
              {.defaultAdvanceFlag = 1,
               .defaultAdvance = 50,
               .glyphs = std::vector<fenkunit::SDACGlyph>(glyphRecords ? 128 : 0)}));
      glyphFiles->Add(MakeFENKFontFileName(index, 0) + u".TTF", face);
    }
    system.Standard().Unit().WriteFile(u"FONTINFO\\FENKFONT.DAT",
                                       fenkunit::FontDatabaseFile(records));
    // The database is reset after the file is written and not before, so that what is read next
    // can only come from the new records.
    CFENKFontDatabase::Reset();
  }

  fenksystem::CConversionFENKSystem system;
  std::shared_ptr<fenkunit::CGlyphFontFiles> glyphFiles =
      std::make_shared<fenkunit::CGlyphFontFiles>();
};

// Here the widths come from the DAC metrics and not from the face that supplies the glyphs. A
// glyph advance of half an em at size 400 is 200, then snapped to whole pixels, whatever the
// face's own widths are.
TEST_F(PreparedFENKText, CharactersMeasureFromTheMetricsAndDrawTheirGlyphsAndMarks) {
  WriteFonts({{701, u"DejaVu Sans"}});
  const sgutil::TMngPointer<IFontScriptMap> map(new CFontScriptMap());
  map->SetFontInfo(9, 0, CFontInfo(701));
  ASSERT_EQ(map->GetFontInfo(9, 0).GetState(), CFontInfo::kUnknown) << "a FENK font";
  const sgutil::TMngPointer<IFontInfoDecider> decider(new CFontInfoDecider(map, kNoLanguageIndex));

  // Glyphs from 32 on are drawn as the face's visible characters.
  const std::u16string letters = fenkunit::LatinCodes("gh");
  auto draw = [&](const std::u16string& codes, CFENKPreparedText& line) {
    auto context = std::make_unique<platform::DeviceContext>(200, 60);
    sggui::win32::CWin32Graphics graphics(context.get());
    line.Prepare(graphics, 400, codes.data(), static_cast<uint32_t>(codes.size()), kNoLanguageIndex,
                 false, decider, CFENKPreparedText::kUnlimitedWidth, 2, nullptr, nullptr, nullptr,
                 0, nullptr, 0);
    line.Draw(graphics, 0, graphics.PixelsToPointsY(45), false);
    return context;
  };
  CFENKPreparedText line;
  const auto plain = draw(letters, line);
  ASSERT_EQ(line.GetItems().size(), 2u);
  sggui::win32::CWin32Graphics graphics(plain.get());
  for (const auto& item : line.GetItems()) {
    EXPECT_EQ(item.character->font, CFontInfo(701));
    EXPECT_DOUBLE_EQ(item.width, graphics.SnapPointsX(200)) << "half of the 400-unit em";
    EXPECT_GT(item.character->ascent, 0);
    int32_t ink = 0;
    for (int32_t y = 0; y < 60; ++y) {
      for (int32_t x = graphics.PointsToPixelsX(item.x);
           x < graphics.PointsToPixelsX(item.x + item.width); ++x) {
        ink += (plain->surface.pixels[static_cast<size_t>(y) * 200 + x] & 0xFFFFFF) != 0xFFFFFF;
      }
    }
    // The ink is counted within the item's own columns only, so a glyph drawn in its neighbour's
    // place would not count for it.
    EXPECT_GT(ink, 10) << "the glyph is drawn on its place";
  }

  // A mark over the first letter adds ink; the letters keep their places.
  std::u16string marked = letters;
  // The mark stands before its letter in the codes, is stored with it in one character and takes
  // no width of its own. The line therefore has three codes but still two items and the same used
  // width.
  marked.insert(marked.begin(), 0x0861);
  CFENKPreparedText markedLine;
  const auto withMark = draw(marked, markedLine);
  ASSERT_EQ(markedLine.GetItems().size(), 2u);
  EXPECT_EQ(markedLine.GetItems()[0].character->storedCount, 2);
  EXPECT_DOUBLE_EQ(markedLine.GetUsedWidth(), line.GetUsedWidth());
  auto inkCount = [](const platform::Image& image) {
    return std::count_if(image.pixels.begin(), image.pixels.end(),
                         [](uint32_t pixel) { return (pixel & 0xFFFFFF) != 0xFFFFFF; });
  };
  // The letters are the same in both drawings, so any additional ink must come from the mark.
  EXPECT_GT(inkCount(withMark->surface), inkCount(plain->surface));
}

// At size 800 a digit of half an em is 400 wide. In the first font the word space comes to 300 or
// 200, three quarters or half a digit, depending on the last argument.
TEST_F(PreparedFENKText, BlankWidthsFollowTheLanguagesFENKFont) {
  WriteFonts({{711, u"DejaVu Sans"}, {712, u"DejaVu Sans Mono"}});
  platform::DeviceContext context(10, 10);
  sggui::win32::CWin32Graphics graphics(&context);
  const sgutil::TMngPointer<IFontScriptMap> map(new CFontScriptMap());
  const CFontInfoDecider decider(map, kEnglish);
  // The em is two digits: a digit is half the size.
  map->SetFontInfo(9, 0, CFontInfo(711));
  EXPECT_DOUBLE_EQ(decider.GetBlankWidth(graphics, 0xFB61, 800, 2), 300);
  EXPECT_DOUBLE_EQ(decider.GetBlankWidth(graphics, 0xFB61, 800, 1), 200);
  EXPECT_DOUBLE_EQ(decider.GetBlankWidth(graphics, 0xFB5F, 800, 2), 800);
  // Both fonts have the same metrics file contents and differ only in the face, so the changed
  // widths follow from the fixed pitch of the face. The decider was made before this change and
  // still answers for the new font.
  map->SetFontInfo(9, 0, CFontInfo(712));
  for (const char16_t code : {0xFB59, 0xFB5F, 0xFB61, 0xFB6C}) {
    EXPECT_DOUBLE_EQ(decider.GetBlankWidth(graphics, code, 800, 1), 400)
        << "one digit, fixed pitch";
  }
  // A code that is not one of the blanks with a width gives 0.
  EXPECT_EQ(decider.GetBlankWidth(graphics, 0xFB57, 800, 1), 0);
}

// The font is written without glyph records, so the line can be prepared but its mark cannot be
// placed when it is drawn. The exception arises in the middle of drawing, when the context has
// already been changed, and all of it has to be put back on the way out.
TEST_F(PreparedFENKText, ADrawingThatFailsGivesTheContextBack) {
  WriteFonts({{721, u"DejaVu Sans"}}, false);
  const sgutil::TMngPointer<IFontScriptMap> map(new CFontScriptMap());
  map->SetFontInfo(9, 0, CFontInfo(721));
  const sgutil::TMngPointer<IFontInfoDecider> decider(new CFontInfoDecider(map, kNoLanguageIndex));

  platform::DeviceContext context(200, 60);
  sggui::win32::CWin32Graphics graphics(&context);
  std::u16string codes = fenkunit::LatinCodes("gh");
  codes.insert(codes.begin(), 0x0861);
  CFENKPreparedText line;
  line.Prepare(graphics, 400, codes.data(), static_cast<uint32_t>(codes.size()), kNoLanguageIndex,
               false, decider, 2000, 2, nullptr, nullptr, nullptr, 0, nullptr, 0);
  graphics.SetClip(sggui::CRect(5, 5, 150, 50));
  // The clip, the opaque mode and the colour are set to values of the test's own before drawing,
  // so that a context merely reset to its defaults would not pass for one that was restored.
  graphics.SetOpaque(1);
  graphics.SetForeground(sggui::CColor(10, 20, 30));
  const uint32_t align = context.GetTextAlign();
  EXPECT_THROW(line.Draw(graphics, 0, 300, true), sgutil::CException);
  sggui::CRect bounds;
  ASSERT_TRUE(graphics.GetClipBounds(bounds));
  EXPECT_EQ(bounds, sggui::CRect(5, 5, 150, 50));
  EXPECT_EQ(context.GetTextAlign(), align);
  EXPECT_EQ(graphics.IsOpaque(), 1);
  EXPECT_EQ(graphics.GetForeground(), sggui::CColor(10, 20, 30));
}

// A character cached under its codes would carry its attributes into every later line with the
// same codes. The underline here comes from the attribute change, so the character must not be
// stored, while the plain "b" after it is.
TEST_F(PreparedText, CharactersWithAttributesOfTheAttributeChangeStayOutOfTheCache) {
  platform::DeviceContext context(10, 10);
  sggui::win32::CWin32Graphics graphics(&context);
  const CFENKPreparedText::CharacterCachePointer cache = CreateCharacterCache();
  SetSharedCharacterCache(cache);
  CFENKString codes = Codes(u"ab", kEnglish);
  codes.insert(codes.begin(), 0xFBD4);
  CFENKPreparedText line;
  line.Prepare(graphics, 100, codes.data(), 3, kEnglish, false, Decider(kEnglish), 2000, 2, nullptr,
               nullptr, nullptr, 3, nullptr, 0);
  ASSERT_EQ(line.GetItems().size(), 2u);
  EXPECT_EQ(line.GetItems()[0].character->attributes, CFENKPreparedText::kUnderline);
  EXPECT_EQ(cache->Find(codes.data(), 2), nullptr) << "underlined by the attribute change";
  // The test keeps its own pointer to the shared cache and can thus look into it. The "b" starts
  // at code 2, after the attribute code and the "a".
  EXPECT_EQ(cache->Find(codes.data() + 2, 1).Get(), line.GetItems()[1].character);
}

// The width is seven and a half letters in each case, and the text has nine to twelve letters, so
// the line always has to break. Only the place of the soft hyphen, counted from 0, decides where.
TEST_F(PreparedText, SoftHyphensBreakInsideWordsOnly) {
  platform::DeviceContext context(10, 10);
  sggui::win32::CWin32Graphics graphics(&context);
  CFENKPreviewTextPresentation preview;
  const double letter = [&] {
    const CFENKString a = Codes(u"a", kEnglish);
    CFENKPreparedText line;
    line.Prepare(graphics, 100, a.data(), 1, kEnglish, false, Decider(kEnglish), 2000, 2, &preview,
                 nullptr, nullptr, 3, nullptr, 0);
    return line.GetUsedWidth();
  }();
  const struct {
    const char* what;
    std::u16string text;
    std::size_t hyphenAt;
    uint32_t taken;
  } cases[] = {
      {"after a word's third letter", u"aaaaaaaaaaaa", 3, 4},
      {"not as the line's second item: cut where the line is full", u"aaaaaaaaaaaa", 1, 8},
      {"not after a word space: the line breaks at the space", u"aa aaaaaaaaa", 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFENKString text = Codes(c.text, kEnglish);
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(c.hyphenAt), 0xFB67);
    CFENKPreparedText line;
    line.Prepare(graphics, 100, text.data(), static_cast<uint32_t>(text.size()), kEnglish, false,
                 Decider(kEnglish), letter * 7.5, 2, &preview, nullptr, nullptr, 3, nullptr, 0);
    EXPECT_EQ(line.GetCodesTaken(), c.taken);
    const bool endsWithHyphen = line.GetItems().back().character->KeyCode() == 0xFB67;
    // Only the case that breaks at the hyphen takes four codes, so this one comparison also
    // demands that no hyphen is shown in the other two.
    EXPECT_EQ(endsWithHyphen && line.GetItems().back().forced, c.taken == 4)
        << "drawn where it breaks";
  }
}

// Widths and positions like 1e300, infinity or a value that is not a number have no pixel
// equivalent, and converting them to an integer unchecked is undefined in C++. The loops combine
// them with justified, end-aligned and centred lines; underline, stroke, backgrounds and clip each
// go through the conversion to pixels.
TEST_F(PreparedText, HugeAndFarOffLinesDrawWithinThePixelRange) {
  platform::DeviceContext context(100, 40);
  sggui::win32::CWin32Graphics graphics(&context);
  CFENKString text = Codes(u"ab cd", kEnglish);
  text.insert(text.begin(), 0xFC48);      // underlined
  // Index 4 is counted with the code just put in front, so this one lands before the "c".
  text.insert(text.begin() + 4, 0xFBD2);  // struck through
  for (const double width :
       {1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan("")}) {
    for (const int32_t alignment : {1, 3, 4}) {
      SCOPED_TRACE(::testing::Message() << width << " " << alignment);
      CFENKPreparedText line;
      line.SetMargins(10, 10, 10, 10);
      line.Prepare(graphics, 100, text.data(), static_cast<uint32_t>(text.size()), kEnglish,
                   alignment == 4, Decider(kEnglish), width, alignment, nullptr, nullptr, nullptr,
                   1, text.data() + 1, 2);
      graphics.SetOpaque(1);
      for (const double x : {0.0, -1e300, 1e300}) line.Draw(graphics, x, 30, true);
      platform::Region clip;
      // GetClipRgn gives 0 for a context without a clip region. None was set before, so any other
      // answer would mean that Draw left its own behind.
      EXPECT_EQ(context.GetClipRgn(clip), 0) << "the line's clip is gone again";
    }
  }
}

// Characters of a script the font map names no face for are drawn in an
// installed face that has them, not as the missing-glyph box.
TEST_F(PreparedText, CharactersNoMappedFaceShowsFallBackToAnInstalledFace) {
  // The converted text is compared as Unicode first, which shows that each character was
  // recognized, and only then is the drawing examined. The dash is the last character that is no
  // blank, so the pointer ends up on it.
  platform::DeviceContext context(300, 60);
  sggui::win32::CWin32Graphics graphics(&context);
  const CFENKString text = Codes(u"{ } \\ \u2014", kEnglish);
  CFENKPreparedText line;
  line.Prepare(graphics, 100, text.data(), static_cast<uint32_t>(text.size()), kEnglish, false,
               Decider(kEnglish), 4000, 2, nullptr, nullptr, nullptr, 3, nullptr, 0);
  ASSERT_EQ(line.GetCodesTaken(), text.size());
  std::u16string shown;
  const CFENKPreparedText::CItem* dash = nullptr;
  for (const auto& item : line.GetItems()) {
    if (item.character->blank) continue;
    shown += item.character->unicodeText;
    dash = &item;
  }
  EXPECT_EQ(shown, u"{}\\\u2014");
  line.Draw(graphics, 10, 40, false);
  testsupport::SaveSurface("prepared-fallback-characters", context.surface);
  // The dash is a flat stroke; the box it would be is as tall as a letter.
  ASSERT_NE(dash, nullptr);
  // Item positions count from the start of the line, so the x of 10 given to Draw is added to
  // reach the columns on the surface.
  const int32_t left = graphics.PointsToPixelsX(10 + dash->x);
  const int32_t right = graphics.PointsToPixelsX(10 + dash->x + dash->width);
  // The start values are the wrong way round on purpose: without any ink bottom stays below top,
  // and the check after the loop fails instead of measuring nothing.
  int32_t top = 60;
  int32_t bottom = -1;
  for (int32_t y = 0; y < 60; ++y) {
    for (int32_t x = std::max(left, 0); x < std::min(right, 300); ++x) {
      if ((context.surface.pixels[static_cast<size_t>(y) * 300 + x] & 0xFFFFFF) == 0xFFFFFF)
        continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(bottom, top) << "the dash has ink";
  EXPECT_LE(bottom - top, 3) << "a dash, not a box";
}

// Brackets in a right-to-left line face as the bidirectional algorithm
// resolves them: around a Latin citation in a Hebrew line they are
// mirrored, so that the citation shows between "(" and ")".
TEST_F(PreparedText, BracketsInARightToLeftLineAreMirrored) {
  // The items keep the text as it was written: the opening bracket is still "(" in unicodeText,
  // and only its drawn shape is turned. The test therefore picks the item by its text and judges
  // the shape by its ink.
  platform::DeviceContext context(600, 100);
  sggui::win32::CWin32Graphics graphics(&context);
  const CFENKString text = Codes(u"\u05D0\u05D1 (Genesis 1:1) \u05D2", kHebrew);
  CFENKPreparedText line;
  line.Prepare(graphics, 300, text.data(), static_cast<uint32_t>(text.size()), kHebrew, true,
               Decider(kHebrew), CFENKPreparedText::kUnlimitedWidth, 2, nullptr, nullptr, nullptr,
               3, nullptr, 0);
  ASSERT_EQ(line.GetCodesTaken(), text.size());
  constexpr double kLeft = 20;
  constexpr double kBaseline = 500;
  line.Draw(graphics, kLeft, kBaseline, false);
  testsupport::SaveSurface("prepared-mirrored-brackets", context.surface);

  // Whether the ink of the item bows to the right in its middle, as ")"
  // does, rather than to the left, as "(" does.
  const double right = kLeft + line.GetUsedWidth();
  const int32_t top = graphics.PointsToPixelsY(kBaseline - line.GetAscent());
  const int32_t bottom = graphics.PointsToPixelsY(kBaseline);
  auto bowsRight = [&](const CFENKPreparedText::CItem& item) {
    // Positions count from the right edge here, so both ends are subtracted from it. With the edge
    // at 1000, an item at 300 that is 100 wide covers 600 to 700.
    const int32_t x1 = graphics.PointsToPixelsX(right - item.x - item.width);
    const int32_t x2 = graphics.PointsToPixelsX(right - item.x);
    auto meanX = [&](int32_t from, int32_t to) {
      double sum = 0;
      int count = 0;
      for (int32_t y = from; y < to; ++y) {
        for (int32_t x = x1; x < x2; ++x) {
          // Only pixels darker than the middle are counted, because the pale smoothed edges would
          // blur the small difference between the two means.
          if ((context.surface.pixels[static_cast<size_t>(y) * 600 + x] & 0xFF) > 0x80) continue;
          sum += x;
          ++count;
        }
      }
      return count > 0 ? sum / count : -1.0;
    };
    // The bracket is split into thirds of the height above the baseline. The middle of a ")" lies
    // further right than its upper end and that of a "(" further left, so comparing these two
    // means is enough to tell them apart.
    const int32_t third = (bottom - top) / 3;
    const double upper = meanX(top, top + third);
    const double middle = meanX(top + third, bottom - third);
    EXPECT_GE(upper, 0) << "the bracket has ink";
    return middle > upper;
  };
  int brackets = 0;
  for (const auto& item : line.GetItems()) {
    const std::u16string& shown = item.character->unicodeText;
    if (shown == u"(") {
      EXPECT_TRUE(bowsRight(item)) << "the opening bracket, at the right, shows as \")\"";
      ++brackets;
    } else if (shown == u")") {
      EXPECT_FALSE(bowsRight(item)) << "the closing bracket, at the left, shows as \"(\"";
      ++brackets;
    }
  }
  // Without this count the test would pass if neither bracket were found in the items.
  EXPECT_EQ(brackets, 2);
}

// A printed Hebrew line with a Latin citation and digits reads back from
// the PDF whole and in the order it was written, though the line is drawn
// a character at a time from its right edge.
TEST_F(PreparedText, APrintedRightToLeftLineExtractsWholeInItsOrder) {
  // The text mixes Hebrew, a Latin citation and digits, so the drawn order differs from the
  // written one in several places. Codes go in as written and the extracted text is compared with
  // that same string, not with the order on the page.
  const std::u16string written = u"\u05D0\u05D1 (Genesis 1:1) \u05D2\u05D3 123 \u05D4";
  // The process number in the name keeps test processes that run at the same time from writing
  // over each other's file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("sg_prepared_hebrew-" + std::to_string(::getpid()) + ".pdf"))
                               .string();
  {
    // The printer and its graphics live in a block of their own, so the document is ended and both
    // are gone before the file is read.
    platform::PrinterSettings settings;
    settings.outputFile = path;
    platform::Printer printer(settings);
    ASSERT_GT(printer.StartDoc(u"Hebrew"), 0);
    ASSERT_GT(printer.StartPage(), 0);
    sggui::win32::CWin32Graphics graphics(&printer.GetContext());
    const CFENKString text = Codes(written, kHebrew);
    CFENKPreparedText line;
    line.Prepare(graphics, 300, text.data(), static_cast<uint32_t>(text.size()), kHebrew, true,
                 Decider(kHebrew), CFENKPreparedText::kUnlimitedWidth, 2, nullptr, nullptr, nullptr,
                 3, nullptr, 0);
    ASSERT_EQ(line.GetCodesTaken(), text.size());
    line.Draw(graphics, 200, 500, false);
    ASSERT_GT(printer.EndPage(), 0);
    ASSERT_GT(printer.EndDoc(), 0);
  }
  // The extractor and the writer mark right-to-left stretches (U+200E,
  // U+202A to U+202E); the marks are no part of the text.
  std::u16string extracted = platform::FromUtf8(pdfcheck::RawText(path));
  // The marks are taken out before the comparison, so how many of them the stretches need does not
  // matter, while a missing, doubled or displaced letter still does.
  std::erase_if(extracted, [](char16_t c) { return c == 0x200E || (c >= 0x202A && c <= 0x202E); });
  // The extractor ends the line with a line feed and the page with a form feed, so exactly one of
  // each after the text also shows that the line was not split and that there is one page.
  EXPECT_EQ(extracted, written + u"\n\f") << platform::ToUtf8(extracted);
  std::filesystem::remove(path);
}

}  // namespace preparedtext_test
}  // namespace fenk
