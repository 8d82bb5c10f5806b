#pragma once
// A part reference stands for a view or an editor before and after the part
// object exists; the page keeps one for every part it knows, and the part is
// made only when a caller asks with restore true. User-interface thread.

#include <cstdint>
#include <string>

#include "appframework/actions/image.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iviewpart.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IWorkbenchPage;

class IWorkbenchPartReference {
 public:
  virtual ~IWorkbenchPartReference() = default;
  // The lists keep one entry per listener; nothing here tells them.
  virtual void AddPartPropertyListener(IPropertyListener* listener) = 0;
  virtual void AddPropertyListener(IPropertyListener* listener) = 0;
  virtual std::u16string GetContentDescription() = 0;
  virtual std::u16string GetId() = 0;
  // The page that owns the reference; not owned by the caller.
  virtual IWorkbenchPage* GetPage() = 0;
  // Empty while the part does not exist and restore is false.
  virtual sgutil::TMngPointer<IWorkbenchPart> GetPart(bool restore) = 0;
  virtual std::u16string GetPartName() = 0;
  virtual std::u16string GetPartProperty(const std::u16string& key) = 0;
  // Empty texts and image while the part does not exist.
  virtual std::u16string GetTitle() = 0;
  virtual sgutil::TMngPointer<CImage> GetTitleImage() = 0;
  virtual std::u16string GetTitleToolTip() = 0;
  virtual bool IsDirty() = 0;
  virtual void RemovePartPropertyListener(IPropertyListener* listener) = 0;
  virtual void RemovePropertyListener(IPropertyListener* listener) = 0;
};

class IViewReference : public virtual IWorkbenchPartReference {
 public:
  virtual std::u16string GetSecondaryId() = 0;
  virtual sgutil::TMngPointer<IViewPart> GetView(bool restore) = 0;
  virtual uint8_t GetCreationFlag() = 0;
};

class IEditorReference : public virtual IWorkbenchPartReference {
 public:
  virtual sgutil::TMngPointer<IEditorInput> GetEditorInput() = 0;
  // With restore false an editor that was not made yet stays empty.
  virtual sgutil::TMngPointer<IEditorPart> GetEditor(bool restore) = 0;
  virtual std::u16string GetFactoryId() = 0;
  // The input's name, else the editor's title once it exists.
  virtual std::u16string GetName() = 0;
  virtual bool IsPinned() = 0;
};

}  // namespace appframework
