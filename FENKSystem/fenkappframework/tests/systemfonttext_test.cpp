// FENK text for the interface fonts, a face's font maps, the missing-glyph
// mark and the face the system uses under the interface language.

#include "fenkappframework/systemfonttext.h"

#include <gtest/gtest.h>

#include <string>

#include "fenkappframework/fenklocale.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbase/fonts/fontinfo.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkbrowser/nativewindow/truetypefont.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "fenkbrowser/text/preparedtextshared.h"
#include "fenksystem/sessionunit.h"
#include "platform/graphics/fonts.h"
#include "printfixture/printfixture.h"

namespace fenkappframework {
namespace systemfonttext_test {

constexpr int32_t kEnglish = 0;
constexpr int32_t kGreek = 72;

// Keeps a session open for each test, since the languages and their scripts are looked up in it,
// and leaves no locale behind.
class SystemFontText : public ::testing::Test {
 protected:
  // The destructor's body runs before the members go, so the locale is cleared while the session
  // is still open.
  ~SystemFontText() override { CFENKLocale::SetInstance(sgutil::TMngPointer<CFENKLocale>()); }
  static std::u16string FaceOf(const fenk::CFontInfo& font) {
    std::u16string face;
    int32_t style = -1;
    // The placeholder makes a font without a face name fail against a real name with a readable
    // message.
    return font.GetFaceName(face, style) ? face : std::u16string(u"(none)");
  }
  const printfixture::CPrintSession session{fenksystem::kTestSessionName};
};

TEST_F(SystemFontText, TheInterfaceFontsShowTheTextAsItIs) {
  const fenk::CFENKString text = fenk::UnicodeToFENK(u"Print Preview", kEnglish, 0);
  using Convert = std::u16string (*)(const fenk::CFENKString&, int32_t, int32_t);
  // The five functions share one signature, so a single loop covers both converters.
  for (const Convert convert : {&ToMenuFontText, &ToCaptionFontText, &ToMessageFontText,
                                &ToMenuFontWString, &ToStatusFontText}) {
    EXPECT_EQ(convert(text, kEnglish, 0), u"Print Preview");
    // Both numbers must arrive at the converter as 0xFFFF. If 70000 were merely cut to 16 bits, it
    // would be taken for language 4464.
    EXPECT_EQ(convert(text, 70000, 0), convert(text, 0xFFFF, 0));  // no language
  }
}

TEST_F(SystemFontText, AFontMapGivesTheFaceToTheLanguagesScriptInEveryStyle) {
  // The script comes from the session's own data, so the test does not depend on its number.
  const int script = fenk::GetLanguagesInfo()->GetLanguage(kGreek)->GetScript();
  const sgutil::TMngPointer<fenk::IFontScriptMap> map =
      CreateFontScriptMap(kGreek, u"DejaVu Serif");
  // An untouched default map serves as the yardstick for the entries that must not change.
  const fenk::CDefaultFontScriptMap defaults;
  for (uint32_t variant = 0; variant < 4; ++variant) {
    SCOPED_TRACE(variant);
    EXPECT_EQ(FaceOf(map->GetFontInfo(script, variant)), u"DejaVu Serif");
    EXPECT_EQ(map->GetFontInfo(script, variant).GetStyle(), int32_t(variant));
    // Other scripts keep the defaults; 29 goes with 23 only.
    EXPECT_EQ(FaceOf(map->GetFontInfo(29, variant)), FaceOf(defaults.GetFontInfo(29, variant)));
  }
  const sgutil::TMngPointer<fenk::IFontScriptMap> unknown =
      CreateFontScriptMap(70000, u"DejaVu Serif");
  // For an unknown language the function returns before it stores the face, so even the Greek
  // script keeps its default.
  EXPECT_EQ(FaceOf(unknown->GetFontInfo(script, 0)), FaceOf(defaults.GetFontInfo(script, 0)));
}

TEST_F(SystemFontText, WithoutWingdingsTheMissingGlyphIsAQuestionMarkInTheFace) {
  fenk::CFontInfo wingdings;
  wingdings.SetFontByName(u"Wingdings", 0);
  // With Wingdings installed the function never reaches the question mark, so there is nothing to
  // test.
  if (fenk::IsFontAvailable(wingdings)) GTEST_SKIP() << "this system has Wingdings";
  SetMissingGlyphFont(u"DejaVu Sans");
  EXPECT_EQ(fenk::MissingGlyphCharacter(), u'?');
  EXPECT_EQ(FaceOf(fenk::MissingGlyphFont()), u"DejaVu Sans");
  // The mark is kept outside the fixture, so it is set again here; otherwise the question mark
  // would stay in force for later tests.
  fenk::CFontInfo tahoma;
  tahoma.SetFontByName(u"Tahoma", 0);
  fenk::CFENKPreparedText::SetMissingGlyphFont(tahoma, 9633);
}

TEST_F(SystemFontText, TheFaceIsResolvedUnderTheInterfaceLanguagesCharacterSet) {
  // The test needs a name that no installed font has, so that the system must answer with another
  // face.
  const std::u16string missing = u"Quillan No Such Face";
  // No locale, and English in the system's code page: the default set, then
  // the code page's own for a face that is replaced.
  EXPECT_EQ(ResolveLocaleFontFace(u"DejaVu Sans"), u"DejaVu Sans");
  // Traced: no locale gives the system's code page and set 1, the answer is another face, and the
  // second question uses the code page's own set, expected to be 0. The test thus relies on a
  // system code page with that set.
  EXPECT_EQ(ResolveLocaleFontFace(missing), platform::GetActualFontFace(missing, 0));
  CFENKLocale::SetInstance(sgutil::TMngPointer<CFENKLocale>(new CFENKLocale(kEnglish)));
  // The same result by another way: here the code page comes from the locale's language and equals
  // the system's.
  EXPECT_EQ(ResolveLocaleFontFace(missing), platform::GetActualFontFace(missing, 0));
  // Greek's code page is not the system's: its set from the start.
  CFENKLocale::SetInstance(sgutil::TMngPointer<CFENKLocale>(new CFENKLocale(kGreek)));
  EXPECT_EQ(ResolveLocaleFontFace(u"DejaVu Sans"), u"DejaVu Sans");
  // Set 161 is asked at once, with no question under the default set before it.
  EXPECT_EQ(ResolveLocaleFontFace(missing), platform::GetActualFontFace(missing, 161));
}

}  // namespace systemfonttext_test
}  // namespace fenkappframework
