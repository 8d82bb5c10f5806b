#pragma once
// COptionsDialog: the application's tabbed options dialog. Pages, in
// order: text; Bible citations (only when the library has Bibles);
// synchronization; accessibility (only in accessibility mode). It opens on
// the start page (the first when that index names no page of this run) and
// keeps the index of the page that was active when its window went (-1
// when it was never made). Turning accessibility on where speech cannot
// start may ask to set speech up; when the user agrees, the dialog only
// records that the program is to close, and its caller closes it after
// the dialog has gone (a close posted while the dialog runs would shut
// the workbench down under it). User-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/preferences/optionspropertysheet.h"
#include "app/preferences/optionssettingspages.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

class COptionsDialog : public CPropertySheet {
 public:
  // What the dialog asks of the system, replaceable by tests.
  struct SEnvironment {
    // Whether a speech engine can be made.
    std::function<bool()> speechAvailable;
    // Whether the web browser component is newer than version 4.
    std::function<bool()> browserNewerThan4;
    // Asks to set speech up and starts the setup: true when it started.
    std::function<bool()> askToStartSpeechSetup;
    // Whether the active page's navigation history holds entries.
    std::function<bool()> historyHasEntries;
    // Shows a message (string 32003's text) over the dialog.
    std::function<void(platform::WindowHandle, const std::u16string&)> showMessage;
  };
  static SEnvironment& Environment();
  static void ResetEnvironment();

  COptionsDialog(std::u16string caption,
                 const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
                 platform::WindowHandle parent, int32_t startPage);
  ~COptionsDialog() override;

  intptr_t DoModal();
  int32_t GetActivePageIndex() const { return m_activePageIndex; }
  bool GetHighContrast() const { return m_highContrast; }
  void SetHighContrast(bool highContrast) { m_highContrast = highContrast; }
  // Set when the user agreed to set speech up: the program is to close.
  bool IsMainWindowCloseRequested() const { return m_closeRequested; }
  void RequestMainWindowClose() { m_closeRequested = true; }

  // Whether the provider's library has Bibles to quote from.
  static bool HasBibleCitations(
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider);
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& GetResearchObjects() const {
    return m_provider;
  }

 protected:
  bool OnInitDialog() override;
  void OnDestroySheet() override;

 private:
  CCitationSettingsPage m_citationPage;
  CTextSettingsPage m_textPage;
  CSynchronizeSettingsPage m_synchronizePage;
  CAccessibilitySettingsPage m_accessibilityPage;
  int32_t m_activePageIndex = -1;
  bool m_highContrast = false;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
  platform::WindowHandle m_parent;
  bool m_closeRequested = false;
};
