#pragma once
// Sizes of the window system's parts that layouts reserve room for, by the
// system's metric numbers: those of the classic window style at 96 pixels
// per inch, on the display as headless.

#include <cstdint>

namespace platform {

inline constexpr int32_t kSmCxVScroll = 2;     // width of a vertical scroll bar
inline constexpr int32_t kSmCyHScroll = 3;     // height of a horizontal scroll bar
inline constexpr int32_t kSmCyVScroll = 20;    // height of a vertical scroll bar's arrow
inline constexpr int32_t kSmCxBorder = 5;      // width of a window border
inline constexpr int32_t kSmCyBorder = 6;      // height of a window border
inline constexpr int32_t kSmCyVThumb = 9;      // least height of a vertical bar's thumb
inline constexpr int32_t kSmCxHThumb = 10;     // least width of a horizontal bar's thumb
inline constexpr int32_t kSmCxEdge = 45;       // width of a sunken 3-D edge
inline constexpr int32_t kSmCyEdge = 46;       // height of a sunken 3-D edge
inline constexpr int32_t kSmCxDrag = 68;       // horizontal move that starts a drag
inline constexpr int32_t kSmCyDrag = 69;       // vertical move that starts a drag
inline constexpr int32_t kSmCxMenuCheck = 71;  // width of a menu item's check mark
inline constexpr int32_t kSmCyCaption = 4;     // height of a window's caption
inline constexpr int32_t kSmCxIcon = 11;       // width of a large icon
inline constexpr int32_t kSmCxMinTrack = 34;   // least width of a framed top-level window
inline constexpr int32_t kSmCyMinTrack = 35;   // least height of a framed top-level window

// The metric's value; 0 for a number not listed here.
int32_t GetSystemMetrics(int32_t index);

// The distance in pixels that a pressed pointer must move, in x or in y,
// before the move counts as a drag: the larger of the horizontal and
// vertical drag distances.
int32_t GetDragThreshold();

// System colours by their numbers, as Windows colour values (0x00BBGGRR):
// the classic style's window background (white), window text (black), button face (light grey) and
// button shadow (grey).
inline constexpr int32_t kColorWindow = 5;
inline constexpr int32_t kColorWindowText = 8;
inline constexpr int32_t kColorBtnFace = 15;
inline constexpr int32_t kColorBtnShadow = 16;

// The colour's value; black for a number not listed here.
uint32_t GetSysColor(int32_t index);

}  // namespace platform
