#pragma once
// Loads and stores of little-endian integers at any byte address, for the
// readers and writers of stored formats (which may sit unaligned in a block).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sgutil {

// One unaligned load, with the bytes turned round on big-endian machines: a
// byte loop is not always merged into a single load, and the readers of the
// index pass here for every record.
template <class Unsigned>
inline Unsigned LoadLittleEndian(const void* bytes) {
  static_assert(sizeof(Unsigned) == 1 || sizeof(Unsigned) == 2 || sizeof(Unsigned) == 4 ||
                sizeof(Unsigned) == 8);
  Unsigned value;
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (std::endian::native == std::endian::big && sizeof(Unsigned) > 1) {
    if constexpr (sizeof(Unsigned) == 2) {
      value = static_cast<Unsigned>(__builtin_bswap16(value));
    } else if constexpr (sizeof(Unsigned) == 4) {
      value = static_cast<Unsigned>(__builtin_bswap32(value));
    } else {
      value = static_cast<Unsigned>(__builtin_bswap64(value));
    }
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

}  // namespace sgutil
