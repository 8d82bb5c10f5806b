// The small helpers other layers call: the accessibility switch and its
// listeners (page composites among them), the active editor's input and a
// tool bar's button by command.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/workbench/embeddedaccessibilityplatformui.h"
#include "appframework/workbench/openeditorrunner.h"
#include "platform/windows/window.h"
#include "sgctls/sgtoolbar.h"
#include "workbenchfixture.h"

namespace appframework::workbenchtest {
namespace utilities_test {

using Accessibility = util::CEmbeddedAccessibilityPlatformUI;

// Changes the accessibility state through static calls and compares the order of calls that two
// logging listeners wrote into one shared vector. That state belongs to the process and outlives a
// test, so what a test switches on it switches off again, and its listeners come out before they
// are destroyed. The window test goes through the same switch after a whole workbench was shut
// down. The tool bar test fills a real control with commands and searches it by its window handle.
class CAccessibilityLog : public Accessibility::IEmbeddedAccessibilityListener {
 public:
  CAccessibilityLog(std::vector<std::string>& log, std::string name)
      : m_log(log), m_name(std::move(name)) {}
  void EnabledChanged(bool enabled) override {
    m_log.push_back(m_name + (enabled ? " on" : " off"));
    // The removal runs inside the notification, while SetEnabled is still going through its
    // listeners.
    if (removeOnEvent != nullptr) Accessibility::RemoveListener(removeOnEvent);
  }
  void PropertyChanged(int32_t propertyId) override {
    m_log.push_back(m_name + " " + std::to_string(propertyId));
  }
  // Not owned, and it stays set after use, so a further EnabledChanged removes the same pointer
  // again.
  Accessibility::IEmbeddedAccessibilityListener* removeOnEvent = nullptr;

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
};

TEST(EmbeddedAccessibility, ListenersHearChangesOnlyOnceEachAndOneRemovedMeanwhileIsSkipped) {
  std::vector<std::string> log;
  CAccessibilityLog a(log, "a");
  CAccessibilityLog b(log, "b");
  Accessibility::AddListener(&a);
  // Adding a listener twice must leave one entry: the log below holds "a on" once, not twice.
  Accessibility::AddListener(&a);
  Accessibility::AddListener(&b);
  Accessibility::SetEnabled(false);  // unchanged: nobody hears
  Accessibility::SetEnabled(true);
  EXPECT_TRUE(Accessibility::IsEnabled());
  Accessibility::SetPropertyFlag(0, true);
  Accessibility::SetPropertyFlag(7, true);  // unchanged
  EXPECT_EQ(log, (std::vector<std::string>{"a on", "b on", "a 0", "b 0"}));

  log.clear();
  // a was added before b, so b is taken out before its turn comes and "b off" must not appear.
  a.removeOnEvent = &b;
  Accessibility::SetEnabled(false);
  EXPECT_EQ(log, std::vector<std::string>{"a off"});
  Accessibility::RemoveListener(&a);
  Accessibility::RemoveListener(&a);
  // Puts the shared flag back once nobody listens any more.
  Accessibility::SetPropertyFlag(0, false);
}

class WorkbenchUtilitiesTest : public WorkbenchTest {};

TEST_F(WorkbenchUtilitiesTest, AClosedWindowsPageCompositeHearsNothingAfterItsWindowWent) {
  CPlatformUI::CreateWorkbench(nullptr, advisor);
  ASSERT_NE(CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow().Get(), nullptr);
  // No editor: there is no active editor's input.
  EXPECT_EQ(ext::GetActiveEditorInput().Get(), nullptr);
  EXPECT_FALSE(ext::IsActiveEditorInput(nullptr));
  CPlatformUI::Shutdown(advisor);
  CPlatformUI::ReleaseForNextTest();
  // Switch and flag go on and off again, so listeners would be called; a page composite still
  // listed would be one that is already destroyed.
  Accessibility::SetEnabled(true);
  Accessibility::SetPropertyFlag(0, true);
  Accessibility::SetEnabled(false);
  Accessibility::SetPropertyFlag(0, false);
}

TEST(ToolBarCommandToIndex, FindsTheFirstButtonWithTheCommand) {
  const platform::WindowHandle parent = platform::CreateWindowEx(
      0, u"Static", u"", 0, 0, 0, 200, 40, platform::kNoWindow, 0, 0, nullptr);
  sgctls::CSGToolBar toolBar;
  ASSERT_TRUE(toolBar.Create(parent, 0xE800));
  // Command 10 stands at positions 0 and 3, and the search must give 0. Command 0 stands at
  // position 1 but counts as not found.
  const uint32_t commands[] = {10, 0, 20, 10};
  ASSERT_TRUE(toolBar.SetButtons(commands));
  struct SCase {
    uint32_t command;
    bool found;
    int32_t index;
  };
  for (const SCase& each :
       {SCase{10, true, 0}, SCase{20, true, 2}, SCase{30, false, -1}, SCase{0, false, -1}}) {
    SCOPED_TRACE(each.command);
    // Starts at -1, which is also the value expected when the search fails.
    int32_t index = -1;
    EXPECT_EQ(ext::win32::ToolBarCommandToIndex(toolBar.GetHandle(), each.command, index),
              each.found);
    EXPECT_EQ(index, each.index);
  }
  int32_t index = -1;
  EXPECT_FALSE(ext::win32::ToolBarCommandToIndex(parent, 10, index));  // no tool bar
  toolBar.DestroyControl();
  platform::DestroyWindow(parent);
}

}  // namespace utilities_test
}  // namespace appframework::workbenchtest
