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

class IEditorPart : public virtual IWorkbenchPart2 {
 public:
  virtual sgutil::TMngPointer<IEditorInput> GetEditorInput() = 0;
  virtual sgutil::TMngPointer<IEditorSite> GetEditorSite() = 0;
};

}  // namespace appframework
