#pragma once
// What a window tells a screen reader of itself: the accessible object of
// one of its parts (its client area, its menu, its system menu) with the
// name, description, role, state and keyboard shortcut of the part and of
// its children (child 0 is the part itself).
//
// A window hands out an object by answering WM_GETOBJECT (lParam the
// part's object id) with a pointer to an object it keeps for as long as it
// lives, or 0 when it has none. The program's own controls that answer
// nothing get an object made from what they say of themselves.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/windows/message.h"
#include "sgctls/accessibility/texttospeech.h"

namespace sgctls::accessibility {

inline constexpr uint32_t kWmGetObject = 0x003D;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);

// Roles and states the screen reader looks at.
inline constexpr int32_t kRoleMenuItem = 12;
inline constexpr uint32_t kStateUnavailable = 0x1;
inline constexpr uint32_t kStateChecked = 0x10;
inline constexpr uint32_t kStateHasPopup = 0x40000000;

class IAccessibleObject {
 public:
  virtual ~IAccessibleObject() = default;
  // S_OK with the answer; S_FALSE (nothing to say) or an error, and the
  // answer left empty (0), otherwise.
  virtual HRESULT GetName(int32_t childId, std::u16string& name) = 0;
  virtual HRESULT GetDescription(int32_t childId, std::u16string& description) = 0;
  virtual HRESULT GetRole(int32_t childId, int32_t& role) = 0;
  virtual HRESULT GetState(int32_t childId, uint32_t& state) = 0;
  virtual HRESULT GetKeyboardShortcut(int32_t childId, std::u16string& shortcut) = 0;
};

// The standard object of a window of the program's own controls, made
// from what the control says of itself (its text as name, its kind as
// role, whether it is enabled); null for any other window. A window that
// answers for its client area itself may pass requests on to it.
std::shared_ptr<IAccessibleObject> CreateStdAccessibleObject(platform::WindowHandle window);

// The object of the window's part; S_OK with it, else E_FAIL (no object)
// or E_INVALIDARG (no window) and null.
HRESULT AccessibleObjectFromWindow(platform::WindowHandle window, int32_t objectId,
                                   std::shared_ptr<IAccessibleObject>& object);
// The object an event names: the part's object, and the event's child.
HRESULT AccessibleObjectFromEvent(platform::WindowHandle window, int32_t objectId,
                                  int32_t childId, std::shared_ptr<IAccessibleObject>& object,
                                  int32_t& child);

}  // namespace sgctls::accessibility
