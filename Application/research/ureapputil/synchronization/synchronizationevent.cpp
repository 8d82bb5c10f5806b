/*
 * Keeps the multimedia item ids in step with the rule that -1 means none: the single-id calls
 * translate between -1 and an empty list, while the list calls copy whatever ids they are given.
 */
#include "ureapputil/synchronization/synchronizationevent.h"

#include "ureapputil/synchronization/isynchronizable.h"

namespace ureapputil {

CSynchronizationEvent::CSynchronizationEvent(const sgutil::TMngPointer<ISynchronizable>& sender)
    : m_sender(sender) {}

CSynchronizationEvent::~CSynchronizationEvent() = default;

int32_t CSynchronizationEvent::GetFirstItemId() const {
  return m_itemIds.empty() ? -1 : m_itemIds.front();
}

void CSynchronizationEvent::SetItemId(int32_t id) {
  m_itemIds.clear();
  // After SetItemId(-1) the list is empty, so GetItemIds answers false.
  if (id != -1) m_itemIds.push_back(id);
}

bool CSynchronizationEvent::GetItemIds(std::vector<int32_t>& ids) const {
  ids = m_itemIds;
  return !ids.empty();
}

void CSynchronizationEvent::SetItemIds(const std::vector<int32_t>& ids) { m_itemIds = ids; }

}  // namespace ureapputil
