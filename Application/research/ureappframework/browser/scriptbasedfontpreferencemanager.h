#pragma once
// CScriptBasedFontPreferenceManager: watches the font preferences of the 44
// scripts below one preference node of the user's instance scope (child
// nodes "0" to "43") and tells its provider of any change there, whatever
// the key or script. The provider is not owned and outlives the manager.
// Detach stops the watch; it may be called more than once, and the
// destructor detaches a manager that is still attached, so that no node
// keeps a listener into a freed manager. User-interface thread only.

#include <string>
#include <vector>

#include "appframework/preferences/ipreferences.h"

namespace ureappframework {

class CScriptBasedFontPreferenceManager {
 public:
  static constexpr int kScriptCount = 44;

  class IScriptBasedFontProvider {
   public:
    virtual ~IScriptBasedFontProvider() = default;
    virtual void ScriptFontPreferenceChanged() = 0;
  };

  // Throws what the preference tree throws; the listeners added so far are
  // removed again first.
  CScriptBasedFontPreferenceManager(IScriptBasedFontProvider* provider,
                                    const std::u16string& nodePath);
  virtual ~CScriptBasedFontPreferenceManager();
  CScriptBasedFontPreferenceManager(const CScriptBasedFontPreferenceManager&) = delete;
  CScriptBasedFontPreferenceManager& operator=(const CScriptBasedFontPreferenceManager&) = delete;

  void Detach();
  bool IsAttached() const { return !m_watched.empty(); }

 private:
  class CScriptFontPreferenceChangeListener
      : public appframework::IEclipsePreferences::IPreferenceChangeListener {
   public:
    explicit CScriptFontPreferenceChangeListener(CScriptBasedFontPreferenceManager& manager)
        : m_manager(manager) {}
    void PreferenceChange(
        const appframework::IEclipsePreferences::CPreferenceChangeEvent&) override;

   private:
    CScriptBasedFontPreferenceManager& m_manager;
  };

  CScriptFontPreferenceChangeListener m_listener{*this};
  IScriptBasedFontProvider* m_provider;
  std::u16string m_nodePath;
  // The script nodes the listener is on, removed again by Detach.
  std::vector<std::u16string> m_watched;
};

}  // namespace ureappframework
