/*
 * Checks the base class that views and editors share, without starting a workbench. Setters on a
 * part fire property changes, which recorders write into one shared log, so a test can compare the
 * exact order and number of calls in a single step. Further tests cast parts between their bases
 * to show that each is a single object with one identity. The last ones tie a view to a native
 * composite and follow size and close calls until either side goes away. There the order of
 * CreatePartControl, Dispose and Destroy decides which calls the view may still receive.
 */
#include "appframework/parts/workbenchpart.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/abstractviewpart.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iselectionprovider.h"
#include "appframework/parts/nativewindow/mfcabstractviewpart.h"
#include "appframework/parts/viewpart.h"
#include "appframework/parts/viewsite.h"
#include "platform/windows/window.h"

namespace appframework {
namespace {

// Takes the composite it is given as its own control and makes no child window, so whatever
// happens to the composite reaches the counters directly.
class CPartTestView : public ext::win32::CMFCAbstractViewPart {
 public:
  void CreatePartControl(ext::win32::CWin32Composite* parent) override { SetControl(parent); }
  void SetFocus() override {}
  int sizes = 0;
  int closes = 0;
  void Size(const sggui::CSize&) override { ++sizes; }
  void Closed() override { ++closes; }
};

// Records the ids it hears in one shared log; may run an action once.
class CPartPropertyRecorder : public IPropertyListener {
 public:
  // The log is borrowed and must outlive the recorder. Several recorders may share it, and the
  // name tells their entries apart.
  CPartPropertyRecorder(std::vector<std::pair<int, uint32_t>>* log, int name)
      : m_log(log), m_name(name) {}
  // The entry is written before the action runs, so the log shows the call even when the action
  // removes this listener. The action is moved out and cleared first, so a property change fired
  // from inside it cannot start it again.
  void PropertyChanged(uint32_t propertyId) override {
    m_log->emplace_back(m_name, propertyId);
    if (onChange) {
      auto action = std::move(onChange);
      onChange = nullptr;
      action();
    }
  }
  std::function<void()> onChange;

