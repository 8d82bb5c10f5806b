// On a real display: the Favorites pop-up of a frame's menu bar over a
// fixture folder, opened by a click on the bar as the user would, and
// photographed while it waits for a choice; a favorites file dragged onto
// the frame by another program opens.

#include <gtest/gtest.h>

#include <filesystem>

#include "appframework/nativewindow/win32shell.h"
#include "favoritesactionfakes.h"
#include "fenksystem/conversionsystem.h"
#include "guiwindow/testdisplay.h"
#include "guiwindow/xdnddragprogram.h"
#include "platform/system/utf.h"
#include "platform/windows/display.h"
#include "platform/windows/menu.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/menubar.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/controls/simplecontrols.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/favorites/favoritesmanager.h"
#include "ureappframework/favorites/favoritesmenu.h"
#include "ureappframework/favorites/favoritesuimanager.h"
#include "ureappframework/favorites/researchfavoritesdroptarget.h"
#include "ureappframework/tests/workbencheditors.h"
#include "ureapputil/favorites/favoritefile.h"

namespace ureappframework::favorites::win32 {
namespace favoritesmenudisplay_test {
namespace {

namespace controls = sgctls::controls;

// Shared by the test and the message hook: the test sets the point, and the hook fills in the
// picture and counts how often the pop-up waited.
struct SOpenPopup {
  platform::Point inside{};
  platform::Image shot;
  int idles = 0;
};
// The hook is a plain function and carries no data of its own, so it finds the test's local
// SOpenPopup through this pointer. While it is null the hook does nothing.
SOpenPopup* g_open = nullptr;

// The first time the open pop-up waits: its picture, then Escape.
bool ShootAndLeave(uint32_t, platform::WindowHandle window, uint32_t message, platform::WParam,
                   platform::LParam, platform::LResult*) {
  // The count goes up only for an idle message that arrives while g_open is set. The first finds 0
  // and goes on, later ones find 1 or more and leave, so there is one picture and one Escape. The
  // result is false on every path, so the message is still handled as usual.
  if (message != controls::kWmEnterIdle || g_open == nullptr || g_open->idles++ > 0) return false;
  // If no window lies at the point, the picture stays empty and the test's check of its width
  // fails. Escape is still posted, so the menu does not stay open.
  const platform::WindowHandle popup = platform::WindowFromPoint(g_open->inside);
  if (popup != platform::kNoWindow)
    g_open->shot = testsupport::ReadDisplayedWindowWhenPainted(popup);
  // Posted, not sent: the key waits in the queue until the hook has returned, by which time the
  // picture has been taken.
  platform::PostMessage(window, platform::kWmKeyDown, controls::kVkEscape, 0);
  return false;
}

TEST(FavoritesMenuDisplay, TheFavoritesPopupShowsTheFolder) {
  testsupport::CTestDisplay display;
  // Checked before the display is opened, so a machine without a test display skips the test
  // instead of failing it.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  fenksystem::CConversionFENKSystem system;
  testenvironment::CTemporaryFolder folder;
  std::filesystem::create_directories(folder.Native("Psalmen"));
  folder.Put("A&B.sgfav", "x");
  folder.Put("Bergpredigt.sgfav", "x");
  CFavoritesManager& manager = CFavoritesManager::GetInstance();
  manager.SetFavoritesFolder(folder.Windows());
  manager.SetAcceptOtherFiles(false);
  manager.SetChanged(true);

  appframework::ext::win32::CWin32Shell frame;
  ASSERT_TRUE(
      frame.Create(u"Favoriten", platform::kWsPopup, {200, 150, 600, 450}, platform::kNoWindow));
  const platform::MenuHandle bar = platform::CreateMenu();
  const platform::MenuHandle popup = platform::CreatePopupMenu();
  platform::AppendMenu(popup, 0, 30009, u"&Zu Favoriten hinzufügen...");
  platform::AppendMenu(popup, 0, 30010, u"Favoriten-&Explorer");
  platform::AppendMenu(popup, platform::kMfSeparator, 0, u"");
  platform::AppendMenu(bar, platform::kMfPopup, static_cast<uintptr_t>(popup), u"&Favoriten");
  // The frame gets the native menu before the menu bar control is created on it, and the test then
  // clicks on that control's first item.
  platform::SetMenu(frame.GetHandle(), bar);
  controls::CMenuBar menuBar;
  ASSERT_TRUE(menuBar.Create(frame.GetHandle(), 0xE81A));
  platform::MoveWindow(menuBar.GetHandle(), 0, 0, 400, menuBar.GetIdealHeight(), true);
  platform::ShowWindow(frame.GetHandle(), platform::kSwShow);

  // The test never deletes the library; it only hands it to the objects below.
  auto* library = new favoritefixtures::CFavoriteLibrary("Psalm");
  const sgutil::TMngPointer<favoritestest::CActionObjects> objects(
      new favoritestest::CActionObjects(library));
  {
    // The mediator works with the fake favorites window, not with the frame on the display. What
    // joins the two is the native bar, which the mediator fills and the frame shows. The block
    // ends the mediator before that bar is destroyed.
    CFavoritesMenuMediator mediator(&favoritestest::FavoritesWindow(), u"editor",
                                    SFavoritesCommandIds{}, objects);
    mediator.SetMenuBar(bar);
    const sgutil::TMngPointer<appframework::CMenuManager> menu = mediator.GetFavoritesMenu(
        sgutil::TMngPointer<appframework::IAction>(new CExploreFavoritesAction()));
    menu->FireMenuAboutToShow();
    // Three fixed entries, the folder "Psalmen" and two favorites make six. The menu is filled by
    // hand here, so a wrong count ends the test before anything is clicked.
    ASSERT_EQ(platform::GetMenuItemCount(popup), 6);

    const platform::Rect item = menuBar.GetItemRect(0);
    platform::Point centre{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    platform::ClientToScreen(menuBar.GetHandle(), centre);
    SOpenPopup open;
    // The point 30 pixels below the middle of the bar's item has to fall within the opened pop-up,
    // because the hook finds the pop-up's window by it.
    open.inside = {centre.x, centre.y + 30};
    g_open = &open;
    frame.SetMessageHook(&ShootAndLeave);
    // The pointer is moved first, since the press and the release that follow act wherever it is.
    // The open state and the hook are already set, so the first idle message cannot be missed.
    platform::SynthesizePointerMove(centre.x, centre.y);
    platform::SynthesizeButton(1, true);
    platform::SynthesizeButton(1, false);
    platform::SyncDisplay();
    // Both conditions are needed: the count alone is already true while the pop-up is still open,
    // and the menu mode alone is also off before the click has been handled.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return open.idles > 0 && !menuBar.IsInMenuMode(); }));
    // The hook is removed before the pointer is cleared, and both before the local variable it
    // points to leaves its scope.
    frame.SetMessageHook(nullptr);
    g_open = nullptr;
    ASSERT_GT(open.shot.width, 0u);
    // Six entries, the separator taking less than an entry.
    EXPECT_GT(open.shot.height, 80u);
    testsupport::SaveSurface("favorites-menu-popup", open.shot);
  }
  // The bar is taken off the frame before it is destroyed, so the frame does not keep a handle to
  // a menu that is gone.
  platform::SetMenu(frame.GetHandle(), platform::kNoMenu);
  platform::DestroyMenu(bar);
  platform::DestroyWindow(frame.GetHandle());
}

// A file manager of another program drags one favorites file onto the
// frame: the drop reaches the frame's favorites drop target, which opens
// the favorite's document in an editor; two files at once open nothing.
TEST(FavoritesMenuDisplay, AFavoriteDroppedByAnotherProgramOpens) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  fenksystem::CConversionFENKSystem system;
  testenvironment::CTemporaryFolder folder;
  auto* library = new favoritefixtures::CFavoriteLibrary("Psalm one\nAmen");
  const sgutil::TMngPointer<favoritestest::CActionObjects> objects(
      new favoritestest::CActionObjects(library));
  ureapputil::CFavoriteFile favorite;
  favorite.Create(folder.Windows("Psalm 1.sgfav"), *library, 0,
                  favoritefixtures::kFavoriteDocumentId, 2, 4, {});
  // Keeps the inputs themselves and not just a count, so that the document and the place can be
  // checked after the drop. Declared before the workbench, it outlives the workbench and the
  // editor callback that writes to it.
  std::vector<sgutil::TMngPointer<appframework::IEditorInput>> opened;
  workbencheditors::CTestWorkbench workbench;
  workbencheditors::RegisterTestEditor(
      u"editor", [&](const sgutil::TMngPointer<appframework::IEditorInput>& input) {
        opened.push_back(input);
        return workbencheditors::Body(new workbencheditors::CPlainBody);
      });
  // The frame covers 300 to 560 across and 300 to 420 down, so the point 400, 350 given to both
  // drags lies inside it.
  const platform::WindowHandle frame = platform::CreateWindowEx(
      0, u"Static", u"Favoriten", platform::kWsPopup | platform::kWsVisible, 300, 300, 260, 120,
      platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(frame, platform::kNoWindow);
  // The frame names what opened, for the picture.
  controls::CStaticText caption;
  ASSERT_TRUE(caption.CreateControl(0, platform::kWsChild | platform::kWsVisible, {8, 8, 252, 32},
                                    frame, 1, u"Favoriten hierher ziehen"));
  {
    // The target lives in this block, so it is gone before the frame is destroyed at the end.
    CResearchFavoritesOleDropTarget target(frame, objects, u"editor");
    ASSERT_TRUE(target.IsRegistered());
    platform::SyncDisplay();
    const testsupport::CFileListWait wait;
    const std::string uri = testsupport::FileUri(folder.Native("Psalm 1.sgfav"));
    {
      // A URI list ends each entry with a carriage return and a line feed. The same valid file is
      // listed twice, so only the number of files can be the reason for the refusal.
      testsupport::CXdndDragProgram other(display.GetName(), uri + "\r\n" + uri + "\r\n", 400, 350);
      other.Start();
      // The wait pumps this program's messages, because the frame has to answer the other side
      // while the drag is under way. Without that the drag could not finish.
      EXPECT_TRUE(testsupport::PumpUntil([&] { return other.done.load(); }));
      // The frame must be found even though the drop is refused; otherwise a drag that missed it
      // would look like a refusal.
      EXPECT_TRUE(other.foundTarget);
      EXPECT_FALSE(other.accepted) << "two files";
      EXPECT_TRUE(opened.empty());
    }
    {
      testsupport::CXdndDragProgram other(display.GetName(), uri + "\r\n", 400, 350);
      other.Start();
      EXPECT_TRUE(testsupport::PumpUntil([&] { return other.done.load(); }));
      EXPECT_TRUE(other.served);
      EXPECT_TRUE(other.accepted);
      EXPECT_TRUE(other.finishedAccepted);
    }
    // One input after both drags. The assertion ends the test on another count, since the first
    // element is read next.
    ASSERT_EQ(opened.size(), 1u);
    auto* reference = dynamic_cast<IResearchDocumentReferenceEditorInput*>(opened[0].Get());
    ASSERT_NE(reference, nullptr);
    // The favorite's document, at the place the favorite keeps.
    EXPECT_EQ(reference->GetDocumentReference().GetDocument(),
              static_cast<int32_t>(favoritefixtures::kFavoriteDocumentNumber));
    // The favorite was created with 2 as its start, and the input must carry that same value, so
    // the place survives the way through the file and the drop.
    EXPECT_EQ(reference->GetDocumentReference().GetTextStart(), 2);
    const std::string place =
        "Geöffnet: Dokument " + std::to_string(reference->GetDocumentReference().GetDocument()) +
        ", Stelle " + std::to_string(reference->GetDocumentReference().GetTextStart());
    // The caption is changed before the picture is taken, so the saved image shows which document
    // and place were opened.
    platform::SetWindowText(caption.GetHandle(), platform::FromUtf8(place));
    const platform::Image shot = testsupport::ReadDisplayedWindowWhenPainted(frame);
    EXPECT_GT(shot.width, 0u);
    testsupport::SaveSurface("favorites-drop-target", shot);
  }
  workbencheditors::CloseAllEditors();
  platform::DestroyWindow(frame);
}

}  // namespace
}  // namespace favoritesmenudisplay_test
}  // namespace ureappframework::favorites::win32
