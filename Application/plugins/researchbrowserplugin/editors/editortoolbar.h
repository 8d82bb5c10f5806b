#pragma once
// What the research editors' tool bars have in common: the tool bar on its
// re-bar at the top of the editor's window (loaded from a tool-bar
// resource, its history and text-size buttons with drop-down arrows, read
// in the direction of the user-interface locale), the tool-bar manager
// that holds one item per button, the composite messages every editor
// routes the same way, and the text-size menu under the text-size button.
// User-interface thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "appframework/actions/iaction.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "platform/graphics/geometry.h"
#include "platform/windows/message.h"
#include "sgctls/controls/rebar.h"
#include "sgctls/sgtoolbar.h"
#include "sgutil/core/mngpointer.h"

namespace researchbrowserplugin {

inline constexpr int32_t kEditorToolBarId = 0xE800;
inline constexpr int32_t kEditorReBarId = 0xE804;
inline constexpr int32_t kEditorToolBarStripHeight = 30;
inline constexpr uint32_t kBackButton = 32786;
inline constexpr uint32_t kForwardButton = 32785;
inline constexpr uint32_t kTextSizeButton = 32795;

struct SEditorToolBarSettings {
  const char16_t* resource = nullptr;
  const char16_t* images = nullptr;
  // The buttons kept from the resource's first ones; -1 keeps all.
  int32_t shownButtons = -1;
};

struct SEditorToolBar {
  std::unique_ptr<sgctls::controls::CReBar> reBar;
  std::unique_ptr<sgctls::CSGToolBar> toolBar;
};

// Makes the re-bar on the parent window with `toolBar` (not yet created) as
// its only band, loaded from the settings' resource; back, forward and text
// size get drop-down arrows. Throws sgutil::CException with the source
// file and line given when a bar or its resource is refused.
SEditorToolBar CreateEditorToolBar(platform::WindowHandle parent,
                                   const SEditorToolBarSettings& settings,
                                   std::unique_ptr<sgctls::CSGToolBar> toolBar,
                                   const char16_t* sourceFile, int32_t line);

// A manager over the tool bar with one item per button, in the buttons'
// order: an action, or a separator for a null entry (a separator button,
// or a button whose press must run no action through the manager).
sgutil::TMngPointer<appframework::CToolBarManager> MakeEditorToolBarManager(
    sgctls::CSGToolBar* toolBar, std::span<const sgutil::TMngPointer<appframework::IAction>> items);

// A command from a menu or an accelerator whose id has a button on the
// tool bar runs that button's action when it is enabled. True (handled,
// result 0) when the command has a button whose item is an action.
bool RunToolBarCommand(const sgctls::CSGToolBar* toolBar, appframework::CToolBarManager* manager,
                       platform::WParam wParam, platform::LResult* result);

// The tool bar's drop-down notice in a WM_NOTIFY, or nothing when the
// message is another one.
const sgctls::NmToolBar* ToolBarDropDown(uint32_t message, platform::LParam lParam);

// Messages the frame answers for a composite: owner-drawn items and menus.
bool IsFrameMenuMessage(uint32_t message);

// Shows the five text sizes, largest first, the checked action's entry
// checked, with the menu's corner at the screen point; runs the chosen
// size's action. False when none was chosen.
bool TrackTextSizeMenu(std::span<appframework::IAction* const> sizes, platform::Point screen,
                       uint32_t flags, platform::WindowHandle owner);

}  // namespace researchbrowserplugin
