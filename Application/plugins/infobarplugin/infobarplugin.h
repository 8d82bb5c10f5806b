#pragma once
// CInfoBarPlugin: the built-in plug-in "sg.ui.InfoBarPlugin" (module
// "InfoBarPlugin") that holds the info bar's message and opens and hides
// the bar, the view "sg.ui.InfoBarPlugin.InfoBarView". Setting the message
// acts at once; opening and hiding are posted to the display and happen
// when it runs them. The module registers the plug-in (started on first
// use) and the view when the plug-in loader enumerates it. Other code
// reaches the plug-in through the registry only (Application/plugins/infobarplugin/infobar.h).
// User-interface thread only.

#include <string>

#include "appframework/plugins/plugin.h"

namespace infobarplugin {

class CInfoBarPlugin : public appframework::CAbstractUIPlugin {
 public:
  CInfoBarPlugin();
  ~CInfoBarPlugin() override;

  void SetMessage(const std::u16string& message);
  std::u16string GetMessage() const;
  void Open();
  void Hide();

  // The last plug-in object made; null once it is gone.
  static CInfoBarPlugin* GetDefault();
};

// The module's enumeration: registers the plug-in and its view.
void EnumerateInfoBarPlugin();

}  // namespace infobarplugin
