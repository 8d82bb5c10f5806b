#pragma once
// CApplicationWorkbenchAdvisor: the application's hooks into the life of
// the workbench. It names the research perspective of new windows, makes
// one window advisor per window (Programs/app/shell/applicationworkbenchwindowadvisor.h),
// keeps the first window hidden until its frame, menus and bars are made,
// then places it (cascaded by 25 pixels per further running instance,
// inside the work area) and shows it painted, maximized when the workbench
// preference "ShowMaximized" says so, before its page and parts are laid
// out in it: the user sees the window at once. Once the windows are open
// it follows the accessibility settings: turning accessibility on or off
// starts or stops the screen reader and applies its reading and
// caret-frame settings and the workbench's high visibility. User-interface
// thread only; it lives from start-up until the workbench is shut down.

#include <memory>
#include <string>
#include <vector>

#include "appframework/actions/propertychange.h"
#include "appframework/workbench/workbenchadvisor.h"
#include "launcher/handover.h"
#include "platform/graphics/geometry.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace appframework {
class IWorkbenchWindow;
}

class CApplicationWorkbenchAdvisor : public appframework::CWorkbenchAdvisor,
                                     public appframework::IPropertyChangeListener {
 public:
  static constexpr int32_t kCascadeStep = 25;

  // The title is the application's name; the provider (may be empty) is
  // the process's research objects, handed to every window advisor.
  explicit CApplicationWorkbenchAdvisor(
      std::u16string title,
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> researchObjects = {});
  ~CApplicationWorkbenchAdvisor() override;

  sgutil::TMngPointer<appframework::CWorkbenchWindowAdvisor> CreateWorkbenchWindowAdvisor(
      const sgutil::TMngPointer<appframework::IWorkbenchWindowConfigurer>& configurer) override;
  std::u16string GetInitialWindowPerspectiveId() override;
  void Initialize(
      const sgutil::TMngPointer<appframework::IWorkbenchConfigurer>& configurer) override;
  // Opens the windows, then listens to the application's preferences
  // until the advisor goes.
  void OpenWindows() override;
  // The first window opens hidden.
  void PreStartup() override;
  // Places and shows the first window's frame, painted, while the program
  // starts (the advisor's own application object).
  void WindowFrameMade(appframework::IWorkbenchWindow* window) override;
  // Places and shows the first window where its frame was not shown yet;
  // paints what waits for its paint.
  void PostStartup() override;

  // False once PostStartup found this the only running instance, or when
  // start-up asked for no cascading (a settings set of its own).
  void SetCascade(bool cascade) { m_cascade = cascade; }
  bool GetCascade() const { return m_cascade; }
  const std::u16string& GetTitle() const { return m_title; }
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& GetResearchObjectsProvider()
      const {
    return m_researchObjects;
  }

  // Registers the research perspective once per process.
  static void RegisterPerspective();

  // "Accessibility" only: the screen reader runs exactly while
  // accessibility is on, with the reading, rate and caret-frame settings;
  // the workbench's embedded accessibility and high visibility follow.
  // Other properties are ignored.
  void PropertyChange(const appframework::CPropertyChangeEvent& event) override;

 protected:
  // Where the advisor meets the other running programs (tests replace it).
  virtual int CountInstances();

 private:
  class CStartupApplication;
  std::u16string m_title;
  bool m_cascade = true;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_researchObjects;
  std::unique_ptr<CStartupApplication> m_application;
  bool m_listening = false;
  bool m_firstWindowShown = false;

  void ShowFirstWindow(appframework::IWorkbenchWindow* window);
};

// Replaces windows by the running programs of the executable (compared
// ignoring case; this one counts once its handover port is open) and
// answers their number.
int CountRunningInstances(const std::u16string& executablePath,
                          std::vector<SMainProgramWindow>& windows);

// Where the first window (its rectangle in screen pixels) goes when
// `instances` programs run: (n - 1) x 25 pixels down and right while its
// far corner stays inside the work area, else back to the work area's
// corner in steps of 25 pixels that keep it inside. A count below 1 counts
// as 1 (the window stays), and a window larger than the work area goes to
// the work area's corner.
platform::Point CascadedWindowPosition(const platform::Rect& window, const platform::Rect& workArea,
                                       int instances);

// The synchronization options as a pop-up whose bottom right corner is
// at the screen point (x in the low 16 bits, y in the high 16 bits, both
// signed), owned by the active workbench window: each entry is checked
// as its preference is, and the chosen one turns its preference over.
// The control id is not used; answers 1.
int ShowSynchronizationOptionsMenu(int controlId, uint32_t screenPoint);

// Paints the window where it waits for its paint, then its children the
// same way: parents first, as a display uncovers them. For start-up, which
// shows windows before any message loop runs.
void PaintWaitingTree(platform::WindowHandle window);

// The window's title: "<editor title> - <application name>" while its
// active page has an active editor with a title, else the name alone.
void UpdateWindowTitle(appframework::IWorkbenchWindow* window,
                       const std::u16string& applicationName);
