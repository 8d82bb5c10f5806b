#pragma once
// Unpacking of a collation dictionary's code table: a byte-oriented
// scheme of literals, copies from earlier output and picks from a list of
// recently seen bytes, followed by a de-interleave of the bytes' nibbles.

#include <cstdint>
#include <span>
#include <vector>

namespace fenk {

// Unpacks `bit_count` bits of `source` from bit `start_bit` on into exactly
// `unpacked_size` bytes. False, with `output` unspecified, when the bits end
// or run out of the source before that many bytes were made, when an
// operation would write beyond them, or when a copy reaches before the
// output's start.
bool UnpackCodeTable(std::span<const uint8_t> source, uint64_t start_bit, uint64_t bit_count,
                     uint32_t unpacked_size, std::vector<uint8_t>& output);

}  // namespace fenk
