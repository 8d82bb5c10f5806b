// Two Quillan processes on one display over one sandboxed unit and library
// (made by the sample tools), following each other through a
// synchronization block of this test alone: each lists its workbench
// window in the block, and what one publishes moves the other. Both show
// Genesis in their workbench window's document editor. Instance A
// publishes as its user does (a click on verse 3, then one on the editor's
// Synchronize button); instance B's editor shows the place marked and no
// further window opens.
//
// The processes get a home, data, configuration and runtime folder, a
// registry and a synchronization scope of the test's own, so nothing of the
// user's (their unit, library, Quillan instances, synchronization block)
// is seen or touched. The test looks at the instances from outside, as the
// user does: it finds their windows among the screen's top-level windows
// by process id and title, clicks and types with the server's pointer and
// keyboard, and reads the windows' pixels. Waits are on conditions, each
// with a limit that only a hang reaches.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/graphics/image.h"
#include "platform/system/registry.h"
#include "platform/system/utf.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "programdriver/programdriver.h"
#include "sgutil/messages/toomanylistenersexception.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/win32messagepostingsynchronizable.h"

namespace two_instances_test {
namespace {

// Genesis 1 as the module exporter writes it, and a topic citing 1:3.
constexpr char kBible[] =
    "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
    "$$$Genesis 1:2\nAnd the earth was without form, and void; and darkness was upon the face of "
    "the deep. "
    "And the Spirit of God moved upon the face of the waters.\n"
    "$$$Genesis 1:3\nAnd God said, Let there be light: and there was light.\n"
    "$$$Genesis 1:4\nAnd God saw the light, that it was good: and God divided the light from the "
    "darkness.\n"
    "$$$Genesis 1:5\nAnd God called the light Day, and the darkness he called Night. And the "
    "evening and the "
    "morning were the first day.\n";
constexpr char kTopics[] =
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:3</def> </entryFree>\n";

// The workbench window's title ends with the application's name.
constexpr char kTitle[] = " - Sorrelgate Library";

// What an instance reports once it shows its windows.
constexpr char kShowing[] = "Showing ";

using programdriver::COutsideView;
using programdriver::CProgram;
using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;

// The ground a synchronized place is marked with.
constexpr uint32_t kSynchronizedGround = 0xFFFF00;

// Where a window shows the synchronized ground: its rows, and whether text
// lies above and below them. Inside the border and left of the scroll
// bar, whose arrows are dark at either end.
struct SMark {
  size_t pixels = 0;
  bool text = false;
  bool textAbove = false;
  bool textBelow = false;
};

SMark FindMark(const platform::Image& image) {
  SMark mark;
  int64_t first = -1;
  int64_t last = -1;
  std::vector<bool> dark(image.height, false);
  for (uint32_t y = 4; y + 4 < image.height; ++y) {
    for (uint32_t x = 8; x + 24 < image.width; ++x) {
      const uint32_t pixel = image.At(x, y);
      if ((pixel & 0xFFFFFF) == kSynchronizedGround) {
        ++mark.pixels;
        if (first == -1) first = y;
        last = y;
      }
      const uint32_t sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
      if (sum < 200) dark[y] = true;
    }
  }
  mark.text = std::any_of(dark.begin(), dark.end(), [](bool each) { return each; });
  if (first == -1) return mark;
  mark.textAbove = std::any_of(dark.begin(), dark.begin() + first, [](bool each) { return each; });
  mark.textBelow = std::any_of(dark.begin() + last + 1, dark.end(), [](bool each) { return each; });
  return mark;
}

// A click of the first button where the pointer is.
void Click() {
  platform::SynthesizeButton(1, true);
  platform::SynthesizeButton(1, false);
  platform::SyncDisplay();
}

// The document's area in a workbench window's pixels: the widest white
// run across the window's middle row, up to where the white ends above it.
struct SDocument {
  uint32_t left = 0;
  uint32_t right = 0;
  uint32_t top = 0;
  bool operator==(const SDocument&) const = default;
};

bool IsWhite(const platform::Image& image, uint32_t x, uint32_t y) {
  return (image.At(x, y) & 0xFFFFFF) == 0xFFFFFF;
}
bool IsDark(const platform::Image& image, uint32_t x, uint32_t y) {
  const uint32_t pixel = image.At(x, y);
  return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 200;
}

std::optional<SDocument> FindDocument(const platform::Image& image) {
  if (image.width == 0 || image.height == 0) return std::nullopt;
  const uint32_t middle = image.height / 2;
  SDocument document;
  for (uint32_t x = 0; x < image.width;) {
    uint32_t end = x;
    while (end < image.width && IsWhite(image, end, middle)) ++end;
    if (end - x > document.right - document.left) {
      document.left = x;
      document.right = end;
    }
    x = end + 1;
  }
  // A window not painted yet is white all over: the document lies inside
  // the bars and panes around it.
  if (document.right - document.left < 200 || document.left == 0 || document.right >= image.width) {
    return std::nullopt;
  }
  document.top = middle;
  while (document.top > 0 && IsWhite(image, document.left + 1, document.top - 1)) --document.top;
  if (document.top == 0) return std::nullopt;
  return document;
}

std::string Described(const std::optional<SDocument>& document) {
  if (!document.has_value()) return "no document";
  return "document " + std::to_string(document->left) + ".." + std::to_string(document->right) +
         " from " + std::to_string(document->top);
}

// Where the document shows its n-th line of text (from 1): the runs of rows
// with dark pixels inside the document. Nothing when it shows fewer lines.
std::optional<std::pair<int32_t, int32_t>> FindTextLine(const platform::Image& image,
                                                        const SDocument& document, size_t line) {
  size_t found = 0;
  bool inLine = false;
  uint32_t lineTop = 0;
  for (uint32_t y = document.top; y < image.height / 2; ++y) {
    bool any = false;
    for (uint32_t x = document.left; x < document.right && !any; ++x) any = IsDark(image, x, y);
    if (any && !inLine) lineTop = y;
    if (!any && inLine && ++found == line) {
      return std::make_pair(static_cast<int32_t>(document.left + 60),
                            static_cast<int32_t>((lineTop + y) / 2));
    }
    inLine = any;
  }
  return std::nullopt;
}

// Where the document editor's tool bar shows its last button, Synchronize:
// the rightmost coloured run of columns in the strip above the document
// (the buttons left of it are grey, black or further left). Nothing while
// the bar is not drawn.
std::optional<std::pair<int32_t, int32_t>> FindSynchronizeButton(const platform::Image& image,
                                                                 const SDocument& document) {
  const uint32_t top = document.top > 34 ? document.top - 34 : 0;
  const auto coloured = [&](uint32_t x, uint32_t y) {
    const uint32_t pixel = image.At(x, y);
    const uint32_t red = (pixel >> 16) & 0xFF;
    const uint32_t green = (pixel >> 8) & 0xFF;
    const uint32_t blue = pixel & 0xFF;
    return std::max({red, green, blue}) - std::min({red, green, blue}) > 80;
  };
  const auto columnRows = [&](uint32_t x, uint32_t& first, uint32_t& last) {
    bool any = false;
    for (uint32_t y = top; y < document.top; ++y) {
      if (!coloured(x, y)) continue;
      if (!any) first = y;
      last = y;
      any = true;
    }
    return any;
  };
  uint32_t right = document.right;
  uint32_t first = 0;
  uint32_t last = 0;
  while (right > document.left && !columnRows(right - 1, first, last)) --right;
  if (right == document.left) return std::nullopt;
  uint32_t rowsTop = first;
  uint32_t rowsBottom = last;
  uint32_t left = right - 1;
  // The icon's own gaps are narrower than the space between buttons.
  for (uint32_t x = left, gap = 0; x > document.left && gap <= 3; --x) {
    if (columnRows(x - 1, first, last)) {
      rowsTop = std::min(rowsTop, first);
      rowsBottom = std::max(rowsBottom, last);
      left = x - 1;
      gap = 0;
    } else {
      ++gap;
    }
  }
  if (right - left < 8 || rowsBottom - rowsTop < 6) return std::nullopt;
  return std::make_pair(static_cast<int32_t>((left + right) / 2),
                        static_cast<int32_t>((rowsTop + rowsBottom) / 2));
}

std::string Listed(COutsideView& view, uint32_t first, uint32_t second) {
  std::string text;
  for (const STopLevel& window : view.Viewable()) {
    const char* whose = window.pid == first ? "A" : window.pid == second ? "B" : "?";
    text += std::string(whose) + " \"" + window.name + "\" " + std::to_string(window.width) + "x" +
            std::to_string(window.height) + "; ";
  }
  return text;
}

// What a test does to the shared block before the two instances start,
// with the user's programs at hand.
using BeforeStart = std::function<void(CProgramUser&, ureappshare::CSynchronizer&)>;

// Two instances start, B first, and what A's user publishes marks the
// place in B's Genesis. Screenshots are named from `shots`.
void FollowEachOther(const std::string& shots, const BeforeStart& before) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";

