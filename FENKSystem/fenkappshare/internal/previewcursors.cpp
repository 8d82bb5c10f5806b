/*
 * Draws the two magnifier cursors from one character picture. Make translates the picture into the
 * two bit planes that the platform's cursor call takes, whitening the upright of the plus when a
 * minus is wanted. The zoom functions differ only in that flag, and the arrow doubles as the
 * fallback.
 */
#include "fenkappshare/internal/previewcursors.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/windows/screen.h"
#include "sggui/nativewindow/win32cursor.h"

namespace fenkappshare::internal {
namespace {

constexpr int32_t kSize = 16;
using Picture = std::array<std::string_view, kSize>;

// '#' black, 'o' white, '.' clear; the lens's centre points. The minus is
// the plus without its upright.
constexpr Picture kMagnifier = {
    "....#####.......", "..##ooooo##.....", ".#ooooooooo#....", ".#oooo#oooo#....",
    "#ooooo#ooooo#...", "#ooooo#ooooo#...", "#oo#######oo#...", "#ooooo#ooooo#...",
    "#ooooo#ooooo#...", ".#oooo#oooo#....", ".#ooooooooo##...", "..##ooooo#####..",
    "....#####.#####.", "...........#####", "............####", ".............##.",
};
// Row and column 6, where the arms of the plus cross.
constexpr int32_t kHotSpot = 6;

sgutil::TMngPointer<sggui::ICursor> Make(const Picture& picture, bool plus) {
  // Two bytes a row: clear pixels set the and-plane, white ones the xor-plane.
  std::array<uint8_t, kSize * 2> andPlane{};
  std::array<uint8_t, kSize * 2> xorPlane{};
  for (int32_t y = 0; y < kSize; ++y) {
    for (int32_t x = 0; x < kSize; ++x) {
      // The leftmost pixel is the highest bit: x = 10 falls in the row's second byte with bit 0x80
      // >> 2 = 0x20.
      const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
      // Column 6 also crosses the lens's rim, but there the left neighbour is '#'. The test
      // therefore finds just rows 3 to 5 and 7 to 9, and row 6 keeps the bar of the minus.
      const bool upright =
          x == kHotSpot && y != kHotSpot && picture[y][x] == '#' && picture[y][x - 1] == 'o';
      const char pixel = upright && !plus ? 'o' : picture[y][x];
      if (pixel == '.') andPlane[y * 2 + x / 8] |= bit;
      // Black pixels set neither plane.
      if (pixel == 'o') xorPlane[y * 2 + x / 8] |= bit;
    }
  }
  const platform::CursorHandle made =
      platform::CreateCursor(0, kHotSpot, kHotSpot, kSize, kSize, andPlane.data(), xorPlane.data());
  if (made == platform::kNoCursor) return MakeArrowCursor();
  return sgutil::TMngPointer<sggui::ICursor>(new sggui::win32::CWin32Cursor(made, true));
}

}  // namespace

sgutil::TMngPointer<sggui::ICursor> MakeZoomInCursor() { return Make(kMagnifier, true); }
sgutil::TMngPointer<sggui::ICursor> MakeZoomOutCursor() { return Make(kMagnifier, false); }
sgutil::TMngPointer<sggui::ICursor> MakeArrowCursor() {
  return sgutil::TMngPointer<sggui::ICursor>(
      new sggui::win32::CWin32Cursor(0, platform::kIdcArrow));
}

}  // namespace fenkappshare::internal
