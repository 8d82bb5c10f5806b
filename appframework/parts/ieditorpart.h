#pragma once
// Editors: parts that show an editor input; the page gives them their site
// and input and asks them to save. Their base classes come with the editor
// parts.

#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/iworkbenchpart.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {


// The site of an editor; its operations come with the part sites.
class IEditorSite : public IWorkbenchPartSite {};

// A part with content of its own that may hold unsaved changes.
class ISaveablePart {
 public:
  virtual ~ISaveablePart() = default;
  virtual bool IsDirty() = 0;
};

class IEditorPart : public virtual IWorkbenchPart2 {
 public:
  virtual sgutil::TMngPointer<IEditorInput> GetEditorInput() = 0;
  virtual sgutil::TMngPointer<IEditorSite> GetEditorSite() = 0;
  // Gives the editor its site and its input, before CreatePartControl.
  virtual void Init(const sgutil::TMngPointer<IEditorSite>& site, const sgutil::TMngPointer<IEditorInput>& input) = 0;
};

}  // namespace appframework
