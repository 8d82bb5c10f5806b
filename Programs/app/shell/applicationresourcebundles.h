#pragma once
// The two resource bundles the application supplies: the research browser
// plug-in's and the research application framework's. Each maps its keys
// to strings of the program's string table, loaded in the interface's
// language on the first lookup; a key whose string the table lacks gives
// an empty text. User-interface thread only.

#include "appframework/widgets/locale.h"
#include "appframework/widgets/mfcabstractresourcebundle.h"

class CResearchBrowserResourceBundle : public appframework::ext::win32::CMFCAbstractResourceBundle {
 public:
  static constexpr char16_t kId[] = u"sg.ui.researchBrowserPlugin.resourceBundle";
  CResearchBrowserResourceBundle() : CMFCAbstractResourceBundle(kId) {}

 protected:
  void Load() override;
};

class CUREAppFrameworkResourceBundle : public appframework::ext::win32::CMFCAbstractResourceBundle {
 public:
  static constexpr char16_t kId[] = u"sg.ui.UREAppFrameworkPlugin.ResourceBundle";
  CUREAppFrameworkResourceBundle() : CMFCAbstractResourceBundle(kId) {}

 protected:
  void Load() override;
};
