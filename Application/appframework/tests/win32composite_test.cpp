/*
 * Exercises a composite window: when its layout runs, how it measures and places children, what it
 * paints, and whom it tells of clicks, focus and its end. The fixture makes a top-level window
 * with a root composite in it, and the tests add plain child windows or further composites below
 * the root. Small layouts, listeners and a caret count or record the calls they get, so timing and
 * order can be checked. Several tests replace or delete an object from inside its own callback, so
 * the composite has to keep alive, or stop using, whatever it was working with.
 */
#include "appframework/nativewindow/win32composite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appframework/nativewindow/layout.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "sggui/icaret.h"
#include "sggui/listeners.h"

namespace appframework::ext::win32 {
namespace {

// Children that report a font of their own, as controls do.
const platform::Font* CompositeTestFont() {
  // The static pointer holds the font until the process ends. It has to outlast the child windows,
  // because they hand out its bare address as a message result.
  static const std::shared_ptr<const platform::Font> font = platform::Font::Create({});
  return font.get();
}

platform::LResult CompositeTestFontProcedure(platform::WindowHandle window, uint32_t message,
                                             platform::WParam wParam, platform::LParam lParam) {
  if (message == 0x0031) return reinterpret_cast<platform::LResult>(CompositeTestFont());
  return platform::DefWindowProc(window, message, wParam, lParam);
}

// Ignores the hints and answers 7 by 9, a size that is easy to recognise when it comes back
// through a composite. Only Layout counts as a run; measuring does not.
class CCountingLayout : public CLayout {
 public:
  sggui::CSize ComputeSize(CWin32Composite&, int32_t, int32_t, bool) override { return {7, 9}; }
  void Layout(CWin32Composite&, bool) override { ++m_runs; }
  int m_runs = 0;
};

// A top-level window with a root composite that fills it.
class CompositeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_top = platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, 0, 0, 300, 200,
                                     platform::kNoWindow, 0, 0, nullptr);
    ASSERT_NE(m_top, platform::kNoWindow);
    // The root starts at 100 by 50 inside the 300 by 200 window; the redraw test expects exactly
    // this rectangle back.
    m_root.Create(m_top, sggui::CRect{0, 0, 100, 50}, false, false,
                  platform::kWsChild | platform::kWsVisible, 0, 0, false);
  }
  void TearDown() override {
    // From the inside out: the children belong to the root and the root to the top window, so the
    // reverse order would leave handles of windows that are already gone.
    for (platform::WindowHandle each : m_children) platform::DestroyWindow(each);
    platform::DestroyWindow(m_root.GetHWND());
    platform::DestroyWindow(m_top);
  }
  platform::WindowHandle Child(std::u16string_view className, std::u16string_view text = u"") {
    const platform::WindowHandle made =
        platform::CreateWindowEx(0, className, text, platform::kWsChild | platform::kWsVisible, 0,
                                 0, 5, 5, m_root.GetHWND(), 0, 0, nullptr);
    EXPECT_NE(made, platform::kNoWindow);
    // Replaces the procedure after creation. The window keeps its class name, by which
    // ComputeChildSize tells controls apart, but now answers the font query. The order of
    // m_children is the order of creation, which the layout tests use as the order of placement.
    platform::SetWindowLongPtr(made, platform::kGwlpWndProc,
                               reinterpret_cast<intptr_t>(&CompositeTestFontProcedure));
    m_children.push_back(made);
    return made;
  }
  static void Register(const char16_t* name) {
    platform::WindowClass windowClass;
    // The default procedure is enough, since just the class name matters to the measuring code.
    windowClass.procedure = platform::DefWindowProc;
    windowClass.className = name;
    platform::RegisterClass(windowClass);  // 0 when it is registered already
  }
  platform::WindowHandle m_top = platform::kNoWindow;
  CWin32Composite m_root;
  std::vector<platform::WindowHandle> m_children;
};

