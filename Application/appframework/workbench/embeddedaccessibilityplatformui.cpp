/*
 * Keeps the accessibility state and its listeners in one static object behind static methods. Each
 * setter compares the new value with the stored one, returns if they are equal, and otherwise
 * stores it and fires a functor that carries the news to the listeners.
 */
#include "appframework/workbench/embeddedaccessibilityplatformui.h"

#include "appframework/workbench/resilientlistenercollection.h"

namespace appframework::util {

namespace {

using Listener = CEmbeddedAccessibilityPlatformUI::IEmbeddedAccessibilityListener;

// Both flags start false, so a first SetEnabled(false) tells nobody.
struct SAccessibilityState {
  bool enabled = false;
  bool propertyFlag = false;
  ext::TResilientListenerCollection<Listener> listeners;
};

// Constructed on first use, whichever method comes first, and shared by all of them afterwards.
SAccessibilityState& AccessibilityState() {
  static SAccessibilityState state;
  return state;
}

// Fire passes only the listener, so the functor has to carry the value in a member.
class CEnabledFirer : public ext::TResilientListenerCollection<Listener>::Functor {
 public:
  explicit CEnabledFirer(bool enabled) : m_enabled(enabled) {}
  void operator()(Listener* listener) override { listener->EnabledChanged(m_enabled); }

 private:
  bool m_enabled;
};

class CPropertyChangedFirer : public ext::TResilientListenerCollection<Listener>::Functor {
 public:
  explicit CPropertyChangedFirer(int32_t propertyId) : m_propertyId(propertyId) {}
  void operator()(Listener* listener) override { listener->PropertyChanged(m_propertyId); }

 private:
  int32_t m_propertyId;
};

}  // namespace

bool CEmbeddedAccessibilityPlatformUI::IsEnabled() { return AccessibilityState().enabled; }

void CEmbeddedAccessibilityPlatformUI::SetEnabled(bool enabled) {
  SAccessibilityState& state = AccessibilityState();
  if (state.enabled == enabled) return;
  // Stored before firing, so a listener that asks IsEnabled sees the new value, and one that sets
  // the same value again returns at the test above instead of starting another round.
  state.enabled = enabled;
  CEnabledFirer firer(enabled);
  state.listeners.Fire(firer);
}

void CEmbeddedAccessibilityPlatformUI::SetPropertyFlag(int32_t propertyId, bool value) {
  SAccessibilityState& state = AccessibilityState();
  if (state.propertyFlag == value) return;
  state.propertyFlag = value;
  // Only the id is passed on; listeners are not given the new value.
  CPropertyChangedFirer firer(propertyId);
  state.listeners.Fire(firer);
}

void CEmbeddedAccessibilityPlatformUI::AddListener(IEmbeddedAccessibilityListener* listener) {
  AccessibilityState().listeners.Add(listener);
}

void CEmbeddedAccessibilityPlatformUI::RemoveListener(IEmbeddedAccessibilityListener* listener) {
  AccessibilityState().listeners.Remove(listener);
}

}  // namespace appframework::util
