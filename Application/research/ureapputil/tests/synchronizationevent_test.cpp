/*
 * Checks a fresh event over a null pointer: automatic, -1 for its absent numbers, and a first item
 * id that follows the last SetItemId.
 */
#include "ureapputil/synchronization/synchronizationevent.h"

#include <gtest/gtest.h>

#include <vector>

#include "ureapputil/synchronization/isynchronizable.h"

namespace ureapputil {
namespace {

using sgutil::TMngPointer;

TEST(SynchronizationEvent, StartsAutomaticWithoutSequenceAndKeepsItsItemList) {
  CSynchronizationEvent event{TMngPointer<ISynchronizable>()};
  EXPECT_TRUE(event.IsAutomatic());
  EXPECT_EQ(event.GetSequenceNumber(), -1);
  EXPECT_EQ(event.GetFirstItemId(), -1);
  // Filled beforehand, so the empty list afterwards shows that a false answer also clears it.
  std::vector<int32_t> ids{4};
  EXPECT_FALSE(event.GetItemIds(ids));
  EXPECT_TRUE(ids.empty());
  event.SetItemId(12);
  EXPECT_EQ(event.GetFirstItemId(), 12);
  event.SetItemId(-1);
  EXPECT_EQ(event.GetFirstItemId(), -1);
}

}  // namespace
}  // namespace ureapputil
