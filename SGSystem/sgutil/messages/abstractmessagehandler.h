#pragma once
// TAbstractMessageHandler: the common part of the message handlers. A
// handler is known to generators by a weak pointer to its facade, a proxy
// it owns that forwards each message to OnMessage; it keeps weak pointers to
// the facades of the generators it registered with, in a lock-free list like
// the generators' own, and withdraws from each of them when it is destroyed.
// The concrete handler supplies OnMessage, which runs on the thread that
// sends.
//
// Handlers may be destroyed while another thread sends to them. A concrete
// handler is made only as TFacadeClosing<T> (sgutil/messages/facadeclosing.h),
// whose destructor closes the facade before any part of the handler is
// destroyed, however it is owned: from then on OnMessage is not called, and
// a call in progress on another thread has ended, whatever the concrete
// handler's destructor does. A handler may destroy itself from inside
// OnMessage; it must not be destroyed while holding a lock that its
// OnMessage takes.

#include "sgutil/internal/callgate.h"
#include "sgutil/internal/lockfreelist.h"
#include "sgutil/messages/facadeclosing.h"
#include "sgutil/messages/imessagegenerator.h"

namespace sgutil {

template <class M>
class TAbstractMessageHandler : public TIMessageHandler<M>, public virtual CFacadeHolder {
 public:
  // What generators hold: forwards messages to the handler while it lives.
  class CFacade : public TIMessageHandler<M> {
   public:
    explicit CFacade(TAbstractMessageHandler* handler) : m_handler(handler) {}
    void OnMessage(M message) override {
      m_gate.Pass([&] { m_handler->OnMessage(std::move(message)); });
    }

   private:
    friend class TAbstractMessageHandler;
    TAbstractMessageHandler* const m_handler;
    internal::CCallGate m_gate;
  };

  TAbstractMessageHandler() : m_facade(new CFacade(this)) {
    AddFacadeGate(static_cast<CFacade*>(m_facade.Get())->m_gate);
  }

  // Withdraws from every generator that still lives, then drops the facade;
  // the generator nodes go with the list.
  ~TAbstractMessageHandler() override {
    CloseHandlerFacade();
    const TWeakPointer<TIMessageHandler<M>> self = GetFacade();
    m_generators.ForEach([&](auto& node) {
      if (TMngPointer<TIMessageGenerator<M>> generator = node.value.Lock();
          generator.Get() != nullptr) {
        generator->RemoveMessageHandler(self);
      }
    });
    m_facade.Release();
  }

  TAbstractMessageHandler(const TAbstractMessageHandler&) = delete;
  TAbstractMessageHandler& operator=(const TAbstractMessageHandler&) = delete;

  // Registers with the generator of that facade (nothing when it is gone).
  virtual void RegisterWithGenerator(const TWeakPointer<TIMessageGenerator<M>>& generator) {
    TMngPointer<TIMessageGenerator<M>> strong = generator.Lock();
    if (strong.Get() == nullptr) return;
    m_generators.Push(generator);
    strong->AddMessageHandler(GetFacade());
  }

  // Withdraws from the generator of that facade.
  virtual void UnregisterFromGenerator(const TWeakPointer<TIMessageGenerator<M>>& generator) {
    m_generators.Deactivate([&](const auto& node) { return node.IsSameAs(generator); });
    if (TMngPointer<TIMessageGenerator<M>> strong = generator.Lock(); strong.Get() != nullptr) {
      strong->RemoveMessageHandler(GetFacade());
    }
  }

  // Asks every generator it registered with, that still lives, for an
  // update.
  virtual void RequestUpdates() {
    m_generators.ForEach([&](auto& node) {
      if (!node.active.load(std::memory_order_acquire)) return;
      if (TMngPointer<TIMessageGenerator<M>> generator = node.value.Lock();
          generator.Get() != nullptr) {
        generator->RequestUpdate();
      }
    });
  }

  // The weak pointer by which generators know this handler.
  virtual TWeakPointer<TIMessageHandler<M>> GetFacade() {
    return TWeakPointer<TIMessageHandler<M>>(m_facade);
  }

 protected:
  // Stops the messages: none reaches OnMessage once this returns, and
  // those in progress on other threads have ended. Closing twice is
  // harmless.
  void CloseHandlerFacade() { static_cast<CFacade*>(m_facade.Get())->m_gate.Close(); }

 private:
  internal::TLockFreeList<TWeakPointer<TIMessageGenerator<M>>> m_generators;
  TMngPointer<TIMessageHandler<M>> m_facade;
};

}  // namespace sgutil
