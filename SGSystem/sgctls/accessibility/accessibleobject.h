#pragma once
// Finding the accessible object (iaccessibleobject.h) of a window's part,
// and the object of a control of the program's own that answers nothing:
// one made from what the control says of itself.

#include <cstdint>
#include <memory>

#include "platform/windows/message.h"
#include "sgctls/accessibility/iaccessibleobject.h"

namespace sgctls::accessibility {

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
HRESULT AccessibleObjectFromEvent(platform::WindowHandle window, int32_t objectId, int32_t childId,
                                  std::shared_ptr<IAccessibleObject>& object, int32_t& child);

}  // namespace sgctls::accessibility
