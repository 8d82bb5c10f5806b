// The Home action: one action for every window, bound to the first window
// it was made for and holding it weakly; it looks for the research area
// view on that window's active page and does nothing once the window is
// gone.

#include "app/shell/applicationactionfactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/applicationids.h"
#include "appframework/tests/nullpage.h"
#include "appframework/workbench/iworkbenchwindow.h"

namespace {

// Stands for a page without the wanted view: it notes the id it was asked for and returns null, so
// the action has nothing further to work on.
class CRecordingPage : public appframework::testpages::CNullWorkbenchPage {
 public:
  explicit CRecordingPage(std::vector<std::string>& log) : m_log(log) {}
  sgutil::TMngPointer<appframework::IViewPart> FindView(const std::u16string& id) override {
    // Copies the id character by character, which is enough for plain ASCII ids like the one
    // expected here.
    m_log.push_back("find view " + std::string(id.begin(), id.end()));
    return {};
  }

 private:
  // One log is shared by both windows and their pages, which shows the order of calls between
  // them. It must outlive them all.
  std::vector<std::string>& m_log;
};

// Each window owns a page of its own and logs under its name, so the log tells which window an
// action went to. The remaining methods are empty answers the interface requires.
class CRecordingWindow : public appframework::IWorkbenchWindow {
 public:
  CRecordingWindow(std::vector<std::string>& log, std::string name)
      : m_log(log), m_name(std::move(name)), m_page(new CRecordingPage(log)) {}
  sgutil::TMngPointer<appframework::IWorkbenchPage> GetActivePage() override {
    m_log.push_back("page of " + m_name);
    return m_page;
  }
  void AddPageListener(appframework::IPageListener*) override {}
  void AddPerspectiveListener(appframework::IPerspectiveListener*) override {}
  void RemovePageListener(appframework::IPageListener*) override {}
  void RemovePerspectiveListener(appframework::IPerspectiveListener*) override {}
  bool Close() override { return true; }
  appframework::ext::win32::CWin32Shell* GetShell() override { return nullptr; }
  appframework::IWorkbench* GetWorkbench() override { return nullptr; }
  bool IsApplicationMenu(const std::u16string&) override { return false; }
  sgutil::TMngPointer<appframework::IWorkbenchPage> OpenPage(const std::u16string&,
                                                             appframework::IAdaptable*) override {
    return {};
  }
  sgutil::TMngPointer<appframework::IWorkbenchPage> OpenPage(appframework::IAdaptable*) override {
    return {};
  }
  void Run(bool, bool, const sgutil::TMngPointer<appframework::IRunnableWithProgress>&) override {}
  void SetActivePage(const sgutil::TMngPointer<appframework::IWorkbenchPage>&) override {}

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
  sgutil::TMngPointer<appframework::IWorkbenchPage> m_page;
};

using WindowPointer = sgutil::TMngPointer<appframework::IWorkbenchWindow>;

TEST(HomeAction, OneActionBoundToTheFirstWindowWhileItLives) {
  std::vector<std::string> log;
  CHomeActionFactory factory;
  EXPECT_EQ(factory.GetId(), u"home");
  WindowPointer first(new CRecordingWindow(log, "first"));
  const WindowPointer second(new CRecordingWindow(log, "second"));
  const auto action = factory.Create(first);
  ASSERT_NE(action.Get(), nullptr);
  // Asking for another window gives back the same object, not an equal one.
  EXPECT_EQ(factory.Create(second).Get(), action.Get());
  EXPECT_EQ(action->GetId(), u"home");
  EXPECT_EQ(action->GetActionDefinitionId(), u"home");

  action->Run();
  // The exact list also rules out a call to the second window, which would log "page of second".
  EXPECT_EQ(log, (std::vector<std::string>{"page of first",
                                           std::string("find view ") + "ResearchAreaView"}));

  // The window closed: the kept action touches nothing.
  log.clear();
  // This was the test's only reference to the first window, so it is destroyed here unless the
  // action or the factory holds it too. The second window is still alive, so the empty log also
  // shows that the action does not turn to another window.
  first = {};
  action->Run();
  EXPECT_TRUE(log.empty());
}

TEST(HomeAction, TheProcessFactoryIsHome) {
  // Fatal, since the next line reads through the pointer.
  ASSERT_NE(kHomeActionFactory, nullptr);
  EXPECT_EQ(kHomeActionFactory->GetId(), u"home");
}

}  // namespace
