#include "mteccodec/mtec3codecdecompressor.h"

#include <cstring>

#include "mteccodec/internal/mtec3decodetables.h"
#include "mteccodec/mtec3codeccontext.h"
#include "sgcodec/codecexceptions.h"

namespace mteccodec {

namespace {

constexpr char16_t kMtec3DecompressorSource[] = u"mtec3codec";
// A code is read from one 32-bit word shifted by up to 7 bits.
constexpr uint32_t kLastCodeBit = 24;

[[noreturn]] void ThrowInvalidData() {
  throw sgcodec::CCODECInvalidDataException(kMtec3DecompressorSource, 1300);
}

inline uint32_t Load32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

}  // namespace

uint32_t CMTEC3CODECDecompressor::Decompress(uint8_t* output, uint32_t capacity,
                                             const uint8_t* input, uint32_t bitPosition,
                                             uint32_t bitsAvailable, uint32_t& newBitPosition) {
  newBitPosition = bitPosition;
  if (bitsAvailable == 0 || m_tables == nullptr) return 0;
  const internal::SMtec3DecodeTables& tables = *m_tables;
  const uint8_t* blob = tables.blob.data();
  const uint32_t* entries = tables.entries.data();
  const uint64_t end = uint64_t{bitPosition} + bitsAvailable;
  uint64_t position = bitPosition;
  uint32_t written = 0;
  while (written < capacity) {
    const uint32_t word = Load32(input + (position >> 3)) >> (position & 7);
    const uint32_t value = tables.lookup[word & 0xFFF];
    const uint32_t codeLength = value & 15;
    uint32_t symbol;
    if (codeLength - 1 < internal::kMtec3LookupBits) {
      position += codeLength;
      symbol = value >> 4;
    } else {
      // A code longer than 12 bits, or none at all. Past the 12-bit group
      // every group adds one bit; a code value at or above the first code
      // left over by a group goes on into the next group, and its symbol
      // moves by that group's left-over count when the added bit is 1.
      if (codeLength != 0 || tables.markerGroup < 0) ThrowInvalidData();
      uint64_t candidate = value >> 4;
      uint32_t group = static_cast<uint32_t>(tables.markerGroup);
      uint32_t bit = internal::kMtec3LookupBits;
      while ((word & tables.groups[group].mask) >= tables.groups[group].nextCode) {
        if (group + 1 >= tables.groupCount || bit > kLastCodeBit) ThrowInvalidData();
        candidate += ((word >> bit) & 1) * tables.groups[group].remaining;
        ++group;
        ++bit;
      }
      if (candidate >= tables.symbolTotal) ThrowInvalidData();
      position += bit;
      symbol = static_cast<uint32_t>(candidate);
    }
    // Strings are copied in pieces of fixed size, which need no call: the
    // bytes past the string land in the room that the next string or the
    // output's 64 spare bytes give, and the blob is padded for the reads.
    const uint32_t entry = entries[symbol];
    const uint8_t* from = blob + (entry >> 8);
    const uint32_t length = entry & 0xFF;
    std::memcpy(output + written, from, 16);
    if (length > 16) std::memcpy(output + written + 16, from + 16, 48);
    written += length;
    if (position >= end) break;
  }
  newBitPosition = static_cast<uint32_t>(position);
  return written;
}

void CMTEC3CODECDecompressor::SetContext(
    const sgutil::TMngPointer<sgcodec::ICODECContext>& context) {
  const auto* mtec3 = dynamic_cast<const CMTEC3CODECContext*>(context.Get());
  if (mtec3 == nullptr)
    throw sgcodec::CCODECInvalidContextException(kMtec3DecompressorSource, 1252);
  m_context = context;
  m_tables = &mtec3->GetTables();
}

void CMTEC3CODECDecompressor::GetBufferRequirements(uint32_t& inputGranuleBits,
                                                    uint32_t& inputExtraBits,
                                                    uint32_t& outputGranuleBytes,
                                                    uint32_t& outputExtraBytes) const {
  inputGranuleBits = 1;
  inputExtraBits = 31;
  outputGranuleBytes = 2;
  outputExtraBytes = 64;
}

sgutil::TMngPointer<sgcodec::ICODECDecompressor> CMTEC3CODECDecompressorCreator::CreateDecompressor(
    const sgutil::TMngPointer<sgcodec::ICODECContext>& context) {
  sgutil::TMngPointer<sgcodec::ICODECDecompressor> decompressor(new CMTEC3CODECDecompressor);
  decompressor->SetContext(context);
  return decompressor;
}

}  // namespace mteccodec