  // The unit and the library, as the sample tools install them.
  CProgramUser user(display.GetName(), shots);
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
      << report;
  const std::string& scope = user.Scope();

  // The display is taken (and every other display test waits) only now.
  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView view(display.GetName());
  ASSERT_TRUE(view.IsConnected());

  // The block the two instances share, seen from here under their names.
  ureappshare::CSynchronizer::SOptions names;
  names.blockName += platform::FromUtf8("-" + scope);
  names.mutexName += platform::FromUtf8("-" + scope);
  ureappshare::CSynchronizer watcher(names);
  if (!watcher.IsAvailable()) GTEST_SKIP() << "no shared block can be made here";

  // Once the instances are gone (ended before this), a round trip to the
  // server, so that the windows of their closed connections are gone too
  // before the display is another test's.
  struct SSyncWhenGone {
    ~SSyncWhenGone() { platform::SyncDisplay(); }
  } syncWhenGone;
  if (before) before(user, watcher);
  if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
  // B starts first and A once B listens, so that each is told apart by
  // the order it lists itself in; both show Genesis.
  CProgram second(SG_QUILLAN_PROGRAM, {}, user.Environment());
  ASSERT_TRUE(second.Started());
  ASSERT_TRUE(WaitFor([&] {
    return (watcher.GetListenerCount() == 1 && second.Said(kShowing)) || second.Ended();
  })) << "listed: "
      << watcher.GetListenerCount();
  ASSERT_FALSE(second.Ended()) << "instance B ended before it showed its windows";
  // Where B, alone on the screen, shows its document once its window is
  // laid out (the research area's pane left of the document, the editor's
  // tool bar above it, the scroll bar right of it): A's window, of the same
  // size, lays its document out there too. Later, while the windows
  // overlap, a window's pixels are its own only once it shows its document
  // there (until it paints what a raise uncovered, they are the other's,
  // 25 pixels away).
  std::optional<SDocument> document;
  ASSERT_TRUE(WaitFor([&] {
    const std::optional<STopLevel> window = view.WindowOf(second.Pid(), kTitle);
    if (!window.has_value() || window->name != std::string("Genesis") + kTitle) return false;
    const platform::Image pixels = view.Pixels(window->id);
    document = FindDocument(pixels);
    return document.has_value() && document->left > pixels.width / 10 &&
           pixels.width - document->right > 12 && FindTextLine(pixels, *document, 5).has_value() &&
           FindSynchronizeButton(pixels, *document).has_value();
  })) << Listed(view, 0, second.Pid())
      << "; " << Described(document);
  CProgram first(SG_QUILLAN_PROGRAM, {}, user.Environment());
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(WaitFor([&] {
    return (watcher.GetListenerCount() == 2 && first.Said(kShowing)) || first.Ended();
  })) << "listed: "
      << watcher.GetListenerCount();
  ASSERT_FALSE(first.Ended()) << "instance A ended before it showed its windows";

