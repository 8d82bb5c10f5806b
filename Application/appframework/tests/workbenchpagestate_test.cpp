// The saved page state headless: what a page writes for a stack of two
// views, and that a restart rebuilds the stack with each view once; a
// damaged tree restores what it can.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "appframework/dialogs/messagebox.h"
#include "appframework/layout/viewpane.h"
#include "appframework/layout/viewstack.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/viewreference.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/workbench/workbenchpage.h"
#include "pagestatefuzzing.h"
#include "platform/windows/messagequeue.h"
#include "workbenchfixture.h"

namespace appframework::workbenchtest {
namespace {

constexpr char16_t kTwoViewsPerspective[] = u"t.perspective.twoviews";

// The left and the other view in one stack left of the editor area.
class CTwoViewsPerspective : public IPerspectiveFactory {
 public:
  // Both views name the same side, ratio and neighbour, and the tests expect this to put them into
  // one shared stack and not to split the area twice.
  void CreateInitialLayout(IPageLayout* layout) override {
    layout->AddView(kLeftView, kLayoutLeft, 0.3f, layout->GetEditorArea());
    layout->AddView(kOtherView, kLayoutLeft, 0.3f, layout->GetEditorArea());
  }
};

constexpr char16_t kTwelveViewsPerspective[] = u"t.perspective.twelve";

// One letter is appended: 0 gives t.view.na and 11 gives t.view.nl. The ids stay within the
// letters for 0 to 25.
std::u16string TwelveViewId(int i) {
  return u"t.view.n" + std::u16string(1, static_cast<char16_t>(u'a' + i));
}

// Twelve views, each placed beside the one before, alternating sides, so
// that every view's place depends on an earlier one.
class CTwelveViewsPerspective : public IPerspectiveFactory {
 public:
  // The loop must run upwards, because view i is placed against view i - 1, which has to be in the
  // layout by then. View 1 goes below view 0, view 2 to the right of view 1, view 3 below view 2,
  // each with a ratio of one half.
  void CreateInitialLayout(IPageLayout* layout) override {
    layout->AddView(TwelveViewId(0), kLayoutLeft, 0.3f, layout->GetEditorArea());
    for (int i = 1; i < 12; ++i) {
      layout->AddView(TwelveViewId(i), i % 2 != 0 ? kLayoutBottom : kLayoutRight, 0.5f,
                      TwelveViewId(i - 1));
    }
  }
};

// GoogleTest builds this fixture anew for each test, while the registries it fills live on, so the
// constructor registers a perspective only if its id is not found. The advisor is set up here and
// read when a test calls CreateWorkbench, which leaves a test room to change it first.
class WorkbenchPageStateTest : public WorkbenchTest {
 protected:
  WorkbenchPageStateTest() {
    const auto registry = ext::CPerspectiveRegistry::GetInstance();
    if (registry->FindPerspectiveWithId(kTwoViewsPerspective).Get() == nullptr) {
      registry->RegisterPerspective(
          kTwoViewsPerspective, u"Two", u"", {},
          sgutil::TMngPointer<ext::TDynamicInstantiator<IPerspectiveFactory>>(
              new ext::TDynamicInstantiatorImpl<CTwoViewsPerspective, IPerspectiveFactory>()));
    }
    if (registry->FindPerspectiveWithId(kTwelveViewsPerspective).Get() == nullptr) {
      registry->RegisterPerspective(
          kTwelveViewsPerspective, u"Twelve", u"", {},
          sgutil::TMngPointer<ext::TDynamicInstantiator<IPerspectiveFactory>>(
              new ext::TDynamicInstantiatorImpl<CTwelveViewsPerspective, IPerspectiveFactory>()));
      // The twelve views are registered in the same branch as their perspective, so the one check
      // on the perspective covers them as well.
      auto* parts = ext::CWorkbenchPartExtensions::GetInstance();
      for (int i = 0; i < 12; ++i) {
        parts->RegisterPart(TwelveViewId(i), u"View", u"",
                            ext::CWorkbenchPartExtensions::Instantiator(
                                new ext::TDynamicInstantiatorImpl<CBlueView, IWorkbenchPart>()));
      }
    }
    // The default for these tests; the one with twelve views replaces it before it creates the
    // workbench.
    advisor->initialPerspective = kTwoViewsPerspective;
    advisor->saveAndRestore = true;
  }
  internal::CWorkbenchPage* Page() {
    return dynamic_cast<internal::CWorkbenchPage*>(
        CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow()->GetActivePage().Get());
  }
  // Null when the view has no reference or its pane is not in a stack. The pointer belongs to the
  // current page, so it has to be fetched again after Restart.
  internal::CViewStack* StackOf(const std::u16string& id) {
    auto* reference = dynamic_cast<internal::CViewReference*>(Page()->FindViewReference(id).Get());
    return reference != nullptr
               ? dynamic_cast<internal::CViewStack*>(reference->GetPane()->GetContainer())
               : nullptr;
  }
  static IEclipsePreferences* Saved() { return CInstanceScope().GetNode(u"WorkbenchPreferences"); }
  // The order matters: the close message is sent, not posted, so the page has written its state
  // before Shutdown runs, and only then does a new workbench start with the same advisor. Pages,
  // stacks and references fetched earlier are no longer valid afterwards.
  void Restart() {
    platform::SendMessage(
        CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow()->GetShell()->GetHandle(),
        platform::kWmClose, 0, 0);
    CPlatformUI::Shutdown(advisor);
    CPlatformUI::CreateWorkbench(nullptr, advisor);
  }
};

TEST_F(WorkbenchPageStateTest,
       AStackOfTwoViewsIsWrittenWithItsFirstViewTwiceAndRestoredWithEachOnce) {
  CPlatformUI::CreateWorkbench(nullptr, advisor);
  ASSERT_NE(StackOf(kLeftView), nullptr);
  // Equal pointers mean one shared stack; the check before it keeps two nulls from passing as
  // equal.
  ASSERT_EQ(StackOf(kLeftView), StackOf(kOtherView));
  // Saved directly, so that the written tree can be examined while the page that wrote it is still
  // open for comparison.
  Page()->SaveState();

  IEclipsePreferences* perspective = Saved()->Node(u"perspectives/perspective0");
  EXPECT_FLOAT_EQ(perspective->GetFloat(u"version", 0), 0.01f);
  EXPECT_EQ(perspective->Node(u"descriptor")->Get(u"id", u""), kTwoViewsPerspective);
  std::vector<std::u16string> parts;
  // The entry names end in a number, and one digit is enough for this small layout. Numbers
  // without a node are passed over, so gaps do no harm.
  for (int k = 0; k < 10; ++k) {
    const std::u16string name =
        u"layout/mainWindow/info" + std::u16string(1, static_cast<char16_t>(u'0' + k));
    if (perspective->NodeExists(name)) parts.push_back(perspective->Node(name)->Get(u"part", u""));
  }
  // The editor area has an entry of its own; removing it leaves the views alone to be counted.
  std::erase(parts, u"org.eclipse.ui.editorss");
  // If the stack does not hold two parts this is empty, and the checks below then fail. Otherwise
  // it is the first view written, which must make up two of the three entries: first, first, other
  // in some order.
  const std::u16string first = StackOf(kLeftView)->GetParts().size() == 2 ? parts.front() : u"";
  EXPECT_EQ(parts.size(), 3u);
  EXPECT_EQ(std::count(parts.begin(), parts.end(), first), 2);
  EXPECT_EQ(perspective->Node(u"layout/mainWindow/view0")->Get(u"id", u""), first);

  Restart();
  internal::CViewStack* stack = StackOf(kLeftView);
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack, StackOf(kOtherView));
  // Three entries were written for two views, so the repeated one must not add a part. Both lists
  // are counted, so that an extra part cannot hide in one of them.
  EXPECT_EQ(stack->GetParts().size(), 2u);
  EXPECT_EQ(stack->GetAllParts().size(), 2u);
}

TEST_F(WorkbenchPageStateTest, RightToLeftTheSidesAndRatiosAreWrittenMirrored) {
  // The orientation is a global setting. It is put back before the first check, so that later
  // tests do not run mirrored whatever this one finds.
  const uint32_t before = GetDefaultOrientation();
  SetDefaultOrientation(kRightToLeft);
  CPlatformUI::CreateWorkbench(nullptr, advisor);
  Page()->SaveState();
  SetDefaultOrientation(before);
  IEclipsePreferences* layout = Saved()->Node(u"perspectives/perspective0/layout/mainWindow");
  int views = 0;
  for (int k = 0; k < 10; ++k) {
    const std::u16string name = u"info" + std::u16string(1, static_cast<char16_t>(u'0' + k));
    if (!layout->NodeExists(name) ||
        layout->Node(name)->Get(u"part", u"") == u"org.eclipse.ui.editorss")
      continue;
    ++views;
    EXPECT_EQ(layout->Node(name)->GetInt(u"relationship", 0),
              kLayoutRight);  // written as the other side
    // The perspective asks for the left side with 0.3. Mirrored, the same split is counted from
    // the other edge, so it is written as right with 1 - 0.3 = 0.7.
    EXPECT_NEAR(layout->Node(name)->GetFloat(u"ratio", 0), 0.7f, 1e-6);
  }
  // Without this count the loop would also pass if it found no entries. Two views give three
  // entries, because the first of the stack is written twice.
  EXPECT_EQ(views, 3);
}

// Twelve views need more than ten entries, and in text order info10 comes before info2. A restore
// that simply followed the listed order could meet a view before the one it is placed beside.
TEST_F(WorkbenchPageStateTest, TwelveViewsComeBackInTheSamePlacesWhateverOrderTheNodeListsThem) {
  advisor->initialPerspective = kTwelveViewsPerspective;
  CPlatformUI::CreateWorkbench(nullptr, advisor);
  std::vector<sggui::CRect> before;
  for (int i = 0; i < 12; ++i) {
    ASSERT_NE(StackOf(TwelveViewId(i)), nullptr) << i;
    // The rectangles are copied, as the stacks do not survive the restart. Their index is the
    // view's number, which the second loop uses to pair them up.
    before.push_back(StackOf(TwelveViewId(i))->GetBounds());
  }
  Restart();
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(StackOf(TwelveViewId(i)), nullptr);
    EXPECT_EQ(StackOf(TwelveViewId(i))->GetBounds(), before[static_cast<size_t>(i)]);
  }
}

