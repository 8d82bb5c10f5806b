/*
 * Drives menu managers against real menu handles and checks three things that must agree: the
 * manager's items, the entries the menu shows and the records that lead from a menu and position
 * back to an item. A manager either fills a menu of its own or is bound to one made elsewhere, and
 * the tests follow both kinds through refresh, rebuild and disposal. Item records and scheduled
 * updates sit in singletons that outlast a test, whereas the map from menu to manager belongs to a
 * window. Changes to actions reach a menu through Update or when the scheduler runs.
 */
#include "appframework/nativewindow/menumanager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/groupmarker.h"
#include "appframework/actions/internal/updatescheduler.h"
#include "appframework/actions/separator.h"
#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"
#include "appframework/nativewindow/menutomenumanagermapper.h"
#include "appframework/nativewindow/mfcmenumanager.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"

namespace appframework {
namespace menumanager_test {

using ext::win32::CMenuItemToContributionItemMapper;
using ext::win32::CMFCMenuManager;
using internal::win32::CMenuToMenuManagerMapper;

class CCountingAction : public CAction {
 public:
  explicit CCountingAction(const std::u16string& text) : CAction(text) {}
  // Tests follow a record to an action and run it, so the count shows which action an entry really
  // leads to.
  int runs = 0;
  void Run() override { ++runs; }
};

sgutil::TMngPointer<CCountingAction> NewAction(const std::u16string& text) {
  return sgutil::TMngPointer<CCountingAction>(new CCountingAction(text));
}

ContributionItemPtr ItemOf(const sgutil::TMngPointer<CCountingAction>& action) {
  return ContributionItemPtr(new CActionContributionItem(sgutil::TMngPointer<IAction>(action)));
}

// An item not shown (a disabled action's item shows only while its flag is
// set).
ContributionItemPtr HiddenItemOf(const sgutil::TMngPointer<CCountingAction>& action) {
  action->SetEnabled(false);
  const ContributionItemPtr item = ItemOf(action);
  item->SetVisible(false);
  return item;
}

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Entries as "text id" (id in hex) or "-", with the flags of the entries
// that have any.
std::vector<std::u16string> Entries(platform::MenuHandle menu) {
  std::vector<std::u16string> entries;
  for (int32_t position = 0; position < platform::GetMenuItemCount(menu); ++position) {
    const uint32_t state = platform::GetMenuState(menu, position);
    // Separators carry neither text nor id in the list, but they do take up a position.
    if ((state & platform::kMfSeparator) != 0) {
      entries.push_back(u"-");
      continue;
    }
    std::u16string entry = platform::GetMenuString(menu, position);
    if ((state & platform::kMfPopup) == 0) {
      char id[16];
      std::snprintf(id, sizeof id, " %x", platform::GetMenuItemID(menu, position));
      entry += Ascii(id);
    }
    // The pop-up bit is left out, so a plain enabled entry prints no flags. Flags are printed in
    // decimal, unlike the id: 11 is grayed 1, disabled 2 and checked 8.
    if ((state & ~platform::kMfPopup) != 0) entry += Ascii(" flags " + std::to_string(state));
    entries.push_back(entry);
  }
  return entries;
}

// A window whose shell keeps a menu map.
class CShellWindow {
 public:
  CShellWindow()
      : m_window(platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup, 0, 0, 100, 100,
                                          platform::kNoWindow, 0, 0, nullptr)) {
    // The mapper gets the address of a member, so it must be uninstalled before this object goes.
    // Tests declare the shell before their managers; locals die in reverse order, and a manager
    // can then still leave the map.
    CMenuToMenuManagerMapper::Install(m_window, &map);
  }
  ~CShellWindow() {
    // Taken off first, while the window handle is still valid and the map member still exists.
    CMenuToMenuManagerMapper::Uninstall(m_window);
    platform::DestroyWindow(m_window);
  }
  platform::WindowHandle Get() const { return m_window; }
  CMenuToMenuManagerMapper map;

