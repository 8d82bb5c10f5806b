/*
 * Exercises the layout of a workbench page: a binary tree whose leaves are the editor area and
 * view stacks and whose inner nodes split their area around a sash. Stacks join the tree by a
 * relationship, a ratio and the id of a part already placed; bounds then flow from the container
 * through the nodes to the stacks and panes. Drags and saved sizes override the ratios and survive
 * the removal of a stack. Fakes for the page and the presentation factory record activations,
 * selections and flushes, so most tests compare those records with the geometry and visibility.
 * The last test runs the stacks with real presentations instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "appframework/layout/editorpane.h"
#include "appframework/layout/editorsashcontainer.h"
#include "appframework/layout/editorstack.h"
#include "appframework/layout/layoutpartsash.h"
#include "appframework/layout/layouttree.h"
#include "appframework/layout/partplaceholder.h"
#include "appframework/layout/stackpresentationsite.h"
#include "appframework/layout/viewpane.h"
#include "appframework/layout/viewsashcontainer.h"
#include "appframework/layout/viewstack.h"
#include "appframework/nativewindow/pagecomposite.h"
#include "layoutfakes.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"

namespace appframework::internal {
namespace layout_test {

using layoutfakes::CFactoryScope;
using layoutfakes::CLayoutParent;
using layoutfakes::CLayoutTestPage;
using layoutfakes::SLayoutView;

using Stack = sgutil::TMngPointer<CViewStack>;
using Tree = sgutil::TMngPointer<CLayoutTree>;

// Rectangles are compared as text, so a failed expectation prints all four numbers.
std::string LayoutRectText(const sggui::CRect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
         ", " + std::to_string(r.height) + ")";
}

// A page with its composite (a headless window), a view sash container and
// an editor area, and views made on request.
class LayoutTest : public ::testing::Test {
 protected:
  // The editor stack is built in the body because it needs both the parent window and the page.
  // Tests read the editor area's geometry from this stack, which fills it.
  LayoutTest() {
    editorStack = sgutil::TMngPointer<CEditorStack>(new CEditorStack(
        parent.GetHandle(), sgutil::TMngPointer<CStackPresentationSite>(
                                new CStackPresentationSite(static_cast<ILayoutPage*>(&page)))));
    editorArea->SetEditorStack(editorStack);
  }

  // The stack is made but not yet added to the container, so a test decides when and in which
  // order it joins the tree.
  Stack NewStack(int32_t relationship, float ratio, const std::u16string& referenceId,
                 bool standalone = false) {
    return Stack(new CViewStack(standalone, true, relationship, ratio, referenceId,
                                parent.GetHandle(),
                                sgutil::TMngPointer<CStackPresentationSite>(
                                    new CStackPresentationSite(static_cast<ILayoutPage*>(&page)))));
  }
  // A stack holding a new view with the id.
  Stack StackWithView(const std::u16string& viewId, int32_t relationship, float ratio,
                      const std::u16string& referenceId) {
    Stack stack = NewStack(relationship, ratio, referenceId);
    AddView(stack, viewId);
    return stack;
  }
  // The pane learns its container before the part is added to the stack. The returned reference
  // stays valid when more views are added, because the vector holds pointers and its growth does
  // not move the views themselves.
  SLayoutView& AddView(const Stack& stack, const std::u16string& viewId) {
    views.emplace_back(new SLayoutView(&page, viewId));
    SLayoutView& view = *views.back();
    view.pane->SetContainer(stack.Get());
    stack->AddPart(view.part);
    return view;
  }
  void ShowAll() {
    container.AttachChildren();
    container.SetVisible(true);
  }
  // Bounds alone are not relied on to place the children; the explicit layout call follows so that
  // a test can read the results at once.
  void LayOut(int32_t width, int32_t height) {
    container.SetBounds({0, 0, width, height});
    container.LayoutChildren();
  }
  // Collects the parts in the tree from first to last. A child of the container that waits outside
  // the tree does not appear, which is how tests tell the two apart.
  std::vector<CLayoutPart*> Leaves() {
    std::vector<CLayoutPart*> leaves;
    for (CLayoutTreeIterator it = container.Begin(); it != container.End(); ++it) {
      if ((*it)->IsLeaf()) leaves.push_back((*it)->GetPart().Get());
    }
    return leaves;
  }

  // The order of these members matters. The factory is in place before any stack is made, and the
  // parent window exists before the container takes its handle. Destruction runs backwards, so the
  // views, which point to the page, go before it does.
  CFactoryScope factory;
  CLayoutParent parent;
  CLayoutTestPage page;
  sgutil::TMngPointer<CEditorSashContainer> editorArea{new CEditorSashContainer};
  sgutil::TMngPointer<CEditorStack> editorStack;
  CViewSashContainer container{parent.GetHandle()};
  std::vector<std::unique_ptr<SLayoutView>> views;
};

// One node split by ratios or kept sizes: what each child gets.
TEST_F(LayoutTest, NodeGeometry) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct SCase {
    const char* name;
    bool firstIsEditorArea;
    float firstRatio;   // of a first-child stack
    float secondRatio;  // of a second-child stack
    bool secondRefersToFirst;
    bool sideBySide;
    int32_t extent;
    int32_t userFirst;  // -1: laid out by ratios; else dragged to these sizes
    int32_t userSecond;
    int32_t first;  // the extents the children get
    int32_t second;
  };
  // The sash takes 4 of the extent and the children share the rest. For the first case 1000 - 4 =
  // 996, of which 0.75 is 747, leaving 249. When the second stack refers to the first, its own
  // ratio decides: 504 - 4 = 500 and 0.25 gives 125 and 375. In the first dragged case the stack
  // keeps 396 and the editor area takes 1200 - 396 = 804.
  const SCase cases[] = {
      {"editor area, stack right of it at 0.75", true, 0, 0.75f, false, true, 1000, -1, -1, 747,
       249},
      {"no ratio beside the editor area: halves, the smaller first", false, kNoRatio, 0, false,
       true, 1001, -1, -1, 498, 499},
      {"the sentinel on a second stack proposes a twentieth", true, 0, kNoRatio, false, true, 1004,
       -1, -1, 950, 50},
      {"second refers to the first", false, 0.5f, 0.25f, true, false, 504, -1, -1, 125, 375},
      {"ratios that do not refer to each other", false, 0.3f, 0.6f, false, true, 1004, -1, -1, 300,
       700},
      {"a ratio above 1 stays in the node", false, 1.7f, 0.6f, false, true, 504, -1, -1, 500, 0},
      {"NaN counts as a half", false, nan, 0.2f, false, true, 504, -1, -1, 250, 250},
      {"a node thinner than its sash", false, kNoRatio, kNoRatio, false, true, 3, -1, -1, 0, 0},
      {"dragged: the editor area gives way", true, 0, 0.75f, false, true, 1204, 600, 396, 804, 396},
      {"dragged: the first side keeps its size", false, 0.5f, 0.5f, true, true, 804, 300, 500, 300,
       500},
      {"dragged, then the node shrinks below it", false, 0.5f, 0.5f, true, true, 400, 600, 396, 396,
       0},
      {"dragged, the second the editor area with a minimum", false, 0.5f, 0, false, true, 40, 30, 6,
       0, 36},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stack firstStack;
    Tree first;
    if (c.firstIsEditorArea) {
      first = Tree(new CLayoutTree(sgutil::TMngPointer<CPartSashContainer>(editorArea)));
    } else {
      firstStack = StackWithView(u"first.view", 2, c.firstRatio, u"elsewhere");
      first = Tree(new CLayoutTree(sgutil::TMngPointer<CPartStack>(firstStack)));
    }
    Stack secondStack;
    Tree second;
    // A second ratio of 0 is not a ratio here but selects the editor area as the second child.
    if (c.secondRatio == 0) {
      second = Tree(new CLayoutTree(sgutil::TMngPointer<CPartSashContainer>(editorArea)));
    } else {
      secondStack = StackWithView(u"second.view", 2, c.secondRatio,
                                  c.secondRefersToFirst ? u"first.view" : u"other");
      second = Tree(new CLayoutTree(sgutil::TMngPointer<CPartStack>(secondStack)));
    }
    CLayoutTreeNode node(first, second, c.sideBySide, parent.GetHandle());
    const sggui::CRect bounds =
        c.sideBySide ? sggui::CRect{10, 20, c.extent, 300} : sggui::CRect{10, 20, 300, c.extent};
    // Saved sizes go in before the bounds, so the first layout already has to fit them to the
    // extent. A negative value leaves the node to its ratios.
    if (c.userFirst >= 0) {
      node.SetSashSizes(c.userFirst, c.userSecond);
    }
    node.SetBounds(bounds);
    EXPECT_EQ(node.GetFirstSize(), c.first);
    EXPECT_EQ(node.GetSecondSize(), c.second);
    const sggui::CRect firstRect =
        c.firstIsEditorArea ? editorStack->GetBounds() : firstStack->GetBounds();
    const sggui::CRect secondRect =
        c.secondRatio == 0 ? editorStack->GetBounds() : secondStack->GetBounds();
    const int32_t along = c.sideBySide ? bounds.x : bounds.y;
    const int32_t end = along + (c.sideBySide ? bounds.width : bounds.height);
    if (c.sideBySide) {
      EXPECT_EQ(LayoutRectText(firstRect), LayoutRectText({10, 20, c.first, 300}));
      EXPECT_EQ(LayoutRectText(secondRect), LayoutRectText({10 + c.first + 4, 20, c.second, 300}));
      // The second child must end inside the node, except when the node is thinner than its sash.
      // With extent 3 the node ends at 13, but the empty second child starts after the sash at 10
      // + 0 + 4 = 14.
      EXPECT_LE(secondRect.x + secondRect.width, std::max(end, along + 4));
    } else {
      EXPECT_EQ(LayoutRectText(firstRect), LayoutRectText({10, 20, 300, c.first}));
      EXPECT_EQ(LayoutRectText(secondRect), LayoutRectText({10, 20 + c.first + 4, 300, c.second}));
    }
  }
}

TEST_F(LayoutTest, DraggedSashSurvivesResizingAndRemovingTheStack) {
  container.Add(editorArea);
  Stack stack = StackWithView(u"search", kLayoutRight, 0.75f, kEditorAreaId);
  container.Add(stack);
  ShowAll();
  LayOut(1000, 700);
  EXPECT_EQ(LayoutRectText(editorStack->GetBounds()), "(0, 0, 747, 700)");
  EXPECT_EQ(LayoutRectText(stack->GetBounds()), "(751, 0, 249, 700)");

  auto* root = dynamic_cast<CLayoutTreeNode*>(container.GetRoot().Get());
  ASSERT_NE(root, nullptr);
  // The drag fixes both sizes: 600 for the editor area and 996 - 600 = 396 for the stack. After
  // the page widens to 1200 the stack keeps its 396 and the editor area grows to 1196 - 396 = 800.
  root->GetSash()->DragEnded(600);
  EXPECT_EQ(root->GetFirstSize(), 600);
  EXPECT_EQ(root->GetSecondSize(), 396);
  LayOut(1200, 700);
  EXPECT_EQ(LayoutRectText(editorStack->GetBounds()), "(0, 0, 800, 700)");
  EXPECT_EQ(LayoutRectText(stack->GetBounds()), "(804, 0, 396, 700)");

  // The stack's only view goes: out of the tree, hidden, its sizes kept.
  SLayoutView& view = *views.back();
  // Losing its last visible view takes the stack out of the tree, yet the part stays listed as
  // hidden, so it can still be found by id and by pane.
  stack->RemovePart(view.part);
  EXPECT_FALSE(stack->IsVisible());
  EXPECT_TRUE(stack->IsHidden(view.part));
  EXPECT_TRUE(stack->ContainsPartWithId(u"search"));
  EXPECT_TRUE(stack->ContainsPane(view.pane.Get()));
  EXPECT_EQ(Leaves(), std::vector<CLayoutPart*>{editorArea.Get()});
  // The sizes remembered are those at the moment of removal, 800 and 396, not the 600 of the
  // earlier drag.
  EXPECT_EQ(stack->GetRememberedFirst(), 800);
  EXPECT_EQ(stack->GetRememberedSecond(), 396);

  // Shown again and put back twice: one leaf, its former width.
  stack->AddPart(view.part);
  // The second call must find the stack already in the tree and leave it alone; otherwise it would
  // appear as two leaves.
  container.Reinsert(stack.Get());
  container.Reinsert(stack.Get());
  EXPECT_EQ(Leaves(), (std::vector<CLayoutPart*>{editorArea.Get(), stack.Get()}));
  LayOut(1000, 700);
  // The remembered 396 wins over the ratio 0.75: 1000 - 4 - 396 = 600 for the editor area, so the
  // stack starts at 604.
  EXPECT_EQ(LayoutRectText(stack->GetBounds()), "(604, 0, 396, 700)");
}

TEST_F(LayoutTest, StacksPlacedRelativeToDeeperStacksAreShown) {
  container.Add(editorArea);
  Stack a = StackWithView(u"a", kLayoutRight, 0.7f, kEditorAreaId);
  Stack b = StackWithView(u"b", kLayoutBottom, 0.5f, u"a");
  Stack c = StackWithView(u"c", kLayoutBottom, 0.5f, u"b");
  Stack d = StackWithView(u"d", kLayoutLeft, 0.5f, u"nowhere");
  // The order lets each of a, b and c find its reference already in the tree. The id that d names
  // is never added.
  for (const Stack& stack : {a, b, c, d}) container.Add(stack);
  ShowAll();
  LayOut(1000, 700);
  // Pre-order: root, editor area, the node of a, a, the node of b, b, c.
  std::vector<std::string> walk;
  for (CLayoutTreeIterator it = container.Begin(); it != container.End(); ++it) {
    const sgutil::TMngPointer<CLayoutPart> part = (*it)->GetPart();
    // An inner node has no part of its own, so a null part marks it in the walk.
    walk.push_back(part.Get() == nullptr            ? "node"
                   : part.Get() == editorArea.Get() ? "editor area"
                   : part.Get() == a.Get()          ? "a"
                   : part.Get() == b.Get()          ? "b"
                   : part.Get() == c.Get()          ? "c"
                                                    : "?");
  }
  EXPECT_EQ(walk, (std::vector<std::string>{"node", "editor area", "node", "a", "node", "b", "c"}));
  EXPECT_GT(c->GetBounds().width, 0);
  EXPECT_GT(c->GetBounds().height, 0);
  // The stack c is the lowest leaf, three levels below the root, and must still reach the bottom
  // edge of the page.
  EXPECT_EQ(c->GetBounds().y + c->GetBounds().height, 700);
  // A stack whose reference is nowhere stays a child outside the tree.
  EXPECT_EQ(container.GetChildren().size(), 5u);
  EXPECT_EQ(Leaves().size(), 4u);

  // Removing what is not in the tree changes nothing; removing b joins a and c.
  container.RemoveFromTree(d.Get());
  EXPECT_EQ(Leaves().size(), 4u);
  // With b gone, its node has one child left, and c moves up to take the node's place beside a.
  container.Remove(b.Get());
  EXPECT_EQ(Leaves(), (std::vector<CLayoutPart*>{editorArea.Get(), a.Get(), c.Get()}));
  container.Remove(a.Get());
  container.Remove(c.Get());
  container.Remove(editorArea.Get());
  // Taking out the last leaf leaves a null root, not an empty node.
  EXPECT_EQ(container.GetRoot().Get(), nullptr);
  container.Remove(editorArea.Get());  // no child any more
}

TEST_F(LayoutTest, IteratorWalksInPreOrderAndStopsAtTheEnd) {
  Stack first = StackWithView(u"one", 0, kNoRatio, u"");
  Stack second = StackWithView(u"two", kLayoutRight, 0.5f, u"one");
  const Tree firstLeaf(new CLayoutTree(sgutil::TMngPointer<CPartStack>(first)));
  const Tree secondLeaf(new CLayoutTree(sgutil::TMngPointer<CPartStack>(second)));
  const Tree node(new CLayoutTreeNode(firstLeaf, secondLeaf, true, parent.GetHandle()));
  CLayoutTreeIterator it(node);
  EXPECT_EQ((*it).Get(), node.Get());
  // The iterator remembers the path it came by: the root has no parent, and both leaves sit below
  // the node.
  EXPECT_EQ(it.GetParent(), nullptr);
  EXPECT_EQ((*++it).Get(), firstLeaf.Get());
  EXPECT_EQ(it.GetParent(), node.Get());
  // The postfix form returns the old position, so this still reads the first leaf while the
  // iterator has moved on to the second.
  EXPECT_EQ((*it++).Get(), firstLeaf.Get());
  EXPECT_EQ((*it).Get(), secondLeaf.Get());
  ++it;
  EXPECT_TRUE(it == CLayoutTreeIterator());
  // Stepping past the end is allowed and stays there, equal to a default-constructed iterator.
  ++it;
  EXPECT_TRUE(it == CLayoutTreeIterator());
}

// The walk goes through the views of one stack before it turns to the next stack, and wraps at
// both ends. The editor area holds no editors here and is passed over.
TEST_F(LayoutTest, TabMovesBetweenPartsAndEndsWhenNothingCanBeActivated) {
  EXPECT_FALSE(container.ActivateNextPart(nullptr));  // no children
  container.Add(editorArea);
  Stack left = StackWithView(u"left", kLayoutLeft, 0.3f, kEditorAreaId);
  Stack right = StackWithView(u"right", kLayoutRight, 0.7f, kEditorAreaId);
  SLayoutView& extra = AddView(right, u"right.second");
  container.Add(left);
  container.Add(right);
  ShowAll();
  IWorkbenchPart* leftView = views[0]->View();
  IWorkbenchPart* rightView = views[1]->View();

  EXPECT_TRUE(container.ActivateNextPart(leftView));
  EXPECT_TRUE(container.ActivateNextPart(rightView));
  EXPECT_TRUE(container.ActivateNextPart(extra.View()));  // round to the first stack
  EXPECT_TRUE(container.ActivatePreviousPart(leftView));
  // From left the next is right, then the second view in the same stack, then round to left; going
  // back from left wraps to that second view again.
  EXPECT_EQ(page.activations,
            (std::vector<IWorkbenchPart*>{rightView, extra.View(), leftView, extra.View()}));

  // Nothing is shown: no part, or one nobody holds, ends with false.
  page.partsVisible = false;
  EXPECT_FALSE(container.ActivateNextPart(nullptr));
  EXPECT_FALSE(container.ActivatePreviousPart(nullptr));
  CLayoutTestPage other;
  SLayoutView stranger(&other, u"stranger");
  EXPECT_FALSE(container.ActivateNextPart(stranger.View()));

  // Finding parts by their windows.
  views[0]->pane->GetControl(parent.GetHandle());
  EXPECT_EQ(container.FindPartByControl(views[0]->pane->GetExistingControl()->GetHWND()).Get(),
            leftView);
  EXPECT_EQ(container.FindPartByControl(parent.GetHandle()).Get(), nullptr);
  EXPECT_EQ(container.FindContainerOfPane(extra.pane.Get()).Get(), right.Get());
  EXPECT_EQ(container.FindContainerOfStack(right.Get()), &container);
  // The stack was made with ratio 0.7 and is found with 0.1, so the relationship and the reference
  // decide, not an equal ratio. With another relationship nothing is found.
  EXPECT_EQ(container.FindStack(kLayoutRight, 0.1f, kEditorAreaId).Get(), right.Get());
  EXPECT_EQ(container.FindStack(kLayoutBottom, 0.7f, kEditorAreaId).Get(), nullptr);
  EXPECT_EQ(container.FindFirstViewStack().Get(), left.Get());
  // The page still reports its parts as not visible, yet the first part can be activated, unlike
  // the next or previous one above.
  EXPECT_TRUE(container.ActivateFirstPart());
}

TEST_F(LayoutTest, EmptyStacksWaitOutsideTheTreeAndPlaceholdersAreFound) {
  container.Add(editorArea);
  Stack stack = NewStack(kLayoutBottom, 0.8f, kEditorAreaId);
  sgutil::TMngPointer<CPartPlaceholder> placeholder(
      new CPartPlaceholder(u"later", kLayoutBottom, 0.8f, kEditorAreaId));
  stack->AddPlaceholder(placeholder);
  container.Add(stack);
  // A placeholder does not count as content: the stack is a child of the container but takes no
  // room in the tree. The placeholder inside it can be found all the same.
  EXPECT_EQ(Leaves(), std::vector<CLayoutPart*>{editorArea.Get()});
  EXPECT_EQ(container.FindPlaceholder(u"later").Get(), placeholder.Get());
  EXPECT_EQ(placeholder->GetContainer(), stack.Get());
  EXPECT_FALSE(placeholder->IsVisible());
  // A placeholder stands for a view without a window, so showing it or giving it bounds has no
  // effect.
  placeholder->SetVisible(true);
  placeholder->SetBounds({1, 2, 3, 4});
  EXPECT_FALSE(placeholder->IsVisible());
  EXPECT_FALSE(placeholder->GetViewLayout()->GetFourthFlag());

  // The view has the placeholder's id. Now that the stack holds something to show, Reinsert brings
  // it into the tree.
  AddView(stack, u"later");
  container.Reinsert(stack.Get());
  LayOut(1000, 700);
  // Of 700 - 4 = 696, a share of 0.8 is 556.8, laid out as 557 for the editor area. The stack
  // starts at 557 + 4 = 561 and gets the remaining 139.
  EXPECT_EQ(LayoutRectText(stack->GetBounds()), "(0, 561, 1000, 139)");
}

TEST_F(LayoutTest, ViewStacksMakeTheirPresentationsAndTellTheirState) {
  struct SCase {
    bool standalone;
    bool showTitle;
    const char* made;
  };
  // The title flag makes a difference for standalone stacks: with it they get the titled kind,
  // without it the plain one.
  for (const SCase& c : {SCase{false, true, "view"}, SCase{true, true, "standalone titled"},
                         SCase{true, false, "standalone"}}) {
    factory->made.clear();
    CViewStack stack(c.standalone, c.showTitle, kLayoutRight, 0.5f, kEditorAreaId,
                     parent.GetHandle(),
                     sgutil::TMngPointer<CStackPresentationSite>(
                         new CStackPresentationSite(static_cast<ILayoutPage*>(&page))));
    EXPECT_EQ(factory->made, std::vector<std::string>{c.made});
  }
  // The factory now gives no presentation, and a stack made like this must still answer an
  // activation with true.
  factory->none = true;
  Stack bare = NewStack(kLayoutRight, 0.5f, kEditorAreaId);
  EXPECT_TRUE(bare->ActivateSelectedPart());
  factory->none = false;

  // Adding a view to a hidden stack selects it in the site only.
  Stack stack = NewStack(kLayoutRight, 0.5f, kEditorAreaId);
  factory->log.clear();
  SLayoutView& view = AddView(stack, u"notes");
  // The log holds no "select" entry: while the stack is hidden, the choice is noted in the site
  // and the presentation is not told.
  EXPECT_EQ(factory->log, std::vector<std::string>{"add notes"});
  EXPECT_EQ(stack->GetSite()->GetSelectedPart(), view.part.Get());
  EXPECT_EQ(view.part->GetTitle(), u"notes");
  EXPECT_TRUE(view.part->IsCloseable());
  stack->SetVisible(true);
  stack->SelectPart(view.part);
  EXPECT_TRUE(view.pane->IsVisible());
  // Showing and then selecting reports the view to the page once, not twice.
  EXPECT_EQ(page.madeVisible, std::vector<IWorkbenchPartReference*>{view.reference.Get()});
  EXPECT_TRUE(stack->ActivateSelectedPart());
  EXPECT_EQ(factory->log.back(), "active 1");

  // The site hears its parts: the layout property lays the page out again.
  auto* fake = dynamic_cast<partfakes::CFakeView*>(view.View());
  ASSERT_NE(fake, nullptr);
  // A title change leaves the page alone, so the count of one flush comes from the layout property
  // that follows.
  fake->FirePropertyChange(kPropertyIdTitle);
  fake->FirePropertyChange(kPropertyIdLayout);
  EXPECT_EQ(page.flushes, 1);
  stack->RemovePart(view.part);
  // Removing the part also ends the site's listening, so the same property no longer reaches the
  // page and the count stays at 1.
  fake->FirePropertyChange(kPropertyIdLayout);
  EXPECT_EQ(page.flushes, 1);
}

TEST_F(LayoutTest, AViewStackListsAPartOnceAndRemovesOnlyItsOwn) {
  Stack stack = StackWithView(u"notes", kLayoutRight, 0.5f, kEditorAreaId);
  Stack other = StackWithView(u"outline", kLayoutLeft, 0.5f, kEditorAreaId);
  SLayoutView& notes = *views[0];
  SLayoutView& outline = *views[1];
  stack->SetVisible(true);
  other->SetVisible(true);
  other->SelectPart(outline.part);
  factory->log.clear();
  // Adding a part that is already listed selects it instead of listing it a second time.
  stack->AddPart(notes.part);
  EXPECT_EQ(stack->GetParts().size(), 1u);
  EXPECT_EQ(factory->log, std::vector<std::string>{"select notes"});
  // The part belongs to the other stack. The call must neither note it as hidden here nor hide its
  // pane, and this stack keeps its own part and stays visible.
  stack->RemovePart(outline.part);
  EXPECT_FALSE(stack->IsHidden(outline.part));
  EXPECT_TRUE(outline.pane->IsVisible());
  EXPECT_TRUE(stack->HasParts());
  EXPECT_TRUE(stack->IsVisible());
}

TEST_F(LayoutTest, EditorStackSelectsRemovesAndRelaysOut) {
  std::vector<sgutil::TMngPointer<partfakes::CFakeReference>> references;
  std::vector<sgutil::TMngPointer<CEditorPane>> panes;
  std::vector<sgutil::TMngPointer<IPresentablePart>> parts;
  for (const char16_t* name : {u"Genesis", u"Exodus", u"Leviticus"}) {
    references.emplace_back(new partfakes::CFakeReference(&page, name));
    // The editor to hand out is set before GetEditor(true) asks for it; that call also fills
    // m_editor, which the test reads further down.
    references.back()->m_editorToMake =
        sgutil::TMngPointer<IEditorPart>(new partfakes::CFakeEditorPart(name));
    panes.emplace_back(new CEditorPane(references.back().Get()));
    const sgutil::TMngPointer<IEditorPart> editor = references.back()->GetEditor(true);
    parts.emplace_back(new CPresentablePart(
        sgutil::TMngPointer<IWorkbenchPart>(editor),
        sgutil::TMngPointer<IEditorReference>(references.back()), panes.back().Get()));
  }
  factory->log.clear();
  editorStack->AddEditor(parts[0]);  // hidden: selected in the site only
  EXPECT_EQ(factory->log, std::vector<std::string>{"add Genesis"});
  EXPECT_EQ(editorStack->GetSite()->GetSelectedPart(), parts[0].Get());
  editorStack->SetVisible(true);
  editorStack->AddEditor(parts[1]);
  editorStack->AddEditor(parts[2]);
  EXPECT_EQ(factory->log.back(), "select Leviticus");

  IWorkbenchPart* genesis = references[0]->m_editor.Get();
  IWorkbenchPart* leviticus = references[2]->m_editor.Get();
  EXPECT_TRUE(editorArea->ContainsEditor(genesis));
  // Unlike the walk over the container's parts, the walk over editors does not wrap, so the last
  // editor has no next one.
  EXPECT_FALSE(editorArea->FocusNextEditor(leviticus));  // the last one
  EXPECT_TRUE(editorArea->FocusPreviousEditor(leviticus));
  EXPECT_EQ(page.activations.back(), references[1]->m_editor.Get());
  CLayoutTestPage other;
  SLayoutView stranger(&other, u"stranger");
  // A part that is no editor of this area counts as standing before the first, so the next editor
  // is Genesis.
  EXPECT_TRUE(editorArea->FocusNextEditor(stranger.View()));
  EXPECT_EQ(page.activations.back(), genesis);

  // Property 771 lays the page out again; other properties do not.
  editorStack->GetSite()->PropertyChanged(kPropertyIdTitle);
  editorStack->GetSite()->PropertyChanged(kPropertyIdLayout);
  EXPECT_EQ(page.flushes, 1);

  // Removing an editor that is not selected keeps the selection. Removing the selected one leaves
  // none, although Exodus is still in the stack: the editor stack does not pick a successor
  // itself.
  editorStack->RemoveEditor(parts[0]);  // not the selected one
  EXPECT_EQ(editorStack->GetSite()->GetSelectedPart(), parts[2].Get());
  editorStack->RemoveEditor(parts[2]);
  EXPECT_EQ(editorStack->GetSite()->GetSelectedPart(), nullptr);
  EXPECT_EQ(factory->log.back(), "select none");
  EXPECT_EQ(editorArea->GetSizeFlags(true), 0x80);
  EXPECT_EQ(editorArea->ComputePreferredSize(true, 500, 300, 0), 50);
  EXPECT_EQ(editorArea->ComputePreferredSize(false, 500, 300, 0), 0);
}

TEST_F(LayoutTest, PanesKeepTheirWindowAndTheEditorPaneWaitsWhileThePageDefers) {
  SLayoutView view(&page, u"outline");
  EXPECT_EQ(view.pane->GetExistingControl().Get(), nullptr);
  view.pane->SetBounds({1, 2, 3, 4});  // no window: nothing
  view.pane->DisposeControl();
  const auto control = view.pane->GetControl(parent.GetHandle());
  CLayoutParent otherParent;
  // A pane makes its window once. Asking again with a different parent returns the same window,
  // still under the first parent.
  EXPECT_EQ(view.pane->GetControl(otherParent.GetHandle()).Get(), control.Get());
  EXPECT_EQ(platform::GetParent(control->GetHWND()), parent.GetHandle());
  view.pane->SetVisible(false);
  EXPECT_FALSE(platform::IsWindowVisible(control->GetHWND()));
  // Hiding a pane must not report the view to the page as made visible.
  EXPECT_TRUE(page.madeVisible.empty());
  view.pane->DisposeControl();
  EXPECT_EQ(view.pane->GetExistingControl().Get(), nullptr);

  partfakes::CFakeReference reference(&page, u"Genesis");
  reference.m_editorToMake =
      sgutil::TMngPointer<IEditorPart>(new partfakes::CFakeEditorPart(u"Genesis"));
  CEditorPane pane(&reference);
  const auto window = pane.GetControl(parent.GetHandle());
  // The window is hidden first, so that what becomes of it below is the work of the later
  // SetVisible calls.
  pane.SetVisible(false);
  page.deferring = true;
  pane.SetVisible(true);  // made, but not shown while the page defers
  EXPECT_NE(reference.m_editor.Get(), nullptr);
  EXPECT_TRUE(pane.IsVisible());
  EXPECT_FALSE(platform::IsWindowVisible(window->GetHWND()));
  page.deferring = false;
  // The pane already counts as visible, so this call changes no flag. It must still show the
  // window, or an editor held back while the page deferred would stay hidden.
  pane.SetVisible(true);
  EXPECT_TRUE(platform::IsWindowVisible(window->GetHWND()));
}

TEST_F(LayoutTest, SashTakesDragsInParentCoordinatesAndClampsThem) {
  Stack first = StackWithView(u"one", 0, kNoRatio, u"");
  Stack second = StackWithView(u"two", kLayoutRight, 0.5f, u"one");
  CLayoutTreeNode node(Tree(new CLayoutTree(sgutil::TMngPointer<CPartStack>(first))),
                       Tree(new CLayoutTree(sgutil::TMngPointer<CPartStack>(second))), true,
                       parent.GetHandle());
  CLayoutPartSash* sash = node.GetSash();
  sash->SetVisible(false);  // never made: nothing made now
  EXPECT_EQ(sash->GetWindow(), nullptr);
  // Sizes may arrive before the sash has a window; they are kept and do not cause one to be made.
  sash->SetSizes(10, 20);  // invisible: only stored
  EXPECT_EQ(sash->GetWindow(), nullptr);

  node.SetBounds({751, 0, 253, 300});
  node.SetVisible(true);
  CLayoutPartSash::CSashWnd* bar = sash->GetWindow();
  ASSERT_NE(bar, nullptr);
  // The node is 253 wide, so 249 remain beside the sash. Half of that puts the sash 125 from the
  // node's left edge at 751, which is 876.
  EXPECT_EQ(bar->GetPosition(), 751 + 125);
  // A drag by the mouse to x 900, then the same area again.
  const auto mouse = [&](uint32_t message, int32_t x, bool down) {
    platform::SendMessage(bar->GetHandle(), message, down ? 1 : 0,
                          sgctls::controls::LParamFromPoint({x, 10}));
  };
  const int32_t grab = 1;
  // Mouse positions are relative to the sash's own window, while the target is in the parent's
  // coordinates. The sash stands at 876 and is held at 1, so the pointer goes to 900 - 876 + 1 =
  // 25.
  const int32_t to = 900 - bar->GetPosition() + grab;
  mouse(platform::kWmLButtonDown, grab, true);
  mouse(platform::kWmMouseMove, to, true);
  mouse(platform::kWmLButtonUp, to, false);
  EXPECT_EQ(bar->GetPosition(), 900);
  // The node starts at 751, so the sash at 900 leaves 900 - 751 = 149 for the first side and 249 -
  // 149 = 100 for the second.
  EXPECT_EQ(node.GetFirstSize(), 149);
  EXPECT_EQ(node.GetSecondSize(), 249 - 149);
  // The area is given by its edges, not by a width: 1004 is 751 + 253. Setting it again must not
  // move a dragged sash back to the middle.
  bar->SetArea({751, 0, 1004, 300});
  EXPECT_EQ(bar->GetPosition(), 900);
  EXPECT_EQ(bar->GetFirstPaneRect().right, 900);

  // A drag beyond either end of a narrow node gives one side all.
  node.SetBounds({0, 0, 64, 300});  // total 60
  sash->DragEnded(90);
  EXPECT_EQ(node.GetFirstSize(), 60);
  EXPECT_EQ(node.GetSecondSize(), 0);
  sash->DragEnded(-5);
  EXPECT_EQ(node.GetFirstSize(), 0);
  EXPECT_EQ(node.GetSecondSize(), 60);

  // Saved sizes of any value on a node without extent, the sash on the
  // screen: kept until the node is laid out, then bounded by it.
  const int32_t huge = std::numeric_limits<int32_t>::max();
  node.SetBounds({100, 0, 0, 300});
  node.SetSashSizes(huge, huge);
  EXPECT_EQ(node.GetFirstSize(), huge);
  sash->DragEnded(huge);
  node.SetBounds({100, 0, 504, 300});
  EXPECT_EQ(node.GetFirstSize(), 500);
  EXPECT_EQ(node.GetSecondSize(), 0);
}

// The page's keyboard activation, as the page answers the composite.
class CLayoutTabActivation : public win32::IPartActivation {
 public:
  CLayoutTabActivation(CViewSashContainer& container, CLayoutTestPage& page)
      : m_container(container), m_page(page) {}
  bool ActivateNextPart() override { return m_container.ActivateNextPart(Active()); }
  bool ActivatePreviousPart() override { return m_container.ActivatePreviousPart(Active()); }
  IWorkbenchPart* active = nullptr;

 private:
  // Until the page has recorded an activation, the part set by the test counts as active; after
  // that the last recorded one does. Repeated Tabs therefore continue from where the previous one
  // ended.
  IWorkbenchPart* Active() const {
    return m_page.activations.empty() ? active : m_page.activations.back();
  }
  CViewSashContainer& m_container;
  CLayoutTestPage& m_page;
};

TEST_F(LayoutTest, TabAtTheEndOfAPartMovesTheFocusIntoTheNextStack) {
  win32::CMFCPageComposite composite;
  ASSERT_TRUE(composite.Create(parent.GetHandle(), {0, 0, 1000, 700}, platform::kWsVisible, 1));
  // This layout sits in the composite and replaces the fixture's container, because it is the
  // composite that sees the Tab key.
  CViewSashContainer layout(composite.GetHandle());
  layout.Add(editorArea);
  Stack library = StackWithView(u"library", kLayoutRight, 0.75f, kEditorAreaId);
  Stack search = StackWithView(u"search", kLayoutBottom, 0.7f, kEditorAreaId);
  layout.Add(library);
  layout.Add(search);
  // Each view's pane holds one control that takes the focus.
  std::vector<platform::WindowHandle> stops;
  for (const auto& view : views) {
    const auto control = view->pane->GetControl(composite.GetHandle());
    control->SetVisible(true);
    stops.push_back(platform::CreateWindowEx(
        0, u"Static", u"", platform::kWsChild | platform::kWsVisible | platform::kWsTabStop, 0, 0,
        50, 20, control->GetHWND(), 7, 0, nullptr));
  }
  CLayoutTabActivation activation(layout, page);
  activation.active = views[0]->View();
  composite.SetPartActivation(&activation);
  // Hands the composite a Tab key press for the focused window, as a message loop would before
  // dispatching it. True means that the composite used the key.
  const auto tab = [&] {
    return composite.PreTranslateMessage(
        {platform::GetFocus(), platform::kWmKeyDown, platform::kVkTab, 0, 0});
  };
  // Each pane has a single stop, so focus on it is already at the end of that part and the next
  // Tab has to leave the part.
  platform::SetFocus(stops[0]);
  EXPECT_TRUE(tab());
  EXPECT_EQ(platform::GetFocus(), stops[1]);
  EXPECT_EQ(page.activations, std::vector<IWorkbenchPart*>{views[1]->View()});
  EXPECT_TRUE(tab());  // round to the first stack
  EXPECT_EQ(platform::GetFocus(), stops[0]);
  // With two stacks, going back from library also leads to search. The Shift state is released
  // straight after the key, so it does not leak into later input.
  platform::SetKeyDown(platform::kVkShift, true);
  EXPECT_TRUE(tab());
  platform::SetKeyDown(platform::kVkShift, false);
  EXPECT_EQ(platform::GetFocus(), stops[1]);
  // The composite holds a plain pointer to the activation, which is declared later and so
  // destroyed first. The pointer is taken back before that happens.
  composite.SetPartActivation(nullptr);
}

TEST_F(LayoutTest, PresentablePartsDoNotKeepAReleasedPartAlive) {
  SLayoutView view(&page, u"outline");
  auto* presentable = dynamic_cast<CPresentablePart*>(view.part.Get());
  EXPECT_EQ(presentable->GetTitle(), u"outline");
  EXPECT_EQ(presentable->GetReferenceId(), u"outline");
  // The weak pointer watches the view without holding it, so it shows whether releasing the
  // reference's pointer really ended the view.
  sgutil::TWeakPointer<IViewPart> watch(view.reference->m_view);
  view.reference->m_view.Release();  // the reference lets its view go
  EXPECT_EQ(watch.Lock().Get(), nullptr);
  EXPECT_EQ(presentable->GetPart().Get(), nullptr);
  // Without its view the part answers with an empty title and as not dirty, and a request for
  // focus does nothing.
  EXPECT_EQ(presentable->GetTitle(), u"");
  EXPECT_FALSE(presentable->IsDirty());
  presentable->SetFocus();
}

// The reference owns the pane; a stack may keep the part hidden after both
// went.
TEST_F(LayoutTest, AHiddenPartWhoseReferenceWentHasNoPane) {
  Stack stack = NewStack(kLayoutRight, 0.5f, kEditorAreaId);
  SLayoutView& view = AddView(stack, u"outline");
  stack->RemovePart(view.part);
  ASSERT_TRUE(stack->IsHidden(view.part));
  ASSERT_EQ(stack->GetHiddenPanes(), std::vector<CPartPane*>{view.pane.Get()});
  // The reference and the test's own pointer both hold the pane, so both are released before it is
  // gone. The stack still lists the hidden part and has to leave out its pane.
  view.reference.Release();
  view.pane.Release();
  EXPECT_TRUE(stack->GetHiddenPanes().empty());
  // Detaching and the calls on the part run with no pane behind them and must do nothing. The id
  // went with the reference, so the search no longer finds it.
  stack->DetachChildren();
  view.part->SetVisible(false);
  view.part->SetBounds({0, 0, 10, 10});
  EXPECT_FALSE(stack->ContainsPartWithId(u"outline"));
}

// The stacks with the workbench's own presentations: tabs that show, place
// and hide the panes, and let go of the parts when the stacks go.
TEST(LayoutPresentationsTest, StacksDriveTheWorkbenchPresentations) {
  CLayoutParent parent;
  CLayoutTestPage page;
  SLayoutView library(&page, u"Library");
  SLayoutView search(&page, u"Search");
  SLayoutView editor(&page, u"Genesis.doc");
  // The windows are made beforehand, so the presentations have something to show, place and hide.
  for (SLayoutView* view : {&library, &search, &editor}) view->pane->GetControl(parent.GetHandle());
  {
    CViewStack views(false, true, kLayoutRight, 0.5f, kEditorAreaId, parent.GetHandle(),
                     sgutil::TMngPointer<CStackPresentationSite>(
                         new CStackPresentationSite(static_cast<ILayoutPage*>(&page))));
    views.SetBounds({0, 0, 400, 300});
    views.SetVisible(true);
    views.AddPart(library.part);
    EXPECT_TRUE(library.pane->IsVisible());
    // A part added to a stack on the screen is the one shown.
    views.AddPart(search.part);
    EXPECT_FALSE(library.pane->IsVisible());
    EXPECT_TRUE(search.pane->IsVisible());
    views.SelectPart(library.part);
    EXPECT_TRUE(library.pane->IsVisible());
    views.SelectPart(search.part);
    EXPECT_FALSE(library.pane->IsVisible());
    EXPECT_TRUE(search.pane->IsVisible());
    views.SelectPart(library.part);
    const sggui::CRect shown = library.pane->GetExistingControl()->GetBounds();
    EXPECT_GT(shown.width, 0);
    // The stack is 300 high from 0, so the pane must end within it.
    EXPECT_LE(shown.y + shown.height, 300);
    // The shown part goes: the other one takes its place on the screen.
    views.RemovePart(library.part);
    EXPECT_TRUE(views.IsVisible());
    EXPECT_TRUE(search.pane->IsVisible());
    EXPECT_EQ(views.GetSite()->GetSelectedPart(), search.part.Get());
    views.RemovePart(search.part);
    EXPECT_FALSE(views.IsVisible());
    EXPECT_FALSE(views.HasParts());

    CEditorStack editors(parent.GetHandle(),
                         sgutil::TMngPointer<CStackPresentationSite>(
                             new CStackPresentationSite(static_cast<ILayoutPage*>(&page))));
    // The editor is added while the stack is still hidden, so it is showing the stack that has to
    // bring the pane to the screen.
    editors.AddEditor(editor.part);
    editors.SetBounds({0, 300, 400, 300});
    editors.SetVisible(true);
    EXPECT_TRUE(editor.pane->IsVisible());
    EXPECT_NE(editors.GetPresentationControl(), platform::kNoWindow);
  }
}

}  // namespace layout_test
}  // namespace appframework::internal