TEST_F(WorkbenchPageStateTest, ADamagedTreeRestoresWhatItCan) {
  CPlatformUI::CreateWorkbench(nullptr, advisor);
  Page()->SaveState();
  IEclipsePreferences* layout = Saved()->Node(u"perspectives/perspective0/layout/mainWindow");
  // Wrong types, a huge ratio, an entry that names nothing and one of
  // another shape.
  layout->Node(u"info0")->Put(u"ratio", u"viel");
  // A ratio is a share of the space, so this one is far out of range and yet a valid float: it
  // gets through the type conversion and has to be dealt with as a value.
  layout->Node(u"info1")->PutFloat(u"ratio", 1e30f);
  // The largest 32-bit int, where adding even one more would overflow.
  layout->Node(u"info1")->PutInt(u"ratioLeft", 2147483647);
  layout->Node(u"info77")->Put(u"part", u"no.such.view");
  layout->Node(u"infoX")->Put(u"part", kLeftView);
  // This perspective has a version other than the 0.01 a save writes, and nothing else is put into
  // it here.
  Saved()->Node(u"perspectives/perspective1")->PutFloat(u"version", 0.02f);
  // Reads the damaged tree at once. Restart closes the window first, which writes the state again,
  // so on its own it might no longer meet all of the damage.
  Page()->RestoreState();  // the perspectives known already are kept
  EXPECT_NO_THROW(Restart());
  EXPECT_EQ(Page()->GetPerspective()->GetId(), kTwoViewsPerspective);
}

