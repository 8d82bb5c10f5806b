/*
 * Checks in real windows that dragging a sash re-divides a layout, both in the sizes the layout
 * reports and in the pixels on the display. A recording factory gives the stacks coloured windows,
 * a sash container arranges them, and mouse messages sent to the sash window play the user. The
 * first image supplies the colours that the second is judged by, so the test doesn't rely on which
 * colour a stack was given. The factory and the page are declared before the stacks that use them,
 * so they are destroyed after them.
 */
#include <gtest/gtest.h>

#include <string>

#include "appframework/layout/editorsashcontainer.h"
#include "appframework/layout/editorstack.h"
#include "appframework/layout/layoutpartsash.h"
#include "appframework/layout/stackpresentationsite.h"
#include "appframework/layout/viewsashcontainer.h"
#include "appframework/layout/viewstack.h"
#include "appframework/nativewindow/pagecomposite.h"
#include "appframework/nativewindow/win32shell.h"
#include "guiwindow/testdisplay.h"
#include "layoutfakes.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"
#include "surfacecheck/surfacecheck.h"

namespace appframework::internal {
namespace layoutdisplay_test {

using layoutfakes::CFactoryScope;
using layoutfakes::CLayoutTestPage;
using layoutfakes::SLayoutView;

// An editor area with a view stack right of it and one below it, in a page
// composite on the display; the user drags the sash between the editor
// area and the right stack.
TEST(LayoutDisplayTest, AnEditorAreaAndTwoViewStacksSplitBySashes) {
  testsupport::CTestDisplay display;
  // Without a named display the test is skipped, but a named one that won't open is a failure.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  {
    CFactoryScope factory;
    // The factory reads this flag each time it makes a presentation, so it must be set before the
    // layout asks for one.
    factory->windows = true;
    ext::win32::CWin32Shell shell;
    ASSERT_TRUE(
        shell.Create(u"Layout", platform::kWsVisible, {100, 100, 1100, 800}, platform::kNoWindow));
    win32::CMFCPageComposite composite;
    ASSERT_TRUE(composite.Create(shell.GetHandle(), {0, 0, 1000, 700},
                                 platform::kWsChild | platform::kWsVisible, 1));
    CLayoutTestPage page;

    const sgutil::TMngPointer<CEditorStack> editorStack(new CEditorStack(
        composite.GetHandle(), sgutil::TMngPointer<CStackPresentationSite>(
                                   new CStackPresentationSite(static_cast<ILayoutPage*>(&page)))));
    const sgutil::TMngPointer<CEditorSashContainer> editorArea(new CEditorSashContainer);
    editorArea->SetEditorStack(editorStack);
    const auto stack = [&](int32_t relationship, float ratio) {
      return sgutil::TMngPointer<CViewStack>(
          new CViewStack(false, true, relationship, ratio, kEditorAreaId, composite.GetHandle(),
                         sgutil::TMngPointer<CStackPresentationSite>(
                             new CStackPresentationSite(static_cast<ILayoutPage*>(&page)))));
    };
    // The ratio is the share of the left or upper side: with a 4 pixel sash, 0.75 of the remaining
    // 996 pixels is 747, so this stack starts at 751.
    const sgutil::TMngPointer<CViewStack> library = stack(kLayoutRight, 0.75f);
    const sgutil::TMngPointer<CViewStack> search = stack(kLayoutBottom, 0.7f);
    SLayoutView libraryView(&page, u"Library");
    SLayoutView searchView(&page, u"Search results");
    SLayoutView editorView(&page, u"Genesis.doc");  // a view standing in for an editor's part
    library->AddPart(libraryView.part);
    search->AddPart(searchView.part);
    editorStack->AddEditor(editorView.part);

    CViewSashContainer container(composite.GetHandle());
    // Both view stacks are placed relative to the editor area, so it goes in first. The search
    // stack then splits the editor area's column, leaving the library stack the full height.
    container.Add(editorArea);
    container.Add(library);
    container.Add(search);
    container.AttachChildren();
    container.SetVisible(true);
    editorStack->SelectEditor(editorView.part);
    library->SelectPart(libraryView.part);
    search->SelectPart(searchView.part);
    container.SetBounds({0, 0, 1000, 700});
    container.LayoutChildren();
    EXPECT_EQ(library->GetBounds().x, 751);
    EXPECT_EQ(search->GetBounds().y, 492);

    const platform::Image before = testsupport::ReadDisplayedWindowWhenPainted(shell.GetHandle());
    const std::string beforeFile =
        testsupport::SaveSurface("appframework-layout-before-drag", before);
    // The points sampled below are layout coordinates used directly as image coordinates, which
    // needs an image of the same size as the layout.
    ASSERT_EQ(before.width, 1000u);
    ASSERT_EQ(before.height, 700u);
    // The sampled points lie clear of the titles and frames, where a presentation paints plain
    // colour. The mask keeps the low 24 bits.
    const uint32_t editorColour = before.At(300, 200) & 0xFFFFFF;
    const uint32_t libraryColour = before.At(900, 300) & 0xFFFFFF;
    const uint32_t searchColour = before.At(300, 600) & 0xFFFFFF;
    EXPECT_NE(editorColour, libraryColour) << beforeFile;
    EXPECT_NE(editorColour, searchColour) << beforeFile;
    // This point is left of the sash at 747 now and right of it once the sash is at 600, so it
    // must change colour.
    EXPECT_EQ(before.At(700, 200) & 0xFFFFFF, editorColour) << beforeFile;

    // The user drags the vertical sash from 751 to 600.
    auto* root = dynamic_cast<CLayoutTreeNode*>(container.GetRoot().Get());
    // The root is the outermost split, whose sash separates the library stack from the column
    // holding the editor area and the search stack.
    ASSERT_NE(root, nullptr);
    CLayoutPartSash::CSashWnd* bar = root->GetSash()->GetWindow();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetPosition(), 747);
    const int32_t grab = 1;
    // Mouse points are relative to the sash window, so the target is 600 - 747 + 1 = -146. From
    // the grab point at 1 that is a move of -147, which takes the sash from 747 to 600.
    const int32_t to = 600 - bar->GetPosition() + grab;
    platform::SendMessage(bar->GetHandle(), platform::kWmLButtonDown, 1,
                          sgctls::controls::LParamFromPoint({grab, 300}));
    platform::SendMessage(bar->GetHandle(), platform::kWmMouseMove, 1,
                          sgctls::controls::LParamFromPoint({to, 300}));
    platform::SendMessage(bar->GetHandle(), platform::kWmLButtonUp, 0,
                          sgctls::controls::LParamFromPoint({to, 300}));
    // The two sides and the sash still fill the width: 600 + 4 + 396 = 1000.
    EXPECT_EQ(root->GetFirstSize(), 600);
    EXPECT_EQ(root->GetSecondSize(), 396);
    EXPECT_EQ(library->GetBounds().x, 604);

    const platform::Image after = testsupport::ReadDisplayedWindowWhenPainted(shell.GetHandle());
    const std::string afterFile = testsupport::SaveSurface("appframework-layout-after-drag", after);
    EXPECT_EQ(after.At(300, 200) & 0xFFFFFF, editorColour) << afterFile;
    EXPECT_EQ(after.At(700, 200) & 0xFFFFFF, libraryColour) << afterFile;
    EXPECT_EQ(after.At(300, 600) & 0xFFFFFF, searchColour) << afterFile;
    // The library stack also shows beside the search stack, as it runs the full height of the
    // page.
    EXPECT_EQ(after.At(700, 600) & 0xFFFFFF, libraryColour) << afterFile;
  }
}

}  // namespace layoutdisplay_test
}  // namespace appframework::internal
