/*
 * Translates key-down, character and Alt-key messages into 16-bit codes by table lookup and a few
 * fixed cases. Shift and Control come from the keyboard's state at the moment of the call, so a
 * mapper has to be asked while its message is being handled; Alt comes from the flags passed in.
 * When the answer is false, the caller's code is left untouched.
 */
#include "fenkbrowser/nativewindow/fenkkeymapper.h"

#include "platform/windows/screen.h"

namespace fenk::win32 {
namespace {

// Bit 29 of the message's lParam, the Alt context bit, is bit 13 of its high word.
constexpr uint32_t kAltDown = 0x2000;
constexpr uint32_t kVkEnter = 0x0D;
constexpr uint32_t kVkUp = 0x26;
constexpr uint32_t kVkDown = 0x28;

// 0 where the key is not mapped with that modifier.
struct SFENKKeyRow {
  uint32_t virtualKey;
  uint16_t plain;
  uint16_t shift;
  uint16_t control;
  uint16_t shiftControl;
};

constexpr SFENKKeyRow kFENKKeyRows[] = {
    {0x1B, 0xFD24, 0, 0, 0},                 // Escape
    {0x21, 0xFFB7, 0xFFA2, 0xFFC2, 0xFFC4},  // Page Up
    {0x22, 0xFFB8, 0xFFA1, 0xFFC3, 0xFFC5},  // Page Down
    {0x23, 0xFD3C, 0xFF9C, 0xFD6B, 0xFFA5},  // End
    {0x24, 0xFD35, 0xFF9D, 0xFD69, 0xFFA6},  // Home
    {0x25, 0xFD38, 0xFD6F, 0xFFAB, 0xFFA3},  // Left
    {0x26, 0xFD36, 0xFD75, 0xFE1D, 0xFF90},  // Up
    {0x27, 0xFD39, 0xFD70, 0xFFAC, 0xFFA4},  // Right
    {0x28, 0xFD37, 0xFD78, 0xFE16, 0xFF91},  // Down
    {0x77, 0xFFB6, 0xFFC6, 0, 0xFFC6},       // F8
};

// A held key sets the sign bit; the toggle bit at the low end does not make the value negative.
bool ShiftDown() { return platform::GetKeyState(platform::kVkShift) < 0; }
bool ControlDown() { return platform::GetKeyState(platform::kVkControl) < 0; }

}  // namespace

bool CWin32FENKVirtualKeyMapper::MapKeyDown(uint32_t virtualKey, uint32_t /*repeatCount*/,
                                            uint32_t keyFlags, uint16_t& code) {
  const bool shift = ShiftDown();
  const bool control = ControlDown();
  const bool alt = (keyFlags & kAltDown) != 0;
  for (const SFENKKeyRow& row : kFENKKeyRows) {
    if (row.virtualKey != virtualKey) continue;
    // Alt counts only where no other modifier is held: alone it keeps the
    // key for the system.
    uint16_t mapped = 0;
    // Both modifiers are tested first, or Shift+Control+Page Up would take the Shift column,
    // 0xFFA2, instead of 0xFFC4.
    if (shift && control) {
      mapped = row.shiftControl;
    } else if (shift) {
      mapped = row.shift;
    } else if (control) {
      mapped = row.control;
    } else if (!alt) {
      mapped = row.plain;
    }
    // An empty cell ends here too: Shift+Escape finds its row, reads 0 and is not mapped.
    if (mapped == 0) return false;
    code = mapped;
    return true;
  }
  return false;
}

bool CWin32FENKVirtualKeyMapper::MapChar(uint32_t character, uint32_t /*repeatCount*/,
                                         uint16_t& code) {
  if (character != kVkEnter || ShiftDown() || ControlDown()) return false;
  code = 0xFB68;
  return true;
}

bool CWin32FENKVirtualKeyMapper::MapSysKeyDown(uint32_t virtualKey, uint32_t /*repeatCount*/,
                                               uint32_t keyFlags, uint16_t& code) {
  if ((keyFlags & kAltDown) == 0) return false;
  if (virtualKey == kVkUp) {
    code = 0xFFC7;
    return true;
  }
  if (virtualKey == kVkDown) {
    code = 0xFFC8;
    return true;
  }
  return false;
}

}  // namespace fenk::win32
