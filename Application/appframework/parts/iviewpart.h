#pragma once
// Views: parts the workbench initialises with a view site and, when the page
// restores, with the memento the view saved last time (SaveState).

#include "appframework/parts/ipersistable.h"
#include "appframework/parts/iworkbenchpart.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IMemento;

class IViewPart : public virtual IWorkbenchPart, public IPersistable {
 public:
  // Empty before Init.
  virtual sgutil::TMngPointer<IViewSite> GetViewSite() = 0;
  // The memento may be null: nothing was saved.
  virtual void Init(const sgutil::TMngPointer<IViewSite>& site, IMemento* memento) = 0;
  virtual void Init(const sgutil::TMngPointer<IViewSite>& site) = 0;
};

}  // namespace appframework
