#pragma once
// Shared ownership. TMngPointer<T> holds an object together with a count block
// whose one 32-bit word carries both counts: strong references in bits 0-19,
// weak references in bits 20-31. Every change of the word is a compare-exchange
// on that word alone, so pointers to one object may be copied and dropped on
// several threads at once; one pointer object is used by one thread at a time.
// The object is destroyed on the thread that drops its last strong reference,
// by the block's deleter when it has one and by delete otherwise; the block
// lives on while weak references remain.
//
// TWeakPointer<T> shares the block without keeping the object alive; Lock
// turns it back into a strong pointer while the object exists.
//
// The counts are limited to 1,048,575 strong and 4,094 weak references to one
// object; adding one beyond a limit throws CLogicException and changes nothing.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace sgutil {

// Raised by the construction of a strong pointer from a weak one whose object
// is gone. Deliberately not a CException: callers catch it locally.
class BadWeakPointer {};

namespace internal {
// Throws CLogicException: a count word would overflow.
[[noreturn]] void ThrowReferenceLimitReached();
}  // namespace internal

template <int Unused>
class TRefCount {
 public:
  // Replaces the default deletion of the object (shared views are unmapped
  // this way). Owned by the count block and freed with it.
  class DeleterBase {
   public:
    virtual void Delete(void* object) = 0;
    virtual ~DeleterBase() = default;
  };

  // A deleter that calls a plain function with the object pointer it was
  // made for: a pointer cast to another class of the object (DynamicCast)
  // may release it through another address.
  template <class Function>
  class DeleterHolder final : public DeleterBase {
   public:
    DeleterHolder(Function function, void* object) : m_function(function), m_object(object) {}
    void Delete(void*) override { m_function(m_object); }

   private:
    Function m_function;
    void* m_object;
  };

  static constexpr uint32_t kStrongMask = 0xFFFFF;
  static constexpr uint32_t kWeakOne = 0x100000;
  // One weak reference stays free for the releaser of the last strong one.
  static constexpr uint32_t kWeakLimit = 0xFFE;

  // A new block holds one strong reference; it owns the deleter.
  explicit TRefCount(DeleterBase* deleter = nullptr) : m_count(1), m_deleter(deleter) {}
  TRefCount(const TRefCount&) = delete;
  TRefCount& operator=(const TRefCount&) = delete;
  ~TRefCount() { delete m_deleter; }

  void AddStrong() {
    uint32_t word = m_count.load(std::memory_order_relaxed);
    do {
      if ((word & kStrongMask) == kStrongMask) internal::ThrowReferenceLimitReached();
    } while (!m_count.compare_exchange_weak(word, word + 1, std::memory_order_relaxed));
  }

  // Adds a strong reference unless the object is already gone.
  bool TryAddStrong() {
    uint32_t word = m_count.load(std::memory_order_relaxed);
    do {
      if ((word & kStrongMask) == 0) return false;
      if ((word & kStrongMask) == kStrongMask) internal::ThrowReferenceLimitReached();
    } while (!m_count.compare_exchange_weak(word, word + 1, std::memory_order_acquire,
                                            std::memory_order_relaxed));
    return true;
  }

  void AddWeak() {
    uint32_t word = m_count.load(std::memory_order_relaxed);
    do {
      if ((word >> 20) >= kWeakLimit) internal::ThrowReferenceLimitReached();
    } while (!m_count.compare_exchange_weak(word, word + kWeakOne, std::memory_order_relaxed));
  }

  // Drops a strong reference; the last one destroys the object, and the block
  // too when no weak reference remains. Frees this block in that case.
  template <class T>
  void ReleaseStrong(T* object) {
    uint32_t word = m_count.load(std::memory_order_relaxed);
    uint32_t next;
    do {
      // The last strong reference turns into a weak one for the time of the
      // deletion: a weak pointer dropped meanwhile on another thread must not
      // free the block and its deleter while they are still in use here.
      next = (word & kStrongMask) == 1 && word != 1 ? word - 1 + kWeakOne : word - 1;
    } while (!m_count.compare_exchange_weak(word, next, std::memory_order_acq_rel,
                                            std::memory_order_relaxed));
    if ((word & kStrongMask) != 1) return;
    DestroyObject(object);
    if (next == 0) {
      delete this;
    } else {
      ReleaseWeak();
    }
  }

