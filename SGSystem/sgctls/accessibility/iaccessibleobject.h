#pragma once
// What a window tells a screen reader of itself: the accessible object of
// one of its parts (its client area, its menu, its system menu) with the
// name, description, role, state and keyboard shortcut of the part and of
// its children (child 0 is the part itself).
//
// A window hands out an object by answering WM_GETOBJECT (lParam the
// part's object id) with a pointer to an object it keeps for as long as it
// lives, or 0 when it has none. Finding a window's object, and the object
// made for a control that answers nothing: accessibleobject.h.

#include <cstdint>
#include <string>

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

}  // namespace sgctls::accessibility
