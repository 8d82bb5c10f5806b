/*
 * Tests the preference manager as a tree of nodes, and the modal preference dialog that shows such
 * a tree. The pages in the tree are fakes that count and record the calls they get. DoModal
 * returns only when the dialog has ended, so each dialog test first sets up a window driver whose
 * callback works on the open dialog and finishes by pressing a button. The callback leaves what it
 * saw in locals of the test, which are mostly compared after DoModal together with the records of
 * the pages.
 */
#include "appframework/dialogs/preferencedialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guiwindow/windowdriver.h"
#include "platform/windows/message.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace appframework {
namespace preference_dialog_test {

// A page that records what the dialog asks of it.
class CRecordingPage : public CPreferencePage {
 public:
  explicit CRecordingPage(std::u16string title) : m_title(std::move(title)) {}
  bool IsValid() override { return valid; }
  // The call is counted before the answer is given, so a page that refuses still shows that it was
  // asked.
  bool PerformOk() override {
    ++okCalls;
    return acceptOk;
  }
  bool PerformCancel() override { return true; }
  void SetContainer(IPreferencePageContainer* newContainer) override { container = newContainer; }
  void CreateControl(ext::win32::CWin32Composite& parent) override {
    ++controlsMade;
    madeIn = parent.GetHWND();
  }
  std::u16string GetTitle() override { return m_title; }
  // Keeps every call in order, so that a test can compare the whole sequence of showing and hiding
  // and not just the last state.
  void SetVisible(bool visible) override { shown.push_back(visible); }
  void PerformApply() override { ++applies; }

  // A test sets these two directly to make the page invalid or let it refuse OK. The dialog is not
  // told of the change and sees it only when it next asks the page.
  bool valid = true;
  bool acceptOk = true;
  int okCalls = 0;
  int controlsMade = 0;
  int applies = 0;
  platform::WindowHandle madeIn = platform::kNoWindow;
  IPreferencePageContainer* container = nullptr;
  std::vector<bool> shown;

