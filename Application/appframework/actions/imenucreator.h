#pragma once
// The maker of an action's drop-down menu (actions of style 4). The tool
// bar's owner asks for the menu when the button's arrow is pressed, shows
// it, runs the chosen entry and then calls Dispose, so that the next menu
// is built afresh.

#include "platform/windows/menu.h"
#include "platform/windows/message.h"

namespace appframework {

class IMenuCreator {
 public:
  virtual ~IMenuCreator() = default;
  // Lets go of the menu made last.
  virtual void Dispose() = 0;
  // The menu as a cascade of the parent menu; kNoMenu when the creator
  // gives none there.
  virtual platform::MenuHandle GetMenu(platform::MenuHandle parent) = 0;
  // The pop-up to show under a control of the parent window (owned by the
  // creator until Dispose); kNoMenu when it gives none.
  virtual platform::MenuHandle GetMenu(platform::WindowHandle parent) = 0;
};

}  // namespace appframework
