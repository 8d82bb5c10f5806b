#pragma once
// TAbstractMessageGenerator: the common part of the message generators, a
// lock-free list of weak pointers to handlers and the generator's facade.
// The concrete generator supplies RequestUpdate.
//
// Handlers may be added and removed from any thread while another thread
// sends: adding pushes a node at the head with a compare-exchange, removing
// only marks nodes, and nodes are freed only when the generator is
// destroyed, so a walk needs no lock. A send walks from the head, the
// handler added last first; a handler added meanwhile gets the next message.
// An exception from a handler ends the send and reaches its caller; the
// handlers after it do not get that message.
//
// A generator may be destroyed while a handler's request goes through its
// facade on another thread. A concrete generator is made only as
// TFacadeClosing<T> (sgutil/messages/facadeclosing.h), whose destructor
// closes the facade before any part of the generator is destroyed, however
// it is owned: from then on the facade forwards nothing, and a forwarded
// call in progress on another thread has ended. Its own sends
// (GenerateMessage on a thread of its owner's) are its owner's to end
// first.

#include "sgutil/internal/callgate.h"
#include "sgutil/internal/lockfreelist.h"
#include "sgutil/messages/facadeclosing.h"
#include "sgutil/messages/imessagegenerator.h"

namespace sgutil {

template <class M>
class TAbstractMessageGenerator : public virtual TIMessageGenerator<M>,
                                  public virtual CFacadeHolder {
 public:
  // The proxy that handlers hold: it forwards to the generator while the
  // generator lives and does nothing once it has gone.
  class CFacade : public TIMessageGenerator<M> {
   public:
    explicit CFacade(TIMessageGenerator<M>* generator) : m_generator(generator) {}

    void RequestUpdate() override {
      m_gate.Pass([&] { m_generator->RequestUpdate(); });
    }
    void GenerateMessage(M message) override {
      m_gate.Pass([&] { m_generator->GenerateMessage(std::move(message)); });
    }
    void AddMessageHandler(const TWeakPointer<TIMessageHandler<M>>& handler) override {
      m_gate.Pass([&] { m_generator->AddMessageHandler(handler); });
    }
    void RemoveMessageHandler(const TWeakPointer<TIMessageHandler<M>>& handler) override {
      m_gate.Pass([&] { m_generator->RemoveMessageHandler(handler); });
    }
    TWeakPointer<TIMessageGenerator<M>> GetFacade() override {
      TWeakPointer<TIMessageGenerator<M>> facade;
      m_gate.Pass([&] { facade = m_generator->GetFacade(); });
      return facade;
    }

   private:
    friend class TAbstractMessageGenerator;
    TIMessageGenerator<M>* const m_generator;
    internal::CCallGate m_gate;
  };

  TAbstractMessageGenerator() : m_facade(new CFacade(this)) {
    AddFacadeGate(static_cast<CFacade*>(m_facade.Get())->m_gate);
  }

  // Drops the facade (handlers' weak pointers to it expire unless someone
  // holds it; then it forwards nothing); the handler nodes go with the list.
  ~TAbstractMessageGenerator() override {
    CloseGeneratorFacade();
    m_facade.Release();
  }

  TAbstractMessageGenerator(const TAbstractMessageGenerator&) = delete;
  TAbstractMessageGenerator& operator=(const TAbstractMessageGenerator&) = delete;

  void AddMessageHandler(const TWeakPointer<TIMessageHandler<M>>& handler) override {
    if (handler.Lock() != nullptr) m_handlers.Push(handler);
  }

  void RemoveMessageHandler(const TWeakPointer<TIMessageHandler<M>>& handler) override {
    // A handler that has gone is skipped anyway: its nodes stay as they are.
    if (handler.Lock() == nullptr) return;
    m_handlers.Deactivate([&](const auto& node) { return node.IsSameAs(handler); });
  }

  void GenerateMessage(M message) override {
    m_handlers.ForEach([&](auto& node) {
      if (!node.active.load(std::memory_order_acquire)) return;
      if (TMngPointer<TIMessageHandler<M>> handler = node.value.Lock(); handler.Get() != nullptr) {
        handler->OnMessage(message);
      }
    });
  }

  TWeakPointer<TIMessageGenerator<M>> GetFacade() override {
    return TWeakPointer<TIMessageGenerator<M>>(m_facade);
  }

 protected:
  // Stops what comes through the facade: nothing is forwarded once this
  // returns, and the calls in progress on other threads have ended.
  // Closing twice is harmless.
  void CloseGeneratorFacade() { static_cast<CFacade*>(m_facade.Get())->m_gate.Close(); }

 private:
  internal::TLockFreeList<TWeakPointer<TIMessageHandler<M>>> m_handlers;
  TMngPointer<TIMessageGenerator<M>> m_facade;
};

}  // namespace sgutil
