#pragma once
// TResilientListenerCollection: a list of listeners (not owned, each once)
// and the firing of an event to them. A firing goes over the listeners
// listed when it starts, in order, and calls each only while it is still
// listed: a listener removed (and perhaps deleted) by an earlier one in the
// same firing is skipped; one added meanwhile hears from the next event.
// User-interface thread only.

#include <algorithm>
#include <vector>

namespace appframework::ext {

template <class Listener>
class TResilientListenerCollection {
 public:
  // One event: called once for each listener told.
  class Functor {
   public:
    virtual ~Functor() = default;
    virtual void operator()(Listener* listener) = 0;
  };

  // Null and a listener already listed are not added.
  void Add(Listener* listener) {
    if (listener != nullptr && !Contains(listener)) m_listeners.push_back(listener);
  }
  // The entry equal to the listener; nothing when there is none.
  void Remove(Listener* listener) {
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end()) m_listeners.erase(found);
  }
  bool Contains(Listener* listener) const {
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
  }
  bool IsEmpty() const { return m_listeners.empty(); }
  void Clear() { m_listeners.clear(); }

  void Fire(Functor& functor) {
    const std::vector<Listener*> snapshot = m_listeners;
    for (Listener* listener : snapshot) {
      if (Contains(listener)) functor(listener);
    }
  }

 private:
  std::vector<Listener*> m_listeners;
};

}  // namespace appframework::ext
