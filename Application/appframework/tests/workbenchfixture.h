/*
 * Gives tests deriving from WorkbenchTest a set of parts registered for the whole process and an
 * advisor of their own for each test. RegisterTestParts puts the views and perspectives into the
 * registries under the ids declared here; a perspective names its views by id, and a view makes
 * its child window in the pane it is handed. The advisor and the listeners append to Log vectors
 * as they are called, so one comparison of a vector checks both content and order. The fixture's
 * constructor registers the parts, and its destructor shuts down a workbench still running, with
 * the advisor held in its member.
 */
#pragma once
// A workbench to test with: test views that fill their pane with a colour,
// perspectives that place them, a workbench advisor that logs its hooks,
// and a fixture that sandboxes the preferences and ends the workbench and
// the window frames after each test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/nativewindow/layout.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/ipartlistener.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchpartreference.h"
#include "appframework/parts/viewpart.h"
#include "appframework/perspectives/ipagelayout.h"
#include "appframework/perspectives/perspectivedescriptor.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/dynamicinstantiator.h"
#include "appframework/workbench/actionbaradvisor.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbenchadvisor.h"
#include "platform/windows/window.h"
#include "preferencefixture.h"
#include "sgctls/controls/control.h"

namespace appframework::workbenchtest {

using Log = std::vector<std::string>;

// Converts unit by unit, which suits the plain ASCII ids used here. A unit above 0xFF does not fit
// a char and would lose its upper bits: U+0142 would come out as 0x42, the letter B.
inline std::string Narrow(const std::u16string& text) {
  return std::string(text.begin(), text.end());
}

// Fills itself with its colour.
class CTestViewWindow : public sgctls::controls::CControl {
 public:
  explicit CTestViewWindow(uint32_t color) : m_color(color) {}

 protected:
  // Covers the whole client area on each paint, so a picture of the window shows its place and
  // extent by colour.
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override {
    sgctls::controls::FillSolid(context, client, m_color);
  }

 private:
  uint32_t m_color;
};

// A view whose window fills its pane with the colour (0x00BBGGRR).
class CTestView : public CViewPart {
 public:
  CTestView(uint32_t color, const std::u16string& name) : m_window(color) { SetPartName(name); }
  // The order matters: the layout is set first, the child is made at a nominal 10 × 10, and Layout
  // then stretches it over the pane. Without that last call it would keep 10 × 10 until something
  // else laid the pane out.
  void CreatePartControl(ext::win32::CWin32Composite* parent) override {
    parent->SetLayout(sgutil::TMngPointer<CLayout>(new CFillLayout()));
    m_window.CreateControl(0, platform::kWsChild | platform::kWsVisible, {0, 0, 10, 10},
                           parent->GetHWND(), 1);
    parent->Layout(true);
  }
  void SetFocus() override { ++focused; }
  // The child window is the view's own, so it is destroyed here, before the base class ends the
  // part.
  void Dispose() override {
    m_window.DestroyControl();
    CViewPart::Dispose();
  }
  platform::WindowHandle GetWindow() const { return m_window.GetHandle(); }
  // Counts the calls of SetFocus; the view does not move the focus itself.
  int focused = 0;

