/*
 * Keeps a bar's ordered list of items and the groups they were placed in. Every way of adding goes
 * through Place, which inserts the item, makes this manager its parent, records its group and
 * listens to its action; Unhook undoes the parent and the listening when the item leaves. The
 * group records outlive removal and hold items weakly, so PruneGroups and GroupOf weed out stale
 * ones. A change of an action comes in through PropertyChange, which sets the dirty flag and asks
 * the scheduler for an update.
 */
#include "appframework/actions/contributionmanager.h"

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/groupmarker.h"
#include "appframework/actions/internal/updatescheduler.h"
#include "sgutil/core/exception.h"

namespace appframework {

namespace {

constexpr size_t kNoItemIndex = static_cast<size_t>(-1);

ContributionItemPtr WrapActionInItem(const sgutil::TMngPointer<IAction>& action) {
  return ContributionItemPtr(new CActionContributionItem(action));
}

}  // namespace

// Cancelling drops a pending update that would otherwise reach a destroyed manager, and RemoveAll
// takes this listener off the actions, which may outlive it.
CContributionManager::~CContributionManager() {
  internal::CUpdateScheduler::GetInstance().Cancel(this);
  RemoveAll();
}

// The first match wins when ids repeat.
size_t CContributionManager::IndexOf(const std::u16string& id) const {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i]->GetId() == id) return i;
  }
  return kNoItemIndex;
}

void CContributionManager::PruneGroups() {
  std::erase_if(m_groups,
                [](const auto& entry) { return entry.second.item.Lock().Get() == nullptr; });
}

const std::u16string* CContributionManager::GroupOf(IContributionItem* item) {
  auto found = m_groups.find(item);
  if (found == m_groups.end()) return nullptr;
  // Another item at the address of one that is gone is not its heir.
  if (found->second.item.Lock().Get() != item) {
    m_groups.erase(found);
    return nullptr;
  }
  return &found->second.group;
}

// The position must lie in 0..size. A null item is ignored, so m_items never holds null and the
// loops elsewhere can call through it unchecked.
void CContributionManager::Place(size_t position, const ContributionItemPtr& item,
                                 const std::u16string* group) {
  if (item.Get() == nullptr) return;
  PruneGroups();
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position), item);
  item->SetParent(this);
  // A given group wins over a marker's own name. An item with neither keeps the record of an
  // earlier placing, if it has one.
  if (group != nullptr) {
    m_groups[item.Get()] = {sgutil::TWeakPointer<IContributionItem>(item), *group};
  } else if (item->IsGroupMarker()) {
    if (auto* marker = dynamic_cast<CAbstractGroupMarker*>(item.Get())) {
      m_groups[item.Get()] = {sgutil::TWeakPointer<IContributionItem>(item),
                              marker->GetGroupName()};
    }
  }
  if (auto* actionItem = dynamic_cast<CActionContributionItem*>(item.Get())) {
    actionItem->AddPropertyChangeListener(this);
  }
  MarkDirty();
}

void CContributionManager::Add(const ContributionItemPtr& item) {
  Place(m_items.size(), item, nullptr);
}

void CContributionManager::Add(const sgutil::TMngPointer<IAction>& action) {
  Add(WrapActionInItem(action));
}

void CContributionManager::AppendToGroup(const std::u16string& groupName,
                                         const ContributionItemPtr& item) {
  size_t marker = kNoItemIndex;
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (!m_items[i]->IsGroupMarker()) continue;
    auto* named = dynamic_cast<CAbstractGroupMarker*>(m_items[i].Get());
    if (named != nullptr && named->GetGroupName() == groupName) {
      marker = i;
      break;
    }
  }
  if (marker == kNoItemIndex) SG_THROW(sgutil::CLogicException);
  // New items go behind the group's last one: in [marker A, x in A, y in A, z without group] the
  // scan starts at 1, stops at z and places at 3. Another marker or an item of another group also
  // ends it.
  size_t position = marker + 1;
  while (position < m_items.size() && !m_items[position]->IsGroupMarker()) {
    const std::u16string* group = GroupOf(m_items[position].Get());
    if (group == nullptr || *group != groupName) break;
    ++position;
  }
  Place(position, item, &groupName);
}

void CContributionManager::AppendToGroup(const std::u16string& groupName,
                                         const sgutil::TMngPointer<IAction>& action) {
  // The marker is looked for before the item is made, so that a missing
  // group leaves nothing behind.
  AppendToGroup(groupName, WrapActionInItem(action));
}

ContributionItemPtr CContributionManager::Find(const std::u16string& id) const {
  const size_t index = IndexOf(id);
  return index == kNoItemIndex ? ContributionItemPtr() : m_items[index];
}

void CContributionManager::InsertAfter(const std::u16string& id, const ContributionItemPtr& item) {
  const size_t index = IndexOf(id);
  // An unknown id drops the item without an error, unlike AppendToGroup, which throws for a
  // missing group.
  if (index != kNoItemIndex) Place(index + 1, item, nullptr);
}

void CContributionManager::InsertAfter(const std::u16string& id,
                                       const sgutil::TMngPointer<IAction>& action) {
  InsertAfter(id, WrapActionInItem(action));
}

void CContributionManager::InsertBefore(const std::u16string& id, const ContributionItemPtr& item) {
  const size_t index = IndexOf(id);
  if (index != kNoItemIndex) Place(index, item, nullptr);
}

void CContributionManager::InsertBefore(const std::u16string& id,
                                        const sgutil::TMngPointer<IAction>& action) {
  InsertBefore(id, WrapActionInItem(action));
}

void CContributionManager::Unhook(const ContributionItemPtr& item) {
  item->SetParent(nullptr);
  if (auto* actionItem = dynamic_cast<CActionContributionItem*>(item.Get())) {
    actionItem->RemovePropertyChangeListener(this);
  }
}

ContributionItemPtr CContributionManager::Remove(const std::u16string& id) {
  const size_t index = IndexOf(id);
  if (index == kNoItemIndex) return {};
  return Remove(m_items[index]);
}

ContributionItemPtr CContributionManager::Remove(const ContributionItemPtr& item) {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].Get() != item.Get()) continue;
    // This copy is needed: Remove by id passes a reference to the list's own element, which the
    // erase below overwrites or destroys.
    const ContributionItemPtr removed = m_items[i];
    Unhook(removed);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
    MarkDirty();
    return removed;
  }
  return {};
}

void CContributionManager::RemoveAll() {
  // Unhooking may run item code; the list is taken first.
  const std::vector<ContributionItemPtr> items = std::move(m_items);
  // A moved-from vector has no promised content, so it is emptied explicitly.
  m_items.clear();
  for (const ContributionItemPtr& item : items) Unhook(item);
  MarkDirty();
}

void CContributionManager::PropertyChange(const CPropertyChangeEvent& event) {
  const std::u16string property = event.GetProperty();
  // Image, tool tip and description changes end here: they neither mark the list dirty nor
  // schedule an update.
  if (property != kPropertyEnabled && property != kPropertyChecked && property != kPropertyText)
    return;
  MarkDirty();
  internal::CUpdateScheduler::GetInstance().Schedule(this);
}

}  // namespace appframework
