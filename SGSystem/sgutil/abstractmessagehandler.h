#pragma once
// TAbstractMessageHandler: the common part of the message handlers. A
// handler is known to generators by a weak pointer to its facade, a proxy
// it owns that forwards each message to OnMessage; it keeps weak pointers to
// the facades of the generators it registered with, in a lock-free list like
// the generators' own, and withdraws from each of them when it is destroyed.
// The concrete handler supplies OnMessage, which runs on the thread that
// sends.

#include <atomic>

#include "sgutil/imessagegenerator.h"

namespace sgutil {

template <class M>
class TAbstractMessageHandler : public TIMessageHandler<M> {
 public:
  // What generators hold: forwards messages to the handler while it lives.
  class CFacade : public TIMessageHandler<M> {
   public:
    explicit CFacade(TAbstractMessageHandler* handler) : m_handler(handler) {}
    ~CFacade() override { m_handler = nullptr; }
    void OnMessage(M message) override {
      if (m_handler != nullptr) m_handler->OnMessage(std::move(message));
    }

   private:
    friend class TAbstractMessageHandler;
    TAbstractMessageHandler* m_handler;
  };

  TAbstractMessageHandler() : m_facade(new CFacade(this)) {}

  // Withdraws from every generator that still lives, then drops the facade.
  ~TAbstractMessageHandler() override {
    const TWeakPointer<TIMessageHandler<M>> self = GetFacade();
    for (Node* node = m_generators.load(std::memory_order_acquire); node != nullptr;
         node = node->next) {
      if (TMngPointer<TIMessageGenerator<M>> generator = node->generator.Lock();
          generator.Get() != nullptr) {
        generator->RemoveMessageHandler(self);
      }
    }
    static_cast<CFacade*>(m_facade.Get())->m_handler = nullptr;
    m_facade.Release();
    for (Node* node = m_generators.load(std::memory_order_acquire); node != nullptr;) {
      Node* next = node->next;
      delete node;
      node = next;
    }
  }

  TAbstractMessageHandler(const TAbstractMessageHandler&) = delete;
  TAbstractMessageHandler& operator=(const TAbstractMessageHandler&) = delete;

  // Registers with the generator of that facade (nothing when it is gone).
  virtual void RegisterWithGenerator(const TWeakPointer<TIMessageGenerator<M>>& generator) {
    TMngPointer<TIMessageGenerator<M>> strong = generator.Lock();
    if (strong.Get() == nullptr) return;
    Node* node = new Node{generator, nullptr, true};
    Node* head = m_generators.load(std::memory_order_relaxed);
    do {
      node->next = head;
    } while (!m_generators.compare_exchange_weak(head, node, std::memory_order_release,
                                                 std::memory_order_relaxed));
    strong->AddMessageHandler(GetFacade());
  }

  // Withdraws from the generator of that facade.
  virtual void UnregisterFromGenerator(const TWeakPointer<TIMessageGenerator<M>>& generator) {
    for (Node* node = m_generators.load(std::memory_order_acquire); node != nullptr;
         node = node->next) {
      if (node->generator.IsSameAs(generator)) node->active.store(false, std::memory_order_release);
    }
    if (TMngPointer<TIMessageGenerator<M>> strong = generator.Lock(); strong.Get() != nullptr) {
      strong->RemoveMessageHandler(GetFacade());
    }
  }

  // Asks every generator it registered with, that still lives, for an
  // update.
  virtual void RequestUpdates() {
    for (Node* node = m_generators.load(std::memory_order_acquire); node != nullptr;
         node = node->next) {
      if (!node->active.load(std::memory_order_acquire)) continue;
      if (TMngPointer<TIMessageGenerator<M>> generator = node->generator.Lock();
          generator.Get() != nullptr) {
        generator->RequestUpdate();
      }
    }
  }

  // The weak pointer by which generators know this handler.
  virtual TWeakPointer<TIMessageHandler<M>> GetFacade() {
    return TWeakPointer<TIMessageHandler<M>>(m_facade);
  }

 private:
  struct Node {
    TWeakPointer<TIMessageGenerator<M>> generator;
    Node* next;
    std::atomic<bool> active;
  };

  std::atomic<Node*> m_generators{nullptr};
  TMngPointer<TIMessageHandler<M>> m_facade;
};

}  // namespace sgutil
