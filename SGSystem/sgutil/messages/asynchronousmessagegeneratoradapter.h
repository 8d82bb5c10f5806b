#pragma once
// TAsynchronousMessageGeneratorAdapter: puts a thread of its own in front of
// a generator, so that asking for an update returns at once. The thread
// waits on an event, with a time-out after which it updates anyway (0: no
// time-out), resets the event and asks the wrapped generator for an update,
// whose messages go to the handlers on that thread. Registration of
// handlers passes to the wrapped generator, which must outlive the adapter.
//
// An update that fails with a CException is dropped and the next one starts
// afresh, so that a file that cannot be read does not end the program.
// Start runs the thread (CThread::Start); Stop, and the destructor, end it.

#include <atomic>
#include <cstdint>

#include "sgutil/core/exception.h"
#include "sgutil/messages/imessagegenerator.h"
#include "sgutil/threads/event.h"
#include "sgutil/threads/thread.h"
#include "sgutil/threads/waittime.h"

namespace sgutil {

template <class M>
class TAsynchronousMessageGeneratorAdapter : public TIMessageGenerator<M>, public CThread {
 public:
  TAsynchronousMessageGeneratorAdapter(TIMessageGenerator<M>* generator, uint32_t timeoutMs)
      : CThread(1), m_generator(generator), m_timeoutMs(timeoutMs) {}
  ~TAsynchronousMessageGeneratorAdapter() override { Stop(); }

  // Wakes the thread, which updates the wrapped generator; returns at once.
  void RequestUpdate() override { m_event.Set(); }
  void GenerateMessage(M message) override { m_generator->GenerateMessage(std::move(message)); }
  void AddMessageHandler(const TWeakPointer<TIMessageHandler<M>>& handler) override {
    m_generator->AddMessageHandler(handler);
  }
  void RemoveMessageHandler(const TWeakPointer<TIMessageHandler<M>>& handler) override {
    m_generator->RemoveMessageHandler(handler);
  }
  TWeakPointer<TIMessageGenerator<M>> GetFacade() override { return m_generator->GetFacade(); }

  // Ends the thread after the update it is running, if any, and waits for
  // it. The adapter may be started again.
  void Stop() {
    m_stop.store(true, std::memory_order_release);
    m_event.Set();
    Join(kInfinite);
    m_stop.store(false, std::memory_order_release);
  }

  uint32_t Run() override {
    CEventWaiter waiter(&m_event);
    while (!m_stop.load(std::memory_order_acquire)) {
      waiter.Wait(m_timeoutMs == 0 ? kInfinite : m_timeoutMs);
      m_event.Reset();
      if (m_stop.load(std::memory_order_acquire)) break;
      try {
        m_generator->RequestUpdate();
      } catch (const CException&) {
        // The next update starts again from the beginning.
      }
    }
    return 0;
  }

 private:
  TIMessageGenerator<M>* m_generator;
  uint32_t m_timeoutMs;
  CEvent m_event;
  std::atomic<bool> m_stop{false};
};

}  // namespace sgutil
