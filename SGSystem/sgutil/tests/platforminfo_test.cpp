/*
 * Checks the platform queries against fixed expectations: the code for a Windows version, the
 * version the running system reports, the code page that follows the thread's locale, and a few
 * memory and user facts. The locale case changes the calling thread's locale and ends on 0x0409.
 */
#include "sgutil/core/platforminfo.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatformInfo, WindowsVersionCodes) {
  // Codes 1 to 8 belong to exact triples. The other rows give 1000, so 5.2 on platform 2 is not
  // rounded down to the 7 of 5.1.
  const struct {
    uint32_t platformId, major, minor;
    int code;
  } cases[] = {
      {1, 4, 0, 1},     {1, 4, 10, 2},   {1, 4, 90, 3},   {2, 3, 51, 4},   {2, 4, 0, 5},
      {2, 5, 0, 6},     {2, 5, 1, 7},    {2, 6, 0, 8},    {2, 5, 2, 1000}, {2, 6, 1, 1000},
      {2, 10, 0, 1000}, {1, 5, 0, 1000}, {3, 4, 0, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.platformId << ' ' << c.major << '.' << c.minor);
    EXPECT_EQ(sgutil::WindowsVersionCode(c.platformId, c.major, c.minor), c.code);
  }
}

TEST(PlatformInfo, RunsAsALaterNTSystemWithPlatformVersion24) {
  EXPECT_EQ(sgutil::GetWindowsVersion(), 1000);
  EXPECT_TRUE(sgutil::IsWindowsNT());
  int major = 0;
  int minor = 0;
  sgutil::GetPlatformVersion(major, minor);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 4);
}

TEST(PlatformInfo, ChangeThreadLocaleMakesTheCodePageBeAskedAgain) {
  ASSERT_TRUE(sgutil::ChangeThreadLocale(0x0409));
  EXPECT_EQ(sgutil::GetThreadCodePage(), 1252u);
  ASSERT_TRUE(sgutil::ChangeThreadLocale(0x0419));
  EXPECT_EQ(sgutil::GetThreadCodePage(), 1251u);
  ASSERT_TRUE(sgutil::ChangeThreadLocale(0x0411));
  EXPECT_EQ(sgutil::GetThreadCodePage(), 932u);
  // A refused locale leaves the former one in force, so the code page stays at 932.
  EXPECT_FALSE(sgutil::ChangeThreadLocale(0x7777));
  EXPECT_EQ(sgutil::GetThreadCodePage(), 932u);
  ASSERT_TRUE(sgutil::ChangeThreadLocale(0x0409));
  EXPECT_EQ(sgutil::GetThreadCodePage(), 1252u);
}

TEST(PlatformInfo, MemoryAndUser) {
  EXPECT_GT(sgutil::GetPageSize(), 0u);
  EXPECT_EQ(sgutil::GetAllocationGranularity() % sgutil::GetPageSize(), 0u);
  EXPECT_FALSE(sgutil::GetCurrentUserName().empty());
}

}  // namespace
