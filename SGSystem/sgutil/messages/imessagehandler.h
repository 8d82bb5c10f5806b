#pragma once
// TIMessageHandler: receives the messages of type M that generators send.

namespace sgutil {

template <class M>
class TIMessageHandler {
 public:
  virtual ~TIMessageHandler() = default;
  virtual void OnMessage(M message) = 0;
};

}  // namespace sgutil
