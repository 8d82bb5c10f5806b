#include "sgutil/threads/sharedmemory.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/processes/sharedmemory.h"

namespace sgutil {

namespace {

// Every view made here, by address, with the mapping that goes with it.
class CViewTable {
 public:
  void* Add(std::unique_ptr<platform::SharedMemory> mapping) {
    void* view = mapping->Data();
    std::lock_guard lock(m_mutex);
    m_views.emplace(view, std::move(mapping));
    return view;
  }

  // The mapping of the view, taken out of the table; null when unknown.
  std::unique_ptr<platform::SharedMemory> Remove(const void* view) {
    std::lock_guard lock(m_mutex);
    const auto found = m_views.find(view);
    if (found == m_views.end()) return nullptr;
    std::unique_ptr<platform::SharedMemory> mapping = std::move(found->second);
    m_views.erase(found);
    return mapping;
  }

  std::size_t SizeOf(const void* view) {
    std::lock_guard lock(m_mutex);
    const auto found = m_views.find(view);
    return found == m_views.end() ? 0 : found->second->Size();
  }

 private:
  // Views are released from whichever thread drops a pointer's last
  // reference, so the table guards itself.
  std::mutex m_mutex;
  std::map<const void*, std::unique_ptr<platform::SharedMemory>> m_views;
};

// Never destroyed: a view may be released by a static object's destructor
// after the end of main.
CViewTable& Views() {
  static CViewTable* table = new CViewTable;
  return *table;
}

}  // namespace

void* MapSharedMemoryView(platform::SharedMemory* mapping) {
  if (mapping == nullptr) return nullptr;
  return Views().Add(std::unique_ptr<platform::SharedMemory>(mapping));
}

void* CreateSharedMemoryView(const std::u16string& name, uint32_t size) {
  uint32_t error = 0;
  return MapSharedMemoryView(platform::SharedMemory::Create(name, size, error).release());
}

void* OpenSharedMemoryView(const std::u16string& name) {
  uint32_t error = 0;
  return MapSharedMemoryView(platform::SharedMemory::Open(name, error).release());
}

void ReleaseSharedMemoryView(void* view) {
  if (view == nullptr) return;
  // Dropping the mapping unmaps the view, outside the table's lock.
  Views().Remove(view);
}

std::size_t GetSharedMemoryViewSize(const void* view) {
  return view == nullptr ? 0 : Views().SizeOf(view);
}

}  // namespace sgutil