TEST_F(CompositeTest,
       NestedDeferralsRunTheLayoutOnceWhenTheOuterOneEndsAndExtraReleasesAreIgnored) {
  // The raw pointer serves to read the counter; the managed pointer below keeps the layout alive
  // through the test. Setting the same layout twice must leave it in place.
  auto* counting = new CCountingLayout;
  const sgutil::TMngPointer<CLayout> layout(counting);
  m_root.SetLayout(layout);
  m_root.SetLayout(layout);
  EXPECT_EQ(m_root.GetLayout().Get(), counting);
  EXPECT_EQ(m_root.ComputeSize(-1, -1, false), (sggui::CSize{7, 9}));

  // A release before any deferral changes nothing.
  m_root.SetLayoutDeferred(false);
  EXPECT_EQ(counting->m_runs, 0);
  m_root.SetLayoutDeferred(true);
  m_root.SetLayoutDeferred(true);
  m_root.Layout();
  // The explicit Layout and this resize both fall into the deferral, at depth 2. The first release
  // brings it to 1 and runs nothing; the second brings it to 0 and runs the layout once for both
  // requests.
  platform::MoveWindow(m_root.GetHWND(), 0, 0, 120, 60, true);  // a resize while deferred
  m_root.SetLayoutDeferred(false);
  EXPECT_TRUE(m_root.IsLayoutDeferred());
  EXPECT_EQ(counting->m_runs, 0);
  m_root.SetLayoutDeferred(false);
  EXPECT_FALSE(m_root.IsLayoutDeferred());
  EXPECT_EQ(counting->m_runs, 1);
  // The count did not go below zero: the next deferral still defers.
  m_root.SetLayoutDeferred(false);
  // Had the extra release taken the count to -1, this deferral would only bring it back to 0 and
  // the Layout below would run at once.
  m_root.SetLayoutDeferred(true);
  m_root.Layout();
  EXPECT_EQ(counting->m_runs, 1);
  m_root.SetLayoutDeferred(false);
  EXPECT_EQ(counting->m_runs, 2);
  // A resize lays out at once; a valid layout is not run again without changed.
  platform::MoveWindow(m_root.GetHWND(), 0, 0, 130, 60, true);
  EXPECT_EQ(counting->m_runs, 3);
  m_root.Layout(false);
  EXPECT_EQ(counting->m_runs, 3);
}

// Takes the size message only while the hook data is 42, so a test can switch it off by changing
// the data and leave the hook installed. When it returns true, its result becomes the answer of
// SendMessage.
bool CompositeTestSizeHook(uint32_t hookData, platform::WindowHandle, uint32_t message,
                           platform::WParam, platform::LParam, platform::LResult* result) {
  if (message != platform::kWmSize || hookData != 42) return false;
  *result = 7;
  return true;
}

TEST_F(CompositeTest, AHookThatTakesTheSizeMessageSuppressesTheLayout) {
  auto* counting = new CCountingLayout;
  m_root.SetLayout(sgutil::TMngPointer<CLayout>(counting));
  m_root.SetMessageHook(&CompositeTestSizeHook);
  m_root.SetHookData(42);
  EXPECT_EQ(platform::SendMessage(m_root.GetHWND(), platform::kWmSize, 0, 0), 7);
  EXPECT_EQ(counting->m_runs, 0);
  // Messages the hook leaves reach the composite.
  m_root.SetHookData(1);
  EXPECT_EQ(platform::SendMessage(m_root.GetHWND(), platform::kWmSize, 0, 0), 0);
  EXPECT_EQ(counting->m_runs, 1);
}

// A layout that hands the composite another layout while it runs (or
// measures), as a pane switching its arrangement would.
class CReplacingLayout : public CLayout {
 public:
  sggui::CSize ComputeSize(CWin32Composite& composite, int32_t, int32_t, bool) override {
    // Replaces the layout that is running, which drops the composite's own pointer to this object.
    // The access to m_width afterwards is valid only if the composite holds another reference
    // until the call returns.
    composite.SetLayout(sgutil::TMngPointer<CLayout>(new CCountingLayout));
    return {m_width, 1};
  }
  void Layout(CWin32Composite& composite, bool) override {
    composite.SetLayout(sgutil::TMngPointer<CLayout>(new CCountingLayout));
    ++m_width;
  }
  int32_t m_width = 3;
};

TEST_F(CompositeTest, ALayoutReplacedWhileItRunsFinishesItsPass) {
  // The composite gets the only pointer to the layout, so nothing in the test keeps it alive
  // during the pass.
  m_root.SetLayout(sgutil::TMngPointer<CLayout>(new CReplacingLayout));
  m_root.Layout();
  EXPECT_NE(dynamic_cast<CCountingLayout*>(m_root.GetLayout().Get()), nullptr);
  m_root.SetLayout(sgutil::TMngPointer<CLayout>(new CReplacingLayout));
  // Width 3 is read from the layout after it was replaced, so the right answer shows that the
  // object was still there.
  EXPECT_EQ(m_root.ComputeSize(-1, -1, true), (sggui::CSize{3, 1}));
  EXPECT_NE(dynamic_cast<CCountingLayout*>(m_root.GetLayout().Get()), nullptr);
}

