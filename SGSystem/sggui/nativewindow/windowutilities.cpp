/*
 * Finds the window that keyboard navigation moves to in a dialog, and answers small questions
 * about windows and the screen. The searches keep no state between calls: they read the styles
 * from the live window tree and move through it with Walk, one window at a time. TabItem and
 * GetLastGroupItem use Walk directly, while the other group searches go through GroupStep, which
 * also handles climbs onto a group start. Each search loop is bounded by StepLimit and gives null
 * when the steps run out.
 */
#include "sggui/nativewindow/windowutilities.h"

#include <functional>

#include "platform/system/systeminfo.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sggui::win32 {

namespace {

using platform::kNoWindow;
using platform::WindowHandle;

constexpr uint32_t kLanguageChinese = 4;
constexpr uint32_t kLanguageJapanese = 17;
constexpr uint32_t kLanguageKorean = 18;
constexpr uintptr_t kDlgcWantArrows = 0x1;
constexpr uintptr_t kDlgcWantAllKeys = 0x4;

// Turns edges into a position and a size: left 10, top 20, right 110, bottom 70 becomes 10, 20
// with width 100 and height 50.
CRect FromEdges(const platform::Rect& rect) {
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

uint32_t Style(WindowHandle window) {
  return static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlStyle));
}
uint32_t ExStyle(WindowHandle window) {
  return static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlExStyle));
}

// The disabled bit is in the mask but not in the expected value, so a disabled or hidden container
// does not match and the walk passes it without entering.
bool IsContainer(WindowHandle window) {
  constexpr uint32_t kMask = platform::kWsChild | platform::kWsVisible | platform::kWsDisabled;
  return (ExStyle(window) & platform::kWsExControlParent) != 0 &&
         (Style(window) & kMask) == (platform::kWsChild | platform::kWsVisible);
}
// As in IsContainer, the disabled bit must be clear.
bool IsTabStop(WindowHandle window) {
  constexpr uint32_t kMask =
      platform::kWsChild | platform::kWsVisible | platform::kWsDisabled | platform::kWsTabStop;
  return (Style(window) & kMask) ==
         (platform::kWsChild | platform::kWsVisible | platform::kWsTabStop);
}
bool IsGroupStart(WindowHandle window) { return (Style(window) & platform::kWsGroup) != 0; }

WindowHandle FirstChild(WindowHandle window) {
  return platform::GetWindow(window, platform::kGwChild);
}
WindowHandle LastChild(WindowHandle window) {
  const WindowHandle first = FirstChild(window);
  return first == kNoWindow ? kNoWindow : platform::GetWindow(first, platform::kGwHwndLast);
}

// Here climbed means that the window is the sibling of an ancestor, not of the window the step
// left. At the end it is set too, so callers test end first.
struct Step {
  WindowHandle window = kNoWindow;
  bool climbed = false;
  bool end = false;
};

// One step of the walk: into a container, to the sibling, or up to the
// first ancestor that has one.
Step Walk(WindowHandle dialog, WindowHandle from, bool forward) {
  // A container without children falls through and is left by its sibling, like a plain window.
  if (IsContainer(from)) {
    const WindowHandle inner = forward ? FirstChild(from) : LastChild(from);
    if (inner != kNoWindow) return {inner, false, false};
  }
  const uint32_t sibling = forward ? platform::kGwHwndNext : platform::kGwHwndPrev;
  if (const WindowHandle next = platform::GetWindow(from, sibling); next != kNoWindow) {
    return {next, false, false};
  }
  // Stopping at the dialog keeps the walk from reaching the dialog's own siblings. If container A
  // holds C as its last child and B follows A, a forward step from C gives B with climbed set.
  for (WindowHandle up = platform::GetParent(from); up != kNoWindow && up != dialog;
       up = platform::GetParent(up)) {
    if (const WindowHandle next = platform::GetWindow(up, sibling); next != kNoWindow) {
      return {next, true, false};
    }
  }
  return {kNoWindow, true, true};
}

// The most steps a walk takes: twice the dialog's windows, so that a start
// the walk never meets again (inside a child that is no container) ends.
int64_t StepLimit(WindowHandle dialog) {
  int64_t count = 0;
  // A std::function, because the lambda has to call itself. It counts children of windows that are
  // no containers too, so the count covers everything the walk could meet.
  std::function<void(WindowHandle)> visit = [&](WindowHandle window) {
    for (WindowHandle child = FirstChild(window); child != kNoWindow;
         child = platform::GetWindow(child, platform::kGwHwndNext)) {
      ++count;
      visit(child);
    }
  };
  visit(dialog);
  // A dialog with 3 windows below it allows 2 * (3 + 2) = 10 steps.
  return 2 * (count + 2);
}

