#pragma once
// Input events. A mouse event's modifier word: bit 0 Ctrl, 1 Alt, 2 Shift,
// 3 select (left), 4 menu (right) and 5 middle button down. A key event for
// a key going down or up carries the platform's virtual-key code and, as its
// modifier word, the high 16 bits of the message's key data; one for a typed
// character carries the character and modifier word 0.

#include <cstdint>

namespace sggui {

inline constexpr int32_t kModifierControl = 1;
inline constexpr int32_t kModifierAlt = 2;
inline constexpr int32_t kModifierShift = 4;
inline constexpr int32_t kModifierSelectButton = 8;
inline constexpr int32_t kModifierMenuButton = 16;
inline constexpr int32_t kModifierMiddleButton = 32;

class CInputEvent {
 public:
  CInputEvent() = default;
  explicit CInputEvent(int32_t modifiers) : m_modifiers(modifiers) {}

  int32_t GetModifiers() const { return m_modifiers; }
  void SetModifiers(int32_t modifiers) { m_modifiers = modifiers; }
  bool IsControlDown() const { return (m_modifiers & kModifierControl) != 0; }
  bool IsAltDown() const { return (m_modifiers & kModifierAlt) != 0; }
  bool IsShiftDown() const { return (m_modifiers & kModifierShift) != 0; }
  void Consume() { m_consumed = 1; }
  bool IsConsumed() const { return m_consumed != 0; }

 private:
  int32_t m_modifiers = 0;
  uint8_t m_consumed = 0;
};

class CKeyEvent : public CInputEvent {
 public:
  CKeyEvent() = default;
  CKeyEvent(int32_t keyChar, int32_t keyCode, int32_t modifiers)
      : CInputEvent(modifiers), m_keyChar(keyChar), m_keyCode(keyCode) {}

  int32_t GetKeyChar() const { return m_keyChar; }
  void SetKeyChar(int32_t keyChar) { m_keyChar = keyChar; }
  int32_t GetKeyCode() const { return m_keyCode; }
  void SetKeyCode(int32_t keyCode) { m_keyCode = keyCode; }

 private:
  int32_t m_keyChar = -1;
  int32_t m_keyCode = 0;
};

}  // namespace sggui
