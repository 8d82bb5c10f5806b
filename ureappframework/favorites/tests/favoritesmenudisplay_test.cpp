// On a real display: the Favorites pop-up of a frame's menu bar over a
// fixture folder, opened by a click on the bar as the user would, and
// photographed while it waits for a choice.

#include <gtest/gtest.h>

#include <filesystem>

#include "appframework/win32/win32shell.h"
#include "favoritesactionfakes.h"
#include "fenksystem/conversionsystem.h"
#include "guiwindow/testdisplay.h"
#include "platform/display.h"
#include "platform/menu.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/menubar.h"
#include "sgctls/controls/popupmenu.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappframework/favorites/favoritesmanager.h"
#include "ureappframework/favorites/favoritesmenu.h"

namespace ureappframework::favorites::win32 {
namespace favoritesmenudisplay_test {
namespace {

namespace controls = sgctls::controls;

// Shared by the test and its message hook: the test sets inside, a screen point the pop-up will
// cover; the hook fills shot and counts the idle messages.
struct SOpenPopup {
  platform::Point inside{};
  platform::Image shot;
  int idles = 0;
};
// Set only while the test waits for the pop-up. It points at a local of the test, so it must be
// null again before that local goes.
SOpenPopup* g_open = nullptr;

// The first time the open pop-up waits: its picture, then Escape.
bool ShootAndLeave(uint32_t, platform::WindowHandle window, uint32_t message, platform::WParam, platform::LParam,
                   platform::LResult*) {
  // The count rises only for idle messages with g_open set. The first one sees 0 and goes on,
  // later ones see 1 or more and leave, so there is one picture and one Escape.
  if (message != controls::kWmEnterIdle || g_open == nullptr || g_open->idles++ > 0) return false;
  const platform::WindowHandle popup = platform::WindowFromPoint(g_open->inside);
  if (popup != platform::kNoWindow) g_open->shot = testsupport::ReadDisplayedWindowWhenPainted(popup);
  // Posted rather than sent, so that the key is handled after this hook has returned.
  platform::PostMessage(window, platform::kWmKeyDown, controls::kVkEscape, 0);
  return false;
}

TEST(FavoritesMenuDisplay, TheFavoritesPopupShowsTheFolder) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  fenksystem::CConversionFENKSystem system;
  testenvironment::CTemporaryFolder folder;
  std::filesystem::create_directories(folder.Native("Psalmen"));
  folder.Put("A&B.sgfav", "x");
  folder.Put("Bergpredigt.sgfav", "x");
  // One manager serves the whole process, so folder, filter and changed mark are all set here
  // instead of relying on what an earlier test left.
  CFavoritesManager& manager = CFavoritesManager::GetInstance();
  manager.SetFavoritesFolder(folder.Windows());
  manager.SetAcceptOtherFiles(false);
  manager.SetChanged(true);

  appframework::ext::win32::CWin32Shell frame;
  ASSERT_TRUE(frame.Create(u"Favoriten", platform::kWsPopup, {200, 150, 600, 450}, platform::kNoWindow));
  const platform::MenuHandle bar = platform::CreateMenu();
  const platform::MenuHandle popup = platform::CreatePopupMenu();
  platform::AppendMenu(popup, 0, 30009, u"&Zu Favoriten hinzufügen...");
  platform::AppendMenu(popup, 0, 30010, u"Favoriten-&Explorer");
  platform::AppendMenu(popup, platform::kMfSeparator, 0, u"");
  platform::AppendMenu(bar, platform::kMfPopup, static_cast<uintptr_t>(popup), u"&Favoriten");
  platform::SetMenu(frame.GetHandle(), bar);
  controls::CMenuBar menuBar;
  ASSERT_TRUE(menuBar.Create(frame.GetHandle(), 0xE81A));
  platform::MoveWindow(menuBar.GetHandle(), 0, 0, 400, menuBar.GetIdealHeight(), true);
  platform::ShowWindow(frame.GetHandle(), platform::kSwShow);

  auto* library = new favoritefixtures::CFavoriteLibrary("Psalm");
  const sgutil::TMngPointer<favoritestest::CActionObjects> objects(new favoritestest::CActionObjects(library));
  {
    // The block ends the mediator's life before the bar it was given is destroyed below.
    CFavoritesMenuMediator mediator(&favoritestest::FavoritesWindow(), u"editor", SFavoritesCommandIds{}, objects);
    mediator.SetMenuBar(bar);
    const sgutil::TMngPointer<appframework::CMenuManager> menu =
        mediator.GetFavoritesMenu(sgutil::TMngPointer<appframework::IAction>(new CExploreFavoritesAction()));
    // Fired by hand so that the entries can be counted before any click: the three appended above,
    // the folder Psalmen and two files make six.
    menu->FireMenuAboutToShow();
    ASSERT_EQ(platform::GetMenuItemCount(popup), 6);

    const platform::Rect item = menuBar.GetItemRect(0);
    platform::Point centre{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    platform::ClientToScreen(menuBar.GetHandle(), centre);
    SOpenPopup open;
    // The pop-up drops below the bar. With an item from 0 to 20 the centre is at 10 and this point
    // at 40, which is 20 below the item.
    open.inside = {centre.x, centre.y + 30};
    g_open = &open;
    frame.SetMessageHook(&ShootAndLeave);
    platform::SynthesizePointerMove(centre.x, centre.y);
    platform::SynthesizeButton(1, true);
    platform::SynthesizeButton(1, false);
    platform::SyncDisplay();
    // Both conditions are needed: before the click is handled the bar is not in menu mode either,
    // so that test alone could end the wait at once.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return open.idles > 0 && !menuBar.IsInMenuMode(); }));
    // Hook and pointer are cleared ahead of the ASSERT, which leaves the test when it fails.
    frame.SetMessageHook(nullptr);
    g_open = nullptr;
    ASSERT_GT(open.shot.width, 0u);
    // Six entries, the separator taking less than an entry.
    EXPECT_GT(open.shot.height, 80u);
    testsupport::SaveSurface("favorites-menu-popup", open.shot);
  }
  // The bar is taken off the frame first, so the frame does not hold a destroyed menu.
  platform::SetMenu(frame.GetHandle(), platform::kNoMenu);
  platform::DestroyMenu(bar);
  platform::DestroyWindow(frame.GetHandle());
}

}  // namespace
}  // namespace favoritesmenudisplay_test
}  // namespace ureappframework::favorites::win32
