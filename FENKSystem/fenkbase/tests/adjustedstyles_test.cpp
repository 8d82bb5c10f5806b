// Style informations that hand out the styles of another one changed: by
// a list of adjustments (a font scaling), and with a justification value
// replaced.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "fenkbase/styles/adjustabledocumentstyleinfo.h"
#include "fenkbase/styles/autojustifyingstyleinfo.h"
#include "fenkbase/styles/fontscalingstyleadjustment.h"

namespace {

using fenk::CDocumentStyle;
using fenk::CDocumentStyleData;
using fenk::EStyleValue;

// Styles 26 (size 125, value 34 of -3, justification 2 and 3) and 27.
class CFixedStyles : public fenk::CDocumentStyleInfoImpl {
 protected:
  void LoadStyles(std::vector<CDocumentStyle>& styles, std::vector<int32_t>& map) override {
    // The map leads from a style number to an index in styles, and -1 marks a number without a
    // style. Of the 62 slots, 26 ends up with 0 and 27 with 1.
    map.assign(62, -1);
    for (const int32_t number : {26, 27}) {
      sgutil::TMngPointer<CDocumentStyleData> data(new CDocumentStyleData());
      data->SetStyleNumber(number);
      data->Set(EStyleValue::Value02, 125);
      data->Set(EStyleValue::Value34, -3);
      data->Set(EStyleValue::Value30, 2);
      data->Set(EStyleValue::Value32, 3);
      // Cleared after the last Set, so that a modified flag seen in a test comes from an
      // adjustment and not from this setup.
      data->ClearModified();
      map[number] = static_cast<int32_t>(styles.size());
      styles.emplace_back(data);
    }
  }
};

sgutil::TMngPointer<fenk::IDocumentStyleInfo> FixedStyles() {
  return sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new CFixedStyles());
}

std::vector<sgutil::TMngPointer<fenk::IDocumentStyleAdjustment>> Scaling(int32_t percent) {
  return {sgutil::TMngPointer<fenk::IDocumentStyleAdjustment>(
      new fenk::CFontScalingStyleAdjustment(percent))};
}

TEST(AdjustableDocumentStyleInfo, ScalesTheSizesOfTheStylesItHandsOut) {
  const auto wrapped = FixedStyles();
  fenk::CAdjustableDocumentStyleInfo half(wrapped, Scaling(50));
  for (int round = 0; round < 2; ++round) {
    // The wrapped styles stay as they are, so asking twice scales once.
    const CDocumentStyle style = half.GetStyle(26);
    // Half of 125 is 62.5 and half of -3 is -1.5. Both are cut towards zero, to 62 and -1;
    // rounding down would give -2 for the second.
    EXPECT_EQ(style.GetStyleData().Get(EStyleValue::Value02), 62);
    EXPECT_EQ(style.GetStyleData().Get(EStyleValue::Value34), -1);
    EXPECT_TRUE(style.GetStyleData().IsModified());
  }
  // Had the scaling reached the wrapped style's data, the second round would have seen 62 and
  // handed out 31.
  EXPECT_EQ(wrapped->GetStyle(26).GetStyleData().Get(EStyleValue::Value02), 125);

  // Scaling by 100 percent changes no value and must not mark the style as modified either.
  fenk::CAdjustableDocumentStyleInfo whole(wrapped, Scaling(100));
  const CDocumentStyle same = whole.GetStyle(26);
  EXPECT_EQ(same.GetStyleData().Get(EStyleValue::Value02), 125);
  EXPECT_FALSE(same.GetStyleData().IsModified());

  // With an empty list the style handed out compares equal to the wrapped one.
  fenk::CAdjustableDocumentStyleInfo none(wrapped, {});
  EXPECT_EQ(none.GetStyle(27), wrapped->GetStyle(27));
  // Everything but GetStyle is passed on.
  EXPECT_EQ(none.GetStyleCount(), 2u);
  EXPECT_TRUE(none.HasStyle(27));
  EXPECT_EQ(none.FindStyle(27)->GetStyleData().GetStyleNumber(), 27);
  // Setting a style is refused even with no adjustment in the list.
  EXPECT_THROW(none.SetStyle(27, same), sgutil::CNotSupportedException);
}

TEST(AutojustifyingStyleInfo, ReplacesOneJustificationValue) {
  const auto wrapped = FixedStyles();
  // The flag chooses which value is replaced: false turns the 2 of Value30 into 1 and leaves the 3
  // of Value32, true turns the 3 of Value32 into 1 and leaves the 2 of Value30.
  const fenk::CDocumentStyle replacedTwo =
      fenk::CAutojustifyingStyleInfo(wrapped, false).GetStyle(26);
  EXPECT_EQ(replacedTwo.GetStyleData().Get(EStyleValue::Value30), 1);
  EXPECT_EQ(replacedTwo.GetStyleData().Get(EStyleValue::Value32), 3);
  fenk::CAutojustifyingStyleInfo flagged(wrapped, true);
  const fenk::CDocumentStyle replacedThree = flagged.GetStyle(26);
  EXPECT_EQ(replacedThree.GetStyleData().Get(EStyleValue::Value30), 2);
  EXPECT_EQ(replacedThree.GetStyleData().Get(EStyleValue::Value32), 1);
  // The replacement, too, is made without touching the wrapped style.
  EXPECT_EQ(wrapped->GetStyle(26).GetStyleData().Get(EStyleValue::Value30), 2);

  // The count is passed on, but BeginStyles, EndStyles and FindStyle throw. FindStyle is where
  // this class differs from the adjustable one, which passes it on.
  EXPECT_EQ(flagged.GetStyleCount(), 2u);
  EXPECT_THAT(
      [&] { flagged.BeginStyles(); },
      testing::ThrowsMessage<sgutil::CNotSupportedException>(testing::HasSubstr("BeginStyles")));
  EXPECT_THROW(flagged.EndStyles(), sgutil::CNotSupportedException);
  EXPECT_THROW(flagged.FindStyle(26), sgutil::CNotSupportedException);
}

}  // namespace
