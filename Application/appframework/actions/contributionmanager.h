#pragma once
// CContributionManager: the common list of every bar. It places items by
// id or by group, marks itself dirty on every change and listens to the
// actions of its action items: a change of text, enabled or checked state
// marks it dirty and schedules one Update (false) for when the current
// message has been handled, however many actions change meanwhile.
// Concrete managers supply Update. Items are shared with whoever made
// them; the manager is their parent while they are in its list.
// User-interface thread only.

#include <map>
#include <string>
#include <vector>

#include "appframework/actions/icontributionitem.h"
#include "appframework/actions/icontributionmanager.h"
#include "appframework/actions/propertychange.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class CContributionManager : public IContributionManager, public IPropertyChangeListener {
 public:
  CContributionManager() = default;
  CContributionManager(const CContributionManager&) = delete;
  CContributionManager& operator=(const CContributionManager&) = delete;
  ~CContributionManager() override;

  void Add(const ContributionItemPtr& item) override;
  void Add(const sgutil::TMngPointer<IAction>& action) override;
  void AppendToGroup(const std::u16string& groupName, const ContributionItemPtr& item) override;
  void AppendToGroup(const std::u16string& groupName,
                     const sgutil::TMngPointer<IAction>& action) override;
  ContributionItemPtr Find(const std::u16string& id) const override;
  std::vector<ContributionItemPtr> GetItems() const override { return m_items; }
  void InsertAfter(const std::u16string& id, const ContributionItemPtr& item) override;
  void InsertAfter(const std::u16string& id, const sgutil::TMngPointer<IAction>& action) override;
  void InsertBefore(const std::u16string& id, const ContributionItemPtr& item) override;
  void InsertBefore(const std::u16string& id, const sgutil::TMngPointer<IAction>& action) override;
  bool IsDirty() const override { return m_dirty; }
  bool IsEmpty() const override { return m_items.empty(); }
  void MarkDirty() override { m_dirty = true; }
  ContributionItemPtr Remove(const std::u16string& id) override;
  ContributionItemPtr Remove(const ContributionItemPtr& item) override;
  void RemoveAll() override;

  void PropertyChange(const CPropertyChangeEvent& event) override;

  virtual void SetDirty(bool dirty) { m_dirty = dirty; }

  // The number of group entries kept (for tests of their bound).
  size_t GetGroupEntryCount() const { return m_groups.size(); }

 private:
  struct SGroupEntry {
    sgutil::TWeakPointer<IContributionItem> item;
    std::u16string group;
  };

  void Place(size_t position, const ContributionItemPtr& item, const std::u16string* group);
  void Unhook(const ContributionItemPtr& item);
  // The group the item was placed in, if it is still known.
  const std::u16string* GroupOf(IContributionItem* item);
  void PruneGroups();
  size_t IndexOf(const std::u16string& id) const;

  std::vector<ContributionItemPtr> m_items;
  bool m_dirty = false;
  // An item's group is kept while anyone holds the item, so an item
  // removed and added again stays in its group; entries of items nobody
  // holds any more are dropped.
  std::map<IContributionItem*, SGroupEntry> m_groups;
};

}  // namespace appframework
