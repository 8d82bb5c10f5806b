#pragma once
// Named blocks of memory shared between the processes of this user, handed
// out as views. A block lives while any process has a view of it and is
// removed with the last one. A process-wide table remembers, for each view,
// the mapping it was made from, which goes with the view's release.
//
// CreateSharedMemory and OpenSharedMemory give the view in a managed pointer
// whose last strong reference releases it. The bytes carry no
// synchronisation: their users guard them with a named mutex where they need
// one. Views may be made and released on any thread.

#include <cstddef>
#include <cstdint>
#include <string>

#include "sgutil/core/mngpointer.h"

namespace platform {
class SharedMemory;
}

namespace sgutil {

// The view of a mapping, recorded in the view table; takes ownership of the
// mapping, which is released with the view. Null for a null mapping.
void* MapSharedMemoryView(platform::SharedMemory* mapping);

// A view of the block of that name, created with size zero bytes when no
// process uses one. A block in use keeps its contents, and is grown to size
// bytes when it is smaller. Names are case-sensitive; the empty name gives a
// block of this process alone. Null when size is 0 or the block cannot be
// made or mapped. A null result leaves the reason, with its native cause, in
// the platform's last error of the thread (platform/system/lasterror.h).
void* CreateSharedMemoryView(const std::u16string& name, uint32_t size);

// A view of the block of that name; null when no process uses one (the
// reason in the platform's last error, as above).
void* OpenSharedMemoryView(const std::u16string& name);

// Unmaps a view of the table and releases its mapping; the block goes when
// this was its last view anywhere. Nothing for null or an unknown address.
void ReleaseSharedMemoryView(void* view);

// The length in bytes of a view of the table (at least the size it was
// created with); 0 for an unknown address. Readers of a block that another
// process filled keep within it.
std::size_t GetSharedMemoryViewSize(const void* view);

// CreateSharedMemoryView in a managed pointer that releases the view with
// its last strong reference; empty when there is no view.
template <class T>
TMngPointer<T> CreateSharedMemory(const std::u16string& name, uint32_t size) {
  return TMngPointer<T>(static_cast<T*>(CreateSharedMemoryView(name, size)),
                        &ReleaseSharedMemoryView);
}

// OpenSharedMemoryView in a managed pointer, as above.
template <class T>
TMngPointer<T> OpenSharedMemory(const std::u16string& name) {
  return TMngPointer<T>(static_cast<T*>(OpenSharedMemoryView(name)), &ReleaseSharedMemoryView);
}

}  // namespace sgutil
