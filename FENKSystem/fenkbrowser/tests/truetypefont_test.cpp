// System and FENK TrueType fonts: choosing, keeping and placing glyphs.

#include "fenkbrowser/nativewindow/truetypefont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "fenkbase/fonts/fenkfontdatabase.h"
#include "fenkbrowser/fonts/fenkfontmetrics.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/dacwriter.h"
#include "fenkunit/fontdatabasewriter.h"
#include "fenkunit/fontresources.h"
#include "platform/graphics/devicecontext.h"
#include "testenvironment/tracecollector.h"

namespace fenk::win32 {
namespace {

// Each test uses font indexes of its own: the services keep their answers
// for the process.
class TrueTypeFonts : public ::testing::Test {
 protected:
  // The glyph file table is shared with the served resources rather than filled first, because
  // each test adds its files after this constructor has run.
  TrueTypeFonts() {
    fenkunit::ServeFontResources(system.Standard().System().GetSession(),
                                 std::make_shared<fenkunit::CScriptDefaultFontTables>(),
                                 glyphFiles);
  }
  void WriteDatabase(const std::vector<fenkunit::SFontRecord>& records) {
    system.Standard().Unit().WriteFile(u"FONTINFO\\FENKFONT.DAT",
                                       fenkunit::FontDatabaseFile(records));
    // The database is kept for the process, so it has to be dropped after the new file is written;
    // otherwise a lookup could still answer from the records of an earlier test.
    CFENKFontDatabase::Reset();
  }
  // A FENK font of the script with the glyph files of the parts given,
  // each installed as the face given.
  void WriteFENKFont(int32_t index, const char* script,
                     const std::vector<std::pair<int32_t, std::u16string>>& parts) {
    // The font file is written even when no parts are given. That makes a font with metrics but no
    // glyph file, the state fonts 603 and 615 are there to test.
    system.Standard().Unit().WriteFile(u"FONT_DAC\\" + MakeFENKFontFileName(index, 0),
                                       fenkunit::DACFontFile({.scriptName = script}));
    for (const auto& [part, face] : parts) {
      glyphFiles->Add(MakeFENKFontFileName(index, part) + u".TTF", face);
    }
  }

