// The workbench page headless: part events and their order, activation,
// showing and hiding views, switching perspectives, mouse activation and
// the page's layout.

#include "appframework/workbench/workbenchpage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "appframework/layout/viewpane.h"
#include "appframework/layout/viewsashcontainer.h"
#include "appframework/layout/viewstack.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/viewreference.h"
#include "appframework/workbench/workbenchexception.h"
#include "appframework/workbench/workbenchwindow.h"
#include "guiwindow/nullgraphics.h"
#include "platform/windows/screen.h"
#include "workbenchfixture.h"

namespace appframework::workbenchtest {
namespace {

// Fixture with a workbench built without a display. The page is kept twice, as the interface and
// as the internal class, so tests can drive the public calls and then look at the layout behind
// them. One listener object is registered for both kinds of part event and writes into one log,
// which therefore shows the order across the two kinds.
class WorkbenchPageTest : public WorkbenchTest {
 protected:
  WorkbenchPageTest() {
    CPlatformUI::CreateWorkbench(nullptr, advisor);
    window = CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
    page = window->GetActivePage();
    internalPage = dynamic_cast<internal::CWorkbenchPage*>(page.Get());
    // The listener is of both kinds, so a plain pointer to it would fit either overload; each cast
    // picks one. Registration comes after CreateWorkbench, so nothing told while the window and
    // page are built gets into the logs.
    page->AddPartListener(static_cast<IPartListener*>(&parts));
    page->AddPartListener(static_cast<IPartListener2*>(&parts));
    window->AddPerspectiveListener(&perspectives);
  }
  ~WorkbenchPageTest() override {
    // The page and the window were given plain pointers to members of this fixture, so they are
    // taken back here, before those members are destroyed.
    page->RemovePartListener(static_cast<IPartListener*>(&parts));
    page->RemovePartListener(static_cast<IPartListener2*>(&parts));
    window->RemovePerspectiveListener(&perspectives);
  }

  // Only for a view the page already has a reference for: the results of the lookup and the cast
  // are dereferenced unchecked.
  internal::CViewReference& Reference(const std::u16string& id) {
    return *dynamic_cast<internal::CViewReference*>(page->FindViewReference(id).Get());
  }
  // Needs a reference that already has a pane. The result is null when the pane lies in no view
  // stack, which some tests check for.
  internal::CViewStack* StackOf(const std::u16string& id) {
    return dynamic_cast<internal::CViewStack*>(Reference(id).GetPane()->GetContainer());
  }
  // Gives "-" when no part is active, so that a test can compare this state like an id.
  std::u16string ActiveId() {
    const auto part = page->GetActivePart();
    return part.Get() != nullptr ? part->GetSite()->GetId() : u"-";
  }
  internal::CViewSashContainer& Container() {
    return *dynamic_cast<internal::CViewSashContainer*>(
        internalPage->GetCurrentPerspective()->GetViewSashContainer().Get());
  }

