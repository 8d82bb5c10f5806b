// A page's layout tree of 40 view stacks is laid out again at a new width,
// as while the user resizes the window: every node divides its rectangle by
// its stacks' ratios, every sash window and every stack's window is moved;
// the yardstick moves the same 40 windows straight through the platform.

#include <benchmark/benchmark.h>

#include <vector>

#include "appframework/layout/layoutpresentationfactory.h"
#include "appframework/layout/layouttree.h"
#include "appframework/layout/stackpresentationsite.h"
#include "appframework/layout/viewstack.h"
#include "appframework/presentations/abstractpresentationfactory.h"
#include "appframework/presentations/stackpresentation.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"

namespace {

// Times how long a tree of 40 stacks takes to pass a new width down to its windows, against moving
// 40 windows directly. The factory is installed first, so that stacks can get presentations that
// do little more than own and move one window; BenchTree then joins the stacks into a balanced
// tree, and SetBounds on its root is the measured call. Both benchmarks switch between two widths,
// so no pass repeats the bounds of the one before. The page window is the parent of the others and
// outlives the tree.
constexpr int kLeaves = 40;

class CBenchWindow : public sgctls::controls::CControl {};

// A presentation that only moves its one window.
class CBenchPresentation : public appframework::CStackPresentation {
 public:
  // Creates the child window with an empty rectangle; it gets its place from the first SetBounds.
  CBenchPresentation(const sgutil::TMngPointer<appframework::IStackPresentationSite>& site,
                     platform::WindowHandle parent)
      : CStackPresentation(site) {
    m_window.CreateControl(0, platform::kWsChild | platform::kWsVisible, {}, parent, 0);
  }
  // Parts, selection, activity and visibility are ignored, so the measured time holds no
  // presentation work beyond the move.
  void AddPart(const sgutil::TMngPointer<appframework::IPresentablePart>&) override {}
  void Dispose() override { m_window.DestroyControl(); }
  platform::WindowHandle GetControl() override { return m_window.GetHandle(); }
  void RemovePart(const sgutil::TMngPointer<appframework::IPresentablePart>&) override {}
  void SelectPart(const sgutil::TMngPointer<appframework::IPresentablePart>&) override {}
  void SetActive(int32_t) override {}
  // Makes the same platform call, with the same false as last argument, as the yardstick, which
  // keeps the two comparable.
  void SetBounds(const sggui::CRect& r) override {
    platform::MoveWindow(m_window.GetHandle(), r.x, r.y, r.width, r.height, false);
  }
  void ReservedHook2(int32_t) override {}
  void SetVisible(bool) override {}
  void ReservedHook3() override {}
  void ReservedHook5() override {}

