/*
 * Exercises a bitmap menu renderer through real menu messages, from an action with an image
 * descriptor to the coloured pixels of a drawn entry. Actions are wrapped in contribution items,
 * the menu manager turns those into native menu entries, and the controller attached to the owner
 * window draws them with the renderer. The first test sends the messages by hand and draws into
 * memory; the second opens the menu on a test display and clicks it. In both, the menu is created
 * before the controller is attached, and after a change to the items the manager must be updated
 * before the menu is opened again.
 */
#include "appframework/nativewindow/menumanagerbitmapmenurenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/groupmarker.h"
#include "appframework/actions/separator.h"
#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/mfcimagedescriptor.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgappshare/sgbitmapmenucontroller.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/popupmenu.h"
#include "surfacecheck/surfacecheck.h"

namespace appframework::ext::win32 {
namespace renderer_test {

namespace controls = sgctls::controls;

constexpr uint16_t kFourButtons = 200;  // commands 201 to 204
// The tests tie each colour to one command of the strip: 201 is red, 202 green, 203 blue and 204
// yellow. An image drawn in full is expected to give exactly 100 pixels of its colour.
constexpr uint32_t kRed = 0xC00000;
constexpr uint32_t kGreen = 0x00A000;
constexpr uint32_t kBlue = 0x0000C0;
constexpr uint32_t kYellow = 0xC0A000;

// Counts its runs, so a test can tell which action a menu choice reached and that it ran once.
class CRunCountingAction : public CAction {
 public:
  explicit CRunCountingAction(const std::u16string& text) : CAction(text) {}
  int runs = 0;
  void Run() override { ++runs; }
};

// The command picks the picture out of the shared strip, so two actions differ in image only
// through this number.
sgutil::TMngPointer<CRunCountingAction> ActionWithImage(const std::u16string& text,
                                                        uint32_t command) {
  sgutil::TMngPointer<CRunCountingAction> action(new CRunCountingAction(text));
  action->SetImageDescriptor(sgutil::TMngPointer<CImageDescriptor>(
      new CMFCImageDescriptor(kFourButtons, {}, command, false)));
  return action;
}

// The caller keeps its own pointer to the action, which lets a test read the run count or swap the
// descriptor while the item sits in the manager.
ContributionItemPtr ItemOf(const sgutil::TMngPointer<CRunCountingAction>& action) {
  return ContributionItemPtr(new CActionContributionItem(sgutil::TMngPointer<IAction>(action)));
}

// A real window, because the controller attaches to a window handle and the menu messages are sent
// there.
class CMenuOwner : public controls::CControl {
 public:
  CMenuOwner() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {40, 30, 240, 130},
                  platform::kNoWindow, 0);
  }
  // Called with the handle of the open popup while the menu waits for input. Left empty, it is
  // skipped, as in the first test.
  std::function<void(platform::WindowHandle)> onMenuIdle;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == controls::kWmEnterIdle && onMenuIdle)
      onMenuIdle(static_cast<platform::WindowHandle>(lParam));
    return CControl::WindowProc(message, wParam, lParam);
  }
};

// The top byte is masked off before comparing, so 0xFFC00000 and 0x00C00000 both count as red.
int32_t CountColour(const platform::Image& image, uint32_t rgb) {
  int32_t count = 0;
  for (const uint32_t pixel : image.pixels) count += (pixel & 0xFFFFFF) == rgb ? 1 : 0;
  return count;
}

// The entry as the controller draws it for the owner.
platform::Image DrawEntry(platform::WindowHandle owner, platform::MenuHandle menu,
                          int32_t position) {
  platform::DeviceContext context(160, 22);
  controls::DrawItemStruct draw;
  // The identifier and item data are read back from the menu itself, so the request describes the
  // entry at this position as it stands now; a rebuilt menu needs a new call.
  draw.itemId = platform::GetMenuItemID(menu, position);
  draw.itemData = platform::GetMenuItemData(menu, position);
  draw.menu = menu;
  draw.context = &context;
  draw.rect = {0, 0, 160, 22};
  // SendMessage returns after the window procedure has handled the message, so the local struct
  // and context outlive their use and the surface can be read straight away.
  platform::SendMessage(owner, platform::kWmDrawItem, 0, reinterpret_cast<platform::LParam>(&draw));
  return context.surface;
}

