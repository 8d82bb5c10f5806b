/*
 * Keeps one process-wide lookup function; asking for the active editor calls it each time, or
 * gives an empty pointer.
 */
#include "ureappframework/browser/activeeditor.h"

#include <utility>

namespace ureappframework {

namespace {

ActiveEditorLookup& ActiveEditorLookupSlot() {
  static ActiveEditorLookup lookup;
  return lookup;
}

}  // namespace

sgutil::TMngPointer<appframework::IAdaptable> GetActiveEditor() {
  // Copied so that a lookup may replace itself while running.
  const ActiveEditorLookup lookup = ActiveEditorLookupSlot();
  return lookup ? lookup() : sgutil::TMngPointer<appframework::IAdaptable>();
}

void SetActiveEditorLookup(ActiveEditorLookup lookup) { ActiveEditorLookupSlot() = std::move(lookup); }

}  // namespace ureappframework
