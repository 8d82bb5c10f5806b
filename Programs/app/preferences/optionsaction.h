#pragma once
// COptionsAction: the Options command ("SorrelgateLibrary.options"). Run
// opens the options dialog over the active workbench window on the page
// last used, stores the page that was active when it closed (whichever
// button closed it), and only then closes the main window when the dialog
// asked for it (the user agreed to set speech up). The action bar advisor
// makes it and puts it on the menu.

#include "appframework/actions/action.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

class COptionsAction : public appframework::CAction {
 public:
  explicit COptionsAction(
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider);

  void Run() override;

  // Opens the dialog over parent as Run does; Run takes the active
  // workbench window's frame.
  static void RunOptionsDialog(
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
      platform::WindowHandle parent);

 private:
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
};
