/*
 * Checks which preferences SaveWindowState writes for a real window: its rectangle, whether it is
 * maximised, and the ids of its page. Each test brings the window into a state, saves it and reads
 * the store back, and a value put there beforehand shows whether a key was reset or left alone.
 */
#include "appframework/workbench/windowstate.h"

#include <gtest/gtest.h>

#include "appframework/preferences/scopecontexts.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "preferencefixture.h"

namespace appframework::internal {
namespace windowstate_test {

class WindowStateTest : public preferencetest::PreferenceTest {
 protected:
  void SetUp() override {
    shell = platform::CreateWindowEx(0, u"Static", u"shell", platform::kWsVisible, 0, 0, 10, 10,
                                     platform::kNoWindow, 0, 0, nullptr);
    // Position 40, 30 and size 600 by 400 give the edges the tests expect: right 40 + 600 = 640,
    // bottom 30 + 400 = 430.
    platform::MoveWindow(shell, 40, 30, 600, 400, false);
    // Seeded so that an overwritten key can be told from an untouched one.
    store.SetValue(u"activePart", u"earlier.part");
  }
  void TearDown() override { platform::DestroyWindow(shell); }

  platform::WindowHandle shell = platform::kNoWindow;
  CScopedPreferenceStore store{sgutil::TMngPointer<IScopeContext>(new CInstanceScope()),
                               u"WorkbenchPreferences", u"WorkbenchPreferences"};
};

TEST_F(WindowStateTest, AMaximisedWindowSavesItsNormalRectangleAndItsPage) {
  platform::ShowWindow(shell, platform::kSwShowMaximized);
  const SWindowPageState page{u"p.research", std::nullopt};
  SaveWindowState(shell, true, store, &page);
  // Despite its name, this key holds only the top edge.
  EXPECT_EQ(store.GetInt(u"topLeft"), 30);
  EXPECT_EQ(store.GetInt(u"left"), 40);
  EXPECT_EQ(store.GetInt(u"right"), 640);
  EXPECT_EQ(store.GetInt(u"bottom"), 430);
  EXPECT_TRUE(store.GetBoolean(u"ShowMaximized"));
  EXPECT_EQ(store.GetString(u"defaultPerspectiveId"), u"p.research");
  EXPECT_EQ(store.GetString(u"activePart"), u"");  // no active part: reset

  platform::ShowWindow(shell, platform::kSwRestore);
  const SWindowPageState withPart{u"p.other", u"v.area"};
  SaveWindowState(shell, true, store, &withPart);
  EXPECT_FALSE(store.GetBoolean(u"ShowMaximized"));
  EXPECT_EQ(store.GetString(u"activePart"), u"v.area");
}

TEST_F(WindowStateTest, HiddenWindowsAndNamelessPerspectivesWriteLessAndSavingOffResets) {
  platform::ShowWindow(shell, platform::kSwHide);
  SaveWindowState(shell, true, store, nullptr);
  // A hidden window saves no rectangle, so the key is not even created.
  EXPECT_FALSE(store.Contains(u"topLeft"));

  platform::ShowWindow(shell, platform::kSwShow);
  const SWindowPageState nameless{u"", u"v.area"};
  SaveWindowState(shell, true, store, &nameless);
  EXPECT_EQ(store.GetInt(u"left"), 40);
  EXPECT_FALSE(store.Contains(u"defaultPerspectiveId"));
  // With an empty perspective id the page is passed over as a whole: its part v.area is not
  // written either.
  EXPECT_EQ(store.GetString(u"activePart"), u"earlier.part");

  // With saving off the rectangle and the maximised flag go back to their defaults, but the active
  // part stays.
  SaveWindowState(shell, false, store, &nameless);
  EXPECT_EQ(store.GetInt(u"left"), 0);
  EXPECT_FALSE(store.GetBoolean(u"ShowMaximized"));
  EXPECT_EQ(store.GetString(u"activePart"), u"earlier.part");
}

}  // namespace windowstate_test
}  // namespace appframework::internal