TEST_F(CompositeTest, AnUnbalancedRedrawReleaseIsIgnoredAndTheLastReleaseRepaintsEverything) {
  const platform::WindowHandle window = m_root.GetHWND();
  // Clears the update region left from creation; otherwise the checks below could find an old one.
  platform::ValidateRect(window, nullptr);
  platform::Rect update;
  // If this unmatched release were counted, the first of the two real releases would already end
  // the suppression, and the check after it would find an update region.
  m_root.SetRedraw(true);  // nothing to release
  m_root.SetRedraw(false);
  m_root.SetRedraw(false);
  platform::InvalidateRect(window, nullptr, true);
  EXPECT_FALSE(platform::GetUpdateRect(window, update));
  m_root.SetRedraw(true);
  EXPECT_FALSE(platform::GetUpdateRect(window, update));
  m_root.SetRedraw(true);
  // The invalidation made while redraw was off is not replayed; the last release marks the whole
  // client area, 100 by 50.
  ASSERT_TRUE(platform::GetUpdateRect(window, update));
  EXPECT_EQ(update, (platform::Rect{0, 0, 100, 50}));
}

TEST_F(CompositeTest, RaiseAndLowerPlaceTheCompositeAmongItsSiblingsWithoutMovingIt) {
  // Both get the same rectangle, so the window found at (5, 5) is the upper one. Without a
  // reference window, Raise goes to the very top and Lower to the very bottom.
  CWin32Composite first(&m_root, 0);
  CWin32Composite second(&m_root, 0);
  for (CWin32Composite* each : {&first, &second}) {
    platform::MoveWindow(each->GetHWND(), 0, 0, 40, 40, false);
  }
  EXPECT_EQ(first.GetParent(), &m_root);
  EXPECT_EQ(platform::WindowFromPoint({5, 5}), second.GetHWND());
  first.Raise(platform::kNoWindow);
  EXPECT_EQ(platform::WindowFromPoint({5, 5}), first.GetHWND());
  first.Lower(platform::kNoWindow);
  EXPECT_EQ(platform::WindowFromPoint({5, 5}), second.GetHWND());
  second.Lower(first.GetHWND());  // first goes directly below second: no change
  EXPECT_EQ(platform::WindowFromPoint({5, 5}), second.GetHWND());
  second.Raise(first.GetHWND());  // second goes directly below first
  EXPECT_EQ(platform::WindowFromPoint({5, 5}), first.GetHWND());
  platform::Rect rect;
  platform::GetWindowRect(first.GetHWND(), rect);
  EXPECT_EQ(rect, (platform::Rect{0, 0, 40, 40}));
}

// First case: 7 pixels for three children give 2 each, and the pixel left over goes to the first,
// so 3, 2, 2. Second: 7 less margins of 4 and gaps of 6 is -3, so the widths become 0 while the
// gaps still advance the position: 2, 5, 8. Third: 15 - 2 - 4 = 9 gives heights of 3.
TEST_F(CompositeTest, AFillLayoutSharesTheClientAndNeverGivesANegativeExtent) {
  const struct {
    int32_t type;
    int32_t margin;
    int32_t spacing;
    int32_t clientWidth;
    int32_t clientHeight;
    std::vector<platform::Rect> expected;
  } cases[] = {
      {kLayoutHorizontal, 0, 0, 7, 10, {{0, 0, 3, 10}, {3, 0, 5, 10}, {5, 0, 7, 10}}},
      {kLayoutHorizontal, 2, 3, 7, 10, {{2, 2, 2, 8}, {5, 2, 5, 8}, {8, 2, 8, 8}}},
      {kLayoutVertical, 1, 2, 20, 15, {{1, 1, 19, 4}, {1, 6, 19, 9}, {1, 11, 19, 14}}},
  };
  for (int i = 0; i < 3; ++i) Child(u"Static");
  for (const auto& each : cases) {
    SCOPED_TRACE(&each - cases);
    auto* fill = new CFillLayout(each.type);
    fill->marginWidth = each.margin;
    fill->marginHeight = each.margin;
    fill->spacing = each.spacing;
    m_root.SetLayout(sgutil::TMngPointer<CLayout>(fill));
    platform::MoveWindow(m_root.GetHWND(), 0, 0, each.clientWidth, each.clientHeight, true);
    m_root.Layout();
    for (size_t index = 0; index < m_children.size(); ++index) {
      platform::Rect rect;
      platform::GetWindowRect(m_children[index], rect);
      // GetWindowRect reports screen coordinates, while the expected rectangles count from the
      // root's client origin, so they are shifted before the comparison.
      platform::Point origin{0, 0};
      platform::ClientToScreen(m_root.GetHWND(), origin);
      EXPECT_EQ(rect,
                (platform::Rect{
                    each.expected[index].left + origin.x, each.expected[index].top + origin.y,
                    each.expected[index].right + origin.x, each.expected[index].bottom + origin.y}))
          << index;
    }
  }
  // Hidden children take no part.
  platform::ShowWindow(m_children[1], platform::kSwHide);
  // The client is still 20 wide from the last case. Two visible children get 10 each, which also
  // shows the defaults: a horizontal row without margins or gaps. With the hidden child counted,
  // the share would be 6 or 7.
  auto* fill = new CFillLayout;
  m_root.SetLayout(sgutil::TMngPointer<CLayout>(fill));
  m_root.Layout();
  platform::Rect rect;
  platform::GetClientRect(m_children[2], rect);
  EXPECT_EQ(rect.right, 10);
}

