/*
 * Writes a window's normal rectangle, its maximized flag and its page's perspective and active
 * part into a preference store, or resets placement and perspective keys when saving is off.
 */
#include "appframework/workbench/windowstate.h"

#include "appframework/preferences/scopedpreferencestore.h"
#include "platform/screen.h"

namespace appframework::internal {

void SaveWindowState(platform::WindowHandle shell, bool saveAndRestore, IPreferenceStore& store,
                     const SWindowPageState* page) {
  if (!saveAndRestore) {
    for (const char16_t* key : {u"topLeft", u"left", u"right", u"bottom", u"ShowMaximized", u"defaultPerspectiveId"}) {
      store.SetToDefault(key);
    }
    return;
  }
  platform::WindowPlacement placement;
  // A hidden window, or one whose placement cannot be read, leaves the values of the last save
  // untouched.
  if (!platform::GetWindowPlacement(shell, placement) || !platform::IsWindowVisible(shell)) return;
  store.SetValue(u"topLeft", placement.normalPosition.top);
  store.SetValue(u"left", placement.normalPosition.left);
  store.SetValue(u"right", placement.normalPosition.right);
  store.SetValue(u"bottom", placement.normalPosition.bottom);
  store.SetValue(u"ShowMaximized", placement.showCommand == platform::kSwShowMaximized);
  if (page == nullptr || page->perspectiveId.empty()) return;
  store.SetValue(u"defaultPerspectiveId", page->perspectiveId);
  // Without an active part the key is reset, so that one from an earlier save does not linger.
  if (page->activePartId) {
    store.SetValue(u"activePart", *page->activePartId);
  } else {
    store.SetToDefault(u"activePart");
  }
}

}  // namespace appframework::internal
