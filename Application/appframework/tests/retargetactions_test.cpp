/*
 * Checks actions that belong to a window but act on its active part: copy runs the handler that
 * part has set under its id, close and save work on the active editor. Activating a part on the
 * fake page, updating its action bars or changing the handler or the editor has to reach the
 * action through listeners. The action keeps those listeners until it is disposed, so the tests
 * count them on the window, the page and the editor. Each action made through the fixture is
 * remembered and disposed before the window goes.
 */
#include "appframework/actions/retargetactions.h"

#include <gtest/gtest.h>

#include "appframework/actions/action.h"
#include "commandfakes.h"

namespace appframework {
namespace retargetactions_test {

using commandfakes::CCommandEditor;
using commandfakes::CCommandView;
using commandfakes::CCommandWindow;

// Stands for a part's own handler and counts its runs, so a test can tell whether the window's
// action passed the call on.
class CRunCountingAction : public CAction {
 public:
  explicit CRunCountingAction(const std::u16string& text) : CAction(text) {}
  void Run() override { ++runs; }
  int runs = 0;
};

// A window whose page shows two views and two editors of one kind; no part
// is active at first.
class RetargetTest : public ::testing::Test {
 protected:
  // The members are complete by now, so the parts already exist when the page opens, and none of
  // them has been activated.
  RetargetTest() { window.OpenThePage(); }
  // The body runs before the members are destroyed, so the actions let go of their listeners while
  // window, parts and factories still exist. After it the members go in reverse order: the actions
  // first, the factories last.
  ~RetargetTest() override {
    for (const auto& action : made) {
      if (auto* disposable = dynamic_cast<CActionFactory::IWorkbenchAction*>(action.Get()))
        disposable->Dispose();
    }
  }
  // Without a window the fixture's own is used. The action is also kept in the list the destructor
  // disposes.
  sgutil::TMngPointer<IAction> Make(CActionFactory& factory, IWorkbenchWindow* inWindow = nullptr) {
    made.push_back(factory.Create(inWindow != nullptr ? inWindow : &window));
    return made.back();
  }
  void Activate(const sgutil::TMngPointer<IWorkbenchPart>& part) {
    window.Page().ActivatePart(part);
  }

