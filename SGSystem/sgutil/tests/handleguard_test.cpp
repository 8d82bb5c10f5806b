/*
 * Checks that CHandleGuard passes its handle to the release function on destruction, except for
 * the invalid handle.
 */
#include "sgutil/threads/handleguard.h"

#include <gtest/gtest.h>

#include <vector>

namespace sgutil {
namespace {

std::vector<CHandleGuard::Handle> g_released;

void Release(CHandleGuard::Handle handle) { g_released.push_back(handle); }

TEST(HandleGuard, ReleasesEveryHandleButTheInvalidOne) {
  g_released.clear();
  {
    CHandleGuard first(7, &Release);
    CHandleGuard invalid(CHandleGuard::kInvalidHandle, &Release);
    CHandleGuard zero(0, &Release);
    EXPECT_TRUE(g_released.empty());
  }
  // Guards are destroyed in reverse order, so 0 comes before 7; zero counts as a valid handle.
  EXPECT_EQ(g_released, (std::vector<CHandleGuard::Handle>{0, 7}));
  { CHandleGuard noFunction(9, nullptr); }
  // Without a release function nothing is called.
  EXPECT_EQ(g_released.size(), 2u);
}

}  // namespace
}  // namespace sgutil
