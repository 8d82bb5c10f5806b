#pragma once
// A page of the preference dialog, as plug-ins contribute it through the
// preference-page registry (plugins/extensionregistries.h); the dialog gives
// it a container and asks it to check, apply or drop its values.

namespace appframework {

class IPreferencePageContainer;

class IPreferencePage {
 public:
  virtual ~IPreferencePage() = default;
  virtual bool IsValid() = 0;
  // False keeps the dialog open.
  virtual bool PerformOk() = 0;
  virtual bool PerformCancel() = 0;
  virtual void SetContainer(IPreferencePageContainer* container) = 0;
};

}  // namespace appframework
