#pragma once
// IContributionManager: the ordered list of contribution items behind one
// bar. Items are placed by id or by named group (a group is a marker and
// the items appended to it). User-interface thread only.

#include <string>
#include <vector>

#include "sgutil/core/mngpointer.h"

namespace appframework {

class IAction;
class IContributionItem;

using ContributionItemPtr = sgutil::TMngPointer<IContributionItem>;

class IContributionManager {
 public:
  virtual ~IContributionManager() = default;
  virtual void Add(const ContributionItemPtr& item) = 0;
  // Adds the action through a new action contribution item.
  virtual void Add(const sgutil::TMngPointer<IAction>& action) = 0;
  // Throws sgutil::CLogicException when no group marker has the name.
  virtual void AppendToGroup(const std::u16string& groupName, const ContributionItemPtr& item) = 0;
  virtual void AppendToGroup(const std::u16string& groupName,
                             const sgutil::TMngPointer<IAction>& action) = 0;
  // The first item with the id; empty when none.
  virtual ContributionItemPtr Find(const std::u16string& id) const = 0;
  // A copy of the list.
  virtual std::vector<ContributionItemPtr> GetItems() const = 0;
  // Nothing happens when no item has the id.
  virtual void InsertAfter(const std::u16string& id, const ContributionItemPtr& item) = 0;
  virtual void InsertAfter(const std::u16string& id,
                           const sgutil::TMngPointer<IAction>& action) = 0;
  virtual void InsertBefore(const std::u16string& id, const ContributionItemPtr& item) = 0;
  virtual void InsertBefore(const std::u16string& id,
                            const sgutil::TMngPointer<IAction>& action) = 0;
  virtual bool IsDirty() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual void MarkDirty() = 0;
  // The removed item; empty when it was not in the list.
  virtual ContributionItemPtr Remove(const std::u16string& id) = 0;
  virtual ContributionItemPtr Remove(const ContributionItemPtr& item) = 0;
  virtual void RemoveAll() = 0;
  // Brings the native control up to date; without force only when dirty.
  virtual void Update(bool force) = 0;
};

}  // namespace appframework
