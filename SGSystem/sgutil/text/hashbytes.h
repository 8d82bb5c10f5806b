#pragma once
// The 32-bit byte hash that stored hash tables are keyed with (the compound
// stream directory among them). Its values are part of those files, so the
// function must never change.

#include <cstddef>
#include <cstdint>

namespace sgutil {

// Up to 4 bytes: their little-endian value (0 for none). Longer: the
// little-endian value of the first 4 bytes plus, for every following 32-bit
// little-endian word k (the last one zero-padded), word k times the k-th of
// 64 fixed primes (cycling), all modulo 2^32. Pure; any thread.
uint32_t HashBytes(const void* bytes, std::size_t length);

}  // namespace sgutil
