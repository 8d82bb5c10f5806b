#pragma once
// The list behind message generators and handlers: it only grows while it
// lives. Entries are pushed at the head with a compare-exchange, so any
// thread may push while others walk; an entry is marked inactive rather than
// unlinked, and all are freed together with the list, so a walk needs no
// lock. A walk sees the entries from the newest on, as they were when it
// began.

#include <atomic>

namespace sgutil::internal {

template <class T>
class TLockFreeList {
 public:
  struct Node {
    T value;
    Node* next;
    std::atomic<bool> active;
  };

  TLockFreeList() = default;
  ~TLockFreeList() {
    for (Node* node = m_head.load(std::memory_order_acquire); node != nullptr;) {
      Node* next = node->next;
      delete node;
      node = next;
    }
  }
  TLockFreeList(const TLockFreeList&) = delete;
  TLockFreeList& operator=(const TLockFreeList&) = delete;

  void Push(const T& value) {
    Node* node = new Node{value, nullptr, true};
    Node* head = m_head.load(std::memory_order_relaxed);
    do {
      node->next = head;
    } while (!m_head.compare_exchange_weak(head, node, std::memory_order_release,
                                           std::memory_order_relaxed));
  }

  // Calls visit on every node, newest first, inactive ones included.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (Node* node = m_head.load(std::memory_order_acquire); node != nullptr; node = node->next) {
      visit(*node);
    }
  }

  // Marks inactive every node whose value matches.
  template <class Matches>
  void Deactivate(Matches matches) const {
    ForEach([&](Node& node) {
      if (matches(node.value)) node.active.store(false, std::memory_order_release);
    });
  }

 private:
  std::atomic<Node*> m_head{nullptr};
};

}  // namespace sgutil::internal
