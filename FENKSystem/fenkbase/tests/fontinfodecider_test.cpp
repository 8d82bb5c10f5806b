// Font-info deciders over a shared font-to-script map and the factory that
// makes them.

#include "fenkbase/fonts/fontinfodecider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "fenkbase/fonts/fontinfodeciderfactory.h"
#include "fenkboimp/languageexceptions.h"
#include "fenksystem/standardsystem.h"

namespace fenk {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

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
  // A missing language is allowed and gives script 0, while an index that names no language is
  // refused as soon as the decider is constructed.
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
  // Entries are kept under a pair of script and style. Only this pair is set, so other pairs must
  // answer with the default CFontInfo.
  map->SetFontInfo(9, 2, CFontInfo(7));
  CFontInfoDecider decider(map, kEnglish);
  const char16_t codes[] = {0x0800, 0x0801};
  // The decision is the map's entry for the pair that is passed in, the same that GetFontInfo
  // gives.
  EXPECT_EQ(decider.DecideFontInfo(9, 2, codes, 2), CFontInfo(7));
  EXPECT_EQ(decider.GetFontInfo(9, 2), CFontInfo(7));
  EXPECT_EQ(decider.DecideFontInfo(9, 0, codes, 2), CFontInfo());

  decider.SetFontInfo(22, 1, CFontInfo(3));
  // The decider writes through to the map it was given, so the change is visible to everyone who
  // holds that map.
  EXPECT_EQ(map->GetFontInfo(22, 1), CFontInfo(3));

  CFontScriptMap other;
  other.SetFontInfo(8, 3, CFontInfo(5));
  // Assign changes the content of the shared map and keeps the map itself. The entry for (9, 2) is
  // unset in the source, so the 7 stored above is overwritten as well.
  decider.Assign(other);
  EXPECT_EQ(map->GetFontInfo(8, 3), CFontInfo(5));
  EXPECT_EQ(map->GetFontInfo(9, 2), CFontInfo()) << "assigning copies every entry";

  const sgutil::TMngPointer<IFontScriptMap> replacement = NewMap();
  replacement->SetFontInfo(9, 2, CFontInfo(11));
  // This exchanges the map itself, so answers now come from the replacement with its 11.
  decider.SetFontScriptMap(replacement);
  EXPECT_EQ(decider.DecideFontInfo(9, 2, codes, 2), CFontInfo(11));
}

TEST_F(FontInfoDecider, RefusesANullMap) {
  const sgutil::TMngPointer<IFontScriptMap> none;
  // One matcher serves the constructor, the factory and the setter, so all three must refuse a
  // null map with the same message.
  const auto isNull = ThrowsMessage<sgutil::CLogicException>(HasSubstr("Font script map is null"));
  EXPECT_THAT([&] { CFontInfoDecider decider(none, kEnglish); }, isNull);
  EXPECT_THAT([&] { CFontInfoDeciderFactory factory(none); }, isNull);

  const sgutil::TMngPointer<IFontScriptMap> map = NewMap();
  CFontInfoDecider decider(map, kEnglish);
  EXPECT_THAT([&] { decider.SetFontScriptMap(none); }, isNull);
  // The refused call must leave the old map in place, so a decider is never without one.
  EXPECT_EQ(decider.GetFontScriptMap().Get(), map.Get());
}

TEST_F(FontInfoDecider, DecidersOfAFactoryShareItsMapAndKeepItAlive) {
  sgutil::TMngPointer<IFontScriptMap> map = NewMap();
  // The weak pointer watches the map without keeping it alive, so it shows whether any other
  // holder is left.
  const sgutil::TWeakPointer<IFontScriptMap> watch(map);
  auto factory = std::make_unique<CFontInfoDeciderFactory>(map);
  // From here on only the factory holds the map.
  map.Release();

  sgutil::TMngPointer<IFontInfoDecider> english = factory->CreateFontInfoDecider(kEnglish);
  const sgutil::TMngPointer<IFontInfoDecider> greek = factory->CreateFontInfoDecider(kGreek);
  ASSERT_NE(english.Get(), greek.Get()) << "each call makes a new decider";
  EXPECT_EQ(static_cast<CFontInfoDecider&>(*greek).GetLanguageScript(), 8);
  // A font set through the English decider is read through the Greek one, which proves that both
  // use one map and not copies.
  english->SetFontInfo(9, 0, CFontInfo(4));
  EXPECT_EQ(greek->GetFontInfo(9, 0), CFontInfo(4));

  // With the factory gone the deciders alone must keep the map alive.
  factory.reset();
  EXPECT_NE(watch.Lock(), nullptr);
  // No text is needed for the decision here: a null pointer with a count of 0 is accepted.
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
    // Both holders end with this block, the decider first and then the factory. A lock that still
    // succeeded afterwards would mean that one of them had leaked its reference.
    const sgutil::TMngPointer<IFontInfoDecider> decider = factory.CreateFontInfoDecider(kEnglish);
  }
  EXPECT_EQ(watch.Lock(), nullptr);
}

}  // namespace
}  // namespace fenk
