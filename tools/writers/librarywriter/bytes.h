#pragma once
// Little-endian fields for the library writers.

#include <cstdint>
#include <string>

namespace librarywriter {

inline std::string U8(uint32_t value) { return std::string(1, static_cast<char>(value & 0xFF)); }

inline std::string U16(uint32_t value) { return U8(value) + U8(value >> 8); }

inline std::string U32(uint32_t value) { return U16(value) + U16(value >> 16); }

}  // namespace librarywriter