  fenksystem::CConversionFENKSystem system;
  std::shared_ptr<fenkunit::CGlyphFontFiles> glyphFiles =
      std::make_shared<fenkunit::CGlyphFontFiles>();
};

TEST(FENKGlyphPlaces, ExtensionGlyphsKeepThePartsTheGlyphFilesWereMadeWith) {
  // The glyph files on disk were made by these places: an extension range
  // can share its first part with the main range's last (glyph 600 and
  // glyph 510 both draw with part 3, character 1). Change them only with
  // the files.
  const std::vector<uint32_t> extension = {100};
  // A main range of up to 256 glyphs lies in part 0, and a larger one in parts of 255 from part 1;
  // characters count from 1. With 600, glyph 599 is 89 past the 510 of parts 1 and 2, so it is
  // part 3, character 90. Extension glyphs count from the start of their range: 650 is its glyph
  // 50, so character 51. Glyph 700 is past both ranges and falls on part 0 as character 701.
  const struct {
    uint32_t main;
    uint32_t glyph;
    int32_t part;
    char16_t character;
  } cases[] = {
      {200, 7, 0, 8},     {200, 199, 0, 200}, {256, 255, 0, 256}, {600, 0, 1, 1},
      {600, 254, 1, 255}, {600, 255, 2, 1},   {600, 510, 3, 1},   {600, 599, 3, 90},
      {600, 600, 3, 1},   {600, 650, 3, 51},  {600, 699, 3, 100}, {600, 700, 0, 701},
      {200, 250, 1, 51},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.main << "/" << c.glyph);
    const SGlyphPlace place = PlaceFENKGlyph(c.main, extension, c.glyph);
    EXPECT_EQ(place.part, c.part);
    EXPECT_EQ(place.character, c.character);
  }
}

TEST_F(TrueTypeFonts, FENKFontsDrawEachGlyphFromItsPart) {
  // Coptic has 368 codes: its glyphs lie in parts from 1.
  WriteFENKFont(
      601, "Coptic",
      {{1, u"DejaVu Sans"}, {2, u"DejaVu Serif"}, {3, u"DejaVu Sans Mono"}, {5, u"DejaVu Sans"}});
  WriteFENKFont(602, "Latin", {{0, u"DejaVu Serif"}, {3, u"DejaVu Sans"}});
  WriteFENKFont(603, "Latin", {});
  WriteFENKFont(604, "Latin", {{0, u""}});  // the installation refuses it

  CFENKTrueTypeFont& fonts = CFENKTrueTypeFont::GetInstance();
  // Three parts in a row of 255 glyphs give 765. Glyphs count from 0, so 764 is the last one and
  // asking for 765 below must throw.
  EXPECT_EQ(fonts.GetGlyphCapacity(601), 765u) << "parts 1 to 3; part 5 follows a gap";
  char16_t character = 0;
  // The character to draw comes back through the last argument. Glyph 254 is the last of part 1
  // and 255 the first of part 2, so the face changes between these two calls.
  FontHandle font = fonts.GetGlyphFont(601, 20, 254, character);
  EXPECT_EQ(font->GetFaceName(), u"DejaVu Sans");
  EXPECT_EQ(character, 255);
  font = fonts.GetGlyphFont(601, 20, 255, character);
  EXPECT_EQ(font->GetFaceName(), u"DejaVu Serif");
  EXPECT_EQ(character, 1);
  EXPECT_EQ(font->GetRequest().charSet, platform::kSymbolCharSet);
  // Glyph 300 is 45 past the start of part 2, the part glyph 255 came from, so the same size must
  // give the same handle.
  EXPECT_EQ(fonts.GetGlyphFont(601, 20, 300, character), font) << "the part's font is kept";
  EXPECT_NE(fonts.GetGlyphFont(601, 21, 300, character), font) << "another size";
  EXPECT_THROW(fonts.GetGlyphFont(601, 20, 765, character),
               CFENKTrueTypeFontGlyphIsNotDefinedException);

  // Part 3 does not follow on from part 0, so it adds nothing to the capacity and glyph 255 is
  // already out of range.
  EXPECT_EQ(fonts.GetGlyphCapacity(602), 255u) << "no part 2";
  EXPECT_EQ(fonts.GetGlyphFont(602, 12, 7, character)->GetFaceName(), u"DejaVu Serif");
  EXPECT_EQ(character, 8);
  EXPECT_THROW(fonts.GetGlyphFont(602, 12, 255, character),
               CFENKTrueTypeFontGlyphIsNotDefinedException);

  // Without glyph files the capacity is 0, so a glyph is refused as not defined before anything is
  // installed. Asking for the part directly gets as far as the installation and fails with the
  // other exception.
  EXPECT_FALSE(fonts.IsAvailable(603));
  EXPECT_EQ(fonts.GetGlyphCapacity(603), 0u);
  EXPECT_THROW(fonts.GetGlyphFont(603, 12, 0, character),
               CFENKTrueTypeFontGlyphIsNotDefinedException);
  EXPECT_THROW(fonts.InstallPart(603, 0), CFENKTrueTypeFontNotInstalledException);
  EXPECT_THROW(fonts.GetGlyphFont(604, 12, 0, character), CFENKTrueTypeFontNotInstalledException);
  // The same request is repeated on purpose: a failed attempt must not leave an entry that a
  // second call would take for an installed font.
  EXPECT_THROW(fonts.GetGlyphFont(604, 12, 0, character), CFENKTrueTypeFontNotInstalledException)
      << "a failed installation keeps no face";
}

TEST_F(TrueTypeFonts, AGlyphPlacedInAPartWithoutFileIsTraced) {
  // Coptic's 368 codes lie in parts 1 and 2; glyph 400 is in no range of
  // the script and falls on part 0, of which the font has no file.
  WriteFENKFont(605, "Coptic", {{1, u"DejaVu Sans"}, {2, u"DejaVu Serif"}, {3, u"DejaVu Sans"}});
  // Tracing and the collector have to be in place before the lookup below, since that is the call
  // that writes the text.
  testenvironment::CTracingSandbox tracing;
  testenvironment::CTraceCollector collector;
  char16_t character = 0;
  // Three parts give a capacity of 765, so glyph 400 passes the range check. The failure comes
  // later, when part 0 is to be installed, and hence is "not installed" and not "not defined".
  EXPECT_THROW(CFENKTrueTypeFont::GetInstance().GetGlyphFont(605, 20, 400, character),
               CFENKTrueTypeFontNotInstalledException);
  const std::vector<std::u16string> texts = collector.CollectTexts();
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::u16string& text) {
    return text.find(u"Glyph file \"-605.TTF\" of font 605 is missing.") != std::u16string::npos;
  }));
}

