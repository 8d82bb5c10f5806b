/*
 * Checks how contribution items are ordered in a manager, how changes of their actions lead to a
 * refresh, and how they turn into entries of a native menu. The manager tests use a subclass that
 * counts refreshes and compare the item order as one string. An action change marks the manager
 * dirty and queues it with a scheduler shared by the process, and the refresh runs later, through
 * RunPending or the message loop. Tests that count refreshes therefore drain the scheduler and
 * clear the dirty flag first.
 */
#include "appframework/actions/contributionmanager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/compoundcontributionitem.h"
#include "appframework/actions/groupmarker.h"
#include "appframework/actions/internal/updatescheduler.h"
#include "appframework/actions/separator.h"
#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"
#include "platform/windows/messagequeue.h"
#include "sgutil/core/exception.h"

namespace appframework {
namespace contributionmanager_test {

using ext::win32::CMenuItemToContributionItemMapper;

// Counts its updates; the list is all it has.
class CCountingManager : public CContributionManager {
 public:
  int updates = 0;
  void Update(bool force) override {
    // A call that is neither forced nor finds the manager dirty is not counted, so the counter
    // tells how many refreshes had work to do.
    if (force || IsDirty()) ++updates;
    // Clearing the flag completes the refresh; if it stayed set, the next unforced call would
    // count again.
    SetDirty(false);
  }
};

sgutil::TMngPointer<IAction> NewAction(const std::u16string& id) {
  auto* action = new CAction(id);
  action->SetId(id);
  return sgutil::TMngPointer<IAction>(action);
}

ContributionItemPtr Item(const std::u16string& id) {
  return ContributionItemPtr(new CActionContributionItem(NewAction(id)));
}
ContributionItemPtr Marker(const std::u16string& name) {
  return ContributionItemPtr(new CGroupMarker(name));
}
ContributionItemPtr Separator(const std::u16string& name = u"") {
  // An empty name selects the default constructor, which makes the unnamed kind that is no group.
  return ContributionItemPtr(name.empty() ? new CSeparator : new CSeparator(name));
}

// Writes the items in order, each followed by a space. A separator shows as a dash even if it has
// a name, so a marker g, an item A and a separator s give "g A - ".
std::u16string Ids(const IContributionManager& manager) {
  std::u16string ids;
  for (const ContributionItemPtr& item : manager.GetItems()) {
    ids += (item->IsSeparator() ? u"-" : item->GetId()) + u" ";
  }
  return ids;
}

TEST(ContributionManagerTest, ItemsArePlacedByIdAndByGroup) {
  CCountingManager manager;
  manager.Add(Marker(u"g"));
  manager.Add(Marker(u"h"));
  manager.AppendToGroup(u"g", Item(u"A"));
  // B goes behind A, the last member of g, and not directly behind the marker.
  manager.AppendToGroup(u"g", Item(u"B"));
  EXPECT_EQ(Ids(manager), u"g A B h ") << "members in order, before the next marker";
  manager.Add(Item(u"Z"));
  // Z was added at the end, after marker h, but without joining h. C therefore goes directly
  // behind h and in front of Z.
  manager.AppendToGroup(u"h", Item(u"C"));
  EXPECT_EQ(Ids(manager), u"g A B h C Z ") << "an added item is no member";
  manager.InsertAfter(u"A", Item(u"X"));
  // X now stands between A and B and belongs to no group, so the run of g's members ends at A and
  // D lands between A and X.
  manager.AppendToGroup(u"g", Item(u"D"));
  EXPECT_EQ(Ids(manager), u"g A D X B h C Z ") << "an inserted item ends the group";
  // An unknown id is ignored here without an exception, unlike an unknown group name in
  // AppendToGroup.
  manager.InsertBefore(u"missing", Item(u"Y"));
  manager.InsertAfter(u"missing", Item(u"Y"));
  EXPECT_EQ(manager.Find(u"Y").Get(), nullptr);

  // A second marker of one name receives nothing; an unnamed separator is
  // never a group; a named one is.
  CCountingManager markers;
  markers.Add(Marker(u"g"));
  markers.Add(Separator());
  markers.Add(Separator(u"s"));
  markers.Add(Marker(u"g"));
  // The list is g, unnamed separator, s, g. A goes behind the first g and B behind s; nothing goes
  // behind the second g.
  markers.AppendToGroup(u"g", Item(u"A"));
  markers.AppendToGroup(u"s", Item(u"B"));
  EXPECT_EQ(Ids(markers), u"g A - - B g ");
  // The list does hold an unnamed separator, but an empty name still finds no group.
  EXPECT_THROW(markers.AppendToGroup(u"", Item(u"C")), sgutil::CLogicException);
}

TEST(ContributionManagerTest, AnUnknownGroupThrowsAndChangesNothing) {
  CCountingManager manager;
  manager.Add(Marker(u"g"));
  // Cleared so that a set flag afterwards could only come from the failed call.
  manager.SetDirty(false);
  EXPECT_THROW(manager.AppendToGroup(u"h", NewAction(u"D")), sgutil::CLogicException);
  EXPECT_EQ(Ids(manager), u"g ");
  EXPECT_FALSE(manager.IsDirty());
}

TEST(ContributionManagerTest, InsertAndRemoveUseTheFirstItemOfAnId) {
  CCountingManager manager;
  // Kept in a variable because both items have the id A, and only the pointer tells which of them
  // was removed.
  const ContributionItemPtr first = Item(u"A");
  manager.Add(first);
  manager.Add(Item(u"A"));
  manager.InsertBefore(u"A", Item(u"B"));
  EXPECT_EQ(Ids(manager), u"B A A ");
  EXPECT_EQ(manager.Remove(u"A").Get(), first.Get());
  EXPECT_EQ(manager.Remove(first).Get(), nullptr) << "already out";
  EXPECT_EQ(manager.Remove(u"nothing").Get(), nullptr);
  EXPECT_EQ(Ids(manager), u"B A ");
  manager.RemoveAll();
  EXPECT_TRUE(manager.IsEmpty());
}

TEST(ContributionManagerTest, AnItemRemovedAndAddedAgainKeepsItsGroupWhileHeld) {
  CCountingManager manager;
  manager.Add(Marker(u"g"));
  const ContributionItemPtr a = Item(u"A");
  manager.AppendToGroup(u"g", a);
  manager.AppendToGroup(u"g", Item(u"B"));
  manager.Remove(a);
  // InsertAfter alone gives no membership, as X shows in the first test, but A was in g before and
  // is still held. C therefore lands behind A; had A lost its membership, C would stand between B
  // and A.
  manager.InsertAfter(u"B", a);
  manager.Add(Item(u"Z"));
  manager.AppendToGroup(u"g", Item(u"C"));
  EXPECT_EQ(Ids(manager), u"g B A C Z ");
}

TEST(ContributionManagerTest, GroupEntriesOfItemsNobodyHoldsDoNotPileUp) {
  CCountingManager manager;
  manager.Add(Marker(u"g"));
  for (int i = 0; i < 10000; ++i) {
    const ContributionItemPtr item = Item(u"A");
    manager.AppendToGroup(u"g", item);
    // After this the local pointer is the last one to the item, so the item dies at the end of the
    // round. Its group entry has to go too, or 10000 rounds would leave far more than the three
    // allowed below.
    manager.Remove(item);
  }
  EXPECT_LE(manager.GetGroupEntryCount(), 3u);
}

TEST(ContributionManagerTest, MarkersAndSeparatorsShowAsTheyShould) {
  CGroupMarker marker(u"g");
  // A marker only names a place in the list, so asking for it to be visible has no effect.
  marker.SetVisible(true);
  EXPECT_FALSE(marker.IsVisible());
  EXPECT_TRUE(marker.IsGroupMarker());
  CSeparator unnamed;
  EXPECT_FALSE(unnamed.IsGroupMarker());
  EXPECT_TRUE(unnamed.IsVisible());
  EXPECT_TRUE(CSeparator(u"s").IsGroupMarker());
}

TEST(ContributionManagerTest, ActionChangesRefreshTheBarOnceAfterTheBatch) {
  CCountingManager manager;
  std::vector<sgutil::TMngPointer<IAction>> actions;
  for (int i = 0; i < 200; ++i) {
    actions.push_back(NewAction(u"A"));
    manager.Add(actions.back());
  }
  // Empties the scheduler of anything left pending; updates is still expected to be 0 further
  // down.
  internal::CUpdateScheduler::GetInstance().RunPending();
  manager.SetDirty(false);
  // A description is not shown in the bar, so changing it neither marks the manager dirty nor
  // schedules it.
  actions[0]->SetDescription(u"only a description");
  EXPECT_FALSE(manager.IsDirty());
  EXPECT_FALSE(internal::CUpdateScheduler::GetInstance().IsScheduled(&manager));
  for (const auto& action : actions) action->SetEnabled(false);
  // The actions end as they began, after 400 changes in all. The manager does not compare states:
  // it stays dirty and gets exactly one refresh.
  for (const auto& action : actions) action->SetEnabled(true);
  EXPECT_TRUE(manager.IsDirty());
  EXPECT_EQ(manager.updates, 0) << "nothing runs while the batch goes on";
  internal::CUpdateScheduler::GetInstance().RunPending();
  EXPECT_EQ(manager.updates, 1);
  EXPECT_FALSE(manager.IsDirty());
  actions[1]->SetText(u"renamed");
  // Two changes of different kinds on different actions still share one refresh, taking the
  // counter from 1 to 2.
  actions[2]->SetChecked(true);
  internal::CUpdateScheduler::GetInstance().RunPending();
  EXPECT_EQ(manager.updates, 2);
  // A removed item's action no longer reaches the manager.
  const ContributionItemPtr removed = manager.GetItems()[3];
  manager.Remove(removed);
  internal::CUpdateScheduler::GetInstance().RunPending();
  // With nothing pending and the flag clear, a dirty manager below could only come from the
  // removed item. The item itself is still alive, held by the local pointer.
  manager.SetDirty(false);
  dynamic_cast<IAction*>(removed.Get())->SetText(u"gone");
  EXPECT_FALSE(manager.IsDirty());
}

TEST(ContributionManagerTest, TheRefreshRunsWhenTheQueuedMessagesAreHandled) {
  CCountingManager manager;
  const auto action = NewAction(u"A");
  manager.Add(action);
  internal::CUpdateScheduler::GetInstance().RunPending();
  manager.SetDirty(false);
  action->SetEnabled(false);
  action->SetChecked(true);
  EXPECT_EQ(manager.updates, 0);
  platform::Message message;
  // Nobody calls RunPending here; the scheduled refresh arrives as a message. The loop takes out
  // and dispatches messages until the queue is empty, and the two changes above give one refresh.
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
  EXPECT_EQ(manager.updates, 1);
  EXPECT_FALSE(internal::CUpdateScheduler::GetInstance().IsScheduled(&manager));
}

TEST(ContributionManagerTest, AManagerThatGoesIsNoLongerScheduled) {
  auto manager = std::make_unique<CCountingManager>();
  const auto action = NewAction(u"A");
  manager->Add(action);
  action->SetEnabled(false);
  EXPECT_TRUE(internal::CUpdateScheduler::GetInstance().IsScheduled(manager.get()));
  // Goes while a refresh is still scheduled. The scheduler must forget the manager now, or
  // RunPending would call a destroyed object.
  manager.reset();
  internal::CUpdateScheduler::GetInstance().RunPending();
  action->SetEnabled(true);  // nobody listens any more
}

// Action items as menu entries.
TEST(ActionContributionItemTest, EntriesCarryPositionCommandsAndStateFlags) {
  const platform::MenuHandle menu = platform::CreatePopupMenu();
  const auto action = NewAction(u"A");
  CActionContributionItem first(action);
  CActionContributionItem second(action);
  CActionContributionItem inserted(action);
  first.Fill(menu, -1);
  second.Fill(menu, -1);
  inserted.Fill(menu, 1);
  // The id is 0x2000 plus the position at the time of filling. The second item was appended at 1
  // and got 0x2001; the one then inserted at 1 got 0x2001 too and pushed the second to position 2,
  // where it keeps its id.
  EXPECT_EQ(platform::GetMenuItemID(menu, 0), 0x2000u);
  EXPECT_EQ(platform::GetMenuItemID(menu, 1), 0x2001u) << "inserted at 1";
  EXPECT_EQ(platform::GetMenuItemID(menu, 2), 0x2001u);
  CActionContributionItem atThree(action);
  atThree.Fill(menu, 3);
  EXPECT_EQ(platform::GetMenuItemID(menu, 3), 0x2003u);
  auto& records = CMenuItemToContributionItemMapper::GetInstance();
  // Two entries share the id 0x2001, so the id alone could not tell which item stands at position
  // 1.
  EXPECT_EQ(records.Lookup(menu, 1), &inserted);
  EXPECT_EQ(records.Lookup(menu, 0), &first);

  action->SetChecked(true);
  action->SetEnabled(false);
  action->SetText(u"&Open\tCtrl+O");
  CActionContributionItem checked(action);
  checked.Fill(menu, -1);
  // The sum of grayed 1, disabled 2 and checked 8. The entry was filled after the changes to the
  // action, so it carries them.
  EXPECT_EQ(platform::GetMenuState(menu, 4), 11u) << "grayed, disabled, checked";
  EXPECT_EQ(platform::GetMenuString(menu, 4), u"&Open\tCtrl+O");
  platform::DestroyMenu(menu);
}

TEST(ActionContributionItemTest, AHiddenItemShowsWhileItsActionIsEnabled) {
  const auto action = NewAction(u"A");
  CActionContributionItem item(action);
  item.SetVisible(false);
  // The item's own flag is off, yet the enabled action keeps it visible; only with the action
  // disabled does it hide.
  EXPECT_TRUE(item.IsVisible());
  action->SetEnabled(false);
  EXPECT_FALSE(item.IsVisible());
  // The item is the action's face.
  item.Run();
  item.SetText(u"via item");
  EXPECT_EQ(action->GetText(), u"via item");
  EXPECT_EQ(item.GetId(), u"A");
}

TEST(ActionContributionItemTest, AnItemThatGoesTakesItsRecordsAlong) {
  const platform::MenuHandle menu = platform::CreatePopupMenu();
  auto item = std::make_unique<CActionContributionItem>(NewAction(u"A"));
  item->Fill(menu, -1);
  auto& records = CMenuItemToContributionItemMapper::GetInstance();
  EXPECT_EQ(records.Lookup(menu, 0), item.get());
  // The menu still exists, so a record left behind would make Lookup answer a dangling pointer
  // instead of null.
  item.reset();
  EXPECT_EQ(records.Lookup(menu, 0), nullptr);
  platform::DestroyMenu(menu);
}

class CListedItems : public CCompoundContributionItem {
 public:
  explicit CListedItems(std::vector<ContributionItemPtr> items) : m_items(std::move(items)) {}
  std::vector<ContributionItemPtr> GetContributionItems() override { return m_items; }

