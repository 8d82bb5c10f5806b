// Font-info deciders over a shared font-to-script map and the factory that
// makes them.

#include "fenkbrowser/fonts/fontinfodecider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "fenkboimp/languageexceptions.h"
#include "fenkbrowser/fonts/fontinfodeciderfactory.h"
#include "fenksystem/standardsystem.h"
#include "platform/graphics/devicecontext.h"
#include "sggui/nativewindow/win32graphics.h"

namespace fenk {
namespace fontinfodecider_test {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Language indexes, which are a different numbering from the scripts: language 0 has script 9, for
// instance. The map is keyed by script and variant, not by these values.
constexpr uint16_t kEnglish = 0;
constexpr uint16_t kArabic = 14;
constexpr uint16_t kGreek = 72;

class FontInfoDecider : public ::testing::Test {
 protected:
  static sgutil::TMngPointer<IFontScriptMap> NewMap() {
    return sgutil::TMngPointer<IFontScriptMap>(new CFontScriptMap());
  }

  fenksystem::CStandardFENKSystem system;
};

TEST_F(FontInfoDecider, KnowsItsLanguagesScript) {
  // Having no language is a valid state with script 0, unlike the unknown index 4000 below, which
  // the constructor refuses.
  const struct {
    uint16_t language;
    int script;
  } cases[] = {{kEnglish, 9}, {kArabic, 22}, {kGreek, 8}, {kNoLanguageIndex, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    const CFontInfoDecider decider(NewMap(), c.language);
    EXPECT_EQ(decider.GetLanguage(), c.language);
    EXPECT_EQ(decider.GetLanguageScript(), c.script);
  }
  EXPECT_THROW(CFontInfoDecider(NewMap(), 4000), CInvalidLanguageIndexException);
}

TEST_F(FontInfoDecider, AnswersFromItsMap) {
  const sgutil::TMngPointer<IFontScriptMap> map = NewMap();
  // The key is script 9, variant 2. Variant 0 stays unset, so asking for it below gives a default
  // CFontInfo and not a neighbouring variant's font.
  map->SetFontInfo(9, 2, CFontInfo(7));
  CFontInfoDecider decider(map, kEnglish);
  const char16_t codes[] = {0x0800, 0x0801};
  EXPECT_EQ(decider.DecideFontInfo(9, 2, codes, 2), CFontInfo(7));
  EXPECT_EQ(decider.GetFontInfo(9, 2), CFontInfo(7));
  EXPECT_EQ(decider.DecideFontInfo(9, 0, codes, 2), CFontInfo());

  // The decider keeps no copy of the map: a font set through it is visible at once through the
  // test's own pointer.
  decider.SetFontInfo(22, 1, CFontInfo(3));
  EXPECT_EQ(map->GetFontInfo(22, 1), CFontInfo(3));

  CFontScriptMap other;
  other.SetFontInfo(8, 3, CFontInfo(5));
  // Assign changes the contents of the shared map and leaves the decider pointing at it. Entry (9,
  // 2) is unset in the source, so its old font 7 is overwritten with the default.
  decider.Assign(other);
  EXPECT_EQ(map->GetFontInfo(8, 3), CFontInfo(5));
  EXPECT_EQ(map->GetFontInfo(9, 2), CFontInfo()) << "assigning copies every entry";

  const sgutil::TMngPointer<IFontScriptMap> replacement = NewMap();
  replacement->SetFontInfo(9, 2, CFontInfo(11));
  // Here the pointer itself is exchanged. The old map has no font left at (9, 2), so 11 can only
  // come from the replacement.
  decider.SetFontScriptMap(replacement);
  EXPECT_EQ(decider.DecideFontInfo(9, 2, codes, 2), CFontInfo(11));
}

TEST_F(FontInfoDecider, RefusesANullMap) {
  const sgutil::TMngPointer<IFontScriptMap> none;
  const auto isNull = ThrowsMessage<sgutil::CLogicException>(HasSubstr("Font script map is null"));
  EXPECT_THAT([&] { CFontInfoDecider decider(none, kEnglish); }, isNull);
  EXPECT_THAT([&] { CFontInfoDeciderFactory factory(none); }, isNull);

  const sgutil::TMngPointer<IFontScriptMap> map = NewMap();
  CFontInfoDecider decider(map, kEnglish);
  EXPECT_THAT([&] { decider.SetFontScriptMap(none); }, isNull);
  // A refused null must leave the decider with the map it had, so the check has to come before the
  // old pointer is given up.
  EXPECT_EQ(decider.GetFontScriptMap().Get(), map.Get());
}

TEST_F(FontInfoDecider, DecidersOfAFactoryShareItsMapAndKeepItAlive) {
  sgutil::TMngPointer<IFontScriptMap> map = NewMap();
  const sgutil::TWeakPointer<IFontScriptMap> watch(map);
  auto factory = std::make_unique<CFontInfoDeciderFactory>(map);
  // Drops the test's own reference, so that from here on only the factory, and later its deciders,
  // keep the map alive. The weak pointer watches without counting as a holder.
  map.Release();

  sgutil::TMngPointer<IFontInfoDecider> english = factory->CreateFontInfoDecider(kEnglish);
  const sgutil::TMngPointer<IFontInfoDecider> greek = factory->CreateFontInfoDecider(kGreek);
  ASSERT_NE(english.Get(), greek.Get()) << "each call makes a new decider";
  EXPECT_EQ(static_cast<CFontInfoDecider&>(*greek).GetLanguageScript(), 8);
  english->SetFontInfo(9, 0, CFontInfo(4));
  EXPECT_EQ(greek->GetFontInfo(9, 0), CFontInfo(4));

  factory.reset();
  EXPECT_NE(watch.Lock(), nullptr);
  // The answer comes from the map alone here, so a null code pointer with a count of 0 is
  // accepted.
  EXPECT_EQ(english->DecideFontInfo(9, 0, nullptr, 0), CFontInfo(4));
  english.Release();
  EXPECT_NE(watch.Lock(), nullptr) << "the Greek decider still holds the map";
}

TEST_F(FontInfoDecider, TheMapGoesWithItsLastHolder) {
  sgutil::TMngPointer<IFontScriptMap> map = NewMap();
  const sgutil::TWeakPointer<IFontScriptMap> watch(map);
  {
    CFontInfoDeciderFactory factory(map);
    map.Release();
    const sgutil::TMngPointer<IFontInfoDecider> decider = factory.CreateFontInfoDecider(kEnglish);
  }
  // The decider and then the factory were destroyed at the closing brace. A map still alive here
  // would mean that a reference had leaked.
  EXPECT_EQ(watch.Lock(), nullptr);
}

TEST_F(FontInfoDecider, BlankWidthsWithoutALanguageAreFractionsOfTheSize) {
  platform::DeviceContext context(10, 10);
  sggui::win32::CWin32Graphics graphics(&context);
  const CFontInfoDecider decider(NewMap(), kNoLanguageIndex);
  // Widths for size 800. The alignment matters for some codes: 0xFB61 takes three quarters of the
  // size (600) with alignment 2 but half (400) with alignment 1. Others are fixed fractions, such
  // as an eighth for 0xFB59 and a sixteenth for 0xFB6B.
  const struct {
    char16_t code;
    int32_t alignment;
    double width;
  } cases[] = {{0xFB57, 2, 0},   {0xFB58, 1, 0},   {0xFB59, 2, 100}, {0xFB5C, 2, 200},
               {0xFB5D, 2, 400}, {0xFB5F, 2, 800}, {0xFB60, 1, 800}, {0xFB61, 2, 600},
               {0xFB61, 1, 400}, {0xFB62, 1, 400}, {0xFB6B, 2, 50},  {0x0800, 2, 800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int{c.code} << " " << c.alignment);
    EXPECT_DOUBLE_EQ(decider.GetBlankWidth(graphics, c.code, 800, c.alignment), c.width);
  }
}

TEST_F(FontInfoDecider, BlankWidthsWithALanguageFollowItsFont) {
  platform::DeviceContext context(10, 10);
  sggui::win32::CWin32Graphics graphics(&context);
  // Measuring needs the map's font rather than the context's, so the current font is remembered
  // here to check afterwards that it is still in place.
  const std::shared_ptr<const platform::Font> own = context.GetFont();
  const sgutil::TMngPointer<IFontScriptMap> map = NewMap();
  CFontInfo sans;
  sans.SetFontByName(u"DejaVu Sans", 0);
  map->SetFontInfo(9, 0, sans);
  const CFontInfoDecider decider(map, kEnglish);
  // With a language the width is measured from the font and not taken from the size, so only a
  // range can be checked: about 651 to 1084 for size 723.
  const double em = decider.GetBlankWidth(graphics, 0xFB5F, 723, 2);
  EXPECT_GT(em, 723 * 0.9);  // twice a digit of a 96-pixel font
  EXPECT_LT(em, 723 * 1.5);
  // As em is two digits wide, these are three quarters and one half of a digit: the same fractions
  // as without a language, but of a digit's width instead of the size.
  EXPECT_DOUBLE_EQ(decider.GetBlankWidth(graphics, 0xFB61, 723, 2), em * 3 / 8);
  EXPECT_DOUBLE_EQ(decider.GetBlankWidth(graphics, 0xFB61, 723, 1), em / 4);
  EXPECT_EQ(decider.GetBlankWidth(graphics, 0xFB57, 723, 2), 0);
  // An ordinary code has no blank width here, whereas without a language it gets the full size.
  EXPECT_EQ(decider.GetBlankWidth(graphics, 0x0800, 723, 2), 0);
  EXPECT_EQ(context.GetFont(), own) << "the context keeps its own font";

  CFontInfo mono;
  mono.SetFontByName(u"DejaVu Sans Mono", 0);
  // The same decider must follow this change, so it may not hold on to widths measured with the
  // previous font.
  map->SetFontInfo(9, 0, mono);
  const double digit = decider.GetBlankWidth(graphics, 0xFB59, 723, 2);
  EXPECT_GT(digit, 0);
  for (const char16_t code : {0xFB5C, 0xFB5F, 0xFB61, 0xFB62, 0xFB6C}) {
    // In a monospaced font these blanks all take one digit's width, so that columns stay aligned;
    // the proportional fractions checked above do not apply.
    EXPECT_DOUBLE_EQ(decider.GetBlankWidth(graphics, code, 723, 1), digit);
  }
  EXPECT_EQ(decider.GetBlankWidth(graphics, 0xFB58, 723, 2), 0);

  map->SetFontInfo(9, 0, CFontInfo());
  // 600 is three quarters of 800, the same result as for a decider without a language.
  EXPECT_DOUBLE_EQ(decider.GetBlankWidth(graphics, 0xFB61, 800, 2), 600)
      << "an unavailable font gives the proportional widths";
}

TEST_F(FontInfoDecider, PrimaryLanguageFactoryMakesDecidersOverItsMap) {
  const sgutil::TMngPointer<IFontScriptMap> map = NewMap();
  map->SetFontInfo(9, 1, CFontInfo(6));
  CPrimaryLanguageFontInfoDeciderFactory factory(map);
  const sgutil::TMngPointer<IFontInfoDecider> decider = factory.CreateFontInfoDecider(kEnglish);
  // The factory returns the interface, so the cast also checks the concrete type: a reference cast
  // to the wrong type throws and fails the test.
  const auto& primary = dynamic_cast<const CPrimaryLanguageFontInfoDecider&>(*decider);
  EXPECT_EQ(primary.GetPrimaryLanguage(), kEnglish);
  EXPECT_FALSE(primary.KeepsScript26());
  const char16_t codes[] = {0x0800};
  EXPECT_EQ(decider->DecideFontInfo(9, 1, codes, 1), CFontInfo(6));
}

}  // namespace fontinfodecider_test
}  // namespace fenk
