/*
 * Runs real modal message boxes and checks their answers, looks, focus and ending. MessageBox does
 * not return until the box is answered, so a test hands RunBox an action to run while the box is
 * up. A hook finds the box when it gets WM_INITDIALOG and starts a timer, the timer calls the
 * action, and the input the action posts is handled by the box's own loop, which then ends. The
 * hook and timer callbacks take no pointer of the test's own, so they share globals, and one box
 * runs at a time.
 */
#include "platform/windows/messagebox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/processes/thread.h"
#include "platform/system/lasterror.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "surfacecheck/surfacecheck.h"

namespace platform {
namespace {

constexpr WParam kVkReturn = 0x0D;
constexpr WParam kVkEscape = 0x1B;
constexpr WParam kVkRight = 0x27;

// What a test does once the box shows (painted, in its modal loop). The box
// is found when it gets WM_INITDIALOG; a thread timer, the last thing a
// thread's retrieval hands out, calls the action once the paints are done.
std::function<void(WindowHandle box)> g_whileShown;
WindowHandle g_box = kNoWindow;

void ShownTimer(WindowHandle, uint32_t, uintptr_t id, uint32_t) {
  // A timer repeats until it is killed. It goes first, so that an action that takes long or
  // handles messages itself is not called a second time.
  KillTimer(kNoWindow, id);
  if (g_whileShown) g_whileShown(g_box);
}

// Called for messages sent to windows of this thread; lParam points to a description of the
// message. The call is passed on to the next hook whatever the message was.
LResult WatchInitDialog(int32_t code, WParam wParam, LParam lParam) {
  const auto* data = reinterpret_cast<const CallWindowProcedureData*>(lParam);
  if (data->message == kWmInitDialog) {
    g_box = data->window;
    // A timer without a window gets an identifier chosen by the system, which is why the callback
    // kills the id it is handed.
    SetTimer(kNoWindow, 0, 10, ShownTimer);
  }
  return CallNextHookEx({}, code, wParam, lParam);
}

// A box whose input never comes (a click the display sent elsewhere) is
// taken down after a limit that only a hang reaches, and the test fails
// rather than waiting forever.
bool g_gaveUp = false;

void GiveUpTimer(WindowHandle, uint32_t, uintptr_t id, uint32_t) {
  KillTimer(kNoWindow, id);
  g_gaveUp = true;
  // Destroying the box ends its modal loop, so MessageBox returns and RunBox can report the
  // failure. The box may not have been made yet or may be gone already, hence the check.
  if (IsWindow(g_box)) DestroyWindow(g_box);
}

// Shows a box and returns its answer, running the action once the box is up. The globals are reset
// before the hook is set, because the hook fills g_box while MessageBox is still running. g_box
// keeps its value afterwards, so a test can check that the window is really gone.
int32_t RunBox(WindowHandle owner, std::u16string_view text, uint32_t type,
               std::function<void(WindowHandle box)> whileShown) {
  g_whileShown = std::move(whileShown);
  g_box = kNoWindow;
  g_gaveUp = false;
  // The hook covers the current thread alone, the one that calls MessageBox below.
  const HookHandle hook = SetWindowsHookEx(kWhCallWndProc, WatchInitDialog, 0, CurrentThreadId());
  // 120'000 ms are two minutes, counted from before the box is made.
  const uintptr_t giveUp = SetTimer(kNoWindow, 0, 120'000, GiveUpTimer);
  const int32_t result = MessageBox(owner, text, u"Caption", type);
  KillTimer(kNoWindow, giveUp);
  UnhookWindowsHookEx(hook);
  // The action refers to local variables of the calling test, so it must not be kept beyond this
  // call.
  g_whileShown = nullptr;
  EXPECT_FALSE(g_gaveUp) << "the box got no answer";
  return result;
}

// Walks the direct children of the box and compares their identifiers; kNoWindow if the box has no
// such button.
WindowHandle ButtonOf(WindowHandle box, int32_t id) {
  for (WindowHandle child = GetWindow(box, kGwChild); child != kNoWindow;
       child = GetWindow(child, kGwHwndNext)) {
    if (GetWindowLongPtr(child, kGwlpId) == id) return child;
  }
  return kNoWindow;
}

// Input as the display hands it out: keys to the focused window, clicks to
// a button.
struct Step {
  uint32_t message;
  WParam wParam;
  int32_t button = 0;  // 0: the focused window
};

void Post(WindowHandle box, const Step& step) {
  if (step.button == 0) {
    // The steps of a case are posted together, before the loop handles the first. Tab and the
    // Enter after it therefore go to the same window, the one focused now, and the box has to act
    // on the focus as it is when the key is handled.
    PostMessage(GetFocus() != kNoWindow ? GetFocus() : box, step.message, step.wParam, 0);
  } else {
    const WindowHandle button = ButtonOf(box, step.button);
    // The position packs y in the high 16 bits and x in the low ones: (5 << 16) | 5 is the point
    // 5, 5 inside the button.
    PostMessage(button, kWmLButtonDown, 1, (5 << 16) | 5);
    PostMessage(button, kWmLButtonUp, 0, (5 << 16) | 5);
  }
}

TEST(MessageBoxTest, AnswersTheButtonTheUserChose) {
  struct Case {
    const char* name;
    uint32_t type;
    std::vector<Step> steps;
    int32_t expected;
  };
  // The expected answers follow from the buttons. Yes/No has no Cancel, so Escape and closing do
  // nothing there and the typed Y decides; a lone OK is the answer to both. Three presses of Right
  // go from Abort over Retry and Ignore back to Abort. A fourth default button among two falls
  // back to the first, Yes.
  const Case cases[] = {
      {"enter on OK", kMbOk, {{kWmKeyDown, kVkReturn}}, kIdOk},
      {"escape cancels", kMbOkCancel, {{kWmKeyDown, kVkEscape}}, kIdCancel},
      {"escape on OK alone", kMbOk | kMbIconWarning, {{kWmKeyDown, kVkEscape}}, kIdOk},
      {"second default button", kMbOkCancel | kMbDefButton2, {{kWmKeyDown, kVkReturn}}, kIdCancel},
      {"missing default button is the first",
       kMbYesNo | kMbDefButton4,
       {{kWmKeyDown, kVkReturn}},
       kIdYes},
      {"mnemonic", kMbYesNo, {{kWmChar, 'n'}}, kIdNo},
      {"tab then enter", kMbYesNoCancel, {{kWmKeyDown, kVkTab}, {kWmKeyDown, kVkReturn}}, kIdNo},
      {"yes/no ignores escape and closing",
       kMbYesNo,
       {{kWmKeyDown, kVkEscape}, {kWmClose, 0}, {kWmChar, 'Y'}},
       kIdYes},
      {"arrows wrap",
       kMbAbortRetryIgnore,
       {{kWmKeyDown, kVkRight},
        {kWmKeyDown, kVkRight},
        {kWmKeyDown, kVkRight},
        {kWmKeyDown, kVkReturn}},
       kIdAbort},
      {"closing OK", kMbOk, {{kWmClose, 0}}, kIdOk},
      {"closing retry/cancel", kMbRetryCancel, {{kWmClose, 0}}, kIdCancel},
      {"click", kMbYesNoCancel | kMbIconQuestion, {{0, 0, kIdNo}}, kIdNo},
      {"click on continue", kMbCancelTryContinue, {{0, 0, kIdContinue}}, kIdContinue},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const int32_t result = RunBox(kNoWindow, u"Text", each.type, [&](WindowHandle box) {
      for (const Step& step : each.steps) {
        // Closing is addressed to the box itself, while Post would give the message to the focused
        // button.
        if (step.message == kWmClose) {
          PostMessage(box, kWmClose, 0, 0);
        } else {
          Post(box, step);
        }
      }
    });
    EXPECT_EQ(result, each.expected);
    EXPECT_FALSE(IsWindow(g_box));
  }
}

// Pixels of exactly that colour in the image.
int CountColour(const Image& image, uint32_t colour) {
  int count = 0;
  for (uint32_t pixel : image.pixels) count += pixel == colour ? 1 : 0;
  return count;
}

TEST(MessageBoxTest, ShowsOverItsDisabledOwnerWithCaptionTextIconAndButtons) {
  const WindowHandle owner = CreateWindowEx(0, u"Static", u"owner", kWsVisible, 100, 100, 600, 400,
                                            kNoWindow, 0, 0, nullptr);
  ASSERT_NE(owner, kNoWindow);
  // Shows that the action ran; otherwise the expectations inside it would be skipped without a
  // failure.
  bool checked = false;
  const int32_t result =
      RunBox(owner, u"First line\nSecond line", kMbOkCancel | kMbIconHand, [&](WindowHandle box) {
        checked = true;
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_EQ(GetWindow(box, kGwOwner), owner);
        EXPECT_TRUE(IsWindowVisible(box));
        EXPECT_EQ(GetWindowText(box), u"Caption");
        EXPECT_EQ(GetWindowText(ButtonOf(box, kIdOk)), u"OK");
        EXPECT_EQ(GetWindowText(ButtonOf(box, kIdCancel)), u"Cancel");
        EXPECT_EQ(GetFocus(), ButtonOf(box, kIdOk));
        Rect rect;
        GetWindowRect(box, rect);
        // Centred on the owner, to the pixel that halving rounds away.
        EXPECT_NEAR(rect.left + rect.right, 100 + 700, 1);
        // Two opposite edges add up to twice the centre: the owner spans 100 to 500 down, so the
        // box's top and bottom have to add up to 600, give or take 1.
        EXPECT_NEAR(rect.top + rect.bottom, 100 + 500, 1);
        const Image shown = CaptureWindow(box);
        testsupport::SaveSurface("messagebox", shown);
        EXPECT_GT(CountColour(shown, 0xFFD02020), 300);  // the red disc of the error icon
        // Two lines of text: ink in two bands beside the icon.
        int inkRows = 0;
        // A row counts once, at its first dark pixel. Columns below 60 are left out for the icon
        // and the bottom 45 rows for the buttons, so what remains is the message text.
        for (uint32_t y = 0; y < shown.height; ++y) {
          for (uint32_t x = 60; x < shown.width; ++x) {
            if ((shown.At(x, y) & 0xFF) < 0x60 &&
                y < static_cast<uint32_t>(rect.bottom - rect.top) - 45) {
              ++inkRows;
              break;
            }
          }
        }
        EXPECT_GT(inkRows, 12);
        // Escape goes to the OK button, yet the answer has to be Cancel: the box looks at the key
        // before the button does anything with it.
        PostMessage(ButtonOf(box, kIdOk), kWmKeyDown, kVkEscape, 0);
      });
  EXPECT_TRUE(checked);
  EXPECT_EQ(result, kIdCancel);
  // The owner was disabled while the box was up and has to take input again once it is closed.
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

// A dialog that refuses a field focuses it before the box tells why; the
// field has the keyboard again once the box is closed.
TEST(MessageBoxTest, TheFocusGoesBackWhereItWasWhenTheBoxCloses) {
  const WindowHandle owner = CreateWindowEx(0, u"Static", u"owner", kWsVisible, 100, 100, 600, 400,
                                            kNoWindow, 0, 0, nullptr);
  const WindowHandle field = CreateWindowEx(0, u"Static", u"field", kWsChild | kWsVisible, 10, 10,
                                            100, 20, owner, 0, 0, nullptr);
  ASSERT_NE(field, kNoWindow);
  SetFocus(field);
  const int32_t result =
      RunBox(owner, u"The last page must be a page from 1 to 9.", kMbOk, [&](WindowHandle box) {
        // The box has taken the keyboard, so the check after it closes shows that the focus was
        // given back and not merely left alone.
        EXPECT_NE(GetFocus(), field);
        Post(box, {kWmKeyDown, kVkReturn});
      });
  EXPECT_EQ(result, kIdOk);
  EXPECT_EQ(GetFocus(), field);
  EXPECT_EQ(GetActiveWindow(), owner);
  DestroyWindow(owner);
}

TEST(MessageBoxTest, EachIconHasItsColour) {
  const std::pair<uint32_t, uint32_t> icons[] = {
      {kMbIconHand, 0xFFD02020},
      {kMbIconQuestion, 0xFF2060D0},
      {kMbIconWarning, 0xFFF0C020},
      {kMbIconInformation, 0xFF2060D0},
  };
  for (const auto& [icon, colour] : icons) {
    SCOPED_TRACE(icon);
    // Starts below any real count, so the check also fails if the action did not run.
    int count = -1;
    RunBox(kNoWindow, u"Text", kMbOk | icon, [&](WindowHandle box) {
      count = CountColour(CaptureWindow(box), colour);
      PostMessage(box, kWmClose, 0, 0);
    });
    EXPECT_GT(count, 200);
  }
  // Zero is the wanted result here, so a start at 0 would let an action that did not run pass.
  int none = -1;
  RunBox(kNoWindow, u"Text", kMbOk, [&](WindowHandle box) {
    const Image shown = CaptureWindow(box);
    none = CountColour(shown, 0xFFD02020) + CountColour(shown, 0xFF2060D0) +
           CountColour(shown, 0xFFF0C020);
    PostMessage(box, kWmClose, 0, 0);
  });
  EXPECT_EQ(none, 0);
}

TEST(MessageBoxTest, EndsOnQuitAndWhenTheOwnerGoes) {
  // A quit ends the box and is kept for the loop outside.
  EXPECT_EQ(RunBox(kNoWindow, u"Text", kMbOkCancel, [](WindowHandle) { PostQuitMessage(3); }),
            kIdCancel);
  Message message;
  // The box's loop took the quit message in order to end, so it has to be put back for the outer
  // loop, with its exit code 3. Removing it here also keeps it from ending the next box of this
  // test at once.
  ASSERT_TRUE(PeekMessage(message, kNoWindow, 0, 0, kPmRemove));
  EXPECT_EQ(message.message, kWmQuit);
  EXPECT_EQ(message.wParam, 3u);

  // Destroying the owner takes the owned box with it.
  const WindowHandle owner =
      CreateWindowEx(0, u"Static", u"owner", kWsVisible, 0, 0, 100, 100, kNoWindow, 0, 0, nullptr);
  // Yes/No has no Cancel button, but a box that is destroyed without an answer still returns
  // kIdCancel.
  EXPECT_EQ(RunBox(owner, u"Text", kMbYesNo, [&](WindowHandle) { DestroyWindow(owner); }),
            kIdCancel);
  EXPECT_FALSE(IsWindow(g_box));
}

// A box closed while it is being made, as a box of another thread closed
// right after it was asked for, ends without ever showing.
WindowHandle g_closedBox = kNoWindow;
bool g_focusInClosedBox = false;

// Sends the close from within the hook while the box is still being set up. The close passes
// through this same hook, but as another message, so it does not start over. Later focus messages
// to the box are noted.
LResult CloseAtInitDialog(int32_t code, WParam wParam, LParam lParam) {
  const auto* data = reinterpret_cast<const CallWindowProcedureData*>(lParam);
  if (data->message == kWmInitDialog) {
    g_closedBox = data->window;
    SendMessage(g_closedBox, kWmClose, 0, 0);
  }
  // The focus usually goes to a button rather than the box, so windows whose parent is the box
  // count as well.
  if (data->message == kWmSetFocus && g_closedBox != kNoWindow &&
      (data->window == g_closedBox || GetParent(data->window) == g_closedBox)) {
    g_focusInClosedBox = true;
  }
  return CallNextHookEx({}, code, wParam, lParam);
}

TEST(MessageBoxTest, ABoxClosedWhileItIsMadeNeverShows) {
  const HookHandle hook = SetWindowsHookEx(kWhCallWndProc, CloseAtInitDialog, 0, CurrentThreadId());
  // Closing a box that has OK alone answers kIdOk, even if it was closed before it could show.
  EXPECT_EQ(MessageBox(kNoWindow, u"Text", u"Caption", kMbOk), kIdOk);
  UnhookWindowsHookEx(hook);
  EXPECT_NE(g_closedBox, kNoWindow);
  EXPECT_FALSE(IsWindow(g_closedBox));
  EXPECT_FALSE(g_focusInClosedBox);
}

TEST(MessageBoxTest, RefusesAnUnknownKindAndAnInvalidOwner) {
  // The kinds of button sets run from 0 to 6, so 7 is the first unknown one; 87 is the Windows
  // number for an invalid parameter.
  EXPECT_EQ(MessageBox(kNoWindow, u"Text", u"Caption", 7), 0);
  EXPECT_EQ(GetLastError(), 87u);
  // A handle that was valid once and whose window is gone: 1400 is the Windows number for an
  // invalid window handle.
  const WindowHandle gone =
      CreateWindowEx(0, u"Static", u"", 0, 0, 0, 10, 10, kNoWindow, 0, 0, nullptr);
  DestroyWindow(gone);
  EXPECT_EQ(MessageBox(gone, u"Text", u"Caption", kMbOk), 0);
  EXPECT_EQ(GetLastError(), 1400u);
}

TEST(MessageBoxTest, LongTextWrapsWithinTheBox) {
  std::u16string text;
  // 300 characters without a line break, so a second line can come from wrapping alone.
  for (int i = 0; i < 60; ++i) text += u"word ";
  Rect rect;
  RunBox(kNoWindow, text, kMbOk, [&](WindowHandle box) {
    GetWindowRect(box, rect);
    PostMessage(box, kWmClose, 0, 0);
  });
  EXPECT_LE(rect.right - rect.left, 500);
  EXPECT_GT(rect.bottom - rect.top, 100);
}

// Unlike the tests that post messages, this one sends its input through the display server, so the
// window under the pointer and the keyboard focus decide where it arrives. It is skipped where no
// test display is named.
TEST(MessageBoxTest, ShowsOnTheDisplayAndTakesItsInput) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  const WindowHandle owner = CreateWindowEx(0, u"Static", u"owner", kWsVisible, 50, 50, 500, 300,
                                            kNoWindow, 0, 0, nullptr);
  UpdateWindow(owner);
  bool checked = false;
  const int32_t clicked =
      RunBox(owner, u"Save the changes?", kMbYesNoCancel | kMbIconWarning, [&](WindowHandle box) {
        const Image shown = testsupport::ReadDisplayedWindowWhenPainted(box);
        testsupport::SaveSurface("messagebox-on-display", shown);
        // What the display shows has to match the box's own surface pixel by pixel.
        EXPECT_TRUE(
            testsupport::SurfacesEqual("messagebox-on-display-pixels", shown, CaptureWindow(box)));
        EXPECT_GT(CountColour(shown, 0xFFF0C020), 200);
        checked = true;
        // A click on No, made by the server.
        Rect rect;
        GetWindowRect(ButtonOf(box, kIdNo), rect);
        // Window rectangles are in screen coordinates, as the pointer is, so the middle of the
        // button needs no conversion.
        SynthesizePointerMove((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        SynthesizeButton(1, true);
        SynthesizeButton(1, false);
      });
  EXPECT_TRUE(checked);
  EXPECT_EQ(clicked, kIdNo);

  // Escape typed over the box.
  const int32_t escaped = RunBox(owner, u"Notice", kMbOkCancel, [&](WindowHandle box) {
    Rect rect;
    GetWindowRect(box, rect);
    SynthesizePointerMove(rect.left + 5, rect.top + 5);
    // 0xFF1B is the X11 key symbol of Escape. The key code for it depends on the keyboard layout,
    // so it is looked up rather than written down.
    const uint32_t key = KeyCodeOfKeySymbol(0xFF1B);
    SynthesizeKey(key, true);
    SynthesizeKey(key, false);
  });
  EXPECT_EQ(escaped, kIdCancel);

  // A click on the disabled owner (which a window manager answers by
  // activating it) leaves the keyboard with the box.
  const int32_t afterClick = RunBox(owner, u"Notice", kMbOkCancel, [&](WindowHandle) {
    Rect rect;
    GetWindowRect(owner, rect);
    // A point near the lower left corner of the owner, which the smaller box centred over it
    // leaves uncovered.
    SynthesizePointerMove(rect.left + 10, rect.bottom - 10);
    SynthesizeButton(1, true);
    SynthesizeButton(1, false);
    const uint32_t key = KeyCodeOfKeySymbol(0xFF1B);
    SynthesizeKey(key, true);
    SynthesizeKey(key, false);
  });
  // Cancel shows that the Escape typed after the click still reached the box, and that the click
  // itself did not answer or close it.
  EXPECT_EQ(afterClick, kIdCancel);
  DestroyWindow(owner);
}

}  // namespace
}  // namespace platform
