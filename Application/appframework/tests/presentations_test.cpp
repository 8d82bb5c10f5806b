/*
 * Runs stack presentations, tabbed and single-part, and the factories that make them, against
 * platform windows and fake parts. The fixture supplies a parent window and a fake page; its
 * helpers build parts whose references lead to that page. A test adds, selects, removes or closes
 * parts through a presentation, then reads the outcome from what the fakes recorded (bounds,
 * visibility, activations, closes) and from the tab control. The page keeps its records for the
 * whole test, so a loop over several presentations clears them between runs. The last test puts
 * two stacks on a display and checks the pixels.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appframework/nativewindow/mfcimagelistimage.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/presentations/abstractpresentationfactory.h"
#include "appframework/presentations/istackpresentationsite.h"
#include "appframework/presentations/nativewindow/win32iconimage.h"
#include "appframework/presentations/nominaleditorpresentation.h"
#include "appframework/presentations/nominaleditorpresentationfactory.h"
#include "appframework/presentations/nominalpresentationfactory.h"
#include "appframework/presentations/nominalviewpresentation.h"
#include "appframework/presentations/stackableviewpresentation.h"
#include "appframework/presentations/standaloneviewpresentation.h"
#include "appframework/presentations/workbencheditorpresentation.h"
#include "appframework/presentations/workbenchpresentationfactory.h"
#include "appframework/widgets/locale.h"
#include "guiwindow/testdisplay.h"
#include "partfakes.h"
#include "platform/graphics/devicecontext.h"
#include "platform/windows/message.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"
#include "surfacecheck/surfacecheck.h"

namespace appframework {
namespace {

using partfakes::CFakeEditorPart;
using partfakes::CFakePage;
using partfakes::CFakePresentablePart;
using partfakes::CFakeReference;
using partfakes::CFakeView;
using Presentable = sgutil::TMngPointer<CFakePresentablePart>;

// A site with no parts, no selection and no properties. A presentation under test can get no help
// from it, so what the tests see comes from the presentation itself.
class CTestStackSite : public IStackPresentationSite {
 public:
  void FlushLayout() override {}
  std::vector<IPresentablePart*> GetPartList() override { return {}; }
  std::u16string GetProperty(const std::u16string&) override { return {}; }
  IPresentablePart* GetSelectedPart() override { return nullptr; }
  void SelectPart(IPresentablePart*) override {}
};

// The pixel count is 16 × 16 = 256, so it has to change together with width and height.
platform::Image PresentationTestIcon(uint32_t colour) {
  platform::Image icon;
  icon.width = 16;
  icon.height = 16;
  icon.pixels.assign(256, colour);
  return icon;
}

// A top-level window (the page composite's stand-in), a page and a maker
// of editor and view parts with their references.
class PresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window gets no visible style, so child windows never really appear on a screen in these
    // tests. They rely on what the fakes record and on window styles and rectangles.
    m_parent = platform::CreateWindowEx(0, u"Static", u"", 0, 0, 0, 640, 400, platform::kNoWindow,
                                        0, 0, nullptr);
    // A fatal failure here makes GoogleTest skip the test body, so no test runs with an invalid
    // parent.
    ASSERT_NE(m_parent, platform::kNoWindow);
  }
  void TearDown() override { platform::DestroyWindow(m_parent); }

  // Joins a part to an editor through a reference, as a page would. The reference is also appended
  // to the page's editor list, so that list follows the order of the calls to this helper, not the
  // order of the tabs.
  Presentable Editor(const std::u16string& name) {
    Presentable part(new CFakePresentablePart(name));
    sgutil::TMngPointer<CFakeReference> reference(new CFakeReference(&m_page, name));
    reference->m_editor = sgutil::TMngPointer<IEditorPart>(new CFakeEditorPart(name));
    part->m_editorReference = reference;
    m_page.m_editors.push_back(reference);
    return part;
  }
  // Works like Editor, but sets the view reference and leaves the page's lists alone. A part from
  // here has no editor reference, which is how PartOf tells the two kinds apart.
  Presentable View(const std::u16string& name) {
    Presentable part(new CFakePresentablePart(name));
    sgutil::TMngPointer<CFakeReference> reference(new CFakeReference(&m_page, name));
    reference->m_view = sgutil::TMngPointer<IViewPart>(new CFakeView);
    part->m_viewReference = reference;
    return part;
  }
  // Gives the pointer the page records on activation. The argument false asks for the part without
  // making it, so an editor that does not exist yet gives null. The part must come from Editor or
  // View: with neither reference set, the last line would dereference null.
  static IWorkbenchPart* PartOf(const Presentable& part) {
    if (part->m_editorReference.Get() != nullptr)
      return part->m_editorReference->GetEditor(false).Get();
    return part->m_viewReference->GetView(false).Get();
  }
  // Gives the same object as PartOf but typed as an editor, to compare with the page's list of
  // closed editors. It needs a part made by Editor.
  static IEditorPart* PartOfEditor(const Presentable& part) {
    return part->m_editorReference->GetEditor(false).Get();
  }
  // Reads the tab texts in index order, so an expected list states both the texts and the
  // positions of the tabs.
  static std::vector<std::u16string> Tabs(internal::CTabbedPresentation& presentation) {
    std::vector<std::u16string> texts;
    sgctls::CDocumentTabCtrl& tabs = presentation.GetTabControl();
    for (int32_t i = 0; i < tabs.GetItemCount(); ++i) texts.push_back(tabs.GetItemText(i));
    return texts;
  }
  const sgutil::TMngPointer<IStackPresentationSite> m_site{new CTestStackSite};
  platform::WindowHandle m_parent = platform::kNoWindow;
  // GoogleTest builds a new fixture for each test, so the records start empty per test but add up
  // within one.
  CFakePage m_page;
};

using TabbedMaker = std::function<std::unique_ptr<internal::CTabbedPresentation>(
    platform::WindowHandle, const sgutil::TMngPointer<IStackPresentationSite>&)>;

// One row per tabbed presentation, so that a single test body covers both kinds. The editor flag
// tells the body whether to build its parts with Editor or with View, which must match what the
// maker returns.
struct STabbedCase {
  const char* name;
  TabbedMaker make;
  bool editor;
};

const STabbedCase kTabbedCases[] = {
    {"editor",
     [](platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site) {
       return std::unique_ptr<internal::CTabbedPresentation>(
           new CWorkbenchEditorPresentation(parent, site));
     },
     true},
    {"view",
     [](platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site) {
       return std::unique_ptr<internal::CTabbedPresentation>(
           new CStackableViewPresentation(parent, site));
     },
     false},
};

// Every part goes in at index 0: A, then B A, then C B A. The current index therefore stays 0
// while the current part changes. Nothing is shown because the presentation itself was never made
// visible.
TEST_F(PresentationTest, NewTabsGoFirstTheNewestIsCurrentAndNothingIsActivatedOrShown) {
  for (const STabbedCase& each : kTabbedCases) {
    SCOPED_TRACE(each.name);
    const std::unique_ptr<internal::CTabbedPresentation> presentation = each.make(m_parent, m_site);
    const Presentable a = each.editor ? Editor(u"A") : View(u"A");
    const Presentable b = each.editor ? Editor(u"B") : View(u"B");
    const Presentable c = each.editor ? Editor(u"C") : View(u"C");
    presentation->AddPart(a);
    presentation->AddPart(b);
    presentation->AddPart(c);
    EXPECT_EQ(Tabs(*presentation), (std::vector<std::u16string>{u"C", u"B", u"A"}));
    EXPECT_EQ(presentation->GetTabControl().GetCurrentItem(), 0);
    EXPECT_EQ(presentation->GetCurrentPart().Get(), c.Get());
    EXPECT_TRUE(m_page.m_activations.empty());
    // One sum covers the three counters: a single show or hide call on any of the parts makes it
    // differ from 0.
    EXPECT_EQ(a->m_visibilityCalls + b->m_visibilityCalls + c->m_visibilityCalls, 0);
    EXPECT_EQ(presentation->GetSite().Get(), m_site.Get());
    EXPECT_EQ(presentation->ComputeMinimumSize(), (sggui::CSize{50, 50}));
    presentation->Dispose();
  }
}

// The stack selects a part right after adding it, which finds it current
// already: a presentation on screen shows a part as soon as it is current.
TEST_F(PresentationTest, OnTheScreenAPartThatBecomesCurrentIsShownAtOnce) {
  for (const STabbedCase& each : kTabbedCases) {
    SCOPED_TRACE(each.name);
    // Both rows share the fixture's page, so activations left by the first would spoil the checks
    // of the second.
    m_page.m_activations.clear();
    const std::unique_ptr<internal::CTabbedPresentation> presentation = each.make(m_parent, m_site);
    const Presentable a = each.editor ? Editor(u"A") : View(u"A");
    const Presentable b = each.editor ? Editor(u"B") : View(u"B");
    presentation->SetBounds({10, 20, 300, 200});
    presentation->SetVisible(true);
    presentation->AddPart(a);
    presentation->SelectPart(a);
    EXPECT_TRUE(a->m_visible);
    // The rectangles hold x, y, width and height. The 28-pixel strip moves the part down and
    // shortens it: y is 20 + 28 = 48 and the height is 200 - 28 = 172.
    EXPECT_EQ(a->m_bounds, (sggui::CRect{10, 48, 300, 172}));
    presentation->AddPart(b);
    presentation->SelectPart(b);
    EXPECT_FALSE(a->m_visible);
    EXPECT_TRUE(b->m_visible);
    EXPECT_EQ(b->m_bounds, (sggui::CRect{10, 48, 300, 172}));
    // The index is looked up rather than written out, because adding B at the front moved A from 0
    // to 1.
    EXPECT_EQ(presentation->GetTabControl().GetCurrentItem(),
              presentation->GetTabControl().FindItem(b.Get()));
    // Each SelectPart above named the part that was current already, so no tab changed and the
    // page was asked to activate nothing.
    EXPECT_TRUE(m_page.m_activations.empty());
    // So is the part that takes the place of a removed current part.
    presentation->RemovePart(b);
    EXPECT_EQ(presentation->GetCurrentPart().Get(), a.Get());
    EXPECT_TRUE(a->m_visible);
    EXPECT_EQ(presentation->GetTabControl().GetCurrentItem(),
              presentation->GetTabControl().FindItem(a.Get()));
    EXPECT_TRUE(m_page.m_activations.empty());
    presentation->Dispose();
  }
}

TEST_F(PresentationTest, ATabShowsTheDirtyMarkAndFollowsTheNameAndDirtyProperties) {
  CStackableViewPresentation presentation(m_parent, m_site);
  const Presentable doc = View(u"Doc");
  // The raw pointer is kept to fire events later; it stays valid because the part takes over the
  // view on the next line and lives to the end of the test.
  auto* view = new CFakeView;
  doc->m_part = sgutil::TMngPointer<IWorkbenchPart>(static_cast<IViewPart*>(view));
  // Set before the part is added, so the first text already has to carry the mark without any
  // event.
  doc->m_dirty = true;
  presentation.AddPart(doc);
  EXPECT_EQ(Tabs(presentation), (std::vector<std::u16string>{u"*Doc"}));
  doc->m_dirty = false;
  // Changing the field alone tells nobody. The event makes the presentation read the part again
  // and rewrite the tab.
  view->FirePropertyChange(kPropertyIdDirty);
  EXPECT_EQ(Tabs(presentation), (std::vector<std::u16string>{u"Doc"}));
  doc->m_title = u"Renamed";
  view->FirePropertyChange(kPropertyIdContentDescription);  // not a tab's property
  EXPECT_EQ(Tabs(presentation), (std::vector<std::u16string>{u"Doc"}));
  // The title changed before the previous event too, yet the tab kept "Doc" until this one. A
  // tab's text can thus lag behind its part until a property it follows is fired.
  view->FirePropertyChange(kPropertyIdPartName);
  EXPECT_EQ(Tabs(presentation), (std::vector<std::u16string>{u"Renamed"}));
}

// Image indexes are kept in two places, the presentation's record per part and the tab control's
// items. Both have to move together when an entry goes, or a tab would draw another part's icon.
TEST_F(PresentationTest, RemovingAnIconPartLowersTheIndexesAfterItInRecordsAndTabs) {
  CWorkbenchEditorPresentation presentation(m_parent, m_site);
  const Presentable first = Editor(u"First");
  const Presentable second = Editor(u"Second");
  const Presentable plain = Editor(u"Plain");
  first->m_image = sgutil::TMngPointer<CImage>(
      new internal::win32::CWin32IconImage(PresentationTestIcon(0xFFFF0000)));
  second->m_image = sgutil::TMngPointer<CImage>(
      new internal::win32::CWin32IconImage(PresentationTestIcon(0xFF00FF00)));
  // Plain is added between the two icon parts on purpose: it uses up no index, so Second still
  // gets 1 and not 2.
  presentation.AddPart(first);
  presentation.AddPart(plain);
  presentation.AddPart(second);
  EXPECT_EQ(presentation.GetRecordedImageIndex(first.Get()), 0);
  EXPECT_EQ(presentation.GetRecordedImageIndex(second.Get()), 1);
  EXPECT_EQ(presentation.GetRecordedImageIndex(plain.Get()), -1);
  sgctls::CDocumentTabCtrl& tabs = presentation.GetTabControl();
  EXPECT_EQ(tabs.GetItemImageIndex(tabs.FindItem(second.Get())), 1);

  // Entry 0 goes away with First, so Second drops from 1 to 0. Plain holds -1, meaning no image,
  // and has to stay there rather than drop to -2.
  presentation.RemovePart(first);
  EXPECT_EQ(presentation.GetRecordedImageIndex(second.Get()), 0);
  EXPECT_EQ(tabs.GetItemImageIndex(tabs.FindItem(second.Get())), 0);
  EXPECT_EQ(tabs.GetItemImageIndex(tabs.FindItem(plain.Get())), -1);
  EXPECT_EQ(tabs.GetItemCount(), 2);
  // A new icon of a part with a recorded index replaces its entry.
  second->m_image = sgutil::TMngPointer<CImage>(
      new internal::win32::CWin32IconImage(PresentationTestIcon(0xFF0000FF)));
  presentation.RemovePart(plain);
  EXPECT_EQ(presentation.GetRecordedImageIndex(second.Get()), 0);
}

TEST_F(PresentationTest, ImageListImagesUseTheirEntryAndViewsWithoutImageHaveNoList) {
  CStackableViewPresentation presentation(m_parent, m_site);
  const sgutil::TMngPointer<sgctls::CSGImageList> list(new sgctls::CSGImageList);
  const Presentable listed = View(u"Listed");
  // This image names a list and a position in it. The tab takes over position 3 as it stands, and
  // no index is recorded for the part, since no icon was added on its behalf.
  listed->m_image = sgutil::TMngPointer<CImage>(new ext::win32::CMFCImageListImage(list, 3));
  const Presentable bare = View(u"Bare");
  presentation.AddPart(listed);
  presentation.AddPart(bare);
  sgctls::CDocumentTabCtrl& tabs = presentation.GetTabControl();
  EXPECT_EQ(tabs.GetItemImageIndex(tabs.FindItem(listed.Get())), 3);
  // A view tab without an image reads 0 here, while the editor tab without one in the test above
  // reads -1. Code that reads the index has to know which kind of presentation it came from.
  EXPECT_EQ(tabs.GetItemImageIndex(tabs.FindItem(bare.Get())), 0);
  EXPECT_EQ(presentation.GetRecordedImageIndex(listed.Get()), -1);
}

TEST_F(PresentationTest, BoundsPutTheCurrentPartBelowTheStripAndTheStripAcrossTheTop) {
  CWorkbenchEditorPresentation presentation(m_parent, m_site);
  const Presentable a = Editor(u"A");
  presentation.AddPart(a);
  presentation.SetBounds({10, 20, 300, 200});
  // Checked before SetVisible: the current part is placed as soon as the bounds are set, even
  // while the presentation is hidden.
  EXPECT_EQ(a->m_bounds, (sggui::CRect{10, 48, 300, 172}));
  presentation.SetVisible(true);
  const platform::WindowHandle strip = presentation.GetTabControl().GetHandle();
  platform::Rect tabs{};
  platform::Rect composite{};
  // GetWindowRect answers in screen coordinates, so the checks subtract the composite's corner and
  // do not depend on where the parent window stands.
  platform::GetWindowRect(strip, tabs);
  platform::GetWindowRect(presentation.GetControl(), composite);
  EXPECT_EQ(tabs.left - composite.left, 0);
  EXPECT_EQ(tabs.top - composite.top, 0);
  EXPECT_EQ(tabs.right - tabs.left, 300);
  EXPECT_EQ(tabs.bottom - tabs.top, 28);
  EXPECT_EQ(composite.right - composite.left, 300);
  EXPECT_TRUE(a->m_visible);
  // The style bit is tested because IsWindowVisible would also be false when a parent is hidden,
  // and the fixture's window is.
  EXPECT_NE(static_cast<uint32_t>(platform::GetWindowLongPtr(strip, platform::kGwlStyle)) &
                platform::kWsVisible,
            0u);
  presentation.SetVisible(false);
  EXPECT_FALSE(a->m_visible);
}

TEST_F(PresentationTest, RemovingTheCurrentPartFallsBackWithoutShowingAndAnEmptySelectionHides) {
  CStackableViewPresentation presentation(m_parent, m_site);
  const Presentable a = View(u"A");
  const Presentable b = View(u"B");
  presentation.AddPart(a);
  presentation.AddPart(b);
  presentation.RemovePart(b);
  EXPECT_EQ(presentation.GetCurrentPart().Get(), a.Get());
  // The presentation was never made visible, so A becomes current without a show call. On the
  // screen the same removal shows it at once.
  EXPECT_EQ(a->m_visibilityCalls, 0);
  EXPECT_EQ(b->m_listenersRemoved, 1);
  // An empty pointer is a valid selection: no part is current any more, and the former one is told
  // to hide even though it was never shown.
  presentation.SelectPart({});
  EXPECT_EQ(presentation.GetCurrentPart().Get(), nullptr);
  EXPECT_EQ(a->m_visibilityCalls, 1);
  EXPECT_FALSE(a->m_visible);
  // The tab was removed without activating anything.
  EXPECT_TRUE(m_page.m_activations.empty());
  // Clearing the selection changes only the current part. The strip keeps A's tab.
  EXPECT_EQ(Tabs(presentation), (std::vector<std::u16string>{u"A"}));
}

TEST_F(PresentationTest, SelectingAPartShowsPlacesAndActivatesItThroughItsTab) {
  CWorkbenchEditorPresentation presentation(m_parent, m_site);
  const Presentable a = Editor(u"A");
  const Presentable b = Editor(u"B");
  presentation.AddPart(a);
  presentation.AddPart(b);
  presentation.SetBounds({0, 0, 400, 300});
  // B is current after the two additions, so this is a real change of tab. It shows and places A
  // even though SetVisible was never called here, and it activates A exactly once.
  presentation.SelectPart(a);
  EXPECT_FALSE(b->m_visible);
  EXPECT_TRUE(a->m_visible);
  EXPECT_EQ(a->m_bounds, (sggui::CRect{0, 28, 400, 272}));
  EXPECT_EQ(m_page.m_activations, (std::vector<IWorkbenchPart*>{PartOf(a)}));
}

// Removing the tab left of the selected one leaves the shown part's tab
// selected, so that selecting another part later activates it.
TEST_F(PresentationTest, RemovingATabBeforeTheSelectedOneKeepsTheShownPartsTabSelected) {
  CWorkbenchEditorPresentation presentation(m_parent, m_site);
  const Presentable a = Editor(u"A");
  const Presentable b = Editor(u"B");
  const Presentable c = Editor(u"C");
  presentation.AddPart(a);
  presentation.AddPart(b);
  presentation.AddPart(c);
  // The tabs are C, B, A, so B is selected at index 1.
  presentation.SelectPart(b);
  presentation.RemovePart(c);
  sgctls::CDocumentTabCtrl& tabs = presentation.GetTabControl();
  // With C gone, B sits at index 0, and the control's current index has to follow it down from 1.
  // The single activation checked below shows that this correction is not taken for a new
  // selection.
  EXPECT_EQ(tabs.GetCurrentItem(), tabs.FindItem(b.Get()));
  EXPECT_EQ(presentation.GetCurrentPart().Get(), b.Get());
  EXPECT_EQ(m_page.m_activations, (std::vector<IWorkbenchPart*>{PartOf(b)}));
  // A is now at index 1, the index B had before. Had the control kept 1 as current, A's tab would
  // already count as selected and this call would bring no change and no activation.
  presentation.SelectPart(a);
  EXPECT_EQ(tabs.GetCurrentItem(), tabs.FindItem(a.Get()));
  EXPECT_EQ(m_page.m_activations, (std::vector<IWorkbenchPart*>{PartOf(b), PartOf(a)}));
}

TEST_F(PresentationTest, OnlyTheActiveStateActivatesAndOnlyAVisiblePart) {
  for (const STabbedCase& each : kTabbedCases) {
    SCOPED_TRACE(each.name);
    m_page.m_activations.clear();
    m_page.m_partsVisible = true;
    const std::unique_ptr<internal::CTabbedPresentation> presentation = each.make(m_parent, m_site);
    const Presentable a = each.editor ? Editor(u"A") : View(u"A");
    presentation->AddPart(a);
    // Neither 0 nor 2 is the active state, so the page hears nothing.
    presentation->SetActive(0);
    presentation->SetActive(2);
    EXPECT_TRUE(m_page.m_activations.empty());
    // The page now says its parts are not visible, which holds back the activation even for the
    // active state.
    m_page.m_partsVisible = false;
    presentation->SetActive(kStackActive);
    EXPECT_TRUE(m_page.m_activations.empty());
    m_page.m_partsVisible = true;
    // The same call goes through once the part is visible, so the one held back leaves nothing
    // behind that would block it.
    presentation->SetActive(kStackActive);
    EXPECT_EQ(m_page.m_activations, (std::vector<IWorkbenchPart*>{PartOf(a)}));
  }
}

// The user presses and releases the mouse on a tab's close box.
void ClickCloseBox(sgctls::CDocumentTabCtrl& tabs, int32_t tab) {
  tabs.SelectItem(tabs.GetCurrentItem());
  // The box is copied because the click may remove the tab and change the control's list. With at,
  // a tab index of -1 turns into a huge number and throws instead of reading outside the list.
  const platform::Rect box = tabs.GetCloseBoxRects().at(static_cast<size_t>(tab));
  // A mouse message packs y into the high 16 bits and x into the low 16, in client coordinates.
  // The point lies 3 pixels inside the corner: a box at left 100, top 8 gives (11 << 16) | 103.
  const platform::LParam at = static_cast<platform::LParam>(((box.top + 3) << 16) | (box.left + 3));
  // SendMessage returns only after the window procedure has handled the message, so the close is
  // finished when the function ends and no message loop is needed.
  platform::SendMessage(tabs.GetHandle(), platform::kWmLButtonDown, 0, at);
  platform::SendMessage(tabs.GetHandle(), platform::kWmLButtonUp, 0, at);
}

TEST_F(PresentationTest, ClosingAnotherEditorsTabClosesThatEditorAndTheActiveOneStays) {
  CWorkbenchEditorPresentation presentation(m_parent, m_site);
  const Presentable a = Editor(u"A");
  const Presentable b = Editor(u"B");
  // The page is given the presentation and its parts because the close is meant to run full
  // circle: the test never calls RemovePart itself, yet expects B's tab to be gone.
  m_page.m_presentation = &presentation;
  m_page.m_presentables = {a, b};
  // B goes in first, so A ends up current and B's tab is the unselected one that gets the click.
  presentation.AddPart(b);
  presentation.AddPart(a);
  presentation.SetBounds({0, 0, 640, 200});
  presentation.SetVisible(true);
  m_page.Activate(PartOf(a));
  // Drops the record of the setup's own activation.
  m_page.m_activations.clear();

  sgctls::CDocumentTabCtrl& tabs = presentation.GetTabControl();
  ClickCloseBox(tabs, tabs.FindItem(b.Get()));
  ASSERT_EQ(m_page.m_closed.size(), 1u);
  // The closed list holds editor pointers and PartOf a workbench part pointer. The cast brings
  // both to one base type before the comparison.
  EXPECT_EQ(static_cast<IWorkbenchPart*>(m_page.m_closed[0]), PartOf(b));
  EXPECT_TRUE(m_page.m_closedWithSave);
  // The press lands on B's tab, but closing it must not first make B the active editor.
  EXPECT_EQ(m_page.GetActive(), PartOf(a));
  EXPECT_EQ(Tabs(presentation), (std::vector<std::u16string>{u"A"}));
}

TEST_F(PresentationTest, AViewTabsCloseCommandHidesThatViewAndTheLastOneCanClose) {
  CStackableViewPresentation presentation(m_parent, m_site);
  const Presentable a = View(u"A");
  const Presentable b = View(u"B");
  // Has to be set before AddPart, since the tab is expected to be unclosable from the start.
  b->m_closeable = false;
  presentation.AddPart(b);
  presentation.AddPart(a);
  presentation.SetBounds({0, 0, 640, 200});
  presentation.SetVisible(true);
  sgctls::CDocumentTabCtrl& tabs = presentation.GetTabControl();
  EXPECT_FALSE(tabs.IsItemClosable(tabs.FindItem(b.Get())));
  EXPECT_TRUE(tabs.IsItemClosable(tabs.FindItem(a.Get())));
  for (int32_t command :
       {sgctls::CDocumentTabCtrl::kCloseGroup, sgctls::CDocumentTabCtrl::kCloseOthers,
        sgctls::CDocumentTabCtrl::kCloseAll}) {
    EXPECT_FALSE(tabs.IsCommandEnabled(command));
  }
  // Leaves A as the only tab, so the click also proves that the last view may be closed.
  presentation.RemovePart(b);
  ClickCloseBox(tabs, tabs.FindItem(a.Get()));
  // Closing a view tab asks the page to hide the view, so the request turns up in the hidden list
  // and not among the closed editors.
  EXPECT_EQ(m_page.m_hidden, (std::vector<IViewPart*>{a->m_viewReference->GetView(false).Get()}));
}

TEST_F(PresentationTest, CloseCommandsOfTheEditorTabs) {
  CWorkbenchEditorPresentation presentation(m_parent, m_site);
  const Presentable a = Editor(u"A");
  const Presentable b = Editor(u"B");
  const Presentable c = Editor(u"C");
  presentation.AddPart(a);
  presentation.AddPart(b);
  presentation.AddPart(c);
  sgctls::CDocumentTabCtrl& tabs = presentation.GetTabControl();
  EXPECT_FALSE(tabs.IsCommandEnabled(sgctls::CDocumentTabCtrl::kCloseGroup));
  // The result does not tell whether anything closed. It is false for the close commands tried
  // here, including this one that closes nothing, and true for command 7 at the end, which the
  // presentation leaves alone.
  EXPECT_FALSE(presentation.BeforeCommand(sgctls::CDocumentTabCtrl::kCloseGroup));
  EXPECT_TRUE(m_page.m_closed.empty());
  // "Close Others" from B's tab, and the page refuses the second close.
  tabs.SelectItem(tabs.FindItem(b.Get()));
  m_page.m_refuseClose = true;
  EXPECT_FALSE(presentation.BeforeCommand(sgctls::CDocumentTabCtrl::kCloseOthers));
  // From B's tab the others are A and C. The page's order puts A first although C's tab is further
  // left, and after the refusal C is not recorded.
  EXPECT_EQ(m_page.m_closed, (std::vector<IEditorPart*>{static_cast<IEditorPart*>(
                                 a->m_editorReference->GetEditor(false).Get())}));
  EXPECT_FALSE(presentation.BeforeCommand(sgctls::CDocumentTabCtrl::kCloseAll));
  EXPECT_EQ(m_page.m_closedAll, 2);
  EXPECT_TRUE(presentation.BeforeCommand(7));
}

// A restored page shows tabs for editors it has not made yet: the close
// commands of such a tab act on that tab's editor all the same.
TEST_F(PresentationTest, CloseCommandsOfATabWhoseEditorIsNotMadeYet) {
  CWorkbenchEditorPresentation presentation(m_parent, m_site);
  const Presentable a = Editor(u"A");
  const Presentable b = Editor(u"B");
  const Presentable c = Editor(u"C");
  auto* lazy = static_cast<CFakeReference*>(b->m_editorReference.Get());
  // The second pointer is taken before the first is released, so the editor stays alive. From then
  // on the reference answers GetEditor(false) with null, like an editor that was never made.
  lazy->m_editorToMake = lazy->m_editor;
  lazy->m_editor.Release();
  presentation.AddPart(a);
  presentation.AddPart(b);
  presentation.AddPart(c);
  sgctls::CDocumentTabCtrl& tabs = presentation.GetTabControl();
  tabs.SelectItem(tabs.FindItem(b.Get()));
  EXPECT_TRUE(m_page.m_activations.empty());  // selecting makes no editor

  EXPECT_FALSE(presentation.BeforeCommand(sgctls::CDocumentTabCtrl::kCloseOthers));
  // A comes before C, the order in which Editor registered them with the page. By tabs it would be
  // C, then A.
  EXPECT_EQ(m_page.m_closed, (std::vector<IEditorPart*>{PartOfEditor(a), PartOfEditor(c)}));
  EXPECT_EQ(lazy->GetEditor(false).Get(), nullptr);  // kept, and still not made

  // Without this the two editors closed above would still count in the size check below.
  m_page.m_closed.clear();
  // Here the editor is needed after all: the page can only be asked to close an object, so the one
  // the reference had in store has to turn up in its list.
  EXPECT_FALSE(presentation.BeforeCommand(sgctls::CDocumentTabCtrl::kClose));
  ASSERT_EQ(m_page.m_closed.size(), 1u);
  EXPECT_EQ(m_page.m_closed[0], lazy->m_editorToMake.Get());
  EXPECT_TRUE(m_page.m_closedWithSave);
}

// The presentation goes while its parts live on: a later change of a part
// reaches no freed listener.
TEST_F(PresentationTest, APartOutlivingItsPresentationTellsNoFreedListener) {
  // The first run only destroys the presentation, the second disposes it and then destroys it.
  for (const bool dispose : {false, true}) {
    SCOPED_TRACE(dispose);
    auto* view = new CFakeView;
    const sgutil::TMngPointer<IWorkbenchPart> part(static_cast<IViewPart*>(view));
    const Presentable a = View(u"A");
    a->m_part = part;
    {
      CStackableViewPresentation presentation(m_parent, m_site);
      presentation.AddPart(a);
      if (dispose) presentation.Dispose();
    }
    // Exactly one removal in both runs: the destructor alone has to detach the listener, and after
    // Dispose it must not do so again.
    EXPECT_EQ(a->m_listenersRemoved, 1);
    // No check follows. The change would call the listener if it were still registered, and the
    // test passes by getting through it.
    view->SetPartName(u"Later");
  }
}

// A row of the single-part test. The flag offersControl is the expected answer to whether the
// presentation has a window of its own; in the rows below only the nominal editor does.
struct SSingleCase {
  const char* name;
  std::function<std::unique_ptr<internal::CSinglePartPresentation>(
      platform::WindowHandle, const sgutil::TMngPointer<IStackPresentationSite>&)>
      make;
  bool editor;
  bool offersControl;
};

const SSingleCase kSingleCases[] = {
    {"standalone view",
     [](platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site) {
       return std::unique_ptr<internal::CSinglePartPresentation>(
           new CStandaloneViewPresentation(parent, site, true));
     },
     false, false},
    {"nominal editor",
     [](platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site) {
       return std::unique_ptr<internal::CSinglePartPresentation>(
           new CNominalEditorPresentation(parent, site));
     },
     true, true},
    {"nominal view",
     [](platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site) {
       return std::unique_ptr<internal::CSinglePartPresentation>(
           new CNominalViewPresentation(parent, site, false));
     },
     false, false},
};

TEST_F(PresentationTest, SinglePartPresentationsShowOnlyTheirCurrentPartOverTheWholeArea) {
  for (const SSingleCase& each : kSingleCases) {
    SCOPED_TRACE(each.name);
    m_page.m_activations.clear();
    const std::unique_ptr<internal::CSinglePartPresentation> presentation =
        each.make(m_parent, m_site);
    EXPECT_EQ(presentation->GetControl() != platform::kNoWindow, each.offersControl);
    EXPECT_EQ(presentation->ComputeMinimumSize(), (sggui::CSize{50, 50}));
    const Presentable a = each.editor ? Editor(u"A") : View(u"A");
    const Presentable b = each.editor ? Editor(u"B") : View(u"B");
    presentation->AddPart(a);
    presentation->SetBounds({10, 20, 300, 200});
    // With no tab strip the part gets the whole rectangle, unlike the 28 pixels a tabbed
    // presentation takes off the top.
    EXPECT_EQ(a->m_bounds, (sggui::CRect{10, 20, 300, 200}));
    presentation->SetVisible(true);
    EXPECT_TRUE(a->m_visible);
    // On a visible presentation the new part takes over at once: A is hidden, and B is shown in
    // the bounds set earlier, without another SetBounds.
    presentation->AddPart(b);
    EXPECT_EQ(presentation->GetCurrentPart().Get(), b.Get());
    EXPECT_FALSE(a->m_visible);
    EXPECT_TRUE(b->m_visible);
    EXPECT_EQ(b->m_bounds, (sggui::CRect{10, 20, 300, 200}));
    presentation->SelectPart(a);
    EXPECT_FALSE(b->m_visible);
    // A is current here, so its removal has to bring back B, which SelectPart had just hidden.
    presentation->RemovePart(a);
    EXPECT_TRUE(b->m_visible);
    presentation->AddPart(a);
    presentation->SelectPart(a);
    presentation->SetActive(kStackActive);
    // One activation for the whole run. Selecting a part does not activate it here, as it does
    // through a tab; only SetActive reached the page.
    EXPECT_EQ(m_page.m_activations, (std::vector<IWorkbenchPart*>{PartOf(a)}));
    presentation->RemovePart(a);
    presentation->RemovePart(b);
    EXPECT_EQ(presentation->GetCurrentPart().Get(), nullptr);
    // Selecting nothing has to be harmless when no part is left.
    presentation->SelectPart({});
    EXPECT_EQ(presentation->GetCurrentPart().Get(), nullptr);
    presentation->Dispose();
  }
}

TEST(PresentationFactory, FactoriesMakeTheirPresentationsAndTellTheSashSize) {
  const platform::WindowHandle parent = platform::CreateWindowEx(
      0, u"Static", u"", 0, 0, 0, 100, 100, platform::kNoWindow, 0, 0, nullptr);
  const sgutil::TMngPointer<IStackPresentationSite> site(new CTestStackSite);
  CWorkbenchPresentationFactory workbench;
  ext::CNominalPresentationFactory nominal;
  // The returned pointer is a temporary that lives only to the end of the statement, so the cast
  // result may be compared with null but not kept.
  EXPECT_NE(dynamic_cast<CWorkbenchEditorPresentation*>(
                workbench.CreateEditorPresentation(parent, site).Get()),
            nullptr);
  EXPECT_NE(dynamic_cast<CStackableViewPresentation*>(
                workbench.CreateViewPresentation(parent, site).Get()),
            nullptr);
  // The title flag must not change which class is made, so both values are tried.
  for (const bool showTitle : {false, true}) {
    EXPECT_NE(dynamic_cast<CStandaloneViewPresentation*>(
                  workbench.CreateStandaloneViewPresentation(parent, site, showTitle).Get()),
              nullptr);
    EXPECT_NE(dynamic_cast<CNominalViewPresentation*>(
                  nominal.CreateStandaloneViewPresentation(parent, site, showTitle).Get()),
              nullptr);
  }
  EXPECT_NE(dynamic_cast<CNominalEditorPresentation*>(
                nominal.CreateEditorPresentation(parent, site).Get()),
            nullptr);
  EXPECT_NE(
      dynamic_cast<CNominalViewPresentation*>(nominal.CreateViewPresentation(parent, site).Get()),
      nullptr);
  // The plain editor area: a bare editor, tabbed views.
  ext::CNominalEditorPresentationFactory nominalEditor;
  EXPECT_NE(dynamic_cast<CNominalEditorPresentation*>(
                nominalEditor.CreateEditorPresentation(parent, site).Get()),
            nullptr);
  EXPECT_NE(dynamic_cast<CStackableViewPresentation*>(
                nominalEditor.CreateViewPresentation(parent, site).Get()),
            nullptr);
  EXPECT_NE(dynamic_cast<CStandaloneViewPresentation*>(
                nominalEditor.CreateStandaloneViewPresentation(parent, site, true).Get()),
            nullptr);
  // The casts give both addresses one type, which the braced list needs for the loop to work.
  for (CAbstractPresentationFactory* factory :
       {static_cast<CAbstractPresentationFactory*>(&workbench),
        static_cast<CAbstractPresentationFactory*>(&nominal)}) {
    EXPECT_EQ(factory->GetId(), u"");
    // Only 0x100 takes the vertical edge metric; 0x200 and 0 both take the horizontal one. With an
    // edge of 2 pixels the sash would be 4 wide.
    EXPECT_EQ(factory->GetSashSize(0x100), 2 * platform::GetSystemMetrics(platform::kSmCyEdge));
    EXPECT_EQ(factory->GetSashSize(0x200), 2 * platform::GetSystemMetrics(platform::kSmCxEdge));
    EXPECT_EQ(factory->GetSashSize(0), 2 * platform::GetSystemMetrics(platform::kSmCxEdge));
  }
  // The equalities above would also hold if the metrics were 0, so this check makes sure the sash
  // has some width.
  EXPECT_GT(workbench.GetSashSize(0), 0);
  platform::DestroyWindow(parent);
}

TEST(PresentationFactory, TheStatusLineIsTheManagersBarInTheFrameReadingAsTheDefaultLocale) {
  const platform::WindowHandle frame = platform::CreateWindowEx(
      0, u"Static", u"", 0, 0, 0, 400, 300, platform::kNoWindow, 0, 0, nullptr);
  // The default locale is shared by the whole process, so it is kept here and put back after the
  // loop; otherwise later tests would run with this one's locale.
  const sgutil::TMngPointer<ext::CLocale> previous = ext::CLocale::GetDefault();
  CWorkbenchPresentationFactory factory;
  for (const uint32_t codePage : {1255u, 1252u}) {
    SCOPED_TRACE(codePage);
    // Has to come before the bar is made, since the window styles checked below are expected to
    // follow the locale. The second argument is the same in both runs, so only the code page can
    // cause the difference.
    ext::CLocale::SetDefault(sgutil::TMngPointer<ext::CLocale>(new ext::CLocale(codePage, 0x040D)));
    const sgutil::TMngPointer<IStatusLineManager> manager = factory.CreateStatusLineManager();
    auto* made = dynamic_cast<CStatusLineManager*>(manager.Get());
    ASSERT_NE(made, nullptr);
    const auto bar = factory.CreateStatusLineControl(manager, frame);
    ASSERT_NE(bar.Get(), nullptr);
    EXPECT_EQ(made->GetControl(), bar.Get());
    EXPECT_EQ(platform::GetParent(bar->GetHandle()), frame);
    EXPECT_EQ(platform::GetWindowLongPtr(bar->GetHandle(), platform::kGwlpId), kStatusBarId);
    const intptr_t exStyle = platform::GetWindowLongPtr(bar->GetHandle(), platform::kGwlExStyle);
    // Both bits of the mask are compared at once: for 1255 both must be set, for 1252 neither. A
    // bar with just one of them, say 0x2000, fails in either run.
    EXPECT_EQ(exStyle & 0x402000, codePage == 1255 ? 0x402000 : 0);
    // Both runs use the same frame and the same control id, so the first bar has to go before the
    // second is made.
    made->DestroyControl();
  }
  ext::CLocale::SetDefault(previous);
  // A bar whose window cannot be made (its frame is gone) throws.
  platform::DestroyWindow(frame);
  EXPECT_THROW(factory.CreateStatusLineControl(factory.CreateStatusLineManager(), frame),
               sgutil::CException);
}

// A part's window: filled with the colour (0x00BBGGRR) kept in its user data.
platform::LResult PresentationTestPartProcedure(platform::WindowHandle window, uint32_t message,
                                                platform::WParam wParam, platform::LParam lParam) {
  if (message == platform::kWmPaint) {
    platform::PaintStruct paint;
    // EndPaint is called only when BeginPaint gave a context. The pair also marks the area as
    // painted; without it the system would keep sending paint messages.
    if (platform::DeviceContext* context = platform::BeginPaint(window, paint)) {
      platform::Rect client{};
      platform::GetClientRect(window, client);
      platform::Brush brush;
      brush.color = static_cast<platform::ColorRef>(
          platform::GetWindowLongPtr(window, platform::kGwlpUserData));
      context->FillRect(client, brush);
      platform::EndPaint(window, paint);
    }
    return 0;
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

platform::WindowHandle PresentationTestPartWindow(platform::WindowHandle parent, uint32_t colour) {
  platform::WindowClass windowClass;
  windowClass.procedure = PresentationTestPartProcedure;
  windowClass.className = u"PresentationTestPart";
  platform::RegisterClass(windowClass);  // 0 when it is registered already
  const platform::WindowHandle window = platform::CreateWindowEx(
      0, u"PresentationTestPart", u"", platform::kWsChild, 0, 0, 10, 10, parent, 0, 0, nullptr);
  // The colour is stored after creation, which is early enough: the window is not visible yet, so
  // no paint can come before it.
  platform::SetWindowLongPtr(window, platform::kGwlpUserData, static_cast<intptr_t>(colour));
  return window;
}

// How many colours the rectangle of the picture holds.
size_t PresentationTestColours(const platform::Image& image, const platform::Rect& rect) {
  // A plain list searched from the start is enough for areas as small as a close box. An empty
  // rectangle gives 0, an evenly filled one gives 1.
  std::vector<uint32_t> seen;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x) {
      // The mask drops the top byte, so pixels that differ only there count as one colour. Right
      // and bottom are excluded, and the rectangle must lie inside the picture, since the
      // coordinates are cast to unsigned.
      const uint32_t pixel =
          image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 0xFFFFFF;
      if (std::find(seen.begin(), seen.end(), pixel) == seen.end()) seen.push_back(pixel);
    }
  }
  return seen.size();
}

// An editor stack of three parts above a view stack of two in a 640 × 400
// window: each shows its current part below a 28-pixel strip, whose
// selected tab alone carries the close box.
TEST_F(PresentationTest, EditorAndViewStacksOnTheScreen) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  {
    // The inner block ends before the display object does, so the shell and the presentations are
    // gone while the display still exists.
    ext::win32::CWin32Shell shell;
    // This rectangle is given by its edges: 740 - 100 = 640 wide and 500 - 100 = 400 high. The
    // checks below make sure that no frame takes away from the client area, because later pixel
    // positions count on it.
    ASSERT_TRUE(shell.Create(u"Presentations", platform::kWsVisible, {100, 100, 740, 500},
                             platform::kNoWindow));
    platform::Rect client{};
    platform::GetClientRect(shell.GetHandle(), client);
    ASSERT_EQ(client.right, 640);
    ASSERT_EQ(client.bottom, 400);
    ext::win32::CWin32Composite page;
    page.Create(shell.GetHandle(), sggui::CRect{0, 0, 640, 400}, false, false,
                platform::kWsChild | platform::kWsVisible, platform::kWsExControlParent, 0, false);

    const uint32_t editorColours[3] = {0x0000C0, 0x00C000, 0xC00000};  // 0x00BBGGRR
    const char16_t* editorNames[3] = {u"Genesis.doc", u"Exodus.doc", u"Leviticus.doc"};
    CWorkbenchEditorPresentation editors(page.GetHWND(), m_site);
    std::vector<Presentable> editorParts;
    for (int i = 0; i < 3; ++i) {
      editorParts.push_back(Editor(editorNames[i]));
      editorParts.back()->m_window = PresentationTestPartWindow(page.GetHWND(), editorColours[i]);
      editorParts.back()->m_dirty = i == 1;
      // Each new tab goes first, so the strip reads Leviticus, Exodus, Genesis. Leviticus, with
      // colour 2, is the part on show, and the dirty Exodus has index 1.
      editors.AddPart(editorParts.back());
    }
    editors.SetBounds({0, 0, 640, 240});
    editors.SetVisible(true);

    const uint32_t viewColours[2] = {0x00C0C0, 0xC0C000};
    CStackableViewPresentation views(page.GetHWND(), m_site);
    std::vector<Presentable> viewParts;
    for (int i = 0; i < 2; ++i) {
      viewParts.push_back(View(i == 0 ? u"Search" : u"Library"));
      viewParts.back()->m_window = PresentationTestPartWindow(page.GetHWND(), viewColours[i]);
      views.AddPart(viewParts.back());
    }
    // The view stack starts 4 pixels below the editors' 240 and reaches the bottom edge: 244 + 156
    // = 400.
    views.SetBounds({0, 244, 640, 156});
    views.SetVisible(true);
    // Library was added last and is current at index 0. Selecting Search moves the selection to
    // index 1, the value expected for this strip below.
    views.SelectPart(viewParts[0]);  // the stack brings the first view forward

    const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(shell.GetHandle());
    const std::string saved = testsupport::SaveSurface("appframework-presentations", shown);
    ASSERT_EQ(shown.width, 640u);
    ASSERT_EQ(shown.height, 400u);
    // Part colours are 0x00BBGGRR but the picture's pixels have red in the high place, so the
    // outer bytes are swapped: 0xC00000 becomes 0x0000C0.
    auto bgr = [](uint32_t colour) {
      return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    };
    // Down the middle of each stack: strip rows, then the current part.
    for (uint32_t y = 0; y < 240; ++y) {
      const bool part = (shown.At(320, y) & 0xFFFFFF) == bgr(editorColours[2]);
      // Comparing the two truths checks both directions: rows 0 to 27 must not show the part's
      // colour, and rows 28 to 239 must.
      EXPECT_EQ(part, y >= 28) << "editor stack, row " << y << ", " << saved;
    }
    for (uint32_t y = 244; y < 400; ++y) {
      const bool part = (shown.At(320, y) & 0xFFFFFF) == bgr(viewColours[0]);
      EXPECT_EQ(part, y >= 244 + 28) << "view stack, row " << y;
    }
    // The selected tab shows its close box; the others do not.
    struct SStrip {
      internal::CTabbedPresentation* presentation;
      // Close boxes are measured from their own strip, so this offset moves them to their place in
      // the picture.
      int32_t top;
      int32_t selected;
    };
    for (const SStrip& strip : {SStrip{&editors, 0, 0}, SStrip{&views, 244, 1}}) {
      sgctls::CDocumentTabCtrl& tabs = strip.presentation->GetTabControl();
      EXPECT_EQ(tabs.GetCurrentItem(), strip.selected);
      const auto& boxes = tabs.GetCloseBoxRects();
      // Stops the test when the counts differ, because the loop below indexes the boxes by tab
      // number.
      ASSERT_EQ(static_cast<int32_t>(boxes.size()), tabs.GetItemCount());
      for (int32_t tab = 0; tab < tabs.GetItemCount(); ++tab) {
        const platform::Rect& box = boxes[static_cast<size_t>(tab)];
        const platform::Rect onScreen{box.left, box.top + strip.top, box.right,
                                      box.bottom + strip.top};
        const size_t colours = PresentationTestColours(shown, onScreen);
        if (tab == strip.selected) {
          // A drawn box shows at least three colours within its rectangle. On a tab without one,
          // the same area is plain background, exactly one colour.
          EXPECT_GE(colours, 3u) << "tab " << tab << " at top " << strip.top;
        } else {
          EXPECT_EQ(colours, 1u) << "tab " << tab << " at top " << strip.top;
        }
      }
    }
    EXPECT_EQ(editors.GetTabControl().GetItemText(1), u"*Exodus.doc");
    // The presentations let go of the parts before the part windows are destroyed. The test made
    // those windows itself, so it also destroys them.
    views.Dispose();
    editors.Dispose();
    for (const auto& part : editorParts) platform::DestroyWindow(part->m_window);
    for (const auto& part : viewParts) platform::DestroyWindow(part->m_window);
  }
}

}  // namespace
}  // namespace appframework
