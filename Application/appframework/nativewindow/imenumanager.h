#pragma once
// IMenuManager: the contribution manager of one menu, which is also an item
// (a menu manager inside another becomes a sub-menu). Menu listeners hear
// that the menu is about to be shown; paths name sub-menus by id and end
// in a group name ("file/additions").

#include <string>

#include "appframework/actions/icontributionitem.h"
#include "appframework/actions/icontributionmanager.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IMenuManager;

class IMenuListener {
 public:
  virtual ~IMenuListener() = default;
  virtual void MenuAboutToShow(IMenuManager* manager) = 0;
};

class IMenuManager : public IContributionManager, public IContributionItem {
 public:
  // Not owned; each is held once.
  virtual void AddMenuListener(IMenuListener* listener) = 0;
  virtual sgutil::TMngPointer<IMenuManager> FindMenuUsingPath(const std::u16string& path) = 0;
  virtual ContributionItemPtr FindUsingPath(const std::u16string& path) = 0;
  virtual bool GetFlag() const = 0;
  virtual void RemoveMenuListener(IMenuListener* listener) = 0;
  virtual void SetFlag(bool flag) = 0;
};

}  // namespace appframework