 private:
  std::vector<std::pair<int, uint32_t>>* m_log;
  int m_name;
};

using PartPropertyLog = std::vector<std::pair<int, uint32_t>>;

TEST(WorkbenchPart, TitleSettersTellTheirPropertyThenTheTitleAndNamesTellEvenWhenUnchanged) {
  CPartTestView part;
  PartPropertyLog log;
  CPartPropertyRecorder listener(&log, 1);
  part.AddPropertyListener(&listener);

  part.SetPartName(u"Doc");
  part.SetPartName(u"Doc");
  // The second call sets the same name and is still announced in full: 0x104 for the name, then 1
  // for the title.
  EXPECT_EQ(log, (PartPropertyLog{{1, 0x104}, {1, 1}, {1, 0x104}, {1, 1}}));
  log.clear();
  part.SetContentDescription(u"x");
  EXPECT_EQ(log, (PartPropertyLog{{1, 0x105}, {1, 1}}));
  log.clear();
  part.SetTitleToolTip(u"tip");
  part.SetTitleToolTip(u"tip");
  const sgutil::TMngPointer<CImage> image(new CImage);
  part.SetTitleImage(image);
  part.SetTitleImage(image);
  // Four calls leave two entries. Unlike the name, a tooltip or image equal to the present one is
  // not announced, and neither has a property of its own before the title's 1.
  EXPECT_EQ(log, (PartPropertyLog{{1, 1}, {1, 1}}));
  // The title is still the part name alone, although a content description was set as well.
  EXPECT_EQ(part.GetTitle(), u"Doc");
  EXPECT_EQ(part.GetPartName(), u"Doc");
  EXPECT_EQ(part.GetContentDescription(), u"x");
  EXPECT_EQ(part.GetTitleToolTip(), u"tip");
  EXPECT_EQ(part.GetTitleImage().Get(), image.Get());
}

// Registrations are counted, not merged. Two entries hear 0x101 twice, one removal leaves a single
// 0x102, and the next removal silences 0x103. The third removal finds nothing and must do no harm.
TEST(WorkbenchPart, AListenerAddedTwiceHearsTwiceAndRemovalTakesOneEntry) {
  CPartTestView part;
  PartPropertyLog log;
  CPartPropertyRecorder listener(&log, 1);
  part.AddPropertyListener(&listener);
  part.AddPropertyListener(&listener);
  part.FirePropertyChange(0x101);
  part.RemovePropertyListener(&listener);
  part.FirePropertyChange(0x102);
  part.RemovePropertyListener(&listener);
  part.RemovePropertyListener(&listener);
  part.FirePropertyChange(0x103);
  EXPECT_EQ(log, (PartPropertyLog{{1, 0x101}, {1, 0x101}, {1, 0x102}}));
}

// A listener that leaves, or sends another away and destroys it, during a
// round: the others of that round are told, the removed one is not (it may
// be gone), and one added meanwhile hears only the next change.
TEST(WorkbenchPart, ListenersRemovedDuringARoundAreSkippedAndAddedOnesWaitForTheNext) {
  CPartTestView part;
  PartPropertyLog log;
  CPartPropertyRecorder first(&log, 1);
  CPartPropertyRecorder third(&log, 3);
  CPartPropertyRecorder late(&log, 4);
  // Held by pointer so that it can be destroyed in the middle of a round.
  auto second = std::make_unique<CPartPropertyRecorder>(&log, 2);
  part.AddPropertyListener(&first);
  part.AddPropertyListener(second.get());
  part.AddPropertyListener(&third);
  // Runs inside the first listener's call, before the second has been reached. The second is
  // removed and then destroyed, so a round that worked through an unchecked copy of the list would
  // call a dead object.
  first.onChange = [&] {
    part.RemovePropertyListener(&first);
    part.RemovePropertyListener(second.get());
    second.reset();
    part.AddPropertyListener(&late);
  };
  part.FirePropertyChange(0x101);
  EXPECT_EQ(log, (PartPropertyLog{{1, 0x101}, {3, 0x101}}));
  log.clear();
  // Now the late listener is heard, after the third, in the order in which they were added.
  part.FirePropertyChange(0x102);
  EXPECT_EQ(log, (PartPropertyLog{{3, 0x102}, {4, 0x102}}));
}

// A site with an id but with null for the three objects a real one is given, enough to test which
// site a view hands back.
class CTestSite : public internal::CViewSite {
 public:
  CTestSite() : CViewSite(nullptr, nullptr, nullptr, u"v.test", u"", u"", u"", {}) {}
};

TEST(ViewPart, TheSiteIsTheOneGivenToInitAndTheAdapterAnswersBothPartTypes) {
  CPartTestView view;
  const sgutil::TMngPointer<IViewSite> site(new CTestSite);
  view.Init(site, nullptr);
  EXPECT_EQ(view.GetSite().Get(), site.Get());
  EXPECT_EQ(view.GetViewSite().Get(), site.Get());
  // SetSite does not change what a view answers.
  view.SetSite(sgutil::TMngPointer<IWorkbenchPartSite>(new CTestSite));
  EXPECT_EQ(view.GetSite().Get(), site.Get());

  // GetAdapter returns an untyped pointer, so it must point at exactly the base that was asked
  // for. The expected values are therefore cast to that base and not compared as plain views.
  EXPECT_EQ(view.GetAdapter(typeid(IViewPart)), static_cast<IViewPart*>(&view));
  EXPECT_EQ(view.GetAdapter(typeid(IWorkbenchPart)),
            static_cast<IWorkbenchPart*>(static_cast<CWorkbenchPart*>(&view)));
  // The view does derive from these two types, but the adapter answers only the two above and
  // gives null here.
  EXPECT_EQ(view.GetAdapter(typeid(IWorkbenchPart2)), nullptr);
  EXPECT_EQ(view.GetAdapter(typeid(CViewPart)), nullptr);
  EXPECT_EQ(view.GetOrientation(), 0);
}

// A view is one workbench part whichever way it is reached: through its
// view interface, its base class or its adaptable base.
TEST(ViewPart, IsOneWorkbenchPartThroughEveryBase) {
  CPartTestView view;
  IAdaptable* adaptable = static_cast<CWorkbenchPart*>(&view);
  auto* asPart = static_cast<IWorkbenchPart*>(view.GetAdapter(typeid(IWorkbenchPart)));
  // Needed before the comparisons: if both sides were null they would count as equal.
  ASSERT_NE(asPart, nullptr);
  // A dynamic_cast to a base that occurs twice in an object gives null, so this succeeds only
  // while the view holds a single IWorkbenchPart. A base that lost its virtual inheritance would
  // show up here.
  EXPECT_EQ(dynamic_cast<IWorkbenchPart*>(adaptable), asPart);
  EXPECT_EQ(dynamic_cast<IWorkbenchPart2*>(adaptable), static_cast<IWorkbenchPart2*>(&view));
  EXPECT_EQ(static_cast<IWorkbenchPart*>(static_cast<IViewPart*>(&view)), asPart);
  // The workbench-part registry makes views as workbench parts.
  const sgutil::TMngPointer<IWorkbenchPart> made(new CPartTestView);
  EXPECT_NE(dynamic_cast<IViewPart*>(made.Get()), nullptr);
}

// An editor built on CWorkbenchPart answers its editor interface's part
// operations from the base class, and the page finds it as IWorkbenchPart2.
class CPartTestEditor : public CWorkbenchPart, public IEditorPart {
 public:
  void CreatePartControl(ext::win32::CWin32Composite*) override {}
  void SetFocus() override {}
  sgutil::TMngPointer<IEditorInput> GetEditorInput() override { return {}; }
  sgutil::TMngPointer<IEditorSite> GetEditorSite() override { return {}; }
  void Init(const sgutil::TMngPointer<IEditorSite>&,
            const sgutil::TMngPointer<IEditorInput>&) override {}
  void DoSave(const sgutil::TMngPointer<IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }
};

TEST(WorkbenchPart, AnEditorOnTheBaseClassIsOneWorkbenchPart2) {
  const sgutil::TMngPointer<IEditorPart> editor(new CPartTestEditor);
  // The name is set through the concrete class and read back through the editor interface, which
  // shows that both reach the same base object.
  static_cast<CPartTestEditor*>(editor.Get())->SetPartName(u"Doc");
  EXPECT_EQ(editor->GetPartName(), u"Doc");
  EXPECT_EQ(editor->GetTitle(), u"Doc");
  // This implicit conversion is itself a check: it would not compile if the editor had two
  // separate IAdaptable bases.
  IAdaptable* adaptable = editor.Get();
  EXPECT_EQ(dynamic_cast<IWorkbenchPart2*>(adaptable), static_cast<IWorkbenchPart2*>(editor.Get()));
}

TEST(AbstractViewPart, TheControlTellsThePartUntilDisposeForgetsIt) {
  // A top-level window of the system's Static class, never shown, that serves only as parent for
  // the composite.
  const platform::WindowHandle top = platform::CreateWindowEx(0, u"Static", u"", 0, 0, 0, 200, 100,
                                                              platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(top, platform::kNoWindow);
  ext::win32::CWin32Composite composite;
  composite.Create(top, sggui::CRect{0, 0, 50, 50}, false, false, platform::kWsChild, 0, 0, false);
  CPartTestView view;
  EXPECT_EQ(view.GetControlWnd(), platform::kNoWindow);
  view.CreatePartControl(&composite);
  EXPECT_EQ(view.GetControlWnd(), composite.GetHWND());
  composite.SetSize(80, 60);
  // Only that the size arrives is checked, as one change may be reported more than once.
  EXPECT_GT(view.sizes, 0);
  // The window still exists here; the view alone lets go of it. That is why the Destroy that
  // follows leaves the count of closes at zero.
  view.Dispose();
  EXPECT_EQ(view.GetControlWnd(), platform::kNoWindow);
  composite.Destroy();
  EXPECT_EQ(view.closes, 0);
  platform::DestroyWindow(top);
}

// The page disposes and releases a view while the window it used lives on,
// or the window goes first: neither calls the other afterwards.
TEST(AbstractViewPart, AViewAndItsControlMayGoInEitherOrder) {
  const platform::WindowHandle top = platform::CreateWindowEx(0, u"Static", u"", 0, 0, 0, 200, 100,
                                                              platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(top, platform::kNoWindow);
  {
    ext::win32::CWin32Composite composite;
    composite.Create(top, sggui::CRect{0, 0, 50, 50}, false, false, platform::kWsChild, 0, 0,
                     false);
    auto view = std::make_unique<CPartTestView>();
    view->CreatePartControl(&composite);
    view->Dispose();
    // The view is freed while the composite lives on. The resize and the destruction after it
    // would reach freed memory if the composite still knew the view.
    view.reset();
    composite.SetSize(90, 70);
    composite.Destroy();
  }
  {
    auto composite = std::make_unique<ext::win32::CWin32Composite>();
    composite->Create(top, sggui::CRect{0, 0, 50, 50}, false, false, platform::kWsChild, 0, 0,
                      false);
    CPartTestView view;
    view.CreatePartControl(composite.get());
    composite->Destroy();
    // Here the window goes before Dispose, so the view hears of it exactly once and drops the
    // handle by itself.
    EXPECT_EQ(view.closes, 1);
    EXPECT_EQ(view.GetControlWnd(), platform::kNoWindow);
    composite.reset();
    // The composite object is gone by now, so Dispose must work without touching the control it
    // once had.
    view.Dispose();
  }
  platform::DestroyWindow(top);
}

}  // namespace
}  // namespace appframework