TEST_F(TrueTypeFonts, AvailabilityOfEveryKindOfFont) {
  // Records 613 to 615 differ in nothing but the id. What sets them apart is written below: 613
  // gets metrics and a glyph file, 615 metrics alone, and 614 neither.
  WriteDatabase({{.id = 611, .faceName = u"DejaVu Sans Mono"},
                 {.id = 612, .faceName = u"Quillan No Such Face"},
                 {.id = 613, .systemFont = false, .faceName = u"Fenk"},
                 {.id = 614, .systemFont = false, .faceName = u"Fenk"},
                 {.id = 615, .systemFont = false, .faceName = u"Fenk"}});
  WriteFENKFont(613, "Latin", {{0, u"DejaVu Sans"}});
  WriteFENKFont(615, "Latin", {});
  EXPECT_FALSE(IsFontAvailable(CFontInfo())) << "unset";
  EXPECT_TRUE(IsFontAvailable(CFontInfo(611)));
  EXPECT_FALSE(IsFontAvailable(CFontInfo(612)));
  EXPECT_TRUE(IsFontAvailable(CFontInfo(613)));
  EXPECT_FALSE(IsFontAvailable(CFontInfo(614))) << "no metrics";
  EXPECT_FALSE(IsFontAvailable(CFontInfo(615))) << "no glyph file";

  CTrueTypeFont& system = CTrueTypeFont::GetInstance();
  EXPECT_TRUE(system.IsFixedPitch(CFontInfo(611)));
  // Font 613 is no system font. The system font service still answers for it, with facts that
  // match no face, instead of throwing.
  const SFaceFacts none = system.GetFaceFacts(CFontInfo(613));
  EXPECT_FALSE(none.faceMatches);
  EXPECT_EQ(none.charSet, platform::kDefaultCharSet);
}

TEST_F(TrueTypeFonts, SystemFontsAreKeptAndStayValidWhenDropped) {
  std::vector<fenkunit::SFontRecord> records;
  // Twelve ids share one face, so any difference between their fonts comes from the id in the key
  // and not from the face.
  for (uint16_t id = 620; id < 632; ++id) records.push_back({.id = id, .faceName = u"DejaVu Sans"});
  records.push_back({.id = 632, .faceName = u"Liberation Serif", .styleCode = 6});
  records.push_back({.id = 633, .faceName = u"Times New Roman"});
  records.push_back({.id = 634, .faceName = u"Quillan No Such Face"});
  WriteDatabase(records);
  CTrueTypeFont& fonts = CTrueTypeFont::GetInstance();

  const FontHandle first = fonts.GetFont(CFontInfo(620), 16);
  EXPECT_EQ(fonts.GetFont(CFontInfo(620), 16), first);
  EXPECT_EQ(first->GetMetrics().height > 0, true);
  platform::DeviceContext context(64, 32);
  context.SelectFont(first);
  // Ten more ids at the same size make eleven keys together with 620, one more than are kept. Font
  // 620 is therefore made anew at the next request, while the context still has the old one
  // selected.
  for (uint16_t id = 621; id < 631; ++id) fonts.GetFont(CFontInfo(id), 16);
  EXPECT_NE(fonts.GetFont(CFontInfo(620), 16), first) << "the eleventh key dropped the first";
  int32_t width = 0, height = 0;
  EXPECT_TRUE(context.GetTextExtentPoint(u"Ab", width, height)) << "still selected, still valid";
  EXPECT_GT(width, 0);

  const FontHandle boldItalic = fonts.GetFont(CFontInfo(632), 30);
  EXPECT_EQ(boldItalic->GetFaceName(), u"Liberation Serif");
  EXPECT_TRUE(boldItalic->GetRequest().italic);
  EXPECT_EQ(boldItalic->GetRequest().weight, platform::kFwBold);
  // As in the Windows font request, a negative height asks for the height of the characters and
  // not of the whole cell, so size 30 becomes -30.
  EXPECT_EQ(boldItalic->GetRequest().height, -30);

  // Faces the data names but the system lacks draw in a stand-in.
  EXPECT_EQ(fonts.GetFont(CFontInfo(633), 12)->GetFaceName(), u"Liberation Serif");
  EXPECT_FALSE(fonts.GetFont(CFontInfo(634), 12)->GetFaceName().empty());
  // Drawing in another face does not settle whether a font counts as installed: 633 has a
  // configured substitute and does, 634 merely gets some face and does not.
  EXPECT_TRUE(fonts.IsInstalled(CFontInfo(633))) << "its configured substitute is";
  EXPECT_FALSE(fonts.IsInstalled(CFontInfo(634)));
  EXPECT_THROW(fonts.GetFont(CFontInfo(635), 12), CTrueTypeFontNotInstalledException)
      << "no face at all";
}

}  // namespace
}  // namespace fenk::win32