  sgutil::TMngPointer<IWorkbenchWindow> window;
  sgutil::TMngPointer<IWorkbenchPage> page;
  // The same object as page and not owned here; it lives as long as someone holds the page.
  internal::CWorkbenchPage* internalPage = nullptr;
  // The logs are declared before the listeners that write into them, so they are constructed first
  // and destroyed last.
  Log partLog;
  Log perspectiveLog;
  CPartLog parts{partLog};
  CPerspectiveLog perspectives{perspectiveLog};
};

TEST_F(WorkbenchPageTest, PartEventsReachTheFirstKindFirstAndListenersRemovedMeanwhileAreSkipped) {
  ASSERT_EQ(ActiveId(), kLeftView);
  Log lateLog;
  CPartLog late(lateLog);
  page->AddPartListener(static_cast<IPartListener*>(&late));
  page->AddPartListener(static_cast<IPartListener*>(&late));  // kept once
  // With these two fields set, parts takes the late listener off the page while an activation is
  // being told, that is, in the middle of the page's round through its listeners.
  parts.page = page.Get();
  parts.removeOnActivation = &late;

  page->ShowView(kBottomView);
  // The view opens, then becomes visible (the pane and the page both tell
  // it); the first kind never hears of visibility.
  ASSERT_GE(partLog.size(), 3u);
  EXPECT_EQ(Log(partLog.begin(), partLog.begin() + 3),
            (Log{"opened t.view.bottom", "opened2 t.view.bottom", "visible2 t.view.bottom"}));
  // The blank after the word matters: "visible " matches only the first kind's entry, while the
  // second kind writes "visible2 ".
  EXPECT_EQ(std::count_if(partLog.begin(), partLog.end(),
                          [](const std::string& each) { return each.rfind("visible ", 0) == 0; }),
            0);
  partLog.clear();
  // Showing the bottom view left the left one active, so this call tells a whole change: the old
  // part's deactivation to both kinds, then the new part's activation to both kinds.
  page->Activate(page->FindView(kBottomView).Get());
  EXPECT_EQ(partLog, (Log{"deactivated t.view.left", "deactivated2 t.view.left",
                          "activated t.view.bottom", "activated2 t.view.bottom"}));
  // The late listener heard the deactivation once; it was removed before
  // the activation reached it.
  EXPECT_EQ(lateLog, (Log{"opened t.view.bottom", "deactivated t.view.left"}));
  page->RemovePartListener(static_cast<IPartListener*>(&late));  // not listed: nothing happens
}

TEST_F(WorkbenchPageTest, ShowViewOfAVisibleViewOnlyActivatesIt) {
  const auto left = page->FindView(kLeftView);
  page->ShowView(kBottomView);
  partLog.clear();
  // Taken after the bottom view has opened, so a difference could come only from showing the left
  // view again.
  const sggui::CRect before = StackOf(kLeftView)->GetBounds();
  EXPECT_EQ(page->ShowView(kLeftView).Get(), left.Get());
  EXPECT_EQ(ActiveId(), kLeftView);
  EXPECT_EQ(std::count(partLog.begin(), partLog.end(), "visible2 t.view.left"), 0);
  EXPECT_EQ(StackOf(kLeftView)->GetBounds(), before);
  EXPECT_EQ(page->ShowView(kLeftView, u"second", 1), nullptr);  // never shows anything
}

TEST_F(WorkbenchPageTest, AViewWithAPlaceholderGoesToItsStackWhichEntersTheLayout) {
  // The layout keeps a place for this view from the start, but the view itself is not made until
  // it is shown.
  EXPECT_EQ(page->FindView(kBottomView), nullptr);
  const auto view = page->ShowView(kBottomView);
  ASSERT_NE(view, nullptr);
  internal::CViewStack* stack = StackOf(kBottomView);
  ASSERT_NE(stack, nullptr);
  // The placeholder stays in the stack beside the view that came to it.
  EXPECT_NE(stack->FindPlaceholder(kBottomView), nullptr);
  EXPECT_TRUE(Container().IsInTree(stack));
  EXPECT_TRUE(page->IsPartVisible(view.Get()));
  EXPECT_NE(stack, StackOf(kLeftView));

  // A view without a placeholder goes to the perspective's first stack.
  const auto other = page->ShowView(kOtherView);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(StackOf(kOtherView), nullptr);
  EXPECT_TRUE(page->IsPartVisible(other.Get()));
}

TEST_F(WorkbenchPageTest, AHiddenViewComesBackInItsStack) {
  page->ShowView(kBottomView);
  page->ShowView(kOtherView);  // into the left view's stack
  ASSERT_EQ(StackOf(kOtherView), StackOf(kLeftView));
  const auto left = page->FindView(kLeftView);
  // The other view stays behind in the same stack, so the stack keeps its place in the layout; the
  // next test covers a stack that runs empty.
  page->HideView(left.Get());
  EXPECT_FALSE(page->IsPartVisible(left.Get()));
  partLog.clear();
  // The same object comes back: hiding did not discard the view.
  EXPECT_EQ(page->ShowView(kLeftView).Get(), left.Get());
  EXPECT_TRUE(page->IsPartVisible(left.Get()));
  // The log is searched for the one event, not compared as a whole, since activation events may
  // stand in it too.
  EXPECT_NE(std::find(partLog.begin(), partLog.end(), "visible2 t.view.left"), partLog.end());
  EXPECT_EQ(ActiveId(), kLeftView);
}

TEST_F(WorkbenchPageTest, HidingTheActiveViewTellsTwiceAndActivatesTheNextPart) {
  page->ShowView(kBottomView);
  page->Activate(page->FindView(kLeftView).Get());
  perspectiveLog.clear();
  // Fetched while the left view is still in it. The test keeps using this pointer after the stack
  // has left the layout, so the stack object has to outlive its removal from the tree.
  internal::CViewStack* stack = StackOf(kLeftView);
  page->HideView(page->FindView(kLeftView).Get());
  // The perspective listeners hear of the hiding once with the view's reference and once without
  // it.
  EXPECT_EQ(perspectiveLog, (Log{"changed t.view.left viewHide", "changed viewHide"}));
  EXPECT_EQ(ActiveId(), kBottomView);
  // The stack's last view went: the stack leaves the layout.
  EXPECT_FALSE(Container().IsInTree(stack));
  EXPECT_FALSE(stack->IsVisible());
  // Shown again, the view brings its stack back.
  page->ShowView(kLeftView);
  EXPECT_TRUE(Container().IsInTree(stack));
  EXPECT_TRUE(stack->IsVisible());
  EXPECT_TRUE(page->IsPartVisible(page->FindView(kLeftView).Get()));
  page->HideView(page->FindView(kLeftView).Get());

  // Hiding the last view leaves no part active.
  page->HideView(page->FindView(kBottomView).Get());
  EXPECT_EQ(ActiveId(), u"-");
}

TEST_F(WorkbenchPageTest, AViewThatCannotBeMadeLeavesNothingBehind) {
  // A copy of the list, so its size can be compared after the failed attempt.
  const auto references = internalPage->GetViewFactory().GetViewReferences();
  partLog.clear();
  perspectiveLog.clear();
  // An unknown view gives null, unlike an unknown perspective, which throws. No reference, event
  // or change of the active part may remain from the attempt.
  EXPECT_EQ(page->ShowView(u"no.such.view"), nullptr);
  EXPECT_EQ(page->FindViewReference(u"no.such.view"), nullptr);
  EXPECT_EQ(internalPage->GetViewFactory().GetViewReferences().size(), references.size());
  EXPECT_TRUE(partLog.empty());
  EXPECT_TRUE(perspectiveLog.empty());
  EXPECT_EQ(ActiveId(), kLeftView);
}

TEST_F(WorkbenchPageTest, SwitchingPerspectivesTellsWhatChanged) {
  const auto registry = ext::CPerspectiveRegistry::GetInstance();
  const auto research = registry->FindPerspectiveWithId(kResearchPerspective);
  const auto reading = registry->FindPerspectiveWithId(kReadingPerspective);

  // The first switch makes the reading perspective, hence "opened" between the two other events.
  // The switch back finds the research perspective still on the page and tells no opening.
  page->SetPerspective(reading);
  EXPECT_EQ(perspectiveLog,
            (Log{"deactivated t.perspective.research", "opened t.perspective.reading",
                 "activated t.perspective.reading"}));
  // The active view is still a view of the page: it stays active.
  EXPECT_EQ(ActiveId(), kLeftView);
  EXPECT_TRUE(page->IsPartVisible(page->FindView(kOtherView).Get()));
  perspectiveLog.clear();
  page->SetPerspective(research);
  EXPECT_EQ(perspectiveLog,
            (Log{"deactivated t.perspective.reading", "activated t.perspective.research"}));
  EXPECT_EQ(ActiveId(), kLeftView);
  perspectiveLog.clear();
  // Setting the perspective that is already current tells nothing.
  page->SetPerspective(research);
  EXPECT_TRUE(perspectiveLog.empty());
}

TEST_F(WorkbenchPageTest, AnUnregisteredPerspectiveThrowsBeforeAnythingChanges) {
  // The descriptor is made by hand and never put into the registry, so the page is given an object
  // that is valid in itself but has no perspective behind it.
  const sgutil::TMngPointer<IPerspectiveDescriptor> missing(
      new internal::CPerspectiveDescriptor(u"t.perspective.missing", u"Missing", u"", {}));
  const auto perspective = internalPage->GetCurrentPerspective();
  internal::CViewStack* stack = StackOf(kLeftView);
  const sggui::CRect bounds = stack->GetBounds();
  partLog.clear();
  // The exception has to come before the old perspective is deactivated: the checks below want no
  // event, the same perspective object, the stack visible with its old bounds, and a finished
  // layout.
  EXPECT_THROW(page->SetPerspective(missing), CWorkbenchException);
  EXPECT_TRUE(perspectiveLog.empty());
  EXPECT_TRUE(partLog.empty());
  EXPECT_EQ(internalPage->GetCurrentPerspective().Get(), perspective.Get());
  EXPECT_TRUE(stack->IsVisible());
  EXPECT_EQ(stack->GetBounds(), bounds);
  EXPECT_TRUE(internalPage->IsLaidOut());
  // The listeners are still there.
  page->SetPerspective(
      ext::CPerspectiveRegistry::GetInstance()->FindPerspectiveWithId(kReadingPerspective));
  EXPECT_FALSE(perspectiveLog.empty());
}

TEST_F(WorkbenchPageTest, AMouseClickActivatesThePartWhoseWindowItIs) {
  page->ShowView(kBottomView);
  const auto bottom = page->FindView(kBottomView);
  partLog.clear();
  // A window that is no part's.
  CEvent elsewhere;
  // The frame's own handle belongs to the window and to no part, so the active part must not
  // change.
  elsewhere.type = kEventMouseActivate;
  elsewhere.source = window->GetShell()->GetHandle();
  internalPage->HandleEvent(elsewhere);
  EXPECT_TRUE(partLog.empty());
  EXPECT_EQ(ActiveId(), kLeftView);

  CEvent click;
  click.type = kEventMouseActivate;
  // The control exists because the view was shown above. Its window handle is what the page
  // matches to a part.
  click.source = Reference(kBottomView).GetPane()->GetExistingControl()->GetHWND();
  internalPage->HandleEvent(click);
  EXPECT_EQ(ActiveId(), kBottomView);
}

// Closes the window's frame when a part is activated.
class CClosingPartListener : public IPartListener {
 public:
  explicit CClosingPartListener(platform::WindowHandle frame) : m_frame(frame) {}
  // The window is destroyed before this call returns, so the page is closed while it is still
  // telling its listeners about the activation.
  void PartActivated(IWorkbenchPart*) override { platform::DestroyWindow(m_frame); }
  void PartBroughtToTop(IWorkbenchPart*) override {}
  void PartClosed(IWorkbenchPart*) override {}
  void PartDeactivated(IWorkbenchPart*) override {}
  void PartOpened(IWorkbenchPart*) override {}

