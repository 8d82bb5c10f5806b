/*
 * Checks a tree control's item data, its walk over visible items and its selection reports. The
 * tree is a child of a recording owner, whose WindowProc turns each kTvnSelChanged notification
 * into a pair of old and new item, so the owner must exist before the tree is created.
 */
#include "sgctls/controls/treectrl.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/windows/message.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls {
namespace treectrl_test {

// Records the selection changes its tree reports.
class CSelectionOwner : public controls::CControl {
 public:
  CSelectionOwner() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 300, 200},
                  platform::kNoWindow, 0);
  }
  std::vector<std::pair<controls::TreeItem, controls::TreeItem>> changes;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == platform::kWmNotify) {
      const auto* header = reinterpret_cast<const controls::NmHdr*>(lParam);
      if (header->code == controls::kTvnSelChanged) {
        // Only the code tells which record lParam points to, so the wider cast waits until it is
        // checked.
        const auto* changed = reinterpret_cast<const controls::NmTreeView*>(lParam);
        changes.emplace_back(changed->oldItem, changed->newItem);
      }
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

TEST(TreeCtrlTest, ItemsKeepTheirDataTheVisibleWalkFollowsExpansionAndSelectionChangesAreReported) {
  CSelectionOwner owner;
  controls::CTreeCtrl tree;
  ASSERT_TRUE(tree.CreateControl(0, platform::kWsChild | platform::kWsVisible, {0, 0, 200, 150},
                                 owner.GetHandle(), 501));
  const controls::TreeItem a = tree.InsertItem(u"a", 0, 10);
  const controls::TreeItem b = tree.InsertItem(u"b", 0, 11);
  const controls::TreeItem c = tree.InsertItem(u"c", b, 12);
  EXPECT_EQ(tree.GetItemData(c), 12);
  EXPECT_TRUE(tree.SetItemData(a, -3));
  EXPECT_EQ(tree.GetItemData(a), -3);
  // No item has the handle 99: reading gives 0, the same as a stored 0, while writing reports
  // failure.
  EXPECT_EQ(tree.GetItemData(99), 0);
  EXPECT_FALSE(tree.SetItemData(99, 1));

  // Expanding each item shown, from the first, reaches every item.
  std::vector<controls::TreeItem> walked;
  // The item is expanded before its successor is asked for; otherwise c, hidden under the
  // collapsed b, would be missed and the walk would end at b.
  for (controls::TreeItem item = tree.GetFirstVisibleItem(); item != 0;
       item = tree.GetNextVisibleItem(item)) {
    walked.push_back(item);
    tree.Expand(item, controls::ETreeExpand::kExpand);
  }
  EXPECT_EQ(walked, (std::vector<controls::TreeItem>{a, b, c}));

  tree.SelectItem(c);
  tree.SelectItem(c);  // no change, nothing told
  tree.SelectItem(a);
  // Three calls leave two pairs; the 0 in the first means that nothing was selected before.
  EXPECT_EQ(owner.changes,
            (std::vector<std::pair<controls::TreeItem, controls::TreeItem>>{{0, c}, {c, a}}));
}

}  // namespace treectrl_test
}  // namespace sgctls
