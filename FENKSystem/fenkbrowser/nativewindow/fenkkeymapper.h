#pragma once
// IWin32FENKKeyMapper: turns the window system's key and character
// messages into FENK key codes. Each operation answers true, with the code,
// when it maps the input. CWin32FENKVirtualKeyMapper is the FENK
// canvas's mapper.

#include <cstdint>

namespace fenk::win32 {

class IWin32FENKKeyMapper {
 public:
  virtual ~IWin32FENKKeyMapper() = default;
  // Key flags are the high word of the key message's lParam.
  virtual bool MapKeyDown(uint32_t virtualKey, uint32_t repeatCount, uint32_t keyFlags,
                          uint16_t& code) = 0;
  virtual bool MapKeyUp(uint32_t virtualKey, uint32_t repeatCount, uint32_t keyFlags,
                        uint16_t& code) = 0;
  virtual bool MapChar(uint32_t character, uint32_t repeatCount, uint16_t& code) = 0;
  virtual bool MapDeadChar(uint32_t character, uint32_t repeatCount, uint16_t& code) = 0;
  virtual bool MapSysKeyDown(uint32_t virtualKey, uint32_t repeatCount, uint32_t keyFlags,
                             uint16_t& code) = 0;
  virtual bool MapSysKeyUp(uint32_t virtualKey, uint32_t repeatCount, uint32_t keyFlags,
                           uint16_t& code) = 0;
  virtual bool MapSysChar(uint32_t character, uint32_t repeatCount, uint16_t& code) = 0;
  virtual bool MapSysDeadChar(uint32_t character, uint32_t repeatCount, uint16_t& code) = 0;

 protected:
  IWin32FENKKeyMapper() = default;
};

// The navigation keys, Escape and F8, each alone, with Shift, with Control
// or with both (Alt is not looked at once Shift or Control is held, and
// alone it leaves the keys to the system); Enter typed without Shift or
// Control; Alt+Up and Alt+Down as system keys. Shift and Control are read
// from the keyboard's state, Alt from the key flags. Nothing else is mapped.
class CWin32FENKVirtualKeyMapper : public IWin32FENKKeyMapper {
 public:
  bool MapKeyDown(uint32_t virtualKey, uint32_t repeatCount, uint32_t keyFlags,
                  uint16_t& code) override;
  bool MapKeyUp(uint32_t, uint32_t, uint32_t, uint16_t&) override { return false; }
  bool MapChar(uint32_t character, uint32_t repeatCount, uint16_t& code) override;
  bool MapDeadChar(uint32_t, uint32_t, uint16_t&) override { return false; }
  bool MapSysKeyDown(uint32_t virtualKey, uint32_t repeatCount, uint32_t keyFlags,
                     uint16_t& code) override;
  bool MapSysKeyUp(uint32_t, uint32_t, uint32_t, uint16_t&) override { return false; }
  bool MapSysChar(uint32_t, uint32_t, uint16_t&) override { return false; }
  bool MapSysDeadChar(uint32_t, uint32_t, uint16_t&) override { return false; }
};
}  // namespace fenk::win32