 private:
  CBenchWindow m_window;
};

class CBenchFactory : public appframework::CAbstractPresentationFactory {
 public:
  using Presentation = sgutil::TMngPointer<appframework::CStackPresentation>;
  using Site = sgutil::TMngPointer<appframework::IStackPresentationSite>;
  // The three create methods return the same kind of presentation, whichever role the stack has.
  Presentation CreateEditorPresentation(platform::WindowHandle parent, const Site& site) override {
    return Presentation(new CBenchPresentation(site, parent));
  }
  Presentation CreateStandaloneViewPresentation(platform::WindowHandle parent, const Site& site,
                                                bool) override {
    return Presentation(new CBenchPresentation(site, parent));
  }
  Presentation CreateViewPresentation(platform::WindowHandle parent, const Site& site) override {
    return Presentation(new CBenchPresentation(site, parent));
  }
};

using appframework::internal::CLayoutTree;
using appframework::internal::CLayoutTreeNode;

// Builds the tree for the stacks from from up to, but not including, to. The range must hold at
// least one stack, since an empty one would never reach the leaf case. 40 stacks give 40 leaves
// and 39 inner nodes.
sgutil::TMngPointer<CLayoutTree> BenchTree(
    std::vector<sgutil::TMngPointer<appframework::internal::CViewStack>>& stacks, size_t from,
    size_t to, bool sideBySide, platform::WindowHandle parent) {
  if (to - from == 1) {
    return sgutil::TMngPointer<CLayoutTree>(
        new CLayoutTree(sgutil::TMngPointer<appframework::internal::CPartStack>(stacks[from])));
  }
  // Halving keeps the tree shallow: 40 splits into 20 and 20, and a range of 5 into 2 and 3. The
  // direction flips at each level, so side by side and stacked divisions alternate.
  const size_t middle = from + (to - from) / 2;
  return sgutil::TMngPointer<CLayoutTree>(
      new CLayoutTreeNode(BenchTree(stacks, from, middle, !sideBySide, parent),
                          BenchTree(stacks, middle, to, !sideBySide, parent), sideBySide, parent));
}

void BM_RelayOutA40LeafTree(benchmark::State& state) {
  appframework::internal::SetLayoutPresentationFactory(
      sgutil::TMngPointer<appframework::CAbstractPresentationFactory>(new CBenchFactory));
  CBenchWindow page;
  page.CreateControl(0, platform::kWsPopup, {0, 0, 1600, 1000}, platform::kNoWindow, 0);
  {
    // The inner scope drops the tree and the stacks before the factory is reset below and before
    // the page window goes.
    std::vector<sgutil::TMngPointer<appframework::internal::CViewStack>> stacks;
    for (int i = 0; i < kLeaves; ++i) {
      // The site is given a null page; the cast gives that null its pointer type.
      stacks.emplace_back(new appframework::internal::CViewStack(
          false, true, appframework::kLayoutRight, 0.4f, u"", page.GetHandle(),
          sgutil::TMngPointer<appframework::internal::CStackPresentationSite>(
              new appframework::internal::CStackPresentationSite(
                  static_cast<appframework::internal::ILayoutPage*>(nullptr)))));
    }
    const sgutil::TMngPointer<CLayoutTree> root =
        BenchTree(stacks, 0, stacks.size(), true, page.GetHandle());
    int32_t width = 1600;
    // The first layout at 1600 happens outside the timing, so the first timed pass is already a
    // change, to 1590.
    root->SetBounds({0, 0, width, 1000});
    for (auto _ : state) {
      width = width == 1600 ? 1590 : 1600;
      root->SetBounds({0, 0, width, 1000});
    }
    state.counters["leaves"] = kLeaves;
  }
  // Clears the global factory so that nothing run later in this process picks up the bench
  // presentations.
  appframework::internal::SetLayoutPresentationFactory({});
}
BENCHMARK(BM_RelayOutA40LeafTree)->Unit(benchmark::kMicrosecond);

// The lower bound for the tree: the same number of child windows under an equal page, but with
// positions computed by plain arithmetic and no sashes or ratios.
void BM_YardstickMove40Windows(benchmark::State& state) {
  CBenchWindow page;
  page.CreateControl(0, platform::kWsPopup, {0, 0, 1600, 1000}, platform::kNoWindow, 0);
  // The vector has its full size before any window is created, so no control is moved in memory
  // once it has a handle.
  std::vector<CBenchWindow> windows(kLeaves);
  for (CBenchWindow& window : windows) {
    window.CreateControl(0, platform::kWsChild | platform::kWsVisible, {}, page.GetHandle(), 0);
  }
  int32_t width = 40;
  for (auto _ : state) {
    width = width == 40 ? 39 : 40;
    for (int i = 0; i < kLeaves; ++i) {
      // Columns of 40 pixels fill the page's 1600, and five steps of 200 fill its height of 1000.
      // Window 7 lands at x 280, y 400. The position stays fixed and the width alternates between
      // 40 and 39.
      platform::MoveWindow(windows[static_cast<size_t>(i)].GetHandle(), i * 40, (i % 5) * 200,
                           width, 200, false);
    }
  }
  state.counters["windows"] = kLeaves;
}
BENCHMARK(BM_YardstickMove40Windows)->Unit(benchmark::kMicrosecond);

}  // namespace
