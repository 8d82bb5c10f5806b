#pragma once
// Loads and stores of little-endian integers at any byte address, for the
// readers and writers of stored formats (which may sit unaligned in a block).

#include <cstddef>
#include <cstdint>

namespace sgutil::internal {

// The compilers turn the byte loop into one load on little-endian machines.
template <class Unsigned>
inline Unsigned LoadLittleEndian(const void* bytes) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  Unsigned value = 0;
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
    value |= static_cast<Unsigned>(Unsigned{p[i]} << (8 * i));
  }
  return value;
}

inline uint16_t LoadU16(const void* bytes) { return LoadLittleEndian<uint16_t>(bytes); }
inline uint32_t LoadU32(const void* bytes) { return LoadLittleEndian<uint32_t>(bytes); }
inline int32_t LoadI32(const void* bytes) {
  return static_cast<int32_t>(LoadLittleEndian<uint32_t>(bytes));
}
inline uint64_t LoadU64(const void* bytes) { return LoadLittleEndian<uint64_t>(bytes); }

// Appends the low `size` bytes of value, lowest first.
template <class String>
inline void AppendLittleEndian(String& out, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) {
    out.push_back(static_cast<typename String::value_type>((value >> (8 * i)) & 0xFF));
  }
}

}  // namespace sgutil::internal
