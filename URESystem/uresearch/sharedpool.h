#pragma once
// The block pools of the objects a search makes in great numbers (terms,
// OR operands, empty terms). A search runs on a worker while the user
// interface releases the conditions of earlier searches, so each pool takes
// a lock around its free list. A pool is never destroyed: objects that
// static objects release at exit still return their blocks to it.

#include <cstddef>
#include <mutex>
#include <new>

#include "sgutil/threads/fixedblockpool.h"

namespace ure {

template <class T>
class TSharedPool {
 public:
  static void* Allocate(std::size_t size) {
    // A derived class of another size takes its memory from the heap.
    if (size != sizeof(T)) return ::operator new(size);
    Pool& pool = Instance();
    std::lock_guard lock(pool.mutex);
    return pool.blocks.Allocate();
  }

  static void Free(void* block, std::size_t size) {
    if (block == nullptr) return;
    if (size != sizeof(T)) {
      ::operator delete(block);
      return;
    }
    Pool& pool = Instance();
    std::lock_guard lock(pool.mutex);
    pool.blocks.Free(block);
  }

 private:
  struct Pool {
    std::mutex mutex;
    sgutil::CFixedBlockPool blocks{
        static_cast<uint32_t>((sizeof(T) + alignof(T) - 1) / alignof(T) * alignof(T))};
  };

  static Pool& Instance() {
    static Pool* pool = new Pool;
    return *pool;
  }
};

}  // namespace ure

// Gives a class the pool's operator new and delete.
#define URE_SHARED_POOL_ALLOCATION(Class)                      \
  static void* operator new(std::size_t size) {                \
    return ::ure::TSharedPool<Class>::Allocate(size);          \
  }                                                            \
  static void operator delete(void* block, std::size_t size) { \
    ::ure::TSharedPool<Class>::Free(block, size);              \
  }