 private:
  platform::WindowHandle m_window;
};

// Six items: a, two separators, the marker g, and b and c. Copy is added last but shows ahead of
// Bold, because it is appended to g while b was just added at the end. The fixture keeps the
// actions and the item of c so that tests can change them and compare pointers.
struct SMenuFixture {
  sgutil::TMngPointer<CCountingAction> a = NewAction(u"&Open\tCtrl+O");
  sgutil::TMngPointer<CCountingAction> b = NewAction(u"&Bold");
  sgutil::TMngPointer<CCountingAction> c = NewAction(u"&Copy");
  ContributionItemPtr cItem = ItemOf(c);
  CMenuManager manager;
  SMenuFixture() {
    b->SetEnabled(false);
    b->SetChecked(true);
    manager.Add(ItemOf(a));
    manager.Add(ContributionItemPtr(new CSeparator));
    manager.Add(ContributionItemPtr(new CSeparator));
    manager.Add(ContributionItemPtr(new CGroupMarker(u"g")));
    manager.Add(ItemOf(b));
    manager.AppendToGroup(u"g", cItem);
  }
};

TEST(MenuManagerTest, AContextMenuAndItsRebuildKeepTheirSeparatorRules) {
  CShellWindow shell;
  SMenuFixture fixture;
  // Neither separator appears in the first build, so the three entries take ids 0x2000 to 0x2002.
  const platform::MenuHandle menu = fixture.manager.CreateContextMenu(shell.Get());
  ASSERT_NE(menu, platform::kNoMenu);
  EXPECT_EQ(Entries(menu), (std::vector<std::u16string>{u"&Open\tCtrl+O 2000", u"&Copy 2001",
                                                        u"&Bold 2002 flags 11"}));
  EXPECT_EQ(shell.map.GetManager(menu), &fixture.manager);
  EXPECT_EQ(shell.map.GetOwner(menu), shell.Get());
  EXPECT_EQ(fixture.manager.CreateContextMenu(shell.Get()), menu) << "built once";

  // The rebuild shows one separator for the two. It uses up an id as well as a position, hence
  // Copy moves from 0x2001 to 0x2002 and is then found at position 2.
  fixture.manager.Update(true);
  EXPECT_EQ(Entries(menu), (std::vector<std::u16string>{u"&Open\tCtrl+O 2000", u"-", u"&Copy 2002",
                                                        u"&Bold 2003 flags 11"}));
  auto& records = CMenuItemToContributionItemMapper::GetInstance();
  EXPECT_EQ(records.Lookup(menu, 2), fixture.cItem.Get());
  EXPECT_EQ(platform::GetMenuItemID(menu, 3), 0x2003u);

  // A new text shows the next time the menu opens; a description changes
  // nothing the menu shows.
  fixture.a->SetText(u"&Open...");
  EXPECT_EQ(platform::GetMenuString(menu, 0), u"&Open\tCtrl+O");
  fixture.manager.Update(false);
  EXPECT_EQ(platform::GetMenuString(menu, 0), u"&Open...");
  fixture.a->SetDescription(u"Opens");
  EXPECT_FALSE(fixture.manager.IsDirty());

  // An unknown group is refused without a change to the list, so the six items remain.
  EXPECT_THROW(fixture.manager.AppendToGroup(u"h", sgutil::TMngPointer<IAction>(NewAction(u"D"))),
               sgutil::CLogicException);
  EXPECT_EQ(fixture.manager.GetItems().size(), 6u);
  // The scheduler is shared by the tests; whatever is still queued is run while this manager is
  // alive.
  internal::CUpdateScheduler::GetInstance().RunPending();
}

// The menu shows A, a separator, B and More at positions 0 to 3, and the sub-menu shows C and D at
// 0 and 1.
TEST(MenuManagerTest, AChosenEntryIsFoundByMenuAndPositionInSubMenusToo) {
  CShellWindow shell;
  CMenuManager manager;
  const auto a = NewAction(u"A");
  const auto b = NewAction(u"B");
  const auto c = NewAction(u"C");
  const auto d = NewAction(u"D");
  manager.Add(ItemOf(a));
  manager.Add(ContributionItemPtr(new CSeparator));
  manager.Add(ItemOf(b));
  auto* sub = new CMenuManager(u"&More", u"more");
  // The same object serves as an item in its parent and as a manager of its own. This managed
  // pointer keeps it alive, so the raw one stays valid for the calls below.
  const ContributionItemPtr subItem(static_cast<IContributionItem*>(sub));
  sub->Add(ItemOf(c));
  sub->Add(ItemOf(d));
  manager.Add(subItem);
  const platform::MenuHandle menu = manager.CreateContextMenu(shell.Get());
  const platform::MenuHandle subMenu = platform::GetSubMenu(menu, 3);
  ASSERT_NE(subMenu, platform::kNoMenu);
  // Ids start over in each menu, so A and C share one. Only the menu handle together with the
  // position tells them apart.
  EXPECT_EQ(platform::GetMenuItemID(subMenu, 0), platform::GetMenuItemID(menu, 0)) << "ids repeat";
  auto& records = CMenuItemToContributionItemMapper::GetInstance();
  const auto run = [&](platform::MenuHandle chosenMenu, int32_t position) {
    // The record holds a contribution item. One made for an action is an IAction too, so the cast
    // across the two interfaces succeeds, and running it reaches the wrapped action.
    auto* action = dynamic_cast<IAction*>(records.Lookup(chosenMenu, position));
    ASSERT_NE(action, nullptr);
    action->Run();
  };
  run(menu, 2);
  run(subMenu, 1);
  run(subMenu, 0);
  EXPECT_EQ(a->runs, 0);
  EXPECT_EQ(b->runs, 1);
  EXPECT_EQ(c->runs, 1);
  EXPECT_EQ(d->runs, 1);
  EXPECT_EQ(manager.FindMenuManager(subMenu), sub);
  EXPECT_EQ(manager.FindMenuManager(menu), &manager);
  EXPECT_EQ(manager.FindMenuManager(platform::kNoMenu), nullptr);
}

TEST(MenuManagerTest, RebuildsDropTheRecordsOfEntriesThatAreGone) {
  auto& records = CMenuItemToContributionItemMapper::GetInstance();
  platform::MenuHandle menu = platform::kNoMenu;
  {
    CShellWindow shell;
    CMenuManager manager;
    std::vector<ContributionItemPtr> items;
    for (int i = 0; i < 5; ++i) {
      items.push_back(ItemOf(NewAction(u"A")));
      manager.Add(items.back());
    }
    menu = manager.CreateContextMenu(shell.Get());
    // Items 3 and 4 remain and move up to positions 0 and 1. The record at position 2 belonged to
    // a removed item and must go, or a lookup would still return it.
    for (int i = 0; i < 3; ++i) manager.Remove(items[static_cast<size_t>(i)]);
    manager.Update(true);
    EXPECT_EQ(platform::GetMenuItemCount(menu), 2);
    EXPECT_EQ(records.Lookup(menu, 2), nullptr) << "past the new end";
    EXPECT_EQ(records.Lookup(menu, 1), items[4].Get());
    EXPECT_EQ(shell.map.GetCount(), 1u);
    manager.Dispose();
    EXPECT_EQ(shell.map.GetCount(), 0u) << "the window's map forgets a disposed menu";
    EXPECT_FALSE(platform::IsMenu(menu));
  }
  // The system may give a new menu the handle of the destroyed one. Old records would then answer
  // for entries they never belonged to, so both handles are asked.
  const platform::MenuHandle next = platform::CreatePopupMenu();
  for (int32_t position = 0; position < 5; ++position) {
    EXPECT_EQ(records.Lookup(menu, position), nullptr);
    EXPECT_EQ(records.Lookup(next, position), nullptr);
  }
  platform::DestroyMenu(next);
}

TEST(MenuManagerTest, AManagerThatGoesWithoutDisposeLeavesNoRegistration) {
  CShellWindow shell;
  // The map is found from a child window through its parent.
  const platform::WindowHandle child = platform::CreateWindowEx(
      0, u"Static", u"", platform::kWsChild, 0, 0, 10, 10, shell.Get(), 1, 0, nullptr);
  // On the heap, so that its destructor can be run while the window and its map still exist.
  auto manager = std::make_unique<CMenuManager>();
  manager->Add(ItemOf(NewAction(u"A")));
  const platform::MenuHandle menu = manager->CreateContextMenu(child);
  EXPECT_EQ(shell.map.GetManager(menu), manager.get());
  manager.reset();
  EXPECT_EQ(shell.map.GetCount(), 0u);
  EXPECT_FALSE(platform::IsMenu(menu));
  EXPECT_EQ(CMenuItemToContributionItemMapper::GetInstance().Lookup(menu, 0), nullptr);
  shell.map.Unregister(menu);  // unknown: nothing
  EXPECT_EQ(CMenuToMenuManagerMapper::ForWindow(platform::kNoWindow), nullptr);
}

TEST(MenuManagerTest, SubMenusComeAndGoWithoutLeavingMenusBehind) {
  CShellWindow shell;
  CMenuManager manager;
  manager.Add(ItemOf(NewAction(u"A")));
  const platform::MenuHandle menu = manager.CreateContextMenu(shell.Get());
  // An empty sub-menu adds no entry until it has items.
  auto* empty = new CMenuManager(u"&Empty", u"empty");
  const ContributionItemPtr emptyItem(static_cast<IContributionItem*>(empty));
  manager.Add(emptyItem);
  manager.Update(true);
  EXPECT_EQ(platform::GetMenuItemCount(menu), 1);
  empty->Add(ItemOf(NewAction(u"B")));
  manager.Update(true);
  EXPECT_EQ(platform::GetMenuItemCount(menu), 2);
  manager.Remove(emptyItem);
  manager.Update(true);

  // The baseline is taken after the first sub-menu has left, so the counts below speak for the
  // later ones alone.
  const size_t live = platform::GetLiveMenuCount();
  // Each round adds and removes a sub-menu, with a rebuild after each step. One pop-up left behind
  // per round would raise the count by 1000.
  for (int i = 0; i < 1000; ++i) {
    auto* sub = new CMenuManager(u"&Sub", u"sub");
    const ContributionItemPtr subItem(static_cast<IContributionItem*>(sub));
    sub->Add(ItemOf(NewAction(u"C")));
    manager.Add(subItem);
    manager.Update(true);
    manager.Remove(subItem);
    manager.Update(true);
  }
  EXPECT_EQ(platform::GetLiveMenuCount(), live);
  // A held sub-menu that leaves before its parent was rebuilt goes too.
  auto* held = new CMenuManager(u"&Held", u"held");
  const ContributionItemPtr heldItem(static_cast<IContributionItem*>(held));
  held->Add(ItemOf(NewAction(u"D")));
  manager.Add(heldItem);
  manager.Update(true);
  manager.Remove(heldItem);
  manager.Update(true);
  EXPECT_EQ(platform::GetLiveMenuCount(), live);
  // The managed pointer keeps the manager alive, so the pop-up cannot have gone with a destructor;
  // the manager must also have forgotten its handle.
  EXPECT_EQ(held->GetMenu(), platform::kNoMenu);
}

class CCountingListener : public IMenuListener {
 public:
  int told = 0;
  void MenuAboutToShow(IMenuManager* /*manager*/) override { ++told; }
};

TEST(MenuManagerTest, PathsListenersAndVisibility) {
  CMenuManager manager;
  auto* file = new CMenuManager(u"&File", u"file");
  const ContributionItemPtr fileItem(static_cast<IContributionItem*>(file));
  const auto open = NewAction(u"Open");
  open->SetId(u"open");
  file->Add(ItemOf(open));
  file->Add(ContributionItemPtr(new CGroupMarker(u"additions")));
  manager.Add(fileItem);
  manager.Add(ContributionItemPtr(new CGroupMarker(u"end")));
  // A path walks through sub-menus by id, and its last part must name a group. Thus "file" finds
  // nothing although the menu exists, and "end/x" stops because end is a marker, not a menu.
  EXPECT_NE(manager.FindUsingPath(u"file/additions").Get(), nullptr);
  EXPECT_EQ(manager.FindUsingPath(u"file/open").Get(), nullptr) << "a leaf names a group only";
  EXPECT_EQ(manager.FindUsingPath(u"end").Get(), manager.GetItems()[1].Get());
  EXPECT_EQ(manager.FindUsingPath(u"file").Get(), nullptr);
  EXPECT_EQ(manager.FindUsingPath(u"end/x").Get(), nullptr);
  EXPECT_EQ(manager.FindMenuUsingPath(u"file/additions").Get(), nullptr);

  CCountingListener listener;
  file->AddMenuListener(&listener);
  // Added twice, the listener is told once, and a single removal is enough to silence it.
  file->AddMenuListener(&listener);
  file->FireMenuAboutToShow();
  EXPECT_EQ(listener.told, 1);
  file->RemoveMenuListener(&listener);
  file->FireMenuAboutToShow();
  EXPECT_EQ(listener.told, 1);

  // The flag does not hide a menu that has items, and a menu without items is not visible even
  // though nothing has hidden it.
  file->SetVisible(false);
  EXPECT_TRUE(file->IsVisible()) << "shown while it has items";
  CMenuManager emptyManager;
  EXPECT_FALSE(emptyManager.IsVisible());
}

class CRebuildCountingMenuManager : public CMenuManager {
 public:
  using CMenuManager::CMenuManager;
  using CMenuManager::Update;
  int rebuilds = 0;
  // This override would hide the other overloads of Update, which the using declaration above
  // brings back. The base still does the work, so the menus are really rebuilt while the calls are
  // counted.
  void Update() override {
    ++rebuilds;
    CMenuManager::Update();
  }
};

// Ten menus of 30 actions each, 300 in a row: action n sits in menu n / 30 at position n % 30.
TEST(MenuManagerTest, ToggledActionsRebuildEachMenuOnceAfterTheBatch) {
  CMenuManager bar;
  std::vector<CRebuildCountingMenuManager*> menus;
  std::vector<sgutil::TMngPointer<CCountingAction>> actions;
  for (int menu = 0; menu < 10; ++menu) {
    menus.push_back(new CRebuildCountingMenuManager(u"&Menu", u"menu"));
    for (int entry = 0; entry < 30; ++entry) {
      actions.push_back(NewAction(u"Entry"));
      menus.back()->Add(ItemOf(actions.back()));
    }
    bar.Add(ContributionItemPtr(static_cast<IContributionItem*>(menus.back())));
  }
  const platform::MenuHandle shown = bar.CreateContextMenu(platform::kNoWindow);
  ASSERT_EQ(platform::GetMenuItemCount(shown), 10);
  // Updates left from the setup are run first and the counters cleared, so only the batch below is
  // counted.
  internal::CUpdateScheduler::GetInstance().RunPending();
  for (CRebuildCountingMenuManager* menu : menus) menu->rebuilds = 0;
  // The batch makes 300 changes, all of them to the first 200 actions, the last of which sits in
  // menu 199 / 30 = 6. Menus 0 to 6 are therefore rebuilt once each, and 7 to 9 not at all. Menus
  // 0 to 2 count too, although their actions end up enabled as they began.
  for (int i = 0; i < 200; ++i) actions[static_cast<size_t>(i)]->SetEnabled(false);
  for (int i = 0; i < 100; ++i) actions[static_cast<size_t>(i)]->SetEnabled(true);
  internal::CUpdateScheduler::GetInstance().RunPending();
  for (size_t menu = 0; menu < menus.size(); ++menu) {
    SCOPED_TRACE(menu);
    EXPECT_EQ(menus[menu]->rebuilds, menu < 7 ? 1 : 0);
  }
  // Menu 3 holds actions 90 to 119, so positions 9 and 10 fall on either side of the last action
  // enabled again.
  const platform::MenuHandle third = platform::GetSubMenu(shown, 3);
  EXPECT_EQ(platform::GetMenuState(third, 9), 0u) << "action 99, enabled again";
  EXPECT_EQ(platform::GetMenuState(third, 10), platform::kMfGrayed | platform::kMfDisabled)
      << "action 100";
}

// A bound manager borrows its menu: it pairs its items with entries already there, updates their
// state, and gives the handle up without destroying it.
TEST(MenuManagerTest, ABoundMenuIsLetGoNotDestroyed) {
  CShellWindow shell;
  const platform::MenuHandle first = platform::CreatePopupMenu();
  const platform::MenuHandle second = platform::CreatePopupMenu();
  platform::AppendMenu(first, platform::kMfString, 1, u"&One");
  platform::AppendMenu(second, platform::kMfString, 2, u"&Two");
  {
    CMenuManager manager;
    const auto one = NewAction(u"One");
    manager.Add(ItemOf(one));
    EXPECT_EQ(manager.GetMenu(shell.Get()), platform::kNoMenu) << "the window has no menu bar";
    manager.AttachMenu(first);
    EXPECT_TRUE(manager.IsMenuBound());
    one->SetEnabled(false);
    manager.Update(false);
    EXPECT_EQ(platform::GetMenuState(first, 0), platform::kMfGrayed | platform::kMfDisabled);
    // On a change of menu the records of the first must go, and the item must be paired with the
    // second. The disabled state then has to appear there as well.
    manager.ReplaceMenu(second);
    EXPECT_EQ(manager.GetMenu(), second);
    EXPECT_EQ(CMenuItemToContributionItemMapper::GetInstance().Lookup(first, 0), nullptr);
    manager.Update(false);
    EXPECT_EQ(platform::GetMenuState(second, 0), platform::kMfGrayed | platform::kMfDisabled);
    manager.Dispose();
    EXPECT_TRUE(manager.IsDisposed());
  }
  EXPECT_TRUE(platform::IsMenu(first));
  EXPECT_TRUE(platform::IsMenu(second));
  platform::DestroyMenu(first);
  platform::DestroyMenu(second);
}

class CRemovingListener : public IMenuListener {
 public:
  std::function<void()> onShow;
  int told = 0;
  void MenuAboutToShow(IMenuManager* /*manager*/) override {
    ++told;
    if (onShow) onShow();
  }
};

TEST(MenuManagerTest, AMenuListenerRemovedDuringAboutToShowIsNotTold) {
  CMenuManager manager;
  CRemovingListener first;
  auto second = std::make_unique<CRemovingListener>();
  CRemovingListener third;
  first.onShow = [&] {
    // Removal comes before destruction. The manager was given a plain pointer and must not call it
    // once the object is gone, not even in the round already under way.
    manager.RemoveMenuListener(second.get());
    second.reset();
  };
  manager.AddMenuListener(&first);
  manager.AddMenuListener(second.get());
  manager.AddMenuListener(&third);
  manager.FireMenuAboutToShow();
  EXPECT_EQ(first.told, 1);
  // The removal must not make the round skip the listener after it.
  EXPECT_EQ(third.told, 1);
}

// A menu of the program's resources bound to a manager.
TEST(MFCMenuManagerTest, ARefreshedResourceMenuKeepsEntriesAndItemsPaired) {
  CShellWindow shell;
  const platform::MenuHandle menu = platform::CreatePopupMenu();
  platform::AppendMenu(menu, platform::kMfString, 101, u"&Alpha");
  platform::AppendMenu(menu, platform::kMfString, 102, u"&Hidden");
  platform::AppendMenu(menu, platform::kMfString, 103, u"&Beta");
  // The first flag binds the manager to the menu's own entries, the second lets it destroy the
  // menu at the end. The test therefore does not destroy the handle itself.
  CMFCMenuManager manager(menu, true, true);
  const auto a = NewAction(u"Alpha");
  const auto h = NewAction(u"Hidden");
  const auto b = NewAction(u"Beta");
  h->SetEnabled(false);
  const ContributionItemPtr hItem = ItemOf(h);
  hItem->SetVisible(false);
  manager.Add(ItemOf(a));
  manager.Add(hItem);
  manager.Add(ItemOf(b));
  EXPECT_EQ(manager.GetMenu(shell.Get()), menu);
  EXPECT_EQ(shell.map.GetManager(menu), &manager);
  // The first refresh takes the hidden item's entry out, leaving two entries for three items. The
  // second must skip that item when pairing; otherwise position 1 would lead to Hidden instead of
  // Beta.
  manager.Update(true);
  manager.Update(true);
  ASSERT_EQ(platform::GetMenuItemCount(menu), 2);
  auto& records = CMenuItemToContributionItemMapper::GetInstance();
  auto* second = dynamic_cast<IAction*>(records.Lookup(menu, 1));
  ASSERT_NE(second, nullptr);
  second->Run();
  EXPECT_EQ(b->runs, 1);
  // Entries keep the command ids of the resource: 103 still finds Beta at its new position, and
  // 102 went with its entry.
  EXPECT_EQ(dynamic_cast<IAction*>(manager.FindItemForCommand(103)), second);
  EXPECT_EQ(manager.FindItemForCommand(102), nullptr);

  b->SetEnabled(false);
  manager.Update(false);
  EXPECT_EQ(platform::GetMenuState(menu, 1), platform::kMfGrayed | platform::kMfDisabled);
  EXPECT_EQ(platform::GetMenuState(menu, 0), 0u);
  a->SetChecked(true);
  // No Update call here: the change itself has scheduled a refresh, and running the scheduler
  // brings the check mark in.
  internal::CUpdateScheduler::GetInstance().RunPending();
  EXPECT_EQ(platform::GetMenuState(menu, 0), platform::kMfChecked);

  manager.Dispose();
  EXPECT_FALSE(platform::IsMenu(menu)) << "destroyed on dispose";
  EXPECT_EQ(shell.map.GetCount(), 0u);
}

// Items contributed to a group at the end of a resource menu get entries
// of their own after the menu's entries; one not visible gets none.
TEST(MFCMenuManagerTest, ItemsAddedPastAResourceMenusEntriesGetEntriesAppended) {
  CShellWindow shell;
  const platform::MenuHandle menu = platform::CreatePopupMenu();
  platform::AppendMenu(menu, platform::kMfString, 101, u"&Alpha");
  platform::AppendMenu(menu, platform::kMfSeparator, 0, u"");
  CMFCMenuManager manager(menu, true, true);
  const auto a = NewAction(u"Alpha");
  manager.Add(ItemOf(a));
  manager.Add(ContributionItemPtr(new CSeparator()));
  manager.Add(ContributionItemPtr(new CGroupMarker(u"additions")));
  const ContributionItemPtr hiddenItem = HiddenItemOf(NewAction(u"Hidden"));
  const auto c = NewAction(u"&Gamma");
  c->SetEnabled(false);
  manager.AppendToGroup(u"additions", hiddenItem);
  manager.AppendToGroup(u"additions", ItemOf(c));
  manager.GetMenu(shell.Get());
  manager.Update(true);
  // Alpha and the separator pair with the first two items. The group marker shows nothing and the
  // hidden item gets no entry, so Gamma follows at position 2.
  ASSERT_EQ(platform::GetMenuItemCount(menu), 3);
  EXPECT_EQ(platform::GetMenuString(menu, 2), u"&Gamma");
  EXPECT_EQ(platform::GetMenuState(menu, 2), platform::kMfGrayed | platform::kMfDisabled);
  auto* contributed =
      dynamic_cast<IAction*>(CMenuItemToContributionItemMapper::GetInstance().Lookup(menu, 2));
  ASSERT_NE(contributed, nullptr);
  contributed->Run();
  EXPECT_EQ(c->runs, 1);
  // A second refresh adds nothing.
  manager.Update(true);
  EXPECT_EQ(platform::GetMenuItemCount(menu), 3);

  // Contributed after the first refresh: the hidden item takes no place,
  // so that later refreshes find the entry after it paired with its own
  // action and add it once.
  const auto later = NewAction(u"Later");
  const ContributionItemPtr laterItem = HiddenItemOf(later);
  const auto d = NewAction(u"&Delta");
  d->SetChecked(true);
  manager.AppendToGroup(u"additions", laterItem);
  manager.AppendToGroup(u"additions", ItemOf(d));
  manager.Update(true);
  manager.Update(true);
  ASSERT_EQ(platform::GetMenuItemCount(menu), 4);
  EXPECT_EQ(platform::GetMenuString(menu, 3), u"&Delta");
  EXPECT_EQ(platform::GetMenuState(menu, 3), platform::kMfChecked);
  auto* appended =
      dynamic_cast<IAction*>(CMenuItemToContributionItemMapper::GetInstance().Lookup(menu, 3));
  ASSERT_NE(appended, nullptr);
  appended->Run();
  EXPECT_EQ(d->runs, 1);
  EXPECT_EQ(later->runs, 0);
  // Shown at last, the hidden item gets its entry at its own place.
  laterItem->SetVisible(true);
  manager.Update(true);
  ASSERT_EQ(platform::GetMenuItemCount(menu), 5);
  // Later comes before Delta in the item list, so its entry is inserted at 3 and Delta moves to 4.
  EXPECT_EQ(platform::GetMenuString(menu, 3), u"Later");
  EXPECT_EQ(platform::GetMenuString(menu, 4), u"&Delta");
  auto* shown =
      dynamic_cast<IAction*>(CMenuItemToContributionItemMapper::GetInstance().Lookup(menu, 3));
  ASSERT_NE(shown, nullptr);
  shown->Run();
  EXPECT_EQ(later->runs, 1);
  manager.Dispose();
}

TEST(MFCMenuManagerTest, ABoundSubMenuOfAResourceBarIsRefreshedWithTheBar) {
  CShellWindow shell;
  const platform::MenuHandle bar = platform::CreateMenu();
  const platform::MenuHandle edit = platform::CreatePopupMenu();
  platform::AppendMenu(edit, platform::kMfString, 201, u"&Cut");
  platform::AppendMenu(edit, platform::kMfString, 202, u"&Paste");
  platform::AppendMenu(bar, platform::kMfPopup, static_cast<uintptr_t>(edit), u"&Edit");
  CMFCMenuManager manager(bar, true, true);
  auto* sub = new CMenuManager(u"&Edit", u"edit");
  // Bound before the refresh, so the sub-menu takes over the pop-up already in the bar instead of
  // making its own.
  sub->SetMenuBound(true);
  const auto cut = NewAction(u"Cut");
  const auto paste = NewAction(u"Paste");
  const ContributionItemPtr cutItem = ItemOf(cut);
  sub->Add(cutItem);
  const ContributionItemPtr pasteItem = ItemOf(paste);
  sub->Add(pasteItem);
  manager.Add(ContributionItemPtr(static_cast<IContributionItem*>(sub)));
  ASSERT_EQ(manager.GetMenu(shell.Get()), bar);
  cut->SetEnabled(false);
  paste->SetChecked(true);
  // Only the bar is updated; its refresh must carry on into the sub-menu.
  manager.Update(true);
  EXPECT_EQ(platform::GetMenuState(edit, 0), platform::kMfGrayed | platform::kMfDisabled);
  EXPECT_EQ(platform::GetMenuState(edit, 1), platform::kMfChecked);
  auto& records = CMenuItemToContributionItemMapper::GetInstance();
  EXPECT_EQ(records.Lookup(edit, 0), cutItem.Get());
  // Command 202 is in the pop-up, so the search has to go below the bar.
  EXPECT_EQ(manager.FindItemForCommand(202), pasteItem.Get());
  cut->SetEnabled(true);
  manager.Update(true);
  EXPECT_EQ(platform::GetMenuState(edit, 0), 0u);
  manager.Dispose();
}

TEST(MenuManagerTest, AWindowsMenuBarLeavesTheMenuMapWithItsManager) {
  CShellWindow shell;
  const platform::MenuHandle bar = platform::CreateMenu();
  ASSERT_TRUE(platform::SetMenu(shell.Get(), bar));
  // Both ways out are tried: the destructor alone, and Dispose followed by the destructor.
  for (const bool dispose : {false, true}) {
    SCOPED_TRACE(dispose);
    {
      CMenuManager manager;
      manager.Add(ItemOf(NewAction(u"A")));
      // A plain manager takes the window's bar when it is asked for its menu with that window.
      EXPECT_EQ(manager.GetMenu(shell.Get()), bar);
      EXPECT_EQ(shell.map.GetManager(bar), &manager);
      if (dispose) {
        manager.Dispose();
        EXPECT_EQ(shell.map.GetCount(), 0u);
      }
    }
    EXPECT_EQ(shell.map.GetCount(), 0u);
    EXPECT_TRUE(platform::IsMenu(bar)) << "the window's bar stays the window's";
  }
  // Detached first, so that the window is not left with a destroyed menu.
  platform::SetMenu(shell.Get(), platform::kNoMenu);
  platform::DestroyMenu(bar);
}

// Item indexes and entry positions drift apart here: sub is item 5, but the repeated separators
// and the empty menu before it have fewer entries than items. Matching by index would miss it.
TEST(MenuManagerTest, SubMenusAreFoundPastDroppedSeparatorsAndHiddenItems) {
  CShellWindow shell;
  CMenuManager manager;
  manager.Add(ItemOf(NewAction(u"A")));
  manager.Add(ContributionItemPtr(new CSeparator));
  manager.Add(ContributionItemPtr(new CSeparator));
  const ContributionItemPtr hidden = ItemOf(NewAction(u"Hidden"));
  hidden->SetVisible(false);
  manager.Add(hidden);
  auto* empty = new CMenuManager(u"&Empty", u"empty");
  manager.Add(ContributionItemPtr(static_cast<IContributionItem*>(empty)));
  auto* sub = new CMenuManager(u"&Sub", u"sub");
  sub->Add(ItemOf(NewAction(u"B")));
  auto* inner = new CMenuManager(u"&Inner", u"inner");
  inner->Add(ItemOf(NewAction(u"C")));
  sub->Add(ContributionItemPtr(new CSeparator));
  sub->Add(ContributionItemPtr(static_cast<IContributionItem*>(inner)));
  manager.Add(ContributionItemPtr(static_cast<IContributionItem*>(sub)));
  const platform::MenuHandle menu = manager.CreateContextMenu(shell.Get());
  // The first build and a rebuild treat separators differently, so the same items can stand at
  // different positions; both layouts are tried.
  for (const bool rebuilt : {false, true}) {
    SCOPED_TRACE(rebuilt);
    if (rebuilt) manager.Update(true);
    ASSERT_NE(sub->GetMenu(), platform::kNoMenu);
    ASSERT_NE(inner->GetMenu(), platform::kNoMenu);
    EXPECT_EQ(manager.FindMenuManager(sub->GetMenu()), sub);
    EXPECT_EQ(manager.FindMenuManager(inner->GetMenu()), inner);
    EXPECT_EQ(manager.FindMenuManager(menu), &manager);
  }
}

TEST(MenuManagerTest, ABoundSubMenuFindsItsPopUpPastHiddenEntries) {
  // The parent's refresh keeps the entry of an item it does not show, so
  // the sub-menu after it sits one entry further on.
  const platform::MenuHandle bar = platform::CreateMenu();
  const platform::MenuHandle view = platform::CreatePopupMenu();
  platform::AppendMenu(view, platform::kMfString, 301, u"&Zoom");
  platform::AppendMenu(bar, platform::kMfString, 300, u"&Hidden");
  platform::AppendMenu(bar, platform::kMfPopup, static_cast<uintptr_t>(view), u"&View");
  {
    CMenuManager manager;
    const ContributionItemPtr hidden = ItemOf(NewAction(u"Hidden"));
    hidden->SetVisible(false);
    manager.Add(hidden);
    auto* sub = new CMenuManager(u"&View", u"view");
    sub->SetMenuBound(true);
    const auto zoom = NewAction(u"Zoom");
    sub->Add(ItemOf(zoom));
    manager.Add(ContributionItemPtr(static_cast<IContributionItem*>(sub)));
    manager.AttachMenu(bar);
    zoom->SetEnabled(false);
    manager.Update(true);
    EXPECT_EQ(platform::GetMenuState(view, 0), platform::kMfGrayed | platform::kMfDisabled);
    EXPECT_EQ(manager.FindMenuManager(view), sub);
  }
  // The bound manager has left the bar alone. Destroying it takes the pop-up with it.
  platform::DestroyMenu(bar);
}

TEST(MFCMenuManagerTest, AnUnboundMenuDestroysThePopUpsItDrops) {
  const platform::MenuHandle menu = platform::CreatePopupMenu();
  // Not bound, so the manager fills the menu with entries of its own, yet it is still the one to
  // destroy it.
  CMFCMenuManager manager(menu, false, true);
  EXPECT_EQ(manager.GetMenu(), menu) << "known before any window asks";
  manager.Add(ItemOf(NewAction(u"A")));
  manager.Update(true);
  const size_t live = platform::GetLiveMenuCount();
  for (int i = 0; i < 100; ++i) {
    auto* sub = new CMenuManager(u"&Sub", u"sub");
    const ContributionItemPtr subItem(static_cast<IContributionItem*>(sub));
    sub->Add(ItemOf(NewAction(u"B")));
    manager.Add(subItem);
    manager.Update(true);
    ASSERT_EQ(platform::GetMenuItemCount(menu), 2);
    const platform::MenuHandle popup = platform::GetSubMenu(menu, 1);
    ASSERT_NE(popup, platform::kNoMenu);
    manager.Remove(subItem);
    EXPECT_TRUE(platform::IsMenu(popup)) << "still shown until the menu is rebuilt";
    manager.Update(true);
    EXPECT_FALSE(platform::IsMenu(popup));
  }
  EXPECT_EQ(platform::GetLiveMenuCount(), live);
  EXPECT_EQ(platform::GetMenuItemCount(menu), 1);
  manager.Dispose();
  EXPECT_FALSE(platform::IsMenu(menu));
}

TEST(MFCMenuManagerTest, AHiddenSubMenuTakenOutOfABoundBarTakesItsPopUp) {
  const platform::MenuHandle bar = platform::CreateMenu();
  const platform::MenuHandle file = platform::CreatePopupMenu();
  const platform::MenuHandle tools = platform::CreatePopupMenu();
  platform::AppendMenu(file, platform::kMfString, 101, u"&Open");
  platform::AppendMenu(tools, platform::kMfString, 201, u"&Options");
  platform::AppendMenu(bar, platform::kMfPopup, static_cast<uintptr_t>(tools), u"&Tools");
  platform::AppendMenu(bar, platform::kMfPopup, static_cast<uintptr_t>(file), u"&File");
  // Includes the bar and both pop-ups: one less once Tools is dropped, three less once the bar and
  // File go at disposal.
  const size_t live = platform::GetLiveMenuCount();
  {
    CMFCMenuManager manager(bar, true, true);
    auto* toolsMenu = new CMenuManager(u"&Tools", u"tools");  // empty: not shown
    toolsMenu->SetMenuBound(true);
    auto* fileMenu = new CMenuManager(u"&File", u"file");
    fileMenu->SetMenuBound(true);
    const auto open = NewAction(u"Open");
    fileMenu->Add(ItemOf(open));
    manager.Add(ContributionItemPtr(static_cast<IContributionItem*>(toolsMenu)));
    manager.Add(ContributionItemPtr(static_cast<IContributionItem*>(fileMenu)));
    open->SetEnabled(false);
    // Taking Tools out moves File from position 1 to 0. Its manager must still end up with the
    // file pop-up and gray Open there.
    manager.Update(true);
    ASSERT_EQ(platform::GetMenuItemCount(bar), 1);
    EXPECT_EQ(platform::GetSubMenu(bar, 0), file);
    EXPECT_FALSE(platform::IsMenu(tools));
    EXPECT_EQ(platform::GetLiveMenuCount(), live - 1);
    EXPECT_EQ(platform::GetMenuState(file, 0), platform::kMfGrayed | platform::kMfDisabled);
    EXPECT_EQ(manager.FindMenuManager(file), fileMenu);
    manager.Dispose();
  }
  EXPECT_EQ(platform::GetLiveMenuCount(), live - 3);
}

TEST(MFCMenuManagerTest, AManagerNeverDisposedStillEndsTheMenuItWasToDestroy) {
  CShellWindow shell;
  // With the flag off, the menu and its pop-up outlive the manager; with it on, both go in the
  // destructor, since Dispose is not called. The registrations go in either case.
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy);
    const platform::MenuHandle menu = platform::CreatePopupMenu();
    const platform::MenuHandle popup = platform::CreatePopupMenu();
    platform::AppendMenu(popup, platform::kMfString, 201, u"&Inner");
    platform::AppendMenu(menu, platform::kMfPopup, static_cast<uintptr_t>(popup), u"&Sub");
    {
      CMFCMenuManager manager(menu, true, destroy);
      auto* sub = new CMenuManager(u"&Sub", u"sub");
      sub->SetMenuBound(true);
      sub->Add(ItemOf(NewAction(u"Inner")));
      manager.Add(ContributionItemPtr(static_cast<IContributionItem*>(sub)));
      EXPECT_EQ(manager.GetMenu(shell.Get()), menu);
      manager.Update(true);
    }
    EXPECT_EQ(shell.map.GetCount(), 0u);
    EXPECT_EQ(platform::IsMenu(menu), !destroy);
    EXPECT_EQ(platform::IsMenu(popup), !destroy) << "the pop-up goes with its menu, not before";
    EXPECT_EQ(CMenuItemToContributionItemMapper::GetInstance().Lookup(popup, 0), nullptr);
    // The test still owns the menu in this round; destroying it frees the pop-up too.
    if (!destroy) platform::DestroyMenu(menu);
  }
}

TEST(MenuManagerTest, EveryPopUpAManagerMakesReportsChoicesByPosition) {
  CShellWindow shell;
  CMenuManager manager;
  manager.Add(ItemOf(NewAction(u"A")));
  auto* sub = new CMenuManager(u"&Sub", u"sub");
  sub->Add(ItemOf(NewAction(u"B")));
  manager.Add(ContributionItemPtr(static_cast<IContributionItem*>(sub)));
  const platform::MenuHandle menu = manager.CreateContextMenu(shell.Get());
  // With this style a choice is reported as a menu handle and a position instead of a command id.
  // The records are looked up by just that pair, because ids repeat between a menu and its
  // sub-menus.
  for (const platform::MenuHandle popup : {menu, sub->GetMenu()}) {
    ASSERT_NE(popup, platform::kNoMenu);
    EXPECT_NE(platform::GetMenuStyle(popup) & platform::kMnsNotifyByPos, 0u);
  }
}

}  // namespace menumanager_test
}  // namespace appframework
