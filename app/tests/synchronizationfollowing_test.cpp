// How the workbench window tells of a place another instance published:
// the report of a place this library lacks, and when the window comes to
// the front.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/applicationworkbenchwindowadvisor.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/sessionunit.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "printfixture/printfixture.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace synchronization_following_test {
namespace {

// Checks two static functions of the workbench window advisor: one builds the report for a place
// that could not be opened, the other decides whether the main window takes the foreground. The
// first test fills a synchronization event by hand and compares the resulting text, then changes
// only the event's language. The second runs a table of cases against two real windows and asks
// the platform which one is in front afterwards.
TEST(SynchronizationFollowing, TheFailureTextFillsItsFieldsInOnePass) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  const sgutil::TMngPointer<ureapputil::ISynchronizable> from(
      new ureappshare::CWin32MessagePostingSynchronizable(platform::kNoWindow));
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event(new ureapputil::CSynchronizationEvent(from));
  event->SetValue6(1);
  event->SetLanguage(0);
  // The description itself holds text that looks like a field. It must come out as written, so
  // text already filled in may not be searched for fields again.
  event->SetDescription(fenk::UnicodeToFENK(u"%t 100%", 0xFFFF, 0));
  event->SetTitle(fenk::UnicodeToFENK(u"T", 0xFFFF, 0));
  EXPECT_EQ(CApplicationWorkbenchWindowAdvisor::SynchronizationFailureText(*event),
            u"Synchronisation fehlgeschlagen f\u00FCr: [English] %t 100% - T");
  // The language by its name; none for an event without one or of a
  // language this system does not know.
  for (const auto& [language, name] : std::vector<std::pair<int32_t, std::u16string>>{
           {0, u"English"}, {-1, u""}, {0xFFFF, u""}, {4000, u""}}) {
    SCOPED_TRACE(language);
    event->SetLanguage(language);
    // Searching backwards from position 0 can match only at the start, so this compares the prefix
    // alone. An unknown language such as 4000 still leaves its empty brackets, "[] ".
    EXPECT_EQ(CApplicationWorkbenchWindowAdvisor::SynchronizationFailureText(*event).rfind(
                  u"Synchronisation fehlgeschlagen f\u00FCr: [" + name + u"] ", 0),
              0u);
  }
}

TEST(SynchronizationFollowing, TheWindowComesForwardOnlyWhenTheUserWantsAndFewFollow) {
  const struct {
    const char* what;
    bool bringToFront;
    bool automatic;
    // This window counts too: 1 means it is alone, 2 still lets it come forward, 3 does not.
    uint32_t listeners;
    bool front;
  } cases[] = {
      {"wanted, chosen by the user, one other window", true, false, 2, true},
      {"wanted, this window alone", true, false, 1, true},
      {"three windows follow: the user's stays on top", true, false, 3, false},
      {"sent on automatically", true, true, 2, false},
      {"not wanted", false, false, 2, false},
  };
  const platform::WindowHandle main = platform::CreateWindowEx(0, u"Static", u"Main", platform::kWsPopup, 0, 0, 10, 10,
                                                               platform::kNoWindow, 0, 0, nullptr);
  const platform::WindowHandle other = platform::CreateWindowEx(0, u"Static", u"Other", platform::kWsPopup, 20, 0, 10,
                                                                10, platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(main, platform::kNoWindow);
  ASSERT_NE(other, platform::kNoWindow);
  platform::ShowWindow(main, platform::kSwShow);
  platform::ShowWindow(other, platform::kSwShow);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with the other window in front. Otherwise the second case, which raises the
    // main window, would spoil the third, which expects it to stay behind.
    platform::SetForegroundWindow(other);
    CApplicationWorkbenchWindowAdvisor::ShowFollowedPlace(main, c.bringToFront, c.automatic, c.listeners);
    EXPECT_EQ(platform::GetForegroundWindow(), c.front ? main : other);
  }
  platform::DestroyWindow(other);
  platform::DestroyWindow(main);
}

}  // namespace
}  // namespace synchronization_following_test