 private:
  CTestViewWindow m_window;
};

// This view and the two after it fix colour and name in a constructor without arguments, since
// their instantiators are given nothing but the type. In 0x00C08040 blue is C0, green 80 and red
// 40.
class CBlueView : public CTestView {
 public:
  CBlueView() : CTestView(0x00C08040, u"Left") {}
};
class CGreenView : public CTestView {
 public:
  CGreenView() : CTestView(0x0040A040, u"Bottom") {}
};
class CRedView : public CTestView {
 public:
  CRedView() : CTestView(0x004040C0, u"Other") {}
};

inline constexpr char16_t kLeftView[] = u"t.view.left";
inline constexpr char16_t kBottomView[] = u"t.view.bottom";
inline constexpr char16_t kOtherView[] = u"t.view.other";
inline constexpr char16_t kResearchPerspective[] = u"t.perspective.research";
inline constexpr char16_t kReadingPerspective[] = u"t.perspective.reading";

// A view left of the editor area (0.33) and a place below the editor area
// (0.8) for the bottom view, as the application's perspective has them.
class CResearchPerspective : public IPerspectiveFactory {
 public:
  void CreateInitialLayout(IPageLayout* layout) override {
    layout->AddView(kLeftView, kLayoutLeft, 0.33f, layout->GetEditorArea());
    // Reserves the place without opening the view, so a page starting in this perspective shows
    // the left view and not the bottom one.
    layout->AddPlaceholder(kBottomView, kLayoutBottom, 0.8f, layout->GetEditorArea());
  }
};

// The other view right of the editor area.
class CReadingPerspective : public IPerspectiveFactory {
 public:
  void CreateInitialLayout(IPageLayout* layout) override {
    layout->AddView(kOtherView, kLayoutRight, 0.7f, layout->GetEditorArea());
  }
};

// The views and perspectives above, registered once per process.
inline void RegisterTestParts() {
  auto* parts = ext::CWorkbenchPartExtensions::GetInstance();
  // The name of one part stands for the whole set, as the registrations below are made in one go.
  // The guard works because the left view is registered with a name that is not empty.
  if (!parts->GetName(kLeftView).empty()) return;
  // What is registered is a maker, not a view: the instantiator creates a CBlueView when one is
  // needed and hands it out as an IWorkbenchPart.
  parts->RegisterPart(kLeftView, u"Left", u"",
                      ext::CWorkbenchPartExtensions::Instantiator(
                          new ext::TDynamicInstantiatorImpl<CBlueView, IWorkbenchPart>()));
  parts->RegisterPart(kBottomView, u"Bottom", u"",
                      ext::CWorkbenchPartExtensions::Instantiator(
                          new ext::TDynamicInstantiatorImpl<CGreenView, IWorkbenchPart>()));
  parts->RegisterPart(kOtherView, u"Other", u"",
                      ext::CWorkbenchPartExtensions::Instantiator(
                          new ext::TDynamicInstantiatorImpl<CRedView, IWorkbenchPart>()));
  // Covered by the same guard as the views, so a new perspective belongs below it, with the
  // others.
  auto registry = ext::CPerspectiveRegistry::GetInstance();
  registry->RegisterPerspective(
      kResearchPerspective, u"Research", u"", {},
      sgutil::TMngPointer<ext::TDynamicInstantiator<IPerspectiveFactory>>(
          new ext::TDynamicInstantiatorImpl<CResearchPerspective, IPerspectiveFactory>()));
  registry->RegisterPerspective(
      kReadingPerspective, u"Reading", u"", {},
      sgutil::TMngPointer<ext::TDynamicInstantiator<IPerspectiveFactory>>(
          new ext::TDynamicInstantiatorImpl<CReadingPerspective, IPerspectiveFactory>()));
}

// Logs the hooks it is given, in order.
class CRecordingAdvisor : public CWorkbenchAdvisor {
 public:
  std::u16string GetInitialWindowPerspectiveId() override { return initialPerspective; }
  // Passes saveAndRestore on at this moment, so a test has to set the flag before CreateWorkbench;
  // a later change has no effect through this advisor.
  void Initialize(const sgutil::TMngPointer<IWorkbenchConfigurer>& configurer) override {
    log.push_back("Initialize");
    configurer->SetSaveAndRestore(saveAndRestore);
  }
  void PreStartup() override { log.push_back("PreStartup"); }
  void PostStartup() override { log.push_back("PostStartup"); }
  // Notes what the window holds when its frame is made: a page (none
  // expected yet) and the frame's place.
  void WindowFrameMade(IWorkbenchWindow* window) override {
    log.push_back("WindowFrameMade");
    // Asked while the frame is being made; a page found now would mean that the page came before
    // the frame.
    frameHadPage = window->GetActivePage().Get() != nullptr;
    platform::WindowPlacement placement;
    // If the placement cannot be read, framePosition keeps its zero rectangle.
    if (platform::GetWindowPlacement(window->GetShell()->GetHandle(), placement)) {
      framePosition = placement.normalPosition;
    }
  }
  void PreWindowOpen(const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer) override {
    log.push_back("PreWindowOpen");
    // A plain pointer that does not keep the configurer alive, fit for comparing identities and
    // not for use after the window has gone.
    configurers.push_back(configurer.Get());
  }
  internal::win32::CMFCPageComposite* CreateWindowContents(
      const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer,
      ext::win32::CWin32Shell* shell) override {
    log.push_back("CreateWindowContents");
    // The base class makes the real contents; the override merely adds the log entry in front, so
    // the window stays usable.
    return CWorkbenchAdvisor::CreateWindowContents(configurer, shell);
  }
  void FillActionBars(IWorkbenchWindow* window,
                      const sgutil::TMngPointer<IActionBarConfigurer>& configurer,
                      uint32_t flags) override {
    // The flags become part of the entry, so a log comparison checks them too: 14 gives
    // "FillActionBars 14". Nothing is added to the bars here.
    log.push_back("FillActionBars " + std::to_string(flags));
    filledWindow = window;
    filledConfigurer = configurer.Get();
  }
  void PostWindowRestore(const sgutil::TMngPointer<IWorkbenchWindowConfigurer>&) override {
    log.push_back("PostWindowRestore");
  }
  void OpenIntro(const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer) override {
    log.push_back("OpenIntro");
    configurers.push_back(configurer.Get());
  }
  void PostWindowCreate(const sgutil::TMngPointer<IWorkbenchWindowConfigurer>&) override {
    log.push_back("PostWindowCreate");
  }
  void PostWindowOpen(const sgutil::TMngPointer<IWorkbenchWindowConfigurer>&) override {
    log.push_back("PostWindowOpen");
  }
  // Lets the window close; false would be the refusal.
  bool PreWindowShellClose(const sgutil::TMngPointer<IWorkbenchWindowConfigurer>&) override {
    log.push_back("PreWindowShellClose");
    return true;
  }
  bool PreShutdown() override {
    log.push_back("PreShutdown");
    return false;
  }
  void PostShutdown() override { log.push_back("PostShutdown"); }

