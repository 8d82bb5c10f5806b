#pragma once
// IMenuAdjuster: lets the owner of a research document browser change the
// pop-up menus that offer a citation link's targets before they show. The
// browser holds its adjusters without owning them; their owner (the editor
// that shows the content) outlives the content it gave them with.

#include "sgutil/core/mngpointer.h"

namespace appframework {
class CMenuManager;
}

namespace ureappframework {

class IMenuAdjuster {
 public:
  virtual ~IMenuAdjuster() = default;
  // Called with the menu of the targets, their items already in it.
  virtual void AdjustMenu(const sgutil::TMngPointer<appframework::CMenuManager>& menu) = 0;
  // Called last before the menu shows; true when the menu's items are to be
  // disposed once it closed.
  virtual bool PrepareToShow(const sgutil::TMngPointer<appframework::CMenuManager>& menu) = 0;
};

}  // namespace ureappframework
