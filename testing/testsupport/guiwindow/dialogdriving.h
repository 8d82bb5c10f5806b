#pragma once
// Driving a modal dialog of the sgctls controls by posted messages, as a
// user's keys would (the test links the controls).

#include <string>

#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/edit.h"

namespace testsupport::dialogtest {

// The control of that id among the dialog's children.
inline platform::WindowHandle Child(platform::WindowHandle dialog, int32_t id) {
  for (platform::WindowHandle child = platform::GetWindow(dialog, platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    const sgctls::controls::CControl* control = sgctls::controls::CControl::FromHandle(child);
    if (control != nullptr && control->GetId() == id) return child;
  }
  return platform::kNoWindow;
}

inline void PostKey(platform::WindowHandle window, int32_t key) {
  platform::PostMessage(window, platform::kWmKeyDown, static_cast<platform::WParam>(key), 0);
}

// Selects the edit's whole text, deletes it and types the new one.
inline void PostRetype(platform::WindowHandle edit, const std::u16string& text) {
  platform::PostMessage(edit, sgctls::controls::kEmSetSel, 0, -1);
  PostKey(edit, sgctls::controls::kVkDelete);
  for (const char16_t unit : text) platform::PostMessage(edit, platform::kWmChar, unit, 0);
}

}  // namespace testsupport::dialogtest