WindowHandle TabItem(WindowHandle dialog, WindowHandle start, bool forward) {
  WindowHandle at = start;
  // The first step already leaves start, so start is not tested first. The search does not wrap
  // round: past the last window in its direction it gives null.
  for (int64_t steps = StepLimit(dialog); steps > 0; --steps) {
    const Step step = Walk(dialog, at, forward);
    if (step.end) return kNoWindow;
    at = step.window;
    // A container reached by a climb is no candidate, even with the tab stop style; the next step
    // enters it. One reached in another way is tested below.
    if (step.climbed && IsContainer(at)) continue;
    if (IsTabStop(at)) return at;
  }
  return kNoWindow;
}

// The dialog's first or last child to go on from, or null when that is
// where the walk started.
WindowHandle Restart(WindowHandle dialog, WindowHandle start, bool first) {
  // A dialog without children gives null as well, and the callers end their search on it.
  const WindowHandle child = first ? FirstChild(dialog) : LastChild(dialog);
  return child == start ? kNoWindow : child;
}

enum class Next { kEnd, kStop, kSkip, kVisit };

// One step of a group walk: the end of the dialog (kEnd); a climb onto a
// group start goes on from the dialog's first or last child (kSkip, or
// kStop when that is the start); a container reached by a climb is entered
// untested (kSkip); meeting the start again stops the walk; anything else
// is the window to test, in at.
Next GroupStep(WindowHandle dialog, WindowHandle start, WindowHandle& at, bool forward) {
  const Step step = Walk(dialog, at, forward);
  if (step.end) return Next::kEnd;
  if (step.climbed && IsGroupStart(step.window)) {
    // The new place is only one to go on from: after kSkip the caller steps off it without testing
    // it.
    at = Restart(dialog, start, forward);
    return at == kNoWindow ? Next::kStop : Next::kSkip;
  }
  at = step.window;
  if (step.climbed && IsContainer(at)) return Next::kSkip;
  return at == start ? Next::kStop : Next::kVisit;
}

}  // namespace

// The work area is the same for any point or rectangle, so the arguments of these functions are
// ignored.
CRect GetWorkAreaAt(const CPoint&) { return FromEdges(platform::GetWorkArea()); }
CRect GetWorkAreaFor(const CRect&) { return FromEdges(platform::GetWorkArea()); }
CRect GetMonitorBounds(const CRect&) { return FromEdges(platform::GetScreenArea()); }

void SetImeOpenStatus(WindowHandle window, bool) {
  // The low ten bits of a locale are its primary language, without the regional variant: 0x0411
  // gives 0x11, which is 17, Japanese.
  const uint32_t language = platform::GetThreadLocale() & 0x3FF;
  if (language != kLanguageChinese && language != kLanguageJapanese &&
      language != kLanguageKorean) {
    return;
  }
  // There is no input method on this platform to open or close.
  (void)window;
}

bool GetImeOpenStatus(WindowHandle) { return false; }

bool IsDialogMessageFiltered(WindowHandle dialog, const platform::Message& message) {
  const WindowHandle focus = platform::GetFocus();
  // The codes 0x25 to 0x28 are the left, up, right and down arrows. The focus window is asked
  // first, since IsDialogMessage would use an arrow to move the focus; a window that wants arrows
  // or all keys gets false here, so the dialog does not take the key.
  if (focus != kNoWindow &&
      (message.message == platform::kWmKeyDown || message.message == platform::kWmKeyUp) &&
      message.wParam >= 0x25 && message.wParam <= 0x28) {
    const auto wants =
        static_cast<uintptr_t>(platform::SendMessage(focus, platform::kWmGetDlgCode, message.wParam,
                                                     reinterpret_cast<platform::LParam>(&message)));
    if ((wants & (kDlgcWantArrows | kDlgcWantAllKeys)) != 0) return false;
  }
  return platform::IsDialogMessage(dialog, message);
}

WindowHandle GetNextTabItem(WindowHandle dialog, WindowHandle start) {
  return TabItem(dialog, start, true);
}

WindowHandle GetPrevTabItem(WindowHandle dialog, WindowHandle start) {
  return TabItem(dialog, start, false);
}