 private:
  std::vector<ContributionItemPtr> m_items;
};

TEST(CompoundContributionItemTest, SeparatorsShowOnlyBetweenEntries) {
  struct SCase {
    std::vector<ContributionItemPtr> items;
    std::vector<std::u16string> entries;
  };
  // A separator shows only directly between two entries. In the first row the outer ones stand at
  // the ends and the middle two touch each other, so none shows and A is followed by B. In the
  // second row the single separator has an entry on both sides and stays.
  const std::vector<SCase> cases{
      {{Separator(), Item(u"A"), Separator(), Separator(), Item(u"B"), Separator()}, {u"A", u"B"}},
      {{Item(u"A"), Separator(), Item(u"B")}, {u"A", u"-", u"B"}},
      {{Separator()}, {}},
  };
  for (const SCase& test : cases) {
    const platform::MenuHandle menu = platform::CreatePopupMenu();
    platform::AppendMenu(menu, platform::kMfString, 1, u"before");
    CListedItems compound(test.items);
    // The entries are expected behind the one already there, which is why the loop below starts at
    // position 1 although Fill gets 0.
    compound.Fill(menu, 0);
    std::vector<std::u16string> entries;
    for (int32_t position = 1; position < platform::GetMenuItemCount(menu); ++position) {
      entries.push_back((platform::GetMenuState(menu, position) & platform::kMfSeparator) != 0
                            ? u"-"
                            : platform::GetMenuString(menu, position));
    }
    EXPECT_EQ(entries, test.entries);
    platform::DestroyMenu(menu);
  }
}

}  // namespace contributionmanager_test
}  // namespace appframework
