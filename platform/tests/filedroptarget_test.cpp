// Files dropped by other programs: the file list's parsing, the window's
// target as a synthetic drop reaches it, and, on the test display, an XDND
// drag of a small source program over the window.

#include "platform/windows/filedroptarget.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "guiwindow/xdnddragprogram.h"
#include "platform/files/filesystem.h"
#include "platform/windows/display.h"
#include "platform/windows/window.h"

namespace platform {
namespace {

TEST(FileDropTarget, AUriListGivesTheLocalFilesAndMarksEverythingElse) {
  struct SRow {
    const char* what;
    std::string bytes;
    std::vector<std::u16string> entries;
  };
  const std::vector<SRow> rows = {
      {"one file", "file:///tmp/a.sgfav\r\n", {FromNativePath("/tmp/a.sgfav")}},
      {"two files, LF only, no last line end",
       "file:///a\nfile:///b",
       {FromNativePath("/a"), FromNativePath("/b")}},
      {"escapes and UTF-8",
       "file:///t/P%C3%A4%20x.sgfav\r\n",
       {FromNativePath("/t/P\xC3\xA4 x.sgfav")}},
      {"localhost, any case", "file://LocalHost/x\r\n", {FromNativePath("/x")}},
      {"comments and empty lines", "# c\r\n\r\nfile:/y\r\n", {FromNativePath("/y")}},
      {"another host", "file://far/x\r\n", {u""}},
      {"another scheme", "http://x/y\r\n", {u""}},
      {"a zero byte", "file:///a%00b\r\n", {u""}},
      {"not UTF-8", "file:///a%FFb\r\n", {u""}},
      {"a cut escape", "file:///a%4\r\n", {u""}},
      {"a bad escape", "file:///a%zz\r\n", {u""}},
      {"a query", "file:///a?b#c\r\n", {FromNativePath("/a")}},
      {"nothing", "", {}},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(ParseUriList(row.bytes), row.entries);
  }
  std::string many;
  for (size_t i = 0; i < kMaxUriListEntries + 5; ++i) many += "file:///f\n";
  EXPECT_EQ(ParseUriList(many).size(), kMaxUriListEntries);
}

// Takes one file; records what reached it.
class CRecordingTarget final : public IFileDropTarget {
 public:
  uint32_t FileDragOver(const std::vector<std::u16string>& files, Point,
                        uint32_t allowed) override {
    offered = files;
    ++positions;
    return files.size() == 1 && !files[0].empty() ? (allowed & kDropEffectCopy) : kDropEffectNone;
  }
  void FileDragLeave() override { ++leaves; }
  bool FileDrop(const std::vector<std::u16string>& files, Point, uint32_t effect) override {
    if (const std::function<void()> hook = std::exchange(whileDropping, nullptr)) hook();
    dropped = files;
    droppedEffect = effect;
    return true;
  }
  std::atomic<int> positions{0};
  std::atomic<int> leaves{0};
  std::vector<std::u16string> offered;
  std::vector<std::u16string> dropped;
  uint32_t droppedEffect = kDropEffectNone;
  // Runs once, inside the next drop, before it is taken.
  std::function<void()> whileDropping;
};

TEST(FileDropTarget, ASyntheticDropReachesTheTopLevelsTarget) {
  const WindowHandle window =
      CreateWindowEx(0, u"Static", u"drop", kWsPopup, 0, 0, 50, 50, kNoWindow, 0, 0, nullptr);
  ASSERT_NE(window, kNoWindow);
  CRecordingTarget target;
  EXPECT_EQ(SimulateFileDrop(window, {u"\\a"}, {1, 1}, kDropEffectCopy), kDropEffectNone)
      << "no target yet";
  ASSERT_TRUE(RegisterFileDropTarget(window, &target));
  EXPECT_EQ(SimulateFileDrop(window, {u"\\a", u"\\b"}, {1, 1}, kDropEffectCopy), kDropEffectNone);
  EXPECT_EQ(target.leaves, 1);
  EXPECT_EQ(SimulateFileDrop(window, {u"\\a"}, {1, 1}, kDropEffectMove), kDropEffectNone)
      << "copy not allowed";
  EXPECT_EQ(SimulateFileDrop(window, {u"\\a"}, {1, 1}, kDropEffectCopy | kDropEffectMove),
            kDropEffectCopy);
  EXPECT_EQ(target.dropped, (std::vector<std::u16string>{u"\\a"}));
  const WindowHandle child =
      CreateWindowEx(0, u"Static", u"", kWsChild, 0, 0, 5, 5, window, 1, 0, nullptr);
  EXPECT_FALSE(RegisterFileDropTarget(child, &target));
  DestroyWindow(window);
  EXPECT_EQ(GetFileDropTarget(window), nullptr);
}

using CDragProgram = testsupport::CXdndDragProgram;

TEST(FileDropTarget, AnotherProgramDropsOneFileAndNotTwo) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  const WindowHandle window = CreateWindowEx(0, u"Static", u"drop here", kWsPopup | kWsVisible, 300,
                                             300, 200, 200, kNoWindow, 0, 0, nullptr);
  ASSERT_NE(window, kNoWindow);
  CRecordingTarget target;
  ASSERT_TRUE(RegisterFileDropTarget(window, &target));
  SyncDisplay();
  const testsupport::CFileListWait wait;
  {
    CDragProgram other(display.GetName(), "file:///tmp/one.sgfav\r\n", 400, 400);
    other.Start();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return other.done.load(); }));
    EXPECT_TRUE(other.foundTarget);
    EXPECT_TRUE(other.served);
    EXPECT_TRUE(other.accepted);
    EXPECT_TRUE(other.finished);
    EXPECT_TRUE(other.finishedAccepted);
    EXPECT_EQ(target.dropped, (std::vector<std::u16string>{FromNativePath("/tmp/one.sgfav")}));
    EXPECT_EQ(target.droppedEffect, kDropEffectCopy);
  }
  target.dropped.clear();
  {
    CDragProgram other(display.GetName(), "file:///tmp/one.sgfav\r\nfile:///tmp/two.sgfav\r\n", 400,
                       400);
    other.Start();
    EXPECT_TRUE(
        testsupport::PumpUntil([&] { return other.done.load() && target.leaves.load() > 0; }));
    EXPECT_TRUE(other.foundTarget);
    EXPECT_FALSE(other.accepted);
    EXPECT_EQ(target.offered.size(), 2u);
    EXPECT_TRUE(target.dropped.empty());
  }
  RevokeFileDropTarget(window);
  DestroyWindow(window);
}

