#pragma once
// A list of listeners that events are fired through. The collection does not
// own its listeners. Fire walks a copy of the list, so a listener may add or
// remove listeners (itself included) while it is being called: one added shows
// from the next Fire on, one removed is not called again, not even later in
// the same Fire, because its remover may already have destroyed it. A listener
// may also destroy the collection's owner, and with it the collection: Fire
// then calls nobody more and touches nothing of it. No lock is taken; one
// thread at a time.

#include <algorithm>
#include <memory>
#include <vector>

namespace sgutil {

template <class Listener, class Container = std::vector<Listener*>>
class TCollection {
 public:
  // Base of the firers: calls one listener method on the listener given.
  class Functor {
   public:
    virtual void operator()(Listener* listener) const = 0;

   protected:
    ~Functor() = default;
  };

  TCollection() = default;
  // A copy takes the listeners, not the liveness of the original's firings.
  TCollection(const TCollection& other) : m_listeners(other.m_listeners) {}
  TCollection& operator=(const TCollection& other) {
    m_listeners = other.m_listeners;
    return *this;
  }
  ~TCollection() {
    if (m_alive) *m_alive = false;
  }

  // Appends the listener; one added twice is called twice.
  void Add(Listener* listener) { m_listeners.push_back(listener); }

  // Removes the first occurrence of the listener; nothing when it is absent.
  void Remove(Listener* listener) {
    auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end()) m_listeners.erase(found);
  }

  bool IsEmpty() const { return m_listeners.empty(); }

  // Calls the functor on each listener of a copy of the list, in order,
  // skipping those no longer in the list when their turn comes.
  int Fire(const Functor& functor) const {
    const Container listeners = m_listeners;
    if (!m_alive) m_alive = std::make_shared<bool>(true);
    const std::shared_ptr<const bool> alive = m_alive;
    for (Listener* listener : listeners) {
      if (!*alive) break;
      if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        functor(listener);
    }
    return 0;
  }

 private:
  Container m_listeners;
  // Shared with the firings under way; false once the collection is gone.
  mutable std::shared_ptr<bool> m_alive;
};

}  // namespace sgutil
