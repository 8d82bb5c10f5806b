// The remembered choices' text forms: positions as the profile has always
// held them, names beside them, both bounded.

#include "app/internal/syncchoices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace syncchoices_test {
namespace {

TEST(SyncChoices, PositionsAndNamesReadAsTheyAreWritten) {
  EXPECT_EQ(syncchoices::FormatPositions({0, 2}), u"0,2,");
  EXPECT_EQ(syncchoices::ParsePositions(u"3,1"), (std::vector<int32_t>{3}));
  EXPECT_EQ(syncchoices::ParsePositions(u",,99999999999,-99999999999,"),
            (std::vector<int32_t>{0, 0, 2147483647, -2147483647 - 1}));
  const std::vector<std::u16string> names{u"Reader, 2", u"100%", u"%41"};
  EXPECT_EQ(syncchoices::FormatNames(names), u"Reader%2C 2,100%25,%2541,");
  EXPECT_EQ(syncchoices::ParseNames(syncchoices::FormatNames(names)), names);
  // Empty pieces and a last piece without its comma are no names; a lone
  // percent sign stands for itself.
  EXPECT_EQ(syncchoices::ParseNames(u"A,,50%,B"), (std::vector<std::u16string>{u"A", u"50%"}));
}

TEST(SyncChoices, StoredTextsAreReadWithinTheirBounds) {
  const std::u16string many(5000, u',');
  EXPECT_EQ(syncchoices::ParsePositions(many).size(), syncchoices::kMaximumChoices);
  std::u16string huge(syncchoices::kMaximumTextUnits, u'x');
  huge += u",";
  EXPECT_TRUE(syncchoices::ParseNames(huge).empty());
  EXPECT_TRUE(syncchoices::ParsePositions(huge).empty());
}

}  // namespace
}  // namespace syncchoices_test