TEST_F(CompositeTest, ChildrenAreMeasuredByTheirClassAndHints) {
  Register(u"Button");
  Register(u"msctls_progress32");
  Register(u"SomethingElse");
  const platform::WindowHandle text = Child(u"Static", u"Wort");
  const sggui::CSize natural = ComputeChildSize(text, -1, -1, false);
  // A height of 0 would mean that the text was not measured, and the expectations built on it
  // would say little.
  ASSERT_GT(natural.cy, 0);
  const platform::WindowHandle button = Child(u"Button", u"Wort");
  const platform::WindowHandle progress = Child(u"msctls_progress32");
  const platform::WindowHandle other = Child(u"SomethingElse", u"Wort");
  // A hint replaces the natural extent of a text in its direction. A button ignores hints and adds
  // 12 and 8 to its text, which is why it carries the same word. A progress bar takes a hint only
  // up to 100 by 22, so 300 by 40 is cut and 60 by 10 kept. An unknown class measures 0 by 0 even
  // with a text and hints.
  const struct {
    platform::WindowHandle child;
    int32_t widthHint;
    int32_t heightHint;
    sggui::CSize expected;
  } cases[] = {
      {text, 50, -1, {50, natural.cy}},
      {text, 50, 20, {50, 20}},
      {button, 300, 40, {natural.cx + 12, natural.cy + 8}},
      {progress, 300, 40, {100, 22}},
      {progress, 60, 10, {60, 10}},
      {other, 50, 50, {0, 0}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(&each - cases);
    EXPECT_EQ(ComputeChildSize(each.child, each.widthHint, each.heightHint, false), each.expected);
  }
  // A composite child answers with its own layout.
  CWin32Composite inner(&m_root, 0);
  inner.SetLayout(sgutil::TMngPointer<CLayout>(new CCountingLayout));
  EXPECT_EQ(ComputeChildSize(inner.GetHWND(), -1, -1, false), (sggui::CSize{7, 9}));
}

// Records the events it is told, and may take another listener off.
class CRecordingListener : public IListener {
 public:
  // Records first and then changes the listener list while the composite is still going through
  // it.
  void HandleEvent(CEvent& event) override {
    m_sources.push_back(event.source);
    if (m_composite != nullptr) m_composite->RemoveListener(m_removes);
  }
  std::vector<platform::WindowHandle> m_sources;
  CWin32Composite* m_composite = nullptr;
  IListener* m_removes = nullptr;
};

TEST_F(CompositeTest, AClickTellsTheListenersOnceEachAndSkipsOnesRemovedMeanwhile) {
  CRecordingListener first;
  CRecordingListener second;
  first.m_composite = &m_root;
  first.m_removes = &second;
  m_root.AddListener(&first);
  // Added twice but told once, so the list must not hold duplicates. The first listener takes the
  // second off before its turn comes, hence the second records nothing.
  m_root.AddListener(&first);
  m_root.AddListener(&second);
  // With no active window the click is one that activates, and activation is what tells the
  // listeners. It is repeated before the second click for the same reason.
  platform::SetActiveWindow(platform::kNoWindow);
  EXPECT_TRUE(platform::ClickActivate(m_root.GetHWND(), platform::kWmLButtonDown));
  EXPECT_EQ(first.m_sources, std::vector<platform::WindowHandle>{m_root.GetHWND()});
  EXPECT_TRUE(second.m_sources.empty());
  EXPECT_EQ(platform::GetActiveWindow(), m_top);
  // Other event types are not told.
  CEvent event;
  m_root.NotifyListeners(3, event);
  EXPECT_EQ(first.m_sources.size(), 1u);
  m_root.RemoveListener(&second);  // not listening any more: nothing changes
  m_root.RemoveListener(&first);
  platform::SetActiveWindow(platform::kNoWindow);
  platform::ClickActivate(m_root.GetHWND(), platform::kWmLButtonDown);
  EXPECT_EQ(first.m_sources.size(), 1u);
}

// Tells composites apart by address, so a call for the wrong composite would show up as "other".
class CFocusRecorder : public ICompositeFocusListener {
 public:
  void FocusGained(CWin32Composite& composite) override {
    m_lines.push_back(Name(composite) + "+");
  }
  void FocusLost(CWin32Composite& composite) override { m_lines.push_back(Name(composite) + "-"); }
  std::string Name(CWin32Composite& composite) { return &composite == m_first ? "first" : "other"; }
  std::vector<std::string> m_lines;
  CWin32Composite* m_first = nullptr;
};

// Deletes the composite it is told about: a pane closed by a click on it,
// an owner that lets its composite go when the session ends.
class CDeletingListener : public IListener, public IDisposeListener {
 public:
  // Both interfaces lead to the same deletion, so one object serves for clicks and for the end of
  // the session.
  void HandleEvent(CEvent&) override { Delete(); }
  void Disposed(platform::WindowHandle) override { Delete(); }
  // Taken first: the deletion closes the window, which tells this again.
  void Delete() { delete std::exchange(m_composite, nullptr); }
  CWin32Composite* m_composite = nullptr;
};
// The hook is a plain function whose own data is a 32-bit number, too small to carry a pointer on
// 64-bit systems. It is set just around the message that needs it.
CDeletingListener* g_deletingHook = nullptr;

bool CompositeTestDeletingHook(uint32_t, platform::WindowHandle, uint32_t message, platform::WParam,
                               platform::LParam, platform::LResult*) {
  if (message == platform::kWmClose) g_deletingHook->Delete();
  // Returning false asks for normal processing to go on although the composite may have just been
  // deleted. The caller must notice this before it touches a member.
  return false;
}

TEST_F(CompositeTest, ACompositeDeletedByItsListenerOrHookIsNotTouchedAgain) {
  enum class By { kMouseActivation, kEndOfSession, kHook };
  for (const By by : {By::kMouseActivation, By::kEndOfSession, By::kHook}) {
    SCOPED_TRACE(static_cast<int>(by));
    CDeletingListener deleting;
    auto* composite = new CWin32Composite(&m_root, 0);
    deleting.m_composite = composite;
    // The handle is fetched now because the composite pointer dangles after the message;
    // everything checked later uses the handle or the listeners.
    const platform::WindowHandle window = composite->GetHWND();
    CRecordingListener after;
    switch (by) {
      case By::kMouseActivation:
        composite->AddListener(&deleting);
        // Registered behind the deleting listener, so it would be the next one called if the loop
        // went on with the freed list.
        composite->AddListener(&after);
        platform::SendMessage(window, platform::kWmMouseActivate, 0, 0);
        break;
      case By::kEndOfSession:
        composite->SetDisposeListener(&deleting);
        platform::SendMessage(window, 0x0016, 1, 0);
        break;
      case By::kHook:
        g_deletingHook = &deleting;
        composite->SetMessageHook(&CompositeTestDeletingHook);
        platform::SendMessage(window, platform::kWmClose, 0, 0);
        g_deletingHook = nullptr;
        break;
    }
    EXPECT_EQ(deleting.m_composite, nullptr);
    EXPECT_FALSE(platform::IsWindow(window));
    EXPECT_TRUE(after.m_sources.empty()) << "a listener of a deleted composite hears nothing";
  }
}

TEST_F(CompositeTest, TheFocusListenerHearsOfGainAndLossAndTheShellIsTheTopLevelWindow) {
  CWin32Composite first(&m_root, 0);
  CWin32Composite second(&first, 0);
  // The search climbs through any number of composites to the top-level window: second, first,
  // root, top.
  EXPECT_EQ(second.GetShell(), m_top);
  EXPECT_EQ(m_root.GetShell(), m_top);
  {
    // A composite in a dialog that the top window owns lies in the dialog.
    const platform::WindowHandle dialog =
        platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible, 0, 0,
                                 100, 80, m_top, 0, 0, nullptr);
    ASSERT_NE(dialog, platform::kNoWindow);
    // The dialog is a popup with m_top as its owner. The search has to stop at the dialog and not
    // follow the owner link to m_top.
    CWin32Composite inDialog;
    inDialog.Create(dialog, sggui::CRect{0, 0, 50, 40}, false, false,
                    platform::kWsChild | platform::kWsVisible, 0, 0, false);
    CWin32Composite deeper(&inDialog, 0);
    EXPECT_EQ(deeper.GetShell(), dialog);
    EXPECT_EQ(inDialog.GetShell(), dialog);
    // Takes the windows of both composites with it; their destructors run afterwards, at the end
    // of the block, with the windows already gone.
    platform::DestroyWindow(dialog);
  }
  CFocusRecorder recorder;
  recorder.m_first = &first;
  first.SetFocusListener(&recorder);
  platform::SetFocus(first.GetHWND());
  platform::SetFocus(second.GetHWND());
  // Null still removes the listener, so the argument need not name it. The later gain and loss are
  // therefore not in the recorded lines, and the second composite's focus never was, since it has
  // no listener.
  first.RemoveFocusListener(nullptr);
  platform::SetFocus(first.GetHWND());
  platform::SetFocus(m_top);
  EXPECT_EQ(recorder.m_lines, (std::vector<std::string>{"first+", "first-"}));
}