  // Factories outlive the actions they made.
  internal::CRetargetActionFactory factory{u"copy", u"&Copy"};
  CCloseActionFactory closeFactory;
  CSaveActionFactory saveFactory;
  CCommandWindow window;
  sgutil::TMngPointer<internal::CEditorPartActionBars> editorBars = commandfakes::NewEditorBars();
  // Declared after the window because each part is given a pointer to the window's page.
  sgutil::TMngPointer<IWorkbenchPart> view1{new CCommandView(&window.Page())};
  sgutil::TMngPointer<IWorkbenchPart> view2{new CCommandView(&window.Page())};
  sgutil::TMngPointer<IWorkbenchPart> editor1{
      new CCommandEditor(&window.Page(), u"one", editorBars)};
  sgutil::TMngPointer<IWorkbenchPart> editor2{
      new CCommandEditor(&window.Page(), u"two", editorBars)};
  std::vector<sgutil::TMngPointer<IAction>> made;
};

TEST_F(RetargetTest, CopyFollowsTheHandlerOfTheActivePartButNotItsText) {
  const sgutil::TMngPointer<IAction> copy = Make(factory);
  // The handler's text differs from the action's label, so a label taken over from the handler
  // would show.
  const sgutil::TMngPointer<CRunCountingAction> handler(new CRunCountingAction(u"Kopieren"));
  editorBars->SetGlobalActionHandler(u"copy", sgutil::TMngPointer<IAction>(handler));

  Activate(view1);
  EXPECT_FALSE(copy->IsEnabled()) << "a view without a copy handler";
  // Without a handler the call must end quietly; the count of the handler, which belongs to the
  // editors, stays at 0.
  copy->Run();
  EXPECT_EQ(handler->runs, 0);

  Activate(editor1);
  EXPECT_TRUE(copy->IsEnabled());
  copy->Run();
  EXPECT_EQ(handler->runs, 1);

  // No part is activated between these checks: the action has to hear the change from the handler
  // itself.
  handler->SetEnabled(false);
  EXPECT_FALSE(copy->IsEnabled()) << "no part changed";
  handler->SetEnabled(true);
  handler->SetText(u"Anders");
  EXPECT_TRUE(copy->IsEnabled());
  EXPECT_EQ(copy->GetText(), u"&Copy");

  // The editor takes its handler away and tells its bars.
  editorBars->SetGlobalActionHandler(u"copy", {});
  editorBars->UpdateActionBars();
  EXPECT_FALSE(copy->IsEnabled());
  // A view that sets a handler while it is active.
  Activate(view2);
  auto& viewBars = dynamic_cast<CCommandView*>(view2.Get())->Bars();
  viewBars.SetGlobalActionHandler(u"copy", sgutil::TMngPointer<IAction>(handler));
  // Setting a handler is followed by an update of the bars here too; the action is checked only
  // after it.
  viewBars.UpdateActionBars();
  EXPECT_TRUE(copy->IsEnabled());
  copy->Run();
  EXPECT_EQ(handler->runs, 2);
  EXPECT_EQ(copy->GetAccelerator(), 0);
  // The retargeted action ignores an accelerator: it reads 0 before and after 5 is set.
  copy->SetAccelerator(5);
  EXPECT_EQ(copy->GetAccelerator(), 0);
}

TEST_F(RetargetTest, CloseAndSaveFollowTheActiveEditor) {
  const sgutil::TMngPointer<IAction> close = Make(closeFactory);
  const sgutil::TMngPointer<IAction> save = Make(saveFactory);
  EXPECT_EQ(save.Get(), saveFactory.Create(&window).Get()) << "one action per window";
  auto* editor = dynamic_cast<CCommandEditor*>(editor1.Get());

  Activate(editor1);
  EXPECT_TRUE(close->IsEnabled());
  EXPECT_FALSE(save->IsEnabled());
  // The editor tells its listeners of the change, and save has to look at the editor again without
  // a new activation.
  editor->SetDirty(true);
  EXPECT_TRUE(save->IsEnabled()) << "property 257 after becoming dirty";
  save->Run();
  EXPECT_TRUE(editor->savedWithMonitor);
  EXPECT_FALSE(save->IsEnabled()) << "property 257 after saving";

  Activate(view1);
  EXPECT_FALSE(close->IsEnabled());
  EXPECT_FALSE(save->IsEnabled());
  // Moving to a view must take save's listener off the editor that was active, or that editor
  // would go on driving the action.
  EXPECT_EQ(editor->PropertyListenerCount(), 0u);
  // No editor is active, so the page must not be asked to close anything.
  close->Run();
  EXPECT_TRUE(window.Page().m_closed.empty());

  Activate(editor2);
  close->Run();
  EXPECT_EQ(window.Page().m_closed,
            std::vector<IEditorPart*>{dynamic_cast<IEditorPart*>(editor2.Get())});
  // Close leaves the question of unsaved changes to the page, which is called once, with saving
  // on.
  EXPECT_EQ(window.Page().m_closedWithSave, std::vector<bool>{true});
}

TEST_F(RetargetTest, EachWindowHasItsOwnActionsAndADisposedOneLetsGo) {
  CCommandWindow second;
  second.OpenThePage();
  const sgutil::TMngPointer<IAction> firstCopy = Make(factory);
  // Not made through the fixture, so its destructor will not dispose this one. The second window
  // is a local and ends earlier, so the test has to dispose the action itself, as it does at its
  // end.
  const sgutil::TMngPointer<IAction> secondCopy = factory.Create(&second);
  EXPECT_NE(firstCopy.Get(), secondCopy.Get());

  // The first window closes: its advisor disposes its actions.
  dynamic_cast<CActionFactory::IWorkbenchAction*>(firstCopy.Get())->Dispose();
  EXPECT_EQ(window.Page().ListenerCount(), 0u);
  EXPECT_EQ(window.PageListenerCount(), 0u);
  EXPECT_NE(factory.Create(&window).Get(), firstCopy.Get()) << "forgotten by the factory";
  // Kept so that the destructor disposes the new action. The first copy is still in the list as
  // well and is disposed a second time there.
  made.push_back(factory.Create(&window));

  // The second window's copy follows the second window's parts.
  const sgutil::TMngPointer<CRunCountingAction> handler(new CRunCountingAction(u"copy"));
  const sgutil::TMngPointer<internal::CEditorPartActionBars> bars = commandfakes::NewEditorBars();
  bars->SetGlobalActionHandler(u"copy", sgutil::TMngPointer<IAction>(handler));
  const sgutil::TMngPointer<IWorkbenchPart> editor(
      new CCommandEditor(&second.Page(), u"three", bars));
  second.Page().ActivatePart(editor);
  secondCopy->Run();
  EXPECT_EQ(handler->runs, 1);
  Activate(editor1);
  // The editor just activated is in the first window and its bars hold no copy handler; had the
  // second window's action followed it, it would be greyed.
  EXPECT_TRUE(secondCopy->IsEnabled()) << "a part of the other window changes nothing";
  dynamic_cast<CActionFactory::IWorkbenchAction*>(secondCopy.Get())->Dispose();
  EXPECT_EQ(second.Page().ListenerCount(), 0u);
}

}  // namespace retargetactions_test
}  // namespace appframework