  // Read by GetInitialWindowPerspectiveId, so a test that wants another perspective sets it before
  // the window opens.
  std::u16string initialPerspective = kResearchPerspective;
  bool saveAndRestore = false;
  Log log;
  std::vector<IWorkbenchWindowConfigurer*> configurers;
  IWorkbenchWindow* filledWindow = nullptr;
  IActionBarConfigurer* filledConfigurer = nullptr;
  bool frameHadPage = false;
  platform::Rect framePosition{};
};

// Logs the part events it hears, of both kinds.
class CPartLog : public IPartListener, public IPartListener2 {
 public:
  explicit CPartLog(Log& log) : m_log(log) {}
  // The overloads taking a part log through Told, those taking a reference through Told2. One
  // activation of the left view can thus give "activated t.view.left" and "activated2
  // t.view.left", which tells the two kinds apart.
  void PartActivated(IWorkbenchPart* part) override { Told("activated", part); }
  void PartBroughtToTop(IWorkbenchPart*) override {}
  void PartClosed(IWorkbenchPart* part) override { Told("closed", part); }
  void PartDeactivated(IWorkbenchPart* part) override { Told("deactivated", part); }
  void PartOpened(IWorkbenchPart* part) override { Told("opened", part); }
  void PartActivated(IWorkbenchPartReference* reference) override { Told2("activated", reference); }
  void PartBroughtToTop(IWorkbenchPartReference*) override {}
  void PartClosed(IWorkbenchPartReference* reference) override { Told2("closed", reference); }
  void PartDeactivated(IWorkbenchPartReference* reference) override {
    Told2("deactivated", reference);
  }
  void PartHidden(IWorkbenchPartReference*) override {}
  void PartOpened(IWorkbenchPartReference* reference) override { Told2("opened", reference); }
  void PartInputChanged(IWorkbenchPartReference*) override {}
  void PartVisible(IWorkbenchPartReference* reference) override { Told2("visible", reference); }