 private:
  std::u16string m_title;
};

// Holds its own references to the pages, so their records can still be read after the dialog has
// ended. One page may stand behind several nodes.
struct SPages {
  sgutil::TMngPointer<CRecordingPage> a{new CRecordingPage(u"Alpha")};
  sgutil::TMngPointer<CRecordingPage> b{new CRecordingPage(u"Beta")};
  sgutil::TMngPointer<CRecordingPage> c{new CRecordingPage(u"Gamma")};
};

// The page may be null, as in Node(u"bare", {}); such a node has an empty label.
sgutil::TMngPointer<IPreferenceNode> Node(const std::u16string& id,
                                          const sgutil::TMngPointer<CRecordingPage>& page) {
  return sgutil::TMngPointer<IPreferenceNode>(new CPreferenceNode(id, page));
}

// Nodes a and b at the top, c under b.
sgutil::TMngPointer<CPreferenceManager> ThreeNodes(const SPages& pages) {
  sgutil::TMngPointer<CPreferenceManager> manager(new CPreferenceManager);
  manager->AddToRoot(Node(u"a", pages.a));
  manager->AddToRoot(Node(u"b", pages.b));
  // Node b must be at the root before this line, because the path is looked up among the nodes
  // already there. An ASSERT would not compile here, since it needs a function that returns void.
  EXPECT_TRUE(manager->AddTo(u"b", Node(u"c", pages.c)));
  return manager;
}

std::vector<std::u16string> Ids(const std::vector<sgutil::TMngPointer<IPreferenceNode>>& nodes) {
  std::vector<std::u16string> ids;
  for (const auto& node : nodes) ids.push_back(node->GetId());
  return ids;
}

TEST(PreferenceManagerTest,
     TheNodeListHoldsEachLevelAfterTheOneAboveAndOnlyDirectSubNodesAreFound) {
  const SPages pages;
  const auto manager = ThreeNodes(pages);
  manager->AddToRoot(Node(u"d", pages.a));
  EXPECT_TRUE(manager->AddTo(u"a", Node(u"e", pages.a)));
  // The root level a, b, d comes first in the order of adding. The level below follows the order
  // of the parents: e stands before c because a stands before b, although c was added earlier.
  EXPECT_EQ(Ids(manager->GetElements(0)),
            (std::vector<std::u16string>{u"a", u"b", u"d", u"e", u"c"}));
  EXPECT_TRUE(manager->GetElements(1).empty());
  // A path names a direct sub-node of the root only.
  EXPECT_FALSE(manager->AddTo(u"c", Node(u"x", pages.a)));
  EXPECT_EQ(manager->Find(u"c"), nullptr);

  // Two sub-nodes of one id: the first is found and removed.
  const auto first = Node(u"twin", pages.a);
  manager->AddToRoot(first);
  manager->AddToRoot(Node(u"twin", pages.b));
  EXPECT_EQ(manager->Find(u"twin").Get(), first.Get());
  EXPECT_EQ(manager->GetRoot()->Remove(std::u16string(u"twin")).Get(), first.Get());
  // The first twin has already been taken out, so removing it by pointer reports false, even
  // though another node with the id twin is still at the root.
  EXPECT_FALSE(manager->Remove(first));
  // Removing by id through the manager gives null for b although b stands at the root. The removal
  // by id that found its node above went through GetRoot().
  EXPECT_EQ(manager->Remove(std::u16string(u"b")), nullptr);
  manager->RemoveAll();
  EXPECT_TRUE(manager->GetElements(0).empty());
  EXPECT_EQ(Node(u"bare", {})->GetLabelText(), u"");
}

TEST(PreferenceDialogTest, TheTreeShowsSubNodesUnderTheirParentsAndAPageIsMadeOnce) {
  const SPages pages;
  CPreferenceDialog dialog(platform::kNoWindow, ThreeNodes(pages));
  std::vector<std::u16string> roots;
  std::u16string underB;
  std::vector<intptr_t> data;
  // The driver has to exist before DoModal is called, because no line after that call runs while
  // the dialog is open. Capturing the locals by reference works since they outlive the call.
  const testsupport::CWindowDriver driver(CPreferenceDialog::kTitle, [&](platform::WindowHandle) {
    sgctls::controls::CTreeCtrl& tree = *dialog.GetTreeCtrl();
    for (const sgctls::controls::TreeItem item : tree.GetRootItems()) {
      roots.push_back(tree.GetItemText(item));
      data.push_back(tree.GetItemData(item));
    }
    // Root item 1 is b, and its first child is the item of c.
    const sgctls::controls::TreeItem c = tree.GetChildItem(tree.GetRootItems()[1]);
    underB = tree.GetItemText(c);
    data.push_back(tree.GetItemData(c));
    // The first page is shown at once; c twice, with a in between.
    tree.SelectItem(c);
    // Going back to a hides c, so the last selection has to show c again without making a second
    // control.
    tree.SelectItem(tree.GetRootItems()[0]);
    tree.SelectItem(c);
    dialog.GetButton(0)->Click();
  });
  EXPECT_EQ(dialog.DoModal(), sgctls::controls::kIdOk);
  EXPECT_TRUE(testsupport::CWindowDriver::Seen());
  EXPECT_EQ(roots, (std::vector<std::u16string>{u"Alpha", u"Beta"}));
  EXPECT_EQ(underB, u"Gamma");
  // The data of an item matches the place of its node in the manager's list, which goes level by
  // level: a is 0, b is 1 and c, one level down, is 2.
  EXPECT_EQ(data, (std::vector<intptr_t>{0, 1, 2}));
  EXPECT_EQ(pages.c->controlsMade, 1);
  EXPECT_EQ(pages.a->controlsMade, 1);
  // A page gets its control when it is first shown, and b was never selected.
  EXPECT_EQ(pages.b->controlsMade, 0);
  EXPECT_EQ(pages.c->shown, (std::vector<bool>{true, false, true}));
  // Page a is shown when the dialog opens, hidden for c, shown when selected again and hidden for
  // the second visit to c. That makes four calls against three for c.
  EXPECT_EQ(pages.a->shown, (std::vector<bool>{true, false, true, false}));
  // Every page was prepared for OK and asked.
  EXPECT_EQ(pages.b->container, static_cast<IPreferencePageContainer*>(&dialog));
  EXPECT_EQ(pages.b->okCalls, 1);
}

TEST(PreferenceDialogTest, APageThatRefusesOkKeepsTheDialogOpenAndInvalidPagesDisableOk) {
  const SPages pages;
  // The const of pages covers the pointers and not the pages they point to, so a page can still be
  // changed here.
  pages.b->acceptOk = false;
  CPreferenceDialog dialog(platform::kNoWindow, ThreeNodes(pages));
  dialog.SelectNode(u"c");
  // Both flags start with the value that fails the checks at the end, so a callback that never ran
  // cannot go unnoticed.
  bool openAfterOk = false;
  bool okEnabledWhileInvalid = true;
  const testsupport::CWindowDriver driver(
      CPreferenceDialog::kTitle, [&](platform::WindowHandle window) {
        dialog.GetButton(0)->Click();
        openAfterOk =
            !dialog.IsEnded() && platform::IsWindowVisible(window) && dialog.GetCancelFlag() == 1;
        // Page c is the one shown. Its field changes without any notice to the dialog, so
        // UpdateButtons has to be called to make the dialog ask again and disable OK.
        pages.c->valid = false;
        dialog.UpdateButtons();
        okEnabledWhileInvalid = platform::IsWindowEnabled(dialog.GetButton(0)->GetHandle());
        // Apply goes to the page shown.
        platform::SendMessage(window, platform::kWmCommand,
                              sgctls::controls::MakeCommandWParam(CPreferenceDialog::kApplyId, 0),
                              0);
        dialog.GetButton(1)->Click();
      });
  EXPECT_EQ(dialog.DoModal(), sgctls::controls::kIdCancel);
  EXPECT_TRUE(openAfterOk);
  EXPECT_FALSE(okEnabledWhileInvalid);
  EXPECT_EQ(pages.c->okCalls, 0);  // after b refused, nothing further was asked
  EXPECT_EQ(pages.c->applies, 1);
  // The node selected before the dialog opened was the first one shown.
  EXPECT_EQ(pages.c->controlsMade, 1);
  EXPECT_EQ(pages.a->controlsMade, 0);
}

TEST(PreferenceDialogTest, AnEmptyManagerShowsNoPageAndEndsWithTheButtonPressed) {
  struct SCase {
    // The index given to GetButton: 0 is OK and 1 is Cancel.
    int32_t button;
    intptr_t result;
  };
  for (const SCase each :
       {SCase{0, sgctls::controls::kIdOk}, SCase{1, sgctls::controls::kIdCancel}}) {
    SCOPED_TRACE(each.button);
    // Each round needs its own dialog, because the button pressed in the callback ends it.
    CPreferenceDialog dialog(platform::kNoWindow,
                             sgutil::TMngPointer<CPreferenceManager>(new CPreferenceManager));
    // Without a page or a window nothing is there to update.
    dialog.UpdateButtons();
    bool okEnabled = false;
    const testsupport::CWindowDriver driver(CPreferenceDialog::kTitle, [&](platform::WindowHandle) {
      dialog.UpdateButtons();
      // With no page there is none that could be invalid, so OK stays enabled.
      okEnabled = platform::IsWindowEnabled(dialog.GetButton(0)->GetHandle());
      EXPECT_EQ(dialog.GetPageWindow(), platform::kNoWindow);
      EXPECT_TRUE(dialog.GetTreeCtrl()->GetRootItems().empty());
      dialog.GetButton(each.button)->Click();
    });
    EXPECT_EQ(dialog.DoModal(), each.result);
    EXPECT_TRUE(okEnabled);
  }
}

TEST(PreferenceDialogTest, TabMovesFromTheTreeThroughTheButtonsInsideTheCompositesAndBack) {
  const SPages pages;
  CPreferenceDialog dialog(platform::kNoWindow, ThreeNodes(pages));
  std::vector<platform::WindowHandle> focus;
  std::vector<platform::WindowHandle> expected;
  const testsupport::CWindowDriver driver(
      CPreferenceDialog::kTitle, [&](platform::WindowHandle window) {
        // The first entry is where the focus stands before any key. Four Tabs add four more, which
        // gives the five handles compared at the end.
        focus.push_back(platform::GetFocus());
        for (int i = 0; i < 4; ++i) {
          platform::Message tab;
          // The target is read anew in each round, because the Tab before has moved the focus.
          tab.window = platform::GetFocus();
          tab.message = platform::kWmKeyDown;
          tab.wParam = static_cast<platform::WParam>(platform::kVkTab);
          EXPECT_TRUE(platform::IsDialogMessage(window, tab));
          focus.push_back(platform::GetFocus());
        }
        // Apply is found as the window that follows Cancel among its siblings.
        const platform::WindowHandle apply =
            platform::GetWindow(dialog.GetButton(1)->GetHandle(), platform::kGwHwndNext);
        // The tree stands at both ends: the fourth Tab leaves Apply and wraps round to the start.
        expected = {dialog.GetTreeCtrl()->GetHandle(), dialog.GetButton(0)->GetHandle(),
                    dialog.GetButton(1)->GetHandle(), apply, dialog.GetTreeCtrl()->GetHandle()};
        dialog.GetButton(1)->Click();
      });
  EXPECT_EQ(dialog.DoModal(), sgctls::controls::kIdCancel);
  EXPECT_EQ(focus, expected);
}

// The dialog's own navigation: Tab goes round the tab stops, Shift+Tab
// back; a focus window that wants every key gets Tab itself.
platform::LResult TakesEveryKey(platform::WindowHandle window, uint32_t message,
                                platform::WParam wParam, platform::LParam lParam) {
  constexpr platform::LResult kDlgcWantMessage = 0x4;
  if (message == platform::kWmGetDlgCode) return kDlgcWantMessage;
  // Counts key-downs in the window's own user data, which starts at zero. The test can then read
  // the count from the handle, with no global to reset.
  if (message == platform::kWmKeyDown) {
    platform::SetWindowLongPtr(window, platform::kGwlpUserData,
                               platform::GetWindowLongPtr(window, platform::kGwlpUserData) + 1);
    return 0;
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

TEST(PreferenceDialogTest, ItsOwnTabKeyGoesRoundAndLeavesTheKeyToAWindowThatWantsIt) {
  // A class name can be registered only once in a process, so the static keeps a repeated run of
  // this test from failing at a second registration.
  static const bool registered = [] {
    platform::WindowClass windowClass;
    windowClass.procedure = &TakesEveryKey;
    windowClass.className = u"TakesEveryKey";
    return platform::RegisterClass(windowClass) != 0;
  }();
  ASSERT_TRUE(registered);
  const SPages pages;
  CPreferenceDialog dialog(platform::kNoWindow, ThreeNodes(pages));
  std::vector<platform::WindowHandle> forward;
  std::vector<platform::WindowHandle> backward;
  std::vector<platform::WindowHandle> expected;
  // Starts at -1 so that a count never read differs from a window that got no key.
  int taken = -1;
  bool focusKept = false;
  const testsupport::CWindowDriver driver(
      CPreferenceDialog::kTitle, [&](platform::WindowHandle window) {
        const auto tab = [&] {
          platform::Message key;
          key.window = platform::GetFocus();
          key.message = platform::kWmKeyDown;
          key.wParam = static_cast<platform::WParam>(platform::kVkTab);
          // What the dialog's loop does with it.
          if (!dialog.PreTranslateMessage(key)) platform::IsDialogMessage(window, key);
          return platform::GetFocus();
        };
        // Both rounds start from the tree: the focus is put there for the first, and the fourth
        // Tab brings it back there for the second.
        platform::SetFocus(dialog.GetTreeCtrl()->GetHandle());
        for (int i = 0; i < 4; ++i) forward.push_back(tab());
        // The key message carries no modifier, so Shift is set as the state of the keyboard. It is
        // released after the round, or the later Tab would count as a Shift+Tab too.
        platform::SetKeyDown(platform::kVkShift, true);
        for (int i = 0; i < 4; ++i) backward.push_back(tab());
        platform::SetKeyDown(platform::kVkShift, false);
        const platform::WindowHandle apply =
            platform::GetWindow(dialog.GetButton(1)->GetHandle(), platform::kGwHwndNext);
        expected = {dialog.GetButton(0)->GetHandle(), dialog.GetButton(1)->GetHandle(), apply,
                    dialog.GetTreeCtrl()->GetHandle()};
        // A control of a page that takes every key.
        const platform::WindowHandle greedy = platform::CreateWindowEx(
            0, u"TakesEveryKey", u"",
            platform::kWsChild | platform::kWsVisible | platform::kWsTabStop, 0, 0, 10, 10, window,
            0, 0, nullptr);
        // The greedy window is a tab stop itself. It is made only after both rounds, as it would
        // otherwise add a fifth stop to them.
        platform::SetFocus(greedy);
        tab();
        // The count lives in the window, so it has to be read before the window is destroyed.
        taken = static_cast<int>(platform::GetWindowLongPtr(greedy, platform::kGwlpUserData));
        focusKept = platform::GetFocus() == greedy;
        platform::DestroyWindow(greedy);
        dialog.GetButton(1)->Click();
      });
  EXPECT_EQ(dialog.DoModal(), sgctls::controls::kIdCancel);
  EXPECT_EQ(forward, expected);
  // Backwards from the tree the stops are Apply, Cancel, OK and the tree again, which are places
  // 2, 1, 0 and 3 of the forward order.
  EXPECT_EQ(backward, (std::vector<platform::WindowHandle>{expected[2], expected[1], expected[0],
                                                           expected[3]}));
  // Exactly one: the key was neither swallowed by the dialog nor delivered twice.
  EXPECT_EQ(taken, 1);
  EXPECT_TRUE(focusKept);
}

}  // namespace preference_dialog_test
}  // namespace appframework