// Records what the composite tells of its end and of its caret, in order.
class CEndRecorder : public IDisposeListener, public sggui::IWindowListener {
 public:
  void Disposed(platform::WindowHandle window) override {
    lines.push_back(window == watched ? "disposed" : "disposed: another window");
  }
  void LostFocus() override { lines.push_back("lost focus"); }
  void GainedFocus() override {}
  void Size(const sggui::CSize&) override {}
  void Move(const sggui::CPoint&) override {}
  void Closed() override { lines.push_back("closed"); }
  platform::WindowHandle watched = platform::kNoWindow;
  std::vector<std::string> lines;
};

class CRecordingCaret : public sggui::ICaret {
 public:
  explicit CRecordingCaret(std::vector<std::string>& lines) : m_lines(lines) {}
  void SetPosition(sggui::IWindow&, int32_t, int32_t) override {}
  void Show(sggui::IWindow&) override { m_visible = true; }
  void Hide(sggui::IWindow&) override {
    m_lines.push_back("caret hidden");
    m_visible = false;
  }
  void Destroy() override { m_lines.push_back("caret destroyed"); }
  void Paint(sggui::IGraphics&) override {}
  int32_t GetWidth() const override { return 1; }
  int32_t GetHeight() const override { return 10; }
  int32_t GetX() const override { return 0; }
  int32_t GetY() const override { return 0; }
  bool IsVisible() const override { return m_visible; }

