#pragma once
// Codec contexts. A compressed item starts with a context that names its
// codec by a 16-bit codec number and carries what the codec needs to decode
// (for a dictionary codec, the dictionary). Contexts are made by the
// creator registered for their number in a session's context factory
// (sgcodec/codeccontextfactory.h) and are immutable once made, so that any
// number of decompressors may share one.

#include <cstdint>

#include "sgutil/core/mngpointer.h"

namespace sgutil {
class CSession;
template <class T>
class TIRStream;
}  // namespace sgutil

namespace sgcodec {

// Codec numbers of the built-in codecs.
using CodecNumber = uint16_t;
inline constexpr CodecNumber kNibbleCodec = 1999;
inline constexpr CodecNumber kMtec3Codec = 2000;

class ICODECContext {
 public:
  virtual ~ICODECContext() = default;
  virtual CodecNumber GetID() const = 0;
};

class ICODECContextCreator {
 public:
  virtual ~ICODECContextCreator() = default;

  // Reads a context whose codec number lies at position of the stream (the
  // number included). Bad data throws CCODECInvalidContextException or
  // CCODECInvalidDataException; stream errors propagate.
  virtual sgutil::TMngPointer<ICODECContext> CreateContext(sgutil::TIRStream<char>& stream,
                                                           uint32_t position) = 0;

  // As CreateContext, for a caller that serves a session: a context that
  // reads parts of itself through other codecs takes them from this
  // session's factories. By default the session plays no part.
  virtual sgutil::TMngPointer<ICODECContext> CreateSessionContext(sgutil::TIRStream<char>& stream,
                                                                  uint32_t position,
                                                                  sgutil::CSession& session) {
    (void)session;
    return CreateContext(stream, position);
  }
};

// Filled by a codec module's "EnumerateContextCreators".
class IEnumerateContextCreatorCallback {
 public:
  virtual ~IEnumerateContextCreatorCallback() = default;
  virtual void AddCreator(CodecNumber number,
                          sgutil::TMngPointer<ICODECContextCreator> creator) = 0;
};

}  // namespace sgcodec
