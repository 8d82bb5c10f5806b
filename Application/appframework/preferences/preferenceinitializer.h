#pragma once
// Fills the "default" scope of one qualifier, once, the first time a default
// value of that qualifier is needed.

namespace appframework {

class CAbstractPreferenceInitializer {
 public:
  virtual ~CAbstractPreferenceInitializer() = default;
  // Puts the default values, as a rule into the "default" scope node of the
  // qualifier.
  virtual void InitializeDefaultPreferences() = 0;
  // Runs InitializeDefaultPreferences the first time only. The initializer
  // counts as run before it starts, so one that reaches its own qualifier,
  // or one that threw, is not run again.
  void EnsureInitialized() {
    if (!m_pending) return;
    m_pending = false;
    InitializeDefaultPreferences();
  }

 private:
  bool m_pending = true;
};

}  // namespace appframework
