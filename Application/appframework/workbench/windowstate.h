#pragma once
// The saved state of a workbench window in the workbench preference
// store: its normal rectangle ("topLeft" holds the top, then "left",
// "right", "bottom"), whether it was maximised ("ShowMaximized"), its
// page's perspective ("defaultPerspectiveId") and active part
// ("activePart"). The workbench's restore reads the same keys back, so
// their names and meanings stay as they are. User-interface thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/windows/message.h"
#include "platform/windows/screen.h"

namespace appframework {

class IPreferenceStore;

namespace internal {

// What the window's active page adds to its state.
struct SWindowPageState {
  std::u16string perspectiveId;
  // The site id of the page's active part; none when it has none.
  std::optional<std::u16string> activePartId;
};

// With saveAndRestore: writes the placement of a visible shell (a hidden
// one writes nothing), and, for a page whose perspective has an id, the
// perspective and the active part (reset without one). Without it: resets
// the placement and the perspective and leaves "activePart".
void SaveWindowState(platform::WindowHandle shell, bool saveAndRestore, IPreferenceStore& store,
                     const SWindowPageState* page);

// The saved placement as the restored window takes it: empty when one of
// the four edges is missing, or when they make no window (no width or
// height, or an edge beyond ±32767: the store is the user's to edit).
// Otherwise the rectangle, no larger than the work area of the monitor
// nearest it, is moved back onto that work area when it lies (almost)
// wholly outside it. Shown maximised when "ShowMaximized" says so; a
// start-up show command other than kSwShowNormal wins.
std::optional<platform::WindowPlacement> ReadSavedPlacement(IPreferenceStore& store,
                                                            int32_t startupShowCommand);

}  // namespace internal
}  // namespace appframework
