#pragma once
// The message box: a modal window on the calling thread that shows a text
// under a caption, with an icon and a row of push buttons, and answers with
// the button the user chose.
//
// The box is a top-level window of its own class owned by the owner
// window's top-level (when an owner is given); its buttons are child windows
// whose ids are the results (kIdOk ...), so that a caller may find them. The
// owner is disabled while the box shows and enabled again before the box
// goes; input meant for a disabled window of the calling thread is dropped
// meanwhile. The owner may belong to another thread: disabling it then waits
// until that thread takes the sent message (WM_ENABLE).
//
// Keys: Enter presses the focused button (the default button at first),
// Space too, Escape closes, Tab, Shift+Tab and the arrows move the focus
// among the buttons, and a letter presses the button it is the mnemonic of
// (Y for Yes). Closing (Escape, WM_CLOSE) answers kIdCancel in a box with a
// Cancel button and kIdOk in a box with OK alone; a Yes/No or
// Abort/Retry/Ignore box cannot be closed, as the user must answer it. A
// WM_QUIT taken by the box ends it (as closing would, or with kIdCancel for
// a box that cannot be closed) and is posted again for the loops outside.

#include <cstdint>
#include <string_view>

#include "platform/windows/message.h"

namespace platform {

// The buttons.
inline constexpr uint32_t kMbOk = 0x0;
inline constexpr uint32_t kMbOkCancel = 0x1;
inline constexpr uint32_t kMbAbortRetryIgnore = 0x2;
inline constexpr uint32_t kMbYesNoCancel = 0x3;
inline constexpr uint32_t kMbYesNo = 0x4;
inline constexpr uint32_t kMbRetryCancel = 0x5;
inline constexpr uint32_t kMbCancelTryContinue = 0x6;
inline constexpr uint32_t kMbTypeMask = 0xF;
// The icon.
inline constexpr uint32_t kMbIconHand = 0x10;
inline constexpr uint32_t kMbIconError = kMbIconHand;
inline constexpr uint32_t kMbIconQuestion = 0x20;
inline constexpr uint32_t kMbIconExclamation = 0x30;
inline constexpr uint32_t kMbIconWarning = kMbIconExclamation;
inline constexpr uint32_t kMbIconAsterisk = 0x40;
inline constexpr uint32_t kMbIconInformation = kMbIconAsterisk;
inline constexpr uint32_t kMbIconMask = 0xF0;
// The default button: the first (0) to the fourth; one the box lacks is the
// first.
inline constexpr uint32_t kMbDefButton1 = 0x000;
inline constexpr uint32_t kMbDefButton2 = 0x100;
inline constexpr uint32_t kMbDefButton3 = 0x200;
inline constexpr uint32_t kMbDefButton4 = 0x300;
inline constexpr uint32_t kMbDefMask = 0xF00;
// Right-aligned text, and reading from right to left: the box is laid out
// mirrored (its window has kWsExLayoutRtl).
inline constexpr uint32_t kMbRight = 0x80000;
inline constexpr uint32_t kMbRtlReading = 0x100000;

// The results, which are also the buttons' ids.
inline constexpr int32_t kIdOk = 1;
inline constexpr int32_t kIdCancel = 2;
inline constexpr int32_t kIdAbort = 3;
inline constexpr int32_t kIdRetry = 4;
inline constexpr int32_t kIdIgnore = 5;
inline constexpr int32_t kIdYes = 6;
inline constexpr int32_t kIdNo = 7;
inline constexpr int32_t kIdTryAgain = 10;
inline constexpr int32_t kIdContinue = 11;

// Shows the box and returns the result once the user has answered it. The
// text breaks at line feeds and wraps at blanks. The box gets WM_INITDIALOG
// once it is complete, before it shows (hooks of the thread see it). 0 when
// no box can be made: 87 for a button kind beyond kMbCancelTryContinue, 1400
// for an owner that is no window.
int32_t MessageBox(WindowHandle owner, std::u16string_view text, std::u16string_view caption,
                   uint32_t type);

}  // namespace platform
