#include "fenkbrowser/win32/fenkkeymapper.h"

#include "platform/screen.h"

namespace fenk::win32 {
namespace {

constexpr uint32_t kAltDown = 0x2000;

struct SKey {
  uint32_t virtualKey;
  uint16_t plain;
  uint16_t control;  // 0: not mapped with Control
};

constexpr SKey kKeys[] = {
    {0x1B, 0xFD24, 0},       // Escape
    {0x21, 0xFFB7, 0},       // Page Up
    {0x22, 0xFFB8, 0},       // Page Down
    {0x23, 0xFD3C, 0xFD6B},  // End
    {0x24, 0xFD35, 0xFD69},  // Home
    {0x25, 0xFD38, 0},       // Left
    {0x26, 0xFD36, 0},       // Up
    {0x27, 0xFD39, 0},       // Right
    {0x28, 0xFD37, 0},       // Down
};

}  // namespace

bool CWin32FENKVirtualKeyMapper::MapKeyDown(uint32_t virtualKey, uint32_t /*repeatCount*/, uint32_t keyFlags,
                                            uint16_t& code) {
  const bool shift = platform::GetKeyState(platform::kVkShift) < 0;
  const bool control = platform::GetKeyState(platform::kVkControl) < 0;
  const bool alt = (keyFlags & kAltDown) != 0;
  for (const SKey& key : kKeys) {
    if (key.virtualKey != virtualKey) continue;
    if (!shift && !control && !alt) {
      code = key.plain;
      return true;
    }
    // Control's mapping holds whatever Alt does.
    if (control && !shift && key.control != 0) {
      code = key.control;
      return true;
    }
    return false;
  }
  return false;
}

}  // namespace fenk::win32