// Announces the popup to the owner without displaying anything. The tests send it after Update and
// before they check the drawing.
void OpenMenu(platform::WindowHandle owner, platform::MenuHandle menu) {
  platform::SendMessage(owner, controls::kWmInitMenuPopup, static_cast<platform::WParam>(menu), 0);
}

TEST(MenuManagerBitmapMenuRendererTest, EachEntryShowsTheImageOfItsOwnItem) {
  CMenuOwner owner;
  CMenuManager manager;
  const auto a = ActionWithImage(u"&Alpha", 201);
  const auto b = ActionWithImage(u"&Beta", 202);
  // The marker yields no entry of its own and the two separators collapse into one, so positions
  // in the menu differ from positions in the manager. The renderer has to map between them.
  manager.Add(ContributionItemPtr(new CGroupMarker(u"start")));
  manager.Add(ItemOf(a));
  manager.Add(ContributionItemPtr(new CSeparator));
  manager.Add(ContributionItemPtr(new CSeparator));
  manager.Add(ItemOf(b));
  const platform::MenuHandle menu = manager.CreateContextMenu(owner.GetHandle());
  manager.Update(true);  // Alpha, separator, Beta
  sgappshare::CSGBitmapMenuController controller(1252);
  // The raw pointer serves the direct queries further down; ownership goes to the managed pointer
  // passed to Attach, so nothing here deletes it.
  auto* renderer = new CMenuManagerBitmapMenuRenderer(&manager);
  ASSERT_TRUE(controller.Attach(
      owner.GetHandle(),
      sgutil::TMngPointer<sgappshare::CSGBitmapMenuController::IBitmapMenuRenderer>(renderer)));

  // An item added after the renderer was made gets its image too.
  const auto c = ActionWithImage(u"&Gamma", 203);
  manager.Add(ItemOf(c));
  manager.Update(true);
  OpenMenu(owner.GetHandle(), menu);
  // The four entries are Alpha at 0, the separator at 1, Beta at 2 and Gamma at 3.
  ASSERT_EQ(platform::GetMenuItemCount(menu), 4);
  struct SEntry {
    int32_t position;
    uint32_t colour;
  };
  for (const SEntry& entry : {SEntry{0, kRed}, SEntry{2, kGreen}, SEntry{3, kBlue}}) {
    SCOPED_TRACE(entry.position);
    const platform::Image drawn = DrawEntry(owner.GetHandle(), menu, entry.position);
    for (const uint32_t colour : {kRed, kGreen, kBlue}) {
      // For Beta at position 2 this wants 100 green pixels and no red or blue, so an image shifted
      // by one entry fails on two colours.
      EXPECT_EQ(CountColour(drawn, colour), colour == entry.colour ? 100 : 0) << std::hex << colour;
    }
  }
  // Commands here are 0x2000 combined with the menu position: Alpha at 0 is 0x2000 and Beta at 2
  // is 0x2002.
  EXPECT_TRUE(renderer->HasImage(0x2000));
  EXPECT_FALSE(renderer->HasImage(0x2001)) << "the separator";
  // Position 999 lies beyond the four entries, and 7 lacks the 0x2000 bit. Both must give -1
  // instead of an index into the images.
  EXPECT_EQ(renderer->GetImageIndex(0x2000 | 999), -1);
  EXPECT_EQ(renderer->GetImageIndex(7), -1);
  EXPECT_EQ(renderer->GetCommandAt(2), 0x2002u);
  platform::DeviceContext context(16, 16);
  // No result is checked: the calls have to come back normally for a command that has no entry.
  renderer->DrawImage(context, 0x2000 | 999, {0, 0}, {16, 16}, 0);
  renderer->DrawDisabledImage(context, 0x2000 | 999, {0, 0}, {16, 16}, 0);

  // A new descriptor for Alpha, the old one released: the entry still
  // draws safely, and shows the new image once the menu is rebuilt.
  a->SetImageDescriptor(
      sgutil::TMngPointer<CImageDescriptor>(new CMFCImageDescriptor(kFourButtons, {}, 204, false)));
  DrawEntry(owner.GetHandle(), menu, 0);
  manager.Update(true);
  OpenMenu(owner.GetHandle(), menu);
  EXPECT_EQ(CountColour(DrawEntry(owner.GetHandle(), menu, 0), kYellow), 100);
  // Detaching comes while the owner window and the manager, whose address the renderer was given,
  // still exist.
  controller.Detach();
}