  // Each shows Genesis in its workbench window.
  std::optional<STopLevel> windowA;
  std::optional<STopLevel> windowB;
  ASSERT_TRUE(WaitFor([&] {
    windowA = view.WindowOf(first.Pid(), kTitle);
    windowB = view.WindowOf(second.Pid(), kTitle);
    return windowA.has_value() && windowB.has_value() &&
           windowA->name == std::string("Genesis") + kTitle &&
           windowB->name == std::string("Genesis") + kTitle;
  })) << Listed(view, first.Pid(), second.Pid());
  size_t windowsOfB = 0;
  for (const STopLevel& window : view.Viewable()) windowsOfB += window.pid == second.Pid() ? 1 : 0;

  // B's Genesis shows no synchronized place yet.
  view.Raise(windowB->id);
  ASSERT_TRUE(WaitFor([&] { return FindDocument(view.Pixels(windowB->id)) == document; }))
      << Described(FindDocument(view.Pixels(windowB->id))) << " against " << Described(document)
      << "; " << testsupport::SaveSurface(shots + "-b-unseen", view.Pixels(windowB->id));
  EXPECT_EQ(FindMark(view.Pixels(windowB->id)).pixels, 0u);
  std::cout << testsupport::SaveSurface(shots + "-started", platform::ReadDisplayedScreen())
            << "\n";

