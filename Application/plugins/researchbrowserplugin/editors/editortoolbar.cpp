/*
 * Builds an editor's tool bar and routes the commands, notices and menus that belong to it. The
 * button order ties the parts together: CreateEditorToolBar fixes it, MakeEditorToolBarManager
 * adds its items in the same order, and RunToolBarCommand uses a button's index to find the item.
 * The text-size menu stands apart and runs the actions it is handed directly.
 */
#include "researchbrowserplugin/editors/editortoolbar.h"

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/separator.h"
#include "appframework/widgets/componentorientation.h"
#include "appframework/widgets/locale.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/popupmenu.h"
#include "sgutil/core/exception.h"

// Declared outside the namespace because it is a global function; inside, the declaration would
// name a different one.
void RegisterResearchBrowserPluginResources();

namespace researchbrowserplugin {

namespace {

// Tool tips and fly-by help of the bar.
constexpr uint32_t kBarToolTips = 0x0010;
constexpr uint32_t kBarFlyBy = 0x0020;
constexpr uint32_t kWmInitMenuPopup = 0x0117;
constexpr uint32_t kWmMenuChar = 0x0120;

}  // namespace

SEditorToolBar CreateEditorToolBar(platform::WindowHandle parent,
                                   const SEditorToolBarSettings& settings,
                                   std::unique_ptr<sgctls::CSGToolBar> toolBar,
                                   const char16_t* sourceFile, int32_t line) {
  // Comes before LoadToolBar, which looks up the resource and images by name.
  RegisterResearchBrowserPluginResources();
  auto reBar = std::make_unique<sgctls::controls::CReBar>();
  if (toolBar == nullptr) toolBar = std::make_unique<sgctls::CSGToolBar>();
  // The order matters, and || stops at the first failure: the tool bar needs the re-bar's window
  // as its parent, and buttons can be counted only once loaded. A resource with 8 buttons fails
  // when 9 are to be shown.
  if (!reBar->Create(parent,
                     platform::kWsVisible | platform::kWsClipSiblings | platform::kWsClipChildren,
                     0, kEditorReBarId) ||
      !toolBar->Create(reBar->GetHandle(), kEditorToolBarId,
                       sgctls::kCbrsSizeDynamic | kBarToolTips | kBarFlyBy) ||
      !toolBar->LoadToolBar(settings.resource, settings.images) ||
      (settings.shownButtons >= 0 && toolBar->GetButtonCount() < settings.shownButtons)) {
    throw sgutil::CException(sourceFile, line);
  }
  // Buttons past the shown ones go; the images of the others stay in their
  // order.
  const int32_t shown =
      settings.shownButtons >= 0 ? settings.shownButtons : toolBar->GetButtonCount();
  // kept holds the full buttons with their changed styles, commands just the ids that SetButtons
  // takes; both have the same order.
  std::vector<sgctls::TbButton> kept;
  std::vector<uint32_t> commands;
  for (int32_t i = 0; i < shown; ++i) {
    sgctls::TbButton button = toolBar->GetButton(i);
    if (button.command == kTextSizeButton || button.command == kBackButton ||
        button.command == kForwardButton) {
      button.style |= sgctls::kTbStyleDropDown;
    }
    kept.push_back(button);
    commands.push_back(button.command);
  }
  if (shown != toolBar->GetButtonCount() && !toolBar->SetButtons(commands))
    throw sgutil::CException(sourceFile, line);
  // Runs after SetButtons, which is given ids only: this puts back each button's data together
  // with the drop-down style added above.
  for (size_t i = 0; i < kept.size(); ++i) toolBar->SetButton(static_cast<int32_t>(i), kept[i]);
  if (!reBar->InsertBand(toolBar->GetHandle(), sgctls::controls::kRbbsNoGripper)) {
    throw sgutil::CException(sourceFile, line);
  }
  // Both bars read in the direction of the user-interface locale.
  const sgutil::TMngPointer<appframework::ext::CLocale> locale =
      appframework::ext::CLocale::GetDefault();
  appframework::ext::CComponentOrientation::ApplyToWindow(toolBar->GetHandle(), locale);
  appframework::ext::CComponentOrientation::ApplyToWindow(reBar->GetHandle(), locale);
  // toolBar is the later member of the struct, so it is destroyed before reBar, whose window is
  // its parent.
  return SEditorToolBar{std::move(reBar), std::move(toolBar)};
}

// The items must match the buttons one for one, separators included. Leaving out a null entry
// would shift the later items, and RunToolBarCommand would then run a neighbour's action.
sgutil::TMngPointer<appframework::CToolBarManager> MakeEditorToolBarManager(
    sgctls::CSGToolBar* toolBar,
    std::span<const sgutil::TMngPointer<appframework::IAction>> items) {
  sgutil::TMngPointer<appframework::CToolBarManager> manager(
      new appframework::CToolBarManager(toolBar));
  for (const sgutil::TMngPointer<appframework::IAction>& item : items) {
    if (item == nullptr) {
      manager->Add(appframework::ContributionItemPtr(new appframework::CSeparator()));
    } else {
      manager->Add(item);
    }
  }
  manager->Update(true);
  return manager;
}

bool RunToolBarCommand(const sgctls::CSGToolBar* toolBar, appframework::CToolBarManager* manager,
                       platform::WParam wParam, platform::LResult* result) {
  const auto code = static_cast<uint32_t>((wParam >> 16) & 0xFFFF);
  // The high word of a WM_COMMAND is 0 for a menu and 1 for an accelerator; higher values are
  // control notifications and are left to others. Whenever the answer is false, the result stays
  // untouched.
  if (code > 1 || toolBar == nullptr || manager == nullptr) return false;
  const int32_t index = toolBar->CommandToIndex(static_cast<uint32_t>(wParam & 0xFFFF));
  const std::vector<appframework::ContributionItemPtr> items = manager->GetItems();
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return false;
  auto* item =
      dynamic_cast<appframework::CActionContributionItem*>(items[static_cast<size_t>(index)].Get());
  // A separator item fails the cast, so a button entered as null in the manager is reported as not
  // handled.
  if (item == nullptr || item->GetAction() == nullptr) return false;
  // A disabled command (an accelerator reaches it too) runs nothing but is
  // still the bar's.
  const sgutil::TMngPointer<appframework::IAction> action = item->GetAction();
  if (action->IsEnabled()) action->Run();
  *result = 0;
  return true;
}

// The cast to NmToolBar is valid only for this notice, whose structure begins with the common
// header; hence the code is tested first. The pointer belongs to the sender and must not be kept
// after the message.
const sgctls::NmToolBar* ToolBarDropDown(uint32_t message, platform::LParam lParam) {
  if (message != platform::kWmNotify) return nullptr;
  const auto* header = reinterpret_cast<const sgctls::controls::NmHdr*>(lParam);
  if (header == nullptr || header->idFrom != static_cast<uintptr_t>(kEditorToolBarId) ||
      header->code != sgctls::kTbnDropDown) {
    return nullptr;
  }
  return reinterpret_cast<const sgctls::NmToolBar*>(lParam);
}

bool IsFrameMenuMessage(uint32_t message) {
  return message == platform::kWmDrawItem || message == platform::kWmMeasureItem ||
         message == kWmInitMenuPopup || message == kWmMenuChar;
}

bool TrackTextSizeMenu(std::span<appframework::IAction* const> sizes, platform::Point screen,
                       uint32_t flags, platform::WindowHandle owner) {
  static constexpr uint32_t kFirstCommand = 32802;
  static constexpr const char16_t* kTexts[] = {u"&Sehr gro\u00DF", u"&Gr\u00F6\u00DFer", u"&Mittel",
                                               u"&Kleiner", u"S&ehr klein"};
  std::vector<sgctls::controls::MenuEntry> entries;
  // Stops at the shorter of the two lists, so each entry has both a text and an action slot. A
  // null action still gets its entry, greyed, which keeps the ids in step with the indexes.
  for (size_t size = 0; size < sizes.size() && size < std::size(kTexts); ++size) {
    const bool checked = sizes[size] != nullptr && sizes[size]->IsChecked();
    const bool enabled = sizes[size] != nullptr && sizes[size]->IsEnabled();
    entries.push_back({kFirstCommand + static_cast<uint32_t>(size),
                       (checked ? sgctls::controls::kMfChecked : 0u) |
                           (enabled ? 0u : sgctls::controls::kMfGrayed),
                       kTexts[size]});
  }
  // With kTpmReturnCmd the choice comes back as the return value instead of as a command message
  // to the owner.
  const uint32_t chosen = sgctls::controls::TrackPopupMenu(
      entries, flags | sgctls::controls::kTpmReturnCmd, screen, owner, nullptr);
  // A dismissed menu gives 0, below the first id. A choice of 32804 gives index 2, the middle
  // size.
  if (chosen < kFirstCommand || chosen >= kFirstCommand + entries.size()) return false;
  appframework::IAction* action = sizes[chosen - kFirstCommand];
  if (action != nullptr && action->IsEnabled()) action->Run();
  return true;
}

}  // namespace researchbrowserplugin
