/*
 * Checks the application's standard actions through their factories, first without any window and
 * then on a fake window. Without a window or an active editor an action must do nothing when run.
 * For the commands that close editors, a fake page records which editors it was asked to close and
 * whether with saving, and can refuse some of them. The order of that record shows where a command
 * stopped.
 */
#include "appframework/actions/standardactions.h"

#include <gtest/gtest.h>

#include <string>

#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/platformui.h"
#include "commandfakes.h"

namespace appframework {
namespace standardactions_test {

TEST(StandardActionsTest, EveryStandardActionRunWithoutAWorkbenchWindowDoesNothing) {
  // The loop depends on this: with a workbench present, running each action, quitting among them,
  // could have real effects.
  ASSERT_EQ(CPlatformUI::GetWorkbench().Get(), nullptr);
  for (CActionFactory* factory : CActionFactory::GetStandardFactories()) {
    const std::u16string id = factory->GetId();
    SCOPED_TRACE(std::string(id.begin(), id.end()));
    EXPECT_EQ(CActionFactory::Find(factory->GetId()), factory);
    // No window is given, yet a factory must still return an action that carries the factory's id.
    const sgutil::TMngPointer<IAction> action = factory->Create(nullptr);
    ASSERT_NE(action.Get(), nullptr);
    EXPECT_EQ(action->GetId(), factory->GetId());
    action->Run();
    auto* workbenchAction = dynamic_cast<CActionFactory::IWorkbenchAction*>(action.Get());
    ASSERT_NE(workbenchAction, nullptr);
    workbenchAction->Dispose();
    // Called twice on purpose: a second disposal must do no harm.
    workbenchAction->Dispose();
  }
  EXPECT_EQ(CActionFactory::Find(u"nothing"), nullptr);
}

TEST(StandardActionsTest, PerWindowFactoriesMakeANewActionEachTime) {
  CQuitActionFactory quit;
  const sgutil::TMngPointer<IAction> first = quit.Create(nullptr);
  const sgutil::TMngPointer<IAction> second = quit.Create(nullptr);
  EXPECT_NE(first.Get(), second.Get());
  EXPECT_EQ(first->GetText(), u"Exit");
  EXPECT_EQ(first->GetActionDefinitionId(), u"quit");
  // The temporary factory lives to the end of the whole expression, so it outlasts the call on the
  // action it made.
  EXPECT_EQ(CCloseAllActionFactory().Create(nullptr)->GetActionDefinitionId(),
            u"org.eclipse.ui.file.closeAll");
}

using commandfakes::CCommandWindow;

// An editor reference over a fake editor; it counts the editors it made
// and may report unsaved changes.
class CCountingReference : public partfakes::CFakeReference {
 public:
  // The editor object always exists; the parameter only decides whether the reference already
  // holds it or still has to make it. Inside the constructor that parameter hides the counter of
  // the same name.
  CCountingReference(IWorkbenchPage* page, const std::u16string& name, bool made, bool dirty)
      : CFakeReference(page, name), m_dirty(dirty) {
    m_editorToMake = sgutil::TMngPointer<IEditorPart>(new partfakes::CFakeEditorPart(name));
    if (made) m_editor = m_editorToMake;
  }
  // Counts only a call that has to make the editor: one with restore set while none is held. It
  // counts before the base class makes it.
  sgutil::TMngPointer<IEditorPart> GetEditor(bool restore) override {
    if (restore && m_editor == nullptr) ++made;
    return CFakeReference::GetEditor(restore);
  }
  bool IsDirty() override { return m_dirty; }
  // Gives the editor even while the reference has not made it yet, so a test can name it without
  // changing the reference.
  IEditorPart* Editor() const { return m_editorToMake.Get(); }
  int made = 0;

 private:
  bool m_dirty;
};

// A window whose page holds the editors; the first is active.
struct SEditorsWindow {
  // Declared before the references, which point to its page, so it is destroyed after them.
  CCommandWindow window;
  std::vector<sgutil::TMngPointer<CCountingReference>> references;

  // Each pair says whether the editor is already made and whether it is dirty. The list must not
  // be empty, as the first reference is activated.
  explicit SEditorsWindow(const std::vector<std::pair<bool, bool>>& madeAndDirty) {
    window.OpenThePage();
    int index = 0;
    for (const auto& [made, dirty] : madeAndDirty) {
      // One digit is added to the name, which keeps the names readable for up to ten editors.
      const std::u16string name = u"editor" + std::u16string(1, char16_t(u'0' + index++));
      references.emplace_back(new CCountingReference(&window.Page(), name, made, dirty));
      window.Page().m_editors.emplace_back(references.back());
    }
    // Asks without restoring, so the first pair has to describe an editor already made; otherwise
    // there would be none to activate.
    window.Page().ActivatePart(
        sgutil::TMngPointer<IWorkbenchPart>(references[0]->GetEditor(false)));
  }
  IEditorPart* Editor(size_t index) const { return references[index]->Editor(); }
};

// Editor 0 is active and stays. Editor 1 is asked and refuses, which the page records, and editor
// 2 is never asked, so the record holds a single entry.
TEST(StandardActionsTest, CloseOthersStopsAtTheFirstRefusal) {
  SEditorsWindow editors({{true, false}, {true, false}, {true, false}});
  editors.window.Page().m_refuse = {editors.Editor(1)};
  CCloseOthersActionFactory().Create(&editors.window)->Run();
  EXPECT_EQ(editors.window.Page().m_closed, std::vector<IEditorPart*>{editors.Editor(1)});
  EXPECT_EQ(editors.window.Page().m_closedWithSave, std::vector<bool>{true});
}

// Editor 1 is dirty and stays open. Editors 0 and 2 are closed in page order, the active one
// included, with saving off because they have nothing to save.
TEST(StandardActionsTest, CloseAllSavedClosesTheCleanEditorsWithoutAsking) {
  SEditorsWindow editors({{true, false}, {true, true}, {true, false}});
  CCloseAllSavedActionFactory().Create(&editors.window)->Run();
  EXPECT_EQ(editors.window.Page().m_closed,
            (std::vector<IEditorPart*>{editors.Editor(0), editors.Editor(2)}));
  EXPECT_EQ(editors.window.Page().m_closedWithSave, (std::vector<bool>{false, false}));
}

TEST(StandardActionsTest, PageCommandsDoNothingWithoutAnActiveEditor) {
  CCommandWindow window;
  window.OpenThePage();
  // The page does hold an editor, so the commands have something they could close; it just was
  // never activated.
  window.Page().m_editors.emplace_back(
      new CCountingReference(&window.Page(), u"editor", true, false));
  for (CActionFactory* factory : {static_cast<CActionFactory*>(new CCloseAllActionFactory),
                                  static_cast<CActionFactory*>(new CCloseOthersActionFactory),
                                  static_cast<CActionFactory*>(new CCloseAllSavedActionFactory)}) {
    // The pointer to the action ends with this statement, so it is gone before its factory is
    // deleted.
    factory->Create(&window)->Run();
    delete factory;
  }
  // Both records are checked because the page counts a request to close everything apart from the
  // closing of single editors.
  EXPECT_EQ(window.Page().m_closedAll, 0);
  EXPECT_TRUE(window.Page().m_closed.empty());
}

}  // namespace standardactions_test
}  // namespace appframework
