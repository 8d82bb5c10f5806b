#pragma once
// Reading a fixed amount from a stream that may deliver it in pieces.

#include <cstdint>

#include "sgutil/streams/istream.h"

namespace sgutil {

// Reads count bytes at the stream's position, also from a stream that
// delivers them in pieces; returns how many arrived, fewer only where the
// data ends (or, in a stream over a file that shrank, where the file does).
inline uint32_t ReadFully(TIRStream<char>& stream, void* destination, uint32_t count) {
  auto* bytes = static_cast<char*>(destination);
  uint32_t done = 0;
  while (done < count) {
    const uint32_t read = stream.Read(bytes + done, count - done);
    if (read == 0) break;
    done += read;
  }
  return done;
}

}  // namespace sgutil