  // In A's Genesis, as its user does: A on top, a click on verse 3 (the
  // document's third line), then one on the tool bar's Synchronize button,
  // both found in A's own pixels, so that bars, fonts or another layout do
  // not move the clicks.
  view.Raise(windowA->id);
  ASSERT_TRUE(view.IsAbove(windowA->id, windowB->id)) << Listed(view, first.Pid(), second.Pid());
  std::optional<std::pair<int32_t, int32_t>> verse3;
  std::optional<std::pair<int32_t, int32_t>> button;
  ASSERT_TRUE(WaitFor([&] {
    const platform::Image pixels = view.Pixels(windowA->id);
    if (FindDocument(pixels) != document) return false;
    verse3 = FindTextLine(pixels, *document, 3);
    button = FindSynchronizeButton(pixels, *document);
    return verse3.has_value() && button.has_value();
  })) << testsupport::SaveSurface(shots + "-a-unseen", view.Pixels(windowA->id));
  if (!platform::SynthesizePointerMove(windowA->x + verse3->first, windowA->y + verse3->second)) {
    GTEST_SKIP() << "no input extension";
  }
  Click();
  platform::SynthesizePointerMove(windowA->x + button->first, windowA->y + button->second);
  Click();
  // Away again, off the windows, so that no tool tip covers them.
  platform::SynthesizePointerMove(1900, 1060);
  platform::SyncDisplay();

  // B's Genesis shows the place marked, with text around it.
  view.Raise(windowB->id);
  SMark mark;
  const bool moved = WaitFor([&] {
    // B's own pixels, not what A left there (A marks the place too).
    const platform::Image pixels = view.Pixels(windowB->id);
    if (FindDocument(pixels) != document) return false;
    mark = FindMark(pixels);
    return mark.pixels > 0;
  });
  std::cout << testsupport::SaveSurface(shots + "-synchronized", platform::ReadDisplayedScreen())
            << "\n";
  std::cout << testsupport::SaveSurface(shots + "-b-genesis", view.Pixels(windowB->id)) << "\n";
  if (!moved) {
    // What A shows after its user's clicks (once it painted), for the eye.
    view.Raise(windowA->id);
    WaitFor([&] { return FindDocument(view.Pixels(windowA->id)) == document; });
    std::cout << testsupport::SaveSurface(shots + "-a-genesis", view.Pixels(windowA->id)) << "\n";
  }
  ASSERT_TRUE(moved) << "B's Genesis shows no marked place; "
                     << Listed(view, first.Pid(), second.Pid());
  EXPECT_TRUE(mark.textAbove);
  EXPECT_TRUE(mark.textBelow);
  // No further window in B; both instances still listen.
  size_t windowsOfBAfter = 0;
  for (const STopLevel& window : view.Viewable())
    windowsOfBAfter += window.pid == second.Pid() ? 1 : 0;
  EXPECT_EQ(windowsOfBAfter, windowsOfB);
  EXPECT_EQ(watcher.GetListenerCount(), 2u);
}

// A's editor publishes the place because the sample library's
// synchronization rules map each paragraph of a Bible book onto itself: a
// place its librarian cannot map is published to no one.
TEST(QuillanInstances, SynchronizeInOneInstanceMarksThePlaceInTheOthersGenesis) {
  FollowEachOther("two-instances", {});
}

// An instance killed while it listened leaves its window listed; enough
// such entries fill the block's list. The next instances drop the dead
// entries and follow each other as if none had been there.
TEST(QuillanInstances, InstancesFollowEachOtherAfterKilledOnesFilledTheList) {
  FollowEachOther(
      "two-instances-after-killed", [](CProgramUser& user, ureappshare::CSynchronizer& watcher) {
        CProgram killed(SG_QUILLAN_PROGRAM, {}, user.Environment());
        ASSERT_TRUE(killed.Started());
        ASSERT_TRUE(WaitFor([&] {
          return (watcher.GetListenerCount() == 1 && killed.Said(kShowing)) || killed.Ended();
        })) << "listed: "
            << watcher.GetListenerCount();
        ASSERT_FALSE(killed.Ended()) << "the instance to kill ended before it showed its windows";
        killed.Kill();
        ASSERT_EQ(watcher.GetListenerCount(), 1u)
            << "a killed instance's entry stays until someone drops it";
        // The rest of the list as further windows of killed instances leave it.
        const uint32_t first = killed.Pid() << 10;
        for (uint32_t ordinal = 1; watcher.GetListenerCount() < 128; ++ordinal) {
          watcher.AddListener(
              ureappshare::CWin32MessagePostingSynchronizable::FromToken(first | ordinal));
        }
        ASSERT_THROW(watcher.AddListener(
                         ureappshare::CWin32MessagePostingSynchronizable::FromToken(first | 1000)),
                     sgutil::CTooManyListenersException);
      });
}

}  // namespace
}  // namespace two_instances_test
