/*
 * Drives CPerspectiveImpl and CViewFactory against a fake page that has no windows. The
 * perspective calls CFakeHost to make parts, link them and lay them out; the host notes the
 * requests in plain fields, and the tests read them back through FakePart. The host's view factory
 * is the real one, so lookups and use counts are those of CViewFactory itself. Added parts go into
 * one flat list whatever container is named, so a host should serve one perspective at a time.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appframework/perspectives/iviewlayout.h"
#include "appframework/perspectives/perspectiveimpl.h"
#include "appframework/perspectives/viewfactory.h"
#include "partfakes.h"

namespace appframework::internal {
namespace {

using LayoutPart = IPerspectiveHost::LayoutPart;

// Only the closeable flag remembers what was set; the other answers are fixed, and SetThirdFlag
// drops its argument.
class CFakeViewLayout : public IViewLayout {
 public:
  bool GetFirstFlag() override { return true; }
  bool IsCloseable() override { return m_closeable; }
  bool GetThirdFlag() override { return true; }
  bool GetFourthFlag() override { return false; }
  void SetCloseable(bool closeable) override { m_closeable = closeable; }
  void SetThirdFlag(bool) override {}

 private:
  bool m_closeable = true;
};

// A stack, a placeholder, a pane, the editor area or the container.
class CFakeLayoutPart : public ISizeProvider {
 public:
  // One class stands for all these parts, so searches that want a stack, such as FindStack and
  // Stacks, must filter on the kind.
  enum class EKind { kStack, kPlaceholder, kPane, kEditorArea, kContainer };
  explicit CFakeLayoutPart(EKind kind) : kind(kind) {}
  int32_t GetSizeFlags(bool) override { return 0; }
  int32_t ComputePreferredSize(bool, int32_t, int32_t, int32_t preferred) override {
    return preferred;
  }

  EKind kind;
  bool standalone = false;
  bool showTitle = false;
  int32_t relationship = 0;
  float ratio = 0;
  std::u16string referenceId;
  std::u16string viewId;  // a placeholder's
  // A plain pointer, because a stack already holds its placeholders and an owning link back to the
  // stack would form a ring. GetContainer turns it back into a LayoutPart by searching the host's
  // list.
  ISizeProvider* container = nullptr;
  bool visible = false;
  // Gets one entry per AddPaneToStack call with no check for duplicates, so a view added twice
  // would show up in the size.
  std::vector<IViewReference*> panes;
  std::vector<LayoutPart> placeholders;
  int32_t rememberedLeft = 0;
  int32_t rememberedRight = 0;
  // Made anew for each part, so comparing pointers tells whose layout was handed out.
  sgutil::TMngPointer<IViewLayout> viewLayout{new CFakeViewLayout};
};

// The unchecked cast holds because the host makes its parts as CFakeLayoutPart only. The part must
// not be empty, since the pointer is dereferenced at once.
CFakeLayoutPart& FakePart(const LayoutPart& part) {
  return *static_cast<CFakeLayoutPart*>(part.Get());
}

// The page and its layout as the perspective sees them, with the page's
// view factory.
class CFakeHost : public IPerspectiveHost {
 public:
  sgutil::TMngPointer<IViewReference> FindViewReference(const std::u16string& id) override {
    return factory.FindReference(id);
  }
  sgutil::TMngPointer<IViewReference> CreateViewReference(const std::u16string& id,
                                                          const std::u16string&) override {
    // The second id is ignored, and the new reference is not yet in the factory; it can be found
    // by id only after AddViewReference.
    return sgutil::TMngPointer<IViewReference>(new partfakes::CFakeReference(nullptr, id));
  }
  void AddViewReference(const sgutil::TMngPointer<IViewReference>& reference) override {
    factory.AddReference(reference);
  }
  LayoutPart GetEditorArea() override { return editorArea; }
  std::array<int32_t, 4> GetCompositeMargins() override { return margins; }
  int32_t GetDefaultOrientation() override { return orientation; }
  LayoutPart CreateViewSashContainer() override {
    return LayoutPart(new CFakeLayoutPart(CFakeLayoutPart::EKind::kContainer));
  }
  LayoutPart CreateViewStack(bool standalone, bool showTitle, int32_t relationship, float ratio,
                             const std::u16string& referenceId) override {
    LayoutPart stack(new CFakeLayoutPart(CFakeLayoutPart::EKind::kStack));
    FakePart(stack).standalone = standalone;
    FakePart(stack).showTitle = showTitle;
    FakePart(stack).relationship = relationship;
    FakePart(stack).ratio = ratio;
    FakePart(stack).referenceId = referenceId;
    return stack;
  }
  LayoutPart CreatePlaceholder(const std::u16string& viewId, int32_t relationship, float ratio,
                               const std::u16string& referenceId) override {
    LayoutPart placeholder(new CFakeLayoutPart(CFakeLayoutPart::EKind::kPlaceholder));
    FakePart(placeholder).viewId = viewId;
    FakePart(placeholder).relationship = relationship;
    FakePart(placeholder).ratio = ratio;
    FakePart(placeholder).referenceId = referenceId;
    return placeholder;
  }
  LayoutPart GetPane(const sgutil::TMngPointer<IViewReference>& reference) override {
    // The map's subscript inserts an empty entry on the first request, and the assignment below
    // fills that entry in place. Later requests for the same reference get the same pane, which
    // lets a test fetch the very pane the perspective worked on.
    LayoutPart& pane = panes[reference.Get()];
    if (pane.Get() == nullptr)
      pane = LayoutPart(new CFakeLayoutPart(CFakeLayoutPart::EKind::kPane));
    return pane;
  }
  sgutil::TMngPointer<IViewLayout> GetViewLayout(
      const sgutil::TMngPointer<IViewReference>& reference) override {
    return FakePart(GetPane(reference)).viewLayout;
  }
  sgutil::TMngPointer<IViewLayout> GetPlaceholderViewLayout(
      const LayoutPart& placeholder) override {
    return FakePart(placeholder).viewLayout;
  }
  LayoutPart GetContainer(const LayoutPart& part) override {
    ISizeProvider* container = FakePart(part).container;
    // Finds only containers that were remembered by SetContainer or Add. A placeholder's stack
    // gets there when the stack itself is added, not through AddPlaceholderToStack.
    for (const LayoutPart& each : all) {
      if (each.Get() == container) return each;
    }
    return {};
  }
  void SetContainer(const LayoutPart& part, const LayoutPart& container) override {
    FakePart(part).container = container.Get();
    // Keeps an owning pointer to the container, without which GetContainer could not hand it back
    // from the plain pointer.
    Remember(container);
  }
  bool IsVisible(const LayoutPart& part) override { return FakePart(part).visible; }
  void SetVisible(const LayoutPart& part, bool visible) override {
    FakePart(part).visible = visible;
  }
  void AddPaneToStack(const LayoutPart& stack,
                      const sgutil::TMngPointer<IViewReference>& reference) override {
    FakePart(stack).panes.push_back(reference.Get());
  }
  void AddPlaceholderToStack(const LayoutPart& stack, const LayoutPart& placeholder) override {
    FakePart(stack).placeholders.push_back(placeholder);
    FakePart(placeholder).container = stack.Get();
  }
  void SetRememberedSizes(const LayoutPart& stack, int32_t left, int32_t right) override {
    FakePart(stack).rememberedLeft = left;
    FakePart(stack).rememberedRight = right;
  }
  void Add(const LayoutPart& container, const LayoutPart& part) override {
    Remember(container);
    Remember(part);
    children.push_back(part);
    // Counts additions over the host's life and is not lowered by Remove, so a part that left and
    // came back reads 2.
    ++adds[part.Get()];
  }
  void Remove(const LayoutPart&, const LayoutPart& part) override {
    // The part leaves the children but stays in the remembered list, so plain pointers to it
    // remain valid afterwards.
    std::erase_if(children, [&part](const LayoutPart& each) { return each.Get() == part.Get(); });
    ++removals[part.Get()];
  }
  void Attach(const LayoutPart&, const LayoutPart& part) override {
    attached.push_back(part.Get());
  }
  LayoutPart FindStack(const LayoutPart&, int32_t relationship, float,
                       const std::u16string& referenceId) override {
    // Matches on side and reference id and leaves the ratio out, so a view asking for 0.6 can join
    // a stack made with 0.3. The container is ignored too, and the earliest added match wins.
    for (const LayoutPart& each : children) {
      if (FakePart(each).kind == CFakeLayoutPart::EKind::kStack &&
          FakePart(each).relationship == relationship &&
          FakePart(each).referenceId == referenceId) {
        return each;
      }
    }
    return {};
  }
  LayoutPart FindPlaceholder(const LayoutPart&, const std::u16string& viewId) override {
    // Looks one level deep, in the placeholders held by the added parts; a placeholder added
    // directly as a child would not be found.
    for (const LayoutPart& each : children) {
      for (const LayoutPart& placeholder : FakePart(each).placeholders) {
        if (FakePart(placeholder).viewId == viewId) return placeholder;
      }
    }
    return {};
  }
  LayoutPart FindContainerOfPane(const LayoutPart&, const LayoutPart& pane) override {
    return GetContainer(pane);
  }
  LayoutPart FindFirstViewStack(const LayoutPart&) override {
    for (const LayoutPart& each : children) {
      if (FakePart(each).kind == CFakeLayoutPart::EKind::kStack) return each;
    }
    return {};
  }
  LayoutPart FindContainerOfStack(const LayoutPart& container, const LayoutPart&) override {
    // With the flat list there are no nested containers, so the one passed in is the answer for
    // any stack.
    return container;
  }
  void LayOut(const LayoutPart&, int32_t x, int32_t y, int32_t width, int32_t height) override {
    laidOut = {x, y, width, height};
  }
  // These three calls append words to one log, so a test can check their order as well as their
  // number.
  void ConnectChildren(const LayoutPart&) override { log += u"connect "; }
  void DisconnectChildren(const LayoutPart&) override { log += u"disconnect "; }
  void CreateTreeControls(const LayoutPart&) override { log += u"tree "; }
  bool SetRootUserSized(const LayoutPart&, bool userSized) override {
    rootUserSized = userSized;
    return true;
  }
  bool ActivateDefaultPart(const LayoutPart&) override { return true; }
  bool ActivateNextPart(const LayoutPart&, IWorkbenchPart*) override { return false; }
  bool ActivatePreviousPart(const LayoutPart&, IWorkbenchPart*) override { return false; }
  sgutil::TMngPointer<IWorkbenchPart> FindPartByControl(const LayoutPart&,
                                                        platform::WindowHandle) override {
    return {};
  }

  // Keeps the order in which the stacks were added, which the tests rely on when they index the
  // result.
  std::vector<LayoutPart> Stacks() const {
    std::vector<LayoutPart> stacks;
    for (const LayoutPart& each : children) {
      if (FakePart(each).kind == CFakeLayoutPart::EKind::kStack) stacks.push_back(each);
    }
    return stacks;
  }

  CViewFactory factory;
  // Made once per host, so its address can serve as the key when its additions and removals are
  // counted.
  LayoutPart editorArea{new CFakeLayoutPart(CFakeLayoutPart::EKind::kEditorArea)};
  std::array<int32_t, 4> margins{0, 0, 0, 0};
  int32_t orientation = kOrientationLeftToRight;
  std::map<const IViewReference*, LayoutPart> panes;
  std::vector<LayoutPart> children;
  // Holds parts named as a container or added, one entry per part, and keeps them alive after they
  // are removed from the children.
  std::vector<LayoutPart> all;
  std::map<const ISizeProvider*, int> adds;
  std::map<const ISizeProvider*, int> removals;
  std::vector<const ISizeProvider*> attached;
  sggui::CRect laidOut;
  std::u16string log;
  bool rootUserSized = true;

 private:
  void Remember(const LayoutPart& part) {
    // Compares by identity, so two different parts with equal fields are both kept.
    for (const LayoutPart& each : all) {
      if (each.Get() == part.Get()) return;
    }
    all.push_back(part);
  }
};

class PerspectiveTest : public ::testing::Test {
 protected:
  CFakeHost m_host;
  sgutil::TMngPointer<IPerspectiveDescriptor> m_descriptor{
      new CPerspectiveDescriptor(u"research", u"Research", u"", {})};
};

TEST_F(PerspectiveTest, TheNewPerspectiveHoldsTheEditorArea) {
  CPerspectiveImpl perspective(m_descriptor, &m_host);
  // The constructor alone adds the editor area; no view call has been made yet. This first
  // addition counts in later tests.
  ASSERT_EQ(m_host.children.size(), 1u);
  EXPECT_EQ(m_host.children[0].Get(), m_host.editorArea.Get());
  EXPECT_EQ(perspective.GetEditorArea(), u"org.eclipse.ui.editorss");
  EXPECT_EQ(perspective.GetDescriptor().Get(), m_descriptor.Get());
  EXPECT_TRUE(perspective.IsEditorAreaVisible());
  EXPECT_FALSE(perspective.IsFixed());
}

// Standalone views and their placeholders are mirrored right to left;
// tabbed views are not.
TEST_F(PerspectiveTest, RightToLeftMirrorsTheSidesOfStandaloneViewsOnly) {
  struct SCase {
    int32_t orientation;
    int32_t relationship;
    int32_t expected;
    float expectedRatio;
  };
  const SCase cases[] = {
      {kOrientationRightToLeft, kLayoutLeft, kLayoutRight, 0.67f},
      {kOrientationRightToLeft, kLayoutRight, kLayoutLeft, 0.67f},
      {kOrientationRightToLeft, kLayoutTop, kLayoutTop, 0.33f},
      {kOrientationRightToLeft, kLayoutBottom, kLayoutBottom, 0.33f},
      {kOrientationLeftToRight, kLayoutLeft, kLayoutLeft, 0.33f},
  };
  // With right-to-left orientation, left at 0.33 becomes right at 1 - 0.33 = 0.67, because the
  // ratio is measured from the other side. Top and bottom have no mirror image and keep 0.33.
  for (const SCase& each : cases) {
    SCOPED_TRACE(each.relationship);
    // A fresh host per case, since stacks of an earlier case would otherwise stay in the list and
    // spoil the count of three.
    CFakeHost host;
    host.orientation = each.orientation;
    CPerspectiveImpl perspective(m_descriptor, &host);
    perspective.AddStandaloneView(u"v", false, each.relationship, 0.33f, kEditorAreaId);
    perspective.AddStandaloneViewPlaceholder(u"p", each.relationship, 0.33f, kEditorAreaId, false);
    // Placed relative to v rather than the editor area. In the left-to-right case the same
    // reference id would match the stack of v in FindStack, and no third stack would be made.
    perspective.AddView(u"t", each.relationship, 0.33f, u"v");
    const std::vector<LayoutPart> stacks = host.Stacks();
    ASSERT_EQ(stacks.size(), 3u);
    // Index 0 is the stack of the standalone view and index 1 that of the placeholder; the tabbed
    // view's stack at index 2 is checked separately.
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(FakePart(stacks[i]).standalone);
      EXPECT_FALSE(FakePart(stacks[i]).showTitle);
      EXPECT_EQ(FakePart(stacks[i]).relationship, each.expected);
      EXPECT_NEAR(FakePart(stacks[i]).ratio, each.expectedRatio, 1e-6);
    }
    // The mirrored side must reach the placeholder itself as well as the stack around it.
    const LayoutPart placeholder = FakePart(stacks[1]).placeholders.at(0);
    EXPECT_EQ(FakePart(placeholder).relationship, each.expected);
    EXPECT_FALSE(FakePart(stacks[2]).standalone);
    EXPECT_EQ(FakePart(stacks[2]).relationship, each.relationship);
    EXPECT_NEAR(FakePart(stacks[2]).ratio, 0.33f, 1e-6);
  }
}

TEST_F(PerspectiveTest, ViewsWithTheSameRelationshipAndReferenceShareAStack) {
  CPerspectiveImpl perspective(m_descriptor, &m_host);
  perspective.AddView(u"a", kLayoutRight, 0.3f, kEditorAreaId);
  // Same side and reference as a, so b joins that stack and its own 0.6 has no effect; the ratio
  // stays at 0.3.
  perspective.AddView(u"b", kLayoutRight, 0.6f, kEditorAreaId);
  perspective.AddPlaceholder(u"c", kLayoutRight, 0.5f, kEditorAreaId);
  // Another side means another stack, even though the reference is the same.
  perspective.AddView(u"d", kLayoutBottom, 0.6f, kEditorAreaId);
  const std::vector<LayoutPart> stacks = m_host.Stacks();
  ASSERT_EQ(stacks.size(), 2u);
  EXPECT_EQ(FakePart(stacks[0]).panes.size(), 2u);
  EXPECT_NEAR(FakePart(stacks[0]).ratio, 0.3f, 1e-6);
  EXPECT_EQ(FakePart(stacks[0]).placeholders.size(), 1u);
  EXPECT_EQ(FakePart(stacks[1]).panes.size(), 1u);
  // One reference per view, each made once and entered in the page's factory.
  EXPECT_EQ(m_host.factory.GetViewReferences().size(), 3u);
  EXPECT_EQ(m_host.factory.GetUseCount(m_host.factory.FindReference(u"a").Get()), 1);
  EXPECT_EQ(FakePart(m_host.GetPane(m_host.factory.FindReference(u"a"))).container,
            stacks[0].Get());
}

// Restoring a page names the first view of a shown stack twice: the view
// keeps its one place.
TEST_F(PerspectiveTest, AViewThatHasItsPlaceIsNotAddedAgain) {
  CPerspectiveImpl perspective(m_descriptor, &m_host);
  perspective.AddView(u"a", kLayoutRight, 0.3f, kEditorAreaId);
  perspective.AddView(u"b", kLayoutRight, 0.3f, kEditorAreaId);
  perspective.AddView(u"a", kLayoutRight, 0.3f, kEditorAreaId);
  perspective.AddView(u"a", kLayoutBottom, 0.3f, kEditorAreaId);
  // Neither another side nor the standalone form gives b a second place: the stack count stays at
  // one and its pane count at two.
  perspective.AddStandaloneView(u"b", true, kLayoutLeft, 0.3f, kEditorAreaId);
  const std::vector<LayoutPart> stacks = m_host.Stacks();
  ASSERT_EQ(stacks.size(), 1u);
  EXPECT_EQ(FakePart(stacks[0]).panes.size(), 2u);
}

TEST_F(PerspectiveTest, AViewWithoutAPlaceGoesRightOfTheEditorAreaAndIsAttached) {
  CPerspectiveImpl perspective(m_descriptor, &m_host);
  const sgutil::TMngPointer<IViewReference> reference(new partfakes::CFakeReference(nullptr, u"x"));
  perspective.AddViewPane(reference);
  const std::vector<LayoutPart> stacks = m_host.Stacks();
  ASSERT_EQ(stacks.size(), 1u);
  EXPECT_EQ(FakePart(stacks[0]).relationship, kLayoutRight);
  // With no place asked for, the default stack is made to the right of the editor area with a
  // ratio of 0.95. It is also made visible and attached, which the tests above do not look at.
  EXPECT_NEAR(FakePart(stacks[0]).ratio, 0.95f, 1e-6);
  EXPECT_EQ(FakePart(stacks[0]).referenceId, kEditorAreaId);
  EXPECT_TRUE(FakePart(stacks[0]).visible);
  EXPECT_EQ(m_host.attached, (std::vector<const ISizeProvider*>{stacks[0].Get()}));
  // A second view joins the default stack.
  const sgutil::TMngPointer<IViewReference> other(new partfakes::CFakeReference(nullptr, u"y"));
  // Finds the stack made for x, so nothing new is created and only the pane count grows.
  perspective.AddViewPane(other);
  EXPECT_EQ(m_host.Stacks().size(), 1u);
  EXPECT_EQ(FakePart(stacks[0]).panes.size(), 2u);
}

TEST_F(PerspectiveTest, TheEditorAreaLeavesAndComesBackOncePerChange) {
  CPerspectiveImpl perspective(m_descriptor, &m_host);
  perspective.SetEditorAreaVisible(false);
  // The repeated call changes nothing; a second removal would make the count below 2.
  perspective.SetEditorAreaVisible(false);
  EXPECT_EQ(m_host.removals[m_host.editorArea.Get()], 1);
  EXPECT_FALSE(perspective.IsEditorAreaShown());
  perspective.SetEditorAreaVisible(true);
  // One addition came from the constructor and one from showing the area again.
  EXPECT_EQ(m_host.adds[m_host.editorArea.Get()], 2);
  EXPECT_TRUE(perspective.IsEditorAreaVisible());
}

TEST_F(PerspectiveTest, ViewLayoutsComeFromTheReferenceElseThePlaceholder) {
  CPerspectiveImpl perspective(m_descriptor, &m_host);
  perspective.AddView(u"a", kLayoutLeft, 0.3f, kEditorAreaId);
  perspective.AddPlaceholder(u"p", kLayoutBottom, 0.3f, kEditorAreaId);
  // The view a has a reference, so its pane supplies the layout. For p only a placeholder exists
  // and that one's layout is used, and an id with neither gives null.
  EXPECT_EQ(perspective.GetViewLayout(u"a").Get(),
            FakePart(m_host.GetPane(m_host.factory.FindReference(u"a"))).viewLayout.Get());
  EXPECT_EQ(perspective.GetViewLayout(u"p").Get(),
            FakePart(perspective.FindPlaceholder(u"p")).viewLayout.Get());
  EXPECT_EQ(perspective.GetViewLayout(u"none").Get(), nullptr);
  EXPECT_EQ(perspective.FindPlaceholder(u"none").Get(), nullptr);
}

TEST_F(PerspectiveTest, RestoredPlaceholdersKeepTheirSizesExchangedRightToLeft) {
  for (const int32_t orientation : {kOrientationLeftToRight, kOrientationRightToLeft}) {
    CFakeHost host;
    host.orientation = orientation;
    CPerspectiveImpl perspective(m_descriptor, &host);
    perspective.AddPlaceholder(u"a", kLayoutLeft, 0.3f, kEditorAreaId, 10, 20);
    perspective.AddStandaloneViewPlaceholder(u"b", kLayoutBottom, 0.3f, kEditorAreaId, false, 10,
                                             20);
    const std::vector<LayoutPart> stacks = host.Stacks();
    ASSERT_EQ(stacks.size(), 2u);
    EXPECT_EQ(FakePart(stacks[0]).rememberedLeft, 10);
    // The first stack is tabbed and keeps 10 and 20 as given in both orientations. The second is
    // standalone, so right to left the pair is exchanged and its left size reads 20.
    EXPECT_EQ(FakePart(stacks[1]).rememberedLeft, orientation == kOrientationRightToLeft ? 20 : 10);
  }
}

TEST_F(PerspectiveTest, LayoutShowingAndTheRootSplit) {
  CPerspectiveImpl perspective(m_descriptor, &m_host);
  m_host.margins = {1, 2, 3, 4};  // top, left, bottom, right
  // The arguments are left, top, right and bottom edges. Taking off the margins gives x = 10 + 2 =
  // 12, y = 20 + 1 = 21, width = 600 - 2 - 4 = 594 and height = 400 - 1 - 3 = 396.
  perspective.LayoutInto(10, 20, 610, 420);
  EXPECT_EQ(m_host.laidOut, (sggui::CRect{12, 21, 594, 396}));
  perspective.ShowLayout(true);
  perspective.ShowLayout(false);
  // Connects the children before it creates the tree controls, which accounts for the last two
  // words of the log.
  perspective.CreateLayoutControls();
  EXPECT_EQ(m_host.log, u"connect disconnect connect tree ");
  // The host's flag starts out true, so reading false below proves that the call arrived and that
  // the default argument is false.
  perspective.ResetRootSplit();
  EXPECT_FALSE(m_host.rootUserSized);
  perspective.ResetRootSplit(true);
  EXPECT_TRUE(m_host.rootUserSized);
}

// Adds the releasing interface to the fake reference, so that a release by the factory leaves a
// trace. The log is borrowed and must outlive the calls to ReleaseView.
class CReleasingReference : public partfakes::CFakeReference, public IViewReleaser {
 public:
  CReleasingReference(std::u16string id, std::vector<std::u16string>* log)
      : CFakeReference(nullptr, std::move(id)), m_log(log) {}
  void ReleaseView() override { m_log->push_back(GetId()); }

 private:
  std::vector<std::u16string>* m_log;
};

TEST(ViewFactory, CountsReferencesFindsThemExactlyAndReleasesAll) {
  CViewFactory factory;
  std::vector<std::u16string> released;
  const sgutil::TMngPointer<IViewReference> a(new CReleasingReference(u"view", &released));
  // The plain pointer is kept to reach the fake's own fields; ownership passes to b just below,
  // which keeps the object alive for the later use.
  auto* secondary = new CReleasingReference(u"view", &released);
  secondary->m_secondaryId = u"2";
  const sgutil::TMngPointer<IViewReference> b(secondary);
  EXPECT_EQ(factory.FindReference(u"view").Get(), nullptr);
  // Adding the same reference again raises its use count to 3 but does not add an entry, so the
  // list below holds two references, not four.
  for (int i = 0; i < 3; ++i) factory.AddReference(a);
  factory.AddReference(b);
  EXPECT_EQ(factory.GetUseCount(a.Get()), 3);
  EXPECT_EQ(factory.GetUseCount(b.Get()), 1);
  EXPECT_EQ(factory.GetViewReferences().size(), 2u);
  // Ids are compared with regard to case.
  EXPECT_EQ(factory.FindReference(u"VIEW").Get(), nullptr);
  EXPECT_EQ(factory.FindReference(u"view", u"").Get(), a.Get());
  EXPECT_EQ(factory.FindReference(u"view", u"2").Get(), b.Get());
  EXPECT_EQ(factory.FindReference(u"view", u"3").Get(), nullptr);
  // A reference whose view does not exist matches no view.
  EXPECT_EQ(factory.FindReferenceOfView(nullptr).Get(), nullptr);
  // Until now the fake had no view to give. With this set, GetView(true) makes one, and the
  // factory can then match the view to its reference.
  secondary->m_makeView = true;
  const sgutil::TMngPointer<IViewPart> view = b->GetView(true);
  EXPECT_EQ(factory.FindReferenceOfView(view.Get()).Get(), b.Get());
  // Releases once per reference, not once per use: a was added three times, yet the log gets two
  // entries in all.
  factory.ReleaseAll();
  EXPECT_EQ(released.size(), 2u);
  EXPECT_TRUE(factory.GetViewReferences().empty());
}

}  // namespace
}  // namespace appframework::internal