  // Drops a weak reference; frees this block when it was the last reference.
  void ReleaseWeak() {
    if (m_count.fetch_sub(kWeakOne, std::memory_order_acq_rel) == kWeakOne) delete this;
  }

 private:
  template <class T>
  void DestroyObject(T* object) {
    if (m_deleter != nullptr) {
      m_deleter->Delete(const_cast<std::remove_cv_t<T>*>(object));
    } else {
      static_assert(sizeof(T) > 0, "the object's type must be complete where it is released");
      delete object;
    }
  }

  std::atomic<uint32_t> m_count;
  DeleterBase* m_deleter;
};

template <class T>
class TWeakPointer;

template <class T>
class TMngPointer {
 public:
  using Deleter = void (*)(void*);

  TMngPointer() noexcept = default;

  // Takes ownership of the object; a null object gives an empty pointer. When
  // the count block cannot be allocated the object is deleted and the
  // allocation exception passes on.
  explicit TMngPointer(T* object) : m_object(object) {
    if (object != nullptr) m_count = NewBlock(object, nullptr);
  }

  // As above, with the function that destroys the object in place of delete.
  TMngPointer(T* object, Deleter deleter) : m_object(object) {
    if (object != nullptr) m_count = NewBlock(object, deleter);
  }

  TMngPointer(const TMngPointer& other) : m_object(other.m_object), m_count(other.m_count) {
    if (m_count != nullptr) m_count->AddStrong();
  }

  template <class U>
  requires std::is_convertible_v<U*, T*> TMngPointer(const TMngPointer<U>& other)
      : m_object(other.m_object), m_count(other.m_count) {
    if (m_count != nullptr) m_count->AddStrong();
  }

  TMngPointer(TMngPointer&& other) noexcept : m_object(other.m_object), m_count(other.m_count) {
    other.m_object = nullptr;
    other.m_count = nullptr;
  }

  template <class U>
  requires std::is_convertible_v<U*, T*> TMngPointer(TMngPointer<U>&& other)
  noexcept : m_object(other.m_object), m_count(other.m_count) {
    other.m_object = nullptr;
    other.m_count = nullptr;
  }

  // Shares the weak pointer's object; throws BadWeakPointer when it is gone.
  explicit TMngPointer(const TWeakPointer<T>& weak);

  ~TMngPointer() { Release(); }

  TMngPointer& operator=(const TMngPointer& other) { return Assign(other.m_object, other.m_count); }

  template <class U>
  requires std::is_convertible_v<U*, T*> TMngPointer& operator=(const TMngPointer<U>& other) {
    return Assign(other.m_object, other.m_count);
  }

  TMngPointer& operator=(TMngPointer&& other) noexcept {
    if (this != &other) {
      T* oldObject = m_object;
      TRefCount<0>* oldCount = m_count;
      m_object = other.m_object;
      m_count = other.m_count;
      other.m_object = nullptr;
      other.m_count = nullptr;
      if (oldCount != nullptr) oldCount->ReleaseStrong(oldObject);
    }
    return *this;
  }

  // Owns the new object (none for null), then releases the previous one.
  void Reset(T* object = nullptr) {
    TRefCount<0>* count = object != nullptr ? NewBlock(object, nullptr) : nullptr;
    T* oldObject = m_object;
    TRefCount<0>* oldCount = m_count;
    m_object = object;
    m_count = count;
    if (oldCount != nullptr) oldCount->ReleaseStrong(oldObject);
  }

  // Drops this pointer's reference and leaves it empty.
  void Release() {
    T* object = m_object;
    TRefCount<0>* count = m_count;
    m_object = nullptr;
    m_count = nullptr;
    if (count != nullptr) count->ReleaseStrong(object);
  }

  // The same object as a U, found through the run-time type information,
  // sharing this pointer's count: the object lives while either pointer
  // does, and the last one destroys it through the virtual destructor.
  // Empty when the object is no U (or this pointer is empty).
  template <class U>
  TMngPointer<U> DynamicCast() const {
    static_assert(std::has_virtual_destructor_v<U>,
                  "a shared object is destroyed through whichever pointer releases it last");
    TMngPointer<U> cast;
    U* object = dynamic_cast<U*>(m_object);
    if (object != nullptr) {
      m_count->AddStrong();
      cast.m_object = object;
      cast.m_count = m_count;
    }
    return cast;
  }

