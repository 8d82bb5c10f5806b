/*
 * Checks windows against the rules of the Windows API: classes, creation, destruction, handles,
 * window data, properties, subclassing and ownership by threads. Most tests make their windows
 * through the recorder, which logs messages as "name:MESSAGE". Take hands over the log and empties
 * it, so tests call it after their set-up to drop the creation messages. A reaction given to the
 * recorder can watch messages, act in the middle of one, or answer it by returning a value;
 * nullopt leaves the message to the usual handling.
 */
#include "platform/windows/window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/processes/sync.h"
#include "platform/processes/thread.h"
#include "platform/system/lasterror.h"
#include "platform/windows/messagequeue.h"
#include "windowrecorder.h"

namespace {

using platform::kNoWindow;
using platform::WindowHandle;
using testing::ElementsAre;
using windowrecorder::Recorder;

constexpr uint32_t kErrorInvalidWindowHandle = 1400;

// The recorder is shared by all tests of the fixture, so it is reset on both sides of each one to
// keep its state from reaching the next.
class Windows : public testing::Test {
 protected:
  void SetUp() override { Recorder::Get().Reset(); }
  void TearDown() override { Recorder::Get().Reset(); }

  Recorder& recorder = Recorder::Get();
};

// A procedure that records nothing, for the class test, which looks at no messages.
platform::LResult DefaultProcedure(WindowHandle window, uint32_t message, platform::WParam wParam,
                                   platform::LParam lParam) {
  return platform::DefWindowProc(window, message, wParam, lParam);
}

TEST_F(Windows, ClassesAreRegisteredOncePerNameIgnoringCase) {
  platform::WindowClass windowClass;
  windowClass.procedure = DefaultProcedure;
  windowClass.className = u"Class Once";
  windowClass.background = 6;
  windowClass.windowExtraBytes = 8;
  EXPECT_NE(platform::RegisterClass(windowClass), 0);
  windowClass.className = u"CLASS ONCE";
  EXPECT_EQ(platform::RegisterClass(windowClass), 0);
  // 1410: the class already exists.
  EXPECT_EQ(platform::GetLastError(), 1410u);

  platform::WindowClass found;
  ASSERT_TRUE(platform::GetClassInfo(0, u"class once", found));
  // Any spelling finds the class, but it keeps the one it was registered with.
  EXPECT_EQ(found.className, u"Class Once");
  EXPECT_EQ(found.background, 6);

  const WindowHandle window =
      platform::CreateWindowEx(0, u"class ONCE", u"", 0, 0, 0, 0, 0, kNoWindow, 0, 0, nullptr);
  ASSERT_NE(window, kNoWindow);
  EXPECT_EQ(platform::GetClassLongPtr(window, platform::kGclpBackground), 6);
  // A class cannot go while a window of it exists (1412); once the window is destroyed, the same
  // call succeeds.
  EXPECT_FALSE(platform::UnregisterClass(u"Class Once", 0));
  EXPECT_EQ(platform::GetLastError(), 1412u);
  ASSERT_TRUE(platform::DestroyWindow(window));
  EXPECT_TRUE(platform::UnregisterClass(u"Class Once", 0));
  EXPECT_FALSE(platform::GetClassInfo(0, u"Class Once", found));
  // The missing class is reported in two ways: 1411 when it is asked for, 1407 when a window is to
  // be made from it.
  EXPECT_EQ(platform::GetLastError(), 1411u);
  EXPECT_EQ(
      platform::CreateWindowEx(0, u"Class Once", u"", 0, 0, 0, 0, 0, kNoWindow, 0, 0, nullptr),
      kNoWindow);
  EXPECT_EQ(platform::GetLastError(), 1407u);
}

TEST_F(Windows, CreationSendsItsMessagesInOrder) {
  const WindowHandle top = recorder.Create("top");
  ASSERT_NE(top, kNoWindow);
  const WindowHandle child = recorder.Create("child", top, platform::kWsChild);
  ASSERT_NE(child, kNoWindow);
  // One log covers both windows. Only the top-level one gets GETMINMAXINFO; from NCCREATE on the
  // order is the same for both.
  EXPECT_THAT(recorder.Take(),
              ElementsAre("top:GETMINMAXINFO", "top:NCCREATE", "top:NCCALCSIZE", "top:CREATE",
                          "child:NCCREATE", "child:NCCALCSIZE", "child:CREATE"));
  EXPECT_EQ(platform::GetParent(child), top);
  EXPECT_TRUE(platform::IsChild(top, child));
  EXPECT_EQ(platform::GetWindow(top, platform::kGwChild), child);
  // The child style without a parent is refused before any window exists, with 1406.
  EXPECT_EQ(recorder.Create("orphan", kNoWindow, platform::kWsChild), kNoWindow);
  EXPECT_EQ(platform::GetLastError(), 1406u);
  // Takes the child with it.
  platform::DestroyWindow(top);
}

TEST_F(Windows, ARefusedCreationDestroysTheWindowWithNcDestroyOnly) {
  // The refusing value depends on the message: 0 for WM_NCCREATE, -1 for WM_CREATE. In both cases
  // the window hears NCDESTROY without a DESTROY before it.
  struct Case {
    uint32_t refusing;
    platform::LResult answer;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {platform::kWmNcCreate, 0, {"w:GETMINMAXINFO", "w:NCCREATE", "w:NCDESTROY"}},
      {platform::kWmCreate,
       -1,
       {"w:GETMINMAXINFO", "w:NCCREATE", "w:NCCALCSIZE", "w:CREATE", "w:NCDESTROY"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(Recorder::Name(row.refusing));
    recorder.SetReaction([&](WindowHandle, uint32_t message, platform::WParam,
                             platform::LParam) -> std::optional<platform::LResult> {
      if (message == row.refusing) return row.answer;
      return std::nullopt;
    });
    EXPECT_EQ(recorder.Create("w"), kNoWindow);
    // A refusal by the procedure leaves no error code, so the returned kNoWindow is the sign of
    // failure.
    EXPECT_EQ(platform::GetLastError(), 0u);
    EXPECT_EQ(recorder.Take(), row.expected);
  }
}

// The tree is P with children A and B, and A1 inside A; O is a top-level window owned by P.
// Although A is passed as O's owner, a child cannot own, so P takes its place.
TEST_F(Windows, DestructionGoesOwnedFirstThenDestroyTopDownAndNcDestroyBottomUp) {
  const WindowHandle parent = recorder.Create("P");
  const WindowHandle a = recorder.Create("A", parent, platform::kWsChild);
  recorder.Create("A1", a, platform::kWsChild);
  recorder.Create("B", parent, platform::kWsChild);
  const WindowHandle owned = recorder.Create("O", a);  // owned by the top of A's family
  EXPECT_EQ(platform::GetWindow(owned, platform::kGwOwner), parent);
  platform::SetWindowLongPtr(parent, platform::kGwlpUserData, 42);
  recorder.Take();

  std::vector<std::string> seen;
  recorder.SetReaction([&](WindowHandle window, uint32_t message, platform::WParam,
                           platform::LParam) -> std::optional<platform::LResult> {
    // The window's data can still be read while WM_NCDESTROY is handled.
    if (message == platform::kWmNcDestroy && window == parent) {
      seen.push_back(std::to_string(platform::GetWindowLongPtr(window, platform::kGwlpUserData)));
    }
    return std::nullopt;
  });
  // O goes completely before P starts. Then DESTROY runs from parent to child (P, A, A1, B) and
  // NCDESTROY from child to parent (A1, A, B, P), with siblings in order of creation.
  ASSERT_TRUE(platform::DestroyWindow(parent));
  EXPECT_THAT(recorder.Take(), ElementsAre("O:DESTROY", "O:NCDESTROY", "P:DESTROY", "A:DESTROY",
                                           "A1:DESTROY", "B:DESTROY", "A1:NCDESTROY", "A:NCDESTROY",
                                           "B:NCDESTROY", "P:NCDESTROY"));
  EXPECT_THAT(seen, ElementsAre("42"));
  EXPECT_FALSE(platform::IsWindow(parent));
  EXPECT_FALSE(platform::IsWindow(a));
  EXPECT_FALSE(platform::IsWindow(owned));
}

// A parent's WM_DESTROY may destroy its children and free what their
// procedures use, as window objects do: the child goes whole within that
// call and hears nothing afterwards. Destroying it again, or destroying a
// window whose destruction is under way, does nothing.
TEST_F(Windows, AChildDestroyedFromItsParentsDestroyGoesWholeAtOnce) {
  const WindowHandle parent = recorder.Create("P");
  const WindowHandle a = recorder.Create("A", parent, platform::kWsChild);
  const WindowHandle a1 = recorder.Create("A1", a, platform::kWsChild);
  const WindowHandle b = recorder.Create("B", parent, platform::kWsChild);
  // These stand for the objects behind A and A1. They are freed in P's WM_DESTROY, so any later
  // message to either window would make the reaction read freed memory.
  auto* aState = new std::string("A's state");
  auto* a1State = new std::string("A1's state");
  platform::SetWindowLongPtr(a, platform::kGwlpUserData, reinterpret_cast<intptr_t>(aState));
  platform::SetWindowLongPtr(a1, platform::kGwlpUserData, reinterpret_cast<intptr_t>(a1State));
  recorder.Take();

  std::vector<std::string> seen;
  recorder.SetReaction([&](WindowHandle window, uint32_t message, platform::WParam,
                           platform::LParam) -> std::optional<platform::LResult> {
    // What a window object's procedure does: it reads its object.
    if (const intptr_t state = platform::GetWindowLongPtr(window, platform::kGwlpUserData);
        state != 0 && window != parent) {
      seen.push_back(*reinterpret_cast<const std::string*>(state));
    }
    if (message == platform::kWmDestroy && window == parent) {
      // The reaction is entered again from inside this call for the messages of A and A1. All of
      // them are handled by the time it returns, which is what allows the deletes below.
      EXPECT_TRUE(platform::DestroyWindow(a));
      EXPECT_FALSE(platform::IsWindow(a));
      EXPECT_FALSE(platform::IsWindow(a1));
      delete aState;
      delete a1State;
      // Cleared so that the code checked next can only come from the second DestroyWindow.
      platform::SetLastError(0);
      EXPECT_FALSE(platform::DestroyWindow(a));
      EXPECT_EQ(platform::GetLastError(), kErrorInvalidWindowHandle);
    }
    if (message == platform::kWmDestroy && window == b) {
      // B and P are both being destroyed at this point. The calls report success but change
      // nothing: B is still a window, and the log shows no second DESTROY for either.
      EXPECT_TRUE(platform::DestroyWindow(b));
      EXPECT_TRUE(platform::DestroyWindow(parent));
      EXPECT_TRUE(platform::IsWindow(b));
    }
    return std::nullopt;
  });
  ASSERT_TRUE(platform::DestroyWindow(parent));
  // A's four messages all fall between P:DESTROY and B:DESTROY, because they are sent from within
  // P's handling.
  EXPECT_THAT(recorder.Take(),
              ElementsAre("P:DESTROY", "A:DESTROY", "A1:DESTROY", "A1:NCDESTROY", "A:NCDESTROY",
                          "B:DESTROY", "B:NCDESTROY", "P:NCDESTROY"));
  // One entry per message: DESTROY for A and A1, then NCDESTROY for A1 and A.
  EXPECT_THAT(seen, ElementsAre("A's state", "A1's state", "A1's state", "A's state"));
  EXPECT_FALSE(platform::IsWindow(parent));
  EXPECT_FALSE(platform::IsWindow(b));
}

TEST_F(Windows, AStaleHandleIsInvalidAndNeverNamesALaterWindow) {
  const WindowHandle first = recorder.Create("first");
  ASSERT_TRUE(platform::DestroyWindow(first));
  // Made right after the destruction, when a freed handle would be most likely to be given out
  // again.
  const WindowHandle second = recorder.Create("second");
  EXPECT_NE(second, first);
  EXPECT_FALSE(platform::IsWindow(first));
  EXPECT_TRUE(platform::IsWindow(second));

  platform::SetLastError(0);
  // 0 is also what an unused slot holds, so only the last error tells a stale handle from an empty
  // value.
  EXPECT_EQ(platform::GetWindowLongPtr(first, platform::kGwlpUserData), 0);
  EXPECT_EQ(platform::GetLastError(), kErrorInvalidWindowHandle);
  EXPECT_FALSE(platform::PostMessage(first, platform::kWmUser, 0, 0));
  EXPECT_EQ(platform::GetLastError(), kErrorInvalidWindowHandle);
  EXPECT_EQ(platform::SendMessage(first, platform::kWmUser, 0, 0), 0);
  EXPECT_FALSE(platform::DestroyWindow(first));
  EXPECT_EQ(platform::GetLastError(), kErrorInvalidWindowHandle);
  EXPECT_FALSE(platform::SetProp(first, u"p", 1));
  platform::DestroyWindow(second);
}

TEST_F(Windows, AProcedureMayDestroyItsOwnWindow) {
  const WindowHandle window = recorder.Create("w");
  recorder.Take();
  bool validAfter = true;
  recorder.SetReaction([&](WindowHandle self, uint32_t message, platform::WParam,
                           platform::LParam) -> std::optional<platform::LResult> {
    // DestroyWindow below enters the reaction again with DESTROY and NCDESTROY, which must pass
    // through here.
    if (message != platform::kWmUser) return std::nullopt;
    platform::DestroyWindow(self);
    validAfter = platform::IsWindow(self);
    // The answer still reaches the sender, although the window it was sent to is gone.
    return 5;
  });
  EXPECT_EQ(platform::SendMessage(window, platform::kWmUser, 0, 0), 5);
  EXPECT_FALSE(validAfter);
  EXPECT_THAT(recorder.Take(), ElementsAre("w:USER+0", "w:DESTROY", "w:NCDESTROY"));
}

// The procedure that Subclass passes messages on to. It is a global because a window procedure is
// a plain function pointer and cannot capture anything.
platform::WindowProcedure g_replaced = nullptr;

// Answers USER+1 itself and hands everything else to the replaced procedure, which must be stored
// in g_replaced before such a message arrives.
platform::LResult Subclass(WindowHandle window, uint32_t message, platform::WParam wParam,
                           platform::LParam lParam) {
  if (message == platform::kWmUser + 1) return 77;
  return platform::CallWindowProc(g_replaced, window, message, wParam, lParam);
}

TEST_F(Windows, SubclassingReplacesTheProcedureWhichCallsTheOldOne) {
  const WindowHandle window = recorder.Create("w");
  recorder.Take();
  // SetWindowLongPtr returns the value it replaces, here the recorder's procedure.
  g_replaced = reinterpret_cast<platform::WindowProcedure>(platform::SetWindowLongPtr(
      window, platform::kGwlpWndProc, reinterpret_cast<intptr_t>(&Subclass)));
  ASSERT_NE(g_replaced, nullptr);
  EXPECT_EQ(platform::GetWindowLongPtr(window, platform::kGwlpWndProc),
            reinterpret_cast<intptr_t>(&Subclass));
  // USER+1 stops in Subclass, so the recorder logs just USER+2.
  EXPECT_EQ(platform::SendMessage(window, platform::kWmUser + 1, 0, 0), 77);
  EXPECT_EQ(platform::SendMessage(window, platform::kWmUser + 2, 0, 0), 0);
  EXPECT_THAT(recorder.Take(), ElementsAre("w:USER+2"));
  // Destruction messages still run through Subclass, so g_replaced has to stay set.
  platform::DestroyWindow(window);
}

TEST_F(Windows, WindowDataHoldsTheExtraBytesAndTheSlots) {
  const WindowHandle window = recorder.Create("w");
  struct Row {
    int32_t index;
    bool valid;
  };
  // The class has two pointer-sized values of extra bytes.
  const Row rows[] = {{0, true},
                      {static_cast<int32_t>(sizeof(intptr_t)), true},
                      {static_cast<int32_t>(sizeof(intptr_t)) + 1, false},
                      {static_cast<int32_t>(2 * sizeof(intptr_t)), false},
                      {-1, false},
                      {platform::kGwlpUserData, true},
                      {platform::kGwlpId, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(platform::SetWindowLongPtr(window, row.index, 1234), 0);
    // The first write returns 0 for good and bad indices alike, so the error code (1413, invalid
    // index) decides. A good row follows the refused ones without a reset between them, so a
    // successful call must itself leave 0.
    EXPECT_EQ(platform::GetLastError(), row.valid ? 0u : 1413u);
    // Returns the value of the first write, and the negative number shows that the sign survives.
    EXPECT_EQ(platform::SetWindowLongPtr(window, row.index, -5), row.valid ? 1234 : 0);
    EXPECT_EQ(platform::GetWindowLongPtr(window, row.index), row.valid ? -5 : 0);
  }
  platform::DestroyWindow(window);
}

TEST_F(Windows, PropertiesAreNamedIgnoringCase) {
  const WindowHandle window = recorder.Create("w");
  EXPECT_TRUE(platform::SetProp(window, u"Owner", 10));
  // Replaces the value under the same name instead of adding a second property, so the single
  // RemoveProp below leaves nothing behind.
  EXPECT_TRUE(platform::SetProp(window, u"OWNER", 11));
  EXPECT_EQ(platform::GetProp(window, u"owner"), 11);
  EXPECT_EQ(platform::GetProp(window, u"other"), 0);
  EXPECT_EQ(platform::RemoveProp(window, u"Owner"), 11);
  EXPECT_EQ(platform::GetProp(window, u"Owner"), 0);
  platform::DestroyWindow(window);
}

TEST_F(Windows, DefaultProcedureKeepsTheTextAndDestroysOnClose) {
  // STATIC is not registered by this test; the class has to be there already.
  const WindowHandle window =
      platform::CreateWindowEx(0, u"STATIC", u"Caption", 0, 0, 0, 0, 0, kNoWindow, 0, 0, nullptr);
  ASSERT_NE(window, kNoWindow);
  EXPECT_EQ(platform::GetWindowText(window), u"Caption");
  EXPECT_TRUE(platform::SetWindowText(window, u"Other"));
  EXPECT_EQ(platform::GetWindowText(window), u"Other");
  // The default handling of WM_CLOSE destroys the window before SendMessage returns.
  platform::SendMessage(window, platform::kWmClose, 0, 0);
  EXPECT_FALSE(platform::IsWindow(window));
}

TEST_F(Windows, OnlyTheOwningThreadDestroysAWindowAndItsEndDestroysThem) {
  WindowHandle window = kNoWindow;
  uint32_t error = 0;
  bool refused = false;
  // The first event tells the test that the window exists; the second keeps the thread, and with
  // it the window, alive until the foreign attempt has been checked.
  platform::Event created(true);
  platform::Event tried(true);
  auto thread = platform::Thread::Start(
      [&]() -> uint32_t {
        window = recorder.Create("t");
        created.Set();
        tried.Wait(platform::kInfinite);
        return 0;  // ending the thread destroys its window
      },
      platform::ThreadPriority::kNormal, error);
  ASSERT_TRUE(thread);
  created.Wait(platform::kInfinite);
  // Runs on the main thread, which does not own the window. The error is read straight after it,
  // before another call can change it; 5 is access denied.
  refused = !platform::DestroyWindow(window);
  EXPECT_EQ(platform::GetLastError(), 5u);
  EXPECT_EQ(platform::GetWindowThreadProcessId(window, nullptr), thread->Id());
  tried.Set();
  ASSERT_TRUE(thread->Join(platform::kInfinite));
  EXPECT_TRUE(refused);
  EXPECT_FALSE(platform::IsWindow(window));
  // The log still holds the creation messages, so the check asks for these two among others and
  // not for an exact list.
  EXPECT_THAT(recorder.Take(), testing::IsSupersetOf({"t:DESTROY", "t:NCDESTROY"}));
}

TEST_F(Windows, ThreadWindowsAreEnumeratedTopmostFirstWithoutChildren) {
  std::vector<WindowHandle> ours;
  std::vector<WindowHandle> seen;
  uint32_t threadId = 0;
  platform::Event made(true);
  platform::Event looked(true);
  uint32_t error = 0;
  // A thread of its own, so that the list holds these windows and none made by other tests on the
  // main thread.
  auto thread = platform::Thread::Start(
      [&]() -> uint32_t {
        threadId = platform::CurrentThreadId();
        ours.push_back(recorder.Create("first"));
        recorder.Create("child", ours.back(), platform::kWsChild);
        // Owned by the first window but not its child, so it is listed too, and ahead of the first
        // because it is newer and stands above it.
        ours.push_back(recorder.Create("second", ours.front()));
        made.Set();
        looked.Wait(platform::kInfinite);
        return 0;
      },
      platform::ThreadPriority::kNormal, error);
  ASSERT_TRUE(thread);
  made.Wait(platform::kInfinite);
  // The callback captures nothing, so the vector to fill travels through the data argument.
  auto collect = [](WindowHandle window, platform::LParam data) {
    reinterpret_cast<std::vector<WindowHandle>*>(data)->push_back(window);
    return true;
  };
  EXPECT_TRUE(
      platform::EnumThreadWindows(threadId, collect, reinterpret_cast<platform::LParam>(&seen)));
  EXPECT_EQ(seen, (std::vector<WindowHandle>{ours[1], ours[0]}));
  // Stopped at the first.
  seen.clear();
  auto first = [](WindowHandle window, platform::LParam data) {
    reinterpret_cast<std::vector<WindowHandle>*>(data)->push_back(window);
    // Ends the enumeration after one window, and EnumThreadWindows then returns false as well.
    return false;
  };
  EXPECT_FALSE(
      platform::EnumThreadWindows(threadId, first, reinterpret_cast<platform::LParam>(&seen)));
  EXPECT_EQ(seen, std::vector<WindowHandle>{ours[1]});
  // Only now may the thread end, since its windows end with it.
  looked.Set();
  ASSERT_TRUE(thread->Join(platform::kInfinite));
  // An ended thread has none.
  seen.clear();
  // False here means that there was nothing to list, the same answer as for a stopped enumeration.
  EXPECT_FALSE(
      platform::EnumThreadWindows(threadId, collect, reinterpret_cast<platform::LParam>(&seen)));
  EXPECT_TRUE(seen.empty());
  recorder.Take();
}

}  // namespace