 private:
  // A reference to the recorder's list, which therefore has to outlive the caret.
  std::vector<std::string>& m_lines;
  bool m_visible = false;
};

TEST_F(CompositeTest, TheDisposeListenerHearsOfTheEndFirstAndTheCaretIsHiddenBeforeTheFocusGoes) {
  // Lives outside the block so that it can still record what the composite's destructor reports.
  CEndRecorder recorder;
  {
    CWin32Composite composite(&m_root, 0);
    recorder.watched = composite.GetHWND();
    composite.SetDisposeListener(&recorder);
    composite.AddWindowListener(&recorder);
    platform::SetFocus(composite.GetHWND());
    composite.ShowCaret(sgutil::TMngPointer<sggui::ICaret>(new CRecordingCaret(recorder.lines)));
    // Moving the focus away yields the first three lines: the caret is hidden and destroyed before
    // the window listener hears of the loss. The session message then adds one "disposed", and the
    // destructor adds the second, followed by "closed".
    platform::SetFocus(m_top);
    // The session ends: the listener hears of it, the window stays.
    platform::SendMessage(composite.GetHWND(), 0x0016, 1, 0);
    EXPECT_TRUE(platform::IsWindow(composite.GetHWND()));
  }
  EXPECT_EQ(recorder.lines,
            (std::vector<std::string>{"caret hidden", "caret destroyed", "lost focus", "disposed",
                                      "disposed", "closed"}));

  CWin32Composite removed(&m_root, 0);
  removed.SetDisposeListener(&recorder);
  removed.RemoveDisposeListener(nullptr);
  recorder.lines.clear();
  // Destroys the window directly, which would tell a dispose listener; the list stays empty
  // because null removed it.
  platform::DestroyWindow(removed.GetHWND());
  EXPECT_EQ(recorder.lines, std::vector<std::string>{});
}