// Four actions with images in a context menu on the display; a click on
// the third entry runs the third action.
TEST(MenuManagerBitmapMenuRendererDisplayTest, AClickedContextMenuEntryRunsItsAction) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  CMenuOwner owner;
  CMenuManager manager;
  // The order fixes the positions: index 2 is Find with command 203, hence the blue image and the
  // expected choice.
  const std::vector<sgutil::TMngPointer<CRunCountingAction>> actions{
      ActionWithImage(u"&Print\tCtrl+P", 201), ActionWithImage(u"&Copy\tCtrl+C", 202),
      ActionWithImage(u"&Find\tCtrl+F", 203), ActionWithImage(u"&Zoom", 204)};
  for (const auto& action : actions) manager.Add(ItemOf(action));
  const platform::MenuHandle menu = manager.CreateContextMenu(owner.GetHandle());
  sgappshare::CSGBitmapMenuController controller(1252);
  ASSERT_TRUE(controller.Attach(
      owner.GetHandle(),
      sgutil::TMngPointer<sgappshare::CSGBitmapMenuController::IBitmapMenuRenderer>(
          new CMenuManagerBitmapMenuRenderer(&manager))));
  // The idle message can arrive more than once while the menu is open; the flag limits the test to
  // one click and later proves that the hook ran.
  bool clicked = false;
  owner.onMenuIdle = [&](platform::WindowHandle popup) {
    if (clicked) return;
    clicked = true;
    const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(popup);
    testsupport::SaveSurface("appframework-context-menu", shown);
    // The whole popup is counted, so 100 pixels of each colour means that each of the four images
    // appears once.
    for (const uint32_t colour : {kRed, kGreen, kBlue, kYellow})
      EXPECT_EQ(CountColour(shown, colour), 100);
    // The third entry is the one with the blue image.
    int32_t blueRow = -1;
    // Scans from the top and stops at the first row containing blue, which is the upper edge of
    // that image.
    for (uint32_t y = 0; y < shown.height && blueRow < 0; ++y) {
      for (uint32_t x = 0; x < shown.width; ++x) {
        if ((shown.At(x, y) & 0xFFFFFF) == kBlue) {
          blueRow = static_cast<int32_t>(y);
          break;
        }
      }
    }
    // A fatal assertion in here returns from the lambda alone, not from the test.
    ASSERT_GE(blueRow, 0);
    platform::Rect where;
    ASSERT_TRUE(platform::GetWindowRect(popup, where));
    // Rows of the captured image start at the popup's top edge, so the window origin is added to
    // get display coordinates. With the popup at top 80 and blue starting at row 50, the pointer
    // goes to 134, four rows into the image.
    platform::SynthesizePointerMove(where.left + 60, where.top + blueRow + 4);
    platform::SynthesizeButton(1, true);
    platform::SynthesizeButton(1, false);
  };
  controls::SMenuChoice choice;
  // The hook runs inside this call, so the flag and the choice are meaningful once it has
  // returned. The choice is handed back to the caller, and the test runs the action itself.
  controls::TrackMenu(menu, controls::kTpmReturnCmd, {100, 80}, owner.GetHandle(), &choice);
  ASSERT_TRUE(clicked);
  EXPECT_EQ(choice.menu, menu);
  EXPECT_EQ(choice.position, 2);
  // The mapper leads from menu and position back to the item; the cast gives null if nothing was
  // found or the item does not act as an action.
  auto* action = dynamic_cast<IAction*>(
      CMenuItemToContributionItemMapper::GetInstance().Lookup(choice.menu, choice.position));
  ASSERT_NE(action, nullptr);
  if (action->IsEnabled()) action->Run();
  EXPECT_EQ(actions[2]->runs, 1);
  EXPECT_EQ(actions[0]->runs + actions[1]->runs + actions[3]->runs, 0);
  controller.Detach();
}

}  // namespace renderer_test
}  // namespace appframework::ext::win32