// A target that runs a loop of its own while it takes a drop (a message
// box) may see the next drag come and go; the first drag's program still
// hears that its drop was taken.
TEST(FileDropTarget, ADragWithinTheTargetsOwnLoopLeavesTheFirstDropAnswered) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  const WindowHandle window = CreateWindowEx(0, u"Static", u"drop here", kWsPopup | kWsVisible, 300,
                                             300, 200, 200, kNoWindow, 0, 0, nullptr);
  ASSERT_NE(window, kNoWindow);
  CRecordingTarget target;
  ASSERT_TRUE(RegisterFileDropTarget(window, &target));
  SyncDisplay();
  const testsupport::CFileListWait wait;
  bool secondFinished = false;
  target.whileDropping = [&] {
    CDragProgram second(display.GetName(), "file:///tmp/two.sgfav\r\n", 400, 400);
    second.Start();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return second.done.load(); }));
    secondFinished = second.finished && second.finishedAccepted;
  };
  {
    CDragProgram first(display.GetName(), "file:///tmp/one.sgfav\r\n", 400, 400);
    first.Start();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return first.done.load(); }));
    EXPECT_TRUE(secondFinished);
    EXPECT_TRUE(first.finished);
    EXPECT_TRUE(first.finishedAccepted);
  }
  EXPECT_EQ(target.dropped, (std::vector<std::u16string>{FromNativePath("/tmp/one.sgfav")}));
  RevokeFileDropTarget(window);
  DestroyWindow(window);
}