  // Removed from the page when this one hears of an activation.
  IPartListener* removeOnActivation = nullptr;
  // Has to be set whenever removeOnActivation is, because Told calls it without a check.
  IWorkbenchPage* page = nullptr;

 private:
  // A missing part or a part without a site is logged as "-", so "activated -" stands for an
  // activation without a part to name.
  void Told(const char* what, IWorkbenchPart* part) {
    const sgutil::TMngPointer<IWorkbenchPartSite> site =
        part != nullptr ? part->GetSite() : sgutil::TMngPointer<IWorkbenchPartSite>();
    m_log.push_back(std::string(what) + " " +
                    (site.Get() != nullptr ? Narrow(site->GetId()) : "-"));
    // Happens after the entry is logged and while the page is still telling its listeners, so a
    // test can change the list of listeners in the midst of a round.
    if (removeOnActivation != nullptr && std::string(what) == "activated")
      page->RemovePartListener(removeOnActivation);
  }
  void Told2(const char* what, IWorkbenchPartReference* reference) {
    m_log.push_back(std::string(what) + "2 " + Narrow(reference->GetId()));
  }
  // A reference to the test's log, which has to outlive this listener.
  Log& m_log;
};

// Logs the perspective events of a window.
class CPerspectiveLog : public IPerspectiveListener3 {
 public:
  explicit CPerspectiveLog(Log& log) : m_log(log) {}
  void PerspectiveActivated(IWorkbenchPage*, IPerspectiveDescriptor* perspective) override {
    m_log.push_back("activated " + Narrow(perspective->GetId()));
  }
  void PerspectiveChanged(IWorkbenchPage*, IPerspectiveDescriptor*,
                          const std::u16string& change) override {
    m_log.push_back("changed " + Narrow(change));
  }
  // The overload with a part puts the part's id before the change, so its entry has three words
  // where the other has two.
  void PerspectiveChanged(IWorkbenchPage*, IPerspectiveDescriptor*, IWorkbenchPartReference* part,
                          const std::u16string& change) override {
    m_log.push_back("changed " + Narrow(part->GetId()) + " " + Narrow(change));
  }
  void PerspectiveClosed(IWorkbenchPage*, IPerspectiveDescriptor* perspective) override {
    m_log.push_back("closed " + Narrow(perspective->GetId()));
  }
  void PerspectiveDeactivated(IWorkbenchPage*, IPerspectiveDescriptor* perspective) override {
    m_log.push_back("deactivated " + Narrow(perspective->GetId()));
  }
  void PerspectiveOpened(IWorkbenchPage*, IPerspectiveDescriptor* perspective) override {
    m_log.push_back("opened " + Narrow(perspective->GetId()));
  }

 private:
  Log& m_log;
};

// Each test starts without a workbench and ends it, with its windows.
class WorkbenchTest : public preferencetest::PreferenceTest {
 protected:
  WorkbenchTest() { RegisterTestParts(); }
  // gtest destroys the fixture after a failed ASSERT too, so the clean-up does not rely on the
  // test's end being reached. Shutdown gets whatever the advisor member holds now; a test that
  // starts with another advisor should therefore store it there. ReleaseForNextTest is called
  // whether or not a workbench was left.
  ~WorkbenchTest() override {
    if (CPlatformUI::GetWorkbench().Get() != nullptr) CPlatformUI::Shutdown(advisor);
    CPlatformUI::ReleaseForNextTest();
  }

  // gtest builds a new fixture for each test, so the log starts empty.
  sgutil::TMngPointer<CRecordingAdvisor> advisor{new CRecordingAdvisor()};
};

}  // namespace appframework::workbenchtest
