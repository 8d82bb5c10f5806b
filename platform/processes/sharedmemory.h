#pragma once
// Named blocks of memory shared by the processes of this user. A block lives
// while any process has a view of it and is removed when the last view goes,
// wherever that is; a process that ends without releasing its views stops
// counting as a user at its end. A child made by fork shares its parent's
// views until it ends or runs another program. Views carry no synchronisation of their
// own: their users guard the bytes with a named mutex where they need one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A view of the whole of one block, mapped readable and writable. Dropping
// the object unmaps the view and removes the block when it was its last
// view anywhere. A view is used by one thread at a time; several views may
// be made and dropped on several threads at once.
class SharedMemory {
 public:
  ~SharedMemory();
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  // A view of the block of that name, which is created with size zero bytes
  // when no process uses one. A block in use keeps its contents and is
  // grown (zero-filled) to size when it is smaller, so that the caller can
  // always use size bytes. Names are case-sensitive and end at a NUL; the
  // empty name makes a block of this process alone. Null on failure, with a
  // Windows error number in error: kErrorInvalidParameter for size 0,
  // kErrorAccessDenied when the name is held by an object that is not this
  // user's alone.
  static std::unique_ptr<SharedMemory> Create(std::u16string_view name, uint32_t size,
                                              uint32_t& error);

  // A view of the block of that name as it is; null with kErrorFileNotFound
  // when no process uses a block of that name.
  static std::unique_ptr<SharedMemory> Open(std::u16string_view name, uint32_t& error);

  // The first byte of the view; the view is Size() bytes long.
  void* Data() const { return m_data; }
  std::size_t Size() const { return m_size; }

 private:
  SharedMemory(void* data, std::size_t size, std::string objectName);

  void* m_data;
  std::size_t m_size;
  std::string m_objectName;  // empty for a block of this process alone
};

// The system's name of the block of that name: "/quillan-<uid>-" and the
// name made safe as one file name (letters, digits, '-' and '_' kept, other
// bytes of its UTF-8 form escaped as %XX, long names cut and ended with a
// hash), so that no caller's name can reach another user's blocks or leave
// the shared-memory folder. Empty for the empty name.
std::string SharedMemoryObjectName(std::u16string_view name);

}  // namespace platform
