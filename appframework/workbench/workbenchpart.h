#pragma once
// The interfaces every view and editor is written against, as far as the
// registries need them: parts are made by factories the workbench-part
// registry keeps, and are destroyed through IAdaptable, their virtual base.

#include <string>
#include <typeinfo>

#include "appframework/actions/image.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IPropertyListener;

// Where a part sits in its page; its operations come with the part sites.
class IWorkbenchPartSite {
 public:
  virtual ~IWorkbenchPartSite() = default;
};

namespace ext::win32 {
class CWin32Composite;
}

class IAdaptable {
 public:
  virtual ~IAdaptable() = default;
  // This object seen as the asked type, or null.
  virtual void* GetAdapter(const std::type_info& type) = 0;
};

class IWorkbenchPart : public virtual IAdaptable {
 public:
  virtual void AddPropertyListener(IPropertyListener* listener) = 0;
  virtual void CreatePartControl(ext::win32::CWin32Composite* parent) = 0;
  virtual void Dispose() = 0;
  virtual sgutil::TMngPointer<IWorkbenchPartSite> GetSite() = 0;
  virtual std::u16string GetTitle() = 0;
  virtual sgutil::TMngPointer<CImage> GetTitleImage() = 0;
  virtual std::u16string GetTitleToolTip() = 0;
  virtual void RemovePropertyListener(IPropertyListener* listener) = 0;
  virtual void SetFocus() = 0;
};

// The workbench's presentation factory: made by the factories that the
// presentation-factory registry keeps.
class CAbstractPresentationFactory {
 public:
  virtual ~CAbstractPresentationFactory() = default;
};

}  // namespace appframework
