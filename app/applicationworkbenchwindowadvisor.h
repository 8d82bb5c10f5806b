#pragma once
// CApplicationWorkbenchWindowAdvisor: configures the application's
// workbench window and stays attached to it. Before the window opens it
// switches the bars (status line, menu bar and cool bar shown; perspective
// bar, progress indicator and fast-view bars hidden), titles the window with
// the application's name and installs its two callbacks on the frame: the
// message hook (the settings change re-tests the default printer) and the
// message filter, which sees every queued message first (Escape hides the
// info bar and still reaches the control). Once the window is open it
// follows its pages' editors with the window title ("<editor title> -
// <application name>") and opens today's daily text in the document editor.
// User-interface thread only; it lives as long as its window.

#include <cstdint>
#include <string>

#include "appframework/parts/ipartlistener.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/workbenchwindowadvisor.h"
#include "platform/message.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

class CApplicationWorkbenchWindowAdvisor : public appframework::CWorkbenchWindowAdvisor,
                                           public appframework::IPageListener,
                                           public appframework::IPartListener {
 public:
  CApplicationWorkbenchWindowAdvisor(const sgutil::TMngPointer<appframework::IWorkbenchWindowConfigurer>& configurer,
                                     sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> researchObjects,
                                     std::u16string applicationName);
  ~CApplicationWorkbenchWindowAdvisor() override;

  void PreWindowOpen() override;
  void PostWindowOpen() override;
  void Dispose() override;

  void PageActivated(appframework::IWorkbenchPage* page) override;
  void PageClosed(appframework::IWorkbenchPage* page) override;
  void PageOpened(appframework::IWorkbenchPage* /*page*/) override {}

  void PartActivated(appframework::IWorkbenchPart* part) override;
  void PartBroughtToTop(appframework::IWorkbenchPart* /*part*/) override {}
  void PartClosed(appframework::IWorkbenchPart* /*part*/) override {}
  void PartDeactivated(appframework::IWorkbenchPart* /*part*/) override {}
  void PartOpened(appframework::IWorkbenchPart* part) override;

  // The frame's callbacks; the hook context names the advisor (advisors
  // that are gone are not found, and their callbacks do nothing).
  static bool WindowMessageHook(uint32_t context, platform::WindowHandle window, uint32_t message,
                                platform::WParam wParam, platform::LParam lParam, platform::LResult* result);
  static bool MessageFilter(uint32_t context, const platform::Message& message);

 private:
  void FollowEditor(appframework::IWorkbenchPart* part);
  void OpenDailyText();

  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_researchObjects;
  std::u16string m_applicationName;
  uint32_t m_context = 0;
  appframework::IWorkbenchPage* m_listenedPage = nullptr;
  bool m_pageListener = false;
  bool m_reportsFavorites = false;
};