 private:
  platform::WindowHandle m_frame;
};

// Built on the base fixture because WorkbenchPageTest holds a counted pointer to the page, which
// would keep it alive and hide what is tested here.
TEST_F(WorkbenchTest, AListenerThatClosesTheWindowOnAClickLeavesThePageWhole) {
  CPlatformUI::CreateWorkbench(nullptr, advisor);
  const auto window = CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
  // Only the window holds the page, as when a click comes in.
  auto* page = dynamic_cast<internal::CWorkbenchPage*>(window->GetActivePage().Get());
  page->ShowView(kBottomView);
  CClosingPartListener closing(window->GetShell()->GetHandle());
  Log told;
  CPartLog later(told);
  // The closing listener is of the first kind, which is told first, so the second listener's turn
  // comes when the window is already gone.
  page->AddPartListener(&closing);
  page->AddPartListener(static_cast<IPartListener2*>(&later));
  CEvent click;
  click.type = kEventMouseActivate;
  click.source = dynamic_cast<internal::CViewReference*>(page->FindViewReference(kBottomView).Get())
                     ->GetPane()
                     ->GetExistingControl()
                     ->GetHWND();
  // The window lets go of the page during this call. The plain page pointer is therefore not used
  // afterwards, and the listeners are not removed from it.
  page->HandleEvent(click);
  EXPECT_EQ(window->GetShell(), nullptr);
  EXPECT_EQ(window->GetActivePage(), nullptr);
  EXPECT_FALSE(told.empty()) << "the listeners after the closing one still hear of the activation";
}

TEST_F(WorkbenchPageTest, AResizeWhileMinimisedWaitsForTheNextUpdate) {
  const platform::WindowHandle frame = window->GetShell()->GetHandle();
  platform::ShowWindow(frame, platform::kSwMinimize);
  // While the frame is minimised the new size only leaves the layout marked as not done. The frame
  // has to be restored before UpdateLayout makes up for it.
  internalPage->HandleResize(sggui::CSize(300, 200));
  EXPECT_FALSE(internalPage->IsLaidOut());
  platform::ShowWindow(frame, platform::kSwRestore);
  internalPage->UpdateLayout();
  EXPECT_TRUE(internalPage->IsLaidOut());
}

// Records the rectangles filled and the brush's colour.
class CFillLog : public testsupport::CNullGraphics {
 public:
  // Keeps only the latest colour, which is what the painting test compares.
  void SetBrush(const sggui::CBrush& brush) override { colour = brush.GetColor(); }
  void FillRectangle(const sggui::CRect& rect) override { filled.push_back(rect); }
  sggui::CColor colour;
  std::vector<sggui::CRect> filled;
};

TEST_F(WorkbenchPageTest, TheCompositeMarginsArePaintedWithTheButtonFace) {
  internal::win32::CMFCPageComposite& composite = *internalPage->GetPageComposite();
  platform::Rect client{};
  ASSERT_TRUE(platform::GetClientRect(composite.GetHandle(), client));
  // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
  const int32_t w = client.right;
  const int32_t h = client.bottom;
  struct SCase {
    sggui::CRect margins;  // top, left, bottom, right
    std::vector<sggui::CRect> expected;
  };
  // The second case has margins of 2 at the top, 3 left, 5 at the bottom and 7 right. The side
  // strips take the full height, 3 wide at x 0 and 7 wide at w - 7. The top and bottom strips fill
  // the gap between them, from x 3 with a width of w - 3 - 7 = w - 10. A margin of 0 gives no
  // rectangle, as the top in the first case shows.
  const std::vector<SCase> cases = {
      {sggui::CRect(0, 4, 4, 4), {{0, 0, 4, h}, {w - 4, 0, 4, h}, {4, h - 4, w - 8, 4}}},
      {sggui::CRect(2, 3, 5, 7),
       {{0, 0, 3, h}, {w - 7, 0, 7, h}, {3, 0, w - 10, 2}, {3, h - 5, w - 10, 5}}},
      {sggui::CRect(0, 0, 0, 0), {}},
  };
  for (const SCase& each : cases) {
    // The composite's bounds stand for its margins and do not move its window, so w and h hold for
    // each case.
    composite.SetBounds(each.margins);
    CFillLog graphics;
    internalPage->Paint(graphics);
    EXPECT_EQ(graphics.filled, each.expected);
    // Checked in the case without margins too, so Paint is expected to set the brush even when it
    // fills nothing.
    EXPECT_EQ(graphics.colour, sggui::CColor(0xC0, 0xC0, 0xC0));
  }
}

TEST_F(WorkbenchPageTest, ConstructingAPageForAnUnknownPerspectiveThrows) {
  auto* internalWindow = dynamic_cast<internal::CWorkbenchWindow*>(window.Get());
  // The constructor itself throws, so no page comes into being, and the window must still have its
  // old one as the active page.
  EXPECT_THROW(internal::CWorkbenchPage(internalWindow, u"t.perspective.missing", false),
               CWorkbenchException);
  EXPECT_EQ(window->GetActivePage().Get(), page.Get());
}

TEST_F(WorkbenchPageTest, ClosingTellsOfThePageAndItsPerspectivesAndReleasesTheViews) {
  const auto left = page->FindView(kLeftView);
  partLog.clear();
  EXPECT_TRUE(page->Close());
  // The whole log: closing the page deactivates the active part but sends no closing event for the
  // view.
  EXPECT_EQ(partLog, (Log{"deactivated t.view.left", "deactivated2 t.view.left"}));
  EXPECT_EQ(perspectiveLog, (Log{"closed t.perspective.research"}));
  // The fixture still holds the page, so it can be asked after Close and has to answer with no
  // view and no active part.
  EXPECT_EQ(page->FindView(kLeftView), nullptr);
  EXPECT_EQ(ActiveId(), u"-");
}

}  // namespace
}  // namespace appframework::workbenchtest
