#pragma once
// IEditorInput: what an editor shows; the research layers implement it for
// documents and media. Inputs travel in sgutil::TMngPointer and do not
// change what they stand for after construction. User-interface thread.

#include <string>

#include "appframework/actions/imagedescriptor.h"
#include "appframework/parts/iadaptable.h"
#include "appframework/parts/ipersistable.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IEditorInput : public virtual IAdaptable {
 public:
  // Whether the content still exists.
  virtual bool Exists() = 0;
  // Whether the other input stands for the same content.
  virtual bool Equals(IEditorInput* other) = 0;
  // The image of the editor's tab; empty for an input without one.
  virtual sgutil::TMngPointer<CImageDescriptor> GetImageDescriptor() { return {}; }
  virtual std::u16string GetName() = 0;
  // What saves the input with the workbench's state; empty for an input
  // that is not saved.
  virtual sgutil::TMngPointer<IPersistable> GetPersistable() { return {}; }
  virtual std::u16string GetToolTipText() = 0;
};

}  // namespace appframework
