#pragma once
// ISynchronizable: whoever publishes or listens for synchronization events;
// the type of an event's sender. Only the destructor is shared; the
// synchronizer knows the one implementation that carries a window.

namespace ureapputil {

class ISynchronizable {
 public:
  virtual ~ISynchronizable() = default;
};

}  // namespace ureapputil
