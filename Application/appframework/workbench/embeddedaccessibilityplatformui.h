#pragma once
// CEmbeddedAccessibilityPlatformUI: the process-wide switch that tells its
// listeners when accessibility support is turned on or off, and when one of
// its properties changes. The application sets both from its accessibility
// settings. Listeners are not owned; each is listed once, and one must
// remove itself before it is destroyed. A listener removed while an event
// is being told is not told any more. User-interface thread only.

#include <cstdint>

namespace appframework::util {

class CEmbeddedAccessibilityPlatformUI {
 public:
  class IEmbeddedAccessibilityListener {
   public:
    virtual ~IEmbeddedAccessibilityListener() = default;
    virtual void EnabledChanged(bool enabled) = 0;
    virtual void PropertyChanged(int32_t propertyId) = 0;
  };

  CEmbeddedAccessibilityPlatformUI() = delete;

  static bool IsEnabled();
  // Tells every listener, in the order added, when the value changes.
  static void SetEnabled(bool enabled);
  // Tells every listener the property id when the value changes; the value
  // itself is kept only to see the change.
  static void SetPropertyFlag(int32_t propertyId, bool value);
  // A listener already listed, or null, is not added again.
  static void AddListener(IEmbeddedAccessibilityListener* listener);
  // Nothing when the listener is not listed.
  static void RemoveListener(IEmbeddedAccessibilityListener* listener);
};

}  // namespace appframework::util
