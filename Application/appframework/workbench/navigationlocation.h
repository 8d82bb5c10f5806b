#pragma once
// A place in an editor that the navigation history can return to, and the
// editor face that makes such places. Locations are held in
// sgutil::TMngPointer; the history disposes of a location when it drops it
// (Dispose may be called more than once and must then do nothing).
// User-interface thread only.

#include <string>

#include "appframework/parts/ieditorinput.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IMemento;

class INavigationLocation {
 public:
  virtual ~INavigationLocation() = default;
  // Lets go of the editor and the page; the location stays readable.
  virtual void Dispose() = 0;
  // The input of the editor the location lies in; empty once released.
  virtual sgutil::TMngPointer<IEditorInput> GetInput() = 0;
  // What the history's menus show for the location.
  virtual std::u16string GetText() = 0;
  // True when this location is close enough to the other that it adds
  // nothing: the other then stands for both.
  virtual bool MergeInto(INavigationLocation* other) = 0;
  virtual void ReleaseState() = 0;
  // Brings the editor back to the place.
  virtual void RestoreLocation() = 0;
  virtual void RestoreState(IMemento* memento) = 0;
  virtual void SaveState(IMemento* memento) = 0;
  virtual void SetInput(const sgutil::TMngPointer<IEditorInput>& input) = 0;
  // Takes the editor's present place into the location (before the
  // history leaves it).
  virtual void Update() = 0;
};

// An editor that knows its own places. Editors that are not providers get
// a location that only reopens the editor.
class INavigationLocationProvider {
 public:
  virtual ~INavigationLocationProvider() = default;
  virtual sgutil::TMngPointer<INavigationLocation> CreateEmptyNavigationLocation() = 0;
  // A new location for the editor's present place; never empty.
  virtual sgutil::TMngPointer<INavigationLocation> CreateNavigationLocation() = 0;
};

}  // namespace appframework
