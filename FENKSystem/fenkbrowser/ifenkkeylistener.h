#pragma once
// IFENKKeyListener: hears keys that a window's key mapper already turned
// into FENK codes (the event's key code).

#include "sggui/inputevent.h"

namespace fenk {

class IFENKKeyListener {
 public:
  virtual ~IFENKKeyListener() = default;
  virtual void KeyTyped(const sggui::CKeyEvent& event) = 0;

 protected:
  IFENKKeyListener() = default;
};

}  // namespace fenk
