/*
 * Runs a modal question as a nested message loop on the calling thread. MessageBox checks its
 * arguments, has MakeBox lay out and create the window, then pumps messages until the BoxState on
 * its own stack is marked done. The window finds that state through its user data, so the pointer
 * is set after creation and cleared before destruction. Clicks, keys and mnemonics turn into a
 * kWmCommand carrying a button id, Escape into kWmClose, and both finish in End. Afterwards the
 * owner is enabled, the window destroyed and the focus given back, in that order.
 */
#include "platform/windows/messagebox.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"

namespace platform {
namespace {

constexpr uint32_t kMessageBoxErrorInvalidWindowHandle = 1400;

constexpr char16_t kBoxClass[] = u"PlatformMessageBox";
constexpr char16_t kButtonClass[] = u"PlatformMessageBoxButton";

constexpr int32_t kVkReturn = 0x0D;
constexpr int32_t kVkEscape = 0x1B;
constexpr int32_t kVkSpace = 0x20;
constexpr int32_t kVkLeft = 0x25;
constexpr int32_t kVkUp = 0x26;
constexpr int32_t kVkRight = 0x27;
constexpr int32_t kVkDown = 0x28;

constexpr int32_t kMargin = 12;
constexpr int32_t kIconSize = 32;
constexpr int32_t kButtonWidth = 75;
constexpr int32_t kButtonHeight = 23;
constexpr int32_t kButtonGap = 6;
constexpr int32_t kStripPadding = 11;
constexpr int32_t kMaxTextWidth = 420;
constexpr int32_t kMinWidth = 160;

constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kBlack = 0x000000;
constexpr ColorRef kIconErrorColor = 0x2020D0;
constexpr ColorRef kIconInformationColor = 0xD06020;
constexpr ColorRef kIconWarningColor = 0x20C0F0;

struct ButtonKind {
  // Serves as the child window's id and as MessageBox's return value, so 0 is not usable: that is
  // the answer of a failed call.
  int32_t id;
  const char16_t* label;  // '&' marks the mnemonic
};

// The buttons of each kind, left to right.
std::vector<ButtonKind> ButtonsOf(uint32_t kind) {
  // The order here is also the order in which MakeBox creates the children, and the index that the
  // kMbDefMask bits select.
  switch (kind) {
    case kMbOk:
      return {{kIdOk, u"OK"}};
    case kMbOkCancel:
      return {{kIdOk, u"OK"}, {kIdCancel, u"Cancel"}};
    case kMbAbortRetryIgnore:
      return {{kIdAbort, u"&Abort"}, {kIdRetry, u"&Retry"}, {kIdIgnore, u"&Ignore"}};
    case kMbYesNoCancel:
      return {{kIdYes, u"&Yes"}, {kIdNo, u"&No"}, {kIdCancel, u"Cancel"}};
    case kMbYesNo:
      return {{kIdYes, u"&Yes"}, {kIdNo, u"&No"}};
    case kMbRetryCancel:
      return {{kIdRetry, u"&Retry"}, {kIdCancel, u"Cancel"}};
    case kMbCancelTryContinue:
      return {{kIdCancel, u"Cancel"}, {kIdTryAgain, u"&Try Again"}, {kIdContinue, u"&Continue"}};
    default:
      // The kinds 0x7 to 0xF give an empty list, which MessageBox turns into
      // kErrorInvalidParameter.
      return {};
  }
}

// The buttons' window text keeps the '&', so it is stripped for painting: "&Try Again" is drawn as
// "Try Again".
std::u16string WithoutMnemonic(std::u16string_view label) {
  std::u16string shown;
  for (char16_t c : label) {
    if (c != u'&') shown += c;
  }
  return shown;
}

// Answers the letter after the first '&' in upper case, so that HandleBoxKey can ignore case:
// "&Yes" gives 'Y'. A label without '&', such as "Cancel", gives 0, which no key matches because
// only characters above 0x20 are looked up.
char16_t MnemonicOf(std::u16string_view label) {
  const size_t at = label.find(u'&');
  if (at == std::u16string_view::npos || at + 1 >= label.size()) return 0;
  const char16_t c = label[at + 1];
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Fonts are immutable and shared between threads, so each is matched once.
std::shared_ptr<const Font> TextFont() {
  static const std::shared_ptr<const Font> font = [] {
    LogFont request;
    request.height = -12;
    request.faceName = u"DejaVu Sans";
    return Font::Create(request);
  }();
  return font;
}

std::shared_ptr<const Font> IconFont() {
  static const std::shared_ptr<const Font> font = [] {
    LogFont request;
    request.height = -24;
    request.weight = kFwBold;
    request.faceName = u"DejaVu Sans";
    return Font::Create(request);
  }();
  return font;
}

// What a box shows and how it ended.
struct BoxState {
  uint32_t type = 0;
  std::vector<ButtonKind> buttons;
  std::vector<std::u16string> lines;
  std::shared_ptr<const Font> font;
  int32_t lineHeight = 0;
  Point textOrigin{};
  Rect icon{};  // empty without an icon
  int32_t stripTop = 0;
  WindowHandle defaultButton = kNoWindow;
  bool done = false;
  int32_t result = 0;
};

// Null until MakeBox has stored the pointer, so messages sent during CreateWindowEx find no state,
// and null again once MessageBox clears it.
BoxState* StateOf(WindowHandle box) {
  return reinterpret_cast<BoxState*>(GetWindowLongPtr(box, kGwlpUserData));
}

// The answer of closing the box; 0 for a box that cannot be closed.
int32_t CloseResult(const BoxState& state) {
  // A Cancel button decides first: kMbRetryCancel gives kIdCancel, kMbOk gives kIdOk and kMbYesNo
  // gives 0.
  for (const ButtonKind& button : state.buttons) {
    if (button.id == kIdCancel) return kIdCancel;
  }
  return (state.type & kMbTypeMask) == kMbOk ? kIdOk : 0;
}

void End(WindowHandle box, BoxState& state, int32_t result) {
  // The first answer stands; a second click or a close that arrives before the loop looks at done
  // changes nothing.
  if (state.done) return;
  state.done = true;
  state.result = result;
  // The loop may be waiting in GetMessage, which delivers sent messages
  // without returning: wake it.
  PostMessage(box, kWmNull, 0, 0);
}

// The text broken at line feeds and wrapped at blanks to the width.
std::vector<std::u16string> WrapText(std::u16string_view text, const DeviceContext& context,
                                     int32_t maxWidth) {
  // Measures with the font selected into the context, so MakeBox selects the text font before it
  // calls.
  auto widthOf = [&](std::u16string_view piece) {
    int32_t width = 0;
    int32_t height = 0;
    context.GetTextExtentPoint(piece, width, height);
    return width;
  };
  std::vector<std::u16string> lines;
  size_t start = 0;
  // One round per paragraph. An empty paragraph, or an empty text, still yields one empty line, so
  // blank lines keep their height and the result has at least one line.
  for (;;) {
    size_t end = text.find(u'\n', start);
    std::u16string_view paragraph =
        text.substr(start, end == std::u16string_view::npos ? text.npos : end - start);
    if (!paragraph.empty() && paragraph.back() == u'\r') paragraph.remove_suffix(1);
    std::u16string line;
    size_t at = 0;
    // Takes words greedily. at may equal the size, which lets a trailing blank yield a last empty
    // word; after the final word at is size + 1 and the loop ends.
    while (at <= paragraph.size()) {
      size_t blank = paragraph.find(u' ', at);
      if (blank == std::u16string_view::npos) blank = paragraph.size();
      const std::u16string_view word = paragraph.substr(at, blank - at);
      std::u16string candidate =
          line.empty() ? std::u16string(word) : line + u' ' + std::u16string(word);
      // The test for an empty line keeps a word wider than maxWidth unbroken on a line of its own,
      // instead of putting an empty line before it.
      if (!line.empty() && widthOf(candidate) > maxWidth) {
        lines.push_back(line);
        line = std::u16string(word);
      } else {
        line = std::move(candidate);
      }
      at = blank + 1;
    }
    lines.push_back(line);
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// --- Painting --------------------------------------------------------------------

void FillRow(DeviceContext& context, int32_t left, int32_t right, int32_t y, ColorRef color) {
  if (right > left) context.FillRect({left, y, right, y + 1}, Brush{kBsSolid, color, 0});
}

// A disc filling the square, drawn row by row.
void FillDisc(DeviceContext& context, const Rect& square, ColorRef color) {
  const double radius = (square.right - square.left) / 2.0;
  const double centreX = square.left + radius;
  for (int32_t y = square.top; y < square.bottom; ++y) {
    // Half the chord through the row's middle. For the 32-pixel icon at x = 12 the radius is 16
    // and the centre 28; the top row has dy = -15.5 and half = sqrt(256 - 240.25), about 3.97, so
    // it fills 24 to 32. The max keeps the root from a negative argument.
    const double dy = y + 0.5 - (square.top + radius);
    const double half = std::sqrt(std::max(0.0, radius * radius - dy * dy));
    FillRow(context, static_cast<int32_t>(std::lround(centreX - half)),
            static_cast<int32_t>(std::lround(centreX + half)), y, color);
  }
}

// A triangle standing on the square's bottom with its apex at the top.
void FillTriangle(DeviceContext& context, const Rect& square, ColorRef color) {
  const int32_t size = square.right - square.left;
  const double centreX = square.left + size / 2.0;
  for (int32_t y = square.top; y < square.bottom; ++y) {
    // Each row is one pixel wider than the one above. With the centre at 28 the first row has half
    // = 0.5 and fills 28 to 29; the last of 32 has half = 16 and fills 12 to 44.
    const double half = (y - square.top + 1) * size / 2.0 / size;
    FillRow(context, static_cast<int32_t>(std::lround(centreX - half)),
            static_cast<int32_t>(std::lround(centreX + half)), y, color);
  }
}

// Text larger than the area gets a negative offset and sticks out on both sides. The colour,
// background mode and alignment stay changed on the context, so later drawing has to set its own.
void DrawCentred(DeviceContext& context, const Rect& area, std::u16string_view text,
                 ColorRef color) {
  int32_t width = 0;
  int32_t height = 0;
  context.GetTextExtentPoint(text, width, height);
  context.SetTextColor(color);
  context.SetBkMode(kTransparent);
  context.SetTextAlign(kTaLeft | kTaTop);
  context.ExtTextOut(area.left + (area.right - area.left - width) / 2,
                     area.top + (area.bottom - area.top - height) / 2, 0, nullptr, text);
}

void PaintIcon(DeviceContext& context, const Rect& square, uint32_t icon) {
  const std::shared_ptr<const Font> previous = context.SelectFont(IconFont());
  Rect glyph = square;
  switch (icon) {
    case kMbIconHand:
      FillDisc(context, square, kIconErrorColor);
      DrawCentred(context, glyph, u"\u00D7", kWhite);
      break;
    case kMbIconQuestion:
      FillDisc(context, square, kIconInformationColor);
      DrawCentred(context, glyph, u"?", kWhite);
      break;
    case kMbIconExclamation:
      FillTriangle(context, square, kIconWarningColor);
      // Adding 6 to the top moves the centre down by 3, towards the wider part of the triangle.
      glyph.top += 6;
      DrawCentred(context, glyph, u"!", kBlack);
      break;
    default:
      FillDisc(context, square, kIconInformationColor);
      DrawCentred(context, glyph, u"i", kWhite);
      break;
  }
  context.SelectFont(previous);
}

// Fills the whole client area, which is why BoxProcedure can answer kWmEraseBkgnd with 1. Lines
// and positions come from the layout MakeBox stored in the state.
void PaintBox(WindowHandle box, BoxState& state) {
  PaintStruct paint;
  DeviceContext* context = BeginPaint(box, paint);
  if (context == nullptr) return;
  Rect client;
  GetClientRect(box, client);
  context->FillRect({0, 0, client.right, state.stripTop}, Brush{kBsSolid, kWhite, 0});
  context->FillRect({0, state.stripTop, client.right, client.bottom},
                    Brush{kBsSolid, GetSysColor(kColorBtnFace), 0});
  if (!state.icon.IsEmpty()) PaintIcon(*context, state.icon, state.type & kMbIconMask);
  const std::shared_ptr<const Font> previous = context->SelectFont(state.font);
  // Set after the icon, because DrawCentred leaves its own colour, mode and alignment behind.
  context->SetTextColor(GetSysColor(kColorWindowText));
  context->SetBkMode(kTransparent);
  context->SetTextAlign(kTaLeft | kTaTop);
  int32_t y = state.textOrigin.y;
  for (const std::u16string& line : state.lines) {
    context->ExtTextOut(state.textOrigin.x, y, 0, nullptr, line);
    y += state.lineHeight;
  }
  context->SelectFont(previous);
  EndPaint(box, paint);
}

// --- The buttons ----------------------------------------------------------------

LResult ButtonProcedure(WindowHandle button, uint32_t message, WParam wParam, LParam lParam) {
  // A button stores no state of its own: pressed means that it holds the mouse capture, focused
  // that it holds the keyboard focus, and both are asked while painting. A change of either
  // therefore has to invalidate the button.
  switch (message) {
    case kWmPaint: {
      PaintStruct paint;
      DeviceContext* context = BeginPaint(button, paint);
      if (context == nullptr) return 0;
      Rect client;
      GetClientRect(button, client);
      const bool pressed = GetCapture() == button;
      const bool focused = GetFocus() == button;
      context->FillRect(client, Brush{kBsSolid, GetSysColor(kColorBtnFace), 0});
      const Pen previousPen =
          context->SelectPen(Pen{kPsSolid, 1, focused ? kBlack : GetSysColor(kColorBtnShadow)});
      const Brush previousBrush = context->SelectBrush(Brush{kBsNull, 0, 0});
      context->Rectangle(0, 0, client.right, client.bottom);
      if (focused) context->Rectangle(1, 1, client.right - 1, client.bottom - 1);
      context->SelectPen(previousPen);
      context->SelectBrush(previousBrush);
      const std::shared_ptr<const Font> previous = context->SelectFont(TextFont());
      Rect label = client;
      if (pressed) label = {1, 1, client.right + 1, client.bottom + 1};
      DrawCentred(*context, label, WithoutMnemonic(GetWindowText(button)),
                  GetSysColor(kColorWindowText));
      context->SelectFont(previous);
      EndPaint(button, paint);
      return 0;
    }
    case kWmEraseBkgnd:
      return 1;
    case kWmSetFocus:
    case kWmKillFocus:
    case kWmCaptureChanged:
      InvalidateRect(button, nullptr, false);
      return 0;
    case kWmLButtonDown:
    // The second press of a quick pair arrives as a double click and counts as an ordinary press,
    // so fast clicking is not lost.
    case kWmLButtonDblClk:
      SetFocus(button);
      SetCapture(button);
      InvalidateRect(button, nullptr, false);
      return 0;
    case kWmLButtonUp: {
      // Without the capture the press did not begin here, or was taken away since, and the release
      // means nothing.
      if (GetCapture() != button) return 0;
      ReleaseCapture();
      Rect client;
      GetClientRect(button, client);
      // The halves are signed, since a captured mouse may be released left of or above the button:
      // 0xFFFF becomes -1 and fails the test. Releasing outside thus cancels the press.
      const auto x = static_cast<int16_t>(lParam & 0xFFFF);
      const auto y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
      if (x >= 0 && y >= 0 && x < client.right && y < client.bottom) {
        // Sent rather than posted, so End has recorded the answer when this returns. The windows
        // live on until MessageBox's loop sees done.
        SendMessage(GetParent(button), kWmCommand,
                    static_cast<WParam>(GetWindowLongPtr(button, kGwlpId)),
                    static_cast<LParam>(button));
      }
      return 0;
    }
    default:
      return DefWindowProc(button, message, wParam, lParam);
  }
}

// --- The box --------------------------------------------------------------------

LResult BoxProcedure(WindowHandle box, uint32_t message, WParam wParam, LParam lParam) {
  BoxState* state = StateOf(box);
  if (state == nullptr) return DefWindowProc(box, message, wParam, lParam);
  switch (message) {
    case kWmPaint:
      PaintBox(box, *state);
      return 0;
    case kWmEraseBkgnd:
      return 1;
    case kWmInitDialog:
      return 1;
    case kWmCommand: {
      // The id is checked against this box's own buttons, so a command with another id is ignored.
      // One sent by a program works like a click.
      const auto id = static_cast<int32_t>(wParam & 0xFFFF);
      for (const ButtonKind& button : state->buttons) {
        if (button.id == id) End(box, *state, id);
      }
      return 0;
    }
    case kWmClose:
      // When the result is 0 the request is swallowed here; DefWindowProc does not get to see it.
      if (const int32_t result = CloseResult(*state); result != 0) End(box, *state, result);
      return 0;
    default:
      return DefWindowProc(box, message, wParam, lParam);
  }
}

bool RegisterClasses() {
  // Runs once per process and keeps its outcome, so after a failure later boxes fail too, without
  // another try.
  static const bool registered = [] {
    WindowClass box;
    box.procedure = BoxProcedure;
    box.className = kBoxClass;
    WindowClass button;
    button.procedure = ButtonProcedure;
    button.className = kButtonClass;
    return RegisterClass(box) != 0 && RegisterClass(button) != 0;
  }();
  return registered;
}

// HandleBoxKey matches this list by index with BoxState::buttons, so the window tree has to list
// the children in the order MakeBox created them.
std::vector<WindowHandle> ButtonsIn(WindowHandle box) {
  std::vector<WindowHandle> buttons;
  for (WindowHandle child = GetWindow(box, kGwChild); child != kNoWindow;
       child = GetWindow(child, kGwHwndNext)) {
    buttons.push_back(child);
  }
  return buttons;
}

void Press(WindowHandle box, WindowHandle button) {
  if (button == kNoWindow) return;
  SendMessage(box, kWmCommand, static_cast<WParam>(GetWindowLongPtr(button, kGwlpId)),
              static_cast<LParam>(button));
}

// The keys that work a box, for messages to the box or one of its buttons;
// false for what is left to the window's procedure.
bool HandleBoxKey(WindowHandle box, BoxState& state, const Message& message) {
  const std::vector<WindowHandle> buttons = ButtonsIn(box);
  const auto focused = std::find(buttons.begin(), buttons.end(), GetFocus());
  if (message.message == kWmKeyDown) {
    switch (static_cast<int32_t>(message.wParam)) {
      case kVkReturn:
      case kVkSpace:
        Press(box, focused != buttons.end() ? *focused : state.defaultButton);
        return true;
      case kVkEscape:
        // Goes through kWmClose so that BoxProcedure decides; the key counts as handled even where
        // the box refuses to close.
        SendMessage(box, kWmClose, 0, 0);
        return true;
      case kVkTab:
      case kVkLeft:
      case kVkUp:
      case kVkRight:
      case kVkDown: {
        if (buttons.empty()) return true;
        const auto key = static_cast<int32_t>(message.wParam);
        const bool backward =
            key == kVkLeft || key == kVkUp || (key == kVkTab && GetKeyState(kVkShift) < 0);
        const auto count = static_cast<std::ptrdiff_t>(buttons.size());
        std::ptrdiff_t index = focused != buttons.end() ? focused - buttons.begin() : 0;
        // Steps with wrap-around. % keeps the sign in C++, hence the added count: with three
        // buttons, back from 0 is (-1 % 3 + 3) % 3 = 2, and forward from 2 is 3 % 3 = 0.
        index = ((index + (backward ? -1 : 1)) % count + count) % count;
        SetFocus(buttons[static_cast<size_t>(index)]);
        return true;
      }
      default:
        return false;
    }
  }
  if (message.message == kWmChar && message.wParam > 0x20) {
    char16_t typed = static_cast<char16_t>(message.wParam);
    if (typed >= u'a' && typed <= u'z') typed = static_cast<char16_t>(typed - u'a' + u'A');
    // Bounded by both lists, as a child window may be gone while its entry in the state remains.
    for (size_t i = 0; i < state.buttons.size() && i < buttons.size(); ++i) {
      if (MnemonicOf(state.buttons[i].label) == typed) {
        Press(box, buttons[i]);
        return true;
      }
    }
    return true;
  }
  // The remaining characters are swallowed; a key release, say, goes on to the window's procedure.
  return message.message == kWmChar;
}

bool IsInputMessage(uint32_t message) {
  return (message >= kWmKeyDown && message <= 0x0109) ||
         (message >= kWmMouseMove && message <= 0x020E);
}

WindowHandle TopLevelOf(WindowHandle window) {
  while (window != kNoWindow && (GetWindowLongPtr(window, kGwlStyle) & kWsChild) != 0) {
    window = GetParent(window);
  }
  return window;
}

// Where the box goes: centred on the owner when it shows, else in the work
// area, and kept inside the work area.
Point Placement(WindowHandle owner, int32_t width, int32_t height) {
  const Rect area = GetWorkArea();
  Rect around = area;
  if (owner != kNoWindow && IsWindowVisible(owner)) GetWindowRect(owner, around);
  int32_t x = around.left + ((around.right - around.left) - width) / 2;
  int32_t y = around.top + ((around.bottom - around.top) - height) / 2;
  // The maximum comes last, so a box larger than the work area keeps its left and top edges
  // inside. In an area from 0 to 1920 a box 261 wide goes to x = 829 when centred; an owner far to
  // the right that asks for 1800 gets 1659.
  x = std::max(area.left, std::min(x, area.right - width));
  y = std::max(area.top, std::min(y, area.bottom - height));
  return {x, y};
}

// Lays the box out and makes its window and buttons, hidden.
WindowHandle MakeBox(WindowHandle owner, std::u16string_view text, std::u16string_view caption,
                     BoxState& state) {
  state.font = TextFont();
  DeviceContext measure(1, 1);
  measure.SelectFont(state.font);
  TextMetric metrics;
  measure.GetTextMetrics(metrics);
  state.lineHeight = std::max(metrics.height, 1);
  const Rect work = GetWorkArea();
  // The wrap width is 420 on a wide screen; a work area 400 wide gives 200, and one 250 wide gives
  // the floor of 100.
  state.lines =
      WrapText(text, measure, std::min(kMaxTextWidth, std::max(work.right - work.left - 200, 100)));
  int32_t textWidth = 0;
  for (const std::u16string& line : state.lines) {
    int32_t width = 0;
    int32_t height = 0;
    measure.GetTextExtentPoint(line, width, height);
    textWidth = std::max(textWidth, width);
  }
  const int32_t textHeight = state.lineHeight * static_cast<int32_t>(state.lines.size());
  const bool hasIcon = (state.type & kMbIconMask) != 0;
  const int32_t contentHeight = std::max(hasIcon ? kIconSize : 0, textHeight);
  if (hasIcon) state.icon = {kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize};
  const int32_t textLeft = kMargin + (hasIcon ? kIconSize + kMargin : 0);
  // One 14-pixel line beside the icon starts at 12 + (32 - 14) / 2 = 21. A text taller than the
  // icon starts at 12.
  state.textOrigin = {textLeft, kMargin + (contentHeight - textHeight) / 2};
  const auto count = static_cast<int32_t>(state.buttons.size());
  const int32_t buttonsWidth = count * kButtonWidth + (count - 1) * kButtonGap;
  // Three buttons take 3 * 75 + 2 * 6 = 237 and need 261 with margins; a lone OK needs 99 and gets
  // the minimum of 160.
  const int32_t width =
      std::max({textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin, kMinWidth});
  state.stripTop = kMargin + contentHeight + kMargin;
  const int32_t height = state.stripTop + 2 * kStripPadding + kButtonHeight;

  const Point at = Placement(owner, width, height);
  const uint32_t exStyle = (state.type & kMbRtlReading) != 0 ? kWsExLayoutRtl : 0;
  const WindowHandle box = CreateWindowEx(exStyle, kBoxClass, caption, kWsPopup, at.x, at.y, width,
                                          height, owner, 0, 0, nullptr);
  if (box == kNoWindow) return kNoWindow;
  SetWindowRole(box, WindowRole::kDialog);
  // From here the window points at the caller's BoxState, which has to outlive it or be detached
  // first.
  SetWindowLongPtr(box, kGwlpUserData, reinterpret_cast<intptr_t>(&state));
  // 0x200 gives 2, the third button. The first button is stored as the default in any case and
  // replaced when i reaches chosen, so 3 in a box of three leaves the first.
  const uint32_t chosen = (state.type & kMbDefMask) >> 8;
  int32_t x = (width - buttonsWidth) / 2;
  for (int32_t i = 0; i < count; ++i) {
    const ButtonKind& kind = state.buttons[static_cast<size_t>(i)];
    const WindowHandle button = CreateWindowEx(
        0, kButtonClass, kind.label, kWsChild | kWsVisible | kWsTabStop, x,
        state.stripTop + kStripPadding, kButtonWidth, kButtonHeight, box, kind.id, 0, nullptr);
    if (button == kNoWindow) {
      DestroyWindow(box);
      return kNoWindow;
    }
    if (i == 0 || static_cast<uint32_t>(i) == chosen) state.defaultButton = button;
    x += kButtonWidth + kButtonGap;
  }
  return box;
}

}  // namespace

int32_t MessageBox(WindowHandle owner, std::u16string_view text, std::u16string_view caption,
                   uint32_t type) {
  BoxState state;
  state.type = type;
  state.buttons = ButtonsOf(type & kMbTypeMask);
  if (state.buttons.empty()) {
    SetLastError(kErrorInvalidParameter);
    return 0;
  }
  if (owner != kNoWindow) {
    if (!IsWindow(owner)) {
      SetLastError(kMessageBoxErrorInvalidWindowHandle);
      return 0;
    }
    // A child control given as owner stands for its top-level window, so that the whole window is
    // disabled and not the control alone.
    owner = TopLevelOf(owner);
  }
  if (!RegisterClasses()) return 0;
  // Where the keyboard was goes back there when the box closes: a dialog
  // that refused a field has focused and selected it before telling why.
  const WindowHandle focusBefore = GetFocus();
  const WindowHandle box = MakeBox(owner, text, caption, state);
  if (box == kNoWindow) return 0;
  // Sent once state and buttons are in place. A hook that sees it may already answer the box,
  // which is one reason to test done before showing.
  SendMessage(box, kWmInitDialog, static_cast<WParam>(state.defaultButton), 0);

  // An owner that is already disabled, by an outer box for instance, stays so at the end; enabling
  // it would open it while that box still runs.
  const bool disableOwner = owner != kNoWindow && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, false);
  // A box closed meanwhile (while the owner of another thread took its
  // WM_ENABLE, say) goes without showing.
  if (!state.done) {
    ShowWindow(box, kSwShow);
    SetFocus(state.defaultButton);
    UpdateWindow(box);
  }

  bool quit = false;
  int32_t quitCode = 0;
  while (!state.done) {
    Message message;
    const int32_t got = GetMessage(message, kNoWindow, 0, 0);
    // 0 is a kWmQuit, below 0 a failure. Both end the box, but a failure is not passed on as a
    // quit.
    if (got <= 0) {
      quit = got == 0;
      quitCode = static_cast<int32_t>(message.wParam);
      const int32_t result = CloseResult(state);
      End(box, state, result != 0 ? result : kIdCancel);
      break;
    }
    if (IsInputMessage(message.message) && message.window != kNoWindow) {
      // The test at this point also drops input that was queued for the owner before it was
      // disabled.
      const WindowHandle top = TopLevelOf(message.window);
      if (top == box && HandleBoxKey(box, state, message)) continue;
      if (top != box && !IsWindowEnabled(top)) continue;
    }
    DispatchMessage(message);
    if (!state.done && !IsWindow(box)) {
      // Destroyed under the box, with its owner say.
      const int32_t result = CloseResult(state);
      End(box, state, result != 0 ? result : kIdCancel);
    }
  }

  // The owner comes back before the box goes, so that it can take the
  // activation the box leaves.
  if (disableOwner && IsWindow(owner)) EnableWindow(owner, true);
  if (IsWindow(box)) {
    // The state ends with this function. Once detached, the messages of DestroyWindow take the
    // DefWindowProc path instead of reaching it.
    SetWindowLongPtr(box, kGwlpUserData, 0);
    DestroyWindow(box);
  }
  // Tested after the owner is enabled again, because the old focus may lie inside the owner and
  // would be refused before.
  if (focusBefore != kNoWindow && IsWindow(focusBefore) &&
      IsWindowEnabled(TopLevelOf(focusBefore)) && IsWindowEnabled(focusBefore)) {
    SetFocus(focusBefore);
  }
  // Taking kWmQuit cleared the queue's quit flag, so without this the outer loops would run on.
  if (quit) PostQuitMessage(quitCode);
  return state.result;
}

}  // namespace platform
