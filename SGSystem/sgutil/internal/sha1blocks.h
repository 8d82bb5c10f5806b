#pragma once
// The SHA-1 compression function over whole 64-byte blocks, in two forms: a
// portable one, and one that uses the processor's SHA instructions. Both
// update the five state words in place.

#include <cstddef>
#include <cstdint>

namespace sgutil::internal {

void Sha1BlocksPortable(uint32_t state[5], const uint8_t* data, std::size_t blockCount);

// Whether this processor has the SHA instructions (x86 SHA extensions with
// SSSE3 and SSE4.1); always false on other architectures.
bool HasSha1Instructions();

// Only to be called when HasSha1Instructions() is true.
void Sha1BlocksHardware(uint32_t state[5], const uint8_t* data, std::size_t blockCount);

}  // namespace sgutil::internal
