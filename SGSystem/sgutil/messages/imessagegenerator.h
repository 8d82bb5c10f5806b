#pragma once
// TIMessageGenerator: sends messages of type M to the handlers registered
// with it. Generators and handlers hold each other only through weak
// pointers, so neither keeps the other alive: a handler that has gone is
// skipped, a generator that has gone sends nothing.

#include "sgutil/core/mngpointer.h"
#include "sgutil/messages/imessagehandler.h"

namespace sgutil {

template <class M>
class TIMessageGenerator {
 public:
  virtual ~TIMessageGenerator() = default;
  // Looks for news now and sends what it finds.
  virtual void RequestUpdate() = 0;
  // Sends the message to the registered handlers, on the calling thread.
  virtual void GenerateMessage(M message) = 0;
  // Registers a handler (nothing when it is gone already); one registered
  // twice gets each message twice.
  virtual void AddMessageHandler(const TWeakPointer<TIMessageHandler<M>>& handler) = 0;
  // Silences every registration of the handler.
  virtual void RemoveMessageHandler(const TWeakPointer<TIMessageHandler<M>>& handler) = 0;
  // A weak pointer to the generator's facade, the proxy through which
  // handlers reach it; it stops locking once the generator has gone.
  virtual TWeakPointer<TIMessageGenerator<M>> GetFacade() = 0;
};

}  // namespace sgutil
