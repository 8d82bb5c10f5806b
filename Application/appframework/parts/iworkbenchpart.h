#pragma once
// The interfaces every view and editor is written against. A part is made
// by a factory the workbench-part registry keeps, held in sgutil::TMngPointer
// and destroyed through IAdaptable, its virtual base; the interfaces reached
// through that base have no destructor of their own. The part interfaces
// derive from one another virtually, so that a part class that takes both a
// base class and an interface (CWorkbenchPart and IViewPart, say) is still
// one IWorkbenchPart: conversions and run-time casts to it are unambiguous.
//
// Lifecycle of a part: it is made, given its site (Init for a view, SetSite
// for an editor), given its parent window in CreatePartControl, where it
// makes its own windows, told SetFocus while it is shown, then Dispose, and
// last released. Clients never call CreatePartControl or Dispose: the page
// does. User-interface thread only.

#include <cstdint>
#include <string>
#include <typeinfo>

#include "appframework/actions/image.h"
#include "appframework/parts/iadaptable.h"
#include "appframework/parts/iworkbenchsite.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

namespace ext::win32 {
class CWin32Composite;
}

// Ids of the part properties that parts and their presentations tell.
inline constexpr uint32_t kPropertyIdTitle = 1;  // name, tool tip or image
inline constexpr uint32_t kPropertyIdDirty = 0x101;
inline constexpr uint32_t kPropertyIdInput = 0x102;  // an editor's input
inline constexpr uint32_t kPropertyIdPartName = 0x104;
inline constexpr uint32_t kPropertyIdContentDescription = 0x105;

// Hears the property changes of a part; never owned by the part.
class IPropertyListener {
 public:
  virtual ~IPropertyListener() = default;
  // The new value is read from the part.
  virtual void PropertyChanged(uint32_t propertyId) = 0;
};

class IWorkbenchPart : public virtual IAdaptable {
 public:
  // Not owned; one added twice is told twice.
  virtual void AddPropertyListener(IPropertyListener* listener) = 0;
  virtual void CreatePartControl(ext::win32::CWin32Composite* parent) = 0;
  virtual void Dispose() = 0;
  // Empty until the part has its site.
  virtual sgutil::TMngPointer<IWorkbenchPartSite> GetSite() = 0;
  virtual std::u16string GetTitle() = 0;
  // May be empty.
  virtual sgutil::TMngPointer<CImage> GetTitleImage() = 0;
  virtual std::u16string GetTitleToolTip() = 0;
  // Removes the first entry equal to the listener, if any.
  virtual void RemovePropertyListener(IPropertyListener* listener) = 0;
  virtual void SetFocus() = 0;
};

class IWorkbenchPart2 : public virtual IWorkbenchPart {
 public:
  virtual std::u16string GetContentDescription() = 0;
  virtual std::u16string GetPartName() = 0;
};

// Reading directions of parts and of the workbench.
inline constexpr int32_t kOrientationNone = 0;  // the default locale's
inline constexpr int32_t kOrientationLeftToRight = 0x2000000;
inline constexpr int32_t kOrientationRightToLeft = 0x4000000;

class IWorkbenchPartOrientation {
 public:
  virtual ~IWorkbenchPartOrientation() = default;
  virtual int32_t GetOrientation() = 0;
};

}  // namespace appframework