  T* Get() const noexcept { return m_object; }
  T* operator->() const noexcept { return m_object; }
  T& operator*() const noexcept { return *m_object; }

  friend bool operator==(const TMngPointer& pointer, std::nullptr_t) noexcept {
    return pointer.m_object == nullptr;
  }

 private:
  template <class U>
  friend class TMngPointer;
  friend class TWeakPointer<T>;

  static TRefCount<0>* NewBlock(T* object, Deleter deleter) {
    using Holder = TRefCount<0>::DeleterHolder<Deleter>;
    Holder* holder = nullptr;
    try {
      if (deleter != nullptr)
        holder = new Holder(deleter, const_cast<std::remove_cv_t<T>*>(object));
      return new TRefCount<0>(holder);
    } catch (...) {
      delete holder;
      if (deleter != nullptr) {
        deleter(const_cast<std::remove_cv_t<T>*>(object));
      } else {
        delete object;
      }
      throw;
    }
  }

  TMngPointer& Assign(T* object, TRefCount<0>* count) {
    if (count == m_count) return *this;
    if (count != nullptr) count->AddStrong();
    T* oldObject = m_object;
    TRefCount<0>* oldCount = m_count;
    m_object = object;
    m_count = count;
    if (oldCount != nullptr) oldCount->ReleaseStrong(oldObject);
    return *this;
  }

  T* m_object = nullptr;
  TRefCount<0>* m_count = nullptr;
};

template <class T>
class TWeakPointer {
 public:
  TWeakPointer() noexcept = default;

  TWeakPointer(const TMngPointer<T>& strong) : m_object(strong.m_object), m_count(strong.m_count) {
    if (m_count != nullptr) m_count->AddWeak();
  }

  TWeakPointer(const TWeakPointer& other) : m_object(other.m_object), m_count(other.m_count) {
    if (m_count != nullptr) m_count->AddWeak();
  }

  TWeakPointer(TWeakPointer&& other) noexcept : m_object(other.m_object), m_count(other.m_count) {
    other.m_object = nullptr;
    other.m_count = nullptr;
  }

  TWeakPointer& operator=(const TWeakPointer& other) {
    if (other.m_count != m_count) {
      if (other.m_count != nullptr) other.m_count->AddWeak();
      if (m_count != nullptr) m_count->ReleaseWeak();
      m_count = other.m_count;
    }
    m_object = other.m_object;
    return *this;
  }

  TWeakPointer& operator=(TWeakPointer&& other) noexcept {
    if (this != &other) {
      if (m_count != nullptr) m_count->ReleaseWeak();
      m_object = other.m_object;
      m_count = other.m_count;
      other.m_object = nullptr;
      other.m_count = nullptr;
    }
    return *this;
  }

  ~TWeakPointer() {
    if (m_count != nullptr) m_count->ReleaseWeak();
  }

  // Whether both name one object: the same count block or the same object
  // pointer. Empty pointers name nothing.
  bool IsSameAs(const TWeakPointer& other) const {
    return (m_count != nullptr && m_count == other.m_count) ||
           (m_object != nullptr && m_object == other.m_object);
  }

  // A strong pointer to the object, or an empty one when it is gone. Never
  // throws BadWeakPointer.
  TMngPointer<T> Lock() const {
    TMngPointer<T> strong;
    if (m_count != nullptr && m_count->TryAddStrong()) {
      strong.m_object = m_object;
      strong.m_count = m_count;
    }
    return strong;
  }

 private:
  friend class TMngPointer<T>;

  T* m_object = nullptr;
  TRefCount<0>* m_count = nullptr;
};

template <class T>
TMngPointer<T>::TMngPointer(const TWeakPointer<T>& weak) {
  if (weak.m_count == nullptr) return;
  if (!weak.m_count->TryAddStrong()) throw BadWeakPointer();
  m_object = weak.m_object;
  m_count = weak.m_count;
}

}  // namespace sgutil