// The composite's own pixels after a paint: what its children cover is
// left alone, except group boxes, which draw only their frame; with the
// no-background style nothing is filled.
TEST_F(CompositeTest, TheBackgroundIsFilledAroundTheVisibleChildrenButUnderGroupBoxes) {
  Register(u"Button");
  platform::MoveWindow(m_root.GetHWND(), 0, 0, 100, 50, true);
  const platform::WindowHandle plain = Child(u"Static");
  const platform::WindowHandle group = Child(u"Button");
  const platform::WindowHandle hidden = Child(u"Static");
  // Sets the low style bits that make the composite treat this button as a group box. The rest of
  // the style is kept, so the window stays a visible child.
  platform::SetWindowLongPtr(group, platform::kGwlStyle,
                             platform::GetWindowLongPtr(group, platform::kGwlStyle) | 7);
  platform::ShowWindow(hidden, platform::kSwHide);
  platform::MoveWindow(plain, 10, 10, 20, 20, true);
  platform::MoveWindow(group, 40, 10, 20, 20, true);
  platform::MoveWindow(hidden, 70, 10, 20, 20, true);
  // Painted over everything before the composite paints, so a pixel that still has this colour was
  // not filled by the composite.
  constexpr uint32_t kMark = 0xFF00FF;
  // System colours are 0x00BBGGRR, pixels 0xAARRGGBB.
  const uint32_t colour = platform::GetSysColor(15);
  // Swaps the outer two bytes and keeps the middle one: 0x112233 becomes 0x332211.
  const uint32_t face = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  const auto paintAndRead = [&](platform::WindowHandle window) {
    platform::DeviceContext* context = platform::GetDC(window);
    context->FillRect({0, 0, 100, 50}, platform::Brush{platform::kBsSolid, kMark, 0});
    platform::ReleaseDC(window, context);
    // Invalidates the whole client with erasing, and UpdateWindow then paints before it returns.
    // The surface is read through a fresh context, as the first one was released before the paint.
    platform::InvalidateRect(window, nullptr, true);
    platform::UpdateWindow(window);
    context = platform::GetDC(window);
    platform::Image pixels = context->surface;
    platform::ReleaseDC(window, context);
    return pixels;
  };
  const platform::Image filled = paintAndRead(m_root.GetHWND());
  // The points lie 5 pixels inside the children at x = 10, 40 and 70; (2, 2) is covered by none of
  // them.
  EXPECT_EQ(filled.At(15, 15) & 0xFFFFFF, kMark) << "under the plain child";
  EXPECT_EQ(filled.At(45, 15) & 0xFFFFFF, face & 0xFFFFFF) << "under the group box";
  EXPECT_EQ(filled.At(75, 15) & 0xFFFFFF, face & 0xFFFFFF) << "under the hidden child";
  EXPECT_EQ(filled.At(2, 2) & 0xFFFFFF, face & 0xFFFFFF);

  CWin32Composite bare(&m_root, kCompositeNoBackground);
  platform::MoveWindow(bare.GetHWND(), 0, 0, 100, 50, true);
  const platform::Image untouched = paintAndRead(bare.GetHWND());
  EXPECT_EQ(untouched.At(2, 2) & 0xFFFFFF, kMark);
  // The answer 1 tells Windows that the erasing is done, so no default fill follows.
  EXPECT_EQ(platform::SendMessage(bare.GetHWND(), platform::kWmEraseBkgnd, 0, 0), 1);
}

// The child's rectangle in its parent's client coordinates.
platform::Rect PlaceOf(platform::WindowHandle child) {
  platform::Rect rect;
  platform::GetWindowRect(child, rect);
  platform::Point origin{0, 0};
  // The client origin of the parent in screen coordinates is taken off all four edges, which
  // leaves the size unchanged.
  platform::ClientToScreen(platform::GetParent(child), origin);
  return {rect.left - origin.x, rect.top - origin.y, rect.right - origin.x, rect.bottom - origin.y};
}

