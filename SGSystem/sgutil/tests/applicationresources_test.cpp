#include "sgutil/resources/applicationresources.h"

#include <gtest/gtest.h>

#include <vector>

namespace sgutil {
namespace {

TEST(ApplicationResources, FindsResourcesByKindAndNameAndReplacesThem) {
  const std::vector<uint8_t> first{1, 2, 3};
  const std::vector<uint8_t> second{4};
  AddApplicationResource(kResourceBitmap, u"Strip_1", first);
  AddApplicationResource(kResourceBitmap, 7, second);
  ASSERT_TRUE(FindApplicationResource(kResourceBitmap, u"STRIP_1")) << "names ignore ASCII case";
  EXPECT_EQ(FindApplicationResource(kResourceBitmap, u"strip_1")->size(), 3u);
  EXPECT_FALSE(FindApplicationResource(kResourceToolBar, u"Strip_1")) << "another kind";
  EXPECT_FALSE(FindApplicationResource(kResourceBitmap, u"7")) << "a text is not a number";
  EXPECT_FALSE(FindApplicationResource(kResourceBitmap, CResourceName())) << "a null name";
  AddApplicationResource(kResourceBitmap, 7, first);
  EXPECT_EQ(FindApplicationResource(kResourceBitmap, 7)->size(), 3u) << "replaced";
  EXPECT_TRUE(RemoveApplicationResource(kResourceBitmap, 7));
  EXPECT_FALSE(RemoveApplicationResource(kResourceBitmap, 7));
  EXPECT_TRUE(RemoveApplicationResource(kResourceBitmap, u"strip_1"));

  // Strings are UTF-16 little-endian units; an odd last byte is no unit.
  const std::vector<uint8_t> text{'O', 0, 'K', 0, '!'};
  AddApplicationResource(kResourceString, 40000, text);
  EXPECT_EQ(LoadApplicationString(40000), u"OK");
  EXPECT_FALSE(LoadApplicationString(40001));
  RemoveApplicationResource(kResourceString, 40000);
}

}  // namespace
}  // namespace sgutil
