// Where the first window goes when other instances run: 25 pixels down and
// right per further instance while it stays in the work area, else back to
// the work area's corner in steps that keep it inside, whatever monitor the
// work area is on; a count of 0 or a window larger than the work area never
// moves it off the work area.

#include "app/shell/applicationworkbenchadvisor.h"

#include <gtest/gtest.h>

#include <string>

#include "app/tests/facadefixture.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "sgctls/controls/popupmenu.h"

namespace {

TEST(CascadedWindowPosition, StaysInsideTheWorkAreaItIsOn) {
  const platform::Rect fullHd{0, 0, 1920, 1080};
  const platform::Rect right{1920, 0, 3840, 1080};  // a second monitor
  const platform::Rect belowPanel{0, 40, 1920, 1080};
  const struct {
    const char* what;
    platform::Rect window;
    platform::Rect area;
    int instances;
    platform::Point expected;
  } cases[] = {
      {"the only instance", {100, 100, 900, 700}, fullHd, 1, {100, 100}},
      {"the third instance moves 50 down and right", {100, 100, 900, 700}, fullHd, 3, {150, 150}},
      {"a count of 0 is this instance: not moved", {100, 100, 900, 700}, fullHd, 0, {100, 100}},
      // (1925, 1025) is outside: overflow 5, room 1020 x 480, m = 19, k = 0.
      {"overflowing goes to the corner", {1000, 400, 1900, 1000}, fullHd, 2, {0, 0}},
      // (2000, 1100): overflow 80, k = 3.
      {"overflowing by 80 goes three steps in", {1000, 400, 1900, 1000}, fullHd, 5, {75, 75}},
      {"on the second monitor it stays there", {2920, 400, 3820, 1000}, right, 5, {1995, 75}},
      {"below a panel it stays below it", {1000, 400, 1900, 1000}, belowPanel, 2, {0, 40}},
      {"a window larger than the work area goes to its corner", {0, 0, 2000, 1200}, fullHd, 2, {0, 0}},
      {"larger, on the second monitor", {1920, 0, 3920, 1200}, right, 2, {1920, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CascadedWindowPosition(c.window, c.area, c.instances), c.expected);
  }
}

}  // namespace

// The synchronization options: each entry shows its preference's check
// mark, and choosing one turns that preference over; closing the menu
// changes nothing.
namespace {

class SynchronizationOptionsMenuTest : public apptest::FacadeTest {};

TEST_F(SynchronizationOptionsMenuTest, ChoosingAnEntryTurnsItsPreferenceOver) {
  using Get = bool (CApplicationPreferencesFacade::*)();
  struct SCase {
    const char* what;
    platform::WParam key;  // typed once the menu shows
    Get changed;           // nullptr: nothing changes
  };
  const SCase cases[] = {
      {"S: allow synchronization", 'S', &CApplicationPreferencesFacade::GetSynchAccept},
      {"M: mark the place in colour", 'M', &CApplicationPreferencesFacade::GetSynchHighlight},
      {"B: best possible synchronization", 'B', &CApplicationPreferencesFacade::GetSynchProximity},
      {"A: synchronize automatically", 'A', &CApplicationPreferencesFacade::GetSynchAutomatic},
      {"Escape: no choice", sgctls::controls::kVkEscape, nullptr},
  };
  const Get all[] = {&CApplicationPreferencesFacade::GetSynchAccept, &CApplicationPreferencesFacade::GetSynchHighlight,
                     &CApplicationPreferencesFacade::GetSynchProximity,
                     &CApplicationPreferencesFacade::GetSynchAutomatic};
  const size_t menus = platform::GetLiveMenuCount();
  for (const bool start : {true, false}) {
    for (const SCase& test : cases) {
      SCOPED_TRACE(std::string(test.what) + (start ? ", all on" : ", all off"));
      facade.SetSynchAccept(start);
      facade.SetSynchHighlight(start);
      facade.SetSynchProximity(start);
      facade.SetSynchAutomatic(start);
      // The menu's loop takes the thread's key messages as its own.
      ASSERT_TRUE(platform::PostMessage(platform::kNoWindow, platform::kWmKeyDown, test.key, 0));
      const int16_t x = -20, y = 700;  // both signed
      EXPECT_EQ(ShowSynchronizationOptionsMenu(7, static_cast<uint16_t>(x) | (uint32_t{static_cast<uint16_t>(y)} << 16)), 1);
      for (const Get get : all) EXPECT_EQ((facade.*get)(), get == test.changed ? !start : start);
    }
  }
  EXPECT_EQ(platform::GetLiveMenuCount(), menus) << "the menu goes once chosen from";
}

}  // namespace
