// Where the first window goes when other instances run: 25 pixels down and
// right per further instance while it stays in the work area, else back to
// the work area's corner in steps that keep it inside, whatever monitor the
// work area is on; a count of 0 or a window larger than the work area never
// moves it off the work area.

#include "app/shell/applicationworkbenchadvisor.h"

#include <gtest/gtest.h>

#include <string>

#include "app/startup/sorrelgatelibraryapp.h"
#include "app/tests/facadefixture.h"
#include "appframework/workbench/embeddedaccessibilityplatformui.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "sgctls/accessibility/screenreader.h"
#include "sgctls/controls/popupmenu.h"
#include "speechfakes/fakevoice.h"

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
      {"a window larger than the work area goes to its corner",
       {0, 0, 2000, 1200},
       fullHd,
       2,
       {0, 0}},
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
  const Get all[] = {&CApplicationPreferencesFacade::GetSynchAccept,
                     &CApplicationPreferencesFacade::GetSynchHighlight,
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
      EXPECT_EQ(ShowSynchronizationOptionsMenu(
                    7, static_cast<uint16_t>(x) | (uint32_t{static_cast<uint16_t>(y)} << 16)),
                1);
      for (const Get get : all) EXPECT_EQ((facade.*get)(), get == test.changed ? !start : start);
    }
  }
  EXPECT_EQ(platform::GetLiveMenuCount(), menus) << "the menu goes once chosen from";
}

}  // namespace

// Accessibility turned on or off while the program runs: the screen reader
// starts and stops with it, its reading settings and the workbench's
// embedded accessibility and high visibility follow; other changes, and
// changes while accessibility stays off, start nothing.
namespace {

class CEmbeddedRecorder
    : public appframework::util::CEmbeddedAccessibilityPlatformUI::IEmbeddedAccessibilityListener {
 public:
  void EnabledChanged(bool enabled) override { log.push_back(enabled ? "enabled" : "disabled"); }
  void PropertyChanged(int32_t property) override {
    log.push_back("property " + std::to_string(property));
  }
  std::vector<std::string> log;
};

class AccessibilityFollowingTest : public apptest::FacadeTest {
 protected:
  AccessibilityFollowingTest() {
    using Reader = sgctls::accessibility::CWin32ScreenReaderImpl;
    Reader::SetVoiceFactory([engine = m_engine] {
      return std::make_unique<sgctls::accessibility::testkit::CFakeVoice>(engine);
    });
    appframework::util::CEmbeddedAccessibilityPlatformUI::AddListener(&embedded);
    facade.AddPropertyChangeListener(&advisor);
  }
  ~AccessibilityFollowingTest() override {
    facade.RemovePropertyChangeListener(&advisor);
    appframework::util::CEmbeddedAccessibilityPlatformUI::RemoveListener(&embedded);
    appframework::util::CEmbeddedAccessibilityPlatformUI::SetEnabled(false);
    appframework::util::CEmbeddedAccessibilityPlatformUI::SetPropertyFlag(0, false);
    sgctls::accessibility::StopScreenReader();
    sgctls::accessibility::CWin32ScreenReaderImpl::SetVoiceFactory(nullptr);
  }

  std::shared_ptr<sgctls::accessibility::testkit::SFakeEngine> m_engine =
      std::make_shared<sgctls::accessibility::testkit::SFakeEngine>();
  CEmbeddedRecorder embedded;
  CApplicationWorkbenchAdvisor advisor{u"Sorrelgate Library"};
};

TEST_F(AccessibilityFollowingTest, TheScreenReaderRunsExactlyWhileAccessibilityIsOn) {
  ASSERT_FALSE(sgctls::accessibility::IsScreenReaderActive());
  CApplicationPreferencesFacade::SAccessibilityDisplayOptions display;
  display.highVisibilitySplitter = true;
  facade.SetAccessibilityDisplayOptions(display);
  facade.SetReadingAutomaticallyEnabled(true);
  // While accessibility is off nothing starts.
  EXPECT_FALSE(sgctls::accessibility::IsScreenReaderActive());
  EXPECT_TRUE(embedded.log.empty());

  // The defaults of a new accessibility settings set turn it on, with the
  // display that makes the splitters stand out.
  CSorrelgateLibraryApp::InitializeAccessibilityDefaults();
  EXPECT_TRUE(facade.GetAccessibilityEnabled());
  EXPECT_TRUE(facade.GetAccessibilityDisplay());
  EXPECT_TRUE(sgctls::accessibility::IsScreenReaderActive());
  EXPECT_TRUE(sgctls::accessibility::AreAnnouncementsEnabled());
  EXPECT_TRUE(appframework::util::CEmbeddedAccessibilityPlatformUI::IsEnabled());
  EXPECT_EQ(embedded.log, (std::vector<std::string>{"enabled", "property 0"}));

  // A change of another group leaves the reader alone.
  embedded.log.clear();
  facade.SetSynchAccept(!facade.GetSynchAccept());
  EXPECT_TRUE(sgctls::accessibility::IsScreenReaderActive());
  facade.SetReadingAutomaticallyEnabled(false);
  EXPECT_FALSE(sgctls::accessibility::AreAnnouncementsEnabled());
  EXPECT_TRUE(embedded.log.empty());

  // Off: the reader stops and the workbench hears of it; no reading
  // setting is applied.
  facade.SetAccessibilityEnabled(false);
  EXPECT_FALSE(sgctls::accessibility::IsScreenReaderActive());
  EXPECT_FALSE(appframework::util::CEmbeddedAccessibilityPlatformUI::IsEnabled());
  EXPECT_EQ(embedded.log, (std::vector<std::string>{"disabled"}));
  // And on again.
  facade.SetAccessibilityEnabled(true);
  EXPECT_TRUE(sgctls::accessibility::IsScreenReaderActive());
}

}  // namespace