TEST_F(CompositeTest, RowLayoutsPlaceChildrenAtTheirPreferredOrUniformSize) {
  Register(u"msctls_progress32");
  const platform::WindowHandle text = Child(u"Static", u"Wort");
  const platform::WindowHandle bar = Child(u"msctls_progress32");
  const sggui::CSize word = ComputeChildSize(text, -1, -1, false);
  // The word has to be smaller than the progress bar's 100 by 22, since the uniform cases take
  // those numbers as the largest width and height.
  ASSERT_LT(word.cx, 100);
  ASSERT_LT(word.cy, 22);
  platform::MoveWindow(m_root.GetHWND(), 0, 0, 300, 60, true);
  // The margins are 2 on each side and the default gap is 3, so a packed row is the word + 100 + 3
  // + 4 wide and the bar starts at 2 + word + 3. Fill stretches across the row to the client less
  // the margins: 60 - 2 = 58 for a row, 300 - 2 = 298 for a column. Without pack, both children
  // get the largest extent along the row: 100 wide, or 22 high with the second at 2 + 22 + 3 = 27.
  const struct {
    int32_t type;
    bool pack;
    bool fill;
    sggui::CSize size;
    platform::Rect text;
    platform::Rect bar;
  } cases[] = {
      {kLayoutHorizontal,
       true,
       false,
       {word.cx + 100 + 3 + 4, 22 + 4},
       {2, 2, 2 + word.cx, 2 + word.cy},
       {5 + word.cx, 2, 105 + word.cx, 24}},
      {kLayoutHorizontal,
       true,
       true,
       {word.cx + 100 + 3 + 4, 22 + 4},
       {2, 2, 2 + word.cx, 58},
       {5 + word.cx, 2, 105 + word.cx, 58}},
      // Unpacked: the largest width, the present height.
      {kLayoutHorizontal,
       false,
       false,
       {2 * 100 + 3 + 4, 22 + 4},
       {2, 2, 102, 9},
       {105, 2, 205, 9}},
      // A packed column keeps each child's present width.
      {kLayoutVertical,
       true,
       false,
       {100 + 4, word.cy + 22 + 3 + 4},
       {2, 2, 9, 2 + word.cy},
       {2, 5 + word.cy, 9, 27 + word.cy}},
      {kLayoutVertical, false, true, {100 + 4, 2 * 22 + 3 + 4}, {2, 2, 298, 24}, {2, 27, 298, 49}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(&each - cases);
    // Without fill the layout keeps the present extent across the row, here 7, so the edge comes
    // out at 2 + 7 = 9. Each case needs this reset because the one before changed the sizes.
    for (platform::WindowHandle child : {text, bar}) platform::MoveWindow(child, 0, 0, 7, 7, false);
    auto* row = new CRowLayout(each.type);
    row->marginWidth = 2;
    row->marginHeight = 2;
    row->pack = each.pack;
    row->fill = each.fill;
    m_root.SetLayout(sgutil::TMngPointer<CLayout>(row));
    // The hints of 50 are smaller than the result and do not limit it.
    EXPECT_EQ(m_root.ComputeSize(50, 50, false), each.size);
    m_root.Layout();
    EXPECT_EQ(PlaceOf(text), each.text);
    EXPECT_EQ(PlaceOf(bar), each.bar);
  }
}

TEST_F(CompositeTest, AFlowLayoutKeepsChildSizesAndCanEndAtTheFarSide) {
  const platform::WindowHandle first = Child(u"Static");
  const platform::WindowHandle second = Child(u"Static");
  platform::MoveWindow(m_root.GetHWND(), 0, 0, 200, 40, true);
  // The children take 20 + 8 + 30 = 58 of 200 pixels. From the start they lie at 0 and 28; aligned
  // to the end, at 200 - 58 = 142 and 142 + 28 = 170. In the vertical case the left edges stay at
  // 5, even with alignToEnd set.
  const struct {
    int32_t type;
    bool alignToEnd;
    int32_t firstX;
    int32_t secondX;
  } cases[] = {{kLayoutHorizontal, false, 0, 28},
               {kLayoutHorizontal, true, 142, 170},
               {kLayoutVertical, true, 5, 5}};
  for (const auto& each : cases) {
    SCOPED_TRACE(&each - cases);
    // Starts at 5, so that a left edge of 0 shows the layout moved the child and a 5 that it did
    // not.
    platform::MoveWindow(first, 5, 5, 20, 10, false);
    platform::MoveWindow(second, 5, 5, 30, 10, false);
    auto* flow = new internal::CFixedSizeFlowLayout;
    flow->type = each.type;
    flow->spacing = 8;
    flow->alignToEnd = each.alignToEnd;
    m_root.SetLayout(sgutil::TMngPointer<CLayout>(flow));
    // This layout asks for no room of its own and answers 0 by 0 whatever its children measure.
    EXPECT_EQ(m_root.ComputeSize(-1, -1, false), (sggui::CSize{0, 0}));
    m_root.Layout();
    EXPECT_EQ(PlaceOf(first).left, each.firstX);
    EXPECT_EQ(PlaceOf(second).left, each.secondX);
    EXPECT_EQ(PlaceOf(second).right - PlaceOf(second).left, 30);
  }
}

}  // namespace
}  // namespace appframework::ext::win32
