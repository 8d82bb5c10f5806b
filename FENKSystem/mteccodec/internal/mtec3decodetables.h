#pragma once
// The decode tables of an MTEC3 context, built from its decompressed blob
// (layout in docs/formats/mtec3.md). Codes of up to 12 bits decode with one
// look-up of the next 12 input bits; longer codes start with a 12-bit prefix
// that no shorter code took and go on one bit per group, all groups past
// the 12-bit one adding one bit each.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace mteccodec::internal {

inline constexpr uint32_t kMtec3MaxGroups = 24;
inline constexpr uint32_t kMtec3LookupBits = 12;
// The look-up value of a 12-bit prefix that begins no code.
inline constexpr uint32_t kMtec3NoCode = 15;

struct SMtec3Group {
  uint64_t nextCode = ~uint64_t{0};  // the smallest code of the group's width left over
  uint64_t remaining = 0;            // codes of the group's width left over
  uint32_t mask = 0;                 // the group's width in bits, as a mask
};

// Zero bytes after the blob, so that a string can be copied in pieces of
// fixed size that may reach past its end.
inline constexpr uint32_t kMtec3BlobPadding = 64;

struct SMtec3DecodeTables {
  std::vector<uint8_t> blob;  // followed by kMtec3BlobPadding zero bytes
  // Per symbol: (byte offset of its string in the blob) × 256 + its length in
  // bytes (2 to 64).
  std::vector<uint32_t> entries;
  uint32_t symbolTotal = 0;
  uint32_t groupCount = 0;
  int32_t markerGroup = -1;  // the group of exactly 12-bit codes, if longer ones follow
  std::array<SMtec3Group, kMtec3MaxGroups> groups{};
  // Per 12 bits of input: (symbol × 16) + code length for codes of 1 to 12
  // bits; (symbol × 16) for the prefix of longer codes, where the symbol is
  // the first whose code starts with the prefix; kMtec3NoCode otherwise.
  std::array<uint32_t, 1u << kMtec3LookupBits> lookup{};
};

// Builds the tables over the blob, checking every offset, count and code
// against the blob and the code space. A blob that does not describe a
// dictionary throws CCODECInvalidContextException "The codec context is
// invalid.".
std::unique_ptr<SMtec3DecodeTables> BuildMtec3DecodeTables(std::vector<uint8_t> blob);

}  // namespace mteccodec::internal
