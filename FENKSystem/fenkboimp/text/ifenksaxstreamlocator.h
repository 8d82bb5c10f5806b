#pragma once
// IFENKSAXStreamLocator: where the current event of a SAX-style parse lies
// in the parsed text, in bytes (two per FENK code) from its start.
// Meaningful only during an event.

#include <cstdint>

namespace fenk {

class IFENKSAXStreamLocator {
 public:
  virtual ~IFENKSAXStreamLocator() = default;
  // Where the event began: before the markup open of a tag, before the
  // first code of character data.
  virtual int32_t GetEventStart() = 0;
  // Just after the last code the event took: after the markup close of a
  // tag, before the markup open that ends character data.
  virtual int32_t GetEventEnd() = 0;
};

}  // namespace fenk
