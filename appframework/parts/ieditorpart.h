#pragma once
// Editors: parts that show an editor input; the page gives them their site
// and input and asks them to save. Their base classes come with the editor
// parts.

#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/iworkbenchpart.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IProgressMonitor;


// The site of an editor; its operations come with the part sites.
class IEditorSite : public IWorkbenchPartSite {};

// A part with content of its own that may hold unsaved changes.
class ISaveablePart {
 public:
  virtual ~ISaveablePart() = default;
  // Saves the content; the part stays dirty when the save failed or was
  // called off. The monitor is not owned.
  virtual void DoSave(IProgressMonitor* monitor) = 0;
  virtual void DoSaveAs() = 0;
  virtual bool IsDirty() = 0;
  virtual bool IsSaveAsAllowed() = 0;
  // Whether closing a dirty part should offer to save it.
  virtual bool IsSaveOnCloseNeeded() = 0;
};

// An open editor that can show another input when it is asked to open
// that input again.
class IShowEditorInput {
 public:
  virtual ~IShowEditorInput() = default;
  virtual void ShowEditorInput(const sgutil::TMngPointer<IEditorInput>& input) = 0;
};

class IEditorPart : public virtual IWorkbenchPart2 {
 public:
  virtual sgutil::TMngPointer<IEditorInput> GetEditorInput() = 0;
  virtual sgutil::TMngPointer<IEditorSite> GetEditorSite() = 0;
  // Gives the editor its site and its input, before CreatePartControl.
  virtual void Init(const sgutil::TMngPointer<IEditorSite>& site, const sgutil::TMngPointer<IEditorInput>& input) = 0;
};

}  // namespace appframework