// The seeds of testing/fuzz/corpus/pagestate (two views in a stack, three
// perspectives, a damaged tree, no entries) and generated inputs through
// the fuzz target's body, which ends the process on a fault.
TEST_F(WorkbenchPageStateTest, FuzzBodyRestoresItsSeedsAndGeneratedTrees) {
  const std::vector<std::vector<uint8_t>> seeds = {
      {1, 5,  0, 20, 1, 4, 6, 11, 0,  5,  4, 3, 0, 6, 4, 4,  1,  7, 4, 1, 1, 5, 4, 3, 4,  1, 4,
       5, 4,  4, 5,  6, 4, 5, 1,  4,  1,  2, 5, 4, 3, 4, 20, 20, 1, 6, 4, 3, 4, 1, 0, 0,  4, 5,
       1, 4,  1, 2,  6, 4, 3, 4,  20, 20, 1, 6, 4, 4, 4, 1,  0,  0, 4, 5, 1, 4, 1, 2, 6,  4, 4,
       4, 20, 4, 1,  4, 4, 5, 4,  2,  4,  5, 4, 4, 5, 4, 4,  5,  4, 4, 1, 2, 4, 4, 5, 20, 4, 20},
      {3, 5, 0, 20, 1, 4,  6, 3, 0, 5,  4,  3,  1, 5, 4,  3, 4, 0, 0, 0, 4, 5, 2, 4,
       2, 2, 5, 4,  3, 20, 4, 4, 6, 1,  20, 1,  4, 7, 4,  0, 5, 4, 5, 1, 5, 4, 5, 4,
       3, 4, 5, 4,  4, 5,  4, 4, 5, 3,  4,  3,  1, 6, 4,  3, 4, 4, 4, 5, 0, 4, 5, 0,
       4, 5, 1, 4,  5, 2,  5, 4, 5, 20, 4,  20, 7, 4, 20, 1, 4, 6, 1, 0, 5, 4, 4},
      {2, 133, 0, 20, 1, 4, 6, 10, 1, 7, 4,  3, 4,  5, 4, 5, 2, 4, 5,  3, 4,   5, 7,
       4, 3,   1, 7,  4, 3, 4, 6,  4, 5, 2,  4, 5,  2, 4, 5, 1, 4, 3,  0, 7,   4, 3,
       0, 5,   4, 3,  0, 3, 4, 0,  1, 2, 4,  0, 4,  1, 4, 5, 4, 4, 5,  4, 4,   5, 1,
       4, 1,   3, 5,  4, 3, 2, 2,  4, 3, 20, 4, 20, 2, 2, 4, 3, 4, 20, 4, 1,   1, 4,
       4, 4,   7, 4,  5, 4, 4, 5,  4, 4, 5,  4, 4,  4, 0, 0, 0, 0, 0,  0, 111, 18},
      {1, 5, 0, 0, 0, 0},
  };
  {
    // The block ends the fuzzer's life before the workbench below is created, so the two do not
    // overlap.
    fuzzing::CPageStateFuzzer fuzzer;
    for (const auto& seed : seeds) fuzzer.Restore(seed.data(), seed.size());
    // A fixed seed gives the same inputs on each run, so a failure can be repeated. The standard
    // lays down this engine's numbers, and no distribution is used, whose results may differ
    // between libraries.
    std::mt19937 random(75);
    for (int round = 0; round < 12; ++round) {
      // Lengths run from 0 to 199. An empty vector may hand over a null pointer with size 0, so
      // the fuzzer's body has to go by the size.
      std::vector<uint8_t> input(random() % 200);
      for (uint8_t& byte : input) byte = static_cast<uint8_t>(random());
      fuzzer.Restore(input.data(), input.size());
    }
  }
  // The last restore's state was written back whole: a workbench starts
  // from it.
  CPlatformUI::CreateWorkbench(nullptr, advisor);
  EXPECT_NE(Page(), nullptr);
}

}  // namespace
}  // namespace appframework::workbenchtest