WindowHandle GetLastGroupItem(WindowHandle dialog, WindowHandle start) {
  // With no further tab stop in the group, start itself is the answer.
  WindowHandle remembered = start;
  WindowHandle at = start;
  for (int64_t steps = StepLimit(dialog); steps > 0; --steps) {
    const Step step = Walk(dialog, at, true);
    if (step.end) return remembered;
    at = step.window;
    if (step.climbed && IsContainer(at)) continue;
    // The next group's start ends the search before it can be remembered. With A, B, C in a group
    // and D opening the next, a search from A remembers B and then C, and returns C at D.
    if (IsGroupStart(at)) return remembered;
    if (IsTabStop(at)) remembered = at;
  }
  return kNoWindow;
}

WindowHandle GetFirstGroupItem(WindowHandle dialog, WindowHandle start) {
  WindowHandle remembered = kNoWindow;
  WindowHandle at = start;
  for (int64_t steps = StepLimit(dialog); steps > 0; --steps) {
    switch (GroupStep(dialog, start, at, false)) {
      case Next::kEnd:
        // Walking backwards off the front goes on from the dialog's last child, which is itself
        // not tested.
        at = Restart(dialog, start, false);
        if (at == kNoWindow) return kNoWindow;
        continue;
      case Next::kStop:
        return kNoWindow;
      case Next::kSkip:
        continue;
      case Next::kVisit:
        break;
    }
    // Remembering comes before the group test, so that a group start with a tab stop can be the
    // answer. If A opens the group A, B, C, a search from C remembers B, then A, and returns A.
    if (IsTabStop(at) && !IsContainer(at)) remembered = at;
    if (IsGroupStart(at)) return remembered;
  }
  return kNoWindow;
}

WindowHandle GetNextGroupItem(WindowHandle dialog, WindowHandle start) {
  WindowHandle at = start;
  for (int64_t steps = StepLimit(dialog); steps > 0; --steps) {
    switch (GroupStep(dialog, start, at, true)) {
      case Next::kEnd:
        return GetFirstGroupItem(dialog, start);
      case Next::kStop:
        return kNoWindow;
      case Next::kSkip:
        continue;
      case Next::kVisit:
        break;
    }
    // This test must come before the tab stop test, or the focus would move into the next group.
    // With D opening the group after A, B, C, the step from C meets D and the search turns back to
    // A.
    if (IsGroupStart(at)) return GetFirstGroupItem(dialog, start);
    if (IsTabStop(at)) return at;
  }
  return kNoWindow;
}

WindowHandle GetPrevGroupItem(WindowHandle dialog, WindowHandle start) {
  WindowHandle at = start;
  bool metGroupStart = false;
  for (int64_t steps = StepLimit(dialog); steps > 0; --steps) {
    switch (GroupStep(dialog, start, at, false)) {
      case Next::kEnd:
        at = Restart(dialog, start, false);
        if (at == kNoWindow) return kNoWindow;
        continue;
      case Next::kStop:
        return kNoWindow;
      case Next::kSkip:
        continue;
      case Next::kVisit:
        break;
    }
    if (IsGroupStart(at)) {
      // Both results are places to go on from, not answers: the first group start met leads to the
      // dialog's last child, later ones to the last item of the group they open.
      at = metGroupStart ? GetLastGroupItem(dialog, at) : Restart(dialog, start, false);
      metGroupStart = true;
      if (at == kNoWindow || at == start) return kNoWindow;
      continue;
    }
    if (IsTabStop(at)) return at;
  }
  return kNoWindow;
}

platform::Rect GetWindowRectInParent(WindowHandle window) {
  platform::Rect outer;
  if (!platform::GetWindowRect(window, outer)) return {};
  const WindowHandle parent = platform::GetParent(window);
  // Only a child window is converted. For a popup GetParent gives the owner, and its rectangle
  // stays in screen coordinates.
  if (parent != kNoWindow && (Style(window) & platform::kWsChild) != 0) {
    platform::Point corners[2] = {{outer.left, outer.top}, {outer.right, outer.bottom}};
    // Both corners are mapped from the screen: with the parent's client origin at (100, 50), the
    // corner (120, 80) becomes (20, 30).
    platform::MapWindowPoints(kNoWindow, parent, corners, 2);
    outer = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  return outer;
}

std::u16string GetWindowClassName(WindowHandle window) {
  std::u16string name = platform::GetClassName(window);
  // Longer names are cut to 259 UTF-16 units.
  if (name.size() > 259) name.resize(259);
  return name;
}

WindowHandle GetTopLevelAncestor(WindowHandle window) {
  WindowHandle top = window;
  // A window without a parent is its own answer. GetParent also gives the owner of a popup, so the
  // climb goes on through owners.
  for (WindowHandle up = platform::GetParent(top); up != kNoWindow; up = platform::GetParent(up)) {
    top = up;
  }
  return top;
}

}  // namespace sggui::win32