// A program that answers only after the window gave its drag up: its late
// list reaches the window while the window waits for the next drag's list,
// and must not pass for it.
TEST(FileDropTarget, ALateListOfADragGivenUpDoesNotPassForTheNextDrags) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  const WindowHandle window = CreateWindowEx(0, u"Static", u"drop here", kWsPopup | kWsVisible, 300,
                                             300, 200, 200, kNoWindow, 0, 0, nullptr);
  ASSERT_NE(window, kNoWindow);
  CRecordingTarget target;
  ASSERT_TRUE(RegisterFileDropTarget(window, &target));
  SyncDisplay();
  CDragProgram slow(display.GetName(), "file:///tmp/slow.sgfav\r\n", 400, 400);
  slow.holdRequest = true;
  // The window waits a while for the list, then refuses the drag.
  std::optional<testsupport::CFileListWait> brief(std::chrono::milliseconds(50));
  slow.Start();
  EXPECT_TRUE(testsupport::PumpUntil([&] { return slow.done.load(); }));
  brief.reset();
  const testsupport::CFileListWait wait;
  EXPECT_TRUE(slow.foundTarget);
  EXPECT_FALSE(slow.accepted);
  EXPECT_FALSE(slow.heldAnswered);
  {
    CDragProgram next(display.GetName(), "file:///tmp/next.sgfav\r\n", 400, 400);
    // Asked for its list, the next program first lets the slow one answer.
    next.beforeServing = [&] {
      slow.releaseHeld = true;
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!slow.heldAnswered && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    };
    next.Start();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return next.done.load(); }));
    EXPECT_TRUE(slow.heldAnswered);
    EXPECT_TRUE(next.served);
    EXPECT_TRUE(next.finishedAccepted);
    EXPECT_EQ(target.dropped, (std::vector<std::u16string>{FromNativePath("/tmp/next.sgfav")}));
  }
  // Later drags are answered as usual.
  {
    CDragProgram third(display.GetName(), "file:///tmp/third.sgfav\r\n", 400, 400);
    third.Start();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return third.done.load(); }));
    EXPECT_TRUE(third.finishedAccepted);
    EXPECT_EQ(target.dropped, (std::vector<std::u16string>{FromNativePath("/tmp/third.sgfav")}));
  }
  RevokeFileDropTarget(window);
  DestroyWindow(window);
}

// Programs that never answer while their drags last do not use up the
// window's properties for lists: when all are still awaited the next drag
// asks into a new one, and the late lists of all the drags given up,
// coming while it waits, do not pass for its own.
TEST(FileDropTarget, LateListsOfManyDragsGivenUpDoNotPassForTheNextDrag) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  const WindowHandle window = CreateWindowEx(0, u"Static", u"drop here", kWsPopup | kWsVisible, 300,
                                             300, 200, 200, kNoWindow, 0, 0, nullptr);
  ASSERT_NE(window, kNoWindow);
  CRecordingTarget target;
  ASSERT_TRUE(RegisterFileDropTarget(window, &target));
  SyncDisplay();
  // More drags given up than a few properties would hold.
  std::vector<std::unique_ptr<CDragProgram>> slow;
  {
    const testsupport::CFileListWait brief(std::chrono::milliseconds(50));
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(i);
      slow.push_back(std::make_unique<CDragProgram>(
          display.GetName(), "file:///tmp/slow" + std::to_string(i) + ".sgfav\r\n", 400, 400));
      slow.back()->holdRequest = true;
      slow.back()->Start();
      EXPECT_TRUE(testsupport::PumpUntil([&] { return slow.back()->done.load(); }));
      EXPECT_TRUE(slow.back()->foundTarget);
      EXPECT_FALSE(slow.back()->accepted);
    }
  }
  const testsupport::CFileListWait wait;
  CDragProgram next(display.GetName(), "file:///tmp/next.sgfav\r\n", 400, 400);
  // Asked for its list, the next program first lets every slow one answer.
  next.beforeServing = [&] {
    for (const auto& program : slow) program->releaseHeld = true;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto allAnswered = [&] {
      for (const auto& program : slow) {
        if (!program->heldAnswered) return false;
      }
      return true;
    };
    while (!allAnswered() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  };
  next.Start();
  EXPECT_TRUE(testsupport::PumpUntil([&] { return next.done.load(); }));
  for (const auto& program : slow) EXPECT_TRUE(program->heldAnswered);
  EXPECT_TRUE(next.served);
  EXPECT_TRUE(next.finishedAccepted);
  EXPECT_EQ(target.dropped, (std::vector<std::u16string>{FromNativePath("/tmp/next.sgfav")}));
  RevokeFileDropTarget(window);
  DestroyWindow(window);
}

}  // namespace
}  // namespace platform
